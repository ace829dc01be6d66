// The encrypted settings file: every key through a real save and load, older files, damaged
// files, failed writes, the move of an older installation's file, and the encryption itself.
#include <QDirIterator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "TestKit.h"
#include "platform/Folders.h"
#include "platform/IniFile.h"
#include "settings/CommonSettings.h"
#include "settings/FileCrypt.h"

#include <optional>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#endif

#include "PipeWatchdog.h"

namespace {
// A settings value of every key, none at its default.
TCommonSettings Unusual() {
  // Every field gets a value that differs from what Defaults() gives, so a key that is dropped on
  // save or load shows up as a mismatch in CompareAll instead of passing because both sides hold
  // the default.
  TCommonSettings s;
  s.IsEmergencyDate = true;
  s.IssueDate = QDate(2024, 5, 31);
  s.God = QStringLiteral("24");
  s.SchoolName9.LineTop = QStringLiteral("Департамент освіти");
  // The double quotes here are what the file stores as carets, so this line covers the caret
  // substitution on the way out and back.
  s.SchoolName9.Line1 = QStringLiteral("Ліцей \"Оберіг\" №5");
  s.SchoolName9.Line2 = QStringLiteral("Київської міської ради");
  // Leading and trailing spaces must survive the round trip; a reader that trimmed values would
  // fail here.
  s.SchoolName9.LineDown = QStringLiteral("  з відступом ");
  s.SchoolName11.LineTop = QStringLiteral("Верх 11");
  s.SchoolName11.Line1 = QStringLiteral("Ліцеї «Оберіг» №5");
  s.SchoolName11.Line2 = QStringLiteral("Київської міської ради");
  s.SchoolName11.LineDown = QStringLiteral("Низ 11");
  s.Director = QStringLiteral("Ґонта Є.Ї.");
  s.LastFileName = QStringLiteral("/home/secretary/Макети/Мій макет.blf");
  s.OldBlank = true;
  s.Xcorr = 1.5f;
  s.Ycorr = -0.3f;
  s.XFact1 = 50.5;
  s.XFact2 = 119.75;
  s.YFact1 = 49.5;
  s.YFact2 = 121.0;
  // Cross2Only defaults to true, so false is the unusual value here.
  s.Cross2Only = false;
  // Only three of the font categories are changed; the others keep their defaults, which
  // CompareAll still checks across every tag.
  s.Fonts.ByTag(fcSeriaNumb).SetAttributes(QStringLiteral("Liberation Sans"), 14, false, true);
  s.Fonts.ByTag(fcSchool).SetAttributes(QStringLiteral("DejaVu Serif"), 9, true, true);
  s.Fonts.ByTag(fcAwardSubj).SetAttributes(QStringLiteral("Times New Roman"), 10, false, false);
  s.AutoCheckUpdate = false;
  s.AutoNext = false;
  s.ShowAvg200 = true;
  s.ShowAvg12 = true;
  s.ShowAvg9 = true;
  s.ac2RowsAvg = true;
  s.acShowDpaFreeGenderEnding = false;
  s.acShowMedalGenderEnding = false;
  return s;
}

void CompareNames(const TSchoolName& a, const TSchoolName& b) {
  QCOMPARE(a.LineTop, b.LineTop);
  QCOMPARE(a.Line1, b.Line1);
  QCOMPARE(a.Line2, b.Line2);
  QCOMPARE(a.LineDown, b.LineDown);
}

// Uses QCOMPARE inside a void helper, so a mismatch only returns from this helper; the calling
// test is still marked failed, but it goes on running its next lines.
void CompareAll(const TCommonSettings& a, const TCommonSettings& b) {
  QCOMPARE(a.IsEmergencyDate, b.IsEmergencyDate);
  QCOMPARE(a.IssueDate, b.IssueDate);
  QCOMPARE(a.God, b.God);
  CompareNames(a.SchoolName9, b.SchoolName9);
  CompareNames(a.SchoolName11, b.SchoolName11);
  QCOMPARE(a.Director, b.Director);
  QCOMPARE(a.LastFileName, b.LastFileName);
  QCOMPARE(a.OldBlank, b.OldBlank);
  QCOMPARE(a.Xcorr, b.Xcorr);
  QCOMPARE(a.Ycorr, b.Ycorr);
  QCOMPARE(a.XFact1, b.XFact1);
  QCOMPARE(a.XFact2, b.XFact2);
  QCOMPARE(a.YFact1, b.YFact1);
  QCOMPARE(a.YFact2, b.YFact2);
  QCOMPARE(a.Cross2Only, b.Cross2Only);
  // Font tags run from 1 to kFontCategoryCount inclusive, so every category is compared: name,
  // size, bold and italic.
  for (int tag = 1; tag <= kFontCategoryCount; ++tag) {
    const TDtkFont& fa = a.Fonts.ByTag(tag);
    const TDtkFont& fb = b.Fonts.ByTag(tag);
    QCOMPARE(fa.Name(), fb.Name());
    QCOMPARE(fa.Size(), fb.Size());
    QCOMPARE(fa.bold(), fb.bold());
    QCOMPARE(fa.italic(), fb.italic());
  }
  QCOMPARE(a.AutoCheckUpdate, b.AutoCheckUpdate);
  QCOMPARE(a.AutoNext, b.AutoNext);
  QCOMPARE(a.ShowAvg200, b.ShowAvg200);
  QCOMPARE(a.ShowAvg12, b.ShowAvg12);
  QCOMPARE(a.ShowAvg9, b.ShowAvg9);
  QCOMPARE(a.ac2RowsAvg, b.ac2RowsAvg);
  QCOMPARE(a.acShowDpaFreeGenderEnding, b.acShowDpaFreeGenderEnding);
  QCOMPARE(a.acShowMedalGenderEnding, b.acShowMedalGenderEnding);
}

// Starts from Defaults() so keys missing from the file keep their defaults. An empty programFolder
// means the data folder also serves as the program folder. The last argument false asks for a full
// load rather than the partial one used by the cancel of shared data.
TCommonSettings Loaded(const QString& dataFolder, const QString& programFolder = QString()) {
  TCommonSettings s = TCommonSettings::Defaults();
  LoadCommonSettings(dataFolder, programFolder.isEmpty() ? dataFolder : programFolder, s, false);
  return s;
}

// The plain INI text of a saved file, read back through the decryption.
TIniFile PlainOf(const QString& dataFolder) {
  TIniFile ini;
  // When decryption fails the optional is empty and an empty TIniFile comes back, so later checks
  // on sections fail instead of reading garbage.
  const std::optional<QByteArray> plain = ReadEncryptedFile(CommonSettingsFile(dataFolder), BuildKeyRecord());
  if (plain) ini.LoadFromBytes(*plain);
  return ini;
}

void WritePlain(const QString& dataFolder, const QByteArray& plainIni) {
  // Encrypts hand-written INI text with the program's own key, so a test can feed the loader any
  // content, including malformed values and older layouts.
  QVERIFY(WriteEncryptedFile(CommonSettingsFile(dataFolder), plainIni, BuildKeyRecord()));
}

QStringList FilesIn(const QString& folder) {
  // Hidden is included so a dot-file left behind by a save (a temporary or plain copy) would also
  // appear in the list.
  return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile out(path);
  QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
  // Comparing the byte count catches a short write, which would otherwise make the test pass on a
  // truncated file.
  QCOMPARE(out.write(bytes), bytes.size());
}

// A settings file that does not open: a saved one with a bit of its text flipped.
QByteArray DamagedSettingsBytes() {
  // A valid sealed file of a small INI text; the bit flipped near its end makes it fail to open,
  // so the loader must treat it as damaged, not return altered text.
  QByteArray bytes = EncryptBytes("[CommonData]\r\nGod=24\r\n", BuildKeyRecord());
  bytes[bytes.size() - 3] = char(bytes[bytes.size() - 3] ^ 0x10);
  return bytes;
}
}  // namespace

