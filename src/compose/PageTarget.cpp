/*
 * Converts millimetre positions on the paper into pixels of the bound painter and draws texts,
 * lines and erasures there. On the preview the conversion is PixPerMM. On the printer it adds the
 * correction, removes the printable-area offset and scales by the printer's resolution. Set the
 * scale and choose a font with SelectFont before placing or erasing text, because every cell is
 * measured in the painter's current font. Texts are placed by the bottom of their cell, and
 * DrawTextCell turns the cell's top into a baseline.
 */
#include "compose/PageTarget.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPaintEngine>
#include <QPainter>
#include <QScreen>
#include <cmath>

#include "compose/Fonts.h"

namespace {
constexpr long double kMmPerInch = 25.4L;
}

// std::nearbyint follows the current rounding mode, which by default sends ties to even: 2.5 gives
// 2 and 3.5 gives 4.
int RoundHalfEven(long double value) { return static_cast<int>(std::nearbyint(value)); }

int ComputeNameCenterX(int fio1X, int fio1Length) {
  // Example: X 20 with length 85 gives 20 + round(42.5) = 20 + 42 = 62, and length 87 gives 20 +
  // 44 = 64.
  return fio1X + RoundHalfEven(static_cast<long double>(fio1Length) / 2.0L);
}

int SystemScreenDpi() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const int dpi = screen ? qRound(screen->logicalDotsPerInch()) : 0;
  // A missing screen or a non-positive reading falls back to 96, so the result is always positive.
  return dpi > 0 ? dpi : 96;
}

void TPageTarget::InitPreviewScale() {
  // Example: 96 dpi at zoom 1.5 gives 96 × 1.5 / 25.4 ≈ 5.67 pixels per millimetre.
  PixPerMM = static_cast<float>(static_cast<long double>(ScreenDpi) * PreviewZoom / kMmPerInch);
}

float TPageTarget::FitPreviewScale(int pageDimMm, int pixels) {
  // The page size comes from a layout file; a zero there must not turn the scale into infinity.
  if (pageDimMm <= 0) return PreviewZoom;
  // Example: 210 mm into 1000 pixels gives PixPerMM ≈ 4.76 and, at 96 dpi, a zoom of 4.76 × 25.4 /
  // 96 ≈ 1.26. Later preview font sizes follow that zoom.
  PixPerMM = static_cast<float>(static_cast<long double>(pixels) / pageDimMm);
  PreviewZoom = static_cast<float>(static_cast<long double>(PixPerMM) * kMmPerInch / ScreenDpi);
  return PreviewZoom;
}

int TPageTarget::PreviewPx(long double value) const {
  return RoundHalfEven(value * static_cast<long double>(PixPerMM));
}

int TPageTarget::MapX(long double mm) const {
  if (OutputTarget == otPreview) return PreviewPx(mm);
  // The correction is added in millimetres, the sum is turned into inches, the printable-area
  // offset is removed and the result is scaled to device pixels. Example: 50 mm with Xcorr 1,
  // LeftOffset 0.1 and 600 dpi gives (51 / 25.4 − 0.1) × 600 ≈ 1144.7, which rounds to 1145.
  return RoundHalfEven(
      ((mm + static_cast<long double>(Xcorr)) / kMmPerInch - static_cast<long double>(Printer.LeftOffset)) *
      Printer.HorzRes);
}

int TPageTarget::MapY(long double mm) const {
  if (OutputTarget == otPreview) return PreviewPx(mm);
  return RoundHalfEven(
      ((mm + static_cast<long double>(Ycorr)) / kMmPerInch - static_cast<long double>(Printer.TopOffset)) *
      Printer.VertRes);
}

int TPageTarget::PreviewPixelSize(double pointSize) const {
  // Points become screen pixels at 72 points per inch, then are multiplied by the zoom. Example:
  // 12 pt at 96 dpi and zoom 1.5 is 16 × 1.5 = 24 pixels.
  return RoundHalfEven(static_cast<long double>(pointSize) * ScreenDpi / 72.0L * PreviewZoom);
}

void TPageTarget::SelectFont(const QFont& font, const QColor& color) {
  TextColor = color;
  if (!FPainter) return;
  // The printer renders point sizes at its own resolution, so the font goes on unchanged.
  if (OutputTarget == otPrinter) {
    FPainter->setFont(font);
    return;
  }
  QFont scaled(font);
  // A font sized in pixels reports no point size, so the resolved point size is used instead. qMax
  // keeps the pixel size at 1 or more when a small size rounds down to 0.
  const double points = font.pointSizeF() > 0 ? font.pointSizeF() : QFontInfo(font).pointSizeF();
  scaled.setPixelSize(qMax(1, PreviewPixelSize(points)));
  FPainter->setFont(scaled);
}

void TPageTarget::SelectFont(const TDtkFont& font) {
  SelectFont(static_cast<const QFont&>(font), font.Color);
}

