#pragma once
#include <optional>

#include "compose/ComposeInput.h"
#include "compose/LayoutModel.h"

class TPageTarget;

// The continuation line of the award text whose marker the window shows or hides.
struct TDopAwardMarker {
  TLineId Line = DopAwardLine;  // DopAwardLine or DopAward11Line
  bool Visible = false;
};

// What the window applies after the back side is composed.
struct TBackResult {
  std::optional<TDopAwardMarker> DopAwardMarker;  // set when an award text was drawn
};

// Pages 1 and 4: head of the school, date of issue, and for the graduate of the input the
// electives, the award sentences and the registration number.
TBackResult ComposeBackSide(TPageTarget& target, const TComposeInput& in);
