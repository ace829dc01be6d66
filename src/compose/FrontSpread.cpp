#include "compose/FrontSpread.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "compose/Fonts.h"
#include "compose/LayoutModel.h"
#include "compose/PageTarget.h"
#include "compose/TextHelpers.h"
#include "data/Wording.h"

namespace {
const QString kStar = QStringLiteral("*");
const QString kExempt = QStringLiteral("звільнен");

bool IsGrade11Front(TClassNum cls) { return cls == cn11; }  // the old grade-11 blank has the grade-9 front
bool IsGrade11Blank(TClassNum cls) { return cls == cn11 || cls == cn11_Old; }

const TSchoolName& SchoolNameOf(const TComposeInput& in) {
  return IsGrade11Front(in.CurrentClass) ? in.SchoolName11 : in.SchoolName9;
}

// Which column a row routine fills, and how its limit behaves.
enum TRowMode { rmLeftPage, rmRightPage, rmDpa };

// One composition of the spread: the row state runs on from the marks to the DPA block to the
// average, as the pages are filled top to bottom.
class TFrontComposer {
 public:
  TFrontComposer(TPageTarget& target, const TComposeInput& in, const TPupil& pupil, TFrontResult& result)
      : T(target), In(in), L(*in.Layout), P(pupil), Res(result) {}

  void Compose();

 private:
  void TextAt(TLineId id, int dx, const QString& text) { T.TextOutMM(L.X(id) + dx, text, L.Y(id)); }
  QString Gendered(const char16_t* female, const char16_t* male) const {
    return QString::fromUtf16(P.IsFemale ? female : male);
  }
  void SeriaAndNumber();
  void FullName();
  void Marks();
  void Dpa();
  void Average();

  bool DrawRows(int start, int limit, TRowMode mode);
  // The parts of a text split at "*": all but the last each take a row of their own; returns how
  // many extra rows were used. The last part stays on the current row.
  int DrawParts(const QString& text);
  void DrawTypedDpaLines();

  TPageTarget& T;
  const TComposeInput& In;
  const TLayoutModel& L;
  const TPupil& P;
  TFrontResult& Res;