// Registers TSealedState so it can be a QTest data column and be compared with QCOMPARE.
Q_DECLARE_METATYPE(TSealedState)

class TstCommonSettings : public QObject {
  Q_OBJECT
 private slots:
  // Sets up the environment all tests rely on, including the data folder the tests are given,
  // which dataFolder clears and then restores.
  void initTestCase() { UseUkrainianTestEnvironment(); }

  // Save, load, save again, load again: a second cycle catches values that change on each pass,
  // such as rounding of the floats or caret handling.
  void everyKeyRoundTrips() {
    QTemporaryDir dir;
    const TCommonSettings saved = Unusual();
    QString error;
    QVERIFY2(SaveCommonSettings(dir.path(), saved, &error), qPrintable(error));
    QCOMPARE(FilesIn(dir.path()), QStringList{"common.dat"});  // no plain copy, no leftovers

    TCommonSettings loaded = Loaded(dir.path());
    // Loading must not leave any file behind either, such as a decrypted plain copy.
    QCOMPARE(FilesIn(dir.path()), QStringList{"common.dat"});
    CompareAll(loaded, saved);

    // The same again: nothing drifts from one save to the next.
    QVERIFY(SaveCommonSettings(dir.path(), loaded));
    CompareAll(Loaded(dir.path()), saved);
  }

  void theFileHoldsTheKeysInOrderAndInTheSystemsForm() {
    QTemporaryDir dir;
    QVERIFY(SaveCommonSettings(dir.path(), Unusual()));
    const QByteArray sealed = ReadAll(CommonSettingsFile(dir.path()));
    // The file opens with a fixed 12-byte header, the twelfth byte being the format version that
    // the "version" row of unusableFilesGiveDefaults changes.
    QVERIFY(sealed.startsWith("MIRVALT-DAT\x01"));
    // A section name visible in the file would mean the text was only encoded, not encrypted.
    QVERIFY(!sealed.contains("CommonData"));  // encrypted, not merely encoded

    const TIniFile ini = PlainOf(dir.path());
    // Sections and keys must come out in exactly this order, which is the order an older reader of
    // the same file layout would see.
    QCOMPARE(ini.Sections(), (QStringList{"CommonData", "SchoolNames", "BlankSettings", "FontSeriaNumb",
                                          "FontFIO", "FontSchool", "FontSubjMark", "FontBackSide",
                                          "FontFacults", "FontAwardSubj", "Settings"}));
    QCOMPARE(ini.Keys("CommonData"), (QStringList{"IsEmergencyDate", "IssueDate", "God", "Director"}));
    // Within SchoolNames the order is Line1, Line2, LineTop, LineDown for grade 9 and then the
    // same for grade 11, not the field order of TSchoolName.
    QCOMPARE(ini.Keys("SchoolNames"), (QStringList{"Line1_9", "Line2_9", "LineTop_9", "LineDown_9",
                                                   "Line1_11", "Line2_11", "LineTop_11", "LineDown_11"}));
    QCOMPARE(ini.Keys("BlankSettings"), (QStringList{"LastFileName", "OldBlank", "Xcorr", "Ycorr", "XFact1",
                                                     "XFact2", "YFact1", "YFact2", "Cross2Only"}));
    QCOMPARE(ini.Keys("FontFIO"), (QStringList{"Name", "Size", "Bold", "Italic"}));
    QCOMPARE(ini.Keys("Settings"),
             (QStringList{"AutoCheckUpdate", "AutoNext", "ShowAvg200", "ShowAvg12", "ShowAvg9", "ac2RowsAvg",
                          "acShowDpaFreeGenderEnding", "acShowMedalGenderEnding"}));
    // Dates are stored as day.month.year with dots, and booleans as 1 or 0.
    QCOMPARE(ini.ReadString("CommonData", "IssueDate"), QStringLiteral("31.05.2024"));
    QCOMPARE(ini.ReadString("CommonData", "IsEmergencyDate"), QStringLiteral("1"));
    // Floats are written with a comma as decimal separator, so 1.5 becomes "1,5" and 119.75
    // becomes "119,75".
    QCOMPARE(ini.ReadString("BlankSettings", "Xcorr"), QStringLiteral("1,5"));
    QCOMPARE(ini.ReadString("BlankSettings", "XFact2"), QStringLiteral("119,75"));
    QCOMPARE(ini.ReadString("BlankSettings", "Cross2Only"), QStringLiteral("0"));
    // Each double quote in a name is stored as a caret; the guillemets in SchoolName11 are written
    // unchanged.
    QCOMPARE(ini.ReadString("SchoolNames", "Line1_9"), QStringLiteral("Ліцей ^Оберіг^ №5"));
    QCOMPARE(ini.ReadString("FontSeriaNumb", "Size"), QStringLiteral("14"));
  }

