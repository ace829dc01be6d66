/*
 * Checks TPageTarget, which turns millimetre positions into device pixels and draws texts, lines
 * and erased cells there, and also the text helpers ComputeNameCenterX, ReplaceAll, TakeBefore and
 * TakeAfter. The preview maps by PixPerMM alone. The printer rows use resolution and inch offsets
 * instead, and wherever a half pixel occurs it goes to the even neighbour. Each drawing check
 * builds a target, hands it a painter with SetPainter, draws, ends the painter and then compares
 * one of two things. Either it compares the calls a TRecordingDevice kept in Rec (texts, lines and
 * rects with their positions and colours), or it compares the pixels of a QImage, bounded by Ink
 * against the fill colour.
 */
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QtTest>

#include "RecordingDevice.h"
#include "TestKit.h"
#include "compose/PageTarget.h"
#include "compose/TextHelpers.h"

namespace {
// Sized in pixels rather than points, so the metrics these checks depend on do not change with the
// painting device's resolution.
QFont Serif(int pixelSize) {
  QFont f(QStringLiteral("Times New Roman"));
  f.setPixelSize(pixelSize);
  return f;
}

// Only the scale is set and OutputTarget keeps its default, which every row built here treats as
// the preview, since none of them shows printer offsets.
TPageTarget Preview(float pixPerMM) {
  TPageTarget t;
  t.PixPerMM = pixPerMM;
  return t;
}

// The 600-dpi printer of the examples: printable area 1/4 inch from the paper's left and top.
TPageTarget Printer600() {
  TPageTarget t;
  t.OutputTarget = otPrinter;
  t.PixPerMM = 5.0f;  // must not matter on the printer
  // The first two values act as horizontal and vertical resolution, as the row with 300 in second
  // place shows; the last two are the left and top offsets in inches.
  t.Printer = {600, 600, 0.25, 0.25};
  return t;
}

// The bounding box of the pixels that differ from the background colour.
QRect Ink(const QImage& img, QRgb background) {
  // A default QRect is null, and uniting a null rect with another gives the other, so the box
  // grows pixel by pixel and stays null when nothing differs from the background.
  QRect box;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (img.pixel(x, y) != background) box |= QRect(x, y, 1, 1);
  return box;
}

// The even one of two neighbouring integers.
int Even(int a, int b) { return a % 2 == 0 ? a : b; }

// A text whose width in the painter's font is odd, so centring meets a half pixel.
QString OddWidthText(const QFontMetrics& fm) {
  // The candidates are tried in order and the first with an odd advance wins, so which text is
  // used depends on the installed face; previewCentring relies only on the width being 2k + 1.
  for (const QString& s : {QStringLiteral("Іванченко"), QStringLiteral("Мова"), QStringLiteral("Фізика"),
                           QStringLiteral("Історія України"), QStringLiteral("Хімія"), QStringLiteral("ll"),
                           QStringLiteral("l")})
    if (fm.horizontalAdvance(s) % 2 == 1) return s;
  // With no odd candidate the empty string comes back, which the caller rejects with QVERIFY2
  // before drawing.
  return QString();
}
}  // namespace

// Registering the type lets data columns hold whole TPageTarget values.
Q_DECLARE_METATYPE(TPageTarget)

