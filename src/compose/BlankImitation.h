#pragma once
#include <QColor>
#include <QFont>
#include <QPoint>
#include <optional>

#include "compose/LayoutModel.h"

class TPageTarget;

// The grey imitation of the pre-printed blank: headings, captions and underlines placed by the
// same layout lines as the graduate's data, so the user sees at once whether every item lands
// where the sheet expects it. Preview only; it never reaches the printer.

// Silver, for the blank's texts and its pen.
inline const QColor& BlankColor() {
  static const QColor silver(192, 192, 192);
  return silver;
}

// Character heights of the blank font at PreviewZoom 1.
constexpr int kBlankFrontHeight = 14;
constexpr int kBlankBackHeight = 13;

// The blank font: "Times New Roman" bold, its character (em) height the given height times the
// zoom, rounded.
QFont BlankFont(int heightAtZoom1, float previewZoom, bool italic = false);

// Where the DPA entry box goes, in preview pixels: its left edge on RightFirstSubjLine, its top
// 5 mm above the first DPA row.
struct TDpaBoxPlace {
  QPoint TopLeft;
};

// Draws the imitation of one side for a class of blank through the target's painter, at the
// target's preview scale. The target's NameCenterX is taken from the layout first, the one
// owner of that value. Returns where the DPA entry box goes on the front spread, nothing on the
// back side. The painter's pen and font and the target's text colour are restored afterwards.
std::optional<TDpaBoxPlace> DrawBlankImitation(TPageTarget& target, const TLayoutModel& layout, TClassNum cls,
                                               bool backSide);