  void caretsAndSeparatorsOnReading_data() {
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<QString>("line1");
    QTest::addColumn<float>("xcorr");
    QTest::addColumn<double>("xfact1");
    QTest::newRow("caret typed in a name comes back as a quote")
        << QByteArray("[SchoolNames]\r\nLine1_9=^Ліцей^ 5^\r\n") << "\"Ліцей\" 5\"" << 0.0f << 50.0;
    QTest::newRow("comma decimals") << QByteArray("[BlankSettings]\r\nXcorr=1,5\r\nXFact1=50,5\r\n")
                                    << QString() << 1.5f << 50.5;
    // A dot separator is accepted on reading as well as a comma, so files written under another
    // locale still load.
    QTest::newRow("dot decimals from another computer")
        << QByteArray("[BlankSettings]\r\nXcorr=-2.25\r\nXFact1=49.5\r\n") << QString() << -2.25f << 49.5;
    QTest::newRow("unreadable values take their defaults")
        << QByteArray("[BlankSettings]\r\nXcorr=півтора\r\nXFact1=\r\n") << QString() << 0.0f << 50.0;
  }
  void caretsAndSeparatorsOnReading() {
    QFETCH(QByteArray, plain);
    QFETCH(QString, line1);
    QFETCH(float, xcorr);
    QFETCH(double, xfact1);
    QTemporaryDir dir;
    // Each row writes only the keys it tests; every other key has to come out at its default.
    WritePlain(dir.path(), plain);
    const TCommonSettings s = Loaded(dir.path());
    QCOMPARE(s.SchoolName9.Line1, line1);
    QCOMPARE(s.Xcorr, xcorr);
    QCOMPARE(s.XFact1, xfact1);
  }

  // One bad value must not stop the loader from reading the keys after it in the same or later
  // sections.
  void unreadableValuesLeaveTheOthersAlone() {
    QTemporaryDir dir;
    WritePlain(dir.path(),
               "[CommonData]\r\nIssueDate=31.13.2024\r\nGod=24\r\n[FontFIO]\r\nSize=huge\r\n"
               "Bold=0\r\n[FontSchool]\r\nSize=0\r\n[FontFacults]\r\nSize=40000\r\n"
               "[Settings]\r\nAutoNext=ні\r\nShowAvg9=1\r\n");
    const TCommonSettings s = Loaded(dir.path());
    // The month 13 makes the date invalid, so IssueDate keeps its default, the current date.
    QCOMPARE(s.IssueDate, QDate::currentDate());
    QCOMPARE(s.God, QStringLiteral("24"));
    // Size=huge is not a number, so the FIO font keeps its default 13, while Bold=0 in the same
    // section is still applied.
    QCOMPARE(s.Fonts.ByTag(fcFIO).Size(), 13);
    QCOMPARE(s.Fonts.ByTag(fcFIO).bold(), false);
    QCOMPARE(s.Fonts.ByTag(fcFIO).italic(), true);  // its default
    // Sizes 0 and 40000 are both rejected, and the expected size is 12 in each case.
    QCOMPARE(s.Fonts.ByTag(fcSchool).Size(), 12);
    QCOMPARE(s.Fonts.ByTag(fcFacults).Size(), 12);
    // AutoNext=ні is not a recognised boolean, so AutoNext keeps its default true, while
    // ShowAvg9=1 after it is still read.
    QCOMPARE(s.AutoNext, true);
    QCOMPARE(s.ShowAvg9, true);
  }

