// The layout lines of the main window: their markers on the preview, the active line, which
// markers are shown, and moving the lines with the mouse and the arrow keys, with undo.
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTabWidget>
#include <QTextEdit>

#include "core/frmMain.h"
#include "layout/ImgLine.h"

namespace {
// A widget in which the arrow keys move a text cursor.
bool IsEditingText(const QWidget* w) {
  if (const auto* edit = qobject_cast<const QLineEdit*>(w)) return !edit->isReadOnly();
  if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(w)) return !spin->isReadOnly();
  if (const auto* memo = qobject_cast<const QPlainTextEdit*>(w)) return !memo->isReadOnly();
  if (const auto* rich = qobject_cast<const QTextEdit*>(w)) return !rich->isReadOnly();
  if (const auto* combo = qobject_cast<const QComboBox*>(w)) return combo->isEditable();
  return false;
}

// The window sees the arrow keys before the control that has the focus, whichever it is: the
// release of an arrow moves the active line one step. Holding a key gives one step, at its
// release, so the releases of the key's auto-repeat are passed by. The step follows the
// modifiers held when the arrow went down: a hand that lets go of Ctrl a moment before the
// arrow still meant Ctrl+arrow.
class TArrowKeyWatch : public QObject {
 public:
  explicit TArrowKeyWatch(TMainF* window) : QObject(window), FWindow(window) { qApp->installEventFilter(this); }
  ~TArrowKeyWatch() override { qApp->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!TLineMover::IsArrowKey(key->key())) return false;
    const auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != FWindow) return false;
    if (type == QEvent::KeyPress) {
      if (!key->isAutoRepeat()) FPressModifiers[key->key()] = key->modifiers();
      return MovesLineNotView();
    }
    if (key->isAutoRepeat()) return false;
    const Qt::KeyboardModifiers modifiers = FPressModifiers.value(key->key(), key->modifiers());
    // Taken when it moved the line, so it does not reach the parents' turn as well.
    if (!FWindow->FormKeyUp(key->key(), modifiers)) return false;
    FPressModifiers.remove(key->key());
    return true;
  }

 private:
  // With a line active and the focus on the page, the arrows move the line, not the view.
  bool MovesLineNotView() const {
    const QWidget* focus = QApplication::focusWidget();
    return FWindow->ActiveLine && focus && !IsEditingText(focus) && FWindow->sScrollBox->isAncestorOf(focus);
  }

  TMainF* FWindow;
  QHash<int, Qt::KeyboardModifiers> FPressModifiers;  // by arrow key, as it went down
};
}  // namespace

void TMainF::CreateLayoutLines() {
  // The preview's scale is applied by the first fit of the page, which rescales the lines; until
  // then the markers are hidden and any scale will do.
  constexpr float kUnscaled = 1.0f;
  TImgLine* markers[LineCount] = {};
  for (TLineId id : TLayoutModel::AllLines()) {
    const TLineId assoc = TLayoutModel::Assoc(id);
    TImgLine* line =
        TImgLine::Create(&Layout, id, assoc == LineCount ? nullptr : markers[assoc], kUnscaled, PanelPreview);
    markers[id] = line;
    (line->IsBackSide() ? BackLines : FrontLines) << line;
    connect(line, &TImgLine::mouseDown, this, &TMainF::ImgLineMouseDown);
    connect(line, &TImgLine::mouseMove, this, &TMainF::ImgLineMouseMove);
    connect(line, &TImgLine::mouseUp, this,
            [this](TImgLine* l, Qt::MouseButton button, const QPoint&) { ImgLineMouseUp(l, button); });
  }
  new TArrowKeyWatch(this);
  // Whatever changes a line (applying the fields, a layout file, a move) moves its marker too.
  Layout.OnLineChanged = [this](TLineId id) {
    if (TImgLine* line = Marker(id)) line->ReScale();
    if (ActiveLine && ActiveLine->LineId() == id) StatusPanels[3]->setText(ActiveLineStatusText());
  };
}

TImgLine* TMainF::Marker(TLineId id) const {
  for (const QList<TImgLine*>* lines : {&FrontLines, &BackLines})
    for (TImgLine* line : *lines)
      if (line->LineId() == id) return line;
  return nullptr;
}

void TMainF::RescaleLines(float pixPerMM) {
  for (TImgLine* line : FrontLines) line->ReScale(pixPerMM);
  for (TImgLine* line : BackLines) line->ReScale(pixPerMM);
}

void TMainF::SetActiveLine(TImgLine* line) {
  if (ActiveLine) ActiveLine->SetGrey();
  ActiveLine = line;
  if (line) {
    PanelPreview->setFocus();
    line->SetBlack();
  }
  StatusPanels[3]->setText(ActiveLineStatusText());
}

QString TMainF::ActiveLineStatusText() const {
  if (!ActiveLine) return QString();
  return QStringLiteral("Активна линія - зліва: %1 мм; зверху: %2 мм")
      .arg(QString::number(ActiveLine->X()), TImgLine::FormatTenths(ActiveLine->Y()));
}

void TMainF::SetMarkersVisibility(bool backSide, bool blankShown, TClassNum cls) {
  for (const QList<TImgLine*>* lines : {&FrontLines, &BackLines})
    for (TImgLine* line : *lines)
      line->setVisible(TLayoutModel::LineVisibleFor(line->LineId(), backSide, blankShown, cls));
}

void TMainF::SetSchoolDopMarkersVisible(bool top, bool low) {
  Marker(SchoolTopDopLine)->setVisible(top);
  Marker(SchoolLowDopLine)->setVisible(low);
}

void TMainF::SetDopAwardMarkerVisible(TLineId id, bool visible) {
  if (id != DopAwardLine && id != DopAward11Line) return;
  Marker(id)->setVisible(visible);
}

// --- Moving the lines ---

void TMainF::ImgLineMouseDown(TImgLine* line, Qt::MouseButton button, Qt::MouseButtons held, const QPoint& pos) {
  SetActiveLine(line);
  LineMover.Press(line, button, held, pos);
}

void TMainF::ImgLineMouseMove(TImgLine* line, const QPoint& pos) {
  // Only the dragged line follows the pointer; the lines linked to it follow at the release.
  LineMover.Drag(line, pos);
}

void TMainF::ImgLineMouseUp(TImgLine* line, Qt::MouseButton button) {
  if (LineMover.Release(line, button)) FinishLineMove(line);
}

bool TMainF::FormKeyUp(int key, Qt::KeyboardModifiers modifiers) {
  if (!ActiveLine || IsEditingText(QApplication::focusWidget())) return false;
  if (!LineMover.KeyStep(ActiveLine, key, modifiers)) return false;
  FinishLineMove(ActiveLine);
  return true;
}

void TMainF::FinishLineMove(TImgLine* line) {
  if (sPageControl1->currentWidget() != tshMaket) sPageControl1->setCurrentWidget(tshMaket);
  LayoutDoc.RecordMove(line->LineId(), LineMover.OldX(), LineMover.OldY());
  RedrawPreview();
  DrawPage();
}

void TMainF::acUndoExecute() {
  if (!LayoutDoc.CanUndo()) return;
  LayoutDoc.Undo();
  RedrawPreview();
  DrawPage();
}
