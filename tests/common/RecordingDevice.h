#pragma once
// A canvas of a given resolution that records the drawing calls instead of painting: texts with
// their baseline position, font and pen colour, lines and rectangles, all in the device's own
// pixels (600 dpi stands for a printer), so positions are read back exactly. Header only.
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QLineF>
#include <QList>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPen>
#include <QRectF>
#include <QTextItem>
#include <climits>

struct TRecorded {
  struct Text {
    QPointF baseline;
    QString text;
    QColor color;
    QFont font;
    int width = 0;    // advance width on the device
    int descent = 0;  // of the font on the device: baseline + descent is the cell's bottom
    double left() const { return baseline.x(); }
    double bottom() const { return baseline.y() + descent; }
    double centreX() const { return baseline.x() + width / 2.0; }
  };
  struct Line {
    QLineF line;
    QColor color;
  };
  QList<Text> texts;
  QList<Line> lines;
  QList<QRectF> rects;

  // The recorded texts equal to the given one, in drawing order.
  QList<Text> all(const QString& text) const {
    QList<Text> found;
    for (const Text& t : texts)
      if (t.text == text) found << t;
    return found;
  }
  QStringList strings() const {
    QStringList s;
    for (const Text& t : texts) s << t.text;
    return s;
  }
};

class TRecordingEngine : public QPaintEngine {
 public:
  TRecordingEngine(TRecorded& rec, const QPaintDevice* device)
      : QPaintEngine(QPaintEngine::AllFeatures), FRec(rec), FDevice(device) {}
  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  Type type() const override { return QPaintEngine::User; }
  void updateState(const QPaintEngineState& state) override {
    if (state.state() & QPaintEngine::DirtyPen) FPen = state.pen();
  }
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
  void drawTextItem(const QPointF& p, const QTextItem& item) override {
    const QFontMetrics fm(item.font(), FDevice);
    FRec.texts.append(
        {p, item.text(), FPen.color(), item.font(), fm.horizontalAdvance(item.text()), fm.descent()});
  }
  void drawLines(const QLineF* lines, int count) override {
    for (int i = 0; i < count; ++i) FRec.lines.append({lines[i], FPen.color()});
  }
  void drawRects(const QRectF* rects, int count) override {
    for (int i = 0; i < count; ++i) FRec.rects.append(rects[i]);
  }
  // Anything else drawn (a polygon, a path) is not recorded.
  void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}

 private:
  TRecorded& FRec;
  const QPaintDevice* FDevice;
  QPen FPen;
};

class TRecordingDevice : public QPaintDevice {
 public:
  explicit TRecordingDevice(int dpi) : FDpi(dpi), FEngine(Rec, this) {}
  ~TRecordingDevice() override = default;
  TRecorded Rec;
  QPaintEngine* paintEngine() const override { return &FEngine; }

 protected:
  int metric(PaintDeviceMetric m) const override {
    switch (m) {
      case PdmWidth:
      case PdmHeight:
        return 20 * FDpi;  // 20 inches: room for any page
      case PdmWidthMM:
      case PdmHeightMM:
        return 508;
      case PdmNumColors:
        return INT_MAX;
      case PdmDepth:
        return 32;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY:
        return FDpi;
      case PdmDevicePixelRatio:
        return 1;
      case PdmDevicePixelRatioScaled:
        return int(QPaintDevice::devicePixelRatioFScale());
      default:
        return 0;
    }
  }

 private:
  int FDpi;
  mutable TRecordingEngine FEngine;
};
