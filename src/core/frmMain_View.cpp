// The preview view of the main window: the page panel with its two image layers (the grey blank
// under the graduate's data), the fit of the page to the window, the redraw entry points, the
// blank-shown toggle, the side switch, panning with the mouse and the zoom read-out; the page
// drawn at the screen's pixel ratio, the fit command and the side columns that give way to it.
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <algorithm>

#include "compose/BlankImitation.h"
#include "compose/FrontSpread.h"
#include "core/frmMain.h"
#include "core/Ribbon.h"
#include "core/SheetCheckPanel.h"
#include "layout/ImgLine.h"
#include "layout/PreviewLayers.h"

namespace {
// The page stands this many pixels in from the scroll box's left and top edges.
constexpr int kPanelOffset = 2;

const QString kBlankHint = QStringLiteral(
    "<b>Показати / Сховати бланк додатку</b><p><p>Бланк показано сірим кольором тільки на попередньому "
    "перегляді.<br>На принтер він не виводиться.");
const QString kSideHint =
    QStringLiteral("Переключення до розвороту з оцінками<br>або до задньої сторони додатку");
const QString kFitPageHint =
    QStringLiteral("Припасувати сторінку до вікна (Ctrl+0)<br>після зміни розміру вікна");
const QString kFrontCaption = QStringLiteral("с. 2-3");
const QString kBackCaption = QStringLiteral("с. 1-4");

// Widths in pixels and alignment of the six status panels.
struct TPanelLook {
  int Width;
  Qt::Alignment Align;
};
constexpr TPanelLook kStatusPanels[] = {
    {100, Qt::AlignCenter}, {100, Qt::AlignLeft | Qt::AlignVCenter},
    {250, Qt::AlignCenter}, {300, Qt::AlignLeft | Qt::AlignVCenter},
    {120, Qt::AlignCenter}, {400, Qt::AlignRight | Qt::AlignVCenter},
};

// Puts the side switch at the top of a context menu of the page.
void PutOnTop(QMenu* menu, QAction* action) {
  const QList<QAction*> items = menu->actions();
  if (items.isEmpty()) {
    menu->addAction(action);
    return;
  }
  menu->insertAction(items.first(), action);
  menu->insertSeparator(items.first());
}

// Watches the window's central widget and narrows the side columns whenever its width changes.
class TSideColumnsFit : public QObject {
 public:
  TSideColumnsFit(QWidget* central, std::function<void()> fit) : QObject(central), FFit(std::move(fit)) {
    central->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::Resize) FFit();
    return QObject::eventFilter(watched, e);
  }

 private:
  std::function<void()> FFit;
};
}  // namespace

