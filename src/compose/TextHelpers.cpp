/*
 * Splits and rewrites strings around separators for the composition. An empty separator or search
 * text counts as absent.
 */
#include "compose/TextHelpers.h"

QString ReplaceAll(const QString& text, const QString& find, const QString& replacement) {
  if (find.isEmpty()) return text;  // QString::replace would insert between every character
  QString result(text);
  return result.replace(find, replacement, Qt::CaseSensitive);
}

QString TakeBefore(const QString& separator, QString& text, bool cut) {
  const qsizetype at = separator.isEmpty() ? -1 : text.indexOf(separator);
  if (at < 0) {
    const QString whole = text;
    if (cut) text.clear();
    return whole;
  }
  const QString before = text.left(at);
  // Example: separator ", " on "a, b, c" returns "a" and leaves "b, c" in text.
  if (cut) text.remove(0, at + separator.size());
  return before;
}

QString TakeAfter(const QString& separator, const QString& text) {
  const qsizetype at = separator.isEmpty() ? -1 : text.indexOf(separator);
  return at < 0 ? QString() : text.mid(at + separator.size());
}
