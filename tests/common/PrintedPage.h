#pragma once
// Reading back what a print queue put out: the pages of its PDF with their words, and the ink
// in an area, in millimetres of the landscape sheet from its top-left corner, whichever way the
// driver turned the sheet onto the paper. Header only.
#include <QImage>
#include <QList>
#include <QPointF>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <optional>

#include "PageReadback.h"

// How the landscape sheet lies on the page that came out. A driver prints landscape by turning
// the content onto portrait paper; which way depends on the driver.
enum class TPageTurn {
  None,     // a landscape page as it was drawn
  Plus90,   // portrait, the sheet's left edge at the bottom: (x, y) -> (y, H - x)
  Minus90,  // portrait, the sheet's left edge at the top: (x, y) -> (W - y, x)
  Unknown,  // portrait, but nothing on the page tells which way
};

inline const char* TurnName(TPageTurn t) {
  switch (t) {
    case TPageTurn::None:
      return "not turned";
    case TPageTurn::Plus90:
      return "+90";
    case TPageTurn::Minus90:
      return "-90";
    default:
      return "unknown";
  }
}

// A word of the sheet: its box in landscape millimetres. Left is the pen position where the
// word starts, Bottom the bottom of its text cell (the font's descent below the baseline).
struct TPrintedWord {
  QString Text;
  double Left = 0, Top = 0, Right = 0, Bottom = 0;
};

struct TPrintedPage {
  QSizeF PageMm;  // the page as it came out, portrait or landscape
  TPageTurn Turn = TPageTurn::None;
  QList<TPdfWord> PageWords;  // as pdftotext gives them, in the page's own millimetres
  QList<TPrintedWord> Words;  // on the landscape sheet; empty while the turn is unknown
  QSizeF SheetMm() const {    // the landscape sheet: the page's long side across
    return QSizeF(qMax(PageMm.width(), PageMm.height()), qMin(PageMm.width(), PageMm.height()));
  }
  // A point of the sheet on the page, and back.
  QPointF ToPage(QPointF p) const {
    switch (Turn) {
      case TPageTurn::Plus90:
        return {p.y(), PageMm.height() - p.x()};
      case TPageTurn::Minus90:
        return {PageMm.width() - p.y(), p.x()};
      default:
        return p;
    }
  }
  QPointF ToSheet(QPointF p) const {
    switch (Turn) {
      case TPageTurn::Plus90:
        return {PageMm.height() - p.y(), p.x()};
      case TPageTurn::Minus90:
        return {p.y(), PageMm.width() - p.x()};
      default:
        return p;
    }
  }
  QRectF ToPage(const QRectF& r) const {
    return QRectF(ToPage(r.topLeft()), ToPage(r.bottomRight())).normalized();
  }
  QRectF ToSheet(const QRectF& r) const {
    return QRectF(ToSheet(r.topLeft()), ToSheet(r.bottomRight())).normalized();
  }

  QStringList Texts() const {
    QStringList texts;
    for (const TPrintedWord& w : Words) texts << w.Text;
    return texts;
  }
};

struct TPrintedPdf {
  QString Error;  // why the PDF could not be read; empty when it was
  QList<TPrintedPage> Pages;
};