void TMainF::CreatePreviewView() {
  Target.ScreenDpi = SystemScreenDpi();
  Target.InitPreviewScale();

  // The page sits on a host so that it can stand a little in from the scroll box's edges.
  sScrollBox->takeWidget();
  FPreviewHost = new QWidget;
  FPreviewHost->setObjectName(QStringLiteral("PreviewHost"));
  PanelPreview->setParent(FPreviewHost);
  PanelPreview->move(kPanelOffset, kPanelOffset);
  PanelPreview->show();
  sScrollBox->setWidget(FPreviewHost);

  // The two layers go under the markers, which were made on the panel before them.
  ImgBlank = new TPreviewLayer(QStringLiteral("ImgBlank"), QImage::Format_RGB32, PanelPreview);
  ImgPreview =
      new TPreviewLayer(QStringLiteral("ImgPreview"), QImage::Format_ARGB32_Premultiplied, PanelPreview);
  ImgPreview->lower();
  ImgBlank->lower();
  ImgPreview->PopupMenu = MainPopupMenu;
  connect(ImgPreview, &TPreviewLayer::mouseDown, this, &TMainF::ImgPreviewMouseDown);
  connect(ImgPreview, &TPreviewLayer::mouseMove, this, &TMainF::ImgPreviewMouseMove);
  connect(ImgPreview, &TPreviewLayer::mouseUp, this, [this] { ImgPreviewMouseUp(); });
  connect(ImgPreview, &TPreviewLayer::contextMenuAt, this, &TMainF::ShowImgPreviewMenu);
  for (TPreviewLayer* layer : {ImgBlank, ImgPreview})
    connect(layer, &TPreviewLayer::pixelRatioChanged, this, &TMainF::RedrawAtScreenRatio);
  SetPanelClientSize(PanelPreview->size());  // the layers fill the panel until the first fit

  if (!mmDPA) {
    mmDPA = new QPlainTextEdit(PanelPreview);
    mmDPA->setObjectName(QStringLiteral("mmDPA"));
    QPalette silver = mmDPA->palette();
    silver.setColor(QPalette::Base, BlankColor());
    mmDPA->setPalette(silver);
    mmDPA->hide();
  }
  mmDPA->raise();

  acBlankAppearance = new QAction(QStringLiteral("Показати бланк"), this);
  acBlankAppearance->setObjectName(QStringLiteral("acBlankAppearance"));
  acBlankAppearance->setCheckable(true);
  acBlankAppearance->setChecked(true);
  acBlankAppearance->setToolTip(kBlankHint);
  acBlankAppearance->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
  connect(acBlankAppearance, &QAction::triggered, this, &TMainF::acBlankAppearanceExecute);

  acSideSwitch = new QAction(QStringLiteral("Перегорнути додаток"), this);
  acSideSwitch->setObjectName(QStringLiteral("acSideSwitch"));
  acSideSwitch->setCheckable(true);
  acSideSwitch->setToolTip(kSideHint);
  acSideSwitch->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
  // The status-bar switch shares the command: its state and caption follow the command's, and a
  // click on it runs the command.
  connect(acSideSwitch, &QAction::toggled, this, [this](bool back) {
    ToggleSwitch1->setChecked(back);
    ToggleSwitch1->setText(back ? kBackCaption : kFrontCaption);
  });
  connect(acSideSwitch, &QAction::triggered, this, &TMainF::acSideSwitchExecute);
  connect(ToggleSwitch1, &QToolButton::clicked, acSideSwitch, &QAction::trigger);
  ToggleSwitch1->setChecked(false);
  ToggleSwitch1->setText(kFrontCaption);
  ToggleSwitch1->setToolTip(kSideHint);
  acFitPage = NewCommand(this, "acFitPage", QStringLiteral("Припасувати сторінку до вікна"),
                         style()->standardIcon(QStyle::SP_TitleBarMaxButton));
  acFitPage->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
  acFitPage->setToolTip(kFitPageHint);
  connect(acFitPage, &QAction::triggered, this, &TMainF::acFitPageExecute);
  addActions({acBlankAppearance, acSideSwitch, acFitPage});

  // The view page: the blank, the side, the fit, then the class command that is there already.
  auto* view = static_cast<QHBoxLayout*>(tshView->layout());
  view->insertWidget(0, NewRibbonButton(tshView, acBlankAppearance));
  view->insertWidget(1, NewRibbonButton(tshView, acSideSwitch));
  view->insertWidget(2, NewRibbonButton(tshView, acFitPage));

  // The side columns no longer hold fixed widths: on a narrow window they give way to the page.
  new TSideColumnsFit(centralWidget(), [this] { FitSideColumns(); });
  FitSideColumns();

  if (!BackPopupMenu) {
    BackPopupMenu = new QMenu(this);
    BackPopupMenu->setObjectName(QStringLiteral("BackPopupMenu"));
  }
  PutOnTop(MainPopupMenu, acSideSwitch);
  PutOnTop(BackPopupMenu, acSideSwitch);

  const int last = int(std::size(kStatusPanels)) - 1;
  for (int i = 0; i < StatusPanels.size() && i <= last; ++i) {
    StatusPanels[i]->setAlignment(kStatusPanels[i].Align);
    // The last panel gives way to the average check boxes at the bar's right end on a narrow
    // screen; the others keep their widths.
    if (i == last)
      StatusPanels[i]->setMaximumWidth(kStatusPanels[i].Width);
    else
      StatusPanels[i]->setFixedWidth(kStatusPanels[i].Width);
  }
  // On a window narrower still the panels are cut off at the right, as a status bar does,
  // instead of widening the window.
  sStatusBar->setMinimumWidth(1);

  connect(this, &TMainF::pageChanged, this, &TMainF::DrawPage);
}

bool TMainF::IsBlankShown() const { return acBlankAppearance->isChecked(); }

void TMainF::SetPanelClientSize(const QSize& size) {
  PanelPreview->resize(size);
  FPreviewHost->resize(size.width() + 2 * kPanelOffset, size.height() + 2 * kPanelOffset);
  ImgBlank->setGeometry(QRect(QPoint(0, 0), size));
  ImgPreview->setGeometry(QRect(QPoint(0, 0), size));
}

