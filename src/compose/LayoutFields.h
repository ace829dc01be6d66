#pragma once
#include <QString>
#include <optional>

#include "compose/LayoutModel.h"

// The fields of the layout settings dialog, in the dialog's order: the page size, then the
// front-spread tab, then the back-side tab (the last four are never shown).
enum class TField {
  edPageHeight,
  edPageWidth,
  // Front spread
  edLeftFirstSubjY,
  edLeftLastY,
  edLeftFirstSubjX,
  edLeftFirstMarkX,
  edRightFirstSubjY,
  edRightLastY,
  edDpaFirstY,
  edRightFirstSubjX,
  edRightFirstMarkX,
  edFio1Y,
  edFio2Y,
  edFio1X,
  edSchool1Y,
  edSchool2Y,
  edSeriaY,
  edSeriaX,
  edNumberX,
  edRightGenderY,
  edRightGenderX,
  edLeftGenderY_9,
  edLeftGenderX_9,
  edGodY_9,
  edGodX_9,
  edGodY_11,
  edGodX_11,
  edLeftGenderY_11,
  edLeftGenderX_11,
  edSchoolLowDopY,
  edSchoolLowDopX,
  edSchoolTopDopY,
  edSchoolTopDopX,
  // Back side
  edBackTopGenderY,
  edBackTopGenderX,
  edFacultFirstY,
  edFacultLastY,
  edFacultX,
  edDateY,
  edDayX,
  edMonthX,
  edYearX,
  edGet1Y,
  edGet1X,
  edGet2Y,
  edAwardY,
  edBack9LowerGenderX,
  edRegNum9Y,
  edRegNum9X,
  edDirector9Y,
  edDirector9X,
  edZaY,
  edZaX,
  edBack11LowerGenderY,
  edBack11LowerGenderX,
  edMedalluY,
  edAward11Y,
  edAward11X,
  edMedalluGenderY,
  edMedalluGenderX,
  edRegNum11Y,
  edRegNum11X,
  edDirector11Y,
  edDirector11X,
  edDopAwardY,
  edDopAwardX,
  edDopAward11Y,
  edDopAward11X,
  Count
};

// X fields (and the page size) hold whole numbers, Y fields decimals.
enum class TFieldKind { X, Y };

// The fixed description of one field. Its default is the owning line's default (or the default
// page size), so the built-in layout lives in one table only.
struct TFieldDef {
  TField Id;
  const char* Name;
  TFieldKind Kind;
  TLineId Line;     // the line that owns the field; LineCount for the page size
  double Fallback;  // what an empty or non-numeric text yields when applied
};

// The working copy of the layout between edits, as the dialog's fields hold it: text. The lines
// take their values from here when the layout is applied and write them back when it is
// displayed; a linked coordinate shares the associated line's field and only that line writes it.
class TLayoutFields {
 public:
  static constexpr int FieldCount = static_cast<int>(TField::Count);
  static constexpr int CoordinateFieldCount = FieldCount - 2;

  TLayoutFields();  // every field holds its default

  // --- The fixed table of fields ---
  static const TFieldDef& Def(TField f);
  static QString Name(TField f);
  static std::optional<TField> FieldByName(const QString& name);
  static TFieldKind Kind(TField f) { return Def(f).Kind; }
  static double Default(TField f);
  static double Fallback(TField f) { return Def(f).Fallback; }
  // The field a line's X (or Y) is bound to; a linked coordinate gives the associated line's.
  static TField XField(TLineId id);
  static TField YField(TLineId id);

  // --- Texts ---
  QString Text(TField f) const { return FTexts[static_cast<int>(f)]; }
  void SetText(TField f, const QString& text) { FTexts[static_cast<int>(f)] = text; }

  // --- Conversions, with the system's decimal separator (QLocale()) ---
  static std::optional<int> ParseX(const QString& text);
  // Both "." and "," are taken as the decimal point, whatever the system's separator.
  static std::optional<double> ParseY(const QString& text);
  static QString FormatX(int x);
  // General format: at most 15 significant digits, no trailing zeros (22.0 -> "22").
  static QString FormatY(double y);
  int XValue(TField f) const;     // the whole number in the field, or its fallback
  double YValue(TField f) const;  // the decimal in the field, or its fallback

  // --- Between the fields and the lines ---
  void SetFromEdits(TLayoutModel& layout, TLineId id) const;
  void DisplayToEdits(const TLayoutModel& layout, TLineId id);
  // Page size and every line into the fields.
  void DisplaySettings(const TLayoutModel& layout);
  // The fields into the page size and the lines; linked lines follow the shared fields.
  void ApplySettings(TLayoutModel& layout) const;
  // What every change of the layout from outside the dialog does: fields from the lines, then
  // back, so that linked lines follow the moved one.
  void DisplayAndApply(TLayoutModel& layout);
  // The built-in defaults into the fields, then applied.
  void SetDefaults(TLayoutModel& layout);

 private:
  QString FTexts[FieldCount];
};