namespace printed_detail {
constexpr double kMmPerPt = 25.4 / 72.0;

inline QString Unescape(QString text) {
  return text.replace(QStringLiteral("&apos;"), QStringLiteral("'"))
      .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
      .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
      .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
      .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
}

// pdftotext -bbox over the given pages (all when first is 0): pages with their size in points
// and their words in millimetres.
inline std::optional<QList<std::pair<QSizeF, QList<TPdfWord>>>> BboxPages(const QString& pdf, int first = 0) {
  QStringList args{QStringLiteral("-bbox")};
  if (first > 0)
    args << QStringLiteral("-f") << QString::number(first) << QStringLiteral("-l") << QString::number(first);
  args << pdf << QStringLiteral("-");
  QProcess p;
  p.start(QStringLiteral("pdftotext"), args);
  if (!p.waitForStarted(10000) || !p.waitForFinished(30000) || p.exitCode() != 0) return std::nullopt;
  const QString html = QString::fromUtf8(p.readAllStandardOutput());
  static const QRegularExpression pageRe(
      QStringLiteral(R"re(<page width="([\d.]+)" height="([\d.]+)">(.*?)</page>)re"),
      QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression wordRe(QStringLiteral(
      R"re(<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" yMax="([-\d.]+)">([^<]*)</word>)re"));
  QList<std::pair<QSizeF, QList<TPdfWord>>> pages;
  for (auto pit = pageRe.globalMatch(html); pit.hasNext();) {
    const auto pm = pit.next();
    QList<TPdfWord> words;
    const QString body = pm.captured(3);
    for (auto it = wordRe.globalMatch(body); it.hasNext();) {
      const auto m = it.next();
      words.append({Unescape(m.captured(5)), m.captured(1).toDouble() * kMmPerPt,
                    m.captured(2).toDouble() * kMmPerPt, m.captured(3).toDouble() * kMmPerPt,
                    m.captured(4).toDouble() * kMmPerPt});
    }
    pages.append({QSizeF(pm.captured(1).toDouble(), pm.captured(2).toDouble()), words});
  }
  return pages;
}

// The plain text pdftotext finds in an area of a page, in points (its -bbox output ignores
// the area).
inline QString TextInArea(const QString& pdf, int page, const QRect& areaPt) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"),
          {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
           QStringLiteral("-x"), QString::number(areaPt.x()), QStringLiteral("-y"),
           QString::number(areaPt.y()), QStringLiteral("-W"), QString::number(areaPt.width()),
           QStringLiteral("-H"), QString::number(areaPt.height()), pdf, QStringLiteral("-")});
  if (!p.waitForStarted(10000) || !p.waitForFinished(30000) || p.exitCode() != 0) return QString();
  return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

// The turn of a portrait page from its words. Words that follow each other on one turned line
// share their column; pdftotext gives them in reading order, so the line runs up the page
// (+90) or down it (-90).
inline TPageTurn TurnFromWordOrder(const QList<TPdfWord>& words) {
  int up = 0, down = 0;
  constexpr double kSame = 0.3;  // mm
  for (qsizetype i = 1; i < words.size(); ++i) {
    const TPdfWord& a = words[i - 1];
    const TPdfWord& b = words[i];
    if (qAbs(a.XMin - b.XMin) > kSame || qAbs(a.XMax - b.XMax) > kSame) continue;
    if (b.YMax <= a.YMin + kSame)
      ++up;
    else if (b.YMin >= a.YMax - kSame)
      ++down;
  }
  if (up > down) return TPageTurn::Plus90;
  if (down > up) return TPageTurn::Minus90;
  return TPageTurn::Unknown;
}

// The turn from a single word of several letters: the letters in the upper half of its box
// are its beginning when the line runs down the page, its end when it runs up.
inline TPageTurn TurnFromOneWord(const QString& pdf, int page, const QList<TPdfWord>& words) {
  const TPdfWord* longest = nullptr;
  for (const TPdfWord& w : words)
    if (w.Text.size() >= 3 && w.YMax - w.YMin > w.XMax - w.XMin &&
        (!longest || w.Text.size() > longest->Text.size()))
      longest = &w;
  if (!longest) return TPageTurn::Unknown;
  const double midY = (longest->YMin + longest->YMax) / 2;
  const QRect upperHalfPt(int(std::floor(longest->XMin / kMmPerPt)) - 1,
                          int(std::floor(longest->YMin / kMmPerPt)) - 1,
                          int(std::ceil((longest->XMax - longest->XMin) / kMmPerPt)) + 2,
                          int(std::floor((midY - longest->YMin) / kMmPerPt)) + 1);
  const QString part = TextInArea(pdf, page, upperHalfPt);
  if (part.isEmpty() || part.size() >= longest->Text.size()) return TPageTurn::Unknown;
  const bool starts = longest->Text.startsWith(part);
  const bool ends = longest->Text.endsWith(part);
  if (starts == ends) return TPageTurn::Unknown;
  return starts ? TPageTurn::Minus90 : TPageTurn::Plus90;
}
}  // namespace printed_detail

// The pages of a printed PDF with their words on the landscape sheet. The turn of a portrait
// page is read from its words; where they cannot tell (no words, or only words of one or two
// letters), assumedTurn is taken, and without one the page's Turn is Unknown and it has no
// sheet words.
inline TPrintedPdf ReadPrintedPdf(const QString& pdf, std::optional<TPageTurn> assumedTurn = std::nullopt) {
  using namespace printed_detail;
  TPrintedPdf result;
  const auto pages = BboxPages(pdf);
  if (!pages) {
    result.Error = QStringLiteral("pdftotext could not read ") + pdf;
    return result;
  }
  if (pages->isEmpty()) result.Error = QStringLiteral("no pages in ") + pdf;
  for (qsizetype i = 0; i < pages->size(); ++i) {
    TPrintedPage page;
    page.PageMm = (*pages)[i].first * kMmPerPt;
    page.PageWords = (*pages)[i].second;
    if (page.PageMm.height() > page.PageMm.width()) {
      page.Turn = TurnFromWordOrder(page.PageWords);
      if (page.Turn == TPageTurn::Unknown) page.Turn = TurnFromOneWord(pdf, int(i) + 1, page.PageWords);
      if (page.Turn == TPageTurn::Unknown && assumedTurn) page.Turn = *assumedTurn;
    }
    if (page.Turn != TPageTurn::Unknown)
      for (const TPdfWord& w : page.PageWords) {
        const QRectF box = page.ToSheet(QRectF(QPointF(w.XMin, w.YMin), QPointF(w.XMax, w.YMax)));
        page.Words.append({w.Text, box.left(), box.top(), box.right(), box.bottom()});
      }
    result.Pages.append(page);
  }
  return result;
}

// Where an item of the composition came out: the printed word nearest to where its first word
// belongs, and how far off it is (printed minus expected), in millimetres.
struct TItemOnSheet {
  TTextMm Item;
  bool Found = false;
  TPrintedWord Word;
  double Dx = 0, Dy = 0;
};

// Pairs each item with a printed word equal to the item's first word, nearest first; a word
// serves one item only. Items without text are left out.
inline QList<TItemOnSheet> PlaceItems(const QList<TTextMm>& items, const TPrintedPage& page) {
  QList<TItemOnSheet> placed;
  QList<bool> used(page.Words.size(), false);
  for (const TTextMm& item : items) {
    const QString first = item.Text.split(QLatin1Char(' '), Qt::SkipEmptyParts).value(0);
    if (first.isEmpty()) continue;
    TItemOnSheet on{item};
    double best = 1e9;
    qsizetype bestIndex = -1;
    for (qsizetype i = 0; i < page.Words.size(); ++i) {
      const TPrintedWord& w = page.Words[i];
      if (used[i] || w.Text != first) continue;
      const double d = std::hypot(w.Left - item.Left, w.Bottom - item.Bottom);
      if (d < best) {
        best = d;
        bestIndex = i;
      }
    }
    if (bestIndex >= 0) {
      used[bestIndex] = true;
      on.Found = true;
      on.Word = page.Words[bestIndex];
      on.Dx = on.Word.Left - item.Left;
      on.Dy = on.Word.Bottom - item.Bottom;
    }
    placed.append(on);
  }
  return placed;
}

// The words an item list should leave on the sheet, each item split at its spaces.
inline QStringList ExpectedWords(const QList<TTextMm>& items) {
  QStringList words;
  for (const TTextMm& item : items) words << item.Text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  return words;
}

// --- Ink ---

// A page rendered in grey at a given resolution, read in landscape millimetres.
struct TPrintedRaster {
  TPrintedPage Page;  // for the turn and the page size
  QImage Image;       // the page as it came out, 8-bit grey
  double PxPerMm = 0;
  QString Error;

