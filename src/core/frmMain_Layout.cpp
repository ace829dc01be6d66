// The layout lines of the main window: their markers on the preview, the active line and which
// markers are shown.
#include <QLabel>

#include "core/frmMain.h"
#include "layout/ImgLine.h"

void TMainF::CreateLayoutLines() {
  // The preview's scale is applied by the first fit of the page, which rescales the lines; until
  // then the markers are hidden and any scale will do.
  constexpr float kUnscaled = 1.0f;
  TImgLine* markers[LineCount] = {};
  for (TLineId id : TLayoutModel::AllLines()) {
    const TLineId assoc = TLayoutModel::Assoc(id);
    TImgLine* line =
        TImgLine::Create(&Layout, id, assoc == LineCount ? nullptr : markers[assoc], kUnscaled, PanelPreview);
    markers[id] = line;
    (line->IsBackSide() ? BackLines : FrontLines) << line;
  }
  // Whatever changes a line (applying the fields, a layout file, a move) moves its marker too.
  Layout.OnLineChanged = [this](TLineId id) {
    if (TImgLine* line = Marker(id)) line->ReScale();
    if (ActiveLine && ActiveLine->LineId() == id) StatusPanels[3]->setText(ActiveLineStatusText());
  };
}

TImgLine* TMainF::Marker(TLineId id) const {
  for (const QList<TImgLine*>* lines : {&FrontLines, &BackLines})
    for (TImgLine* line : *lines)
      if (line->LineId() == id) return line;
  return nullptr;
}

void TMainF::RescaleLines(float pixPerMM) {
  for (TImgLine* line : FrontLines) line->ReScale(pixPerMM);
  for (TImgLine* line : BackLines) line->ReScale(pixPerMM);
}

void TMainF::SetActiveLine(TImgLine* line) {
  if (ActiveLine) ActiveLine->SetGrey();
  ActiveLine = line;
  if (line) {
    PanelPreview->setFocus();
    line->SetBlack();
  }
  StatusPanels[3]->setText(ActiveLineStatusText());
}

QString TMainF::ActiveLineStatusText() const {
  if (!ActiveLine) return QString();
  return QStringLiteral("Активна линія - зліва: %1 мм; зверху: %2 мм")
      .arg(QString::number(ActiveLine->X()), TImgLine::FormatTenths(ActiveLine->Y()));
}

void TMainF::SetMarkersVisibility(bool backSide, bool blankShown, TClassNum cls) {
  for (const QList<TImgLine*>* lines : {&FrontLines, &BackLines})
    for (TImgLine* line : *lines)
      line->setVisible(TLayoutModel::LineVisibleFor(line->LineId(), backSide, blankShown, cls));
}

void TMainF::SetSchoolDopMarkersVisible(bool top, bool low) {
  Marker(SchoolTopDopLine)->setVisible(top);
  Marker(SchoolLowDopLine)->setVisible(low);
}

void TMainF::SetDopAwardMarkerVisible(TLineId id, bool visible) {
  if (id != DopAwardLine && id != DopAward11Line) return;
  Marker(id)->setVisible(visible);
}
