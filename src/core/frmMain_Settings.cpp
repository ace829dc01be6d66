// The settings file and the shared data on the window's side: the shared-data command and
// panel, OK and Cancel, the live redraw of a school-name line while it is typed, and the
// moves of every stored value between the window and the settings file.
#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>

#include "core/Hints.h"
#include "core/Ribbon.h"
#include "core/frmMain.h"
#include "print/AdaptToPrinterPanel.h"
#include "settings/SharedDataPanel.h"

namespace {
const QString kSharedDataHint = QStringLiteral(
    "<b>Редагування спільних для всіх учнів даних...</b><p>З 2013 року назву навчального закладу "
    "необхідно вводити окремо:<br>для 9-го класу -- <b>у знахідному</b> відмінку (закінчив <b>що?</b>),"
    "<br>для 11-го класу -- <b>у місцевому</b> відмінку (здобув <b>у чому?</b>).<p>Якщо для 11-го класу "
    "використовуються бланки старого зразка (опція \"Бланки взірця до 2013 р.\" на вкладці \"Макет\"), "
    "для 11-го класу використовується назва <b>у знахідному</b> відмінку, як і для 9-го.");
const QString kBadYear = QStringLiteral("Неприпустимий формат року!");
const QString kDuplicateLines = QStringLiteral(
    "Два рядки назви навчального закладу НЕ повинні дублюватися!\nВони потрібні для розділення назви на дві "
    "частини");
const QString kKeepChanges = QStringLiteral("Зберегти зміни спільних даних?");
const QString kBadDate = QStringLiteral("\"%1\" не є правильною датою.\nВведіть дату у форматі ДД.ММ.РРРР");
const QString kNotSaved =
    QStringLiteral("Не вдалося зберегти налаштування програми у файл\n%1\n\nПричина: %2");
const QString kSettingsReset = QStringLiteral(
    "Не вдалося прочитати налаштування програми з файлу\n%1\n\nНалаштування скинуто до початкових.\n%2");
const QString kDamagedKept = QStringLiteral("Пошкоджений файл буде збережено поруч під назвою %1.");
const QString kFolderKept = QStringLiteral("Це папка, а не файл; її буде перейменовано на %1.");
const QString kOtherKindReplaced =
    QStringLiteral("Це не звичайний файл; на його місці буде записано новий файл налаштувань.");
const QString kOlderUnread = QStringLiteral(
    "Знайдено файл налаштувань попередньої версії програми:\n%1\n\nПрочитати його не вдалося, тому "
    "налаштування встановлено початкові. Файл залишився на своєму місці без змін.");

// What the warning at the start says of a settings file that could not be read; empty when
// there is nothing to say.
QString SettingsResetText(TSealedState found, const QString& dataFolder) {
  const QString file = QDir::toNativeSeparators(CommonSettingsFile(dataFolder));
  const QString kept = QFileInfo(DamagedSettingsFile(dataFolder)).fileName();
  switch (found) {
    case TSealedState::Missing:
    case TSealedState::Read:
      return {};
    case TSealedState::Damaged:
      return kSettingsReset.arg(file, kDamagedKept.arg(kept));
    case TSealedState::NotAFile:
      return kSettingsReset.arg(file, QFileInfo(CommonSettingsFile(dataFolder)).isDir()
                                          ? kFolderKept.arg(kept)
                                          : kOtherKindReplaced);
  }
  return {};
}
// The layout line a name field feeds, by the last digit of its tag.
TLineId SchoolLineOf(int tag) {
  switch (tag % 10) {
    case 0:
      return SchoolTopDopLine;
    case 1:
      return School1Line;
    case 2:
      return School2Line;
    default:
      return SchoolLowDopLine;
  }
}
}  // namespace

