#pragma once
#include <QPainter>

#include "PageReadback.h"
#include "compose/ComposeInput.h"
#include "compose/Fonts.h"
#include "compose/LayoutModel.h"
#include "compose/PageTarget.h"
#include "data/Wording.h"

// One composition of a side on a recorder at the preview's scale (5 px/mm), with the lookups
// the composition tests share: where a line maps to, and whether a text is in a category font.
struct TComposeFixture {
  TLayoutModel Layout;
  TFonts Fonts;
  TComposeInput In;
  TPageTarget Target;
  TRecordingDevice Dev{96};

  TComposeFixture() {
    In.Layout = &Layout;
    In.Fonts = &Fonts;
    In.MarkWords = BuildMarkWords();
    In.MonthNames = BuildMonthNames();
    Target.ScreenDpi = 96;
    Target.FitPreviewScale(148, 740);  // PixPerMM 5
  }
  // Runs the composition on the recorder, as the window does before drawing.
  template <typename Compose>
  void Record(Compose compose) {
    Target.NameCenterX = Layout.NameCenterX;
    RecordOn(Dev, [&](QPainter& p) {
      Target.SetPainter(&p);
      compose();
      Target.SetPainter(nullptr);
    });
  }
  int X(TLineId id, int indent = 0) const { return Target.MapX(Layout.X(id) + indent); }
  int Y(double mm) const { return Target.MapY(mm); }
  int Y(TLineId id) const { return Target.MapY(Layout.Y(id)); }
  bool InFont(const TDrawnText& t, TFontCategory category) const {
    const TDtkFont& f = Fonts[category];
    return t.font.family() == f.family() && t.font.bold() == f.bold() && t.font.italic() == f.italic() &&
           t.font.pixelSize() == Target.PreviewPixelSize(f.pointSizeF());
  }
};
