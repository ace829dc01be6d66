/*
 * Shows one layout line as a thin widget laid over the page preview and keeps it in step with the
 * layout model. Setters write the model first, then ReScale recomputes geometry and tooltip from
 * the model's values, so the widget holds no copy of position or length. The grey or black look
 * changes only the painting, and mouse events are passed on as signals for the window to act on.
 */
#include "layout/ImgLine.h"

#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace {
const QColor kGrey(190, 190, 190);
const QColor kDarkGrey(51, 51, 51);

// Millimetres to pixels, the product in extended precision and halves to the even pixel, as the
// composition places its texts, so a marker lies exactly on what is drawn at its line.
int ToPixels(long double mm, float pixPerMM) {
  // Under the default rounding mode nearbyint sends halves to the even integer: 2.5 mm at 1.0
  // px/mm gives 2, while 3.5 gives 4.
  return static_cast<int>(std::nearbyint(mm * static_cast<long double>(pixPerMM)));
}
}  // namespace

TImgLine* TImgLine::Create(TLayoutModel* layout, TLineId id, TImgLine* assoc, float pixPerMM,
                           QWidget* parent) {
  // The two linked kinds get a subclass that also keeps the associated marker; every other kind
  // gets the plain marker.
  switch (TLayoutModel::Kind(id)) {
    case lkXLinked:
      return new TXLnkImgLine(layout, id, assoc, pixPerMM, parent);
    case lkYLinked:
      return new TYLnkImgLine(layout, id, assoc, pixPerMM, parent);
    default:
      return new TImgLine(layout, id, pixPerMM, parent);
  }
}

TImgLine::TImgLine(TLayoutModel* layout, TLineId id, float pixPerMM, QWidget* parent)
    : QWidget(parent), FLayout(layout), FId(id), FPixPerMM(pixPerMM) {
  setObjectName(TLayoutModel::Name(id));
  setCursor(Qt::SizeAllCursor);
  // Only the line's pixels are painted; the page shows through the rest.
  setAttribute(Qt::WA_NoSystemBackground);
  // The marker is placed by ReScale at once but stays hidden until the caller shows it.
  hide();
  ReScale();
}

TXLnkImgLine::TXLnkImgLine(TLayoutModel* layout, TLineId id, TImgLine* assoc, float pixPerMM, QWidget* parent)
    : TImgLine(layout, id, pixPerMM, parent), FAssocIL(assoc) {
  setCursor(Qt::SizeVerCursor);
}

TYLnkImgLine::TYLnkImgLine(TLayoutModel* layout, TLineId id, TImgLine* assoc, float pixPerMM, QWidget* parent)
    : TImgLine(layout, id, pixPerMM, parent), FAssocIL(assoc) {
  setCursor(Qt::SizeHorCursor);
}

void TImgLine::SetX(int x) {
  FLayout->SetX(FId, x);
  ReScale();
}

void TImgLine::SetY(double y) {
  // An unchanged Y or length is not written to the model again; SetX writes and rescales every
  // time.
  if (y == Y()) return;
  FLayout->SetY(FId, y);
  ReScale();
}

void TImgLine::SetLength(int length) {
  if (length == Length()) return;
  FLayout->SetLength(FId, length);
  ReScale();
}

QRect TImgLine::MarkerRect(int x, double y, int length, float pixPerMM) {
  // Example at 3.5 px/mm: x 20, y 10.0 and length 100 give left 70, top 35 - 4 = 31, width 350 and
  // height 9, so row 4 of the widget lies on pixel 35.
  return QRect(ToPixels(x, pixPerMM), ToPixels(y, pixPerMM) - LineRow, ToPixels(length, pixPerMM),
               MarkerHeight);
}

QString TImgLine::FormatTenths(double y) {
  QLocale locale;
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  // Padding to four characters keeps short values aligned: 5.0 becomes " 5,0" with a comma
  // separator, and longer values are not cut.
  return locale.toString(y, 'f', 1).rightJustified(4, QLatin1Char(' '));
}

QString TImgLine::HintText(int x, double y) {
  return QStringLiteral(
             "Зліва <b>%1</b> мм;<br>Зверху <b>%2</b> мм <p><p>Для переміщення використовуйте "
             "<b>мишу</b> або <b>стрілки</b> клавіатури.<p>Для більш точного переміщення "
             "утримуйте <b>Ctrl</b> разом зі стрілками.")
      .arg(QString::number(x), FormatTenths(y));
}

void TImgLine::ReScale(float pixPerMM) {
  FPixPerMM = pixPerMM;
  ReScale();
}

void TImgLine::ReScale() {
  // Both the geometry and the tooltip are rebuilt from the model's current values at the stored
  // scale.
  setGeometry(MarkerRect(X(), Y(), Length(), FPixPerMM));
  setToolTip(HintText(X(), Y()));
}

void TImgLine::SetGrey() {
  FBlack = false;
  update();
}

void TImgLine::SetBlack() {
  FBlack = true;
  update();
}

void TImgLine::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const int w = width();
  if (!FBlack) {
    // The normal look is a 2-pixel grey band starting at LineRow.
    p.fillRect(0, LineRow, w, 2, kGrey);
    return;
  }
  p.fillRect(0, LineRow, w, 1, kDarkGrey);
  // Five of the bitmap's 300 columns at each end, stretched with the rest.
  const int square = std::max(1, static_cast<int>(std::ceil(5.0 * w / BitmapWidth)));
  p.fillRect(0, 2, square, 5, Qt::black);
  p.fillRect(w - square, 2, square, 5, Qt::black);
  QPen focus(Qt::black);
  focus.setStyle(Qt::DotLine);
  focus.setCosmetic(true);
  p.setPen(focus);
  p.setBrush(Qt::NoBrush);
  // The dotted frame encloses the whole 9-pixel strip; the cosmetic pen stays one pixel wide at
  // any scale.
  p.drawRect(0, 0, w - 1, MarkerHeight - 1);
}

void TImgLine::mousePressEvent(QMouseEvent* e) {
  // Accepting the press keeps it from reaching the widget beneath, so only the slots connected to
  // these signals react.
  e->accept();
  emit mouseDown(this, e->button(), e->buttons(), e->position().toPoint());
}

void TImgLine::mouseMoveEvent(QMouseEvent* e) {
  e->accept();
  emit mouseMove(this, e->position().toPoint());
}

void TImgLine::mouseReleaseEvent(QMouseEvent* e) {
  e->accept();
  emit mouseUp(this, e->button(), e->position().toPoint());
}
