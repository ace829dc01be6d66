#include "layout/PreviewLayers.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QtMath>
#include <algorithm>
#include <cmath>

namespace {
int RoundEven(float value) { return static_cast<int>(std::nearbyint(value)); }
}  // namespace

QSize FitPageToBox(const QSize& client, int pageWidth, int pageHeight, int offset) {
  if (pageWidth <= 0 || pageHeight <= 0 || client.height() <= 0) return {};
  // 10 pixels more than the two offsets stay free, so the page never touches the far edge.
  constexpr int kFree = 10;
  const float boxRatio = static_cast<float>(client.width()) / static_cast<float>(client.height());
  const float pageRatio = static_cast<float>(pageWidth) / static_cast<float>(pageHeight);
  if (boxRatio >= pageRatio) {
    const int height = client.height() - 2 * offset - kFree;
    return {RoundEven(static_cast<float>(height) * pageRatio), height};
  }
  const int width = client.width() - 2 * offset - kFree;
  return {width, RoundEven(static_cast<float>(width) / pageRatio)};
}

TSideColumnWidths SideColumnWidths(int windowWidth, int chrome) {
  // Narrower than this a column's text wraps to a word a line.
  constexpr int kListMin = 160;
  constexpr int kHintMin = 140;
  const int budget = windowWidth - chrome - (windowWidth + 1) / 2;  // what the two columns may take
  if (kListColumnWidth + kHintColumnWidth <= budget) return {kListColumnWidth, kHintColumnWidth};
  if (kListColumnWidth + kHintMin <= budget) return {kListColumnWidth, budget - kListColumnWidth};
  if (kListMin + kHintMin <= budget) return {budget - kHintMin, kHintMin};
  return {std::clamp(budget, kListMin, kListColumnWidth), 0};
}

QString ZoomReadout(float previewZoom) {
  return QStringLiteral("Масштаб %1%").arg(RoundEven(previewZoom * 100.0f));
}

TPreviewLayer::TPreviewLayer(const QString& name, QImage::Format format, QWidget* parent)
    : QWidget(parent), FImage(1, 1, format) {
  setObjectName(name);
  // The layer paints every pixel itself: the blank opaquely, the data layer with its alpha.
  setAttribute(Qt::WA_NoSystemBackground);
  FImage.fill(Qt::white);
}

QSize TPreviewLayer::ImageSizeFor(qreal ratio) const {
  // Rounded up, so that at a fractional ratio the image still covers the widget's last pixel.
  return {qCeil(width() * ratio), qCeil(height() * ratio)};
}

void TPreviewLayer::FitImageToSize() {
  if (size().isEmpty()) return;
  const qreal ratio = devicePixelRatioF();
  const QSize pixels = ImageSizeFor(ratio);
  if (FImage.size() == pixels && FImage.devicePixelRatio() == ratio) return;
  FImage = QImage(pixels, FImage.format());
  FImage.setDevicePixelRatio(ratio);
}

bool TPreviewLayer::IsImageAtScreenRatio() const { return FImage.devicePixelRatio() == devicePixelRatioF(); }

bool TPreviewLayer::event(QEvent* e) {
  // Another screen may have another ratio: the next paint finds out.
  if (e->type() == QEvent::ScreenChangeInternal) update();
  return QWidget::event(e);
}

void TPreviewLayer::Clear(const QColor& color) {
  FitImageToSize();
  FImage.fill(color);
  update();
}

void TPreviewLayer::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  // The image's own ratio maps its pixels onto the widget's, one to one while it matches the screen.
  p.setClipRect(e->rect());
  p.drawImage(QPointF(0, 0), FImage);
  if (!FRatioChangePosted && !IsImageAtScreenRatio()) {
    FRatioChangePosted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          FRatioChangePosted = false;
          emit pixelRatioChanged();
        },
        Qt::QueuedConnection);
  }
}

void TPreviewLayer::mousePressEvent(QMouseEvent* e) {
  e->accept();  // the layer keeps the pointer until the button is released
  emit mouseDown(e->button(), e->position().toPoint());
}

void TPreviewLayer::mouseMoveEvent(QMouseEvent* e) {
  e->accept();
  emit mouseMove(e->position().toPoint());
}

void TPreviewLayer::mouseReleaseEvent(QMouseEvent* e) {
  e->accept();
  emit mouseUp(e->button(), e->position().toPoint());
}

void TPreviewLayer::contextMenuEvent(QContextMenuEvent* e) {
  if (!PopupMenu) {
    QWidget::contextMenuEvent(e);
    return;
  }
  e->accept();
  emit contextMenuAt(e->globalPos());
}
