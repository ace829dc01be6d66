#pragma once
// Reading a composed page back: lookups over what a recording device caught, the printer
// target of a PDF of the blank's size, positions in millimetres, and the words of a PDF as
// pdftotext reads them. Header only.
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <optional>

#include "RecordingDevice.h"
#include "compose/PageTarget.h"

using TDrawnText = TRecorded::Text;

// The first text equal to the given one, or null.
inline const TDrawnText* FindText(const TRecorded& rec, const QString& text) {
  for (const TDrawnText& t : rec.texts)
    if (t.text == text) return &t;
  return nullptr;
}

// The last text whose cell has its left edge at x and its bottom at y, within tolerance.
inline const TDrawnText* TextAtPoint(const TRecorded& rec, double x, double y, double tolerance = 0) {
  const TDrawnText* found = nullptr;
  for (const TDrawnText& t : rec.texts)
    if (qAbs(t.left() - x) <= tolerance && qAbs(t.bottom() - y) <= tolerance) found = &t;
  return found;
}

// Runs a drawing routine on a device through a painter that lives for the call.
template <typename Draw>
void RecordOn(QPaintDevice& device, Draw draw) {
  QPainter painter(&device);
  draw(painter);
}

// --- One composition, two targets ---

// A PDF printer set up as the print job sets up the real one: paper of the blank's size in
// landscape, the full page, high resolution.
inline void SetUpBlankPrinter(QPrinter& printer, const QString& fileName, int widthMm = 210,
                              int heightMm = 148) {
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(fileName);
  printer.setFullPage(true);
  printer.setPageSize(
      QPageSize(QSizeF(heightMm, widthMm), QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
  printer.setPageOrientation(QPageLayout::Landscape);
  printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// The printer target for a printer: its resolution and the offsets of its printable area.
inline TPageTarget PrinterTargetFor(const QPrinter& printer) {
  TPageTarget t;
  t.OutputTarget = otPrinter;
  const int res = printer.resolution();
  const QRect full = printer.pageLayout().fullRectPixels(res);
  const QRect paint = printer.pageLayout().paintRectPixels(res);
  t.Printer = {res, res, double(paint.left() - full.left()) / res, double(paint.top() - full.top()) / res};
  return t;
}

// A recorded text in millimetres from the paper's top-left corner.
struct TTextMm {
  QString Text;
  double Left = 0;
  double Centre = 0;
  double Bottom = 0;
  QFont Font;
};

inline QList<TTextMm> InMillimetres(const TRecorded& rec, const TPageTarget& t) {
  QList<TTextMm> items;
  const bool preview = t.OutputTarget == otPreview;
  const double perMmX = preview ? t.PixPerMM : t.Printer.HorzRes / 25.4;
  const double perMmY = preview ? t.PixPerMM : t.Printer.VertRes / 25.4;
  const double offX = preview ? 0 : t.Printer.LeftOffset * 25.4 - t.Xcorr;
  const double offY = preview ? 0 : t.Printer.TopOffset * 25.4 - t.Ycorr;
  for (const TDrawnText& d : rec.texts)
    items.append(
        {d.text, d.left() / perMmX + offX, d.centreX() / perMmX + offX, d.bottom() / perMmY + offY, d.font});
  return items;
}

// A word of a PDF as pdftotext -bbox reads it back, in millimetres.
struct TPdfWord {
  QString Text;
  double XMin = 0, YMin = 0, XMax = 0, YMax = 0;
};

// The words of a PDF's first page; nullopt when pdftotext is not installed.
inline std::optional<QList<TPdfWord>> PdfWords(const QString& pdf) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                                        QStringLiteral("-l"), QStringLiteral("1"), pdf, QStringLiteral("-")});
  if (!p.waitForStarted() || !p.waitForFinished(30000) || p.exitCode() != 0) return std::nullopt;
  const QString html = QString::fromUtf8(p.readAllStandardOutput());
  static const QRegularExpression re(QStringLiteral(
      R"re(<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" yMax="([-\d.]+)">([^<]*)</word>)re"));
  QList<TPdfWord> words;
  constexpr double kMmPerPt = 25.4 / 72.0;
  for (auto it = re.globalMatch(html); it.hasNext();) {
    const auto m = it.next();
    QString text = m.captured(5);
    text.replace(QStringLiteral("&apos;"), QStringLiteral("'"))
        .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
        .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    words.append({text, m.captured(1).toDouble() * kMmPerPt, m.captured(2).toDouble() * kMmPerPt,
                  m.captured(3).toDouble() * kMmPerPt, m.captured(4).toDouble() * kMmPerPt});
  }
  return words;
}

// One composition on two targets: the preview's recording, and the same composition on a PDF
// printer of the blank's size, recorded at the printer's resolution and written to the PDF.
struct TTwoTargets {
  QSizeF PaperMm;
  QList<TTextMm> OnScreen;
  QList<TTextMm> OnPaper;
  std::optional<QList<TPdfWord>> Pdf;  // nullopt without pdftotext
  double ScreenPx = 0;                 // one pixel in millimetres
  double PrinterPx = 0;
};

template <typename Compose>
TTwoTargets ComposeOnTwoTargets(const TRecorded& onScreen, const TPageTarget& preview, const QString& pdfPath,
                                Compose compose) {
  TTwoTargets both;
  QPrinter printer(QPrinter::HighResolution);
  SetUpBlankPrinter(printer, pdfPath);
  both.PaperMm = printer.pageLayout().fullRect(QPageLayout::Millimeter).size();
  TPageTarget prn = PrinterTargetFor(printer);
  prn.NameCenterX = preview.NameCenterX;
  TRecordingDevice printed(printer.resolution());
  RecordOn(printed, [&](QPainter& painter) {
    prn.SetPainter(&painter);
    compose(prn);
  });
  {
    QPainter painter(&printer);
    prn.SetPainter(&painter);
    compose(prn);
    prn.SetPainter(nullptr);
  }
  both.OnScreen = InMillimetres(onScreen, preview);
  both.OnPaper = InMillimetres(printed.Rec, prn);
  both.Pdf = PdfWords(pdfPath);
  both.ScreenPx = 1.0 / preview.PixPerMM;
  both.PrinterPx = 25.4 / printer.resolution();
  return both;
}

// Where the two targets disagree, one line each; empty when every item has the same text and
// font on both, at the same place: the preview rounds to its own pixel (a centred text to half a
// pixel more), beyond that the two agree within a printer pixel.
inline QStringList Disagreements(const TTwoTargets& both, const QStringList& centred,
                                 const TPageTarget& preview) {
  QStringList problems;
  if (both.OnPaper.size() != both.OnScreen.size())
    return {QStringLiteral("%1 items printed, %2 on the preview")
                .arg(both.OnPaper.size())
                .arg(both.OnScreen.size())};
  for (int i = 0; i < both.OnPaper.size(); ++i) {
    const TTextMm& s = both.OnScreen[i];
    const TTextMm& p = both.OnPaper[i];
    if (p.Text != s.Text)
      problems << QStringLiteral("item %1: \"%2\" printed, \"%3\" shown").arg(i).arg(p.Text, s.Text);
    if (p.Font.family() != s.Font.family() || p.Font.bold() != s.Font.bold() ||
        p.Font.italic() != s.Font.italic() ||
        preview.PreviewPixelSize(p.Font.pointSizeF()) != s.Font.pixelSize())
      problems << s.Text + QStringLiteral(": another font");
    const bool isCentred = centred.contains(s.Text);
    const double dx = isCentred ? p.Centre - s.Centre : p.Left - s.Left;
    if (qAbs(dx) > (isCentred ? 1.0 : 0.5) * both.ScreenPx + both.PrinterPx)
      problems << QStringLiteral("%1: %2 mm apart across").arg(s.Text).arg(dx);
    if (qAbs(p.Bottom - s.Bottom) > 0.5 * both.ScreenPx + both.PrinterPx)
      problems << QStringLiteral("%1: %2 mm apart down").arg(s.Text).arg(p.Bottom - s.Bottom);
  }
  return problems;
}

// The printed items the PDF does not have where the recording put them. pdftotext gives a
// word's left edge at its pen position and its bottom at the font's descent below the baseline:
// the text cell the composition placed; each item is found by its first word.
inline QStringList MissingFromPdf(const TTwoTargets& both) {
  QStringList missing;
  for (const TTextMm& p : both.OnPaper) {
    const QString first = p.Text.split(QLatin1Char(' '), Qt::SkipEmptyParts).value(0);
    if (first.isEmpty()) continue;
    bool found = false;
    for (const TPdfWord& w : *both.Pdf)
      found = found || (w.Text == first && qAbs(w.XMin - p.Left) <= both.PrinterPx &&
                        qAbs(w.YMax - p.Bottom) <= both.PrinterPx);
    if (!found) missing << p.Text;
  }
  return missing;
}
