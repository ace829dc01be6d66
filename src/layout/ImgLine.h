#pragma once
#include <QWidget>

#include "compose/LayoutModel.h"

// The marker of one layout line on the preview: a 9-pixel-high strip lying over the page at the
// line's position, its drawn row on the line's Y. Position and length come from the layout model;
// the marker only turns them into pixels and shows them.
class TImgLine : public QWidget {
  Q_OBJECT
 public:
  static constexpr int MarkerHeight = 9;
  static constexpr int LineRow = 4;  // the drawn row, so the marker's line falls on Y

  // The look of the active line; the two bitmaps of the original are 300 pixels wide, so their
  // end squares keep that proportion when stretched.
  static constexpr int BitmapWidth = 300;

  // Makes the marker of the right class for the line's kind, hidden, in the normal look.
  // assoc is the associated line's marker for a linked line.
  static TImgLine* Create(TLayoutModel* layout, TLineId id, TImgLine* assoc, float pixPerMM, QWidget* parent);

  TImgLine(TLayoutModel* layout, TLineId id, float pixPerMM, QWidget* parent);

  TLineId LineId() const { return FId; }
  TLineKind Kind() const { return TLayoutModel::Kind(FId); }
  bool IsBackSide() const { return TLayoutModel::IsBackSide(FId); }
  TClassNum ClassNum() const { return TLayoutModel::ClassOf(FId); }

  int X() const { return FLayout->X(FId); }
  double Y() const { return FLayout->Y(FId); }
  int Length() const { return FLayout->Length(FId); }
  // Through the model, so every reader of the layout sees the new value.
  void SetX(int x);
  void SetY(double y);
  void SetLength(int length);

  bool IsDragging() const { return FIsDragging; }
  void SetDragging(bool dragging) { FIsDragging = dragging; }

  float PixPerMM() const { return FPixPerMM; }
  // Places the marker from the model's values with the given (or the last) scale and rebuilds the
  // hint; run after every change of the line or of the scale.
  void ReScale(float pixPerMM);
  void ReScale();

  void SetGrey();
  void SetBlack();
  bool IsBlack() const { return FBlack; }

  // Pixel geometry at a scale; halves round to the even pixel.
  static QRect MarkerRect(int x, double y, int length, float pixPerMM);
  // The rich hint with the position, X whole, Y with one decimal in the system's notation.
  static QString HintText(int x, double y);
  // Y with one decimal, at least 4 characters wide, the system's decimal separator.
  static QString FormatTenths(double y);

 Q_SIGNALS:
  // The mouse on the marker, pos in the marker's pixels; the window moves the line. The marker
  // keeps the pointer from a press to the release.
  void mouseDown(TImgLine* line, Qt::MouseButton button, Qt::MouseButtons held, const QPoint& pos);
  void mouseMove(TImgLine* line, const QPoint& pos);
  void mouseUp(TImgLine* line, Qt::MouseButton button, const QPoint& pos);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  TLayoutModel* FLayout;
  TLineId FId;
  float FPixPerMM;
  bool FIsDragging = false;
  bool FBlack = false;
};

// A line whose X is that of its associated line: it moves only up and down.
class TXLnkImgLine : public TImgLine {
  Q_OBJECT
 public:
  TXLnkImgLine(TLayoutModel* layout, TLineId id, TImgLine* assoc, float pixPerMM, QWidget* parent);
  TImgLine* AssocIL() const { return FAssocIL; }

 private:
  TImgLine* FAssocIL;
};

// A line whose Y is that of its associated line: it moves only sideways.
class TYLnkImgLine : public TImgLine {
  Q_OBJECT
 public:
  TYLnkImgLine(TLayoutModel* layout, TLineId id, TImgLine* assoc, float pixPerMM, QWidget* parent);
  TImgLine* AssocIL() const { return FAssocIL; }

 private:
  TImgLine* FAssocIL;
};
