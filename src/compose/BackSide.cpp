/*
 * Draws the back side of the supplement through a page target. A composer bound to the target and
 * the compose input writes the head of the school and the issue date, then, only when a graduate
 * is present, the electives, the award sentences and the registration number, each gated by its
 * partial-print flag. Every position comes from a layout line, and the grade-11 and old grade-11
 * blanks use their own lines. An award text fills the result's marker; otherwise the result stays
 * empty.
 */
#include "compose/BackSide.h"

#include "compose/Fonts.h"
#include "compose/PageTarget.h"
#include "compose/TextHelpers.h"

namespace {
const QString kStar = QStringLiteral("*");

// The old grade-11 blank has the grade-11 back side.
bool IsGrade11Blank(TClassNum cls) { return cls == cn11 || cls == cn11_Old; }

class TBackComposer {
 public:
  TBackComposer(TPageTarget& target, const TComposeInput& in)
      : T(target), In(in), L(*in.Layout), F(*in.Fonts), Grade11(IsGrade11Blank(in.CurrentClass)) {}

  // The head of the school and the date come before the graduate check, so they print even while
  // the list is empty.
  TBackResult Compose() {
    T.SelectFont(F[fcBackSide]);
    if (In.PartialPrint.acPrintChief) TextAt(Grade11 ? Director11Line : Director9Line, 1, In.Director);
    if (In.PartialPrint.acPrintDateRegNum) IssueDate();
    if (!In.Pupil) return Res;
    const TPupil& p = *In.Pupil;
    if (In.PartialPrint.acPrintFacults) Electives(p);
    if (In.PartialPrint.acPrintAwards) {
      if (Grade11)
        Awards11(p);
      else
        Awards9(p);
    }
    if (In.PartialPrint.acPrintDateRegNum) {
      // Back to the back-side font before the number, whatever font the award steps left selected.
      T.SelectFont(F[fcBackSide]);
      TextAt(Grade11 ? RegNum11Line : RegNum9Line, 1, p.RegNum);
    }
    return Res;
  }

 private:
  void TextAt(TLineId id, int dx, const QString& text) { T.TextOutMM(L.X(id) + dx, text, L.Y(id)); }
  static QString Gendered(const TPupil& p, const char16_t* female, const char16_t* male) {
    return QString::fromUtf16(p.IsFemale ? female : male);
  }

  void IssueDate() {
    // A date that never was set has no day or month to print.
    if (!In.IssueDate.isValid()) return;
    T.TextOutLineCenter(L.GetLineGeom(DayLine),
                        QStringLiteral("%1").arg(In.IssueDate.day(), 2, 10, QLatin1Char('0')));
    // Indexed by the month number 1 to 12; a list too short gives an empty string, as QList::value
    // does.
    T.TextOutLineCenter(L.GetLineGeom(MonthLine), In.MonthNames.value(In.IssueDate.month()));
    // The blank prints "20" before it and "р." after it.
    TextAt(YearLine, 1, QStringLiteral("%1").arg(In.IssueDate.year() % 100, 2, 10, QLatin1Char('0')));
  }

  void Electives(const TPupil& p) {
    T.SelectFont(F[fcFacults]);
    const double first = L.Y(FacultFirstLine);
    // Five rows from the first line to the last take four steps, e.g. first 100 mm and last 120 mm
    // give rows at 100, 105, 110, 115 and 120 mm.
    const double pitch = (L.Y(FacultLastYLine) - first) / 4.0;
    for (int i = 0; i < static_cast<int>(p.Facults.size()); ++i)
      T.TextOutMM(L.X(FacultFirstLine) + 1, p.Facults[static_cast<size_t>(i)], first + i * pitch);
    T.SelectFont(F[fcBackSide]);
    // Completes "Успішно засвої"; only the first elective decides.
    if (!p.Facults[0].isEmpty()) TextAt(BackTopGenderLine, 1, Gendered(p, u"ла", u"в"));
  }

  void Awards9(const TPupil& p) {
    // Completes "одержа".
    if (!p.Get.isEmpty()) TextAt(Get1Line, 1, Gendered(p, u"ла", u"в"));
    TextAt(Get2Line, 1, p.Get);
    if (!p.Award.isEmpty()) AwardSubjects(p, AwardLine, DopAwardLine, Back9LowerGenderLine);
  }

  void Awards11(const TPupil& p) {
    TextAt(ZaLine, 1, p.Get);
    // Completes "навчанні нагороджен".
    if (!p.Medal.isEmpty() && In.acShowMedalGenderEnding)
      TextAt(MedalluGenderLine, 1, Gendered(p, u"а", u"ий"));
    T.TextOutLineCenter(L.GetLineGeom(MedalluLine), p.Medal);
    if (!p.Award.isEmpty()) AwardSubjects(p, Award11Line, DopAward11Line, Back11LowerGenderLine);
  }

  // The honour-certificate subjects: the first line at the first line's X, every further line
  // at the continuation line's X, one step lower each; then the ending of "нагороджен".
  void AwardSubjects(const TPupil& p, TLineId first, TLineId continuation, TLineId genderLine) {
    T.SelectFont(F[fcAwardSubj]);
    // The marker is shown only when the text has a "*", that is when a continuation line is used.
    Res.DopAwardMarker = TDopAwardMarker{continuation, p.Award.contains(kStar)};
    const double step = L.Y(continuation) - L.Y(first);
    int x = L.X(first);
    double y = L.Y(first);
    QString rest = p.Award;
    // Each pass draws the part before the next "*"; e.g. "Історія*Географія" puts "Історія" on the
    // first line and "Географія" one step lower at the continuation X.
    while (rest.contains(kStar)) {
      T.TextOutMM(x + 1, TakeBefore(kStar, rest, true), y);
      x = L.X(continuation);
      y += step;
    }
    T.TextOutMM(x + 1, rest, y);
    TextAt(genderLine, 1, Gendered(p, u"а", u"ий"));
    T.SelectFont(F[fcBackSide]);
  }

  TPageTarget& T;
  const TComposeInput& In;
  const TLayoutModel& L;
  const TFonts& F;
  const bool Grade11;
  TBackResult Res;
};
}  // namespace

TBackResult ComposeBackSide(TPageTarget& target, const TComposeInput& in) {
  // The composer dereferences both pointers in its constructor.
  Q_ASSERT(in.Fonts && in.Layout);
  return TBackComposer(target, in).Compose();
}