  // An older layout keeps the school names in CommonData under School1, School2, DopSchTop and
  // DopSchDown, with a _11 suffix for grade 11, and has no SchoolNames section.
  void olderFileWithoutSchoolNamesSection() {
    QTemporaryDir dir;
    WritePlain(
        dir.path(),
        "[CommonData]\r\nIssueDate=30.06.2022\r\nGod=22\r\nSchool1=Школа ^Світанок^\r\nSchool2=Другий 9\r\n"
        "DopSchTop=Верх 9\r\nDopSchDown=Низ 9\r\nSchool1_11=Школі ^Світанок^\r\nSchool2_11=Другий 11\r\n"
        "DopSchTop_11=Верх 11\r\nDopSchDown_11=Низ 11\r\nDirector=Петренко П.П.\r\n");
    TCommonSettings s = Loaded(dir.path());
    QCOMPARE(s.SchoolName9.Line1, QStringLiteral("Школа \"Світанок\""));
    QCOMPARE(s.SchoolName9.Line2, QStringLiteral("Другий 9"));
    QCOMPARE(s.SchoolName9.LineTop, QStringLiteral("Верх 9"));
    QCOMPARE(s.SchoolName9.LineDown, QStringLiteral("Низ 9"));
    QCOMPARE(s.SchoolName11.Line1, QStringLiteral("Школі \"Світанок\""));
    QCOMPARE(s.SchoolName11.LineDown, QStringLiteral("Низ 11"));
    QCOMPARE(s.Director, QStringLiteral("Петренко П.П."));

    // Saving rewrites the names in the current SchoolNames section, with quotes turned back into
    // carets.
    QVERIFY(SaveCommonSettings(dir.path(), s));
    const TIniFile ini = PlainOf(dir.path());
    QVERIFY(ini.SectionExists("SchoolNames"));
    QCOMPARE(ini.ReadString("SchoolNames", "Line1_9"), QStringLiteral("Школа ^Світанок^"));
    QCOMPARE(ini.ReadString("SchoolNames", "LineTop_11"), QStringLiteral("Верх 11"));
    // The resaved file must load to the same grade 11 names that were read from the older keys.
    CompareNames(Loaded(dir.path()).SchoolName11, s.SchoolName11);
  }

  // A partial load takes only the school names and the emergency-date choice from the file.
  // Everything else, including a Director typed but not yet confirmed, stays as it was in the
  // value passed in.
  void partialLoadTakesOnlyNamesAndDateChoice() {
    QTemporaryDir dir;
    QVERIFY(SaveCommonSettings(dir.path(), Unusual()));
    TCommonSettings s = TCommonSettings::Defaults();
    s.Director = QStringLiteral("typed, not confirmed");
    LoadCommonSettings(dir.path(), dir.path(), s, true);
    CompareNames(s.SchoolName9, Unusual().SchoolName9);
    CompareNames(s.SchoolName11, Unusual().SchoolName11);
    QCOMPARE(s.IsEmergencyDate, true);
    QCOMPARE(s.Director, QStringLiteral("typed, not confirmed"));
    // IssueDate, Xcorr and other keys outside the partial set keep the values they had before the
    // load, which here are the defaults.
    QCOMPARE(s.IssueDate, QDate::currentDate());
    QCOMPARE(s.Xcorr, 0.0f);
    // A partial load must leave nothing behind either.
    QCOMPARE(FilesIn(dir.path()), QStringList{"common.dat"});
  }

  // Whatever stands in common.dat, a load that cannot use it gives every default, tells what it
  // found (the window warns of all but a missing file), and never waits on it.
  void unusableFilesGiveDefaults_data() {
    QTest::addColumn<QString>("damage");
    QTest::addColumn<TSealedState>("found");
    // Only a missing file reports Missing. A folder or pipe at that name reports NotAFile, and
    // every other unusable content reports Damaged.
    QTest::newRow("missing") << "missing" << TSealedState::Missing;
    QTest::newRow("empty") << "empty" << TSealedState::Damaged;
    QTest::newRow("header only") << "header" << TSealedState::Damaged;
    QTest::newRow("truncated by one byte") << "truncated" << TSealedState::Damaged;
    QTest::newRow("half of it") << "half" << TSealedState::Damaged;
    QTest::newRow("one bit flipped in the text") << "flip" << TSealedState::Damaged;
    QTest::newRow("another format version") << "version" << TSealedState::Damaged;
    QTest::newRow("foreign: a plain INI file") << "plain" << TSealedState::Damaged;
    QTest::newRow("encrypted under another key") << "key" << TSealedState::Damaged;
    // A real settings file, but larger than any: refused before it is read whole.
    QTest::newRow("sealed, but too large") << "large" << TSealedState::Damaged;
    QTest::newRow("no permission to read it") << "unreadable" << TSealedState::Damaged;
    // The folder and pipe rows make a non-file at the settings path; the loader must report it
    // without opening it as a file.
    QTest::newRow("a folder of that name") << "folder" << TSealedState::NotAFile;
    QTest::newRow("a pipe of that name") << "pipe" << TSealedState::NotAFile;
  }
  void unusableFilesGiveDefaults() {
    QFETCH(QString, damage);
    QFETCH(TSealedState, found);
#ifndef Q_OS_UNIX
    if (damage == "pipe" || damage == "unreadable") QSKIP("made with POSIX calls");
#else
    // The superuser can read a file with no read permission, so that row would not test anything
    // under root.
    if (damage == "unreadable" && geteuid() == 0) QSKIP("permissions do not bind the superuser");
#endif
    QTemporaryDir dir;
    const QString file = CommonSettingsFile(dir.path());
    // Starts from a genuine saved file so that each damage below changes a valid one in only one
    // way.
    QVERIFY(SaveCommonSettings(dir.path(), Unusual()));
    QByteArray bytes = ReadAll(file);
    if (damage == "empty") bytes.clear();
    // Keeps only the 12-byte header, so the format is recognised but there is nothing after it to
    // decrypt.
    if (damage == "header") bytes.truncate(12);
    if (damage == "truncated") bytes.chop(1);
    if (damage == "half") bytes.truncate(bytes.size() / 2);
    // Flips one bit 20 bytes from the end; the file keeps its length and header but must fail to
    // decrypt.
    if (damage == "flip") bytes[bytes.size() - 20] = char(bytes[bytes.size() - 20] ^ 0x04);
    // Changes the format-version byte of the header (offset 11) while keeping every other byte.
    if (damage == "version") bytes[11] = 2;
    if (damage == "plain") bytes = "[CommonData]\r\nGod=24\r\n";
    // Content sealed under a key other than the one BuildKeyRecord gives, which must be refused
    // like any other damage.
    if (damage == "key") bytes = EncryptBytes("[CommonData]\r\nGod=24\r\n", TKeyRecord{1, 2, 3});
    // Padding the plain text by kMaxEncryptedFileSize bytes pushes the sealed file over that
    // limit, though it would decrypt correctly if read.
    if (damage == "large")
      bytes = EncryptBytes("[CommonData]\r\nGod=24\r\n" + QByteArray(kMaxEncryptedFileSize, ';'), BuildKeyRecord());
    // The saved file is removed first so a folder or pipe can take its name, and the "missing" row
    // finds nothing there.
    QFile::remove(file);
    // The watchdog exists only for the pipe row; emplace starts its thread, which gives the loader
    // its default patience of one second before acting as writer.
    std::optional<TPipeWatchdog> watchdog;
    if (damage == "folder") {
      QVERIFY(QDir(dir.path()).mkdir("common.dat"));
    } else if (damage == "pipe") {
      QVERIFY(MakePipe(file));
      watchdog.emplace(file);
    } else if (damage != "missing") {
      WriteFile(file, bytes);
    }
    // Write-only for the owner, so the file exists but cannot be opened for reading.
    if (damage == "unreadable") QVERIFY(QFile::setPermissions(file, QFileDevice::WriteOwner));

    TCommonSettings s = TCommonSettings::Defaults();
    // The state the load reports is what the window uses to decide whether to warn.
    QCOMPARE(LoadCommonSettings(dir.path(), dir.path(), s, false), found);
    // Stop returns true only if the watchdog found the pipe held open for reading after its
    // patience, meaning the load blocked on it.
    if (watchdog) QVERIFY2(!watchdog->Stop(), "the load waited for a writer on the pipe");
    // Whatever was found, an unusable file leaves every key at its default.
    CompareAll(s, TCommonSettings::Defaults());
    // A failed load must not leave a decrypted plain copy beside the settings file.
    QVERIFY(!QFileInfo::exists(PlainSettingsFile(dir.path())));
    // The cancel of the shared data reads again, partially: the same, and no wait either.
    TCommonSettings partial = TCommonSettings::Defaults();
    // The partial load must report the same state as the full one for each kind of damage.
    QCOMPARE(LoadCommonSettings(dir.path(), dir.path(), partial, true), found);
  }

