#include "core/frmMain.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSessionManager>
#include <QStandardPaths>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

#include "core/ClickFilters.h"
#include "core/Hints.h"
#include "core/Icons.h"
#include "core/Ribbon.h"
#include "core/SheetCheckPanel.h"
#include "core/WaitPanel.h"
#include "data/Workbook.h"
#include "data/Wording.h"
#include "platform/AppError.h"
#include "platform/Folders.h"
#include "platform/Shell.h"
#include "platform/VirtualFileDrop.h"
#include "print/PrintJob.h"

namespace {
const QString kBlankHint = QStringLiteral(
    "Зображені сірим кольором надписи та лінії імітують бланк додатку та показуються тільки для "
    "зручності. На принтер вони, звісно, виводитися не будуть. Ви можете сховати або відобразити їх "
    "відповідною кнопкою.");
const QString kNotWorkbook = QStringLiteral("Це не файл Excel та не файл налаштуваннь макету бланка");

QToolButton* AddRibbonButton(QWidget* page, QAction* action) {
  QToolButton* button = NewRibbonButton(page, action);
  static_cast<QHBoxLayout*>(page->layout())->addWidget(button);
  return button;
}
}  // namespace

TMainF::TMainF(QWidget* parent) : QMainWindow(parent), FDialogs(std::make_unique<TQtDialogs>()) {
  setObjectName(QStringLiteral("MainF"));
  ProgramFolder = ProgramFolderPath();
  DataFolder = ResolveDataFolder();

  setAcceptDrops(true);
  MarkWords = BuildMarkWords();
  MonthNames = BuildMonthNames();

  CreateActions();
  CreateMenus();
  CreateRibbon();
  CreatePanels();
  CreatePupilsPlaceholder();
  CreateStatusBar();
  CreateFontsCommands();
  CreateLayoutLines();
  CreatePreviewView();
  CreatePageCommands();
  CreateSharedDataPanel();
  CreateSheetCheck();  // after the shared-data panel, which the check column gives way to
  CreatePrintCommands();
  CreatePrintPanels();
  CreateClassProofCommand();
  CreateLayoutCommands();
  UpdateLayoutCaptions();
  CreateUpdateCommands();
  CreateHelpCommands();  // after the update commands: the help tab holds their group
  resize(1280, 800);
  // At log-off or shutdown the process may end before this window is destroyed.
  connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { SaveQuietly(); });
  connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { FSavedAtQuit = SaveQuietly(); });
}

TMainF::~TMainF() {
  // Whatever changed or not; never over a file this run has not read. When the quiet save at
  // quit failed, this one says why.
  if (FSettingsLoaded && !FSavedAtQuit) SaveCommonSettings();
  // The list's model outlives this part of the window while the children are deleted: its
  // signals must not reach a window that is already gone.
  if (lbPupils) disconnect(lbPupils->model(), nullptr, this, nullptr);
}

void TMainF::SetDialogs(std::unique_ptr<IDialogs> dialogs) {
  if (dialogs) FDialogs = std::move(dialogs);
}

void TMainF::CreateActions() {
  acOpenTemplate = new QAction(QStringLiteral("Створити оціночну відомість..."), this);
  acOpenTemplate->setObjectName(QStringLiteral("acOpenTemplate"));
  acOpenTemplate->setShortcut(QKeySequence(QStringLiteral("Ctrl+N")));
  acOpenTemplate->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
  connect(acOpenTemplate, &QAction::triggered, this, [this] {
    try {
      OpenTemplate();
    } catch (const TAppError& e) {
      ShowError(e.message());
    }
  });

  acImportFromExcel = new QAction(QStringLiteral("Імпортувати оціночну відомість..."), this);
  acImportFromExcel->setObjectName(QStringLiteral("acImportFromExcel"));
  acImportFromExcel->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
  acImportFromExcel->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
  connect(acImportFromExcel, &QAction::triggered, this, &TMainF::ImportFromExcel);

  acSetClass = new QAction(QStringLiteral("Поточний клас"), this);
  acSetClass->setObjectName(QStringLiteral("acSetClass"));
  acSetClass->setData(9);
  acSetClass->setIcon(ClassIconFor(9));
  connect(acSetClass, &QAction::triggered, this, [this] {
    ToggleClass();
    DrawPageBackground();
    DrawPage();
  });

  mExit = new QAction(QStringLiteral("Вихід"), this);
  mExit->setObjectName(QStringLiteral("mExit"));
  connect(mExit, &QAction::triggered, this, &QWidget::close);

  addActions({acOpenTemplate, acImportFromExcel, acSetClass});
}