  // Row state for one composition.
  TLineGeom FSubj;
  TLineGeom FMark;
  double FRowY = 0.0;
  float FPitch = 0.0f;
  int FLastDrawn = 0;
  bool FMarksComposed = false;
  bool FDpaComposed = false;
  float FDpaPitch = 0.0f;
  bool FDpaDrew = false;  // the DPA block took at least one row
};

void TFrontComposer::Compose() {
  if (In.PartialPrint.acPrintSeriaNumb) SeriaAndNumber();
  if (In.PartialPrint.acPrintFIO) FullName();
  if (In.PartialPrint.acPrintMarks) Marks();
  if (In.PartialPrint.acPrintDPAMarks) Dpa();
  Average();
}

void TFrontComposer::SeriaAndNumber() {
  T.SelectFont((*In.Fonts)[fcSeriaNumb]);
  TextAt(SeriaLine, 1, P.Seria);
  TextAt(NumberLine, 3, P.Number);
}

void TFrontComposer::FullName() {
  T.SelectFont((*In.Fonts)[fcFIO]);
  QString fio = P.FIO;
  // A two-word surname is typed with "_" between its words, so the first space ends it.
  T.TextOutNameCenter(
      ReplaceAll(TakeBefore(QStringLiteral(" "), fio, false), QStringLiteral("_"), QStringLiteral(" ")),
      L.Y(Fio1Line));
  T.TextOutNameCenter(TakeAfter(QStringLiteral(" "), fio), L.Y(Fio2Line));
  // Completes "закінчи" / "здобу" printed on the blank.
  T.SelectFont((*In.Fonts)[fcSchool]);
  TextAt(IsGrade11Front(In.CurrentClass) ? LeftGenderLine11 : LeftGenderLine9, 1, Gendered(u"ла", u"в"));
}

void TFrontComposer::Marks() {
  FMarksComposed = true;
  T.SelectFont((*In.Fonts)[fcSubjMark]);

  // Left page: twelve rows from the first subject line to the last, thirteen with the free
  // place at the bottom.
  FPitch = static_cast<float>((L.Y(LeftLastLine) - L.Y(LeftFirstSubjLine)) / 11.0);
  FSubj = L.GetLineGeom(LeftFirstSubjLine);
  FMark = L.GetLineGeom(LeftFirstMarkLine);
  FRowY = L.Y(LeftFirstSubjLine);
  FLastDrawn = 0;
  DrawRows(0, In.mAllowDopBottomRow ? 12 : 11, rmLeftPage);

  // Right page: everything that is left, running on downward when it does not fit.
  FPitch = static_cast<float>((L.Y(RightLastLine) - L.Y(RightFirstSubjLine)) / 11.0);
  FSubj = L.GetLineGeom(RightFirstSubjLine);
  FMark = L.GetLineGeom(RightFirstMarkLine);
  FRowY = L.Y(RightFirstSubjLine);
  if (In.mAllowDopTopRow) FRowY -= FPitch;
  DrawRows(FLastDrawn + 1, static_cast<int>(P.Marks.size()) - 1, rmRightPage);
}

void TFrontComposer::Dpa() {
  FDpaComposed = true;
  T.SelectFont((*In.Fonts)[fcSubjMark]);

  // Six rows from DpaFirstLine down to the level of the left page's last row.
  FSubj = L.GetLineGeom(RightFirstSubjLine);
  FMark = L.GetLineGeom(RightFirstMarkLine);
  FPitch = static_cast<float>((L.Y(LeftLastLine) - L.Y(DpaFirstLine)) / 5.0);
  FDpaPitch = FPitch;
  FRowY = static_cast<double>(static_cast<long double>(L.Y(LeftLastLine)) - 5.0L * FPitch);
  const double firstRowY = FRowY;

  if (P.bDpaWasEmpty) {
    DrawTypedDpaLines();
  } else if (In.HasDpaSubjects) {
    if (!DrawRows(0, static_cast<int>(P.DPA.size()) - 1, rmDpa)) DrawTypedDpaLines();
  } else {
    DrawTypedDpaLines();
  }
  FDpaDrew = FRowY > firstRowY;  // every row drawn moves the row down

  Res.PreviewHint = P.bDpaWasEmpty ? DpaEntryHint() : QString();

  // Completes "Пройш" printed on the blank.
  if (Res.DpaState == dsMark || In.acShowDpaFreeGenderEnding)
    TextAt(RightGenderLine, 1, Gendered(u"ла", u"ов"));
}

int TFrontComposer::DrawParts(const QString& text) {
  QString rest = text;
  int extraRows = 0;
  while (rest.contains(kStar)) {
    T.TextOutMM(FSubj.X + 1, TakeBefore(kStar, rest, true), FRowY);
    FRowY += FPitch;
    ++extraRows;
  }
  T.TextOutMM(FSubj.X + 1, rest, FRowY);
  return extraRows;
}

bool TFrontComposer::DrawRows(int start, int limit, TRowMode mode) {
  if (P.SubjCount == 0) return false;
  const int lastSubject = static_cast<int>(In.SubjectNames.size()) - 1;
  const int lastMark = static_cast<int>(P.Marks.size()) - 1;
  int skipped = 0;
  bool drew = false;
  for (int i = start; i <= limit + skipped && i <= lastSubject && i <= lastMark; ++i) {
    QString subject;
    QString mark;
    if (mode == rmDpa) {
      subject = In.DpaSubjectNames.value(i);
      const TDpaWord word = DpaWord(In.MarkWords, P.DPA.value(i));
      mark = word.word;
      switch (word.kind) {
        case TDpaWordKind::Exempt:
          Res.DpaState = dsExempt;
          break;
        case TDpaWordKind::TableWord:
          Res.DpaState = dsMark;
          break;
        case TDpaWordKind::FreeText:
          Res.DpaState = dsFreeText;
          break;
        case TDpaWordKind::None:
          break;
      }
    } else {
      subject = In.SubjectNames[i];
      mark = MarkWord(In.MarkWords, P.Marks[i]);
    }

    // An empty subject or mark takes no row; the left page then reaches one index further.
    if (subject.isEmpty() || mark.isEmpty()) {
      if (mode == rmLeftPage) ++skipped;
      continue;
    }
    mark = WithGenderEnding(mark, P.IsFemale);

    // A free DPA text (why the graduate is exempt, say) runs across the row from the subject column.
    const bool acrossRow = mode == rmDpa && Res.DpaState == dsFreeText;
    const int extraRows = DrawParts(acrossRow ? mark : subject);
    // The left page keeps its height whatever the subjects' heights.
    if (mode == rmLeftPage) limit -= extraRows;
    if (!acrossRow) T.TextOutMM(FMark.X + 1, mark, FRowY);

    FLastDrawn = i;
    FRowY += FPitch;
    drew = true;
  }
  return drew;
}

void TFrontComposer::DrawTypedDpaLines() {
  bool drew = false;
  for (const QString& line : P.DPA) {
    if (line.isEmpty()) continue;
    DrawParts(line);
    FRowY += FPitch;
    drew = true;
  }
  Res.DpaState = drew ? dsTypedLines : dsNotFilled;
}

void TFrontComposer::Average() {
  const QLocale locale;
  const double avg12 = AverageValue(P.Average12, locale);
  const double avg200 = AverageValue(P.Average200, locale);
  const bool grade11 = IsGrade11Blank(In.CurrentClass);
  if (!(grade11 ? In.cbShowAvg12 : In.cbShowAvg9)) return;
  // The 12-point average is what the label names; without it nothing is printed.
  if (avg12 == 0.0) return;

  T.SelectFont((*In.Fonts)[fcSubjMark]);
  // Level with the left page's last row, unless the marks or the DPA rows reached further down.
  double y = L.Y(LeftLastLine);
  if (FMarksComposed || FDpaComposed) y = std::max(FRowY, y);
  const int labelX = L.X(RightFirstSubjLine);
  const int valueX = L.X(RightFirstMarkLine) + 1;
  const QString text12 = FormatAverage(avg12, 3, locale);

  if (!grade11 || !In.cbShowAvg200 || avg200 == 0.0) {
    T.TextOutMM(labelX, QStringLiteral("Середній бал свідоцтва"), y);
    T.TextOutMM(valueX, text12, y);
    return;
  }
  const QString text200 = FormatAverage(avg200, 5, locale);
  const float pitch =
      FDpaComposed ? FDpaPitch : static_cast<float>((L.Y(RightLastLine) - L.Y(RightFirstSubjLine)) / 11.0);
  const double above = y - pitch;
  // The DPA rows end just above the row they leave current; when that is the average row, the
  // row above it holds the last DPA row and the two-row form would print over it.
  const bool dpaRowAbove = FDpaDrew && FRowY > y - pitch / 2;
  if (In.ac2RowsAvg && !dpaRowAbove) {
    T.TextOutMM(labelX, QStringLiteral("Середній бал свідоцтва "), above);
    T.TextOutMM(valueX, QStringLiteral("– ") + text12, above);
    T.TextOutMM(labelX, QStringLiteral("Середній бал за 200-бальною шкалою – ") + text200, y);
  } else {
    T.TextOutMM(labelX, QStringLiteral("Середній бал свідоцтва"), y);
    T.TextOutMM(valueX, text12 + QStringLiteral(" – ") + text200 + QStringLiteral(" б."), y);
  }
}
}  // namespace

