#pragma once
#include <QPoint>
#include <Qt>

class TImgLine;

// Moves a layout line by the mouse or by an arrow key and remembers where the line stood
// before, so the caller can record the move once it is complete. Only the moved line changes
// here; lines linked to it follow when the caller records the move and the layout is applied.
//
// A drag keeps the point where the marker was grabbed under the pointer and lands on whole
// millimetres, halves to the even millimetre. A line moves only along the axes it owns: an
// X-linked line only up and down, a Y-linked line only sideways.
class TLineMover {
 public:
  // A button went down at pos (pixels inside the marker), held being all buttons now down. The
  // left button starts a drag of the line; another button ends a drag unless the left button
  // is still down.
  void Press(TImgLine* line, Qt::MouseButton button, Qt::MouseButtons held, const QPoint& pos);
  // The pointer at pos inside the marker; the line follows while it is being dragged. True when
  // the line moved.
  bool Drag(TImgLine* line, const QPoint& pos);
  // A button came up. The release of the left button ends the drag; true when the drag left the
  // line elsewhere than the press found it, which is a move to record.
  bool Release(TImgLine* line, Qt::MouseButton button);

  // One step of an arrow key released with these modifiers; true when the line moved. Left and
  // Right move 1 mm; Up and Down 0.2 mm with Ctrl as the only modifier, else 1 mm.
  bool KeyStep(TImgLine* line, int key, Qt::KeyboardModifiers modifiers);

  // Where the line of the last press or key step stood before it moved.
  int OldX() const { return FOldX; }
  double OldY() const { return FOldY; }

  static bool IsArrowKey(int key);
  static double VerticalStep(Qt::KeyboardModifiers modifiers);
  // The coordinate a drag gives, from the pointer inside the marker (pointer), the marker's
  // edge in the panel (edge) and the grab point inside the marker (grab); halves to even.
  static int DragX(int pointer, int edge, int grab, float pixPerMM);
  static int DragY(int pointer, int edge, int grab, float pixPerMM);

 private:
  void NoteOldPosition(const TImgLine* line);

  QPoint FPressPoint;
  int FOldX = 0;
  double FOldY = 0.0;
};