void TMainF::FitPreview() {
  // Without scroll bars the client area is the whole visible area of the box.
  const Qt::ScrollBarPolicy horz = sScrollBox->horizontalScrollBarPolicy();
  const Qt::ScrollBarPolicy vert = sScrollBox->verticalScrollBarPolicy();
  sScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  sScrollBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FitPreviewTo(sScrollBox->viewport()->size());
  sScrollBox->setHorizontalScrollBarPolicy(horz);
  sScrollBox->setVerticalScrollBarPolicy(vert);
}

void TMainF::FitPreviewTo(const QSize& client) {
  const QSize outer = FitPageToBox(client, Layout.PageWidth, Layout.PageHeight, kPanelOffset);
  if (outer.isEmpty()) return;  // no room at all: keep the scale
  // The scale comes from the height; the width then follows from the page width at that scale.
  Target.FitPreviewScale(Layout.PageHeight, outer.height());
  ApplyPreviewScale();
}

void TMainF::ApplyPreviewScale() {
  const long double ppm = Target.PixPerMM;
  SetPanelClientSize(QSize(RoundHalfEven(Layout.PageWidth * ppm), RoundHalfEven(Layout.PageHeight * ppm)));

  const long double zoom = Target.PreviewZoom;
  QFont font = mmDPA->font();
  font.setPointSize(qMax(1, RoundHalfEven(zoom * 12)));
  mmDPA->setFont(font);
  mmDPA->resize(RoundHalfEven(zoom * 370), RoundHalfEven(zoom * 105));

  RescaleLines(Target.PixPerMM);
  StatusPanels[4]->setText(ZoomReadout(Target.PreviewZoom));
}

void TMainF::acFitPageExecute() {
  FitPreview();
  RedrawPreview();
  DrawPage();
}

void TMainF::RedrawAtScreenRatio() {
  // Before the deferred start nothing is on the page yet; while printing the preview waits; and
  // the second layer's notice finds both drawn already.
  if (StartupPending || Target.OutputTarget != otPreview) return;
  if (ImgBlank->IsImageAtScreenRatio() && ImgPreview->IsImageAtScreenRatio()) return;
  RedrawPreview();
  DrawPage();
}

void TMainF::FitSideColumns() {
  const QWidget* central = centralWidget();
  const QLayout* body = PanelLeft->parentWidget()->layout();
  int chrome = 2 * sScrollBox->frameWidth();
  int spacing = 0;
  // The body's margins and the spacing between its three columns.
  if (QLayoutItem* item = body ? body->itemAt(1) : nullptr; item && item->layout()) {
    const QMargins m = item->layout()->contentsMargins();
    spacing = qMax(0, item->layout()->spacing());
    chrome += m.left() + m.right() + 2 * spacing;
  }
  // The check column, while shown, narrows only when the list would have to: the hint column
  // narrows and folds away first, then the check column gives way, then the list.
  const bool check = SheetCheckPanel && !SheetCheckPanel->isHidden();
  if (check) {
    const int room = central->width() - chrome - spacing - (central->width() + 1) / 2 - kListColumnWidth;
    const int width = std::clamp(room, TSheetCheckPanel::NarrowestWidth, TSheetCheckPanel::PreferredWidth);
    SheetCheckPanel->setFixedWidth(width);
    chrome += spacing + width;
  }
  TSideColumnWidths widths = SideColumnWidths(central->width(), chrome);
  if (check && widths.Right > 0 && widths.Left < kListColumnWidth)
    widths = {qMin(kListColumnWidth, widths.Left + spacing + widths.Right), 0};
  PanelLeft->setFixedWidth(widths.Left);
  PanelRight->setVisible(widths.Right > 0);
  if (widths.Right > 0) PanelRight->setFixedWidth(widths.Right);
}

void TMainF::PlaceDpaBox(const QPoint& topLeft) { mmDPA->move(topLeft); }

