/*
 * Reads numbers from bytes, trying std::from_chars first and ParseFileNumber for the rest, and
 * formats them, keeping the text of each whole number below 4096 once it is made.
 */
#include "data/NumberTexts.h"

#include <charconv>
#include <cmath>

bool TNumberTexts::parse(QByteArrayView text, double* value) {
  text = text.trimmed();
  if (text.isEmpty()) return false;
  // std::from_chars takes no leading '+', so such texts go to the fallback.
  if (text.size() < 64 && text[0] != '+') {
    const std::from_chars_result r = std::from_chars(text.data(), text.data() + text.size(), *value);
    if (r.ec == std::errc() && r.ptr == text.data() + text.size()) return true;
  }
  // The rare rest: a leading "+", "INF" and the like, or a long text.
  return text.size() < 1024 && ParseFileNumber(QString::fromUtf8(text), value);
}

QString TNumberTexts::number(double value) {
  // Example: 10.0 reuses FSmall[10], made on first use; 10.5 or 4096 is formatted anew each time.
  if (value >= 0 && value < Small && value == std::trunc(value)) {
    QString& text = FSmall[qsizetype(value)];
    if (text.isNull()) text = FFormat.number(value);
    return text;
  }
  return FFormat.number(value);
}

QString TNumberTexts::serial(double value, TDateKind kind, bool date1904) {
  return kind == TDateKind::None ? number(value) : FFormat.serial(value, kind, date1904);
}