  // The first save over a settings file it could not read keeps that file as
  // common.dat.damaged (one copy, the newest); a folder of that name is moved there too, so the
  // save can go on. A pipe holds nothing to keep and is replaced. Later saves leave the copy.
  void saveKeepsWhatItCouldNotRead_data() {
    QTest::addColumn<QString>("found");  // in common.dat before the save
    QTest::addColumn<bool>("olderCopy");  // a common.dat.damaged from before lies beside it
    QTest::addColumn<QString>("kept");   // then in common.dat.damaged: "damaged", "older", "folder" or nothing
    // The first cell of each row tells what stands in common.dat before the save, the second
    // whether an older copy already exists, and the third what the copy should hold afterwards.
    QTest::newRow("damaged file") << "damaged" << false << "damaged";
    QTest::newRow("damaged file, an older copy beside it") << "damaged" << true << "damaged";
    QTest::newRow("readable file: nothing to keep") << "readable" << false << "";
    QTest::newRow("readable file: the older copy stays") << "readable" << true << "older";
    // The folder replaces the older copy at common.dat.damaged, so its note.txt must be found
    // there after the save.
    QTest::newRow("folder of that name") << "folder" << true << "folder";
    QTest::newRow("pipe of that name") << "pipe" << false << "";
  }
  void saveKeepsWhatItCouldNotRead() {
    QFETCH(QString, found);
    QFETCH(bool, olderCopy);
    QFETCH(QString, kept);
#ifndef Q_OS_UNIX
    if (found == "pipe") QSKIP("made with POSIX calls");
#endif
    QTemporaryDir dir;
    const QString file = CommonSettingsFile(dir.path());
    const QString copy = DamagedSettingsFile(dir.path());
    // Pins the copy's name, which the error text of saveRefusesWhenTheDamagedFileCannotBeKept also
    // has to contain.
    QCOMPARE(QFileInfo(copy).fileName(), QStringLiteral("common.dat.damaged"));
    const QByteArray damaged = DamagedSettingsBytes();
    const QByteArray older = "an older damaged file";
    if (olderCopy) WriteFile(copy, older);
    std::optional<TPipeWatchdog> watchdog;
    if (found == "damaged") WriteFile(file, damaged);
    // A readable file saved first, so the save below finds nothing it has to keep.
    if (found == "readable") QVERIFY(SaveCommonSettings(dir.path(), Unusual()));
    if (found == "folder") {
      // A folder that is not empty at the settings path, so the save cannot simply remove it and
      // must move it aside.
      QVERIFY(QDir(dir.path()).mkpath("common.dat/inside"));
      WriteFile(file + "/inside/note.txt", "kept");
    }
    if (found == "pipe") {
      QVERIFY(MakePipe(file));
      watchdog.emplace(file);
    }

    // The first save keeps what it could not read; the next one finds a file it can read and
    // leaves the copy as it is.
    for (const QString& director : {QStringLiteral("Нова Н.Н."), QStringLiteral("Ще новіша Н.Н.")}) {
      TCommonSettings next = TCommonSettings::Defaults();
      next.Director = director;
      QString error;
      QVERIFY2(SaveCommonSettings(dir.path(), next, &error), qPrintable(error));
      // Stop is called on both passes; after the first it only returns the same result, because
      // the thread has already been joined.
      if (watchdog) QVERIFY2(!watchdog->Stop(), "the save waited for a writer on the pipe");
      // Afterwards common.dat must be a regular file, including in place of the pipe or folder.
      QVERIFY(QFileInfo(file).isFile());
      QCOMPARE(Loaded(dir.path()).Director, director);
      if (kept == "damaged") QCOMPARE(ReadAll(copy), damaged);
      if (kept == "older") QCOMPARE(ReadAll(copy), older);
      if (kept == "folder") QCOMPARE(ReadAll(copy + "/inside/note.txt"), QByteArray("kept"));
      // An empty kept means no copy may exist, so a readable file or a pipe is never copied aside.
      if (kept.isEmpty()) QVERIFY(!QFileInfo::exists(copy));
    }
  }

