#include <QtTest>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QTabWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include "TestWindow.h"
#include "TestKit.h"
#include "core/WaitPanel.h"
#include "core/frmMain.h"
#include "data/SheetImport.h"
#include "data/Workbook.h"

namespace {
QString CoreFixture(const QString& name) { return Fixture(QStringLiteral("core/fixtures/") + name); }

QStringList Items(const QListWidget* list) {
  QStringList items;
  for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
  return items;
}

using Window = TTestWindow;
}  // namespace

class TstImport : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() { UseUkrainianTestEnvironment(); }

  void gradeNineSheet_data() {
    QTest::addColumn<QString>("file");
    QTest::newRow("xlsx, active sheet not first") << "grade9.xlsx";
    QTest::newRow("ods") << "grade9.ods";
  }
  void gradeNineSheet() {
    QFETCH(QString, file);
    Window t;
    t.w.CurrentClass = cn11;
    t.w.ImportSheet(CoreFixture(file));

    QCOMPARE(t.dialogs->messages.size(), 0);
    QCOMPARE(Items(t.w.lbPupils),
             (QStringList{"Коваленко Олена Петрівна", "Іваненко_Петренко Петро Іванович"}));
    QCOMPARE(t.w.lbPupils->currentRow(), 0);
    QCOMPARE(t.w.CurrentClass, cn9);
    QCOMPARE(t.w.StatusPanels[1]->text(), QStringLiteral("9-й клас"));
    QCOMPARE(t.w.SubjectNames, (QStringList{"Українська мова", "Математика", "Історія"}));
    QCOMPARE(t.w.DpaSubjectNames, (QStringList{"Українська мова", "Математика"}));
    QVERIFY(t.w.HasDpaSubjects);

    const TPupil& first = t.w.Pupils[0];
    QVERIFY(first.IsFemale);
    QCOMPARE(first.Marks, (QStringList{"10", "11", "12"}));
    QCOMPARE(first.Average12, QStringLiteral("10,5"));
    QVERIFY(first.bDpaWasEmpty);
    const TPupil& second = t.w.Pupils[1];
    QVERIFY(!second.IsFemale);
    QCOMPARE(second.Seria, QStringLiteral("ВК"));
    QCOMPARE(second.Number, QStringLiteral("012345"));
    QCOMPARE(second.DPA, (QStringList{"8", "зв"}));
    QCOMPARE(second.SubjCount, 3);

    QCOMPARE(t.w.SheetFileName, CoreFixture(file));
    QVERIFY(t.w.windowTitle().contains(QStringLiteral("- \"grade9\" -")));
    QCOMPARE(t.w.sPageControl1->currentWidget(), t.w.tshPrint);
    QVERIFY(t.w.lblHelp1->text().startsWith(QStringLiteral("Попередній перегляд у центрі вікна")));
    QVERIFY(!t.w.WaitPanel->isVisible());
    QVERIFY(!t.w.StopRequested);
  }

  void shippedTemplateImports() {
    // The template a school starts from: class 11 in B1, the headings where the reader looks
    // for them, and no graduate yet, which the import says instead of listing nothing.
    std::unique_ptr<TWorkbook> book = OpenWorkbook(QStringLiteral(MIRVALT_TEMPLATE_PATH));
    QVERIFY(book);
    const TSheetStructure sheet = ReadSheetStructure(book->ReadSheetRange(1, 1, 0, 0));
    QCOMPARE(sheet.classNumber, 11);
    QCOMPARE(sheet.pupilCount, 0);
    QVERIFY(sheet.subjectNames.size() >= 12);
    QVERIFY(sheet.subjectNames.size() <= MaxStandardSubjects);
    QCOMPARE(sheet.subjectNames.first(), QStringLiteral("Українська мова"));
    QVERIFY(sheet.hasDpaSubjects);

    Window t;
    t.w.ImportSheet(CoreFixture("grade9.xlsx"));
    t.w.ImportSheet(QStringLiteral(MIRVALT_TEMPLATE_PATH));
    QCOMPARE(t.dialogs->messages.size(), 1);
    QCOMPARE(t.dialogs->messages[0].text, NoPupilsMessage());
    QCOMPARE(t.w.lbPupils->count(), 2);
  }

  void filledTemplateSample() {
    Window t;
    t.w.cbOldBlank->setChecked(true);
    t.w.ImportSheet(Fixture(QStringLiteral("data/fixtures/template_sample.xls")));
    QCOMPARE(t.dialogs->messages.size(), 0);
    QCOMPARE(t.w.CurrentClass, cn11_Old);
    QCOMPARE(t.w.StatusPanels[1]->text(), QStringLiteral("11-й клас"));
    QCOMPARE(t.w.lbPupils->count(), 3);
    const TPupil& maria = t.w.Pupils[1];
    QCOMPARE(maria.FIO, QStringLiteral("Петренко_Іваненко Марія Іванівна"));
    QVERIFY(maria.IsFemale);
    QCOMPARE(maria.RegNum, QStringLiteral("018"));
    QCOMPARE(maria.Number, QStringLiteral("01234568"));
    QCOMPARE(maria.Medal, QStringLiteral("золотою"));
    QCOMPARE(maria.Award, QStringLiteral("української мови*та англійської мови"));
    QCOMPARE(t.w.Pupils[0].Average12, QStringLiteral("10,5"));
    QCOMPARE(t.w.Pupils[0].Average200, QStringLiteral("187,3"));
    QVERIFY(t.w.Pupils[2].bDpaWasEmpty);
  }

  void failuresLeavePreviousGraduates_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");
    QTest::newRow("not a workbook: quiet") << CoreFixture("not_a_workbook.xlsx") << QString();
    QTest::newRow("missing file: quiet") << CoreFixture("no_such_file.xlsx") << QString();
    QTest::newRow("two stars") << CoreFixture("two_stars.xlsx")
                               << QStringLiteral("Файл пошкоджений або має невірний формат");
  }
  void failuresLeavePreviousGraduates() {
    QFETCH(QString, file);
    QFETCH(QString, message);
    Window t;
    t.w.ImportSheet(CoreFixture("grade9.xlsx"));
    const QStringList before = Items(t.w.lbPupils);
    const QString sheetBefore = t.w.SheetFileName;
    t.w.ImportSheet(file);
    QCOMPARE(Items(t.w.lbPupils), before);
    QCOMPARE(t.w.Pupils.size(), 2);
    QCOMPARE(t.w.SubjectNames.size(), 3);
    QCOMPARE(t.w.SheetFileName, sheetBefore);
    if (message.isEmpty()) {
      QCOMPARE(t.dialogs->messages.size(), 0);
    } else {
      QCOMPARE(t.dialogs->messages.size(), 1);
      QCOMPARE(t.dialogs->messages[0].text, message);
      QCOMPARE(t.dialogs->messages[0].icon, QMessageBox::Critical);
    }
    QVERIFY(!t.w.WaitPanel->isVisible());
  }

  void stopBeforeReadingIsQuiet() {
    Window t;
    t.w.ImportSheet(CoreFixture("grade9.xlsx"));
    // The stop button is pressed while the workbook opens: the events run before the grid is read.
    QMetaObject::invokeMethod(&t.w, [&] { t.w.WaitPanel->findChild<QPushButton*>("btnStop")->click(); },
                              Qt::QueuedConnection);
    t.w.ImportSheet(Fixture(QStringLiteral("data/fixtures/template_sample.xls")));
    QCOMPARE(t.w.lbPupils->count(), 2);
    QCOMPARE(t.w.CurrentClass, cn9);
    QCOMPARE(t.dialogs->messages.size(), 0);
    QVERIFY(!t.w.StopRequested);
  }

  void stopDuringRowsKeepsWhatWasRead() {
    Window t;
    // The stop button is pressed a few event rounds into the import: the window lets events
    // run once per graduate row, so the press lands between rows.
    int rounds = 6;
    std::function<void()> tick = [&] {
      if (--rounds > 0)
        QMetaObject::invokeMethod(&t.w, tick, Qt::QueuedConnection);
      else
        t.w.WaitPanel->btnStop->click();
    };
    QMetaObject::invokeMethod(&t.w, tick, Qt::QueuedConnection);
    t.w.ImportSheet(CoreFixture("too_many_subjects.xlsx"));
    const int listed = t.w.lbPupils->count();
    QVERIFY2(listed > 0 && listed < 4, qPrintable(QString::number(listed)));
    QCOMPARE(t.w.Pupils.size(), 4);  // the records were sized before the rows were read
    for (int i = 0; i < listed; ++i) QCOMPARE(t.w.lbPupils->item(i)->text(), QStringLiteral("Учень %1").arg(i));
    QVERIFY(!t.w.StopRequested);
    QVERIFY(!t.w.WaitPanel->isVisible());
  }

  void graduatesWithoutGender() {
    Window t;
    t.w.ImportSheet(CoreFixture("no_gender.xlsx"));
    QCOMPARE(t.dialogs->messages.size(), 1);
    QCOMPARE(t.dialogs->messages[0].text,
             QStringLiteral("Не вказано стать:\n\nБойко Андрій\nДмитренко Олег\n"));
    QCOMPARE(t.w.lbPupils->count(), 3);
    QCOMPARE(t.w.lbPupils->currentRow(), 0);
    QVERIFY(!t.w.Pupils[0].IsFemale);
    QVERIFY(t.w.Pupils[1].IsFemale);
    QVERIFY(t.w.sPageControl1->currentWidget() != t.w.tshPrint);
  }

  void tooManySubjectsWarnsOnce() {
    Window t;
    t.w.resize(1000, 700);
    t.w.ImportSheet(CoreFixture("too_many_subjects.xlsx"));
    QCOMPARE(t.w.lbPupils->count(), 4);  // every row filled: the last used row is a graduate
    QCOMPARE(t.w.Pupils[0].SubjCount, 25);
    QCOMPARE(t.dialogs->messages.size(), 1);
    QCOMPARE(t.dialogs->messages[0].icon, QMessageBox::Warning);
    QVERIFY(t.dialogs->messages[0].text.startsWith(
        QStringLiteral("Стандартний бланк не розрахований на таку кількість предметів.")));
    QCOMPARE(t.dialogs->popupMenus, QList<QMenu*>{t.w.MainPopupMenu});
    QCOMPARE(t.dialogs->popups[0], QPoint(500, 350));
  }

  void openCommandUsesFilter() {
    Window t;
    t.dialogs->openAnswers << CoreFixture("grade9.xlsx");
    t.w.findChild<QAction*>("acImportFromExcel")->trigger();
    QCOMPARE(t.w.lbPupils->count(), 2);
    QVERIFY(t.dialogs->openFilters[0].startsWith(QStringLiteral("Файли MS Excel (*.xls *.xlsx)")));
    QVERIFY(t.dialogs->openFilters[0].contains(QStringLiteral("*.ods")));
  }
};

QTEST_MAIN(TstImport)
#include "tst_import.moc"