void TMainF::CreateSharedDataPanel() {
  acSharedData = new QAction(QStringLiteral("Спільні дані..."), this);
  acSharedData->setObjectName(QStringLiteral("acSharedData"));
  acSharedData->setCheckable(true);
  acSharedData->setToolTip(kSharedDataHint);
  acSharedData->setIcon(style()->standardIcon(QStyle::SP_FileDialogInfoView));
  connect(acSharedData, &QAction::triggered, this, &TMainF::acSharedDataExecute);
  addAction(acSharedData);

  btnSharedData = NewRibbonButton(tshData, acSharedData);
  btnSharedData->setObjectName(QStringLiteral("btnSharedData"));
  static_cast<QHBoxLayout*>(tshData->layout())->insertWidget(0, btnSharedData);

  const QList<QAction*> menuItems = MainMenu->actions();
  MainMenu->insertAction(menuItems.isEmpty() ? nullptr : menuItems.first(), acSharedData);

  SharedDataPanel = new TSharedDataPanel(centralWidget());
  connect(SharedDataPanel->btnOK, &QPushButton::clicked, this, &TMainF::SharedDataOK);
  connect(SharedDataPanel->btnCancel, &QPushButton::clicked, this, &TMainF::CancelSharedData);
  // The back side reads the head's name as it stands in the field: no OK needed.
  connect(SharedDataPanel->edDirectorShared, &QLineEdit::textChanged, this,
          [this](const QString& text) { Director = text; });
  connect(SharedDataPanel, &TSharedDataPanel::nameFieldEntered, this,
          [this](QLineEdit* field) { SchoolEditOldText = field->text(); });
  connect(SharedDataPanel, &TSharedDataPanel::emergencyDateRefused, this, [this](const QString& text) {
    Dialogs().message(this, QMessageBox::Critical, kBadDate.arg(text));
  });
  IssueDate = SharedDataPanel->dtpDate->date();
}

void TMainF::FinishSharedDataStart() {
  SharedDataPanel->SetTop(PanelLeft->mapTo(centralWidget(), QPoint(0, 0)).y());
  SharedDataPanel->ShowExtraFieldsHoldingText();
  if (FNameRedrawAttached) return;
  FNameRedrawAttached = true;
  for (QLineEdit* field : SharedDataPanel->NameFields())
    connect(field, &QLineEdit::textChanged, this, [this, field] { RedrawSchoolNameLine(field); });
}

// --- Shared-data command, OK and Cancel ---

void TMainF::acSharedDataExecute(bool checked) {
  if (checked) {
    SharedDataPanel->SetShown(true);
    return;
  }
  // Closed by the command with typed values OK has not taken: ask rather than drop them.
  if (SharedDataPanel->HasUnconfirmedChanges()) {
    switch (Dialogs().message(this, QMessageBox::Question, kKeepChanges,
                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes)) {
      case QMessageBox::Yes:
        acSharedData->setChecked(true);  // OK closes it, or leaves it open when it refuses
        SharedDataOK();
        return;
      case QMessageBox::No:
        break;
      default:
        acSharedData->setChecked(true);
        return;
    }
  }
  DiscardSharedData();
}

void TMainF::CancelSharedData() {
  acSharedData->setChecked(false);
  DiscardSharedData();
}

void TMainF::DiscardSharedData() {
  SharedDataPanel->SetShown(false);
  // Hidden without OK: what the live redraw drew goes, the stored names come back.
  PaintOnPreview([this](TPageTarget& target) {
    for (TLineId line : {School1Line, School2Line, SchoolTopDopLine, SchoolLowDopLine})
      target.EraseBandMM(0, Layout.PageWidth, Layout.Y(line));
  });
  LoadCommonSettings(true);
  DrawPage();
}