class TstPageTarget : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { UseUkrainianTestEnvironment(); }

  // Each row gives a target, a point in millimetres and the pixel pair MapX and MapY are expected
  // to return.
  void mapping_data() {
    QTest::addColumn<TPageTarget>("target");
    QTest::addColumn<double>("xmm");
    QTest::addColumn<double>("ymm");
    QTest::addColumn<int>("px");
    QTest::addColumn<int>("py");

    // 21 × 2.5 is exactly 52.5 and 23 × 2.5 in the next row is 57.5, so the pair pins the
    // half-to-even rule in both directions.
    QTest::newRow("preview 2.5: 52.5 rounds down to even") << Preview(2.5f) << 21.0 << 21.0 << 52 << 52;
    QTest::newRow("preview 2.5: 57.5 rounds up to even") << Preview(2.5f) << 23.0 << 23.0 << 58 << 58;
    QTest::newRow("preview 5.0") << Preview(5.0f) << 10.0 << 20.0 << 50 << 100;
    // 4.5 × 5 = 22.5 goes down to 22, while 5.5 × 5 = 27.5 in the next row goes up to 28.
    QTest::newRow("preview 5.0: Y halves to even") << Preview(5.0f) << 0.0 << 4.5 << 0 << 22;
    QTest::newRow("preview 5.0: Y 27.5 to 28") << Preview(5.0f) << 0.0 << 5.5 << 0 << 28;
    TPageTarget corrected = Preview(5.0f);
    corrected.Xcorr = 7.0f;
    corrected.Ycorr = -3.0f;
    // Xcorr 7 and Ycorr −3 would move the point if applied, yet 10 × 5 = 50 and 4.5 × 5 = 22.5 →
    // 22 are expected unchanged.
    QTest::newRow("printer correction never shows on the preview") << corrected << 10.0 << 4.5 << 50 << 22;
    // 100 × 5.6692914 = 566.93 rounds to 567 and 148 × 5.6692914 = 839.06 to 839.
    QTest::newRow("preview at the start scale") << Preview(5.6692914f) << 100.0 << 148.0 << 567 << 839;

    // (10 / 25.4 − 0.25) × 600 = 86.2 → 86 and (20 / 25.4 − 0.25) × 600 = 322.4 → 322; PixPerMM 5
    // would have given 50 and 100.
    QTest::newRow("printer 600 dpi, offset 1/4 in") << Printer600() << 10.0 << 20.0 << 86 << 322;
    // X 10 plus half of 28 is 24 mm: (24 / 25.4 − 0.25) × 600 = 416.9 → 417; Y 0 lies above the
    // printable area, so −0.25 × 600 gives a negative −150.
    QTest::newRow("printer: centre of X 10 L 28") << Printer600() << 24.0 << 0.0 << 417 << -150;
    TPageTarget printer = Printer600();
    printer.Printer = {600, 300, 0.25, 0.125};
    printer.Xcorr = 1.5f;
    printer.Ycorr = -0.5f;
    // The expected values fit the correction being added in millimetres before the offset: (11.5 /
    // 25.4 − 0.25) × 600 = 121.7 → 122 and (19.5 / 25.4 − 0.125) × 300 = 192.8 → 193.
    QTest::newRow("printer with correction and other vertical resolution")
        << printer << 10.0 << 20.0 << 122 << 193;
  }

  void mapping() {
    QFETCH(TPageTarget, target);
    QFETCH(double, xmm);
    QFETCH(double, ymm);
    QFETCH(int, px);
    QFETCH(int, py);
    // Both axes are checked on the same target, so a row fails if either mapping strays.
    QCOMPARE(target.MapX(xmm), px);
    QCOMPARE(target.MapY(ymm), py);
  }

  // With PixPerMM 5 a text at X 10, Y 20 in a font whose cell is 19 px high has its cell's
  // top-left corner at (50, 81): the layout line is the bottom of the cell, not the baseline.
  void textCellBottomSitsOnY() {
    TRecordingDevice dev(96);
    QFont font;
    // The default QFont has no pixel size (−1), so the loop stops at the first size from 8 to 39
    // whose cell is 19 px on this device; which size that is depends on the installed face.
    for (int px = 8; px < 40 && font.pixelSize() <= 0; ++px)
      if (QFontMetrics(Serif(px), &dev).height() == 19) font = Serif(px);
    QVERIFY2(font.pixelSize() > 0, "no pixel size gives a 19 px cell");
    const QFontMetrics fm(font, &dev);

    QPainter painter(&dev);
    painter.setFont(font);
    TPageTarget t = Preview(5.0f);
    // SetPainter comes before any drawing; the target then draws with this painter's font.
    t.SetPainter(&painter);
    t.TextOutMM(10, QStringLiteral("Коваленко"), 20.0);
    painter.end();

    QCOMPARE(dev.Rec.texts.size(), 1);
    const QPointF baseline = dev.Rec.texts[0].baseline;
    // 10 mm × 5 = 50 px: the text starts exactly at the mapped X.
    QCOMPARE(baseline.x(), 50.0);
    // Y 20 mm maps to 100 px, the cell's bottom, so the cell's top is 100 − 19 = 81 and the
    // baseline lies at 81 plus the ascent.
    QCOMPARE(baseline.y() - fm.ascent(), 81.0);

    // The same on real pixels: the ink stays inside that cell and reaches down to the baseline.
    QImage img(200, 150, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter ip(&img);
    ip.setFont(font);
    // The same target is pointed at a second painter; only the device changes, not the mapping.
    t.SetPainter(&ip);
    t.TextOutMM(10, QStringLiteral("Коваленко"), 20.0);
    ip.end();
    const QRect ink = Ink(img, qRgb(255, 255, 255));
    const QRect cell(50, 81, QFontMetrics(font, &img).horizontalAdvance(QStringLiteral("Коваленко")), 19);
    // One pixel of slack on either side allows for glyphs whose ink overhangs their advance; top
    // and bottom get none.
    QVERIFY2(
        cell.adjusted(-1, 0, 1, 0).contains(ink),
        qPrintable(
            QStringLiteral("ink %1,%2 %3x%4").arg(ink.x()).arg(ink.y()).arg(ink.width()).arg(ink.height())));
    QVERIFY(ink.left() <= 52);
    // No descenders in the word: the letters end on the baseline.
    QVERIFY(qAbs(ink.bottom() - (81 + QFontMetrics(font, &img).ascent() - 1)) <= 1);
  }

  // At 600 dpi, offset 1/4 in, Xcorr 0: the text on X 10 L 28 is centred on pixel 417, with its
  // width measured in printer pixels.
  void printerCentring() {
    TRecordingDevice dev(600);
    // A point size, not pixels, so the width grows with the 600 dpi of the recording device.
    QFont font(QStringLiteral("Times New Roman"), 12);
    font.setBold(true);
    const QString text = QStringLiteral("Українська мова");
    QPainter painter(&dev);
    painter.setFont(font);
    TPageTarget t = Printer600();
    // NameCenterX is in millimetres, like the other positions.
    t.NameCenterX = 52;
    t.SetPainter(&painter);
    // Line at X 10, length 28, Y 20; the next call centres the same text on NameCenterX at the
    // same Y.
    t.TextOutLineCenter({10, 28, 20.0}, text);
    t.TextOutNameCenter(text, 20.0);
    painter.end();

    const QFontMetrics fm(font, &dev);
    const int w = fm.horizontalAdvance(text);
    // A 12-point text this long is some 600 printer pixels wide, not the hundred of a screen.
    QVERIFY2(w > 500 && w < 900, qPrintable(QString::number(w)));
    // For an odd width 2k + 1 the half is k + 0.5, which goes to whichever of k and k + 1 is even;
    // the centre itself is a whole pixel, so the left edge is the centre minus that half.
    const int half = w % 2 == 0 ? w / 2 : Even(w / 2, w / 2 + 1);
    QCOMPARE(dev.Rec.texts.size(), 2);
    QCOMPARE(dev.Rec.texts[0].text, text);
    QCOMPARE(dev.Rec.texts[0].baseline.x(), double(417 - half));
    // 322 is the mapped Y 20 mm and the cell's bottom, so the baseline is that bottom less the
    // cell height plus the ascent.
    QCOMPARE(dev.Rec.texts[0].baseline.y(), double(322 - fm.height() + fm.ascent()));
    // NameCenterX goes through the printer mapping: round((52 / 25.4 - 0.25) * 600) = 1078.
    QCOMPARE(dev.Rec.texts[1].baseline.x(), double(1078 - half));
  }

  // On the preview the centre is kept in fractions until the final rounding: with PixPerMM 2.5,
  // X 21 L 5 centres on 58.75 px and NameCenterX 52 on 130 px.
  void previewCentring() {
    TRecordingDevice dev(96);
    const QFont font = Serif(17);
    const QFontMetrics fm(font, &dev);
    const QString odd = OddWidthText(fm);
    QVERIFY2(!odd.isEmpty(), "no candidate text of odd width");
    QPainter painter(&dev);
    painter.setFont(font);
    TPageTarget t = Preview(2.5f);
    t.NameCenterX = 52;
    t.SetPainter(&painter);
    // The name-centred text is drawn first, so it is texts[0] and the line-centred one texts[1].
    t.TextOutNameCenter(odd, 10.0);
    t.TextOutLineCenter({21, 5, 10.0}, odd);
    painter.end();

    const int k = fm.horizontalAdvance(odd) / 2;  // the width is 2k + 1
    QCOMPARE(dev.Rec.texts.size(), 2);
    // 130 - k - 0.5: a half, which goes to the even neighbour.
    QCOMPARE(dev.Rec.texts[0].baseline.x(), double(Even(129 - k, 130 - k)));
    // 58.75 - k - 0.5 = 58.25 - k; rounding X and L to pixels first would give 52 + 6 - k - 0.5.
    QCOMPARE(dev.Rec.texts[1].baseline.x(), double(58 - k));
    // Y 10 mm × 2.5 = 25 px is the cell's bottom, as on the printer.
    QCOMPARE(dev.Rec.texts[1].baseline.y(), double(25 - fm.height() + fm.ascent()));
  }

  void linesAndSegments_data() {
    QTest::addColumn<TPageTarget>("target");
    QTest::addColumn<QLineF>("line");     // LineOutMM {10, 28, 20.0}
    QTest::addColumn<QLineF>("segment");  // SegmentOutMM 21, 23, 4.5, 5.5
    // Line X 10 to 38 mm at Y 20 gives 25 to 95 px at 50. Segment from (21, 4.5) to (23, 5.5) mm:
    // 52.5 → 52, 57.5 → 58, 11.25 → 11, 13.75 → 14.
    QTest::newRow("preview 2.5") << Preview(2.5f) << QLineF(25, 50, 95, 50) << QLineF(52, 11, 58, 14);
    // (38 / 25.4 - 0.25) * 600 = 747.6; (4.5 / 25.4 - 0.25) * 600 = -43.7; 5.5 mm -> -20.1
    QTest::newRow("printer 600") << Printer600() << QLineF(86, 322, 748, 322) << QLineF(346, -44, 393, -20);
  }

  void linesAndSegments() {
    QFETCH(TPageTarget, target);
    QFETCH(QLineF, line);
    QFETCH(QLineF, segment);
    // The device's resolution follows the target: 600 dpi for the printer row, 96 for the preview.
    TRecordingDevice dev(target.OutputTarget == otPrinter ? 600 : 96);
    QPainter painter(&dev);
    painter.setPen(Qt::gray);
    target.SetPainter(&painter);
    target.LineOutMM({10, 28, 20.0});
    target.SegmentOutMM(21, 23, 4.5, 5.5);
    painter.end();
    // The recording keeps the calls' order: the line first, then the segment.
    QCOMPARE(dev.Rec.lines.size(), 2);
    QCOMPARE(dev.Rec.lines[0].line, line);
    QCOMPARE(dev.Rec.lines[1].line, segment);
  }

  // Texts take the colour of the selected font; lines keep the painter's pen.
  void textColourLeavesPenAlone() {
    TRecordingDevice dev(96);
    QPainter painter(&dev);
    painter.setPen(QColor(Qt::gray));
    TPageTarget t = Preview(5.0f);
    t.SetPainter(&painter);
    // The colour passed with the font becomes the text colour; the gray pen set above stays as it
    // is.
    t.SelectFont(Serif(12), Qt::darkBlue);
    t.TextOutMM(10, QStringLiteral("Мова"), 20.0);
    t.LineOutMM({10, 20, 20.0});
    painter.end();
    QCOMPARE(dev.Rec.texts.size(), 1);
    QCOMPARE(dev.Rec.texts[0].color, QColor(Qt::darkBlue));
    QCOMPARE(dev.Rec.lines.size(), 1);
    // X 10 and Y 20 at 5 px/mm put the line's start at (50, 100).
    QCOMPARE(dev.Rec.lines[0].line.p1(), QPointF(50, 100));
    // Drawing the text in dark blue first has left the pen gray for the line.
    QCOMPARE(dev.Rec.lines[0].color, QColor(Qt::gray));
  }

  void erasePreview_data() {
    QTest::addColumn<int>("op");  // 0 band 21..23, 1 text at 21, 2 text centred on 81
    QTest::addColumn<QString>("text");
    QTest::newRow("band") << 0 << QString();
    QTest::newRow("text") << 1 << QStringLiteral("Загальноосвітня школа");
    // With an empty text the erased width is that of the two spaces alone, which is still above
    // zero.
    QTest::newRow("empty text still clears two spaces") << 1 << QString();
    QTest::newRow("text centred") << 2 << QStringLiteral("Загальноосвітня школа");
    QTest::newRow("text centred, other width") << 2 << QStringLiteral("Ліцей №1");
  }

  // On the transparent data layer erasing makes the cell see-through again, exactly the cell
  // and nothing around it: PixPerMM 2.5, Y 20.5 mm is the bottom at pixel 51.
  void erasePreview() {
    QFETCH(int, op);
    QFETCH(QString, text);
    // Premultiplied ARGB keeps an alpha channel, so a cleared pixel can be told from the opaque
    // red fill.
    QImage img(500, 120, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::red);
    QPainter painter(&img);
    // The transparent background is what the erased cell is expected to take on, as the alpha
    // check at the end requires.
    painter.setBackground(Qt::transparent);
    const QFont font = Serif(20);
    painter.setFont(font);
    TPageTarget t = Preview(2.5f);
    t.SetPainter(&painter);
    const QFontMetrics fm(font, &img);
    QRect expected;
    if (op == 0) {
      // Band from X 21 to 23 mm with its bottom at Y 20.5: 52.5 → 52, 57.5 → 58 and 51.25 → 51,
      // and the band is as tall as the font's cell.
      t.EraseBandMM(21, 23, 20.5);
      expected = QRect(QPoint(52, 51 - fm.height()), QPoint(57, 50));  // right edge 58 excluded
    } else {
      // The erased width is that of the text plus two trailing spaces, measured on the image.
      const int w2 = fm.horizontalAdvance(text + QStringLiteral("  "));
      QVERIFY(w2 > 0);
      int left = 52;  // 21 * 2.5 = 52.5 -> 52
      if (op == 1) {
        t.EraseTextMM(21, text, 20.5);
      } else {
        // 81 mm × 2.5 = 202.5 px is the centre the erased cell is spread around.
        t.EraseTextCenterMM(81, text, 20.5);
        const int half = w2 / 2;  // whole pixels, truncated; 202.5 - half is a half again
        // Of 202 − half and 203 − half the even one is expected, the same half-to-even rule as the
        // mapping.
        left = Even(202 - half, 203 - half);
      }
      // Bottom row 50 lies just above pixel 51, the mapped Y, and the cell spans the full font
      // height above it.
      expected = QRect(left, 51 - fm.height(), w2, fm.height());
    }
    painter.end();
    // Everything that is no longer opaque red is the cleared region, and its bounding box must
    // equal the expected cell exactly.
    const QRect cleared = Ink(img, qRgba(255, 0, 0, 255));
    QCOMPARE(cleared, expected);
    // A box alone could be met by a thin outline, so every pixel inside it is checked for zero
    // alpha.
    for (int y = cleared.top(); y <= cleared.bottom(); ++y)
      for (int x = cleared.left(); x <= cleared.right(); ++x) QCOMPARE(qAlpha(img.pixel(x, y)), 0);
  }

  // Erasing belongs to the preview; the printed page is never touched by it.
  void eraseOnPrinterTouchesNothing() {
    QImage img(600, 300, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::red);
    // A deep copy, so the later comparison sees the untouched original.
    const QImage before = img.copy();
    {
      QPainter painter(&img);
      painter.setBackground(Qt::white);
      painter.setFont(Serif(40));
      TPageTarget t = Printer600();
      // With zero offsets the band 0 to 20 mm at Y 10 mm would fall at 0 to 472 px with its bottom
      // near 236 px, inside the 600 × 300 image if it were drawn.
      t.Printer.LeftOffset = 0.0;
      t.Printer.TopOffset = 0.0;
      t.SetPainter(&painter);
      t.EraseBandMM(0, 20, 10.0);
      t.EraseTextMM(1, QStringLiteral("Школа"), 10.0);
      t.EraseTextCenterMM(10, QStringLiteral("Школа"), 10.0);
    }
    // The painter ended with its scope, so the image is complete when compared.
    QCOMPARE(img, before);

    TRecordingDevice dev(600);
    QPainter painter(&dev);
    TPageTarget t = Printer600();
    t.SetPainter(&painter);
    t.EraseBandMM(0, 20, 10.0);
    t.EraseTextMM(1, QStringLiteral("Школа"), 10.0);
    t.EraseTextCenterMM(10, QStringLiteral("Школа"), 10.0);
    painter.end();
    // A second check without pixels: the recording device must hold no rectangle at all.
    QVERIFY(dev.Rec.rects.isEmpty());
  }

  // A text longer than its line is neither cut nor squeezed: it runs past the line's ends.
  void longTextIsDrawnInFull() {
    const QString subject = QStringLiteral("Основи правознавства та економічних знань (поглиблено)");
    QImage img(700, 220, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter painter(&img);
    const QFont font = Serif(18);
    painter.setFont(font);
    TPageTarget t = Preview(5.0f);
    t.SetPainter(&painter);
    t.TextOutMM(10, subject, 15.0);                // line 10..30 mm = 50..150 px
    t.TextOutLineCenter({50, 20, 40.0}, subject);  // line 250..350 px, centred on 300
    painter.end();
    const int w = QFontMetrics(font, &img).horizontalAdvance(subject);
    // Wider than 250 px, so the text overruns both 100-px lines by a wide margin.
    QVERIFY(w > 250);

    // Rows 0 to 79 hold only the first text, whose cell bottom is 15 × 5 = 75 px; rows 120 to 219
    // hold the second, with its bottom at 200 px.
    const QRect first = Ink(img.copy(0, 0, 700, 80), qRgb(255, 255, 255));
    QVERIFY(first.left() >= 50);
    // Eight pixels of slack allow for side bearings, and the ink still reaches almost the full
    // measured width.
    QVERIFY2(first.right() >= 50 + w - 8, qPrintable(QString::number(first.right())));
    const QRect second = Ink(img.copy(0, 120, 700, 100), qRgb(255, 255, 255));
    QVERIFY(second.left() < 250 && second.right() > 350);
    // The middle of the ink lies within 4 px of 300, so the overrun is split evenly around the
    // centre.
    QVERIFY(qAbs((second.left() + second.right()) / 2 - 300) <= 4);
    QVERIFY(second.width() >= w - 8);
  }

  // PixPerMM is pixels over page millimetres, and the zoom is that scale over the screen's pixels
  // per millimetre: 740 / 148 = 5 and 5 / (96 / 25.4) = 1.3229; 1000 / 148 = 6.7568 and 6.7568 /
  // (120 / 25.4) = 1.4302.
  void previewScale_data() {
    QTest::addColumn<int>("screenDpi");
    QTest::addColumn<int>("pageMm");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<float>("pixPerMM");
    QTest::addColumn<float>("zoom");
    QTest::newRow("148 mm into 740 px at 96 dpi") << 96 << 148 << 740 << 5.0f << 1.3229167f;
    QTest::newRow("148 mm into 1000 px at 120 dpi") << 120 << 148 << 1000 << 6.7567568f << 1.4301802f;
    // A page height of zero or less leaves the start scale: zoom 1.5 and 1.5 × 96 / 25.4 = 5.6693.
    QTest::newRow("no page height: scale unchanged") << 96 << 0 << 740 << 5.6692915f << 1.5f;
    QTest::newRow("negative page height: unchanged") << 96 << -148 << 740 << 5.6692915f << 1.5f;
  }

  void previewScale() {
    QFETCH(int, screenDpi);
    QFETCH(int, pageMm);
    QFETCH(int, pixels);
    QFETCH(float, pixPerMM);
    QFETCH(float, zoom);
    TPageTarget t;
    t.InitPreviewScale();  // 96 dpi, zoom 1.5
    QCOMPARE(t.PixPerMM, 5.6692915f);
    // The dpi is changed after InitPreviewScale, so the start scale still comes from 96 dpi and
    // only the fit uses the new value.
    t.ScreenDpi = screenDpi;
    // The returned zoom, the stored PreviewZoom and PixPerMM are each compared, so all three must
    // agree with the row.
    QCOMPARE(t.FitPreviewScale(pageMm, pixels), zoom);
    QCOMPARE(t.PreviewZoom, zoom);
    QCOMPARE(t.PixPerMM, pixPerMM);
  }

  // The centre is x plus half the length, with the half rounded to even before adding: 3 + 48.5
  // gives 51, whereas rounding 51.5 afterwards would give 52.
  void nameCenter_data() {
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("center");
    QTest::newRow("even length") << 3 << 98 << 52;
    QTest::newRow("48.5 goes down to 48") << 3 << 97 << 51;
    // 3 + 49.5 → 50 gives 53, and in the next rows 0.5 → 0 and 1.5 → 2 give 10 and 12.
    QTest::newRow("49.5 goes up to 50") << 3 << 99 << 53;
    QTest::newRow("0.5 goes to 0") << 10 << 1 << 10;
    QTest::newRow("1.5 goes to 2") << 10 << 3 << 12;
  }

  void nameCenter() {
    QFETCH(int, x);
    QFETCH(int, length);
    QFETCH(int, center);
    QCOMPARE(ComputeNameCenterX(x, length), center);
  }

  // ReplaceAll is expected to scan left to right, not to search what it has inserted, to be
  // case-sensitive, and to return the text unchanged for an empty or absent search string.
  void replaceAll_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("find");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("result");
    QTest::newRow("every occurrence") << "а*б*в"
                                      << "*"
                                      << " "
                                      << "а б в";
    // The first two letters match and the third is left alone, so overlapping matches are not
    // counted.
    QTest::newRow("left to right, no overlaps") << "ааа"
                                                << "аа"
                                                << "б"
                                                << "ба";
    QTest::newRow("replacement not searched again") << "а"
                                                    << "а"
                                                    << "аа"
                                                    << "аа";
    QTest::newRow("removal") << "10,5 бала"
                             << " бала"
                             << ""
                             << "10,5";
    QTest::newRow("case matters") << "Школа школа"
                                  << "школа"
                                  << "ліцей"
                                  << "Школа ліцей";
    QTest::newRow("empty find changes nothing") << "абв"
                                                << ""
                                                << "-"
                                                << "абв";
    QTest::newRow("not found") << "абв"
                               << "г"
                               << "-"
                               << "абв";
  }

  void replaceAll() {
    QFETCH(QString, text);
    QFETCH(QString, find);
    QFETCH(QString, replacement);
    QFETCH(QString, result);
    QCOMPARE(ReplaceAll(text, find, replacement), result);
  }

  // TakeAfter returns what follows the first separator, or an empty string when there is none;
  // TakeBefore returns what precedes it, or the whole text, and with cut set it also replaces the
  // text by what follows.
  void takeBeforeAfter_data() {
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("cut");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("textAfterCall");
    QTest::addColumn<QString>("after");
    QTest::newRow("cut at the first separator") << "*"
                                                << "математики*фізики*хімії" << true << "математики"
                                                << "фізики*хімії"
                                                << "фізики*хімії";
    QTest::newRow("no cut leaves the text") << "*"
                                            << "математики*фізики" << false << "математики"
                                            << "математики*фізики"
                                            << "фізики";
    QTest::newRow("no separator, cut empties the text") << "*"
                                                        << "математики" << true << "математики"
                                                        << ""
                                                        << "";
    QTest::newRow("no separator, no cut") << "*"
                                          << "математики" << false << "математики"
                                          << "математики"
                                          << "";
    QTest::newRow("separator first") << "*"
                                     << "*фізики" << true << ""
                                     << "фізики"
                                     << "фізики";
    QTest::newRow("separator last") << "*"
                                    << "фізики*" << true << "фізики"
                                    << ""
                                    << "";
    QTest::newRow("longer separator") << ", "
                                      << "Іванов, Петро" << true << "Іванов"
                                      << "Петро"
                                      << "Петро";
    QTest::newRow("empty text") << "*"
                                << "" << true << ""
                                << ""
                                << "";
  }

  // TakeAfter gets the row's text itself and TakeBefore a copy, so the second call's cut cannot
  // affect the first.
  void takeBeforeAfter() {
    QFETCH(QString, separator);
    QFETCH(QString, text);
    QFETCH(bool, cut);
    QFETCH(QString, before);
    QFETCH(QString, textAfterCall);
    QFETCH(QString, after);
    QCOMPARE(TakeAfter(separator, text), after);
    QString t = text;
    QCOMPARE(TakeBefore(separator, t, cut), before);
    QCOMPARE(t, textAfterCall);
  }

  // Without a painter nothing is drawn and nothing breaks.
  void noPainterDrawsNothing() {
    // No SetPainter call is made: each drawing call below must return without drawing, and
    // TextCell must report an empty size.
    TPageTarget t = Preview(5.0f);
    t.TextOutMM(10, QStringLiteral("Мова"), 20.0);
    t.TextOutNameCenter(QStringLiteral("Мова"), 20.0);
    t.TextOutLineCenter({1, 2, 3.0}, QStringLiteral("Мова"));
    t.LineOutMM({1, 2, 3.0});
    t.EraseTextMM(1, QString(), 2.0);
    t.SelectFont(Serif(10));
    QCOMPARE(t.TextCell(QStringLiteral("Мова")), QSize());
  }
};

// Creates the application object the painters and fonts need and runs the private slots.
QTEST_MAIN(TstPageTarget)
#include "tst_pagetarget.moc"