QString DpaEntryHint() {
  return QStringLiteral("<b>Клацніть по додатку</b>,<br>аби показати/сховати <b>поля введення</b>");
}

std::optional<TSchoolDopMarkers> DrawSchoolAndYear(TPageTarget& target, const TComposeInput& in) {
  if (!in.PartialPrint.acPrintSchoolName) return std::nullopt;
  const TLayoutModel& l = *in.Layout;
  const TSchoolName& name = SchoolNameOf(in);
  target.SelectFont((*in.Fonts)[fcSchool]);
  const TLineId godLine = IsGrade11Front(in.CurrentClass) ? GodLine11 : GodLine9;
  target.TextOutMM(l.X(godLine) + 1, in.GraduationYear, l.Y(godLine));
  target.TextOutNameCenter(name.Line1, l.Y(School1Line));
  target.TextOutNameCenter(name.Line2, l.Y(School2Line));
  target.TextOutMM(l.X(SchoolTopDopLine), name.LineTop, l.Y(SchoolTopDopLine));
  target.TextOutMM(l.X(SchoolLowDopLine), name.LineDown, l.Y(SchoolLowDopLine));
  return TSchoolDopMarkers{!name.LineTop.isEmpty() && in.BlankShown,
                           !name.LineDown.isEmpty() && in.BlankShown};
}

TFrontResult ComposeFrontSpread(TPageTarget& target, const TComposeInput& in) {
  Q_ASSERT(in.Fonts && in.Layout);
  TFrontResult result;
  result.DpaState = in.DpaState;
  result.SchoolDopMarkers = DrawSchoolAndYear(target, in);
  if (!in.Pupil) return result;
  TFrontComposer(target, in, *in.Pupil, result).Compose();
  return result;
}

double AverageValue(const QString& text, const QLocale& locale) {
  bool ok = false;
  const double value = locale.toDouble(text, &ok);
  return ok && std::isfinite(value) ? value : 0.0;
}

QString FormatAverage(double value, int significantDigits, const QLocale& locale) {
  const QString sign = value < 0 ? locale.negativeSign() : QString();
  // The shortest decimal form of the value is what was typed in the sheet; rounding works on
  // its digits, so 10.45 gives 10.5 whatever its binary neighbour is.
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
  const std::string_view sci(buf, static_cast<size_t>(res.ptr - buf));
  const size_t e = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, e))
    if (c != '.') digits += c;
  const int exponent = std::stoi(std::string(sci.substr(e + 1)));
  // Values too large for whole tenths are no averages; the plain conversion will do.
  if (exponent > 15) return locale.toString(value, 'f', 1);

  // Keep the digits down to the tenths, and no more significant ones than asked for.
  const int keep = std::min(significantDigits, exponent + 2);
  int64_t kept = 0;
  for (int i = 0; i < keep; ++i)
    kept = kept * 10 + (i < static_cast<int>(digits.size()) ? digits[i] - '0' : 0);
  const char next = keep >= 0 && keep < static_cast<int>(digits.size()) ? digits[keep] : '0';
  if (next >= '5') ++kept;
  // kept counts units of 10^(exponent - keep + 1); in tenths that is a factor 10^(exponent - keep + 2).
  int64_t tenths = kept;
  for (int i = 0; i < exponent - keep + 2; ++i) tenths *= 10;
  const QString text = QString::number(tenths / 10) + locale.decimalPoint() + QString::number(tenths % 10);
  return tenths == 0 ? text : sign + text;
}