QSize TPageTarget::TextCell(const QString& text) const {
  if (!FPainter) return {};
  // Metrics are taken for the painter's device, so on the printer the cell is measured in printer
  // pixels.
  const QFontMetrics fm(FPainter->font(), FPainter->device());
  return {fm.horizontalAdvance(text), fm.height()};
}

void TPageTarget::DrawTextCell(int left, int top, const QString& text) {
  if (text.isEmpty()) return;
  const QFontMetrics fm(FPainter->font(), FPainter->device());
  // The pen is swapped only for the text, so lines drawn afterwards keep the painter's own pen.
  const QPen saved = FPainter->pen();
  FPainter->setPen(TextColor);
  // drawText takes the baseline; the cell's top-left lands on (left, top).
  FPainter->drawText(QPoint(left, top + fm.ascent()), text);
  FPainter->setPen(saved);
}

void TPageTarget::TextOutMM(int x, const QString& text, double y) {
  if (!FPainter) return;
  const QSize cell = TextCell(text);
  // Y marks the bottom of the cell, so the top is the mapped Y minus the cell height.
  DrawTextCell(MapX(x), MapY(y) - cell.height(), text);
}

void TPageTarget::TextOutNameCenter(const QString& text, double y) {
  if (!FPainter) return;
  const QSize cell = TextCell(text);
  const long double halfW = static_cast<long double>(cell.width()) / 2.0L;
  // On the preview, centre and half-width are combined before a single rounding. On the printer,
  // the centre is mapped with its correction and the rounded half-width is subtracted.
  const int left = OutputTarget == otPreview
                       ? RoundHalfEven(static_cast<long double>(NameCenterX) * PixPerMM - halfW)
                       : MapX(NameCenterX) - RoundHalfEven(halfW);
  DrawTextCell(left, MapY(y) - cell.height(), text);
}

void TPageTarget::TextOutLineCenter(const TLineGeom& geom, const QString& text) {
  if (!FPainter) return;
  const QSize cell = TextCell(text);
  const long double halfW = static_cast<long double>(cell.width()) / 2.0L;
  const long double ppm = PixPerMM;
  // The centre is X + L/2 exactly, not rounded to whole millimetres.
  const int left = OutputTarget == otPreview
                       ? RoundHalfEven(geom.X * ppm + geom.L * ppm / 2.0L - halfW)
                       : MapX(geom.X + static_cast<long double>(geom.L) / 2.0L) - RoundHalfEven(halfW);
  DrawTextCell(left, MapY(geom.Y) - cell.height(), text);
}

void TPageTarget::LineOutMM(const TLineGeom& geom) { SegmentOutMM(geom.X, geom.X + geom.L, geom.Y, geom.Y); }

void TPageTarget::SegmentOutMM(int x1, int x2, double y1, double y2) {
  if (!FPainter) return;
  FPainter->drawLine(QPoint(MapX(x1), MapY(y1)), QPoint(MapX(x2), MapY(y2)));
}

void TPageTarget::FillErase(const QRect& rect) {
  // The data layer is transparent: the fill replaces what is there, so a transparent
  // background makes the area see-through again instead of blending into it.
  FPainter->save();
  // Source mode is set only where the paint engine supports Porter-Duff composition; elsewhere the
  // fill paints over normally. save and restore give the painter back its earlier mode.
  if (FPainter->paintEngine() && FPainter->paintEngine()->hasFeature(QPaintEngine::PorterDuff))
    FPainter->setCompositionMode(QPainter::CompositionMode_Source);
  FPainter->fillRect(rect, FPainter->background());
  FPainter->restore();
}

void TPageTarget::EraseBandMM(int x1, int x2, double y) {
  if (!FPainter || OutputTarget == otPrinter) return;
  const int left = PreviewPx(x1);
  const int right = PreviewPx(x2);
  const int bottom = PreviewPx(y);
  // The band is one letter's height in the current font, so select the font of the text to be
  // erased first.
  const int top = bottom - TextCell(QStringLiteral("l")).height();
  FillErase(QRect(left, top, right - left, bottom - top));
}

void TPageTarget::EraseTextMM(int x, const QString& text, double y) {
  if (!FPainter || OutputTarget == otPrinter) return;
  // Two spaces are appended so the cleared cell reaches a little past the text's own width.
  const QSize cell = TextCell(text + QStringLiteral("  "));
  const int left = PreviewPx(x);
  const int bottom = PreviewPx(y);
  FillErase(QRect(left, bottom - cell.height(), cell.width(), cell.height()));
}

void TPageTarget::EraseTextCenterMM(int centerX, const QString& text, double y) {
  if (!FPainter || OutputTarget == otPrinter) return;
  const QSize cell = TextCell(text + QStringLiteral("  "));
  const int half = cell.width() / 2;  // whole pixels, truncated
  // Example: a cell 101 pixels wide gives a half of 50, so the rectangle starts 50 pixels left of
  // the scaled centre.
  const int left = RoundHalfEven(static_cast<long double>(centerX) * PixPerMM - half);
  const int bottom = PreviewPx(y);
  FillErase(QRect(left, bottom - cell.height(), cell.width(), cell.height()));
}
