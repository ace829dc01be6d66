/*
 * Keeps the layout dialog's fields as text and moves values between those texts and a
 * TLayoutModel. A constant table describes each field, its kind, its owning line and its fallback.
 * A second table, built at compile time from the first, records which field holds each line's own
 * X and Y, and a linked coordinate is resolved to its associated line's field. Display writes the
 * model's numbers as text, and apply parses them back, replacing unreadable or out-of-range text
 * with the field's fallback. Calling both in that order makes linked lines follow the line whose
 * field they share.
 */
#include "compose/LayoutFields.h"

#include <QLocale>
#include <cmath>
#include <cstdlib>

namespace {
using enum TField;
// Short aliases for the two field kinds, used by the table rows and the checks below.
constexpr TFieldKind X = TFieldKind::X;
constexpr TFieldKind Y = TFieldKind::Y;

// Most fallbacks equal the default; those that do not are the dialog's own numbers and are what
// an emptied field gives.
constexpr TFieldDef kFields[TLayoutFields::FieldCount] = {
    {edPageHeight, "edPageHeight", X, LineCount, TLayoutModel::DefaultPageHeight},
    {edPageWidth, "edPageWidth", X, LineCount, TLayoutModel::DefaultPageWidth},
    // Front spread
    {edLeftFirstSubjY, "edLeftFirstSubjY", Y, LeftFirstSubjLine, 78},
    {edLeftLastY, "edLeftLastY", Y, LeftLastLine, 138},
    {edLeftFirstSubjX, "edLeftFirstSubjX", X, LeftFirstSubjLine, 5},
    {edLeftFirstMarkX, "edLeftFirstMarkX", X, LeftFirstMarkLine, 73},
    {edRightFirstSubjY, "edRightFirstSubjY", Y, RightFirstSubjLine, 17},
    {edRightLastY, "edRightLastY", Y, RightLastLine, 77},
    {edDpaFirstY, "edDpaFirstY", Y, DpaFirstLine, 110},
    {edRightFirstSubjX, "edRightFirstSubjX", X, RightFirstSubjLine, 107},
    {edRightFirstMarkX, "edRightFirstMarkX", X, RightFirstMarkLine, 175},
    {edFio1Y, "edFio1Y", Y, Fio1Line, 31},
    {edFio2Y, "edFio2Y", Y, Fio2Line, 37},
    {edFio1X, "edFio1X", X, Fio1Line, 5},
    {edSchool1Y, "edSchool1Y", Y, School1Line, 49},
    {edSchool2Y, "edSchool2Y", Y, School2Line, 56},
    {edSeriaY, "edSeriaY", Y, SeriaLine, 22},
    {edSeriaX, "edSeriaX", X, SeriaLine, 30},
    {edNumberX, "edNumberX", X, NumberLine, 45},
    {edRightGenderY, "edRightGenderY", Y, RightGenderLine, 86},
    {edRightGenderX, "edRightGenderX", X, RightGenderLine, 120},
    {edLeftGenderY_9, "edLeftGenderY_9", Y, LeftGenderLine9, 42},
    {edLeftGenderX_9, "edLeftGenderX_9", X, LeftGenderLine9, 18},
    {edGodY_9, "edGodY_9", Y, GodLine9, 42},
    {edGodX_9, "edGodX_9", X, GodLine9, 31},
    {edGodY_11, "edGodY_11", Y, GodLine11, 44},
    {edGodX_11, "edGodX_11", X, GodLine11, 83},
    {edLeftGenderY_11, "edLeftGenderY_11", Y, LeftGenderLine11, 44},
    {edLeftGenderX_11, "edLeftGenderX_11", X, LeftGenderLine11, 15},
    {edSchoolLowDopY, "edSchoolLowDopY", Y, SchoolLowDopLine, 63},
    {edSchoolLowDopX, "edSchoolLowDopX", X, SchoolLowDopLine, 38},
    {edSchoolTopDopY, "edSchoolTopDopY", Y, SchoolTopDopLine, 63},
    {edSchoolTopDopX, "edSchoolTopDopX", X, SchoolTopDopLine, 38},
    // Back side
    {edBackTopGenderY, "edBackTopGenderY", Y, BackTopGenderLine, 18},
    {edBackTopGenderX, "edBackTopGenderX", X, BackTopGenderLine, 38},
    {edFacultFirstY, "edFacultFirstY", Y, FacultFirstLine, 29},
    {edFacultLastY, "edFacultLastY", Y, FacultLastYLine, 37},
    {edFacultX, "edFacultX", X, FacultFirstLine, 14},
    {edDateY, "edDateY", Y, DayLine, 118},
    {edDayX, "edDayX", X, DayLine, 17},
    {edMonthX, "edMonthX", X, MonthLine, 30},
    {edYearX, "edYearX", X, YearLine, 63},
    {edGet1Y, "edGet1Y", Y, Get1Line, 59},
    {edGet1X, "edGet1X", X, Get1Line, 78},
    {edGet2Y, "edGet2Y", Y, Get2Line, 64},
    {edAwardY, "edAwardY", Y, AwardLine, 77},
    {edBack9LowerGenderX, "edBack9LowerGenderX", X, Back9LowerGenderLine, 84},
    {edRegNum9Y, "edRegNum9Y", Y, RegNum9Line, 131},
    {edRegNum9X, "edRegNum9X", X, RegNum9Line, 56},
    {edDirector9Y, "edDirector9Y", Y, Director9Line, 99},
    {edDirector9X, "edDirector9X", X, Director9Line, 38},
    {edZaY, "edZaY", Y, ZaLine, 58},
    {edZaX, "edZaX", X, ZaLine, 19},
    {edBack11LowerGenderY, "edBack11LowerGenderY", Y, Back11LowerGenderLine, 89},
    {edBack11LowerGenderX, "edBack11LowerGenderX", X, Back11LowerGenderLine, 32},
    {edMedalluY, "edMedalluY", Y, MedalluLine, 70},
    {edAward11Y, "edAward11Y", Y, Award11Line, 83},
    {edAward11X, "edAward11X", X, Award11Line, 28},
    {edMedalluGenderY, "edMedalluGenderY", Y, MedalluGenderLine, 64},
    {edMedalluGenderX, "edMedalluGenderX", X, MedalluGenderLine, 47},
    {edRegNum11Y, "edRegNum11Y", Y, RegNum11Line, 131},
    {edRegNum11X, "edRegNum11X", X, RegNum11Line, 54},
    {edDirector11Y, "edDirector11Y", Y, Director11Line, 103},
    {edDirector11X, "edDirector11X", X, Director11Line, 37},
    {edDopAwardY, "edDopAwardY", Y, DopAwardLine, 77},
    {edDopAwardX, "edDopAwardX", X, DopAwardLine, 84},
    {edDopAward11Y, "edDopAward11Y", Y, DopAward11Line, 77},
    {edDopAward11X, "edDopAward11X", X, DopAward11Line, 84},
};

// Which field owns each coordinate, built once from the field table; a coordinate a line does
// not own stays at Count and is resolved through the associated line.
struct TBindings {
  // Indexed by TLineId. Each slot holds the field of the line's own X, or TField::Count when no
  // row claims it. For example, kOwn.X[Fio2Line] stays Count, and XField sends Fio2Line to
  // kOwn.X[Fio1Line], which is edFio1X.
  TField X[LineCount];
  TField Y[LineCount];
};

// Every slot starts at TField::Count, then each field row claims its line's X or Y slot, and a
// later row naming the same slot would overwrite an earlier one. The two page-size rows carry
// LineCount and are skipped.
constexpr TBindings MakeBindings() {
  TBindings b{};
  for (int i = 0; i < LineCount; ++i) b.X[i] = b.Y[i] = TField::Count;
  for (const TFieldDef& f : kFields) {
    if (f.Line == LineCount) continue;
    (f.Kind == X ? b.X : b.Y)[f.Line] = f.Id;
  }
  return b;
}
constexpr TBindings kOwn = MakeBindings();

// Every field in its slot; 31 X and 35 Y fields cover the 82 coordinates with the linked ones
// shared.
constexpr bool TablesAgree() {
  // Both checks run at compile time. Each row must sit at the index of its own id, because Def
  // indexes the table directly. The kind counts must match the expected totals, so a row that is
  // dropped or changes kind breaks the build.
  int xFields = 0, yFields = 0;
  for (int i = 0; i < TLayoutFields::FieldCount; ++i) {
    if (static_cast<int>(kFields[i].Id) != i) return false;
    if (kFields[i].Line == LineCount) continue;
    (kFields[i].Kind == X ? xFields : yFields)++;
  }
  return xFields == 31 && yFields == 35;
}
static_assert(TablesAgree());

// The locale gives the separator as text; an empty text falls back to '.', otherwise its first
// character is used.
QChar SystemDecimalPoint() {
  const QString dp = QLocale().decimalPoint();
  return dp.isEmpty() ? QLatin1Char('.') : dp.front();
}
}  // namespace

