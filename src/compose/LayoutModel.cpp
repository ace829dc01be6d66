/*
 * Holds the built-in table of layout lines and the live geometry of each line, together with the
 * page size and the name centre. The constexpr table gives each line's side, class, link kind,
 * associated line and default position, and a compile-time check keeps its rows consistent.
 * Setters store a line's X, Y or length and call OnLineChanged when one is set. Static rules
 * decide which lines' markers show for a given side, class and blank state.
 */
#include "compose/LayoutModel.h"

#include <cmath>

namespace {
// Marks "no associated line" in the table; TableInIdOrder requires it on exactly the rows of kind
// lkOwn.
constexpr TLineId kNone = LineCount;

// The built-in layout. A linked coordinate repeats the associated line's default; it is never
// read from here, the associated line's field carries it.
constexpr TLineDef kLines[LineCount] = {
    // Front spread (pages 2 and 3)
    {SeriaLine, "SeriaLine", false, cnAll, lkOwn, kNone, 30, 22.0, 10},
    {NumberLine, "NumberLine", false, cnAll, lkYLinked, SeriaLine, 45, 22.0, 32},
    {Fio1Line, "Fio1Line", false, cnAll, lkOwn, kNone, 5, 31.0, 98},
    {Fio2Line, "Fio2Line", false, cnAll, lkXLinked, Fio1Line, 5, 37.0, 98},
    {LeftGenderLine9, "LeftGenderLine9", false, cn9, lkOwn, kNone, 18, 42.0, 4},
    {GodLine9, "GodLine9", false, cn9, lkOwn, kNone, 31, 42.0, 7},
    {LeftGenderLine11, "LeftGenderLine11", false, cn11, lkOwn, kNone, 15, 44.0, 4},
    {GodLine11, "GodLine11", false, cn11, lkOwn, kNone, 83, 44.0, 7},
    {RightGenderLine, "RightGenderLine", false, cnAll, lkOwn, kNone, 120, 86.0, 6},
    {School1Line, "School1Line", false, cnAll, lkXLinked, Fio1Line, 5, 49.0, 98},
    {School2Line, "School2Line", false, cnAll, lkXLinked, Fio1Line, 5, 56.0, 98},
    {SchoolTopDopLine, "SchoolTopDopLine", false, cnAll, lkOwn, kNone, 48, 42.0, 20},
    {SchoolLowDopLine, "SchoolLowDopLine", false, cnAll, lkOwn, kNone, 38, 63.0, 65},
    {LeftFirstSubjLine, "LeftFirstSubjLine", false, cnAll, lkOwn, kNone, 5, 78.0, 63},
    {LeftFirstMarkLine, "LeftFirstMarkLine", false, cnAll, lkYLinked, LeftFirstSubjLine, 73, 78.0, 30},
    {RightFirstSubjLine, "RightFirstSubjLine", false, cnAll, lkOwn, kNone, 107, 17.0, 63},
    {RightFirstMarkLine, "RightFirstMarkLine", false, cnAll, lkYLinked, RightFirstSubjLine, 175, 17.0, 30},
    {LeftLastLine, "LeftLastLine", false, cnAll, lkXLinked, LeftFirstSubjLine, 5, 138.0, 63},
    {RightLastLine, "RightLastLine", false, cnAll, lkXLinked, RightFirstSubjLine, 107, 77.0, 63},
    {DpaFirstLine, "DpaFirstLine", false, cnAll, lkXLinked, RightFirstSubjLine, 107, 110.0, 63},
    // Back side (pages 1 and 4)
    {BackTopGenderLine, "BackTopGenderLine", true, cnAll, lkOwn, kNone, 38, 18.0, 9},
    {FacultFirstLine, "FacultFirstLine", true, cnAll, lkOwn, kNone, 14, 29.0, 75},
    {FacultLastYLine, "FacultLastYLine", true, cnAll, lkXLinked, FacultFirstLine, 14, 50.0, 75},
    {Get1Line, "Get1Line", true, cn9, lkOwn, kNone, 78, 59.0, 6},
    {Get2Line, "Get2Line", true, cn9, lkXLinked, FacultFirstLine, 14, 64.0, 75},
    {AwardLine, "AwardLine", true, cn9, lkXLinked, FacultFirstLine, 14, 77.0, 49},
    {DopAwardLine, "DopAwardLine", true, cn9, lkOwn, kNone, 14, 82.0, 49},
    {Back9LowerGenderLine, "Back9LowerGenderLine", true, cn9, lkYLinked, AwardLine, 84, 77.0, 6},
    {Director9Line, "Director9Line", true, cn9, lkOwn, kNone, 55, 107.0, 30},
    {RegNum9Line, "RegNum9Line", true, cn9, lkOwn, kNone, 56, 122.0, 28},
    {ZaLine, "ZaLine", true, cn11, lkOwn, kNone, 19, 58.0, 49},
    {MedalluLine, "MedalluLine", true, cn11, lkXLinked, FacultFirstLine, 14, 70.0, 44},
    {MedalluGenderLine, "MedalluGenderLine", true, cn11, lkOwn, kNone, 47, 64.0, 6},
    {Award11Line, "Award11Line", true, cn11, lkOwn, kNone, 28, 83.0, 60},
    {DopAward11Line, "DopAward11Line", true, cn11, lkOwn, kNone, 54, 88.0, 30},
    {Back11LowerGenderLine, "Back11LowerGenderLine", true, cn11, lkOwn, kNone, 32, 89.0, 5},
    {Director11Line, "Director11Line", true, cn11, lkOwn, kNone, 55, 107.0, 30},
    {RegNum11Line, "RegNum11Line", true, cn11, lkOwn, kNone, 56, 122.0, 28},
    {DayLine, "DayLine", true, cnAll, lkOwn, kNone, 17, 132.0, 10},
    {MonthLine, "MonthLine", true, cnAll, lkYLinked, DayLine, 30, 132.0, 28},
    {YearLine, "YearLine", true, cnAll, lkYLinked, DayLine, 63, 132.0, 7},
};

// The table is indexed by id; a row out of place would silently swap two lines.
constexpr bool TableInIdOrder() {
  for (int i = 0; i < LineCount; ++i) {
    if (kLines[i].Id != i) return false;
    // Pins the side split as well: rows below FrontLineCount must be front-spread and the rest
    // back side, since FrontLines and BackLines split by index alone.
    if (kLines[i].BackSide != (i >= TLayoutModel::FrontLineCount)) return false;
    // An associated line is created before the lines linked to it.
    if ((kLines[i].Kind == lkOwn) != (kLines[i].Assoc == kNone)) return false;
    // A linked row must name an earlier row, as NumberLine (1) names SeriaLine (0), so a pass in
    // id order reaches the associated line first.
    if (kLines[i].Kind != lkOwn && kLines[i].Assoc >= i) return false;
  }
  return true;
}
static_assert(TableInIdOrder());
}  // namespace

