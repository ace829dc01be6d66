/*
 * Checks how ReadSheetStructure reads class number, subject and DPA headings and pupil count from
 * a sheet grid, and how ReadPupilRow splits one pupil row by that structure. Each test builds its
 * grid in memory: Grid turns rows of strings into a 1-based TSheetGrid, and Row lays out a pupil
 * row whose columns line up with kHeadings. The structure is always read first and then handed to
 * ReadPupilRow together with a TRowNotes that collects remarks about the row. Error turns a thrown
 * TAppError into its message, so rejected inputs can be compared as text.
 */
#include <QtTest>

#include "TestKit.h"
#include "data/SheetImport.h"
#include "platform/AppError.h"

namespace {
// A grid from rows of cells; shorter rows are padded with empty cells.
TSheetGrid Grid(const QList<QStringList>& rows) {
  // The grid is as wide as the longest row. With kHeadings as row 3 that is 24 columns, even when
  // the pupil row is shorter.
  qsizetype cols = 0;
  for (const QStringList& r : rows) cols = qMax(cols, r.size());
  TSheetGrid g(int(rows.size()), int(cols));
  for (int r = 0; r < rows.size(); ++r)
    for (int c = 0; c < rows[r].size(); ++c) g.set(r + 1, c + 1, rows[r][c]);
  return g;
}

// Row 3 of a small evaluation sheet: 3 subjects (one heading empty), 2 DPA subjects.
//                     A  B      C  D  E  F       G   H      I(*) J      K      L(*) M    N    O(*)
const QStringList kHeadings{"Рег", "ПІБ", "С", "Серія", "№", "Мова", "", "Математика", "*", "Мова", "Історія",
                            "*", "Сер12", "Сер200", "*", "Ф1", "Ф2", "Ф3", "Ф4", "Ф5", "Відз9", "Відз11",
                            "Медаль", "Грамота"};

// Layout: A register number, B name, C gender, D and E a fixed document series and number, then
// the marks from F. One empty cell follows for the first star column, then the DPA cells, another
// empty cell for the second star, then the tail. With three marks the DPA cells land in J and K,
// as in kHeadings.
QStringList Row(const QString& reg, const QString& fio, const QString& gender, const QStringList& marks,
                const QStringList& dpa, const QStringList& tail = {}) {
  QStringList r{reg, fio, gender, "АА", "123456"};
  r << marks << "" << dpa << "" << tail;
  return r;
}

// Returns a null string when the sheet reads without an exception, so an accepted grid never
// equals an expected message.
QString Error(const TSheetGrid& grid) {
  try {
    ReadSheetStructure(grid);
  } catch (const TAppError& e) {
    return e.message();
  }
  return QString();
}
}  // namespace

class TstSheetStructure : public QObject {
  Q_OBJECT
private slots:
  // Runs once, before any test function.
  void initTestCase() { UseUkrainianTestEnvironment(); }

