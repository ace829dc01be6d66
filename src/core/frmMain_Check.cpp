// The check of the imported class in the main window: the panel beside the graduates and its
// command, the count in the status bar, and the way from a problem to its place on the page.
#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QStyle>
#include <QToolButton>

#include "core/ClickFilters.h"
#include "core/Ribbon.h"
#include "core/SheetCheckPanel.h"
#include "core/frmMain.h"
#include "settings/SharedDataPanel.h"

namespace {
const QString kCommandHint = QStringLiteral(
    "Що у відомості зіпсує надрукований додаток: порожні серія чи номер, оцінки, яких немає в "
    "таблиці, помилки в імені. Клацніть зауваження, щоб показати випускника.");
const QString kCountHint = QStringLiteral("Клацніть, щоб показати зауваження");
}  // namespace

void TMainF::CreateSheetCheck() {
  acCheckSheet = NewCommand(this, "acCheckSheet", QStringLiteral("Перевірка відомості"),
                            style()->standardIcon(QStyle::SP_MessageBoxWarning));
  acCheckSheet->setCheckable(true);
  acCheckSheet->setToolTip(kCommandHint);
  connect(acCheckSheet, &QAction::toggled, this, [this](bool checked) {
    if (checked) FSheetCheckAside = false;  // asked for: shown even beside the shared data
    PlaceSheetCheck();
  });

  // On the data tab, just after the import.
  auto* data = static_cast<QHBoxLayout*>(tshData->layout());
  const int import = data->indexOf(tshData->findChild<QToolButton*>(QStringLiteral("btn_acImportFromExcel")));
  data->insertWidget(import + 1, NewRibbonButton(tshData, acCheckSheet));

  connect(SheetCheckPanel, &TSheetCheckPanel::closeRequested, this,
          [this] { acCheckSheet->setChecked(false); });
  connect(SheetCheckPanel, &TSheetCheckPanel::problemChosen, this, &TMainF::ShowSheetProblem);

  // There is something to check only while graduates are listed. An import empties the list
  // before it fills it again, and its own check then decides whether the panel stays.
  const auto listed = [this] {
    const bool any = lbPupils->count() > 0;
    acCheckSheet->setEnabled(any);
    if (any) return;
    RefreshSheetCheck(false);
    if (!FBusy) acCheckSheet->setChecked(false);
  };
  QAbstractItemModel* model = lbPupils->model();
  connect(model, &QAbstractItemModel::rowsInserted, this, listed);
  connect(model, &QAbstractItemModel::rowsRemoved, this, listed);
  connect(model, &QAbstractItemModel::modelReset, this, listed);
  listed();

  // What the checks read besides the sheet: the class, the averages shown, the free rows.
  const auto recheck = [this] { RefreshSheetCheck(false); };
  connect(acSetClass, &QAction::triggered, this, recheck);
  connect(cbOldBlank, &QCheckBox::clicked, this, recheck);
  for (QCheckBox* box : {cbShowAvg9, cbShowAvg12, cbShowAvg200})
    connect(box, &QCheckBox::toggled, this, recheck);
  for (QAction* option : {mAllowDopBottomRow, mAllowDopTopRow})
    connect(option, &QAction::toggled, this, recheck);

  // The shared-data panel floats over the page's right part: while it is open the column steps
  // aside, or it would push the school-name lines being typed under that panel.
  connect(SharedDataPanel, &TSharedDataPanel::shownChanged, this, [this](bool shown) {
    FSheetCheckAside = shown;
    PlaceSheetCheck();
  });

  // The count in the status bar opens the list.
  new TScreenMouseWatch(StatusPanels[5],
                        [this](QEvent::Type type, Qt::MouseButton button, const QPoint& screen) {
                          if (type == QEvent::MouseButtonRelease && button == Qt::LeftButton &&
                              StatusPanels[5]->rect().contains(StatusPanels[5]->mapFromGlobal(screen)) &&
                              acCheckSheet->isEnabled() && !SheetCheckPanel->Problems().isEmpty())
                            acCheckSheet->setChecked(true);
                        });
}

TSheetCheckInput TMainF::SheetCheckOptions() const {
  TSheetCheckInput in;
  in.markWords = MarkWords;
  in.currentClass = CurrentClass;
  in.showAvg9 = cbShowAvg9->isChecked();
  in.showAvg12 = cbShowAvg12->isChecked();
  in.showAvg200 = cbShowAvg200->isChecked();
  in.allowDopBottomRow = mAllowDopBottomRow->isChecked();
  in.allowDopTopRow = mAllowDopTopRow->isChecked();
  return in;
}

TSheetCheckInput TMainF::ImportCheckOptions() const {
  TSheetCheckInput in = SheetCheckOptions();
  in.currentClass = GradeElevenClass();  // the reading sets grade 9 for a grade-9 sheet
  return in;
}

TSheetCheckInput TMainF::BuildSheetCheckInput() const {
  // The graduates listed, with the DPA lines typed for them since.
  return SheetCheckInputFor(CheckedSheet, Pupils, lbPupils->count(), SheetCheckOptions());
}

void TMainF::RefreshSheetCheck(bool afterImport, const TSheetLoadResult* loaded) {
  const TSheetCheckInput in = BuildSheetCheckInput();
  QList<TSheetProblem> problems;
  // What the reading thread found holds while it was found for these graduates and options.
  if (loaded && loaded->checked && loaded->checkedWith.pupils.size() == in.pupils.size() &&
      SameCheckOptions(loaded->checkedWith, in))
    problems = loaded->problems;
  else if (!in.pupils.isEmpty())
    problems = CheckSheet(in);
  QStringList names;
  names.reserve(in.pupils.size());
  for (const TPupil& pupil : in.pupils) names << pupil.FIO;
  SheetCheckPanel->SetProblems(problems, names);

  QLabel* count = StatusPanels[5];
  if (in.pupils.isEmpty())  // nothing imported, or the list emptied
    count->clear();
  else if (problems.isEmpty())
    count->setText(QStringLiteral("Зауважень немає"));
  else
    count->setText(QStringLiteral("Зауважень: %1").arg(problems.size()));
  // Read whole even on a crowded status bar, where the label would shrink to its 90 pixels.
  count->setMinimumWidth(qMax(90, count->fontMetrics().horizontalAdvance(count->text()) + 8));
  count->setToolTip(problems.isEmpty() ? QString() : kCountHint);
  count->setCursor(problems.isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);

  if (afterImport) acCheckSheet->setChecked(!problems.isEmpty());
}

void TMainF::PlaceSheetCheck() {
  const bool visible = acCheckSheet->isChecked() && !FSheetCheckAside;
  if (SheetCheckPanel->isHidden() != visible) return;
  SheetCheckPanel->setVisible(visible);
  FitSideColumns();
  // The page fitted anew into what the column leaves or gives back.
  if (!isVisible() || StartupPending) return;
  centralWidget()->layout()->activate();
  acFitPageExecute();
}

void TMainF::ShowSheetProblem(int index) {
  if (index < 0 || index >= SheetCheckPanel->Problems().size()) return;
  const TSheetProblem problem = SheetCheckPanel->Problems()[index];  // selecting may list the problems anew
  SelectPupil(problem.pupil);
  if (QListWidgetItem* item = lbPupils->item(problem.pupil)) lbPupils->scrollToItem(item);
  if (problem.backSide != IsBackSide()) acSideSwitch->trigger();
}
