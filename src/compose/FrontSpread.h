#pragma once
#include <QLocale>
#include <QString>
#include <optional>

#include "compose/ComposeInput.h"

class TPageTarget;

// Which of the two extra school-name markers to show.
struct TSchoolDopMarkers {
  bool Top = false;
  bool Low = false;
};

// What the window applies after the front spread is composed. An empty optional means "leave
// as it is": a group that is not printed changes neither its texts nor what goes with them.
struct TFrontResult {
  std::optional<TSchoolDopMarkers> SchoolDopMarkers;  // set when the school group was drawn
  std::optional<QString> PreviewHint;                 // set when the DPA group was composed
  TDpaState DpaState = dsMark;                        // the state after this composition
};

// The hint of the preview while the graduate's DPA is typed on the page.
QString DpaEntryHint();

// The year of graduation and the school-name lines in TFontSchool, with the name record and
// year line of the class; nothing and no markers when the group is off. The preview's own
// set-up calls it directly after resizing.
std::optional<TSchoolDopMarkers> DrawSchoolAndYear(TPageTarget& target, const TComposeInput& in);

// Pages 2 and 3 for the graduate of the input: series and number, full name, school and year,
// subjects with marks in words, the DPA block and the average.
TFrontResult ComposeFrontSpread(TPageTarget& target, const TComposeInput& in);

// An average as typed in the sheet; a text that is not a number in the locale counts as 0.
double AverageValue(const QString& text, const QLocale& locale = QLocale());

// Fixed notation with one decimal after rounding to the given number of significant digits
// (halves away from zero, on the decimal value as typed), the locale's decimal separator and no
// group separator: 10.5 -> "10,5", 187.25 with 5 digits -> "187,3".
QString FormatAverage(double value, int significantDigits, const QLocale& locale = QLocale());