// Page-size fields are of kind X too, so every field starts as text such as "210". X defaults are
// cut to int before formatting.
TLayoutFields::TLayoutFields() {
  for (const TFieldDef& f : kFields)
    FTexts[static_cast<int>(f.Id)] =
        f.Kind == X ? FormatX(static_cast<int>(Default(f.Id))) : FormatY(Default(f.Id));
}

const TFieldDef& TLayoutFields::Def(TField f) { return kFields[static_cast<int>(f)]; }

QString TLayoutFields::Name(TField f) { return QString::fromLatin1(Def(f).Name); }

std::optional<TField> TLayoutFields::FieldByName(const QString& name) {
  for (const TFieldDef& f : kFields)
    if (name == QLatin1String(f.Name)) return f.Id;
  return std::nullopt;
}

// The default comes from the line table, not from this table's Fallback column. For example,
// edSchoolTopDopY defaults to SchoolTopDopLine's 42 but falls back to 63 when its text is
// unreadable.
double TLayoutFields::Default(TField f) {
  const TFieldDef& d = Def(f);
  if (f == edPageHeight) return TLayoutModel::DefaultPageHeight;
  if (f == edPageWidth) return TLayoutModel::DefaultPageWidth;
  const TLineDef& line = TLayoutModel::Def(d.Line);
  return d.Kind == X ? line.X : line.Y;
}

