// Layout files: what is read back, what is written and in what order, and that a save never
// loses what a file holds.
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include "TestKit.h"
#include "compose/LayoutFields.h"
#include "layout/LayoutFile.h"
#include "platform/IniFile.h"

#ifdef Q_OS_UNIX
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {
// A layout as the window holds one: moved away from the defaults everywhere, then displayed and
// applied so linked lines agree with their associated lines.
void Scramble(TLayoutModel& layout, TLayoutFields& fields) {
  for (TLineId id : TLayoutModel::AllLines()) {
    layout.SetX(id, TLayoutModel::Def(id).X + 3 + id % 5);
    layout.SetY(id, TLayoutModel::Def(id).Y + 0.1 * (1 + id % 9));
    layout.SetLength(id, TLayoutModel::Def(id).L + 1);
  }
  layout.PageWidth = 205;
  layout.PageHeight = 140;
  fields.DisplayAndApply(layout);
}

// Loads the file as the program does: read, then displayed and applied.
TLayoutModel Loaded(const QString& path) {
  TLayoutModel layout;
  TLayoutFields fields;
  Scramble(layout, fields);  // nothing may survive from the layout before
  LoadLayoutFile(path, layout);
  fields.DisplayAndApply(layout);
  return layout;
}

// "Line.X", "Line.Y", "Line.L", "PageWidth", "PageHeight", "NameCenterX" of a layout.
QVariantMap Values(const TLayoutModel& layout) {
  QVariantMap values;
  for (TLineId id : TLayoutModel::AllLines()) {
    const QString name = TLayoutModel::Name(id);
    values[name + ".X"] = double(layout.X(id));
    values[name + ".Y"] = layout.Y(id);
    values[name + ".L"] = double(layout.Length(id));
  }
  values["PageWidth"] = double(layout.PageWidth);
  values["PageHeight"] = double(layout.PageHeight);
  values["NameCenterX"] = double(layout.NameCenterX);
  return values;
}

// Lines that differ between two layouts, for a readable failure.
QStringList Differences(const QVariantMap& actual, const QVariantMap& expected) {
  QStringList out;
  for (auto it = expected.begin(); it != expected.end(); ++it)
    if (actual.value(it.key()).toDouble() != it.value().toDouble())
      out << QStringLiteral("%1: %2, expected %3")
                 .arg(it.key(), actual.value(it.key()).toString(), it.value().toString());
  return out;
}

// clang-format off
const QStringList kSectionOrder = {
    "SeriaLine",         "NumberLine",           "Fio1Line",           "Fio2Line",
    "LeftGenderLine9",   "GodLine9",             "LeftGenderLine11",   "GodLine11",
    "RightGenderLine",   "School1Line",          "School2Line",        "SchoolTopDopLine",
    "SchoolLowDopLine",  "LeftFirstSubjLine",    "LeftFirstMarkLine",  "RightFirstSubjLine",
    "RightFirstMarkLine", "LeftLastLine",        "RightLastLine",      "DpaFirstLine",
    "BackTopGenderLine", "FacultFirstLine",      "FacultLastYLine",    "Get1Line",
    "Get2Line",          "AwardLine",            "DopAwardLine",       "Back9LowerGenderLine",
    "Director9Line",     "RegNum9Line",          "ZaLine",             "MedalluLine",
    "MedalluGenderLine", "Award11Line",          "DopAward11Line",     "Back11LowerGenderLine",
    "Director11Line",    "RegNum11Line",         "DayLine",            "MonthLine",
    "YearLine",          "NonLinesData"};
// clang-format on

// The point for a locale row: "uk" writes 37,5, "C" writes 37.5.
void UseLocale(const QString& name) {
  QLocale::setDefault(name == "C" ? QLocale::c() : QLocale(QLocale::Ukrainian, QLocale::Ukraine));
}
}  // namespace