  // When the damaged file cannot be set aside, the save writes nothing over it and says why.
  void saveRefusesWhenTheDamagedFileCannotBeKept() {
    QTemporaryDir dir;
    const QString file = CommonSettingsFile(dir.path());
    const QByteArray damaged = DamagedSettingsBytes();
    WriteFile(file, damaged);
    // A folder in the copy's place, not empty: nothing deletes it, and nothing can replace it.
    QVERIFY(QDir(dir.path()).mkpath("common.dat.damaged/user's"));
    QString error;
    // The save must fail without overwriting the damaged file.
    QVERIFY(!SaveCommonSettings(dir.path(), Unusual(), &error));
    // The error has to name the copy and contain the Ukrainian word for damaged, so the user
    // learns which file is blocking the save.
    QVERIFY2(error.contains(QStringLiteral("common.dat.damaged")) && error.contains(QStringLiteral("пошкоджений")),
             qPrintable(error));
    // The damaged file is still byte for byte what it was.
    QCOMPARE(ReadAll(file), damaged);
    QVERIFY(QFileInfo(DamagedSettingsFile(dir.path()) + "/user's").isDir());
    // FilesIn lists files only, so the folder common.dat.damaged does not appear, and any
    // temporary file from the failed save would.
    QCOMPARE(FilesIn(dir.path()), QStringList{"common.dat"});  // no temporary file either
  }

  // The data folder: the configuration folder here (~/.config/Mirvalt); on Windows the roaming
  // application-data folder, which Qt names only with the program's own folders appended.
  void dataFolder() {
#ifdef Q_OS_WIN
    // The expected path below only holds outside Windows.
    QSKIP("the Linux folder");
#else
    const QString expected =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Mirvalt/");
    // Clears the override set up for the tests so ResolveDataFolder returns the real per-user
    // folder.
    OverrideDataFolder(QString());  // the user's folder, not the one the tests are given
    const QString resolved = ResolveDataFolder();
    // The test environment is restored before any QCOMPARE can return early, so a failure here
    // does not leave the tests after it pointed at the user's own folder.
    UseUkrainianTestEnvironment();
    QCOMPARE(resolved, expected);
    // Resolving the folder also creates it.
    QVERIFY(QFileInfo(expected).isDir());
#endif
  }

  void roamingFolderWithoutTheProgramsFolders_data() {
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("organization");
    QTest::addColumn<QString>("application");
    QTest::addColumn<QString>("folder");
    // Only whole trailing path components that equal the organization and then the application
    // names are removed, so a location ending in the application folder gives its parent.
    QTest::newRow("application only") << "C:/Users/Olena/AppData/Roaming/Mirvalt 2023" << ""
                                      << "Mirvalt 2023" << "C:/Users/Olena/AppData/Roaming";
    QTest::newRow("organization and application")
        << "//server/profiles/olena/AppData/Roaming/Школа 5/Mirvalt 2023" << "Школа 5" << "Mirvalt 2023"
        << "//server/profiles/olena/AppData/Roaming";
    // With no organization only the application component goes, so the intermediate qttest folder
    // stays in the result.
    QTest::newRow("test mode") << "C:/Users/Olena/AppData/Roaming/qttest/Mirvalt 2023" << ""
                               << "Mirvalt 2023" << "C:/Users/Olena/AppData/Roaming/qttest";
    // With neither name set there is nothing to strip and the location comes back unchanged.
    QTest::newRow("no names set") << "C:/Users/Olena/AppData/Roaming" << "" << ""
                                  << "C:/Users/Olena/AppData/Roaming";
    // When the location does not end in the expected components the result is empty, so a wrong
    // guess is never returned as the data folder.
    QTest::newRow("another application's folder") << "C:/Users/Olena/AppData/Roaming/Other" << ""
                                                   << "Mirvalt 2023" << "";
    QTest::newRow("a name that only ends the same") << "C:/Users/Olena/AppData/Roaming/XMirvalt 2023" << ""
                                             << "Mirvalt 2023" << "";
    // Stripping must leave a folder; a location that is nothing but the application folder gives
    // an empty result.
    QTest::newRow("nothing else") << "/Mirvalt 2023" << "" << "Mirvalt 2023" << "";
    QTest::newRow("no location") << "" << "" << "Mirvalt 2023" << "";
  }
  void roamingFolderWithoutTheProgramsFolders() {
    QFETCH(QString, location);
    QFETCH(QString, organization);
    QFETCH(QString, application);
    QFETCH(QString, folder);
    QCOMPARE(WithoutApplicationFolders(location, organization, application), folder);
  }