// A linked X goes one step to the associated line's slot. For example, School1Line is X-linked to
// Fio1Line, so its X is bound to edFio1X.
TField TLayoutFields::XField(TLineId id) {
  return TLayoutModel::Kind(id) == lkXLinked ? kOwn.X[TLayoutModel::Assoc(id)] : kOwn.X[id];
}

// NumberLine is Y-linked to SeriaLine, so its Y is read from edSeriaY while its X keeps its own
// edNumberX.
TField TLayoutFields::YField(TLineId id) {
  return TLayoutModel::Kind(id) == lkYLinked ? kOwn.Y[TLayoutModel::Assoc(id)] : kOwn.Y[id];
}

// Base-10 whole numbers only, with surrounding spaces ignored: " 12 " gives 12, while "12.5" or an
// empty text gives nothing.
std::optional<int> TLayoutFields::ParseX(const QString& text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok, 10);
  return ok ? std::optional<int>(value) : std::nullopt;
}

std::optional<double> TLayoutFields::ParseY(const QString& text) {
  // Either point is read as the system's separator, so a value typed in the other convention
  // still counts; group separators are not numbers here.
  const QChar dp = SystemDecimalPoint();
  QString s = text.trimmed();
  // With '.' as the system separator, "12,5" becomes "12.5" and reads as 12.5. A grouped "1,234.5"
  // becomes "1.234.5" and is rejected.
  s.replace(QLatin1Char('.'), dp).replace(QLatin1Char(','), dp);
  QLocale locale;
  locale.setNumberOptions(QLocale::RejectGroupSeparator);
  bool ok = false;
  const double value = locale.toDouble(s, &ok);
  // Non-finite results count as unreadable as well, so the caller falls back.
  if (!ok || !std::isfinite(value)) return std::nullopt;
  return value;
}

