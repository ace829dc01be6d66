// Layout files on the window's side: the layout dialog and the file commands of the layout tab
// and the main menu, the unsaved-changes label and status note, the captions that name the
// layout, the start-up layout, a dropped layout file and the question at closing.
#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>

#include "core/ClickFilters.h"
#include "core/Ribbon.h"
#include "core/frmMain.h"
#include "layout/BlankSettingsDialog.h"
#include "update/Version.h"

namespace {
const QString kDefaultLayoutName = QStringLiteral("За замовчуванням");
const QString kModifiedLabel = QStringLiteral("Зміни не збережені !");
const QString kModifiedStatus = QStringLiteral("Зміни макету бланку не збережені !");
const QString kDefaultsRestored = QStringLiteral("Встановлені налаштування макету за замовчуванням");
const QString kSaveQuestion = QStringLiteral("Зміни макету бланку не збережені! Зберегти?");
const QString kBlankSettingsHint = QStringLiteral(
    "<b>Відкриття діалогового вікна для налаштування макету бланку...</b><p><p>У цьому вікні також можна "
    "зберегти налаштування до файлу<br>або завантажити попередньо збережені налаштування");
const QString kSaveAsHint = QStringLiteral(
    "<b>Зберегти макет як...</b><p><p>Вибір розташування та імені файла<br>для збереження змін макету");
const QString kUndoHint = QStringLiteral("Скасувати останню зміну макета");
}  // namespace

void TMainF::CreateLayoutCommands() {
  BlankSettingsF = new TBlankSettingsF(LayoutDoc, Layout, LayoutFields,
                                       [this]() -> IDialogs& { return Dialogs(); }, this);
  BlankSettingsF->setObjectName(QStringLiteral("BlankSettingsF"));

  QStyle* st = style();
  acBlankSettings = NewCommand(this, "acBlankSettings", QStringLiteral("Налаштувати макет бланку..."),
                               st->standardIcon(QStyle::SP_FileDialogListView));
  acBlankSettings->setToolTip(kBlankSettingsHint);
  connect(acBlankSettings, &QAction::triggered, this, &TMainF::acBlankSettingsExecute);

  acUndo = NewCommand(this, "acUndo", QStringLiteral("Скасувати"),
                      QIcon::fromTheme(QStringLiteral("edit-undo"), st->standardIcon(QStyle::SP_ArrowBack)));
  acUndo->setShortcut(QKeySequence(QStringLiteral("Ctrl+Z")));
  acUndo->setToolTip(kUndoHint);
  connect(acUndo, &QAction::triggered, this, &TMainF::acUndoExecute);

  acOpenBlank = NewCommand(this, "acOpenBlank", QStringLiteral("Відкрити макет..."),
                           st->standardIcon(QStyle::SP_DirOpenIcon));
  connect(acOpenBlank, &QAction::triggered, this, &TMainF::acOpenBlankExecute);

  acSaveBlankSettings = NewCommand(this, "acSaveBlankSettings", QStringLiteral("Зберегти зміни макету"),
                                   st->standardIcon(QStyle::SP_DialogSaveButton));
  acSaveBlankSettings->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
  connect(acSaveBlankSettings, &QAction::triggered, this, &TMainF::acSaveBlankSettingsExecute);

  acSaveBlankAs = NewCommand(this, "acSaveBlankAs", QStringLiteral("Зберегти макет як..."), QIcon());
  acSaveBlankAs->setToolTip(kSaveAsHint);
  connect(acSaveBlankAs, &QAction::triggered, this, &TMainF::acSaveBlankAsExecute);

  acRestoreDefaultBlank =
      NewCommand(this, "acRestoreDefaultBlank", QStringLiteral("Відновити налаштування макету за замовчуванням"),
                 st->standardIcon(QStyle::SP_DialogResetButton));
  // The ribbon button shows the caption in two lines.
  acRestoreDefaultBlank->setIconText(QStringLiteral("Відновити налаштування\nмакету за замовчуванням"));
  connect(acRestoreDefaultBlank, &QAction::triggered, this, &TMainF::acRestoreDefaultBlankExecute);

  addActions({acBlankSettings, acUndo, acOpenBlank, acSaveBlankSettings, acSaveBlankAs, acRestoreDefaultBlank});

  // The layout tab, left to right: the dialog, the old-blank option, undo, open, save, restore,
  // the fonts, and the unsaved-changes label.
  auto* page = static_cast<QHBoxLayout*>(tshMaket->layout());
  page->insertWidget(page->indexOf(cbOldBlank), NewRibbonButton(tshMaket, acBlankSettings));
  int at = page->indexOf(cbOldBlank) + 1;
  for (QAction* action : {acUndo, acOpenBlank, acSaveBlankSettings, acRestoreDefaultBlank})
    page->insertWidget(at++, NewRibbonButton(tshMaket, action));

  lblModified = new QLabel(kModifiedLabel, tshMaket);
  lblModified->setObjectName(QStringLiteral("lblModified"));
  lblModified->setStyleSheet(QStringLiteral("QLabel { color: #c0392b; font-weight: bold; }"));
  lblModified->setCursor(Qt::PointingHandCursor);
  lblModified->hide();
  const int fonts = page->indexOf(btnFonts);
  page->insertWidget(fonts < 0 ? page->count() - 1 : fonts + 1, lblModified);
  // A click on the label saves, as the command does.
  new TScreenMouseWatch(lblModified, [this](QEvent::Type type, Qt::MouseButton button, const QPoint& screen) {
    if (type == QEvent::MouseButtonRelease && button == Qt::LeftButton &&
        lblModified->rect().contains(lblModified->mapFromGlobal(screen)))
      acSaveBlankSettings->trigger();
  });

  // The main menu: the layout commands after the sheet commands.
  QAction* exit = mExit;
  MainMenu->insertAction(exit, acBlankSettings);
  MainMenu->insertAction(exit, acSaveBlankAs);
  MainMenu->insertSeparator(exit);
  MainMenu->setToolTipsVisible(true);  // the entries' hints, as on the ribbon

  MainPopupMenu->addSeparator();
  MainPopupMenu->addAction(acUndo);

  // The commands follow the document.
  auto showModified = [this](bool modified) {
    acSaveBlankSettings->setEnabled(modified);
    lblModified->setVisible(modified);
    StatusPanels[2]->setText(modified ? kModifiedStatus : QString());
  };
  showModified(LayoutDoc.IsModified());
  acUndo->setEnabled(LayoutDoc.CanUndo());
  acRestoreDefaultBlank->setEnabled(LayoutDoc.CanRestoreDefaults());
  connect(&LayoutDoc, &TLayoutDocument::modifiedChanged, this, showModified);
  connect(&LayoutDoc, &TLayoutDocument::undoEnabledChanged, acUndo, &QAction::setEnabled);
  connect(&LayoutDoc, &TLayoutDocument::restoreEnabledChanged, acRestoreDefaultBlank, &QAction::setEnabled);
  // Whatever made another file current, the title names it.
  connect(&LayoutDoc, &TLayoutDocument::fileNameChanged, this, &TMainF::UpdateLayoutCaptions);
  // Applied from the dialog: the page is redrawn once the dialog's click has been handled.
  connect(
      &LayoutDoc, &TLayoutDocument::applied, this,
      [this] {
        DrawPageBackground();
        DrawPage();
        UpdateLayoutCaptions();
      },
      Qt::QueuedConnection);
}