  void headingsAndColumns() {
    const QStringList tail{"10,5", "187,3", "", "Ф-1", "", "", "", "", "Відзнака9", "Відзнака11", "золотою",
                           "математики*фізики"};
    // Row 1 holds the class in B1, row 2 is empty, row 3 has the headings and row 4 is the only
    // pupil.
    const TSheetGrid g = Grid({{"", "11"}, {}, kHeadings, Row("7", "Коваленко Олена Петрівна", "Ж", {"10", "", "9"},
                                                               {"", ""}, tail)});
    const TSheetStructure s = ReadSheetStructure(g);
    QCOMPARE(s.classNumber, 11);
    QCOMPARE(s.subjectNames, (QStringList{"Мова", "", "Математика"}));
    QCOMPARE(s.dpaNames, (QStringList{"Мова", "Історія"}));
    QVERIFY(s.hasDpaSubjects);
    // The first DPA column is J (10), the column right after the first star in I.
    QCOMPARE(s.dpaColumn, 10);
    QCOMPARE(s.pupilCount, 1);

    TRowNotes notes;
    // The 4 is the sheet row of the pupil, counted from 1 like the grid.
    const TPupil p = ReadPupilRow(g, 4, s, notes);
    QCOMPARE(p.RegNum, QStringLiteral("7"));
    QCOMPARE(p.FIO, QStringLiteral("Коваленко Олена Петрівна"));
    QVERIFY(p.IsFemale);
    QVERIFY(!notes.missingGender);
    // The empty heading keeps its column: the mark to its right still belongs to Математика.
    QCOMPARE(p.Marks, (QStringList{"10", "", "9"}));
    // Three mark columns give a count of 2; the middle column is empty in both its heading and its
    // mark.
    QCOMPARE(p.SubjCount, 2);
    // Both DPA cells are empty, so the flag is set and no DPA list is kept.
    QVERIFY(p.bDpaWasEmpty);
    QVERIFY(p.DPA.isEmpty());
    QCOMPARE(p.Average12, QStringLiteral("10,5"));
    QCOMPARE(p.Average200, QStringLiteral("187,3"));
    QCOMPARE(p.Facults[0], QStringLiteral("Ф-1"));
    // The tail holds both distinction texts; class 11 picks Відзнака11, while the class 9 test
    // below picks Відзнака9.
    QCOMPARE(p.Get, QStringLiteral("Відзнака11"));
    QCOMPARE(p.Medal, QStringLiteral("золотою"));
    QCOMPARE(p.Award, QStringLiteral("математики*фізики"));
  }

  void gradeNineDistinctionAndDpa() {
    const QStringList tail{"9", "", "", "", "", "", "", "", "Відзнака9", "Відзнака11"};
    const TSheetGrid g = Grid({{"", "9-А клас"}, {}, kHeadings, Row("1", "Іваненко Петро", "ч", {"8", "8", "8"},
                                                                     {"", "зв"}, tail), {"", ""}});
    const TSheetStructure s = ReadSheetStructure(g);
    // B1 holds "9-А клас"; only its digit decides the class.
    QCOMPARE(s.classNumber, 9);
    TRowNotes notes;
    const TPupil p = ReadPupilRow(g, 4, s, notes);
    QCOMPARE(p.Get, QStringLiteral("Відзнака9"));
    QVERIFY(!p.bDpaWasEmpty);
    QCOMPARE(p.DPA, (QStringList{"", "зв"}));
    // Cells past the grid's right edge read as empty rather than failing the row.
    QCOMPARE(p.Medal, QString());
  }

  void pupilCount_data() {
    QTest::addColumn<int>("filledRows");
    QTest::addColumn<bool>("emptyRowAfter");
    QTest::addColumn<int>("count");
    // The count stops at the first row whose B cell is empty, even when other cells of that row
    // are filled.
    QTest::newRow("27 rows then empty B") << 27 << true << 27;
    QTest::newRow("every row filled: the last used row counts") << 5 << false << 5;
    QTest::newRow("no graduates") << 0 << true << 0;
    // No pupil rows and nothing below the headings gives 0 rather than an error.
    QTest::newRow("used range ends on row 3") << 0 << false << 0;
  }
  void pupilCount() {
    QFETCH(int, filledRows);
    QFETCH(bool, emptyRowAfter);
    QFETCH(int, count);
    QList<QStringList> rows{{"", "9"}, {}, kHeadings};
    // Pupil rows with no marks or DPA are 7 cells long, which is enough for the count.
    for (int i = 0; i < filledRows; ++i) rows << Row(QString::number(i), QStringLiteral("Учень %1").arg(i), "ч", {}, {});
    if (emptyRowAfter) rows << QStringList{"x", "", "ч"};
    QCOMPARE(ReadSheetStructure(Grid(rows)).pupilCount, count);
  }

