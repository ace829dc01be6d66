// The preview on a screen scaled to 200 %: the layers hold twice the pixels each way, while the
// millimetre mapping, the markers and the clicks stay in the widget's pixels.
#include <QPainter>
#include <QScrollArea>
#include <QtTest>

#include "TestKit.h"
#include "TestWindow.h"
#include "compose/BlankImitation.h"
#include "core/frmMain.h"
#include "layout/ImgLine.h"
#include "layout/PreviewLayers.h"

namespace {
constexpr qreal kRatio = 2.0;

bool Dark(const QImage& img, int x, int y) {
  const QColor c = img.pixelColor(x, y);
  return c.alpha() > 128 && qGray(c.rgb()) < 100;
}

// The rows and the columns of the dark pixels in an image.
struct TInk {
  int Top = INT_MAX, Bottom = -1, Left = INT_MAX, Right = -1;
};
TInk InkOf(const QImage& img) {
  TInk ink;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (Dark(img, x, y)) {
        ink.Top = qMin(ink.Top, y);
        ink.Bottom = qMax(ink.Bottom, y);
        ink.Left = qMin(ink.Left, x);
        ink.Right = qMax(ink.Right, x);
      }
  return ink;
}

// A drawing through the window's target onto its data layer, which is cleared first.
void DrawOnData(TMainF& w, const std::function<void(TPageTarget&)>& draw) {
  w.ImgPreview->Clear(Qt::transparent);
  w.PaintOnPreview([&](TPageTarget& target) {
    target.Painter()->setPen(QPen(Qt::black, 1));
    draw(target);
  });
}

// The same drawing at ratio 1, on an image of the layer's size in the widget's pixels.
QImage AtRatioOne(const TMainF& w, const std::function<void(TPageTarget&)>& draw) {
  QImage img(w.ImgPreview->size(), QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setPen(QPen(Qt::black, 1));
  TPageTarget t = w.Target;
  t.SetPainter(&p);
  draw(t);
  return img;
}
}  // namespace

class TstPreviewDpr : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    UseUkrainianTestEnvironment();
    QCOMPARE(qApp->devicePixelRatio(), kRatio);
  }

  // Both layers at the screen's ratio: twice the pixels each way, the blank at its place.
  void layersAtScreenRatio() {
    TTestWindow t;
    t.w.resize(1366, 768);
    t.Start();
    t.w.FitPreviewTo(QSize(700, 561));
    t.w.RedrawPreview();
    t.w.DrawPage();
    for (TPreviewLayer* layer : {t.w.ImgBlank, t.w.ImgPreview}) {
      QCOMPARE(layer->size(), QSize(685, 483));
      QCOMPARE(layer->Image().size(), QSize(1370, 966));
      QCOMPARE(layer->Image().devicePixelRatio(), kRatio);
      QVERIFY(layer->IsImageAtScreenRatio());
    }
    // On screen the layer shows its image pixel for pixel.
    const QImage shown = t.w.ImgBlank->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.size(), QSize(1370, 966));
    QVERIFY(shown == t.w.ImgBlank->Image().convertToFormat(QImage::Format_RGB32));
    // The blank drawn onto the layer is the one drawn at ratio 1, only finer: shrunk back to the
    // widget's pixels it differs from it only at the edges of the letters.
    QImage one(t.w.ImgBlank->size(), QImage::Format_RGB32);
    one.fill(Qt::white);
    {
      QPainter p(&one);
      TPageTarget target = t.w.Target;
      target.SetPainter(&p);
      DrawBlankImitation(target, t.w.Layout, cn9, false);
    }
    const QImage shrunk = t.w.ImgBlank->Image()
                              .scaled(one.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format_RGB32);
    int far = 0, inked = 0;
    for (int y = 0; y < one.height(); ++y)
      for (int x = 0; x < one.width(); ++x) {
        const int a = qGray(one.pixel(x, y)), b = qGray(shrunk.pixel(x, y));
        if (a < 255) ++inked;
        if (qAbs(a - b) > 64) ++far;
      }
    QVERIFY(inked > 1000);
    QVERIFY2(far * 20 < inked, qPrintable(QStringLiteral("%1 of %2").arg(far).arg(inked)));
  }

  // A line and a text put in millimetres land at twice the pixel positions of ratio 1.
  void millimetresAtTwiceThePixels_data() {
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("length");
    QTest::addColumn<double>("y");
    QTest::newRow("line near the top left") << 10 << 40 << 12.5;
    QTest::newRow("line across the middle") << 60 << 90 << 74.0;
    QTest::newRow("line near the bottom right") << 150 << 50 << 140.3;
  }
  void millimetresAtTwiceThePixels() {
    QFETCH(int, x);
    QFETCH(int, length);
    QFETCH(double, y);
    TTestWindow t;
    t.w.resize(1366, 768);
    t.Start();
    t.w.FitPreviewTo(QSize(700, 561));

    const TLineGeom geom{x, length, y};
    auto line = [&](TPageTarget& target) { target.LineOutMM(geom); };
    const TInk one = InkOf(AtRatioOne(t.w, line));
    QCOMPARE(one.Top, t.w.Target.MapY(y));  // the control: at ratio 1 the line is one row
    QCOMPARE(one.Bottom, one.Top);
    QCOMPARE(one.Left, t.w.Target.MapX(x));

    DrawOnData(t.w, line);
    const TInk two = InkOf(t.w.ImgPreview->Image());
    QVERIFY(two.Bottom >= 0);
    QVERIFY2(qAbs(two.Top - 2 * one.Top) <= 1 && qAbs(two.Bottom - (2 * one.Bottom + 1)) <= 1,
             qPrintable(QStringLiteral("rows %1-%2 for %3").arg(two.Top).arg(two.Bottom).arg(one.Top)));
    QVERIFY(qAbs(two.Left - 2 * one.Left) <= 1);
    QVERIFY(qAbs(two.Right - (2 * one.Right + 1)) <= 1);

    // A text's cell: the same place, twice the pixels.
    auto text = [&](TPageTarget& target) {
      target.SelectFont(QFont(QStringLiteral("Times New Roman"), 12));
      target.TextOutMM(x, QStringLiteral("Ш"), y);
    };
    const TInk textOne = InkOf(AtRatioOne(t.w, text));
    DrawOnData(t.w, text);
    const TInk textTwo = InkOf(t.w.ImgPreview->Image());
    QVERIFY(textOne.Bottom >= 0 && textTwo.Bottom >= 0);
    QVERIFY(qAbs(textTwo.Left - 2 * textOne.Left) <= 2);
    QVERIFY(qAbs(textTwo.Bottom - (2 * textOne.Bottom + 1)) <= 2);
    QVERIFY(qAbs(textTwo.Top - 2 * textOne.Top) <= 2);
  }

  // The markers and the mouse stay in the widget's pixels: a marker stands on its millimetres
  // at the logical scale, and a press on the page reports the point under the pointer.
  void markersAndMouseInWidgetPixels() {
    TTestWindow t;
    t.w.resize(1366, 768);
    t.Start();
    t.w.FitPreviewTo(QSize(700, 561));
    t.w.RedrawPreview();
    TImgLine* marker = t.w.Marker(Fio1Line);
    QVERIFY(marker->isVisible());
    QCOMPARE(marker->geometry(), TImgLine::MarkerRect(t.w.Layout.X(Fio1Line), t.w.Layout.Y(Fio1Line),
                                            t.w.Layout.Length(Fio1Line), t.w.Target.PixPerMM));

    QPoint pressed;
    connect(t.w.ImgPreview, &TPreviewLayer::mouseDown, this,
            [&](Qt::MouseButton, const QPoint& pos) { pressed = pos; });
    QTest::mousePress(t.w.ImgPreview, Qt::LeftButton, {}, QPoint(300, 200));
    QTest::mouseRelease(t.w.ImgPreview, Qt::LeftButton, {}, QPoint(300, 200));
    QCOMPARE(pressed, QPoint(300, 200));
  }

  // The layer follows a change of ratio: made anew at the new one and drawn again by the window.
  void followsAChangeOfRatio() {
    TTestWindow t;
    t.w.resize(1366, 768);
    t.Start();
    QSignalSpy changed(t.w.ImgPreview, &TPreviewLayer::pixelRatioChanged);
    // An image left at ratio 1, as one made on the previous screen.
    QImage old(t.w.ImgPreview->size(), QImage::Format_ARGB32_Premultiplied);
    old.fill(Qt::transparent);
    t.w.ImgPreview->Image() = old;
    QVERIFY(!t.w.ImgPreview->IsImageAtScreenRatio());
    t.w.ImgPreview->repaint();
    QTRY_COMPARE(changed.count(), 1);
    QVERIFY(t.w.ImgPreview->IsImageAtScreenRatio());
    QCOMPARE(t.w.ImgPreview->Image().size(), t.w.ImgPreview->size() * 2);
  }
};

int main(int argc, char** argv) {
  // The screen at 200 %, before the application reads it.
  qputenv("QT_SCALE_FACTOR", "2");
  QApplication app(argc, argv);
  TstPreviewDpr test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}

#include "tst_previewdpr.moc"