void TMainF::CreateMenus() {
  MainMenu = new QMenu(this);
  MainMenu->setObjectName(QStringLiteral("MainMenu"));
  MainMenu->addAction(acOpenTemplate);
  MainMenu->addAction(acImportFromExcel);
  MainMenu->addSeparator();
  MainMenu->addAction(mExit);

  // The front spread's context menu: the free places of the blank for long subject lists.
  MainPopupMenu = new QMenu(this);
  MainPopupMenu->setObjectName(QStringLiteral("MainPopupMenu"));
  mAllowDopBottomRow = MainPopupMenu->addAction(QStringLiteral("Використовувати місце знизу лівої сторінки"));
  mAllowDopBottomRow->setObjectName(QStringLiteral("mAllowDopBottomRow"));
  mAllowDopBottomRow->setCheckable(true);
  mAllowDopTopRow = MainPopupMenu->addAction(QStringLiteral("Використовувати місце зверху правої сторінки"));
  mAllowDopTopRow->setObjectName(QStringLiteral("mAllowDopTopRow"));
  mAllowDopTopRow->setCheckable(true);
}

void TMainF::CreateRibbon() {
  sPageControl1 = new QTabWidget(this);
  sPageControl1->setObjectName(QStringLiteral("sPageControl1"));
  sPageControl1->setDocumentMode(true);
  auto page = [this](const QString& name, const QString& caption) {
    auto* w = new QWidget(sPageControl1);
    w->setObjectName(name);
    auto* layout = new QHBoxLayout(w);
    layout->setContentsMargins(4, 2, 4, 2);
    sPageControl1->addTab(w, caption);
    return w;
  };
  tshData = page(QStringLiteral("tshData"), QStringLiteral("Дані"));
  tshView = page(QStringLiteral("tshView"), QStringLiteral("Вигляд"));
  tshMaket = page(QStringLiteral("tshMaket"), QStringLiteral("Макет"));
  tshPrint = page(QStringLiteral("tshPrint"), QStringLiteral("Друк"));
  tshHelp = page(QStringLiteral("tshHelp"), QStringLiteral("Допомога"));

  AddRibbonButton(tshData, acOpenTemplate);
  AddRibbonButton(tshData, acImportFromExcel);
  AddRibbonButton(tshView, acSetClass);

  // The shared-data hint points to it as "Бланки взірця до 2013 р.".
  cbOldBlank = new QCheckBox(QStringLiteral("Бланки\nвзірця\nдо 2013 р."), tshMaket);
  cbOldBlank->setObjectName(QStringLiteral("cbOldBlank"));
  cbOldBlank->setToolTip(
      QStringLiteral("Позначте, якщо для 11 класу використовуються бланки старого зразка (до 2013 р.)"));
  connect(cbOldBlank, &QCheckBox::clicked, this, &TMainF::OnOldBlankClicked);
  tshMaket->layout()->addWidget(cbOldBlank);

  for (QWidget* w : {tshData, tshView, tshMaket, tshPrint, tshHelp})
    static_cast<QHBoxLayout*>(w->layout())->addStretch(1);

  // The title bar's menu button sits at the ribbon's left corner.
  btnMainMenu = new QToolButton(sPageControl1);
  btnMainMenu->setObjectName(QStringLiteral("btnMainMenu"));
  btnMainMenu->setText(QStringLiteral("Меню"));
  btnMainMenu->setPopupMode(QToolButton::InstantPopup);
  btnMainMenu->setMenu(MainMenu);
  sPageControl1->setCornerWidget(btnMainMenu, Qt::TopLeftCorner);
  sPageControl1->setFixedHeight(sPageControl1->sizeHint().height());

  // A page switch repaints the window once, after the new page is in place.
  new TRibbonPageSwitch(sPageControl1->tabBar(), this, FPageSwitching);
}

