/*
 * Checks the word tables and text helpers. BuildMarkWords gives "key=word" entries that MarkWord
 * looks up, and WithGenderEnding completes the stems it returns for the pupil's gender. DpaWord
 * sorts a DPA cell into a table word, an exemption, free text or nothing. IsFemaleGender and
 * DigitsToInt parse single cells. The table is built once as a member and shared by every lookup
 * test.
 */
#include <QtTest>

#include "TestKit.h"
#include "data/Wording.h"

class TstWording : public QObject {
  Q_OBJECT
  QStringList markWords = BuildMarkWords();

private slots:
  void initTestCase() { UseUkrainianTestEnvironment(); }

  void markWordsTableOrder() {
    // 45 entries: the twelve marks, then the same twelve keyed with "." and again with "_"
    // (indices 0–35), then nine non-mark words.
    QCOMPARE(markWords.size(), 45);
    QCOMPARE(markWords.first(), QStringLiteral("1=один"));
    QCOMPARE(markWords[11], QStringLiteral("12=дванадцять"));
    QCOMPARE(markWords[12], QStringLiteral("1.=один"));
    QCOMPARE(markWords[24], QStringLiteral("1_=один"));
    QCOMPARE(markWords.mid(36), (QStringList{"на=не атестован", "зв=звільнен", "зв.=звільнен", "зар=зараховано",
                                             "зар.=зараховано", "зарах=зараховано", "зарах.=зараховано",
                                             "звільн=звільнен", "звільн.=звільнен"}));
    // The apostrophe is the plain ASCII one: a typographic one would print differently.
    QVERIFY(markWords.contains(QStringLiteral("5=п'ять")));
    QVERIFY(markWords.contains(QStringLiteral("9_=дев'ять")));
  }

  void monthNames() {
    const QStringList months = BuildMonthNames();
    // Index 0 is a blank placeholder, so the index equals the month number: 5 gives травня and 12
    // gives грудня.
    QCOMPARE(months.size(), 13);
    QCOMPARE(months[0], QStringLiteral(" "));
    QCOMPARE(months[5], QStringLiteral("травня"));
    QCOMPARE(months[9], QStringLiteral("вересня"));
    QCOMPARE(months[12], QStringLiteral("грудня"));
  }

  void markWord_data() {
    QTest::addColumn<QString>("mark");
    QTest::addColumn<bool>("female");
    QTest::addColumn<QString>("printed");
    QTest::newRow("12") << "12" << false << "дванадцять";
    // Keys with "." or "_" after the mark give the same word as the bare mark.
    QTest::newRow("12.") << "12." << false << "дванадцять";
    QTest::newRow("12_") << "12_" << true << "дванадцять";
    // The key match ignores case. The stem "не атестован" becomes "не атестована" for a girl and
    // "не атестований" for a boy.
    QTest::newRow("НА female, case ignored") << "НА" << true << "не атестована";
    QTest::newRow("на male") << "на" << false << "не атестований";
    QTest::newRow("зв. male") << "зв." << false << "звільнений";
    QTest::newRow("ЗВІЛЬН female") << "ЗВІЛЬН" << true << "звільнена";
    // "зараховано" has no gendered ending, so it is the same for both.
    QTest::newRow("зарах female") << "зарах" << true << "зараховано";
    QTest::newRow("зарах male") << "зарах" << false << "зараховано";
    // Text with no entry passes through unchanged. Nothing is trimmed, so " 9" misses the "9" key.
    QTest::newRow("leading space misses") << " 9" << false << " 9";
    QTest::newRow("decimal misses") << "9,0" << false << "9,0";
    QTest::newRow("unknown 13") << "13" << true << "13";
    QTest::newRow("empty") << "" << false << "";
  }
  void markWord() {
    QFETCH(QString, mark);
    QFETCH(bool, female);
    QFETCH(QString, printed);
    // The table word is only a stem; the gender ending is added as a separate step.
    QCOMPARE(WithGenderEnding(MarkWord(markWords, mark), female), printed);
  }

  void dpaWord_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("kind");
    QTest::newRow("mark") << "10" << "десять" << int(TDpaWordKind::TableWord);
    QTest::newRow("exempt") << "зв" << "звільнен" << int(TDpaWordKind::Exempt);
    QTest::newRow("exempt caps") << "ЗВ." << "звільнен" << int(TDpaWordKind::Exempt);
    // "на" comes out as a table word; only the "зв" forms are classed as Exempt.
    QTest::newRow("not attested is a table word") << "на" << "не атестован" << int(TDpaWordKind::TableWord);
    QTest::newRow("free text") << "Звільнена за станом здоров'я" << "Звільнена за станом здоров'я"
                               << int(TDpaWordKind::FreeText);
    // Text with no table entry keeps its full wording as FreeText, and an empty cell gives kind
    // None with an empty word.
    QTest::newRow("empty") << "" << "" << int(TDpaWordKind::None);
  }
  void dpaWord() {
    QFETCH(QString, text);
    QFETCH(QString, word);
    QFETCH(int, kind);
    const TDpaWord w = DpaWord(markWords, text);
    QCOMPARE(w.word, word);
    QCOMPARE(int(w.kind), kind);
  }

  void gender_data() {
    QTest::addColumn<QString>("cell");
    QTest::addColumn<bool>("female");
    QTest::newRow("ж") << "ж" << true;
    QTest::newRow("Ж") << "Ж" << true;
    QTest::newRow("ч") << "ч" << false;
    QTest::newRow("m") << "m" << false;
    // Only the single letter ж, in either case, means female. A trailing space or a longer word
    // counts as male.
    QTest::newRow("ж with space") << "ж " << false;
    QTest::newRow("жін") << "жін" << false;
  }
  void gender() {
    QFETCH(QString, cell);
    QFETCH(bool, female);
    QCOMPARE(IsFemaleGender(cell), female);
  }

  void digitsToInt_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("9") << "9" << 9;
    QTest::newRow("11") << "11" << 11;
    QTest::newRow("9-А клас") << "9-А клас" << 9;
    QTest::newRow("11-Б") << "11-Б" << 11;
    // All digits in the text are joined before conversion: "1 кл. 1" gives "11", which gives 11.
    QTest::newRow("digits apart join") << "1 кл. 1" << 11;
    QTest::newRow("empty gives default") << "" << -7;
    QTest::newRow("no digits gives default") << "клас" << -7;
    // A number too large for int, or text with no ASCII digits, returns the given default of -7.
    QTest::newRow("too big gives default") << "99999999999" << -7;
    QTest::newRow("leading zeros") << "009" << 9;
    QTest::newRow("arabic-indic digits are not digits") << "٩" << -7;
  }
  void digitsToInt() {
    QFETCH(QString, text);
    QFETCH(int, value);
    QCOMPARE(DigitsToInt(text, -7), value);
  }
};

// The tests run without a GUI application object.
QTEST_GUILESS_MAIN(TstWording)
#include "tst_wording.moc"
