// The print tab's commands: the print job for the page shown, the printer choice, auto-advance.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QStyle>
#include <QToolButton>

#include "core/Ribbon.h"
#include "core/frmMain.h"
#include "platform/AppError.h"
#include "print/PrintJob.h"

namespace {
const QString kNoSchoolName =
    QStringLiteral("Відсутня назва навчального закладу!\n\nВсе одно роздрукувати?");
const QString kDpaNotFilled = QStringLiteral(
    "Не заповнені поля ДПА!\n\nАби їх заповнити, клацніть по додатку.\n\nВсе одно роздрукувати?");

QAction* NewPrintAction(QObject* owner, const char* name, const QString& caption, const char* shortcut,
                        const QIcon& icon) {
  QAction* action = NewCommand(owner, name, caption, icon);
  action->setShortcut(QKeySequence(QLatin1String(shortcut)));
  return action;
}
}  // namespace

void TMainF::CreatePrintCommands() {
  PrintJob = std::make_unique<TPrintJob>();

  cbAutoNext = new QCheckBox(QStringLiteral("Автоперехід\nпісля\nдруку"), tshPrint);
  cbAutoNext->setObjectName(QStringLiteral("cbAutoNext"));
  cbAutoNext->setChecked(true);
  AddToPrintTab(cbAutoNext);

  acPrint = NewPrintAction(this, "acPrint", QStringLiteral("Друк на поточний принтер"), "Ctrl+P",
                           style()->standardIcon(QStyle::SP_DialogApplyButton));
  acSelectPrinter = NewPrintAction(this, "acSelectPrinter", QStringLiteral("Друк із вибором принтера..."),
                                   "Ctrl+Alt+P", style()->standardIcon(QStyle::SP_FileDialogDetailedView));
  connect(acPrint, &QAction::triggered, this, [this] { PrintPage(false); });
  connect(acSelectPrinter, &QAction::triggered, this, [this] { PrintPage(true); });
  addActions({acPrint, acSelectPrinter});

  PrintMenu = new QMenu(QStringLiteral("Друк"), this);
  PrintMenu->setObjectName(QStringLiteral("PrintMenu"));
  PrintMenu->addAction(acPrint);
  PrintMenu->addAction(acSelectPrinter);
  PrintMenu->setDefaultAction(acPrint);
  // In the main menu just above "Вихід" and its separator.
  const QList<QAction*> items = MainMenu->actions();
  const int exitAt = items.indexOf(mExit);
  QAction* before = exitAt > 0 && items[exitAt - 1]->isSeparator() ? items[exitAt - 1] : mExit;
  MainMenu->insertMenu(before, PrintMenu);

  for (QAction* action : {acPrint, acSelectPrinter}) {
    QToolButton* button = NewRibbonButton(tshPrint, action);
    button->setMenu(PrintMenu);
    button->setPopupMode(QToolButton::MenuButtonPopup);
    AddToPrintTab(button);
  }

  // The commands follow the list: whatever fills or empties it.
  QAbstractItemModel* model = lbPupils->model();
  connect(model, &QAbstractItemModel::rowsInserted, this, &TMainF::UpdatePrintCommands);
  connect(model, &QAbstractItemModel::rowsRemoved, this, &TMainF::UpdatePrintCommands);
  connect(model, &QAbstractItemModel::modelReset, this, &TMainF::UpdatePrintCommands);
  UpdatePrintCommands();
}

void TMainF::AddToPrintTab(QWidget* widget) {
  auto* layout = static_cast<QHBoxLayout*>(tshPrint->layout());
  // The page ends in a stretch: new widgets go before it.
  layout->insertWidget(layout->count() - 1, widget);
}

void TMainF::UpdatePrintCommands() {
  const bool any = lbPupils->count() > 0;
  acPrint->setEnabled(any);
  acSelectPrinter->setEnabled(any);
  // The proof's command is made after the print commands.
  if (acSaveClassProof) acSaveClassProof->setEnabled(any);
}

bool TMainF::PrintPage(bool choosePrinter) {
  if (FBusy || lbPupils->count() == 0) return false;
  // Lines typed into the DPA box belong on the sheet: store them and compose with them.
  if (IsDpaEntryOpen()) CloseDpaEntry();

  if (choosePrinter) {
    try {
      if (!PrintJob->ChoosePrinter(Dialogs(), this)) return false;
    } catch (const TAppError& e) {
      ShowError(e.message());
      return false;
    }
  }

  if (!IsBackSide()) {
    auto ask = [this](const QString& text) {
      return Dialogs().message(this, QMessageBox::Warning, text, QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No) == QMessageBox::Yes;
    };
    if ((SchoolName9.IsBlank() || SchoolName11.IsBlank()) && !ask(kNoSchoolName)) return false;
    if (DpaState == dsNotFilled && !ask(kDpaNotFilled)) return false;
  }

  const int printed = SelectedPupilIndex();
  if (!RunOnPrinter([this](TPageTarget&) { DrawPage(); }, true)) return false;

  // The next blank is for the next graduate, shown exactly as a click in the list shows it.
  if (cbAutoNext->isChecked() && printed >= 0 && printed + 1 < lbPupils->count()) SelectPupil(printed + 1);
  return true;
}

bool TMainF::RunOnPrinter(const std::function<void(TPageTarget&)>& draw, bool withCorrection) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QString error;
  try {
    PrintJob->Run(Target, Layout.PageWidth, Layout.PageHeight, withCorrection, draw);
  } catch (const TAppError& e) {
    error = e.message();
  }
  QApplication::restoreOverrideCursor();
  if (error.isEmpty()) return true;
  ShowError(error);
  return false;
}