void TMainF::SharedDataOK() {
  TSharedDataPanel& panel = *SharedDataPanel;
  const std::optional<QDate> date = panel.EnteredIssueDate();
  if (!date) {
    Dialogs().message(this, QMessageBox::Critical, kBadDate.arg(panel.EmergencyDateText()));
    return;
  }
  IssueDate = *date;

  const QString year = panel.edGod->text();
  if (year.size() == 4)
    GraduationYear = year.mid(2, 2);
  else if (year.size() == 2)
    GraduationYear = year;
  else {
    Dialogs().message(this, QMessageBox::Critical, kBadYear);
    // Selected, so the year typed next replaces it.
    panel.edGod->setFocus();
    panel.edGod->selectAll();
    return;
  }

  for (auto [first, second] :
       {std::pair{panel.edSchool1_9, panel.edSchool2_9}, std::pair{panel.edSchool1_11, panel.edSchool2_11}}) {
    if (!first->text().isEmpty() && first->text() == second->text()) {
      Dialogs().message(this, QMessageBox::Critical, kDuplicateLines);
      first->setFocus();
      return;
    }
  }

  SchoolName9 = panel.Name9();
  SchoolName11 = panel.Name11();
  FConfirmedEmergencyDate = panel.cbEmergencyDate->isChecked();
  SaveCommonSettings();
  if (lbPupils->count() == 0)
    ShowHints({Hints::Start});
  else
    ShowHints({Hints::Preview, Hints::Print});
  DrawPage();
  acSharedData->setChecked(false);
  panel.SetShown(false);
}

// --- Live redraw of a name line ---

void TMainF::RedrawSchoolNameLine(QLineEdit* field) {
  const int tag = TSharedDataPanel::Tag(field);
  // Only the names of the class shown reach the preview.
  if ((tag < 100) != (CurrentClass == cn9)) return;
  const TLineId line = SchoolLineOf(tag);
  const QString oldText = SchoolEditOldText;
  SchoolEditOldText = field->text();
  const QString newText = SchoolEditOldText;
  PaintOnPreview([&](TPageTarget& target) {
    target.SelectFont(Fonts[fcSchool]);
    const TLineGeom geom = Layout.GetLineGeom(line);
    if (line == School1Line || line == School2Line) {
      target.EraseTextCenterMM(target.NameCenterX, oldText, geom.Y);
      target.TextOutNameCenter(newText, geom.Y);
    } else {
      target.EraseTextMM(geom.X, oldText, geom.Y);
      target.TextOutMM(geom.X, newText, geom.Y);
    }
  });
}

// --- The settings file ---

TCommonSettings TMainF::CollectCommonSettings() const {
  TCommonSettings s;
  const TSharedDataPanel& panel = *SharedDataPanel;
  s.IsEmergencyDate = panel.cbEmergencyDate->isChecked();
  s.IssueDate = IssueDate;
  s.God = GraduationYear;
  s.SchoolName9 = SchoolName9;
  s.SchoolName11 = SchoolName11;
  s.Director = panel.edDirectorShared->text();
  s.LastFileName = LayoutDoc.FileName();
  s.OldBlank = cbOldBlank->isChecked();
  s.Xcorr = Target.Xcorr;
  s.Ycorr = Target.Ycorr;
  const TMeasuredMarks measured = AdaptToPrinterPanel->Measured();
  s.XFact1 = measured.XFact1;
  s.XFact2 = measured.XFact2;
  s.YFact1 = measured.YFact1;
  s.YFact2 = measured.YFact2;
  s.Cross2Only = measured.Cross2Only;
  s.Fonts = Fonts;
  s.AutoCheckUpdate = cbAutoCheckUpdate->isChecked();
  s.AutoNext = cbAutoNext->isChecked();
  s.ShowAvg200 = cbShowAvg200->isChecked();
  s.ShowAvg12 = cbShowAvg12->isChecked();
  s.ShowAvg9 = cbShowAvg9->isChecked();
  s.ac2RowsAvg = ac2RowsAvg->isChecked();
  s.acShowDpaFreeGenderEnding = acShowDpaFreeGenderEnding->isChecked();
  s.acShowMedalGenderEnding = acShowMedalGenderEnding->isChecked();
  return s;
}