void TMainF::DrawPageBackground() {
  const long double ppm = Target.PixPerMM;
  SetPanelClientSize(QSize(RoundHalfEven(Layout.PageWidth * ppm), RoundHalfEven(Layout.PageHeight * ppm)));
  ImgBlank->Clear(Qt::white);

  const bool back = IsBackSide();
  SetMarkersVisibility(back, IsBlankShown(), CurrentClass);

  // A copy of the drawing state bound to the blank layer: the imitation is screen-only, whatever
  // the target is doing.
  QPainter painter(&ImgBlank->Image());
  TPageTarget blank = Target;
  blank.OutputTarget = otPreview;
  blank.SetPainter(&painter);
  const std::optional<TDpaBoxPlace> box = DrawBlankImitation(blank, Layout, CurrentClass, back);
  painter.end();
  if (box) PlaceDpaBox(box->TopLeft);
  ImgBlank->update();
}

void TMainF::DrawPage() {
  if (Target.OutputTarget == otPrinter) {
    Target.NameCenterX = Layout.NameCenterX;
    ComposeCurrentSide(Target);
    return;
  }
  // See-through over the blank; opaque white while the blank is hidden.
  ImgPreview->Clear(IsBlankShown() ? QColor(Qt::transparent) : QColor(Qt::white));
  PaintOnPreview([this](TPageTarget& target) { ComposeCurrentSide(target); });
}

void TMainF::PaintOnPreview(const std::function<void(TPageTarget&)>& draw) {
  if (Target.OutputTarget != otPreview) return;  // while printing the preview is left alone
  ImgPreview->FitImageToSize();
  QPainter painter(&ImgPreview->Image());
  // The erase operations fill with the background: it lets the blank show through again.
  painter.setBackground(IsBlankShown() ? QColor(Qt::transparent) : QColor(Qt::white));
  QPainter* const previous = Target.Painter();
  Target.SetPainter(&painter);
  Target.NameCenterX = Layout.NameCenterX;
  draw(Target);
  Target.SetPainter(previous);
  painter.end();
  ImgPreview->update();
}

void TMainF::RedrawPreview() {
  ImgPreview->Clear(IsBlankShown() ? QColor(Qt::transparent) : QColor(Qt::white));
  DrawPageBackground();
  // The school name and year show on the front spread even before a graduate is selected; the
  // rest of the data waits for DrawPage.
  if (IsBackSide()) return;
  PaintOnPreview([this](TPageTarget& target) {
    if (const std::optional<TSchoolDopMarkers> markers = DrawSchoolAndYear(target, BuildComposeInput()))
      SetSchoolDopMarkersVisible(markers->Top, markers->Low);
  });
}

void TMainF::acBlankAppearanceExecute() {
  const bool shown = IsBlankShown();
  ImgBlank->setVisible(shown);
  SetMarkersVisibility(IsBackSide(), shown, CurrentClass);
  // The data layer anew on its new background; the composition also decides again on the
  // markers it controls (the extra school-name lines, a continuation award line).
  DrawPage();
}

void TMainF::acSideSwitchExecute() {
  const bool back = IsBackSide();
  // The typed DPA lines belong to the front spread: leaving it stores them, as a click does.
  if (back) CloseDpaEntry(false);
  ImgPreview->setToolTip(QString());
  ImgPreview->PopupMenu = back ? BackPopupMenu : MainPopupMenu;
  DrawPageBackground();  // sets the markers' visibility for the new side too
  DrawPage();
}

void TMainF::ShowImgPreviewMenu(const QPoint& globalPos) {
  if (ImgPreview->PopupMenu) Dialogs().popupMenu(ImgPreview->PopupMenu, globalPos);
}

void TMainF::ImgPreviewMouseDown(Qt::MouseButton button, const QPoint& pos) {
  if (button != Qt::LeftButton) return;
  FPressPoint = pos;
  if (!FPanning) QApplication::setOverrideCursor(Qt::SizeAllCursor);
  FPanning = true;
}

void TMainF::ImgPreviewMouseMove(const QPoint& pos) {
  if (!FPanning) return;
  // The page follows the pointer: the content moves by the pointer's offset from the press point,
  // which brings the point under the pointer back to where it was pressed.
  if (pos.x() != FPressPoint.x()) {
    QScrollBar* bar = sScrollBox->horizontalScrollBar();
    bar->setValue(bar->value() - (pos.x() - FPressPoint.x()));
  }
  if (pos.y() != FPressPoint.y()) {
    QScrollBar* bar = sScrollBox->verticalScrollBar();
    bar->setValue(bar->value() - (pos.y() - FPressPoint.y()));
  }
}

void TMainF::ImgPreviewMouseUp() {
  if (!FPanning) return;
  FPanning = false;
  QApplication::restoreOverrideCursor();
}
