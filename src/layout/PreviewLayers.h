#pragma once
#include <QImage>
#include <QSize>
#include <QWidget>

class QMenu;

// The outer size of the page panel fitted into a scroll box's client area, the panel standing
// offset pixels from the box's left and top edges: the side that limits the page is the box's
// extent less twice the offset and 10 pixels, the other follows from the page's proportions.
// Ratios in single precision, halves round to even.
QSize FitPageToBox(const QSize& client, int pageWidth, int pageHeight, int offset);

// The zoom read-out of the status bar: "Масштаб " and the zoom in whole per cent.
QString ZoomReadout(float previewZoom);

// One layer of the preview page: an image the size of the panel, painted at the layer's
// top-left corner. The blank layer is opaque; the data layer lets the blank show through.
class TPreviewLayer : public QWidget {
  Q_OBJECT
 public:
  TPreviewLayer(const QString& name, QImage::Format format, QWidget* parent);

  QImage& Image() { return FImage; }
  const QImage& Image() const { return FImage; }
  // Makes the image the widget's size (new pixels undefined until cleared) and fills it.
  void Clear(const QColor& color);
  // Follows the widget's size; the content is kept only when the size is unchanged.
  void FitImageToSize();

  // The data layer's state for the DPA entry box (-1 closed, +1 open).
  int Tag = -1;
  // The menu the right button opens on this layer.
  QMenu* PopupMenu = nullptr;

 Q_SIGNALS:
  void mouseDown(Qt::MouseButton button, const QPoint& pos);
  void mouseMove(const QPoint& pos);
  void mouseUp(Qt::MouseButton button, const QPoint& pos);
  void contextMenuAt(const QPoint& globalPos);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;

 private:
  QImage FImage;
};