  void classCell_data() {
    QTest::addColumn<QString>("b1");
    QTest::addColumn<int>("classNumber");
    // An empty B1 is read as class 9.
    QTest::newRow("empty counts as 9") << "" << 9;
    QTest::newRow("9-А клас") << "9-А клас" << 9;
    QTest::newRow("11") << "11" << 11;
  }
  void classCell() {
    QFETCH(QString, b1);
    QFETCH(int, classNumber);
    const TSheetGrid g = Grid({{"", b1}, {}, kHeadings, Row("1", "А Б", "ч", {}, {})});
    QCOMPARE(ReadSheetStructure(g).classNumber, classNumber);
  }

  void rejected_data() {
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QString>("message");
    const QString damaged = QStringLiteral("Файл пошкоджений або має невірний формат");
    QStringList twoStars = kHeadings;
    // Index 14 is column O, the third star, so only two stars are left.
    twoStars[14] = "";
    QStringList fourStars = kHeadings;
    // The extra star goes in column Y, after the last heading.
    fourStars << "*";
    QTest::newRow("two stars") << QList<QStringList>{{"", "9"}, {}, twoStars, {"", "А"}} << damaged;
    QTest::newRow("four stars") << QList<QStringList>{{"", "9"}, {}, fourStars, {"", "А"}} << damaged;
    QTest::newRow("no row 3") << QList<QStringList>{{"", "9"}, {"x"}} << damaged;
    QTest::newRow("class 10") << QList<QStringList>{{"", "10-А"}, {}, kHeadings, {"", "А"}}
                              << QStringLiteral("У клітинці B1 має бути номер класу: 9 або 11 (зараз: «10-А»)");
    // The stars stand in A–C, ahead of the subjects. This case expects a longer message than the
    // generic damaged one.
    QStringList starsBeforeSubjects{"*", "*", "*", "", "", "Мова"};
    QTest::newRow("heading search runs off the grid")
        << QList<QStringList>{{"", "9"}, {}, starsBeforeSubjects, {"", "А"}}
        << QStringLiteral(
               "Файл пошкоджений або має невірний формат: у рядку 3 бракує позначки «*». Порівняйте "
               "рядок 3 із шаблоном відомості: у ньому мають бути три клітинки з «*».");
  }
  void rejected() {
    QFETCH(QList<QStringList>, rows);
    QFETCH(QString, message);
    QCOMPARE(Error(Grid(rows)), message);
  }

  // A default grid has no cells at all and gets its own message, distinct from the damaged-file
  // one.
  void emptyGrid() { QCOMPARE(Error(TSheetGrid()), QStringLiteral("Data is clear")); }

  void rowNotes() {
    // Five empty headings cover A–E, so the 25 subjects fill F to AD.
    QStringList headings{"", "", "", "", ""};
    QStringList marks;
    for (int i = 0; i < 25; ++i) {
      headings << QStringLiteral("Предмет %1").arg(i);
      marks << "10";
    }
    // The first two stars are adjacent, so no DPA columns lie between them and hasDpaSubjects
    // stays false.
    headings << "*" << "*" << "" << "" << "*";
    // The gender cell C is left empty, which must set missingGender and leave the pupil male.
    QStringList row{"1", "А Б", ""};
    row << "" << "" << marks;
    const TSheetGrid g = Grid({{"", "9"}, {}, headings, row});
    const TSheetStructure s = ReadSheetStructure(g);
    QVERIFY(!s.hasDpaSubjects);
    TRowNotes notes;
    const TPupil p = ReadPupilRow(g, 4, s, notes);
    QCOMPARE(p.SubjCount, 25);
    // Twenty-five filled marks raise tooManySubjects, yet all of them are still counted.
    QVERIFY(notes.tooManySubjects);
    QVERIFY(notes.missingGender);
    QVERIFY(!p.IsFemale);
    QVERIFY(p.bDpaWasEmpty);
  }
};

// The tests run without a GUI application object. The moc include that follows is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TstSheetStructure)
#include "tst_sheetstructure.moc"
