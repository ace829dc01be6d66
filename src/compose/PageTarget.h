#pragma once
#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

#include "compose/LineGeom.h"

class QPainter;
class TDtkFont;

// Where the composition is drawn: the preview's data layer or the printer canvas.
enum TOutputTarget { otPreview, otPrinter };

// What the print job reads from the printer at its start.
struct TPrinterGeometry {
  int HorzRes = 600;        // pixels per inch
  int VertRes = 600;        // pixels per inch
  double LeftOffset = 0.0;  // inches from the paper's left edge to the printable area
  double TopOffset = 0.0;   // inches from the paper's top edge to the printable area
};

// Rounds to the nearest whole number, halves to the even neighbour (the default FP mode).
int RoundHalfEven(long double value);

// The X on which the full name and the two main school-name lines are centred: the line's X
// plus its half-length, the half rounded to whole millimetres with halves to even.
int ComputeNameCenterX(int fio1X, int fio1Length);

// The logical dots per inch of the primary screen; 96 when there is none.
int SystemScreenDpi();

// One page, two targets: the drawing state (scale, target, printer mapping) and the primitives
// that place texts and lines at millimetre positions on whatever painter is bound. The same
// composition code draws the preview and the printed page through it.
class TPageTarget {
 public:
  // --- Drawing state ---
  TOutputTarget OutputTarget = otPreview;
  float PreviewZoom = 1.5f;
  float PixPerMM = 0.0f;  // preview pixels per millimetre, the same both ways
  int NameCenterX = 0;    // whole millimetres
  float Xcorr = 0.0f;     // printer correction, millimetres; never applied to the preview
  float Ycorr = 0.0f;
  TPrinterGeometry Printer;
  int ScreenDpi = 96;  // logical pixels per inch of the screen

  // The painter everything is drawn with; null draws nothing.
  void SetPainter(QPainter* painter) { FPainter = painter; }
  QPainter* Painter() const { return FPainter; }

  // --- Scale ---
  // PixPerMM from the screen resolution and the zoom; runs once at start.
  void InitPreviewScale();
  // Fits pageDimMm millimetres into pixels and returns the zoom that results. A page dimension
  // of zero or less cannot be fitted: the scale stays as it is and the current zoom is returned.
  float FitPreviewScale(int pageDimMm, int pixels);

  // --- Mapping of millimetres to pixels of the current target ---
  int MapX(long double mm) const;
  int MapY(long double mm) const;

  // --- Fonts ---
  // Puts a category font on the painter: on the printer at its point size (rendered at the
  // printer's resolution), on the preview at its screen pixel height times PreviewZoom.
  void SelectFont(const QFont& font, const QColor& color = Qt::black);
  void SelectFont(const TDtkFont& font);
  // The pixel height a point size gets on the preview.
  int PreviewPixelSize(double pointSize) const;
  QColor TextColor = Qt::black;  // the colour texts are drawn in

  // --- Primitives: X whole millimetres, Y millimetres, Y is the bottom of the text cell ---
  void TextOutMM(int x, const QString& text, double y);
  void TextOutNameCenter(const QString& text, double y);
  void TextOutLineCenter(const TLineGeom& geom, const QString& text);
  void LineOutMM(const TLineGeom& geom);
  void SegmentOutMM(int x1, int x2, double y1, double y2);
  // Preview only: they do nothing on the printer.
  void EraseBandMM(int x1, int x2, double y);
  void EraseTextMM(int x, const QString& text, double y);
  void EraseTextCenterMM(int centerX, const QString& text, double y);

  // The text cell of a text in the painter's font, in pixels of the painter's device.
  QSize TextCell(const QString& text) const;

 private:
  void DrawTextCell(int left, int top, const QString& text);
  void FillErase(const QRect& rect);
  int PreviewPx(long double value) const;

  QPainter* FPainter = nullptr;
};
