#include "layout/PreviewLayers.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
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

void TPreviewLayer::FitImageToSize() {
  if (FImage.size() != size() && !size().isEmpty()) FImage = QImage(size(), FImage.format());
}

void TPreviewLayer::Clear(const QColor& color) {
  FitImageToSize();
  FImage.fill(color);
  update();
}

void TPreviewLayer::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  p.drawImage(e->rect(), FImage, e->rect());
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