  // The ink inside an area of the sheet: its darkness-weighted centre in sheet millimetres
  // and its amount (the sum of darkness, 1 for a full black pixel); nullopt without ink.
  struct Ink {
    QPointF Centre;
    double Amount = 0;
  };
  std::optional<Ink> InkIn(const QRectF& sheetMm) const {
    const QRectF area = Page.ToPage(sheetMm);
    const int x0 = qMax(0, int(std::floor(area.left() * PxPerMm)));
    const int x1 = qMin(Image.width() - 1, int(std::ceil(area.right() * PxPerMm)));
    const int y0 = qMax(0, int(std::floor(area.top() * PxPerMm)));
    const int y1 = qMin(Image.height() - 1, int(std::ceil(area.bottom() * PxPerMm)));
    double sum = 0, sx = 0, sy = 0;
    for (int y = y0; y <= y1; ++y) {
      const uchar* row = Image.constScanLine(y);
      for (int x = x0; x <= x1; ++x) {
        const double dark = (255 - row[x]) / 255.0;
        if (dark <= 0) continue;
        sum += dark;
        sx += dark * (x + 0.5);  // the pixel's centre
        sy += dark * (y + 0.5);
      }
    }
    if (sum <= 0) return std::nullopt;
    return Ink{Page.ToSheet(QPointF(sx / sum / PxPerMm, sy / sum / PxPerMm)), sum};
  }
};

// Renders one page (1-based) of a printed PDF with pdftoppm; the page's turn as ReadPrintedPdf
// finds it. A hairline is drawn one pixel wide, so the centre of its ink is good to half a
// pixel: 0.025 mm at the default resolution.
inline TPrintedRaster RenderPrintedPage(const QString& pdf, const TPrintedPage& page, int pageNumber,
                                        int dpi = 508) {
  TPrintedRaster r;
  r.Page = page;
  r.PxPerMm = dpi / 25.4;
  QTemporaryDir dir;
  if (!dir.isValid()) {
    r.Error = QStringLiteral("no temporary folder");
    return r;
  }
  const QString stem = dir.filePath(QStringLiteral("page"));
  QProcess p;
  p.start(QStringLiteral("pdftoppm"),
          {QStringLiteral("-gray"), QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
           QString::number(pageNumber), QStringLiteral("-l"), QString::number(pageNumber),
           QStringLiteral("-singlefile"), pdf, stem});
  if (!p.waitForStarted(10000) || !p.waitForFinished(60000) || p.exitCode() != 0) {
    r.Error = QStringLiteral("pdftoppm could not render ") + pdf;
    return r;
  }
  r.Image = QImage(stem + QStringLiteral(".pgm")).convertToFormat(QImage::Format_Grayscale8);
  if (r.Image.isNull()) r.Error = QStringLiteral("no image from pdftoppm");
  return r;
}