class TstLayoutFile : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { UseUkrainianTestEnvironment(); }
  void cleanup() { UseLocale("uk"); }

  // Every line and the page size come back exactly, tenths included, also when the file moves
  // to a computer with the other decimal separator.
  void savedLayoutLoadsBackUnchanged_data() {
    QTest::addColumn<QString>("writtenUnder");
    QTest::addColumn<QString>("readUnder");
    QTest::newRow("comma") << "uk"
                           << "uk";
    QTest::newRow("point") << "C"
                           << "C";
    QTest::newRow("comma, read where a point is used") << "uk"
                                                       << "C";
    QTest::newRow("point, read where a comma is used") << "C"
                                                       << "uk";
  }
  void savedLayoutLoadsBackUnchanged() {
    QFETCH(QString, writtenUnder);
    QFETCH(QString, readUnder);
    QTemporaryDir dir;
    const QString path = dir.filePath("fitted.blf");
    TLayoutModel saved;
    TLayoutFields fields;
    // Lengths of the four lines kept in NonLinesData are not read back, and no one can change
    // them; everything else is moved, with tenths from the keyboard's 0.2 mm steps.
    for (TLineId id : TLayoutModel::AllLines()) {
      saved.SetX(id, TLayoutModel::Def(id).X - 2 + id % 4);
      double y = TLayoutModel::Def(id).Y;
      for (int step = 0; step < id % 5; ++step) y += 0.2;
      saved.SetY(id, y + id % 3);
    }
    saved.SetLength(Fio1Line, 90);
    saved.SetLength(DayLine, 12);
    saved.PageWidth = 207;
    saved.PageHeight = 151;
    fields.DisplayAndApply(saved);

    UseLocale(writtenUnder);
    QString error;
    QVERIFY2(SaveLayoutFile(path, saved, &error), qPrintable(error));
    UseLocale(readUnder);
    const QVariantMap expected = Values(saved);
    const QVariantMap actual = Values(Loaded(path));
    // Y is kept to 15 significant digits: float noise of the steps is not part of the layout.
    for (auto it = expected.begin(); it != expected.end(); ++it)
      QVERIFY2(qAbs(actual.value(it.key()).toDouble() - it.value().toDouble()) < 1e-9,
               qPrintable(it.key() + ": " + actual.value(it.key()).toString()));
    QVERIFY(Values(saved) != Values(TLayoutModel()));
  }

  // What a file gives, after the layout is applied: the listed values, everything else at its
  // default.
  void loading_data() {
    QTest::addColumn<QByteArray>("file");  // null: no file at all
    QTest::addColumn<QVariantMap>("expected");

    QTest::newRow("no file") << QByteArray() << QVariantMap{};
    QTest::newRow("empty file") << QByteArray("") << QVariantMap{};
    QTest::newRow("X of an X-linked line is ignored")
        << QByteArray("[Fio1Line]\r\nX=12\r\n[Fio2Line]\r\nX=40\r\nY=38\r\n")
        << QVariantMap{{"Fio1Line.X", 12},    {"Fio2Line.X", 12},    {"Fio2Line.Y", 38},
                       {"School1Line.X", 12}, {"School2Line.X", 12}, {"NameCenterX", 61}};
    QTest::newRow("Y of a Y-linked line is ignored")
        << QByteArray("[SeriaLine]\r\nY=25\r\n[NumberLine]\r\nX=50\r\nY=99\r\n")
        << QVariantMap{{"SeriaLine.Y", 25}, {"NumberLine.Y", 25}, {"NumberLine.X", 50}};
    QTest::newRow("last-line Y from NonLinesData, not its section")
        << QByteArray("[LeftLastLine]\r\nX=9\r\nY=150\r\nL=70\r\n[NonLinesData]\r\nLeftLastY=140\r\n")
        << QVariantMap{{"LeftLastLine.Y", 140}};
    QTest::newRow("the other three from NonLinesData")
        << QByteArray(
               "[RightLastLine]\r\nY=1\r\n[DpaFirstLine]\r\nY=2\r\n[FacultLastYLine]\r\nY=3\r\n"
               "[NonLinesData]\r\nRightLastY=80,5\r\nDpaFirstY=111\r\nFacultLastY=52.5\r\n")
        << QVariantMap{{"RightLastLine.Y", 80.5}, {"DpaFirstLine.Y", 111}, {"FacultLastYLine.Y", 52.5}};
    QTest::newRow("section of a last line alone changes nothing")
        << QByteArray("[LeftLastLine]\r\nY=150\r\n") << QVariantMap{};
    QTest::newRow("only the page width")
        << QByteArray("[NonLinesData]\r\nPageWidth=200\r\n") << QVariantMap{{"PageWidth", 200}};
    QTest::newRow("length of Fio1Line only")
        << QByteArray("[Fio1Line]\r\nL=50\r\n") << QVariantMap{{"Fio1Line.L", 50}, {"NameCenterX", 30}};
    // Written by the Windows profile routines: CR LF, Windows-1251 text, names in any case.
    QTest::newRow("written on Windows")
        << QByteArray(
               "; \xcc\xe0\xea\xe5\xf2 2023\r\n[FIO1LINE]\r\nx=7\r\ny=32,5\r\n[nonlinesdata]\r\n"
               "pagewidth=205\r\nleftlasty=139,5\r\n[DayLine]\r\nX = 20 \r\n")
        << QVariantMap{{"Fio1Line.X", 7},    {"Fio1Line.Y", 32.5},      {"Fio2Line.X", 7},
                       {"School1Line.X", 7}, {"School2Line.X", 7},      {"NameCenterX", 56},
                       {"PageWidth", 205},   {"LeftLastLine.Y", 139.5}, {"DayLine.X", 20}};
    QTest::newRow("comma and point") << QByteArray("[SeriaLine]\r\nY=23,5\r\n[Fio1Line]\r\nY=31.5\r\n")
                                     << QVariantMap{{"SeriaLine.Y", 23.5},
                                                    {"NumberLine.Y", 23.5},
                                                    {"Fio1Line.Y", 31.5}};
    QTest::newRow("LF only") << QByteArray("[GodLine9]\nX=33\nY=41\n")
                             << QVariantMap{{"GodLine9.X", 33}, {"GodLine9.Y", 41}};
    QTest::newRow("values that are not numbers take defaults")
        << QByteArray(
               "[SeriaLine]\r\nX=\r\nY=abc\r\nL=1.5\r\n[Fio1Line]\r\nX=7 mm\r\nY=1,2,3\r\n"
               "[DayLine]\r\nY=nan\r\nX=inf\r\n[NonLinesData]\r\nPageWidth=\r\nPageHeight=x\r\n"
               "LeftLastY=\r\n")
        << QVariantMap{};
    QTest::newRow("values beyond a metre take defaults")
        << QByteArray(
               "[SeriaLine]\r\nX=2147483647\r\nY=1e300\r\n[Fio1Line]\r\nL=-3\r\n[DayLine]\r\n"
               "X=99999999999\r\nY=-1000.5\r\n[NonLinesData]\r\nPageWidth=100000\r\nPageHeight=0\r\n"
               "LeftLastY=-5000\r\n")
        << QVariantMap{};
    QTest::newRow("small negative values stay")
        << QByteArray("[SeriaLine]\r\nX=-3\r\nY=-0,5\r\n[NonLinesData]\r\nPageHeight=1000\r\n")
        << QVariantMap{
               {"SeriaLine.X", -3}, {"SeriaLine.Y", -0.5}, {"NumberLine.Y", -0.5}, {"PageHeight", 1000}};
    QByteArray large("[SeriaLine]\r\nX=99\r\n");
    large += "; " + QByteArray(MaxLayoutFileSize, 'x') + "\r\n";
    QTest::newRow("too large to be a layout") << large << QVariantMap{};
  }
  void loading() {
    QFETCH(QByteArray, file);
    QFETCH(QVariantMap, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath("layout.blf");
    if (!file.isNull()) QVERIFY(WriteAll(path, file));

    QVariantMap all = Values(TLayoutModel());
    for (auto it = expected.begin(); it != expected.end(); ++it) all[it.key()] = it.value();
    const QStringList diff = Differences(Values(Loaded(path)), all);
    QVERIFY2(diff.isEmpty(), qPrintable(diff.join("; ")));
  }

  // A folder or a pipe in place of the file loads the defaults, without waiting for a writer.
  void loadingWhatIsNotAFile() {
    QTemporaryDir dir;
    const QString folder = dir.filePath("folder.blf");
    QVERIFY(QDir().mkdir(folder));
    TLayoutModel layout;
    TLayoutFields fields;
    Scramble(layout, fields);
    QVERIFY(!LoadLayoutFile(folder, layout));
    QCOMPARE(Values(layout), Values(TLayoutModel()));
#ifdef Q_OS_UNIX
    const QString pipe = dir.filePath("pipe.blf");
    QCOMPARE(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    Scramble(layout, fields);
    QVERIFY(!LoadLayoutFile(pipe, layout));
    QCOMPARE(Values(layout), Values(TLayoutModel()));
#endif
  }

  // A new file holds 42 sections in table order, X, Y, L in each, lines ending in CR LF.
  void defaultLayoutFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath("default.blf");
    QVERIFY(SaveLayoutFile(path, TLayoutModel()));
    const QByteArray bytes = ReadAll(path);
    QVERIFY(
        bytes.startsWith("[SeriaLine]\r\nX=30\r\nY=22\r\nL=10\r\n[NumberLine]\r\nX=45\r\nY=22\r\nL=32\r\n"
                         "[Fio1Line]\r\nX=5\r\nY=31\r\nL=98\r\n"));
    QVERIFY(
        bytes.endsWith("[YearLine]\r\nX=63\r\nY=132\r\nL=7\r\n[NonLinesData]\r\nLeftLastY=138\r\n"
                       "RightLastY=77\r\nDpaFirstY=110\r\nPageWidth=210\r\nPageHeight=148\r\n"
                       "FacultLastY=50\r\n"));
    QCOMPARE(bytes.count("\r\n"), bytes.count('\n'));
    QCOMPARE(bytes.count("\r\n"), bytes.count('\r'));
    QCOMPARE(bytes.count("\r\n"), 41 * 4 + 7);

    TIniFile ini;
    ini.LoadFromBytes(bytes);
    QCOMPARE(ini.Sections(), kSectionOrder);
    for (const QString& section : kSectionOrder.mid(0, 41))
      QCOMPARE(ini.Keys(section), (QStringList{"X", "Y", "L"}));
    // The sections of the lines kept in NonLinesData are written all the same.
    QCOMPARE(ini.ReadString("LeftLastLine", "Y"), QStringLiteral("138"));
    QCOMPARE(ini.ReadString("FacultLastYLine", "X"), QStringLiteral("14"));
  }

  // Y in the general format with the system's separator: no trailing zeros, no float noise.
  void yText_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<double>("y");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole, comma") << "uk" << 22.0 << "22";
    QTest::newRow("tenths, comma") << "uk" << 37.5 << "37,5";
    QTest::newRow("tenths, point") << "C" << 37.5 << "37.5";
    QTest::newRow("three 0.2 steps") << "uk" << 31.0 + 0.2 + 0.2 + 0.2 << "31,6";
    QTest::newRow("negative") << "uk" << -0.4 << "-0,4";
  }
  void yText() {
    QFETCH(QString, locale);
    QFETCH(double, y);
    QFETCH(QString, text);
    UseLocale(locale);
    QCOMPARE(LayoutYText(y), text);
    TLayoutModel layout;
    layout.SetY(Fio2Line, y);
    TIniFile ini;
    WriteLayout(layout, ini);
    QCOMPARE(ini.ReadString("Fio2Line", "Y"), text);
  }

  // Saving into a file already there replaces our values in place; comments, unknown sections
  // and keys stay where they were.
  void savingKeepsWhatElseTheFileHolds() {
    QTemporaryDir dir;
    const QString path = dir.filePath("shared.blf");
    QVERIFY(WriteAll(path,
                     "; \xd0\xbc\xd0\xb0\xd0\xba\xd0\xb5\xd1\x82\r\n[Extra]\r\nA=1\r\n\r\n[fio1line]\r\n"
                     "x=3\r\nNote=keep\r\nY=30\r\n[NonLinesData]\r\nPageWidth=200\r\nCustom=7\r\n"
                     "[Tail]\r\nB=2\r\n"));
    TLayoutModel layout;
    TLayoutFields fields;
    layout.SetX(Fio1Line, 8);
    layout.SetY(Fio1Line, 31.5);
    fields.DisplayAndApply(layout);
    QVERIFY(SaveLayoutFile(path, layout));

    const QByteArray bytes = ReadAll(path);
    QVERIFY2(
        bytes.startsWith("; \xd0\xbc\xd0\xb0\xd0\xba\xd0\xb5\xd1\x82\r\n[Extra]\r\nA=1\r\n\r\n[fio1line]\r\n"
                         "X=8\r\nNote=keep\r\nY=31,5\r\nL=98\r\n[NonLinesData]\r\nPageWidth=210\r\n"
                         "Custom=7\r\nLeftLastY=138\r\nRightLastY=77\r\nDpaFirstY=110\r\n"
                         "PageHeight=148\r\nFacultLastY=50\r\n[Tail]\r\nB=2\r\n[SeriaLine]\r\n"),
        bytes.left(400).constData());
    TIniFile ini;
    ini.LoadFromBytes(bytes);
    QCOMPARE(ini.Sections().size(), 44);
    QCOMPARE(Values(Loaded(path)), Values(layout));
  }

  // A save that cannot be done leaves what is there as it was, and says why.
  void failedSaveKeepsWhatIsThere_data() {
    QTest::addColumn<QString>("failure");
    QTest::newRow("the name is a folder") << "folder";
    QTest::newRow("no such folder") << "missing folder";
    QTest::newRow("the file is too large to be a layout") << "large";
#ifdef Q_OS_UNIX
    QTest::newRow("the name is a pipe") << "pipe";
    QTest::newRow("disk full") << "fsize";
    QTest::newRow("read-only folder") << "readonly";
    QTest::newRow("the file cannot be read") << "unreadable";
#endif
  }
  void failedSaveKeepsWhatIsThere() {
    QFETCH(QString, failure);
    QTemporaryDir dir;
    QString path = dir.filePath("fitted.blf");
    TLayoutModel layout;
    layout.SetX(SeriaLine, 33);
    QByteArray before = "[Mine]\r\nKeep=1\r\n[SeriaLine]\r\nX=31\r\n";
    QString error;
    bool saved = true;
#ifdef Q_OS_UNIX
    const bool root = geteuid() == 0;
#endif
    if (failure == "folder") {
      QVERIFY(QDir().mkdir(path));
      saved = SaveLayoutFile(path, layout, &error);
      QVERIFY(QFileInfo(path).isDir());
      before.clear();
    } else if (failure == "missing folder") {
      path = dir.filePath("gone/fitted.blf");
      saved = SaveLayoutFile(path, layout, &error);
      QVERIFY(!QFileInfo::exists(dir.filePath("gone")));
      before.clear();
    } else if (failure == "large") {
      before += "; " + QByteArray(MaxLayoutFileSize, 'x') + "\r\n";
      QVERIFY(WriteAll(path, before));
      saved = SaveLayoutFile(path, layout, &error);
#ifdef Q_OS_UNIX
    } else if (failure == "pipe") {
      QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
      saved = SaveLayoutFile(path, layout, &error);
      QVERIFY(!QFileInfo(path).isFile());
      before.clear();
    } else if (failure == "fsize") {
      QVERIFY(WriteAll(path, before));
      struct rlimit old {};
      QVERIFY(getrlimit(RLIMIT_FSIZE, &old) == 0);
      const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
      struct rlimit tight = old;
      tight.rlim_cur = 256;  // a layout file is several times larger
      QVERIFY(setrlimit(RLIMIT_FSIZE, &tight) == 0);
      saved = SaveLayoutFile(path, layout, &error);
      setrlimit(RLIMIT_FSIZE, &old);
      signal(SIGXFSZ, oldHandler);
    } else if (failure == "readonly") {
      if (root) QSKIP("permissions do not bind the superuser");
      QVERIFY(WriteAll(path, before));
      QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
      saved = SaveLayoutFile(path, layout, &error);
      QFile::setPermissions(dir.path(),
                            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    } else if (failure == "unreadable") {
      if (root) QSKIP("permissions do not bind the superuser");
      QVERIFY(WriteAll(path, before));
      QFile::setPermissions(path, QFileDevice::WriteOwner);
      saved = SaveLayoutFile(path, layout, &error);
      QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
#endif
    }
    QVERIFY(!saved);
    QVERIFY(!error.isEmpty());
    if (!before.isEmpty()) QCOMPARE(ReadAll(path), before);
    // No temporary file is left beside it.
    const QStringList left =
        QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    QVERIFY2(left.size() <= 1, qPrintable(left.join(", ")));
  }
};

QTEST_GUILESS_MAIN(TstLayoutFile)
#include "tst_layoutfile.moc"