void TMainF::ApplyCommonSettings(const TCommonSettings& s, bool partial) {
  TSharedDataPanel& panel = *SharedDataPanel;
  SchoolName9 = s.SchoolName9;
  SchoolName11 = s.SchoolName11;
  panel.ShowNames(SchoolName9, SchoolName11);
  panel.cbEmergencyDate->setChecked(s.IsEmergencyDate);
  if (partial) return;

  IssueDate = s.IssueDate;
  panel.ShowIssueDate(IssueDate, s.IsEmergencyDate);
  GraduationYear = s.God;
  panel.edDirectorShared->setText(s.Director);
  LayoutDoc.SetFileName(s.LastFileName);
  Target.Xcorr = s.Xcorr;
  Target.Ycorr = s.Ycorr;
  AdaptToPrinterPanel->ShowMeasured({s.XFact1, s.YFact1, s.XFact2, s.YFact2, s.Cross2Only});
  Fonts = s.Fonts;
  panel.edGod->setText(GraduationYear.isEmpty() ? IssueDate.toString(QStringLiteral("yyyy"))
                                                : QStringLiteral("20") + GraduationYear);
  cbAutoCheckUpdate->setChecked(s.AutoCheckUpdate);
  cbAutoNext->setChecked(s.AutoNext);
  // While the start is pending these redraw nothing.
  cbShowAvg200->setChecked(s.ShowAvg200);
  cbShowAvg12->setChecked(s.ShowAvg12);
  cbShowAvg9->setChecked(s.ShowAvg9);
  ac2RowsAvg->setChecked(s.ac2RowsAvg);
  acShowDpaFreeGenderEnding->setChecked(s.acShowDpaFreeGenderEnding);
  acShowMedalGenderEnding->setChecked(s.acShowMedalGenderEnding);

  // The remembered layout file, or the defaults when it is gone; the captions name it either way.
  InitLayout();
  // The class follows the option; the deferred start draws the page afterwards.
  cbOldBlank->setChecked(s.OldBlank);
  SyncClassWithOldBlank();
}

void TMainF::LoadCommonSettings(bool partial) {
  TCommonSettings settings = TCommonSettings::Defaults();
  TSealedState found = TSealedState::Missing;
  QString olderUnread;  // an older installation's file this program cannot read
  if (partial && !FSettingsFileCurrent) {
    // The file is behind what was confirmed in this run: reading it would bring back older names.
    settings.SchoolName9 = SchoolName9;
    settings.SchoolName11 = SchoolName11;
    settings.IsEmergencyDate = FConfirmedEmergencyDate;
  } else {
    found = ::LoadCommonSettings(DataFolder, ProgramFolder, settings, partial, &olderUnread);
  }
  ApplyCommonSettings(settings, partial);
  FConfirmedEmergencyDate = settings.IsEmergencyDate;
  if (partial) return;
  FSettingsLoaded = true;
  FSettingsFileCurrent = !DataFolder.isEmpty();
  // Said once, at the start; the first save then keeps the unreadable file aside.
  if (const QString text = SettingsResetText(found, DataFolder); !text.isEmpty())
    Dialogs().message(this, QMessageBox::Warning, text);
  if (!olderUnread.isEmpty())
    Dialogs().message(this, QMessageBox::Warning, kOlderUnread.arg(QDir::toNativeSeparators(olderUnread)));
}

bool TMainF::SaveCommonSettings() {
  if (DataFolder.isEmpty()) return false;  // said once at the start: settings are not kept
  QString error;
  FSettingsFileCurrent = ::SaveCommonSettings(DataFolder, CollectCommonSettings(), &error);
  if (!FSettingsFileCurrent)
    Dialogs().message(this, QMessageBox::Critical, kNotSaved.arg(QDir::toNativeSeparators(CommonSettingsFile(DataFolder)), error));
  return FSettingsFileCurrent;
}

// The session manager may end the process right after it asks, and at a normal exit the window
// may outlive the event loop only briefly: what changed since the last confirmation is written
// now. Nothing is asked or shown, since no box may hold up a log-off.
bool TMainF::SaveQuietly() {
  if (!FSettingsLoaded || DataFolder.isEmpty()) return false;
  FSettingsFileCurrent = ::SaveCommonSettings(DataFolder, CollectCommonSettings());
  return FSettingsFileCurrent;
}
