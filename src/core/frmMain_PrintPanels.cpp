// The print tab's panels: partial print (the nine print options) and printer adaptation (the
// test sheet and the correction computed from what the user measured on it).
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QMenu>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>

#include "compose/TestSheet.h"
#include "core/Ribbon.h"
#include "core/frmMain.h"
#include "platform/AppError.h"
#include "print/AdaptToPrinterPanel.h"
#include "print/PartialPrintPanel.h"
#include "print/PrintJob.h"
#include "print/PrinterCorrection.h"

namespace {
// Builds the print tab's two toggle commands and their floating panels, and handles what each
// panel sends back. The nine checkable option commands are created here, all checked, and passed
// with their captions to the partial-print panel. Any change there redraws the page and makes the
// ribbon button red and bold while the panel reports that not all options are on. The adaptation
// panel's measurements go through CalculateCorrection into Target.Xcorr and Target.Ycorr, and the
// panel then shows the result. CreatePrintPanels must run before either command is toggled,
// because both handlers use the panels it creates.
struct TPrintOption {
  const char* Name;
  QString Caption;       // the command's own
  QString PanelCaption;  // the panel's check box
  QString Hint;
};

// Front options first, then the back ones, in the order the panel lists them.
const TPrintOption kPrintOptions[] = {
    {"acPrintSeriaNumb", QStringLiteral("Серію та № свідоцтва"), QString(),
     QStringLiteral("<b>Друкувати серію та № свідоцтва</b><br>")},
    {"acPrintFIO", QStringLiteral("П.І.Б."), QString(),
     QStringLiteral("<b>Друкувати прізвище, ім'я та по батькові випускника</b><br>")},
    {"acPrintSchoolName", QStringLiteral("Назву навч. закладу та рік закнчення"),
     QStringLiteral("Назву навч. закладу та рік закінчення"),
     QStringLiteral("<b>Друкувати назву навчального закладу та рік закнчення</b><br>")},
    {"acPrintMarks", QStringLiteral("Підсумкові оцінки"), QString(),
     QStringLiteral("<b>Друкувати підсумкові оцінки</b><br>Друкувати підсумкові оцінки та назви предметів")},
    {"acPrintDPAMarks", QStringLiteral("Оцінки за ДПА"), QString(),
     QStringLiteral("<b>Друкувати оцінки за ДПА</b><br>Друкувати оцінки за ДПА та назви предметів")},
    {"acPrintFacults", QStringLiteral("Факультативи"), QString(),
     QStringLiteral("<b>Друкувати факультативи</b><br>Друкувати факультативи")},
    {"acPrintAwards", QStringLiteral("Нагороди"), QString(),
     QStringLiteral("<b>Друкувати нагороди</b><br>Друкувати нагороди (Медаль, Похвальна грамота тощо)")},
    {"acPrintChief", QStringLiteral("Прізвище керівника"), QString(),
     QStringLiteral("<b>Друкувати прізвище керівника</b><br>Друкувати прізвище керівника закладу освіти")},
    {"acPrintDateRegNum", QStringLiteral("Реєстр. № та дату видачі"), QString(),
     QStringLiteral("<b>Друкувати реєстр. № та дату видачі</b><br>Друкувати реєстраційний номер та дату "
                    "видачі документа")},
};
// The first five table entries, from the serial number through the DPA marks, are the front
// options. The panel receives this count along with the option list.
constexpr int kFrontPrintOptions = 5;

const QString kPartialPrintHint = QStringLiteral("<b>Частковий друк...</b><br><br>");
const QString kAdaptHint = QStringLiteral(
    "<b>Підлаштування до принтера</b><p><p>Коригування похибок принтера<br>за допомогою роздрукування "
    "тестової розмітки");

// Red and bold while anything is left out: a standing warning for the next print job.
void ShowPartialPrintWarning(QToolButton* button, bool warn) {
  // font() and palette() return copies, so each one is changed and then set back. Clearing the
  // warning takes the application palette's WindowText rather than restoring whatever colour the
  // button had before.
  QFont font = button->font();
  font.setBold(warn);
  button->setFont(font);
  QPalette palette = button->palette();
  palette.setColor(QPalette::ButtonText,
                   warn ? QColor(Qt::red) : QApplication::palette().color(QPalette::WindowText));
  button->setPalette(palette);
}

// The owner becomes the QObject parent, so it deletes the action. The object name is taken from
// the table entry.
QAction* NewCheckCommand(QObject* owner, const char* name, const QString& caption, const QString& hint) {
  auto* action = new QAction(caption, owner);
  action->setObjectName(QLatin1String(name));
  action->setCheckable(true);
  action->setToolTip(hint);
  return action;
}
}  // namespace