QString TLayoutFields::FormatX(int x) { return QString::number(x); }

QString TLayoutFields::FormatY(double y) {
  QLocale locale;
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  // No group separator is written, because ParseY rejects one: 1234.5 gives "1234.5" with the
  // locale's decimal point, not a grouped text.
  return locale.toString(y, 'g', 15);
}

// Page sizes must lie from 1 to MaxPageSize, and other X values within ±MaxCoordinate. Anything
// else, like unreadable text, yields the fallback cut to int. For example, "0" in edPageWidth
// gives 210, and "1500" in edLeftFirstSubjX gives 5.
int TLayoutFields::XValue(TField f) const {
  const std::optional<int> x = ParseX(Text(f));
  const bool page = f == edPageWidth || f == edPageHeight;
  const bool inRange = x && (page ? *x >= 1 && *x <= TLayoutModel::MaxPageSize
                                  : std::abs(*x) <= TLayoutModel::MaxCoordinate);
  return inRange ? *x : static_cast<int>(Fallback(f));
}

double TLayoutFields::YValue(TField f) const {
  const std::optional<double> y = ParseY(Text(f));
  // Negative values are kept down to -MaxCoordinate: "-3,5" gives -3.5, while "2000" gives the
  // fallback.
  return y && std::abs(*y) <= TLayoutModel::MaxCoordinate ? *y : Fallback(f);
}

void TLayoutFields::SetFromEdits(TLayoutModel& layout, TLineId id) const {
  // Reading through XField and YField makes a linked line take the associated line's current text,
  // so Fio2Line gets the X typed into edFio1X. SetX runs even for an unchanged value, so the
  // line's change notice fires every time.
  layout.SetX(id, XValue(XField(id)));
  layout.SetY(id, YValue(YField(id)));
}

// Only X and Y are written here; a line's length has no field and is left as it is.
void TLayoutFields::DisplayToEdits(const TLayoutModel& layout, TLineId id) {
  const TLineKind kind = TLayoutModel::Kind(id);
  // The linked coordinate's field belongs to the associated line; writing a stale copy into it
  // would move every line that shares it.
  if (kind != lkXLinked) SetText(XField(id), FormatX(layout.X(id)));
  if (kind != lkYLinked) SetText(YField(id), FormatY(layout.Y(id)));
}

void TLayoutFields::DisplaySettings(const TLayoutModel& layout) {
  SetText(edPageWidth, FormatX(layout.PageWidth));
  SetText(edPageHeight, FormatX(layout.PageHeight));
  // Lines are visited in creation order. A linked line skips its shared coordinate, so each shared
  // field ends up holding the associated line's value.
  for (TLineId id : TLayoutModel::AllLines()) DisplayToEdits(layout, id);
}

void TLayoutFields::ApplySettings(TLayoutModel& layout) const {
  // An out-of-range page size comes back as its fallback, not as the typed value.
  layout.PageWidth = XValue(edPageWidth);
  layout.PageHeight = XValue(edPageHeight);
  for (TLineId id : TLayoutModel::FrontLines()) SetFromEdits(layout, id);
  // Recomputed after the front lines, so the centre uses the Fio1Line X just applied together with
  // its unchanged length. The back lines do not feed it.
  layout.UpdateNameCenterX();
  for (TLineId id : TLayoutModel::BackLines()) SetFromEdits(layout, id);
}

void TLayoutFields::DisplayAndApply(TLayoutModel& layout) {
  // Writing the model into the fields and reading them back re-derives every linked coordinate
  // from its associated line. It also replaces any out-of-range coordinate or page size with its
  // fallback.
  DisplaySettings(layout);
  ApplySettings(layout);
}

void TLayoutFields::SetDefaults(TLayoutModel& layout) {
  // Lengths have no field, so the lines are reset first and the fields follow them.
  layout.SetDefaults();
  DisplayAndApply(layout);
}