// OnLineChanged is still empty here, so the setters called by SetDefaults report nothing.
TLayoutModel::TLayoutModel() { SetDefaults(); }

const TLineDef& TLayoutModel::Def(TLineId id) { return kLines[id]; }

QString TLayoutModel::Name(TLineId id) { return QString::fromLatin1(kLines[id].Name); }

std::optional<TLineId> TLayoutModel::LineByName(const QString& name) {
  // Linear search; the first row whose name matches ignoring case wins, so "seriaLINE" finds
  // SeriaLine.
  for (const TLineDef& d : kLines)
    if (name.compare(QLatin1String(d.Name), Qt::CaseInsensitive) == 0) return d.Id;
  return std::nullopt;
}

QList<TLineId> TLayoutModel::FrontLines() {
  QList<TLineId> ids;
  // Ids from 0 to FrontLineCount - 1 in creation order; BackLines takes the rest.
  for (int i = 0; i < FrontLineCount; ++i) ids << TLineId(i);
  return ids;
}

QList<TLineId> TLayoutModel::BackLines() {
  QList<TLineId> ids;
  for (int i = FrontLineCount; i < LineCount; ++i) ids << TLineId(i);
  return ids;
}

QList<TLineId> TLayoutModel::AllLines() { return FrontLines() + BackLines(); }

void TLayoutModel::SetX(TLineId id, int x) {
  // No equality test, unlike SetY and SetLength: an unchanged X still calls OnLineChanged.
  FLines[id].X = x;
  Changed(id);
}

void TLayoutModel::SetY(TLineId id, double y) {
  // Exact comparison of doubles, so a Y that differs only in its last bits counts as a change.
  if (FLines[id].Y == y) return;
  FLines[id].Y = y;
  Changed(id);
}

void TLayoutModel::SetLength(TLineId id, int length) {
  if (FLines[id].L == length) return;
  FLines[id].L = length;
  Changed(id);
}

int TLayoutModel::NameCenterFor(int x, int length) {
  // Halves go to the even neighbour: a length of 97 adds 48, 99 adds 50.
  return x + static_cast<int>(std::nearbyint(length / 2.0));
}

void TLayoutModel::UpdateNameCenterX() { NameCenterX = NameCenterFor(X(Fio1Line), Length(Fio1Line)); }

void TLayoutModel::SetDefaults() {
  PageWidth = DefaultPageWidth;
  PageHeight = DefaultPageHeight;
  // Linked rows are set too, from their repeated defaults, so every slot holds a value. Each
  // setter fires OnLineChanged when one is set.
  for (const TLineDef& d : kLines) {
    SetX(d.Id, d.X);
    SetY(d.Id, d.Y);
    SetLength(d.Id, d.L);
  }
  // The centre depends on Fio1Line's reset X and length, so it must come after the loop.
  UpdateNameCenterX();
}

bool TLayoutModel::ClassVisible(TClassNum lineClass, TClassNum current, bool backSide) {
  // For example, Get1Line is cn9 on the back side, so with cn11_Old it would need cn11 there and
  // stays hidden. On the front spread the same blank shows cn9 lines such as GodLine9. Any other
  // current class shows only cnAll lines.
  if (lineClass == cnAll) return true;
  switch (current) {
    case cn9:
      return lineClass == cn9;
    case cn11:
      return lineClass == cn11;
    case cn11_Old:
      return lineClass == (backSide ? cn11 : cn9);
    default:
      return false;
  }
}

bool TLayoutModel::LineVisibleFor(TLineId id, bool backSide, bool blankShown, TClassNum current) {
  // The two continuation award lines are refused before any other test, so no side, class or blank
  // state shows them here.
  if (id == DopAwardLine || id == DopAward11Line) return false;
  // All three conditions must hold; with blankShown false nothing is shown, whatever the class.
  return blankShown && IsBackSide(id) == backSide && ClassVisible(ClassOf(id), current, backSide);
}