void TMainF::CreatePrintPanels() {
  // --- Partial print ---
  QList<QAction*> options;
  QStringList captions;
  for (const TPrintOption& o : kPrintOptions) {
    QAction* option = NewCheckCommand(this, o.Name, o.Caption, o.Hint);
    option->setChecked(true);
    options << option;
    // An empty PanelCaption falls back to the command's caption. Only acPrintSchoolName has its
    // own panel caption.
    captions << (o.PanelCaption.isEmpty() ? o.Caption : o.PanelCaption);
  }
  acShowPartialPrintPanel = NewCheckCommand(this, "acShowPartialPrintPanel",
                                            QStringLiteral("Частковий друк..."), kPartialPrintHint);
  acShowPartialPrintPanel->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
  connect(acShowPartialPrintPanel, &QAction::toggled, this, &TMainF::acShowPartialPrintPanelExecute);
  btnShowPartialPrintPanel = NewRibbonButton(tshPrint, acShowPartialPrintPanel);
  btnShowPartialPrintPanel->setObjectName(QStringLiteral("btnShowPartialPrintPanel"));
  // Sets the normal look explicitly, so the button starts with the same colours that clearing the
  // warning produces later.
  ShowPartialPrintWarning(btnShowPartialPrintPanel, false);
  AddToPrintTab(btnShowPartialPrintPanel);

  PartialPrintPanel = new TPartialPrintPanel(centralWidget(), options, captions, kFrontPrintOptions);
  connect(PartialPrintPanel, &TPartialPrintPanel::optionsChanged, this, &TMainF::PartialPrintOptionChanged);
  // Triggering the checked action unchecks it, and its toggled(false) signal hides the panel. This
  // keeps the command's check mark in step with the panel.
  connect(PartialPrintPanel, &TPartialPrintPanel::closeClicked, acShowPartialPrintPanel, &QAction::trigger);

  // --- Printer adaptation ---
  acAdaptToPrinter =
      NewCheckCommand(this, "acAdaptToPrinter", QStringLiteral("Підлаштування до принтера..."), kAdaptHint);
  acAdaptToPrinter->setIcon(style()->standardIcon(QStyle::SP_ComputerIcon));
  connect(acAdaptToPrinter, &QAction::toggled, this, &TMainF::acAdaptToPrinterExecute);
  btnAdaptToPrinter = NewRibbonButton(tshPrint, acAdaptToPrinter);
  btnAdaptToPrinter->setObjectName(QStringLiteral("btnAdaptToPrinter"));
  AddToPrintTab(btnAdaptToPrinter);
  // In the main menu right after the print submenu; before the closing separator while there is
  // no such submenu.
  const QList<QAction*> items = MainMenu->actions();
  // Example: with the print submenu at index 3, at becomes 4 and the command goes before item 4.
  // If the submenu is the last item, at equals size, so nullptr is passed and the command is
  // appended.
  qsizetype at = PrintMenu ? items.indexOf(PrintMenu->menuAction()) : -1;
  if (at >= 0) {
    ++at;
  } else {
    // With no print submenu the command goes before mExit, or before the separator just above it.
    // If mExit is not found, at stays -1 and the command is appended.
    at = items.indexOf(mExit);
    if (at > 0 && items[at - 1]->isSeparator()) --at;
  }
  MainMenu->insertAction(at >= 0 && at < items.size() ? items[at] : nullptr, acAdaptToPrinter);

  AdaptToPrinterPanel = new TAdaptToPrinterPanel(centralWidget());
  TAdaptToPrinterPanel* panel = AdaptToPrinterPanel;
  connect(panel, &TAdaptToPrinterPanel::printTestSheetClicked, this, &TMainF::PrintTestSheet);
  connect(panel, &TAdaptToPrinterPanel::calculateClicked, this, &TMainF::CalculatePrinterCorrection);
  // Clears the measured values and recomputes from them, so the correction in force is replaced as
  // well.
  connect(panel, &TAdaptToPrinterPanel::cancelCorrectionClicked, this, [this, panel] {
    panel->ResetMeasured();
    CalculatePrinterCorrection();
  });
  // Unchecking fires toggled(false), and acAdaptToPrinterExecute then hides the panel.
  connect(panel, &TAdaptToPrinterPanel::closeClicked, this, [this] { acAdaptToPrinter->setChecked(false); });
}

