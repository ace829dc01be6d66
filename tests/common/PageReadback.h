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
inline void SetUpBlankPrinter(QPrinter& printer, const QString& fileName, int widthMm = 210, int heightMm = 148) {
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(fileName);
  printer.setFullPage(true);
  printer.setPageSize(QPageSize(QSizeF(heightMm, widthMm), QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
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
    items.append({d.text, d.left() / perMmX + offX, d.centreX() / perMmX + offX, d.bottom() / perMmY + offY, d.font});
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
