#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "ClassSheetWriter.h"
#include "TestKit.h"
#include "TestWindow.h"
#include "core/SheetCheckPanel.h"
#include "core/frmMain.h"
#include "settings/SharedDataPanel.h"

namespace {
using Window = TTestWindow;

// A grade-11 class long enough that the list has to scroll to its last graduates. The faulty
// copy has exactly two problems on import: a Latin "O" in graduate 2's mark under «Математика»
// (column H) and no number for graduate 56. Graduate 3's 12-point average of 13 is a third one,
// found only while that average is shown.
constexpr int kGraduates = 60;
constexpr int kSubjects = 8;
constexpr int kMarkColumn = 8;      // H
constexpr int kNumberColumn = 5;    // E
constexpr int kAverageColumn = 19;  // S: after the marks, "*", three DPA marks and "*"
constexpr int kMarkPupil = 1;
constexpr int kAveragePupil = 2;
constexpr int kNumberPupil = 55;
constexpr int Row(int pupil) { return 4 + pupil; }

QString WriteClass(const QTemporaryDir& dir, bool faults) {
  const QString path = dir.filePath(faults ? QStringLiteral("faults.xlsx") : QStringLiteral("clean.xlsx"));
  const ClassSheet::TCellEdit edit = [faults](int row, int column) -> std::optional<QString> {
    if (row == 3 && column == kMarkColumn) return QStringLiteral("Математика");
    if (!faults) return std::nullopt;
    if (row == Row(kMarkPupil) && column == kMarkColumn) return QStringLiteral("1O");
    if (row == Row(kNumberPupil) && column == kNumberColumn) return QString();
    if (row == Row(kAveragePupil) && column == kAverageColumn) return QStringLiteral("13");
    return std::nullopt;
  };
  return ClassSheet::Write(path, kGraduates, kSubjects, QStringLiteral("11-Б клас"), edit) ? path : QString();
}

QListWidget* Problems(Window& t) { return t.w.SheetCheckPanel->lbProblems; }

// A click on an entry of a list, where the user clicks it.
void ClickItem(QListWidget* list, int row) {
  list->scrollToItem(list->item(row));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

bool ShowsItem(const QListWidget* list, int row) {
  return list->viewport()->rect().intersects(list->visualItemRect(list->item(row)));
}
}  // namespace

class TstSheetCheckPanel : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    UseUkrainianTestEnvironment();
    QVERIFY(FDir.isValid());
    FFaults = WriteClass(FDir, true);
    FClean = WriteClass(FDir, false);
    QVERIFY(!FFaults.isEmpty() && !FClean.isEmpty());
  }

  // Each import checks the class anew: the panel opens on what it found and closes on a clean
  // class, the status bar tells the count, and nothing is said before the first import.
  void importsInSequence_data() {
    QTest::addColumn<QStringList>("sheets");
    QTest::addColumn<int>("found");
    QTest::newRow("faults") << QStringList{"faults"} << 2;
    QTest::newRow("clean") << QStringList{"clean"} << 0;
    QTest::newRow("faults after clean") << QStringList{"clean", "faults"} << 2;
    QTest::newRow("clean after faults") << QStringList{"faults", "clean"} << 0;
  }
  void importsInSequence() {
    QFETCH(QStringList, sheets);
    QFETCH(int, found);
    Window t;
    t.Start();
    QVERIFY(!t.w.SheetCheckPanel->isVisible());
    QVERIFY(!t.w.acCheckSheet->isEnabled());
    QCOMPARE(t.w.StatusPanels[5]->text(), QString());
    const QLayout* data = t.w.tshData->layout();
    QCOMPARE(
        data->indexOf(t.w.tshData->findChild<QToolButton*>(QStringLiteral("btn_acCheckSheet"))),
        data->indexOf(t.w.tshData->findChild<QToolButton*>(QStringLiteral("btn_acImportFromExcel"))) + 1);

    for (const QString& sheet : sheets) t.w.ImportSheet(sheet == QLatin1String("faults") ? FFaults : FClean);
    QCOMPARE(t.dialogs->messages.size(), 0);
    QCOMPARE(t.w.lbPupils->count(), kGraduates);
    QVERIFY(t.w.acCheckSheet->isEnabled());
    QCOMPARE(t.w.SheetCheckPanel->isVisible(), found > 0);
    QCOMPARE(t.w.acCheckSheet->isChecked(), found > 0);
    QCOMPARE(Problems(t)->count(), found);
    QCOMPARE(t.w.StatusPanels[5]->text(),
             found ? QStringLiteral("Зауважень: %1").arg(found) : QStringLiteral("Зауважень немає"));
    if (!found) return;

    const QList<TSheetProblem>& problems = t.w.SheetCheckPanel->Problems();
    QCOMPARE(problems[0].kind, TProblemKind::UnknownMark);
    QCOMPARE(problems[0].pupil, kMarkPupil);
    QCOMPARE(problems[1].kind, TProblemKind::NumberEmpty);
    QCOMPARE(problems[1].pupil, kNumberPupil);
    const QString mark = Problems(t)->item(0)->text();
    QVERIFY2(mark.contains(QStringLiteral("Рядок %1").arg(Row(kMarkPupil))), qPrintable(mark));
    QVERIFY2(mark.contains(ClassSheet::GraduateName(kMarkPupil)), qPrintable(mark));
    QVERIFY2(mark.contains(QStringLiteral("«Математика» (H): «1O»")), qPrintable(mark));
    const QString number = Problems(t)->item(1)->text();
    QVERIFY2(number.contains(QStringLiteral("«Номер» (E): порожньо")), qPrintable(number));
    QCOMPARE(Problems(t)->item(1)->toolTip(), number);

    // The column came in between the list and the page; the page was fitted anew into what is left.
    QVERIFY2(t.w.PanelPreview->width() <= t.w.sScrollBox->viewport()->width() &&
                 t.w.PanelPreview->height() <= t.w.sScrollBox->viewport()->height(),
             qPrintable(QStringLiteral("page %1, viewport %2")
                            .arg(t.w.PanelPreview->width())
                            .arg(t.w.sScrollBox->viewport()->width())));
    QVERIFY(t.w.SheetCheckPanel->geometry().left() > t.w.PanelLeft->geometry().right());
    QVERIFY(t.w.SheetCheckPanel->geometry().right() < t.w.sScrollBox->geometry().left());
    QCOMPARE(t.w.SheetCheckPanel->width(), TSheetCheckPanel::PreferredWidth);
    QVERIFY(t.w.sScrollBox->viewport()->width() >= t.w.centralWidget()->width() / 2);
  }

  // An entry chosen shows its graduate, scrolled into the list, on the side the problem is on.
  void problemShowsItsGraduate_data() {
    QTest::addColumn<int>("entry");
    QTest::addColumn<bool>("enter");  // Enter on the current entry instead of a click
    QTest::addColumn<bool>("backBefore");
    QTest::addColumn<int>("pupil");
    QTest::newRow("mark, from the back side") << 0 << false << true << kMarkPupil;
    QTest::newRow("number, from the back side") << 1 << false << true << kNumberPupil;
    QTest::newRow("number, on the front") << 1 << false << false << kNumberPupil;
    QTest::newRow("number, by Enter") << 1 << true << true << kNumberPupil;
  }
  void problemShowsItsGraduate() {
    QFETCH(int, entry);
    QFETCH(bool, enter);
    QFETCH(bool, backBefore);
    QFETCH(int, pupil);
    Window t;
    t.Start();
    t.w.ImportSheet(FFaults);
    QCOMPARE(Problems(t)->count(), 2);
    QVERIFY(!t.w.SheetCheckPanel->Problems()[entry].backSide);  // marks and the number are on pages 2-3
    if (backBefore) t.w.acSideSwitch->trigger();
    QCOMPARE(t.w.IsBackSide(), backBefore);
    QCOMPARE(t.w.lbPupils->currentRow(), 0);
    QVERIFY(!ShowsItem(t.w.lbPupils, kNumberPupil));

    if (enter) {
      Problems(t)->setCurrentRow(entry);
      QTest::keyClick(Problems(t), Qt::Key_Return);
    } else {
      ClickItem(Problems(t), entry);
    }
    QCOMPARE(t.w.lbPupils->currentRow(), pupil);
    QCOMPARE(t.w.SelectedPupil()->FIO, ClassSheet::GraduateName(pupil));
    QVERIFY(ShowsItem(t.w.lbPupils, pupil));
    QVERIFY(!t.w.IsBackSide());
    QVERIFY(!t.w.acSideSwitch->isChecked());
  }

  // What the page shows decides some checks: changing it lists the problems anew and counts
  // them, keeps the entry the user was on, but never opens a panel the user closed. The count
  // in the status bar opens it.
  void optionsRecheckWithoutOpening() {
    Window t;
    t.Start();
    t.w.cbShowAvg12->setChecked(false);
    t.w.ImportSheet(FFaults);
    QCOMPARE(Problems(t)->count(), 2);
    Problems(t)->setCurrentRow(1);
    QTest::mouseClick(t.w.SheetCheckPanel->btnClose, Qt::LeftButton);
    QVERIFY(!t.w.SheetCheckPanel->isVisible());
    QVERIFY(!t.w.acCheckSheet->isChecked());

    t.w.cbShowAvg12->setChecked(true);
    QCOMPARE(t.w.StatusPanels[5]->text(), QStringLiteral("Зауважень: 3"));
    QCOMPARE(Problems(t)->count(), 3);
    QCOMPARE(t.w.SheetCheckPanel->Problems()[1].kind, TProblemKind::Average12Range);
    QCOMPARE(t.w.SheetCheckPanel->Problems()[1].pupil, kAveragePupil);
    QVERIFY(!t.w.SheetCheckPanel->isVisible());
    QCOMPARE(Problems(t)->currentRow(), 2);  // the number, now after the average

    QTest::mouseClick(t.w.StatusPanels[5], Qt::LeftButton);
    QVERIFY(t.w.SheetCheckPanel->isVisible());
    QVERIFY(t.w.acCheckSheet->isChecked());

    t.w.cbShowAvg12->setChecked(false);
    QCOMPARE(t.w.StatusPanels[5]->text(), QStringLiteral("Зауважень: 2"));
    QCOMPARE(Problems(t)->count(), 2);
    QCOMPARE(Problems(t)->currentRow(), 1);
  }

  // The shared-data panel floats over the page's right part: while it is open the column makes
  // way for the page, and it comes back when the panel goes.
  void givesWayToSharedData() {
    Window t;
    t.Start();
    t.w.ImportSheet(FFaults);
    QVERIFY(t.w.SheetCheckPanel->isVisible());
    t.w.acSharedData->trigger();
    QVERIFY(t.w.SharedDataPanel->isVisible());
    QVERIFY(!t.w.SheetCheckPanel->isVisible());
    t.w.CancelSharedData();
    QVERIFY(t.w.SheetCheckPanel->isVisible());
    QVERIFY(t.w.acCheckSheet->isChecked());
  }

 private:
  QTemporaryDir FDir;
  QString FFaults;
  QString FClean;
};

QTEST_MAIN(TstSheetCheckPanel)
#include "tst_sheetcheckpanel.moc"
