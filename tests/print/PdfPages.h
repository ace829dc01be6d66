#pragma once
// Reading a PDF back page by page with poppler's pdfinfo and pdftotext: the page count, the page
// size and the words of any page, in millimetres from the page's top-left corner.
#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QStringList>

#include "PageReadback.h"  // TPdfWord
#include "PrintedPage.h"   // the pdftotext reader

// What a tool printed; empty when it could not run or failed.
inline QString RunTool(const QString& tool, const QStringList& args) {
  QProcess p;
  p.start(tool, args);
  if (!p.waitForStarted() || !p.waitForFinished(60000) || p.exitCode() != 0) return {};
  return QString::fromUtf8(p.readAllStandardOutput());
}

inline int PdfPageCount(const QString& pdf) {
  static const QRegularExpression re(QStringLiteral(R"(Pages:\s+(\d+))"));
  const auto m = re.match(RunTool(QStringLiteral("pdfinfo"), {pdf}));
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The first page's size in millimetres, as the PDF gives it.
inline QSizeF PdfPageSizeMm(const QString& pdf) {
  static const QRegularExpression re(QStringLiteral(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)"));
  const auto m = re.match(RunTool(QStringLiteral("pdfinfo"), {pdf}));
  if (!m.hasMatch()) return {};
  return QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) * (25.4 / 72.0);
}

// The words of one page (from 1) in millimetres from the page's top-left corner.
inline QList<TPdfWord> PageWords(const QString& pdf, int page) {
  const auto pages = printed_detail::BboxPages(pdf, page);
  return pages && !pages->isEmpty() ? pages->first().second : QList<TPdfWord>();
}

inline QStringList Texts(const QList<TPdfWord>& words) {
  QStringList texts;
  for (const TPdfWord& w : words) texts << w.Text;
  return texts;
}

// The words of a text in a row, starting with its first word; empty when it is not there.
inline QList<TPdfWord> FindPhrase(const QList<TPdfWord>& words, const QString& text) {
  const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  for (int i = 0; i + parts.size() <= words.size(); ++i) {
    bool all = true;
    for (int j = 0; j < parts.size() && all; ++j) all = words[i + j].Text == parts[j];
    if (all) return words.mid(i, parts.size());
  }
  return {};
}
