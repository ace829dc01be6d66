/*
 * Turns mouse presses, drags, releases and arrow keys into new positions for one layout line: X in
 * whole millimetres, Y in millimetres, each axis only when the line's kind leaves it free. Press
 * stores the grab point and the line's position. Drag turns pointer pixels into millimetres
 * through the line's pixels per millimetre. Release compares the end position with the stored one.
 * KeyStep stores the position itself before stepping, so OldX and OldY always describe the start
 * of the last press or key step.
 */
#include "layout/LineMover.h"

#include <cmath>

#include "layout/ImgLine.h"

namespace {
constexpr double kFineStep = 0.2;
constexpr double kStep = 1.0;

// The division is done in long double, and nearbyint uses the default rounding, so halves go to
// even: 250 pixels at 4 px/mm gives 62.5, which becomes 62.
int PixelsToMM(long double pixels, float pixPerMM) {
  return static_cast<int>(std::nearbyint(pixels / static_cast<long double>(pixPerMM)));
}
}  // namespace

void TLineMover::NoteOldPosition(const TImgLine* line) {
  FOldX = line->X();
  FOldY = line->Y();
}

void TLineMover::Press(TImgLine* line, Qt::MouseButton button, Qt::MouseButtons held, const QPoint& pos) {
  if (button != Qt::LeftButton) {
    // A second button pressed during a drag must not drop the move made so far unrecorded; a
    // drag whose release never came is over, though.
    if (!held.testFlag(Qt::LeftButton)) line->SetDragging(false);
    return;
  }
  line->SetDragging(true);
  FPressPoint = pos;
  NoteOldPosition(line);
}

bool TLineMover::Drag(TImgLine* line, const QPoint& pos) {
  // A pointer still at the grab point puts the marker where it already stands, so nothing is
  // computed.
  if (!line->IsDragging() || pos == FPressPoint) return false;
  const float ppm = line->PixPerMM();
  // A zero or negative scale would divide by zero or move the line the wrong way.
  if (ppm <= 0.0f) return false;
  const int x = line->X();
  const double y = line->Y();
  if (line->Kind() != lkXLinked) {
    const int newX = DragX(pos.x(), line->x(), FPressPoint.x(), ppm);
    if (newX != line->X()) line->SetX(newX);
  }
  if (line->Kind() != lkYLinked) line->SetY(DragY(pos.y(), line->y(), FPressPoint.y(), ppm));
  // Compares with the position before this one event, not with the position at the press.
  return line->X() != x || line->Y() != y;
}

bool TLineMover::Release(TImgLine* line, Qt::MouseButton button) {
  if (button != Qt::LeftButton || !line->IsDragging()) return false;
  line->SetDragging(false);
  // A drag that returns to its start counts as no move.
  return line->X() != FOldX || line->Y() != FOldY;
}

bool TLineMover::IsArrowKey(int key) {
  return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

double TLineMover::VerticalStep(Qt::KeyboardModifiers modifiers) {
  const Qt::KeyboardModifiers held =
      modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  // Only these four modifiers count. Ctrl with Shift gives 1 mm, and a keypad flag does not stop
  // the fine step.
  return held == Qt::ControlModifier ? kFineStep : kStep;
}

bool TLineMover::KeyStep(TImgLine* line, int key, Qt::KeyboardModifiers modifiers) {
  const bool horizontal = key == Qt::Key_Left || key == Qt::Key_Right;
  if (!IsArrowKey(key)) return false;
  // A locked axis is refused before the old position is noted, so OldX and OldY keep their last
  // values.
  if (horizontal && line->Kind() == lkXLinked) return false;
  if (!horizontal && line->Kind() == lkYLinked) return false;
  NoteOldPosition(line);
  switch (key) {
    case Qt::Key_Left:
      line->SetX(line->X() - 1);
      break;
    case Qt::Key_Right:
      line->SetX(line->X() + 1);
      break;
    case Qt::Key_Up:
      line->SetY(line->Y() - VerticalStep(modifiers));
      break;
    // Only Key_Down reaches here, because keys that are not arrows returned above.
    default:
      line->SetY(line->Y() + VerticalStep(modifiers));
      break;
  }
  return true;
}

int TLineMover::DragX(int pointer, int edge, int grab, float pixPerMM) {
  // Suppose the pointer is 30 px inside the marker, the marker's edge is at 100 px and the grab
  // was at 10 px. That gives 120 px, which at 4 px/mm is 30 mm.
  return PixelsToMM(static_cast<long double>(pointer) + edge - grab, pixPerMM);
}

int TLineMover::DragY(int pointer, int edge, int grab, float pixPerMM) {
  // The marker's drawn row lies that far below its top edge: Y follows the drawn line.
  return PixelsToMM(static_cast<long double>(pointer) + edge - grab + TImgLine::LineRow, pixPerMM);
}
