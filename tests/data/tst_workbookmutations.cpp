// A structure-aware damage pass over valid .xlsx and .ods workbooks: instead of random bytes,
// each input takes one to three changes a file format knows about (elements duplicated,
// nested into themselves, cut off, renamed or swapped; attributes given huge, negative,
// outside or malformed values; references and relationship targets pointed elsewhere; parts
// of the zip dropped, renamed, doubled, re-encoded or given false sizes). Every input must be
// read or refused with the user's message naming the file, and nothing else; the sanitizer
// build checks the memory side. The tally of what happened is printed.
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include "TestKit.h"
#include "WorkbookKit.h"
#include "data/Workbook.h"
#include "platform/AppError.h"

using namespace WorkbookKit;

namespace {

// The parts of a zip, in order.
QList<TEntry> ReadParts(const QString& path) {
  // If the zip cannot be opened, the list comes back empty. Entries that cannot be opened are
  // skipped.
  QList<TEntry> parts;
  QuaZip zip(path);
  if (!zip.open(QuaZip::mdUnzip)) return parts;
  for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::ReadOnly)) continue;
    TEntry part{zip.getCurrentFileName(), file.readAll()};
    // The mimetype entry is marked stored, since an ODF package keeps that entry uncompressed.
    part.stored = part.name == u"mimetype";
    parts.append(part);
  }
  return parts;
}

// A xorshift generator with shifts 13, 17 and 5. A zero state stays zero forever, so the seed must
// not be zero.
class TRandom {
public:
  explicit TRandom(quint32 seed) : FState(seed) {}
  quint32 next() {
    FState ^= FState << 13;
    FState ^= FState >> 17;
    FState ^= FState << 5;
    return FState;
  }
  // Returns a value from 0 to n − 1, or 0 when n is not positive.
  int below(int n) { return n > 0 ? int(next() % quint32(n)) : 0; }
  template <class T>
  const T& pick(const QList<T>& list) { return list[below(int(list.size()))]; }

private:
  quint32 FState;
};

// An element of a part: where it starts ('<') and ends (after its end tag), its name, and
// where its start tag ends.
struct TSpan {
  // Offset of the '<' that opens the element, in characters of the QString.
  qsizetype begin;
  // Offset just past the '>' of the start tag.
  qsizetype startTagEnd;
  // Offset just past the end tag. For a self-closing element this equals startTagEnd.
  qsizetype end;
  QString name;
};

// The elements of a well-formed part, found by Qt's own XML reader (offsets in characters).
QList<TSpan> Elements(const QString& xml) {
  QList<TSpan> spans;
  QList<qsizetype> open;
  QXmlStreamReader reader(xml);
  while (!reader.atEnd()) {
    const QXmlStreamReader::TokenType token = reader.readNext();
    // After a token, the character offset points just past it. For a start element that is the end
    // of the start tag.
    const qsizetype at = qsizetype(reader.characterOffset());
    if (token == QXmlStreamReader::StartElement) {
      // The tag's '<' is found by searching back from the end of the tag.
      const qsizetype begin = xml.lastIndexOf(u'<', at - 1);
      spans.append({begin, at, -1, reader.qualifiedName().toString()});
      open.append(spans.size() - 1);
    } else if (token == QXmlStreamReader::EndElement && !open.isEmpty()) {
      // For a self-closing element, the reader reports the end at the same offset as the start, so
      // end equals startTagEnd.
      spans[open.takeLast()].end = at;
    }
  }
  // Elements left unclosed when the reader stopped (end still −1), or with no '<' found, are
  // dropped.
  spans.removeIf([](const TSpan& s) { return s.begin < 0 || s.end < s.startTagEnd; });
  return spans;
}

// Values include out-of-range and negative numbers, cell references, path-like targets, entities,
// durations and cell type codes.
const QStringList Values{
    "",     "-1",       "0",         "1",          "99999999999999999999", "1099511627776", "4294967296",
    "2147483648", "XFD1048576", "A0",   "AAAA1",      "$B$2",                 "../../etc/passwd",
    "/xl/../../x", "file:///etc/passwd", "%2e%2e/%2e%2e/x", "rId999", "&amp;&lt;&#x456;", "&#0;",
    "&#x110000;", "&bogus;", "P213503982334602DT0H0M0S", "PT1H", "ї", " 5 ", "1e308", "NaN",
    "-9223372036854775808", "string", "float", "inlineStr", "s", "b", "d", "e", "str", "true"};