void TMainF::CreatePanels() {
  auto* central = new QWidget(this);
  auto* outer = new QVBoxLayout(central);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  outer->addWidget(sPageControl1);

  auto* body = new QHBoxLayout;
  body->setContentsMargins(2, 2, 2, 2);
  outer->addLayout(body, 1);

  PanelLeft = new QWidget(central);
  PanelLeft->setObjectName(QStringLiteral("PanelLeft"));
  PanelLeft->setFixedWidth(260);
  auto* left = new QVBoxLayout(PanelLeft);
  left->setContentsMargins(0, 0, 0, 0);
  lbPupils = new QListWidget(PanelLeft);
  lbPupils->setObjectName(QStringLiteral("lbPupils"));
  left->addWidget(lbPupils);
  connect(lbPupils, &QListWidget::currentRowChanged, this, &TMainF::SelectPupil);
  // A click on the graduate already selected shows the page anew, as selecting one does; a
  // click that selects another is drawn once, by the change of row.
  auto* pressWatch = new TListPressWatch(lbPupils);
  connect(lbPupils, &QListWidget::clicked, this, [this, pressWatch](const QModelIndex& index) {
    if (pressWatch->WasCurrentAtPress(index.row())) SelectPupil(index.row());
  });

  sScrollBox = new QScrollArea(central);
  sScrollBox->setObjectName(QStringLiteral("sScrollBox"));
  sScrollBox->setBackgroundRole(QPalette::Dark);
  PanelPreview = new QWidget;
  PanelPreview->setObjectName(QStringLiteral("PanelPreview"));
  PanelPreview->setAutoFillBackground(true);
  QPalette white = PanelPreview->palette();
  white.setColor(QPalette::Window, Qt::white);
  PanelPreview->setPalette(white);
  PanelPreview->setGeometry(1, 1, 3000, 2000);
  sScrollBox->setWidget(PanelPreview);
  sScrollBox->setWidgetResizable(false);

  PanelRight = new QWidget(central);
  PanelRight->setObjectName(QStringLiteral("PanelRight"));
  PanelRight->setFixedWidth(250);
  auto* right = new QVBoxLayout(PanelRight);
  lblHelp1 = new QLabel(PanelRight);
  lblHelp1->setObjectName(QStringLiteral("lblHelp1"));
  lblHelp1->setWordWrap(true);
  lblHelp1->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  lblHelp1->setStyleSheet(QStringLiteral("color: #1c4fa0;"));
  lblHelp2 = new QLabel(kBlankHint, PanelRight);
  lblHelp2->setObjectName(QStringLiteral("lblHelp2"));
  lblHelp2->setWordWrap(true);
  lblHelp2->setAlignment(Qt::AlignBottom | Qt::AlignLeft);
  right->addWidget(lblHelp1, 1);
  right->addWidget(lblHelp2);

  SheetCheckPanel = new TSheetCheckPanel(central);
  SheetCheckPanel->hide();

  body->addWidget(PanelLeft);
  body->addWidget(SheetCheckPanel);
  body->addWidget(sScrollBox, 1);
  body->addWidget(PanelRight);
  setCentralWidget(central);

  WaitPanel = new TWaitPanel(central);
  connect(WaitPanel->btnStop, &QPushButton::clicked, this, [this] { StopRequested = true; });
}

