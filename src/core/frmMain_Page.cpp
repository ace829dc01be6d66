// The page of the main window: what the composition of the front spread and the back side reads
// from the window, what it gives back (markers, the page's hint, the DPA state), the page's menu
// options and average check boxes, and the DPA entry box opened by a click on the page.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>

#include "compose/BackSide.h"
#include "compose/FrontSpread.h"
#include "core/ClickFilters.h"
#include "core/frmMain.h"
#include "layout/PreviewLayers.h"

namespace {
// The lines of a memo as a string list counts them: no text is no line, and a final line break
// does not open another line.
QStringList MemoLines(const QString& text) {
  if (text.isEmpty()) return {};
  QStringList lines = text.split(QLatin1Char('\n'));
  if (text.endsWith(QLatin1Char('\n'))) lines.removeLast();
  return lines;
}

QAction* NewOption(QObject* owner, const char* name, const QString& caption, bool checked) {
  auto* action = new QAction(caption, owner);
  action->setObjectName(QLatin1String(name));
  action->setCheckable(true);
  action->setChecked(checked);
  return action;
}
}  // namespace

void TMainF::CreatePageCommands() {
  acShowDpaFreeGenderEnding =
      NewOption(this, "acShowDpaFreeGenderEnding",
                QStringLiteral("Друкувати закінчення за статтю, коли звільнено від ДПА"), true);
  ac2RowsAvg = NewOption(this, "ac2RowsAvg", QStringLiteral("Середній бал у два рядка"), false);
  acShowMedalGenderEnding =
      NewOption(this, "acShowMedalGenderEnding",
                QStringLiteral("Друкувати закінчення за статтю, коли є дані про нагородження"), true);
  MainPopupMenu->addSeparator();
  MainPopupMenu->addAction(acShowDpaFreeGenderEnding);
  MainPopupMenu->addAction(ac2RowsAvg);
  if (!BackPopupMenu) {
    BackPopupMenu = new QMenu(this);
    BackPopupMenu->setObjectName(QStringLiteral("BackPopupMenu"));
  }
  if (!BackPopupMenu->isEmpty()) BackPopupMenu->addSeparator();
  BackPopupMenu->addAction(acShowMedalGenderEnding);

  for (QAction* option :
       {mAllowDopBottomRow, mAllowDopTopRow, acShowDpaFreeGenderEnding, ac2RowsAvg, acShowMedalGenderEnding})
    connect(option, &QAction::triggered, this, &TMainF::DrawPage);

  // The settings load sets the boxes before the page exists: no redraw until the start is done.
  for (QCheckBox* box : {cbShowAvg9, cbShowAvg12, cbShowAvg200})
    connect(box, &QCheckBox::toggled, this, [this] {
      if (!StartupPending) DrawPage();
    });
  connect(cbShowAvg12, &QCheckBox::toggled, this, &TMainF::UpdateAvg200Visibility);

  // A left press and release with the pointer kept within the platform's drag distance of the
  // press is a click on the page, however a hand trembles; anything further pans the view.
  new TScreenMouseWatch(ImgPreview, [this](QEvent::Type type, Qt::MouseButton button, const QPoint& screen) {
    const bool near = (screen - FPageClickPoint).manhattanLength() < QApplication::startDragDistance();
    if (type == QEvent::MouseButtonPress) {
      FPageClickArmed = button == Qt::LeftButton;
      FPageClickPoint = screen;
    } else if (type == QEvent::MouseMove) {
      if (!near) FPageClickArmed = false;
    } else {
      const bool click = FPageClickArmed && button == Qt::LeftButton && near;
      FPageClickArmed = false;
      if (click) ToggleDpaEntry();
    }
  });
}

void TMainF::UpdateAvg200Visibility() {
  cbShowAvg200->setVisible(cbShowAvg12->isChecked() && (CurrentClass == cn11 || CurrentClass == cn11_Old));
}

TPartialPrint TMainF::PartialPrintOptions() const {
  static const std::pair<const char*, bool TPartialPrint::*> kOptions[] = {
      {"acPrintSeriaNumb", &TPartialPrint::acPrintSeriaNumb},
      {"acPrintFIO", &TPartialPrint::acPrintFIO},
      {"acPrintSchoolName", &TPartialPrint::acPrintSchoolName},
      {"acPrintMarks", &TPartialPrint::acPrintMarks},
      {"acPrintDPAMarks", &TPartialPrint::acPrintDPAMarks},
      {"acPrintFacults", &TPartialPrint::acPrintFacults},
      {"acPrintAwards", &TPartialPrint::acPrintAwards},
      {"acPrintChief", &TPartialPrint::acPrintChief},
      {"acPrintDateRegNum", &TPartialPrint::acPrintDateRegNum},
  };
  TPartialPrint options;
  for (const auto& [name, field] : kOptions)
    if (const QAction* action = findChild<QAction*>(QLatin1String(name)))
      options.*field = action->isChecked();
  return options;
}

