#include "compose/TestSheet.h"

#include <QStringList>

#include "compose/Fonts.h"
#include "compose/PageTarget.h"

namespace {
constexpr int kArm = 10;          // each arm of a cross, mm
constexpr int kNumberOffset = 5;  // the mark's number stands this far up and left of the centre
constexpr int kTextX = 60;
constexpr double kTextY = 60.0;
constexpr double kPitchPerPoint = 0.409;  // mm between the instruction's lines per point of size

void DrawMark(TPageTarget& t, int c, const QString& number) {
  t.SegmentOutMM(c - kArm, c + kArm, c, c);
  t.SegmentOutMM(c, c, c - kArm, c + kArm);
  t.TextOutMM(c - kNumberOffset, number, c - kNumberOffset);
}
}  // namespace

void DrawTestSheet(TPageTarget& target, const TDtkFont& subjMarkFont, bool cross2Only) {
  target.SelectFont(subjMarkFont);
  const double s = subjMarkFont.pointSizeF();
  if (!cross2Only) DrawMark(target, kTestMark1, QStringLiteral("1"));
  DrawMark(target, kTestMark2, QStringLiteral("2"));
  const QStringList lines = {QStringLiteral("Виміряйте в міліметрах"),
                             QStringLiteral("відстані до центрів міток"),
                             QStringLiteral("від лівого та від верхнього країв паперу")};
  for (int k = 0; k < lines.size(); ++k) target.TextOutMM(kTextX, lines[k], kTextY + k * kPitchPerPoint * s);
}