void TMainF::CreateStatusBar() {
  sStatusBar = new QStatusBar(this);
  sStatusBar->setObjectName(QStringLiteral("sStatusBar"));
  setStatusBar(sStatusBar);

  ToggleSwitch1 = new QToolButton(sStatusBar);
  ToggleSwitch1->setObjectName(QStringLiteral("ToggleSwitch1"));
  ToggleSwitch1->setText(QStringLiteral("с. 2-3"));
  ToggleSwitch1->setCheckable(true);
  sStatusBar->addWidget(ToggleSwitch1);

  for (int i = 0; i < 6; ++i) {
    auto* panel = new QLabel(sStatusBar);
    panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    panel->setMinimumWidth(i == 0 ? 0 : 90);
    StatusPanels << panel;
    sStatusBar->addWidget(panel, i == 5 ? 1 : 0);
  }
  StatusPanels[1]->setText(QStringLiteral("%1-й клас").arg(9));

  auto check = [this](const QString& name, const QString& caption) {
    auto* box = new QCheckBox(caption, sStatusBar);
    box->setObjectName(name);
    sStatusBar->addPermanentWidget(box);
    return box;
  };
  cbShowAvg200 = check(QStringLiteral("cbShowAvg200"), QStringLiteral("Показувати 200-бальну шкалу"));
  cbShowAvg12 = check(QStringLiteral("cbShowAvg12"), QStringLiteral("Показувати середній бал (11 кл.)"));
  cbShowAvg9 = check(QStringLiteral("cbShowAvg9"), QStringLiteral("Показувати середній бал (9 кл.)"));
  cbShowAvg200->hide();
  cbShowAvg12->hide();
  cbShowAvg9->hide();  // shown by the deferred start
}

void TMainF::ShowError(const QString& text) {
  Dialogs().message(this, QMessageBox::Critical, text);
}

void TMainF::ShowWait(bool visible, const QString& text) {
  if (visible) {
    WaitPanel->raise();
    CenterWaitPanel();
    WaitPanel->ProgressBar->setRange(0, 0);  // endless
    WaitPanel->lblWaitStatus->setText(text);
    WaitPanel->show();
  } else {
    WaitPanel->hide();
    WaitPanel->lblWaitStatus->clear();
  }
}

void TMainF::CenterWaitPanel() {
  const QWidget* area = centralWidget();
  WaitPanel->move(area->width() / 2 - WaitPanel->width() / 2, area->height() / 2 - WaitPanel->height() / 2);
}

void TMainF::ShowHints(const QStringList& paragraphs) {
  QString text;
  for (const QString& p : paragraphs) text += p + QStringLiteral("\n\n");
  lblHelp1->setText(text);
}

bool TMainF::IsBackSide() const {
  return ToggleSwitch1->isChecked();
}

int TMainF::SelectedPupilIndex() const {
  const int row = lbPupils->currentRow();
  return (row >= 0 && row < lbPupils->count() && row < Pupils.size()) ? row : -1;
}

const TPupil* TMainF::SelectedPupil() const {
  const int i = SelectedPupilIndex();
  return i < 0 ? nullptr : &Pupils[i];
}

TPupil* TMainF::SelectedPupil() {
  const int i = SelectedPupilIndex();
  return i < 0 ? nullptr : &Pupils[i];
}

void TMainF::SelectPupil(int index) {
  // Lines typed for one graduate are stored into that graduate before another is shown.
  if (IsDpaEntryOpen() && index != FDpaEntryPupil) CloseDpaEntry();
  if (index < 0 || index >= lbPupils->count()) return;
  if (lbPupils->currentRow() != index) {
    lbPupils->setCurrentRow(index);  // comes back here through the list's signal
    return;
  }
  SetActiveLine(nullptr);
  DrawPageBackground();
  DrawPage();
}

TClassNum TMainF::GradeElevenClass() const {
  return cbOldBlank->isChecked() ? cn11_Old : cn11;
}

void TMainF::SyncClassWithOldBlank() {
  if (CurrentClass != cn9) CurrentClass = GradeElevenClass();
}

void TMainF::OnOldBlankClicked() {
  SyncClassWithOldBlank();
  DrawPageBackground();
  DrawPage();
}

void TMainF::DeferredStart() {
  FitPreview();
  LoadCommonSettings(false);
  ShowHints({Hints::Start});
  if (DataFolder.isEmpty())
    Dialogs().message(this, QMessageBox::Warning,
                      QStringLiteral("Не вдалося створити папку для налаштувань програми.\n"
                                     "Програма працюватиме, але налаштування не буде збережено після її закриття."));
  cbShowAvg9->setVisible(CurrentClass == cn9);
  StartupPending = false;
  RedrawPreview();
  FinishSharedDataStart();
  // Queued, so the started window is painted before an import's wait panel covers it.
  if (!FPathsAtStart.isEmpty())
    QMetaObject::invokeMethod(
        this, [this, paths = std::exchange(FPathsAtStart, {})] { HandleDroppedFiles(paths); },
        Qt::QueuedConnection);
}

