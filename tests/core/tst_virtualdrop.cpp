/*
 * Tests how dragged-in files that exist only as data are read and handled by the main window. The
 * helpers build file group descriptor bytes and fill drag data with them, and the parse rows call
 * TakeVirtualFile on that data to check each accepted name, content and refusal. The window tests
 * send drag-enter and drop events straight to the main window, and check which drags it accepts,
 * what it imports and which message it shows. TTempFolder points the temporary folder elsewhere
 * for one test, so that the test can check that a drop leaves no files behind.
 */
#include <QtTest>

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QListWidget>
#include <QMimeData>
#include <QTemporaryDir>
#include <QtEndian>

#include "TestKit.h"
#include "TestWindow.h"
#include "core/frmMain.h"
#include "platform/VirtualFileDrop.h"

namespace {
// kRefused is a whole message, compared as a fragment. Unlike every other refusal checked below,
// it is not expected to carry kSaveFirst.
const QString kRefused = QStringLiteral("Це не файл Excel та не файл налаштуваннь макету бланка");
const QString kSaveFirst = QStringLiteral("збережіть файл у папку");

// Flag bits in a descriptor's first word; each is set only when its field is filled in.
constexpr quint32 FdAttributes = 0x04;
constexpr quint32 FdFileSize = 0x40;
constexpr quint32 AttributeDirectory = 0x10;

QString CoreFixture(const QString& name) { return Fixture(QStringLiteral("core/fixtures/") + name); }

void PutLe32(QByteArray& bytes, qsizetype at, quint32 value) { qToLittleEndian(value, bytes.data() + at); }

// A file group descriptor as Windows builds it: the count, then `records` descriptors of which
// the first one describes the file (size -1: no size declared). The name field is filled as
// given and padded with NULs; a name of 260 characters leaves no room for the terminating NUL.
QByteArray Descriptor(bool wide, quint32 count, const QString& name, qint64 size, quint32 attributes = 0,
                      int records = 1) {
  // A wide name field holds 260 UTF-16 units, or 520 bytes; an ANSI field holds 260 bytes.
  const qsizetype nameBytes = wide ? 520 : 260;
  // Each record is 72 bytes of fixed fields followed by the name. A wide group of one record is
  // therefore 4 + 592 = 596 bytes, and an ANSI one is 4 + 332 = 336.
  const qsizetype recordBytes = 72 + nameBytes;
  // The buffer is sized by `records`, not by `count`, so a count larger than the records actually
  // written can be tested.
  QByteArray group(4 + records * recordBytes, '\0');
  PutLe32(group, 0, count);
  for (int r = 0; r < records; ++r) {
    const qsizetype at = 4 + r * recordBytes;
    quint32 flags = 0;
    // A negative size leaves the size flag and the size fields at zero, which means the size is
    // not declared.
    if (size >= 0) {
      flags |= FdFileSize;
      // The size is split into a high word at 64 and a low word at 68. For (1 << 32) + 5, that
      // gives high 1 and low 5.
      PutLe32(group, at + 64, quint32(quint64(size) >> 32));
      PutLe32(group, at + 68, quint32(size));
    }
    if (attributes) {
      flags |= FdAttributes;
      PutLe32(group, at + 56, attributes);
    }
    PutLe32(group, at, flags);
    // The wide field is the raw UTF-16 bytes, without a terminator; the zeroed buffer supplies the
    // NULs.
    const QByteArray field = wide ? QByteArray(reinterpret_cast<const char*>(name.utf16()), name.size() * 2)
                                  : name.toLocal8Bit();
    // This replaces exactly as many bytes as it inserts, so the group keeps its size. A wide name
    // of 260 characters fills all 520 bytes, while 259 characters leave the last 2 bytes as NUL.
    group.replace(at + 72, qMin(field.size(), nameBytes), field.left(nameBytes));
  }
  return group;
}

// Drop data as Qt presents a drag from a mail program; content null: no content format.
void FillVirtualDrop(QMimeData& data, bool wide, const QByteArray& descriptor, const QByteArray& content) {
  data.setData(wide ? VirtualDropFormats::DescriptorW : VirtualDropFormats::DescriptorA, descriptor);
  // A null QByteArray leaves the content format out, but an empty, non-null one is still set, so
  // the "no content format" row and the "content empty" row differ.
  if (!content.isNull()) data.setData(VirtualDropFormats::Contents, content);
}

// Remembers whether the content was asked for: a size declared past the bound must stop the
// reading before the sender is asked for gigabytes.
class TWatchedMimeData : public QMimeData {
public:
  // This is mutable because retrieveData is const.
  mutable bool contentAsked = false;

protected:
  // QMimeData calls this whenever data is requested, so it sees every read of the content format,
  // including a read of a format that is absent.
  QVariant retrieveData(const QString& mimeType, QMetaType type) const override {
    if (mimeType == VirtualDropFormats::Contents) contentAsked = true;
    return QMimeData::retrieveData(mimeType, type);
  }
};

// Points the temporary folder at a folder of the test's own while alive, so what a drop leaves
// behind there can be seen.
struct TTempFolder {
  // TMPDIR on Unix, TMP and TEMP on Windows.
  static inline const char* const kVariables[] = {"TMPDIR", "TMP", "TEMP"};
  QTemporaryDir dir;
  QList<QByteArray> previous;
  // The member dir is built before this body runs, so its path already exists when each variable
  // is pointed at it.
  TTempFolder() {
    for (const char* name : kVariables) {
      previous << qgetenv(name);
      qputenv(name, QFile::encodeName(dir.path()));
    }
  }
  ~TTempFolder() {
    // The index runs over the three kVariables. A variable that was unset before (a null result
    // from qgetenv) is removed again, rather than being set to empty.
    for (int i = 0; i < 3; ++i) {
      if (previous[i].isNull())
        qunsetenv(kVariables[i]);
      else
        qputenv(kVariables[i], previous[i]);
    }
  }
  // This lists hidden and system entries too, so that no leftover file of a drop escapes the
  // check.
  QStringList left() const {
    return QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
  }
};

// This delivers a drop at (10, 10) as a copy with the left button.
void Drop(TMainF& w, const QMimeData& data) {
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  // QObject::event is public, so calling it through a QObject reference reaches the window's own
  // event override.
  static_cast<QObject&>(w).event(&drop);
}
}  // namespace