  // Pins the default values that the load tests above expect to see whenever a key is missing or
  // unreadable.
  void defaultsAreTheDocumentedOnes() {
    const TCommonSettings d = TCommonSettings::Defaults();
    QCOMPARE(d.IssueDate, QDate::currentDate());
    QVERIFY(d.God.isEmpty() && d.SchoolName9.IsBlank() && d.SchoolName11.IsBlank());
    QVERIFY(d.AutoCheckUpdate && d.AutoNext && d.Cross2Only && d.acShowDpaFreeGenderEnding &&
            d.acShowMedalGenderEnding);
    QVERIFY(!d.ShowAvg200 && !d.ShowAvg12 && !d.ShowAvg9 && !d.ac2RowsAvg && !d.OldBlank &&
            !d.IsEmergencyDate);
    QCOMPARE(d.XFact1, 50.0);
    QCOMPARE(d.XFact2, 120.0);
    QCOMPARE(d.Fonts.ByTag(fcFIO).Name(), QStringLiteral("Times New Roman"));
    QCOMPARE(d.Fonts.ByTag(fcFIO).Size(), 13);
    QCOMPARE(d.Fonts.ByTag(fcSeriaNumb).italic(), false);
  }

  // A save that cannot complete leaves the previous file whole and readable, and says why.
  void failedSaveKeepsThePreviousFile_data() {
    QTest::addColumn<QString>("failure");
    QTest::addColumn<int>("length");  // of the new head's name: the file's size follows it
    // Two name lengths: one exceeds the 256-byte limit set below over several writes, the other in
    // a single large write; both must fail cleanly.
    QTest::newRow("file size limit (disk full)") << "fsize" << 4000;
    QTest::newRow("file size limit, one large write") << "fsize" << 40000;
    // Only the folder loses write permission, so no new entry can be made in it; common.dat itself
    // keeps its permissions.
    QTest::newRow("read-only folder") << "readonly" << 4000;
  }
  void failedSaveKeepsThePreviousFile() {
#ifndef Q_OS_UNIX
    QSKIP("simulated with POSIX limits and permissions");
#else
    QFETCH(QString, failure);
    QFETCH(int, length);
    // Permissions do not stop the superuser, so under root the read-only row would save
    // successfully.
    if (failure == "readonly" && geteuid() == 0) QSKIP("permissions do not bind the superuser");
    QTemporaryDir dir;
    const TCommonSettings previous = Unusual();
    QVERIFY(SaveCommonSettings(dir.path(), previous));
    const QByteArray before = ReadAll(CommonSettingsFile(dir.path()));

    TCommonSettings next = previous;
    // Thousands of characters make the file far larger than the 256-byte limit, so the save cannot
    // complete.
    next.Director = QString(length, QChar(u'Ж'));  // more than the limit below lets through
    next.God = QStringLiteral("25");
    QString error;
    bool saved = true;
    if (failure == "fsize") {
      struct rlimit old {};
      QVERIFY(getrlimit(RLIMIT_FSIZE, &old) == 0);
      // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of ending the
      // test process.
      const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
      struct rlimit tight = old;
      tight.rlim_cur = 256;
      QVERIFY(setrlimit(RLIMIT_FSIZE, &tight) == 0);
      saved = SaveCommonSettings(dir.path(), next, &error);
      // Restored right after the save so the reads and checks below are not bound by the limit.
      setrlimit(RLIMIT_FSIZE, &old);
      signal(SIGXFSZ, oldHandler);
    } else {
      QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
      saved = SaveCommonSettings(dir.path(), next, &error);
      // Write permission is restored so the checks below and the removal of the temporary folder
      // can proceed.
      QFile::setPermissions(dir.path(),
                            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QVERIFY(!saved);
    QVERIFY(!error.isEmpty());
    // The previous file must be exactly as before; a save that truncated it first and then failed
    // would break this.
    QCOMPARE(ReadAll(CommonSettingsFile(dir.path())), before);
    QCOMPARE(FilesIn(dir.path()), QStringList{"common.dat"});  // no temporary file left behind
    CompareAll(Loaded(dir.path()), previous);
#endif
  }

  // Order of preference as the rows show: an older installation folder with the lower year is
  // taken first, then the next one, and the program folder's own file only after those; a file in
  // the virtual store wins over the program folder.
  void olderInstallationsFileIsCopiedIn_data() {
    QTest::addColumn<QStringList>("present");  // relative to the stand-in Program Files folder
    QTest::addColumn<QString>("taken");
    QTest::newRow("Mirvalt 2014") << QStringList{"Mirvalt 2014/common.dat"} << "Mirvalt 2014/common.dat";
    QTest::newRow("2013 before 2014")
        << QStringList{"Mirvalt 2014/common.dat", "Mirvalt 2013/common.dat"} << "Mirvalt 2013/common.dat";
    QTest::newRow("program folder last")
        << QStringList{"common.dat", "Mirvalt 2014/common.dat"} << "Mirvalt 2014/common.dat";
    QTest::newRow("program folder") << QStringList{"common.dat"} << "common.dat";
    QTest::newRow("virtual store") << QStringList{"@store", "common.dat"} << "@store";
    QTest::newRow("none") << QStringList{} << QString();
  }
  void olderInstallationsFileIsCopiedIn() {
    QFETCH(QStringList, present);
    QFETCH(QString, taken);
    QTemporaryDir data, program;
    // The virtual store lies under the generic data folder (test mode), mirroring the program's path.
    const QString store =
        QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                        "/VirtualStore/" + program.path() + "/Mirvalt/common.dat");
    // "@store" in a row stands for the virtual-store path, which lies outside the program folder.
    auto pathOf = [&](const QString& relative) {
      return relative == "@store" ? store : program.filePath(relative);
    };
    // The virtual store must be among the candidates, or the "virtual store" row could not pass.
    const QStringList candidates = MigrationCandidates("common.dat", program.path() + "/");
    QVERIFY(candidates.contains(store));
    for (const QString& relative : present) {
      TCommonSettings s = TCommonSettings::Defaults();
      // Director records the row's relative path, so the loaded value tells which candidate was
      // copied in.
      s.Director = relative;  // tells which file was taken
      QVERIFY(QDir().mkpath(QFileInfo(pathOf(relative)).path()));
      // Saving into that folder writes its common.dat in the current sealed format.
      QVERIFY(SaveCommonSettings(QFileInfo(pathOf(relative)).path(), s));
    }
    // The data folder is empty, so the load must look for a file in the candidates built from the
    // program folder.
    const TCommonSettings loaded = Loaded(data.path(), program.path() + "/");
    if (taken.isEmpty()) {
      // With no candidate present nothing is created in the data folder, and the defaults stay.
      QVERIFY(!QFileInfo::exists(CommonSettingsFile(data.path())));
      QCOMPARE(loaded.Director, QString());
    } else {
      QCOMPARE(loaded.Director, taken);
      QVERIFY(QFileInfo::exists(CommonSettingsFile(data.path())));
      // Copied, not moved: the older installation keeps its file as it was.
      QCOMPARE(ReadAll(pathOf(taken)), ReadAll(CommonSettingsFile(data.path())));
      // Every candidate that was not taken must also still exist.
      for (const QString& other : present)
        if (other != taken) QVERIFY(QFileInfo::exists(pathOf(other)));
    }
    // The virtual-store folder lies outside both temporary folders, so it has to be removed by
    // hand.
    QDir(QFileInfo(store).path()).removeRecursively();
  }

  void keyRecord_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("part1");
    QTest::addColumn<int>("part2");
    QTest::addColumn<int>("part3");
    // Each part is read from the first four characters of a dash-separated group of eight; a group
    // that is too short or not hexadecimal there gives 0xFFFF.
    QTest::newRow("the fixed key") << QString::fromLatin1(kSettingsKeyString) << 0x3F9A << 0x5B08 << 0x1C7F;
    // Lower-case hex digits are accepted; only the first four characters of each group count, so
    // the trailing letters do not matter.
    QTest::newRow("lower case") << "abcdefgh-0123zzzz-ffffxxxx-" << 0xABCD << 0x0123 << 0xFFFF;
    // 3F9G is not hexadecimal, so Part1 is 0xFFFF, and the third group is cut short by a dash, so
    // Part3 is 0xFFFF too.
    QTest::newRow("not hexadecimal") << "3F9G71C2-5B08D4E6-1C7-2A93" << 0xFFFF << 0x5B08 << 0xFFFF;
    // The second group has only three characters, so Part2 and Part3 are both 0xFFFF.
    QTest::newRow("too short") << "3F9A71C2-5B0" << 0x3F9A << 0xFFFF << 0xFFFF;
  }
  void keyRecord() {
    QFETCH(QString, key);
    QFETCH(int, part1);
    QFETCH(int, part2);
    QFETCH(int, part3);
    const TKeyRecord record = BuildKeyRecord(key);
    QCOMPARE(int(record.Part1), part1);
    QCOMPARE(int(record.Part2), part2);
    QCOMPARE(int(record.Part3), part3);
  }