void TMainF::OpenAtStart(const QStringList& paths) {
  if (StartupPending)
    FPathsAtStart = paths;
  else
    HandleDroppedFiles(paths);
}

bool TMainF::event(QEvent* e) {
  UpdateWindowEvent(e);  // activation arms the update timer
  if (e->type() == QEvent::Type(DeferredStartEvent)) {
    DeferredStart();
    return true;
  }
  return QMainWindow::event(e);
}

void TMainF::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  // The settings load and the fit run once the window has been painted.
  if (!FStartPosted) {
    FStartPosted = true;
    QCoreApplication::postEvent(this, new QEvent(QEvent::Type(DeferredStartEvent)));
  }
}

void TMainF::resizeEvent(QResizeEvent* e) {
  QMainWindow::resizeEvent(e);
  if (WaitPanel && WaitPanel->isVisible()) CenterWaitPanel();
}

void TMainF::dragEnterEvent(QDragEnterEvent* e) {
  if (e->mimeData()->hasUrls() || HasVirtualFile(*e->mimeData())) e->acceptProposedAction();
}

void TMainF::dropEvent(QDropEvent* e) {
  const QMimeData& data = *e->mimeData();
  QStringList paths;
  for (const QUrl& url : data.urls())
    if (url.isLocalFile()) paths << url.toLocalFile();
  e->acceptProposedAction();
  if (!paths.isEmpty() || FBusy) {
    HandleDroppedFiles(paths);
    return;
  }
  if (!HasVirtualFile(data)) {
    ShowError(NoFileDropMessage(data));
    return;
  }
  // An attachment or a file inside an archive has no folder: a private copy under its own name
  // is read as a dropped file is, and goes only once the import has finished with it.
  try {
    const TVirtualFile file = TakeVirtualFile(data, WorkbookLimits::MaxPartBytes);
    if (!file.error.isEmpty()) {
      ShowError(file.error);
      return;
    }
    const TVirtualFileCopy copy(file);
    if (!copy.error().isEmpty()) {
      ShowError(copy.error());
      return;
    }
    const QPointer<TMainF> alive(this);
    HandleDroppedFiles({copy.path()}, true);
    // The title names the file itself; the open and save dialogs are offered the documents
    // folder, not the copy's folder that is about to go.
    if (alive && SheetFileName == copy.path()) {
      SheetFileName = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(file.name);
      UpdateLayoutCaptions();
    }
  } catch (...) {
    ShowError(QStringLiteral("Oops! ((("));
  }
}

void TMainF::HandleDroppedFiles(const QStringList& paths, bool copied) {
  if (paths.isEmpty() || FBusy) return;
  try {
    const QString path = paths.first().left(1023);
    const QFileInfo info(path);
    if (info.isDir()) {
      // A folder dragged by mistake must not end in silence: the user learns why nothing came in.
      const QString name = QFileInfo(QDir::cleanPath(path)).fileName();
      ShowError(QStringLiteral("«%1» — це папка, а не файл відомості.").arg(name.isEmpty() ? path : name));
      return;
    }
    if (IsWorkbookFile(path)) {
      ImportSheet(path);
      return;
    }
    // Exactly ".blf": the extension is compared with its letter case.
    if (info.suffix() == QLatin1String("blf")) {
      // The layout is remembered, and saved, by its path: a copy that is about to go cannot be it.
      if (copied)
        ShowError(QStringLiteral("Макет бланка «%1» можна відкрити лише з папки: спершу збережіть файл у папку "
                                 "(наприклад, у «Документи»), а потім перетягніть його звідти.")
                      .arg(info.fileName()));
      else
        LoadDroppedLayout(path);
      return;
    }
    Dialogs().message(this, QMessageBox::Critical, kNotWorkbook);
  } catch (...) {
    Dialogs().message(this, QMessageBox::Critical, QStringLiteral("Oops! ((("));
  }
}
