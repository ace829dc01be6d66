// The bounded XML reader under the workbook readers: the tokens it gives for what workbook
// parts hold (namespaces, references, line ends, CDATA, encodings), read through a source
// that hands over a few bytes at a time, and the malformed input it refuses as damaged.
#include <QLoggingCategory>
#include <QStringEncoder>
#include <QtTest>

#include "TestKit.h"
#include "data/ReadBudget.h"
#include "data/XmlCursor.h"
#include "platform/AppError.h"

namespace {

// Hands over the bytes `step` at a time, so that every token crosses buffer refills.
class TSlowSource : public TXmlSource {
public:
  TSlowSource(QByteArray data, qsizetype step) : FData(std::move(data)), FStep(step) {}
  qint64 read(char* data, qint64 maxSize) override {
    const qint64 n = std::min<qint64>({maxSize, FStep, FData.size() - FAt});
    std::memcpy(data, FData.constData() + FAt, size_t(n));
    FAt += n;
    return n;
  }

private:
  QByteArray FData;
  qsizetype FStep;
  qsizetype FAt = 0;
};

// The tokens as one line: S:{ns}name[attr=value] for starts, E:name for ends, T:text for texts
// (pieces of one text joined).
QString Tokens(const QByteArray& xml, qsizetype step = 7) {
  TSlowSource source(xml, step);
  TReadBudget budget;
  TXmlCursor cursor(source, budget, QStringLiteral("part.xml"));
  QStringList out;
  QString text;
  auto flush = [&] {
    if (!text.isEmpty()) out << QStringLiteral("T:") + text;
    text.clear();
  };
  while (!cursor.atEnd()) {
    switch (cursor.readNext()) {
      case TXmlCursor::StartElement: {
        flush();
        QString start = QStringLiteral("S:");
        if (!cursor.namespaceUri().isEmpty()) start += u'{' + QString::fromUtf8(cursor.namespaceUri()) + u'}';
        start += QString::fromUtf8(cursor.name());
        for (const char* name : {"a", "b"})
          if (!cursor.attribute(name).isNull()) start += QStringLiteral("[%1=%2]").arg(name, QString::fromUtf8(cursor.attribute(name)));
        if (!cursor.attribute("urn:n", "q").isNull()) start += QStringLiteral("[n:q=%1]").arg(QString::fromUtf8(cursor.attribute("urn:n", "q")));
        out << start;
        break;
      }
      case TXmlCursor::EndElement:
        flush();
        out << QStringLiteral("E:") + QString::fromUtf8(cursor.name());
        break;
      case TXmlCursor::Characters:
        text += QString::fromUtf8(cursor.text());
        break;
      default:
        break;
    }
  }
  flush();
  return out.join(u' ');
}

// The message of the refusal, or a null text when the input reads.
QString Refusal(const QByteArray& xml) {
  try {
    Tokens(xml);
  } catch (const TAppError& e) {
    return e.message();
  }
  return {};
}

}  // namespace