  void encryption() {
    const QByteArray plain = QStringLiteral("[CommonData]\r\nDirector=Ґонта\r\n").toUtf8();
    const TKeyRecord key = BuildKeyRecord();
    const QByteArray once = EncryptBytes(plain, key);
    const QByteArray twice = EncryptBytes(plain, key);
    // Two encryptions of the same text under the same key must differ, yet both must decrypt
    // below.
    QVERIFY(once != twice);  // a fresh nonce every time
    QCOMPARE(DecryptBytes(once, key).value_or("?"), plain);
    QCOMPARE(DecryptBytes(twice, key).value_or("?"), plain);
    // Flipping the lowest bit of one key part is enough to make decryption fail outright rather
    // than give wrong text.
    QVERIFY(!DecryptBytes(once, TKeyRecord{key.Part1, key.Part2, quint16(key.Part3 ^ 1)}));
    // Empty plain text must round-trip to an empty array, not to a failure.
    QCOMPARE(DecryptBytes(EncryptBytes({}, key), key).value_or("?"), QByteArray());
  }

  void fileToFile() {
    QTemporaryDir dir;
    const QString plainPath = dir.filePath("common.ini");
    const QString encPath = dir.filePath("common.dat");
    const QByteArray plain = QStringLiteral("[SchoolNames]\r\nLine1_9=Ліцей\r\n").toUtf8();
    {
      QFile f(plainPath);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(plain);
    }
    // Encrypts from one file into another, then the plain file is removed so the decryption must
    // create it afresh.
    QVERIFY(FileEncrypt(plainPath, encPath, BuildKeyRecord()));
    QFile::remove(plainPath);
    QVERIFY(FileDecrypt(encPath, plainPath, BuildKeyRecord()));
    QCOMPARE(ReadAll(plainPath), plain);
    // Once the current user's bits are masked off, the decrypted file may carry only owner read
    // and write, so no one else can read the plain text.
    QCOMPARE(QFile::permissions(plainPath) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // A file that does not open leaves no plain file, not even a stale one from before.
    QFile damaged(encPath);
    // Appending one byte damages the sealed file.
    QVERIFY(damaged.open(QIODevice::Append));
    damaged.write("x");
    damaged.close();
    // The decryption fails and must also remove the plain file written by the successful
    // decryption above.
    QVERIFY(!FileDecrypt(encPath, plainPath, BuildKeyRecord()));
    QVERIFY(!QFileInfo::exists(plainPath));
    // A missing source fails too and creates no plain file.
    QVERIFY(!FileDecrypt(dir.filePath("missing.dat"), plainPath, BuildKeyRecord()));
    QVERIFY(!QFileInfo::exists(plainPath));
  }
};

// Generates main(), which runs every private slot in declaration order together with the data rows
// of each.
QTEST_MAIN(TstCommonSettings)
#include "tst_commonsettings.moc"