class TstVirtualDrop : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() { UseUkrainianTestEnvironment(); }

  // In each row, `error` empty means TakeVirtualFile must accept the file. Otherwise its message
  // must contain that fragment and the content must be empty. `contentAsked` states whether the
  // content format may be read at all.
  void parse_data() {
    QTest::addColumn<bool>("wide");
    QTest::addColumn<QByteArray>("descriptor");
    QTest::addColumn<QByteArray>("content");  // null: no content format in the drop
    QTest::addColumn<qint64>("maxBytes");
    QTest::addColumn<QString>("name");         // expected when taken
    QTest::addColumn<QByteArray>("expected");  // expected content when taken
    QTest::addColumn<QString>("error");        // a part of the message; empty: taken
    QTest::addColumn<bool>("contentAsked");

    const QString sheet = QStringLiteral("Відомість 9-А.xlsx");
    const QByteArray hello("hello");
    const QString badName = QStringLiteral("Назву перетягнутого файлу не можна використати");
    QTest::newRow("well-formed") << true << Descriptor(true, 1, sheet, 5) << hello << qint64(100) << sheet << hello
                                 << QString() << true;
    QTest::newRow("no size declared") << true << Descriptor(true, 1, sheet, -1) << hello << qint64(100) << sheet
                                      << hello << QString() << true;
    // The declared size of 3 cuts the content "helXYZ" down to "hel".
    QTest::newRow("memory block rounded up") << true << Descriptor(true, 1, sheet, 3) << QByteArray("helXYZ")
                                             << qint64(100) << sheet << QByteArray("hel") << QString() << true;
    QTest::newRow("empty file declared") << true << Descriptor(true, 1, sheet, 0) << QByteArray("") << qint64(100)
                                         << sheet << QByteArray("") << QString() << true;
    // The count and three records are all consistent, and only the first file is expected.
    QTest::newRow("three files: the first") << true << Descriptor(true, 3, sheet, 5, 0, 3) << hello << qint64(100)
                                            << sheet << hello << QString() << true;
    QTest::newRow("count 0") << true << Descriptor(true, 0, sheet, 5) << hello << qint64(100) << QString()
                             << QByteArray() << QStringLiteral("немає жодного файлу") << false;
    // A count of 0xFFFFFFFF with a single record cannot fit the 596 bytes given, so the descriptor
    // counts as damaged before any content is read.
    QTest::newRow("count huge, one record") << true << Descriptor(true, 0xFFFFFFFFu, sheet, 5) << hello
                                            << qint64(100) << QString() << QByteArray()
                                            << QStringLiteral("пошкодженим") << false;
    // With only 300 of the 596 bytes, the single record is incomplete.
    QTest::newRow("count 1, record cut short") << true << Descriptor(true, 1, sheet, 5).left(300) << hello
                                               << qint64(100) << QString() << QByteArray()
                                               << QStringLiteral("пошкодженим") << false;
    // Two bytes are fewer than the 4-byte count itself.
    QTest::newRow("count only") << true << QByteArray("\x01\x00", 2) << hello << qint64(100) << QString()
                                << QByteArray() << QStringLiteral("немає жодного файлу") << false;
    // 260 wide characters fill the field with no NUL, so the name is refused.
    QTest::newRow("name without NUL") << true << Descriptor(true, 1, QString(260, u'а'), 5) << hello << qint64(100)
                                      << QString() << QByteArray() << badName << false;
    // 259 characters still leave room for one NUL, so the name is accepted.
    QTest::newRow("name of 259 characters") << true << Descriptor(true, 1, QString(259, u'b'), 5) << hello
                                            << qint64(100) << QString(259, u'b') << hello << QString() << true;
    QTest::newRow("Windows path part stripped")
        << true << Descriptor(true, 1, QStringLiteral("Вкладення\\") + sheet, 5) << hello << qint64(100) << sheet
        << hello << QString() << true;
    QTest::newRow("climbing path stripped") << true << Descriptor(true, 1, QStringLiteral("../../x.xlsx"), 5)
                                            << hello << qint64(100) << QStringLiteral("x.xlsx") << hello
                                            << QString() << true;
    QTest::newRow("folder part only") << true << Descriptor(true, 1, QStringLiteral("Вкладення\\"), 5) << hello
                                      << qint64(100) << QString() << QByteArray() << badName << false;
    QTest::newRow("empty name") << true << Descriptor(true, 1, QString(), 5) << hello << qint64(100) << QString()
                                << QByteArray() << badName << false;
    QTest::newRow("control character") << true << Descriptor(true, 1, QStringLiteral("a\x01z.xlsx"), 5) << hello
                                       << qint64(100) << QString() << QByteArray() << badName << false;
    QTest::newRow("line break") << true << Descriptor(true, 1, QStringLiteral("a\nz.xlsx"), 5) << hello
                                << qint64(100) << QString() << QByteArray() << badName << false;
    QTest::newRow("alternate stream") << true << Descriptor(true, 1, QStringLiteral("a.xlsx:Zone.Identifier"), 5)
                                      << hello << qint64(100) << QString() << QByteArray() << badName << false;
    QTest::newRow("device name") << true << Descriptor(true, 1, QStringLiteral("con.xlsx"), 5) << hello
                                 << qint64(100) << QString() << QByteArray() << badName << false;
    QTest::newRow("trailing dot") << true << Descriptor(true, 1, QStringLiteral("sheet.xlsx."), 5) << hello
                                  << qint64(100) << QString() << QByteArray() << badName << false;
    QTest::newRow("lone surrogate") << true << Descriptor(true, 1, QString(QChar(0xD800)) + ".xlsx", 5) << hello
                                    << qint64(100) << QString() << QByteArray() << badName << false;
    QTest::newRow("folder") << true << Descriptor(true, 1, QStringLiteral("Відомості"), -1, AttributeDirectory)
                            << QByteArray() << qint64(100) << QString() << QByteArray()
                            << QStringLiteral("«Відомості» — це папка") << false;
    // 101 declared bytes against a bound of 100 are refused before the content is asked for.
    QTest::newRow("declared size over the bound")
        << true << Descriptor(true, 1, sheet, 101) << QByteArray(101, 'x') << qint64(100) << QString()
        << QByteArray() << QStringLiteral("завеликий") << false;
    // Only a high word that is read as well keeps this from looking like 5 bytes.
    QTest::newRow("declared size past 4 GB") << true << Descriptor(true, 1, sheet, (qint64(1) << 32) + 5) << hello
                                             << qint64(100) << QString() << QByteArray()
                                             << QStringLiteral("завеликий") << false;
    // With no size declared, the bound can only be applied after the content has been read, so
    // contentAsked is true.
    QTest::newRow("content over the bound, no size declared")
        << true << Descriptor(true, 1, sheet, -1) << QByteArray(101, 'x') << qint64(100) << QString()
        << QByteArray() << QStringLiteral("завеликий") << true;
    // 10 bytes are declared but the 5-byte content is all that is given.
    QTest::newRow("content shorter than declared") << true << Descriptor(true, 1, sheet, 10) << hello << qint64(100)
                                                   << QString() << QByteArray()
                                                   << QStringLiteral("передано не повністю") << true;
    // The content format is requested and found missing, so the request itself still counts as
    // asking.
    QTest::newRow("no content format") << true << Descriptor(true, 1, sheet, 5) << QByteArray() << qint64(100)
                                       << QString() << QByteArray() << QStringLiteral("Не вдалося взяти вміст")
                                       << true;
    QTest::newRow("content empty, no size declared")
        << true << Descriptor(true, 1, sheet, -1) << QByteArray("") << qint64(100) << QString() << QByteArray()
        << QStringLiteral("Не вдалося взяти вміст") << true;
    QTest::newRow("ANSI well-formed") << false << Descriptor(false, 1, QStringLiteral("grade9.xlsx"), 5) << hello
                                      << qint64(100) << QStringLiteral("grade9.xlsx") << hello << QString()
                                      << true;
    QTest::newRow("ANSI name without NUL") << false << Descriptor(false, 1, QString(260, u'a'), 5) << hello
                                           << qint64(100) << QString() << QByteArray() << badName << false;
    // Despite its name, this row states a count of 2 while holding a single 336-byte record.
    QTest::newRow("ANSI count huge") << false << Descriptor(false, 2, QStringLiteral("a.xlsx"), 5) << hello
                                     << qint64(100) << QString() << QByteArray() << QStringLiteral("пошкодженим")
                                     << false;
  }
  void parse() {
    QFETCH(bool, wide);
    QFETCH(QByteArray, descriptor);
    QFETCH(QByteArray, content);
    QFETCH(qint64, maxBytes);
    QFETCH(QString, name);
    QFETCH(QByteArray, expected);
    QFETCH(QString, error);
    QFETCH(bool, contentAsked);
    TWatchedMimeData data;
    FillVirtualDrop(data, wide, descriptor, content);
    // Every row, even a malformed one, has to pass this check, so that the checks below reach
    // TakeVirtualFile itself.
    QVERIFY(HasVirtualFile(data));
    const TVirtualFile file = TakeVirtualFile(data, maxBytes);
    if (error.isEmpty()) {
      QVERIFY2(file.error.isEmpty(), qPrintable(file.error));
      QCOMPARE(file.name, name);
      QCOMPARE(file.content, expected);
    } else {
      QVERIFY2(file.error.contains(error), qPrintable(file.error));
      QVERIFY(file.content.isEmpty());
    }
    // This checks whether the content was read at all, apart from the message, so a size refusal
    // has to come before the read.
    QCOMPARE(data.contentAsked, contentAsked);
  }

  void dragEnter_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("local file") << "url" << true;
    QTest::newRow("address of a mail server") << "remote" << true;
    QTest::newRow("wide descriptor") << "wide" << true;
    QTest::newRow("ANSI descriptor") << "ansi" << true;
    QTest::newRow("text only") << "text" << false;
  }
  // Each kind fills the drag data with one format only, and each test builds a fresh window to
  // receive it.
  void dragEnter() {
    QFETCH(QString, kind);
    QFETCH(bool, accepted);
    QMimeData data;
    if (kind == u"url") data.setUrls({QUrl::fromLocalFile(CoreFixture("grade9.xlsx"))});
    if (kind == u"remote") data.setUrls({QUrl(QStringLiteral("imap://mail.school.ua/INBOX/grade9.xlsx"))});
    if (kind == u"wide" || kind == u"ansi")
      FillVirtualDrop(data, kind == u"wide", Descriptor(kind == u"wide", 1, QStringLiteral("a.xlsx"), 1), "x");
    if (kind == u"text") data.setText(QStringLiteral("Відомість"));
    TTestWindow t;
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // The event starts out ignored, so isAccepted reports only what the window's handler decided.
    enter.ignore();
    static_cast<QObject&>(t.w).event(&enter);
    QCOMPARE(enter.isAccepted(), accepted);
  }

  // An attachment dragged out of a mail program comes in from its content, under its own name,
  // and its temporary copy is gone once the import is over.
  void attachmentImports() {
    // The fixture is read first, so that a missing fixture fails here rather than inside the drop.
    const QByteArray bytes = ReadAll(CoreFixture("grade9.xlsx"));
    QVERIFY(!bytes.isEmpty());
    const QString name = QStringLiteral("Відомість 9-А.xlsx");
    // This is declared before the window, so the temporary variables are redirected for the whole
    // import and restored after the window is gone.
    TTempFolder temp;
    QVERIFY(temp.dir.isValid());
    TTestWindow t;
    t.w.show();
    QMimeData data;
    // The declared size matches the content exactly.
    FillVirtualDrop(data, true, Descriptor(true, 1, name, bytes.size()), bytes);
    Drop(t.w, data);

    // If a message was shown, its text is printed as the reason for the failure.
    QVERIFY2(t.dialogs->messages.isEmpty(), qPrintable(t.dialogs->messages.value(0).text));
    QCOMPARE(t.w.lbPupils->count(), 2);
    QCOMPARE(t.w.lbPupils->item(0)->text(), QStringLiteral("Коваленко Олена Петрівна"));
    QCOMPARE(QFileInfo(t.w.SheetFileName).fileName(), name);
    // The sheet's file name must not lie in the temporary folder, even though the content came
    // from a temporary copy.
    QVERIFY2(!t.w.SheetFileName.startsWith(temp.dir.path()), qPrintable(t.w.SheetFileName));
    QVERIFY2(t.w.windowTitle().contains(QStringLiteral("\"Відомість 9-А\"")), qPrintable(t.w.windowTitle()));
    // The folder must be empty once the drop is handled.
    QCOMPARE(temp.left(), QStringList());
  }

  // A kind that starts with "@" is a virtual file by that name. "@!" also drops the content
  // format. Any other kind is one URL, and an empty kind means no URLs at all.
  void dropsWithoutAFileSayWhy_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("fragment");
    QTest::newRow("address of a mail server")
        << "imap://mail.school.ua/INBOX;UID=7/%D0%92%D1%96%D0%B4%D0%BE%D0%BC%D1%96%D1%81%D1%82%D1%8C.xlsx"
        << QStringLiteral("«Відомість.xlsx» — не файл на цьому комп'ютері");
    QTest::newRow("web address without a name") << "https://school.ua/"
                                                 << QStringLiteral("«https://school.ua/» — не файл");
    QTest::newRow("no address at all") << "" << QStringLiteral("немає файлу");
    QTest::newRow("layout from a mail") << "@Макет.blf" << QStringLiteral("Макет бланка «Макет.blf» можна відкрити лише з папки");
    QTest::newRow("text file from a mail") << "@notes.txt" << kRefused;
    QTest::newRow("workbook whose content is not given") << "@!grade9.xlsx"
                                                         << QStringLiteral("Не вдалося взяти вміст файлу «grade9.xlsx»");
  }
  void dropsWithoutAFileSayWhy() {
    QFETCH(QString, kind);
    QFETCH(QString, fragment);
    TTempFolder temp;
    TTestWindow t;
    t.w.show();
    const QString layoutBefore = t.w.LayoutDoc.FileName();
    QMimeData data;
    // For "@notes.txt", withContent is true and the name is "notes.txt". For "@!grade9.xlsx", it
    // is false and the name is "grade9.xlsx".
    if (kind.startsWith(u'@')) {
      const bool withContent = !kind.startsWith(QLatin1String("@!"));
      const QString name = kind.mid(withContent ? 1 : 2);
      const QByteArray content = withContent ? QByteArray("[SeriaLine]\r\nX=30\r\n") : QByteArray();
      // When there is no content, 100 bytes are declared, so the size cannot account for the
      // failure; only the missing content format can.
      FillVirtualDrop(data, true, Descriptor(true, 1, name, withContent ? content.size() : 100), content);
    } else {
      // An empty kind sets an empty URL list, not a single empty URL.
      data.setUrls(kind.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl(kind)});
    }
    Drop(t.w, data);

    // Exactly one message has to appear, and it has to be a critical one.
    QCOMPARE(t.dialogs->messages.size(), 1);
    QCOMPARE(t.dialogs->messages[0].icon, QMessageBox::Critical);
    QVERIFY2(t.dialogs->messages[0].text.contains(fragment), qPrintable(t.dialogs->messages[0].text));
    // Every refusal except kRefused must also tell the user to save the file into a folder first.
    if (fragment != kRefused)
      QVERIFY2(t.dialogs->messages[0].text.contains(kSaveFirst), qPrintable(t.dialogs->messages[0].text));
    QCOMPARE(t.w.lbPupils->count(), 0);
    QVERIFY(t.w.SheetFileName.isEmpty());
    // Even a layout file dropped from a mail must leave the open layout unchanged.
    QCOMPARE(t.w.LayoutDoc.FileName(), layoutBefore);
    // Nothing may be left in the temporary folder after a refused drop either.
    QCOMPARE(temp.left(), QStringList());
  }
};

QTEST_MAIN(TstVirtualDrop)
#include "tst_virtualdrop.moc"