TComposeInput TMainF::BuildComposeInput() const { return BuildComposeInputFor(SelectedPupilIndex()); }

TComposeInput TMainF::BuildComposeInputFor(int pupilIndex) const {
  TComposeInput in;
  if (pupilIndex >= 0 && pupilIndex < Pupils.size()) in.Pupil = Pupils[pupilIndex];
  in.SubjectNames = SubjectNames;
  in.DpaSubjectNames = DpaSubjectNames;
  in.HasDpaSubjects = HasDpaSubjects;
  in.MarkWords = MarkWords;
  in.MonthNames = MonthNames;
  in.CurrentClass = CurrentClass;
  in.SchoolName9 = SchoolName9;
  in.SchoolName11 = SchoolName11;
  in.GraduationYear = GraduationYear;
  in.IssueDate = IssueDate;
  in.Director = Director;
  in.mAllowDopBottomRow = mAllowDopBottomRow->isChecked();
  in.mAllowDopTopRow = mAllowDopTopRow->isChecked();
  in.acShowDpaFreeGenderEnding = acShowDpaFreeGenderEnding->isChecked();
  in.cbShowAvg9 = cbShowAvg9->isChecked();
  in.cbShowAvg12 = cbShowAvg12->isChecked();
  in.cbShowAvg200 = cbShowAvg200->isChecked();
  in.ac2RowsAvg = ac2RowsAvg->isChecked();
  in.acShowMedalGenderEnding = acShowMedalGenderEnding->isChecked();
  in.PartialPrint = PartialPrintOptions();
  in.Fonts = &Fonts;
  in.Layout = &Layout;
  in.BlankShown = IsBlankShown();
  in.DpaState = DpaState;
  return in;
}

void TMainF::ComposeCurrentSide(TPageTarget& target) {
  target.NameCenterX = Layout.NameCenterX;
  const TComposeInput in = BuildComposeInput();
  // While printing the preview is left alone: its markers and hint stay as they are.
  const bool preview = target.OutputTarget == otPreview;
  if (IsBackSide()) {
    const TBackResult result = ComposeBackSide(target, in);
    if (preview && result.DopAwardMarker)
      SetDopAwardMarkerVisible(result.DopAwardMarker->Line, result.DopAwardMarker->Visible);
    return;
  }
  const TFrontResult result = ComposeFrontSpread(target, in);
  DpaState = result.DpaState;
  if (!preview) return;
  if (result.SchoolDopMarkers)
    SetSchoolDopMarkersVisible(result.SchoolDopMarkers->Top, result.SchoolDopMarkers->Low);
  if (result.PreviewHint) ImgPreview->setToolTip(*result.PreviewHint);
}

bool TMainF::IsDpaEntryOpen() const { return ImgPreview->Tag > 0; }

void TMainF::ToggleDpaEntry() {
  SetActiveLine(nullptr);
  const TPupil* pupil = SelectedPupil();
  if (lbPupils->count() == 0 || IsBackSide() || !pupil || !pupil->bDpaWasEmpty) return;
  if (IsDpaEntryOpen()) {
    CloseDpaEntry();
    return;
  }
  ImgPreview->Tag = 1;
  FDpaEntryPupil = SelectedPupilIndex();
  // The box is emptied whenever it closes, so it opens with exactly the graduate's lines.
  mmDPA->setPlainText(pupil->DPA.join(QLatin1Char('\n')));
  mmDPA->show();
  mmDPA->setFocus();
}

void TMainF::CloseDpaEntry(bool redraw) {
  if (!IsDpaEntryOpen()) return;
  ImgPreview->Tag = -1;
  mmDPA->hide();
  // Into the graduate the lines were typed for, whichever is selected now.
  if (FDpaEntryPupil >= 0 && FDpaEntryPupil < Pupils.size())
    Pupils[FDpaEntryPupil].DPA = MemoLines(mmDPA->toPlainText());
  RefreshSheetCheck(false);  // typed lines fill a DPA block that was empty
  FDpaEntryPupil = -1;
  mmDPA->clear();
  if (redraw) DrawPage();
}
