#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

#include "compose/PartialPrint.h"
#include "data/Pupil.h"
#include "settings/SchoolName.h"

class TFonts;
class TLayoutModel;

// The outcome of the last composition of the DPA block. It lives from one composition to the
// next and changes only while the DPA block is composed; the print job asks about dsNotFilled.
enum TDpaState {
  dsMark,        // the last non-empty DPA mark examined was a table word other than "звільнен"
  dsExempt,      // it was "звільнен"
  dsFreeText,    // it was a text that is not a table name
  dsTypedLines,  // the entries were drawn as typed lines
  dsNotFilled,   // no DPA entry could be drawn
};

// Everything the front spread and the back side read, copied from the window's state so the
// composition never reaches into widgets. Lists and strings are implicitly shared: cheap to fill.
struct TComposeInput {
  std::optional<TPupil> Pupil;  // the selected graduate; none while the list is empty

  // From the evaluation sheet
  QStringList SubjectNames;
  QStringList DpaSubjectNames;
  bool HasDpaSubjects = false;

  // Wording tables
  QStringList MarkWords;
  QStringList MonthNames;

  TClassNum CurrentClass = cn9;

  // Shared data
  TSchoolName SchoolName9;   // accusative: grade 9 and the old grade-11 blank
  TSchoolName SchoolName11;  // locative: grade 11
  QString GraduationYear;    // two digits
  QDate IssueDate;
  QString Director;  // head of the school

  // Options of the page
  bool mAllowDopBottomRow = false;  // one more row at the bottom of the left page
  bool mAllowDopTopRow = false;     // the right page starts one row higher
  bool acShowDpaFreeGenderEnding = true;
  bool cbShowAvg9 = false;
  bool cbShowAvg12 = false;
  bool cbShowAvg200 = false;
  bool ac2RowsAvg = false;
  bool acShowMedalGenderEnding = true;
  TPartialPrint PartialPrint;

  // Fonts and line positions; both must be set before composing.
  const TFonts* Fonts = nullptr;
  const TLayoutModel* Layout = nullptr;

  bool BlankShown = true;  // the grey blank is shown under the data

  TDpaState DpaState = dsMark;  // left by the previous composition
};