const QStringList AttributeNames{"r", "t", "s", "Target", "Id", "activeTab", "r:id", "numFmtId",
                                 "table:number-columns-repeated", "table:number-rows-repeated", "text:c",
                                 "office:value-type", "office:value", "office:time-value", "office:string-value",
                                 "xmlns", "xmlns:x", "x:y", "table:name", "config:name"};

const QStringList Markup{"<!-- note -->", "<?pi data?>", "<![CDATA[<c>]]>", "<!DOCTYPE x [<!ENTITY a \"b\">]>",
                         "&unknown;", "\xEF\xBB\xBF", "</>", "<", ">", "&#x1F600;", "\r\n", "<a:b/>", "<x y='1'/>"};

// Gives 1, 20,001 or 40,001 copies of 'я', which fall below and above the 32,767-character cell
// limit.
QString LongText(TRandom& random) { return QString(1 + random.below(3) * 20000, QChar(u'я')); }

// One change to the text of an XML part.
QString MutateXml(const QString& xml, TRandom& random, QString* what) {
  const QList<TSpan> spans = Elements(xml);
  // When no element could be found, the part is cut at a random character instead.
  if (spans.isEmpty()) {
    *what = "cut";
    return xml.left(random.below(int(xml.size())));
  }
  const TSpan& e = random.pick(spans);
  const QString element = xml.mid(e.begin, e.end - e.begin);
  const QString startTag = xml.mid(e.begin, e.startTagEnd - e.begin);
  switch (random.below(10)) {
    case 0: {
      // The repeat count is capped so that the copies add about 400,000 characters. For example, a
      // 200-character element drawn with 20,000 repeats is written 2,000 times.
      const int times = QList<int>{1, 2, 10, 1000, 20000}[random.below(5)];
      *what = QStringLiteral("element repeated");
      return xml.left(e.end) + element.repeated(std::min(times, int(400'000 / std::max<qsizetype>(1, element.size())))) +
             xml.mid(e.end);
    }
    case 1: {
      // A self-closing start tag is made into an opening tag, so each nested copy can be closed
      // properly.
      const QString open = startTag.endsWith(u"/>") ? startTag.chopped(2) + u'>' : startTag;
      // The count is capped by the length of the tag. The +1 keeps at least one level even for a
      // long tag: a 10-character tag allows min(5000, 40,001) = 5000.
      const int times = std::min(QList<int>{2, 60, 70, 5000}[random.below(4)], int(400'000 / open.size()) + 1);
      *what = QStringLiteral("element nested in itself");
      // The original element goes in the middle of the copies, followed by the matching number of
      // closing tags.
      return xml.left(e.begin) + open.repeated(times) + element + QStringLiteral("</%1>").arg(e.name).repeated(times) +
             xml.mid(e.end);
    }
    case 2:
      *what = QStringLiteral("cut");
      // The part is cut at a random point inside the element, and everything after that point is
      // lost.
      return xml.left(e.begin + random.below(int(e.end - e.begin) + 1));
    case 3:
      *what = QStringLiteral("element removed");
      return xml.left(e.begin) + xml.mid(e.end);
    case 4: {
      const TSpan& other = random.pick(spans);
      // When the other element starts after this one ends, the two are swapped. Otherwise a copy
      // of this element is put before the other one, and the original stays in place.
      if (other.begin >= e.end) {
        *what = QStringLiteral("elements swapped");
        return xml.left(e.begin) + xml.mid(other.begin, other.end - other.begin) + xml.mid(e.end, other.begin - e.end) +
               element + xml.mid(other.end);
      }
      *what = QStringLiteral("element moved");
      return xml.left(other.begin) + element + xml.mid(other.begin);
    }
    case 5: {
      static const QRegularExpression attribute(QStringLiteral("([\\w:]+)=\"([^\"]*)\""));
      QList<QRegularExpressionMatch> matches;
      for (auto it = attribute.globalMatch(startTag); it.hasNext();) matches.append(it.next());
      // A start tag without attributes falls through to the markup insertion at the end.
      if (matches.isEmpty()) break;
      const QRegularExpressionMatch& m = random.pick(matches);
      const QString value = random.below(8) == 0 ? LongText(random) : random.pick(Values);
      *what = QStringLiteral("attribute %1 changed").arg(m.captured(1));
      // The capture offsets are relative to startTag, and startTag begins at e.begin.
      return xml.left(e.begin + m.capturedStart(2)) + value + xml.mid(e.begin + m.capturedEnd(2));
    }
    case 6: {
      // The new attribute goes just before "/>" or ">".
      const qsizetype at = e.startTagEnd - (startTag.endsWith(u"/>") ? 2 : 1);
      const QString name = random.pick(AttributeNames);
      *what = QStringLiteral("attribute %1 added").arg(name);
      return xml.left(at) + QStringLiteral(" %1=\"%2\"").arg(name, random.pick(Values)) + xml.mid(at);
    }
    case 7: {
      const QString name = random.pick(spans).name;
      *what = QStringLiteral("element renamed");
      QString renamed = element;
      // The name right after '<' is replaced, and the end tag is renamed too if the element has
      // one.
      renamed.replace(1, e.name.size(), name);
      if (renamed.endsWith(QStringLiteral("</%1>").arg(e.name)))
        renamed = renamed.chopped(e.name.size() + 3) + QStringLiteral("</%1>").arg(name);
      return xml.left(e.begin) + renamed + xml.mid(e.end);
    }
    case 8:
      *what = QStringLiteral("markup inserted");
      return xml.left(e.startTagEnd) + random.pick(Markup) + xml.mid(e.startTagEnd);
    case 9:
      // A self-closing element has no content to replace, so it falls through to the markup
      // insertion.
      if (startTag.endsWith(u"/>")) break;
      *what = QStringLiteral("content replaced");
      // The end tag "</name>" is name plus three characters long, so content up to it is replaced
      // and the tag itself is kept.
      return xml.left(e.startTagEnd) +
             (random.below(2) ? LongText(random) : random.pick(Values)) + xml.mid(e.end - e.name.size() - 3);
  }
  *what = QStringLiteral("markup inserted");
  return xml.left(e.begin) + random.pick(Markup) + xml.mid(e.begin);
}

// One change to the package: to one XML part, or to the zip itself.
void Mutate(QList<TEntry>& parts, TRandom& random, QStringList* log) {
  QList<int> xml;
  for (int i = 0; i < parts.size(); ++i)
    if (parts[i].name.endsWith(u".xml") || parts[i].name.endsWith(u".rels")) xml.append(i);
  // Kinds 0 to 13 (14 of 20) change an XML part. When a package has no XML parts, those kinds
  // reach the switch and end in the reordering default.
  const int kind = random.below(20);
  if (kind < 14 && !xml.isEmpty()) {
    TEntry& part = parts[random.pick(xml)];
    QString what;
    // The part's head, repeat and tail are joined, mutated, and stored back as head alone, with
    // the repeat and tail cleared. Later mutations then see the changed text.
    part.head = MutateXml(QString::fromUtf8(part.head + part.repeat.repeated(qsizetype(part.times)) + part.tail),
                          random, &what)
                    .toUtf8();
    part.repeat.clear();
    part.times = 0;
    part.tail.clear();
    *log << what + QStringLiteral(" in ") + part.name;
    return;
  }
  const int index = random.below(int(parts.size()));
  TEntry& part = parts[index];
  switch (kind) {
    case 14:
      *log << QStringLiteral("part dropped: ") + part.name;
      parts.removeAt(index);
      return;
    case 15: {
      const QStringList names{part.name.toUpper(), part.name + u'/', QStringLiteral("/") + part.name,
                              part.name + QStringLiteral(".bak"), QStringLiteral("../") + part.name};
      *log << QStringLiteral("part renamed: ") + part.name;
      part.name = random.pick(names);
      return;
    }
    case 16: {
      *log << QStringLiteral("part doubled: ") + part.name;
      TEntry copy = part;
      // The copy keeps the same name with half of the content and goes in at a random position, so
      // the zip holds two entries of that name.
      copy.head = copy.head.left(copy.head.size() / 2);
      parts.insert(random.below(int(parts.size()) + 1), copy);
      return;
    }
    case 17:
      *log << QStringLiteral("part claims a false size: ") + part.name;
      // The entry is marked stored and given a claimed size, and half the time a CRC, that need
      // not match its content.
      part.stored = true;
      part.claimedSize = quint32(random.pick(QList<qint64>{0, 1, part.size() / 2, part.size() * 3, 0xFFFFFFFF}));
      if (random.below(2)) part.claimedCrc = random.next();
      return;
    case 18: {
      *log << QStringLiteral("part re-encoded: ") + part.name;
      const QString text = QString::fromUtf8(part.head);
      if (random.below(2)) {
        // The mark bytes FF FE come first, then the raw UTF-16 units of the text.
        QByteArray utf16("\xFF\xFE", 2);
        utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        part.head = utf16;
      } else {
        // The declaration is changed to claim ISO-8859-1, while the bytes stay UTF-8.
        part.head = QString(text).replace(QStringLiteral("UTF-8"), QStringLiteral("ISO-8859-1")).toUtf8();
      }
      return;
    }
    default:
      *log << QStringLiteral("parts reordered");
      // The two indices are drawn independently, so a part may be swapped with itself.
      std::swap(parts[random.below(int(parts.size()))], parts[random.below(int(parts.size()))]);
      return;
  }
}

}  // namespace

// One slot runs a fixed number of damaged variants of each fixture and tallies how many were read
// and why the others were refused.
class TestWorkbookMutations : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() { UseUkrainianTestEnvironment(); }

  void survivesStructuralDamage_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("inputs");
    QTest::newRow("xlsx") << "values.xlsx" << 1200;
    QTest::newRow("xlsx with styles") << "formats.xlsx" << 400;
    QTest::newRow("ods") << "values.ods" << 1200;
  }
  void survivesStructuralDamage() {
    QFETCH(QString, file);
    QFETCH(int, inputs);
    const QList<TEntry> valid = ReadParts(Fixture(QStringLiteral("data/fixtures/") + file));
    QVERIFY(valid.size() >= 2);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mutant.") + QFileInfo(file).suffix());
    // The seed is derived from the file name, and ORing it with 1 keeps the xorshift state from
    // ever being zero.
    TRandom random(quint32(qHash(file)) | 1u);
    int read = 0;
    QMap<QString, int> refusals;  // by the first words of the reason
    for (int input = 0; input < inputs; ++input) {
      QList<TEntry> parts = valid;
      QStringList log;
      // One to three mutations are applied, stopping early if every part has been dropped.
      for (int n = 1 + random.below(3); n > 0 && !parts.isEmpty(); --n) Mutate(parts, random, &log);
      QVERIFY(WriteZip(path, parts));
      const QString context = QStringLiteral("input %1: %2").arg(input).arg(log.join(QStringLiteral("; ")));
      try {
        std::unique_ptr<TWorkbook> book = OpenWorkbook(path);
        const TSheetGrid grid = book->ReadSheetRange(1, 1, 0, 0);
        // A file that does read must still give a grid within the workbook limits.
        QVERIFY2(grid.rowCount() <= WorkbookLimits::MaxRows && grid.colCount() <= WorkbookLimits::MaxCols,
                 qPrintable(context));
        ++read;
      } catch (const TAppError& e) {
        // Any refusal must name the file in guillemets; any other kind of exception fails the
        // test.
        QVERIFY2(e.message().contains(QStringLiteral("«%1»").arg(QFileInfo(path).fileName())),
                 qPrintable(context + QStringLiteral(": ") + e.message()));
        // The tally key is the second line of the message, cut at its first colon and to 40
        // characters. When that is empty, the first 40 characters of the message are used.
        const QString reason = e.message().section(u'\n', 1).section(u':', 0, 0).left(40);
        ++refusals[reason.isEmpty() ? e.message().left(40) : reason];
      } catch (const std::exception& e) {
        QFAIL(qPrintable(context + QStringLiteral(" threw ") + QString::fromLocal8Bit(e.what())));
      }
    }
    QStringList tally;
    for (auto it = refusals.cbegin(); it != refusals.cend(); ++it) tally << QStringLiteral("%1 × %2").arg(it.value()).arg(it.key());
    qInfo().noquote() << QStringLiteral("%1: %2 damaged inputs, %3 read, refused: %4")
                             .arg(file)
                             .arg(inputs)
                             .arg(read)
                             .arg(tally.join(QStringLiteral("; ")));
    // The pass must reach the readers, not only the zip: some damage leaves a readable sheet.
    QVERIFY(read > 0);
    QVERIFY(read < inputs);
  }
};

QTEST_MAIN(TestWorkbookMutations)
#include "tst_workbookmutations.moc"