class TestXmlCursor : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    UseUkrainianTestEnvironment();
    // The part and the line of a damage go to the log, for whoever looks into the file.
    QLoggingCategory::setFilterRules(QStringLiteral("mirvalt.workbook.debug=true"));
  }

  void readsTokens_data() {
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("tokens");
    QTest::newRow("elements and attributes") << QByteArray("<?xml version=\"1.0\"?>\n<r a=\"1\" b='x&gt;y'><c/>t</r>")
                                             << "S:r[a=1][b=x>y] S:c E:c T:t E:r";
    QTest::newRow("a greater-than sign inside a value") << QByteArray("<r a=\"1>2\"/>") << "S:r[a=1>2] E:r";
    QTest::newRow("default and prefixed namespaces")
        << QByteArray("<x:r xmlns:x=\"urn:x\" xmlns=\"urn:d\" xmlns:n=\"urn:n\"><c n:q=\"7\" a=\"1\"/><x:c/></x:r>")
        << "S:{urn:x}r S:{urn:d}c[a=1][n:q=7] E:c S:{urn:x}c E:c E:r";
    QTest::newRow("a namespace undeclared inside") << QByteArray("<r xmlns=\"urn:d\"><c xmlns=\"\"/></r>")
                                                   << "S:{urn:d}r S:c E:c E:r";
    QTest::newRow("a prefix redeclared inside")
        << QByteArray("<p:r xmlns:p=\"urn:1\"><p:c xmlns:p=\"urn:2\"/><p:c/></p:r>")
        << "S:{urn:1}r S:{urn:2}c E:c S:{urn:1}c E:c E:r";
    QTest::newRow("references") << QByteArray("<r a=\"&lt;&#65;&#x456;\">&amp;&quot;&apos;&#1110;&#x1F600;</r>")
                                << QString::fromUtf8("S:r[a=<Aі] T:&\"'і😀 E:r");
    QTest::newRow("line ends") << QByteArray("<r a=\"1\r\n2\t3\n4\">a\r\nb\rc&#13;</r>") << "S:r[a=1 2 3 4] T:a\nb\nc\r E:r";
    QTest::newRow("CDATA, comments and instructions")
        << QByteArray("<!-- a -->\n<r><!--<x>--><?pi <x>?><![CDATA[<x>&amp;]]></r>") << "S:r T:<x>&amp; E:r";
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF<r>ї</r>") << QString::fromUtf8("S:r T:ї E:r");
    QTest::newRow("declared Latin-1") << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>caf\xE9</r>")
                                      << QString::fromUtf8("S:r T:café E:r");
    QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    QTest::newRow("UTF-16") << QByteArray(utf16(QString::fromUtf8("<?xml version=\"1.0\" encoding=\"UTF-16\"?><r a=\"ї\">їжак</r>")))
                            << QString::fromUtf8("S:r[a=ї] T:їжак E:r");
    QTest::newRow("what follows the root is not read") << QByteArray("<r/><s/>garbage") << "S:r E:r";
  }
  void readsTokens() {
    QFETCH(QByteArray, xml);
    QFETCH(QString, tokens);
    QCOMPARE(Tokens(xml), tokens);
    QCOMPARE(Tokens(xml, 1 << 20), tokens);
  }

  // A text longer than one token may be comes in pieces that split no character, reference
  // or line end; joined they are the text.
  void readsLongTextInPieces() {
    QByteArray body;
    QString expected;
    for (int i = 0; body.size() < 3 * TXmlCursor::MaxTokenBytes; ++i) {
      body += "ї&amp;\r\n&#x1F600;abc";
      expected += QString::fromUtf8("ї&\n😀abc");
    }
    QCOMPARE(Tokens("<r>" + body + "</r>", 4096), QStringLiteral("S:r T:") + expected + QStringLiteral(" E:r"));
  }

  // Malformed input is refused as damaged, naming the part and the line.
  void refusesMalformed_data() {
    QTest::addColumn<QByteArray>("xml");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("only a declaration") << QByteArray("<?xml version=\"1.0\"?>");
    QTest::newRow("cut short") << QByteArray("<r><c>");
    QTest::newRow("cut inside a tag") << QByteArray("<r a=\"1");
    QTest::newRow("mismatched end") << QByteArray("<r><c></r></c>");
    QTest::newRow("end without start") << QByteArray("</r>");
    QTest::newRow("undeclared prefix") << QByteArray("<p:r/>");
    QTest::newRow("undeclared attribute prefix") << QByteArray("<r p:a=\"1\"/>");
    QTest::newRow("unknown entity") << QByteArray("<r>&nbsp;</r>");
    QTest::newRow("reference without end") << QByteArray("<r>&amp</r>");
    QTest::newRow("reference to nothing") << QByteArray("<r>&#0;</r>");
    QTest::newRow("reference past Unicode") << QByteArray("<r>&#x110000;</r>");
    QTest::newRow("reference with huge digits") << QByteArray("<r>&#99999999999999999999999;</r>");
    QTest::newRow("document type") << QByteArray("<!DOCTYPE r [<!ENTITY e \"x\">]><r>&e;</r>");
    QTest::newRow("attribute without quotes") << QByteArray("<r a=1/>");
    QTest::newRow("attribute without value") << QByteArray("<r a/>");
    QTest::newRow("attributes run together") << QByteArray("<r a=\"1\"b=\"2\"/>");
    QTest::newRow("unknown encoding") << QByteArray("<?xml version=\"1.0\" encoding=\"KOI8-U\"?><r/>");
    QTest::newRow("unclosed comment") << QByteArray("<r><!-- </r>");
    QTest::newRow("tag longer than a token") << "<r " + QByteArray(TXmlCursor::MaxTokenBytes + 10, 'a') + "=\"1\"/>";
    QTest::newRow("too many attributes") << "<r" + QByteArray(" a=\"1\"").repeated(TXmlCursor::MaxAttributes + 1) + "/>";
  }
  void refusesMalformed() {
    QFETCH(QByteArray, xml);
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("\"part\\.xml\"")));
    const QString message = Refusal(xml);
    QVERIFY2(message.contains(QStringLiteral("пошкоджений")), qPrintable(message));
    QVERIFY2(!message.contains(QStringLiteral("part.xml")), qPrintable(message));  // the user's words have no part names
  }

  // The line of the damage is logged, also after the buffer moved on.
  void namesTheLine() {
    const QByteArray xml = "<r>\n" + QByteArray("<c/>\n").repeated(100000) + "<c></r>";
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("\"part\\.xml\" line 100002$")));
    const QString message = Refusal(xml);
    QVERIFY2(!message.contains(QStringLiteral("100002")), qPrintable(message));
  }

  // Nesting and elements are charged to the budget.
  void chargesTheBudget() {
    TReadLimits limits = TReadBudget::DefaultLimits();
    limits.depth = 3;
    {
      const TReadLimitsOverride lowered(limits);
      QCOMPARE(Tokens("<a><b><c/></b></a>"), QStringLiteral("S:a S:b S:c E:c E:b E:a"));
      QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("nested too deep: \"part\\.xml\"")));
      const QString message = Refusal("<a><b><c><d/></c></b></a>");
      QVERIFY2(message.contains(QStringLiteral("пошкоджений")), qPrintable(message));
    }
    limits = TReadBudget::DefaultLimits();
    limits.elements = 5;  // elements and their attributes
    const TReadLimitsOverride lowered(limits);
    QCOMPARE(Tokens("<a b=\"1\"><c/><c/></a>"), QStringLiteral("S:a[b=1] S:c E:c S:c E:c E:a"));
    QVERIFY2(Refusal("<a b=\"1\"><c/><c/><c/><c/></a>").contains(QStringLiteral("завеликий")), "elements not charged");
  }
};

QTEST_MAIN(TestXmlCursor)
#include "tst_xmlcursor.moc"
