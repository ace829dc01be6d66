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

// The widths of the list column and the hint column for a window width, chrome being the pixels
// of margins, spacing and frames around the page's viewport. The columns keep their own widths
// while the page has at least half the window; below that the hint column narrows first, then
// the list, and when both are at their narrowest the hint column folds away (width 0).
struct TSideColumnWidths {
  int Left;
  int Right;
  bool operator==(const TSideColumnWidths&) const = default;
};
constexpr int kListColumnWidth = 260;
constexpr int kHintColumnWidth = 250;
TSideColumnWidths SideColumnWidths(int windowWidth, int chrome);

// The zoom read-out of the status bar: "Масштаб " and the zoom in whole per cent.
QString ZoomReadout(float previewZoom);

// One layer of the preview page: an image the size of the panel, painted at the layer's
// top-left corner. The blank layer is opaque; the data layer lets the blank show through.
// The image has the screen's device pixel ratio, so the page is drawn at the screen's own
// resolution while whoever paints on it keeps working in the widget's (logical) pixels.
class TPreviewLayer : public QWidget {
  Q_OBJECT
 public:
  TPreviewLayer(const QString& name, QImage::Format format, QWidget* parent);

  QImage& Image() { return FImage; }
  const QImage& Image() const { return FImage; }
  // Makes the image the widget's size (new pixels undefined until cleared) and fills it.
  void Clear(const QColor& color);
  // Follows the widget's size and the screen's pixel ratio; the content is kept only when
  // both are unchanged.
  void FitImageToSize();
  // The image was made for the pixel ratio of the screen the layer is on now.
  bool IsImageAtScreenRatio() const;

  // The data layer's state for the DPA entry box (-1 closed, +1 open).
  int Tag = -1;
  // The menu the right button opens on this layer.
  QMenu* PopupMenu = nullptr;

 Q_SIGNALS:
  void mouseDown(Qt::MouseButton button, const QPoint& pos);
  void mouseMove(const QPoint& pos);
  void mouseUp(Qt::MouseButton button, const QPoint& pos);
  void contextMenuAt(const QPoint& globalPos);
  // Queued after a paint found the screen's pixel ratio changed (the window went to another
  // screen, or the scaling was changed): the owner draws the layers anew.
  void pixelRatioChanged();

 protected:
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;

 private:
  QSize ImageSizeFor(qreal ratio) const;
  QImage FImage;
  bool FRatioChangePosted = false;
};
