#pragma once
#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "compose/LineGeom.h"
#include "data/Pupil.h"

// The 41 layout lines in creation order: the order of the line lists, of the sections of a
// layout file and of every pass over all lines. Front-spread lines come first.
enum TLineId {
  SeriaLine,
  NumberLine,
  Fio1Line,
  Fio2Line,
  LeftGenderLine9,
  GodLine9,
  LeftGenderLine11,
  GodLine11,
  RightGenderLine,
  School1Line,
  School2Line,
  SchoolTopDopLine,
  SchoolLowDopLine,
  LeftFirstSubjLine,
  LeftFirstMarkLine,
  RightFirstSubjLine,
  RightFirstMarkLine,
  LeftLastLine,
  RightLastLine,
  DpaFirstLine,
  BackTopGenderLine,
  FacultFirstLine,
  FacultLastYLine,
  Get1Line,
  Get2Line,
  AwardLine,
  DopAwardLine,
  Back9LowerGenderLine,
  Director9Line,
  RegNum9Line,
  ZaLine,
  MedalluLine,
  MedalluGenderLine,
  Award11Line,
  DopAward11Line,
  Back11LowerGenderLine,
  Director11Line,
  RegNum11Line,
  DayLine,
  MonthLine,
  YearLine,
  LineCount
};

// Which coordinates are the line's own: an X-linked line (TXLnkImgLine) takes its X from the
// associated line, a Y-linked line (TYLnkImgLine) its Y.
enum TLineKind { lkOwn, lkXLinked, lkYLinked };

// The fixed description of one line with its built-in default position.
struct TLineDef {
  TLineId Id;
  const char* Name;
  bool BackSide;
  TClassNum ClassNum;
  TLineKind Kind;
  TLineId Assoc;  // LineCount for a line with both coordinates its own
  int X;          // default; for an X-linked line the associated line's
  double Y;       // default; for a Y-linked line the associated line's
  int L;
};

// The current layout: position and length of every line and the page size, in millimetres.
// Plain data for the composition, the layout files and the markers; a new model holds the
// built-in defaults.
class TLayoutModel {
 public:
  static constexpr int DefaultPageWidth = 210;
  static constexpr int DefaultPageHeight = 148;
  static constexpr int FrontLineCount = 20;
  // Nothing on a blank lies a metre away: a larger coordinate, length or page size (typed or
  // read) is taken as unreadable, since it would overflow the pixel arithmetic of the preview
  // or ask for a page image of gigabytes.
  static constexpr int MaxCoordinate = 1000;  // |X|, |Y| and the length, mm
  static constexpr int MaxPageSize = 1000;    // page width and height, 1 mm up to this

  TLayoutModel();

  // --- The fixed table of lines ---
  static const TLineDef& Def(TLineId id);
  static QString Name(TLineId id);
  static std::optional<TLineId> LineByName(const QString& name);  // letter case ignored, as in layout files
  static bool IsBackSide(TLineId id) { return Def(id).BackSide; }
  static TClassNum ClassOf(TLineId id) { return Def(id).ClassNum; }
  static TLineKind Kind(TLineId id) { return Def(id).Kind; }
  static TLineId Assoc(TLineId id) { return Def(id).Assoc; }
  static QList<TLineId> FrontLines();
  static QList<TLineId> BackLines();
  static QList<TLineId> AllLines();  // front lines, then back lines

  // --- Current values ---
  int X(TLineId id) const { return FLines[id].X; }
  double Y(TLineId id) const { return FLines[id].Y; }
  int Length(TLineId id) const { return FLines[id].L; }
  TLineGeom GetLineGeom(TLineId id) const { return FLines[id]; }

  // Assigning X always reports the line as changed (the marker re-places itself even for the same
  // value); Y and length report only a real change.
  void SetX(TLineId id, int x);
  void SetY(TLineId id, double y);
  void SetLength(TLineId id, int length);

  int PageWidth = DefaultPageWidth;
  int PageHeight = DefaultPageHeight;
  int NameCenterX = 0;  // centre of the name and school-name lines, derived from Fio1Line

  static int NameCenterFor(int x, int length);  // x + length / 2, halves to even
  void UpdateNameCenterX();

  // Every line, the page size and NameCenterX at the built-in defaults.
  void SetDefaults();

  // --- Which markers are shown ---
  // Whether a line of class lineClass is shown for the current class on the given side; the old
  // grade-11 blank has the grade-9 front spread and the grade-11 back side.
  static bool ClassVisible(TClassNum lineClass, TClassNum current, bool backSide);
  // The marker rule of the blank redraw: the line's side is shown, the blank is shown and its
  // class is visible. The continuation award lines come out hidden: only the back-side
  // composition shows them, when it splits an award text.
  static bool LineVisibleFor(TLineId id, bool backSide, bool blankShown, TClassNum current);

  // Called after a line's X, Y or length was assigned, so its marker can follow.
  std::function<void(TLineId)> OnLineChanged;

 private:
  void Changed(TLineId id) {
    if (OnLineChanged) OnLineChanged(id);
  }
  TLineGeom FLines[LineCount];
};