// --- Partial print ---

void TMainF::acShowPartialPrintPanelExecute(bool checked) {
  if (checked) {
    // Under the ribbon, below its button as far as the window lets it.
    const QWidget* area = centralWidget();
    // The top edge is one pixel below the ribbon's tab widget.
    const int top = sPageControl1->geometry().bottom() + 1;
    const int left = btnShowPartialPrintPanel->mapTo(area, QPoint(0, 0)).x();
    // Example: area width 800, panel width 300 and button at x 650 give qBound(0, 650, 500) = 500.
    // A panel wider than the area gets a bound of 0, so it goes to the left edge.
    PartialPrintPanel->move(qBound(0, left, qMax(0, area->width() - PartialPrintPanel->width())), top);
    PartialPrintPanel->raise();
  }
  PartialPrintPanel->setVisible(checked);
}

void TMainF::PartialPrintOptionChanged() {
  // The redraw lets the preview reflect the options now left out.
  ShowPartialPrintWarning(btnShowPartialPrintPanel, !PartialPrintPanel->AllOn());
  DrawPage();
}

// --- Printer adaptation ---

void TMainF::acAdaptToPrinterExecute(bool checked) {
  TAdaptToPrinterPanel* panel = AdaptToPrinterPanel;
  if (!checked) {
    panel->hide();
    return;
  }
  const QWidget* area = centralWidget();
  // Centred horizontally under the ribbon, without the clamping used by the partial-print panel.
  panel->move(area->width() / 2 - panel->width() / 2, sPageControl1->geometry().bottom() + 1);
  panel->raise();
  // The fields open on the correction currently in force.
  panel->ShowCorrection({Target.Xcorr, Target.Ycorr});
  panel->show();
  panel->edXFact1->setFocus();
}

void TMainF::CalculatePrinterCorrection() {
  const TPrinterCorrection correction = CalculateCorrection(AdaptToPrinterPanel->Measured());
  // It replaces the correction in force; the preview never shows it, so nothing is redrawn.
  Target.Xcorr = correction.Xcorr;
  Target.Ycorr = correction.Ycorr;
  // The panel shows exactly the values now stored in Target.
  AdaptToPrinterPanel->ShowCorrection(correction);
}

void TMainF::PrintTestSheet() {
  try {
    // A false return means no printer was chosen and nothing is printed. A TAppError is reported
    // in a critical box instead of propagating.
    if (!PrintJob->ChoosePrinter(Dialogs(), this)) return;
  } catch (const TAppError& e) {
    Dialogs().message(this, QMessageBox::Critical, e.message());
    return;
  }
  // The sheet shows the printer's raw error: the correction computed from it replaces the one
  // in force, so none may be in the positions.
  const bool cross2Only = AdaptToPrinterPanel->cbCross2Only->isChecked();
  RunOnPrinter([&](TPageTarget& target) { DrawTestSheet(target, Fonts[fcSubjMark], cross2Only); },
               /*withCorrection=*/false);
}