void TMainF::InitLayout() {
  LayoutDoc.InitLayout();
  UpdateLayoutCaptions();
}

void TMainF::UpdateLayoutCaptions() {
  const QString fileName = LayoutDoc.FileName();
  QString layoutName = QFileInfo(fileName).completeBaseName();
  if (fileName.isEmpty() || layoutName.isEmpty()) layoutName = kDefaultLayoutName;
  const QString sheetName = QFileInfo(SheetFileName).completeBaseName();
  const QString sheetPart = sheetName.isEmpty() ? QString() : QStringLiteral("- \"%1\" ").arg(sheetName);
  setWindowTitle(QStringLiteral("%1 %2 %3- Налаштування макету: \"%4\"")
                     .arg(ProgramCaption(), ProductVersion(), sheetPart, layoutName));
  if (BlankSettingsF) BlankSettingsF->SetCaption(layoutName);
}

void TMainF::RefreshAfterLayoutChange() {
  UpdateLayoutCaptions();
  RedrawPreview();
  DrawPage();
}

void TMainF::acBlankSettingsExecute() {
  BlankSettingsF->exec();
  // Open inside the dialog loads a layout at once, without the applied notification that
  // redraws the page: whatever the dialog was left with, the page shows the lines as they are.
  DrawPageBackground();
  DrawPage();
}

bool TMainF::acOpenBlankExecute() {
  if (!SaveOrDropUnsavedLayout()) return false;
  if (!LayoutDoc.Open(Dialogs(), this)) return false;
  RefreshAfterLayoutChange();
  return true;
}

bool TMainF::acSaveBlankSettingsExecute() {
  // Cancelled or failed, the layout stays modified: the label and the command stay.
  return LayoutDoc.Apply(Dialogs(), this);
}

bool TMainF::acSaveBlankAsExecute() {
  if (!LayoutDoc.SaveAs(Dialogs(), this)) return false;
  // Saving applies the fields first, so the page shows what was written.
  DrawPageBackground();
  DrawPage();
  return true;
}

void TMainF::acRestoreDefaultBlankExecute() {
  LayoutDoc.RestoreDefaults();
  RefreshAfterLayoutChange();
  Dialogs().message(this, QMessageBox::Information, kDefaultsRestored);
}

void TMainF::LoadDroppedLayout(const QString& fileName) {
  if (!SaveOrDropUnsavedLayout()) return;
  LayoutDoc.LoadDropped(fileName);
  RefreshAfterLayoutChange();
}

bool TMainF::FormCloseQuery() { return SaveOrDropUnsavedLayout(); }

// Another layout replacing the fitted one, or the window closing, would lose the unsaved
// moves: the user saves them, lets them go, or stays (false).
bool TMainF::SaveOrDropUnsavedLayout() {
  if (!LayoutDoc.IsModified()) return true;
  switch (Dialogs().message(this, QMessageBox::Question, kSaveQuestion,
                            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes)) {
    case QMessageBox::Yes:
      // Going on after a save that did not happen (the file dialog cancelled, the write
      // failed) would lose the changes.
      return acSaveBlankSettingsExecute();
    case QMessageBox::No:
      return true;
    default:
      return false;
  }
}

void TMainF::closeEvent(QCloseEvent* e) {
  if (!FormCloseQuery()) {
    e->ignore();
    return;
  }
  QMainWindow::closeEvent(e);
}
