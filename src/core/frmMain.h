#pragma once
#include <QDate>
#include <QMainWindow>
#include <QStringList>
#include <memory>

#include "compose/LayoutFields.h"
#include "compose/Fonts.h"
#include "data/Pupil.h"
#include "platform/Dialogs.h"
#include "settings/SchoolName.h"

class QAction;
class QCheckBox;
class QLabel;
class QListWidget;
class QMenu;
class QScrollArea;
class QTabWidget;
class QToolButton;
class TImgLine;
class TWaitPanel;

// The main window: owns the application state for the whole run and wires the commands to
// the subsystems that do the work.
class TMainF : public QMainWindow {
  Q_OBJECT
public:
  explicit TMainF(QWidget* parent = nullptr);
  ~TMainF() override;

  // The seam for every modal interaction; tests install a scripted one.
  IDialogs& Dialogs() { return *FDialogs; }
  void SetDialogs(std::unique_ptr<IDialogs> dialogs);

  // --- Application state ---
  QString ProgramFolder;  // with a trailing separator
  QString DataFolder;     // with a trailing separator; empty when none could be had
  TClassNum CurrentClass = cn9;
  QList<TPupil> Pupils;
  QStringList SubjectNames;
  QStringList DpaSubjectNames;
  bool HasDpaSubjects = false;
  QStringList MarkWords;
  QStringList MonthNames;
  QString SheetFileName;
  QString LayoutFileName;
  bool StopRequested = false;
  bool StartupPending = true;
  TSchoolName SchoolName9;
  TSchoolName SchoolName11;

  // --- Services ---
  void ShowWait(bool visible, const QString& text = QString());
  void ShowHints(const QStringList& paragraphs);
  void ToggleClass();
  void UpdateLayoutCaptions();
  bool IsBackSide() const;
  int SelectedPupilIndex() const;        // -1 while the list is empty or nothing is selected
  const TPupil* SelectedPupil() const;   // null likewise
  TPupil* SelectedPupil();
  void SelectPupil(int index);

  // --- Graduate data commands ---
  void ImportSheet(const QString& fileName);
  void OpenTemplate();
  void ImportFromExcel();  // the open dialog, then the import

  // A drop of files on the window: the first one is used.
  void HandleDroppedFiles(const QStringList& paths);

  // The deferred start: runs once the window is on screen.
  void DeferredStart();

  // --- Components reached by the subsystems ---
  QTabWidget* sPageControl1 = nullptr;
  QWidget* tshData = nullptr;
  QWidget* tshView = nullptr;
  QWidget* tshMaket = nullptr;
  QWidget* tshPrint = nullptr;
  QWidget* tshHelp = nullptr;
  QToolButton* btnMainMenu = nullptr;
  QMenu* MainMenu = nullptr;
  QMenu* MainPopupMenu = nullptr;
  QAction* mAllowDopBottomRow = nullptr;
  QAction* mAllowDopTopRow = nullptr;
  QAction* mExit = nullptr;
  QAction* acOpenTemplate = nullptr;
  QAction* acImportFromExcel = nullptr;
  QAction* acSetClass = nullptr;
  QCheckBox* cbOldBlank = nullptr;
  QListWidget* lbPupils = nullptr;
  QWidget* PanelLeft = nullptr;
  QWidget* PanelRight = nullptr;
  QLabel* lblHelp1 = nullptr;
  QLabel* lblHelp2 = nullptr;
  QScrollArea* sScrollBox = nullptr;
  QWidget* PanelPreview = nullptr;
  QStatusBar* sStatusBar = nullptr;
  QList<QLabel*> StatusPanels;  // the six panels of the status bar, by index
  QToolButton* ToggleSwitch1 = nullptr;
  QCheckBox* cbShowAvg200 = nullptr;
  QCheckBox* cbShowAvg12 = nullptr;
  QCheckBox* cbShowAvg9 = nullptr;
  TWaitPanel* WaitPanel = nullptr;

  static constexpr int DeferredStartEvent = 3043;

  // --- Fonts of the composition (frmMain_Fonts.cpp) ---
  TFonts Fonts;  // the seven category fonts
  QAction* acFonts = nullptr;
  QToolButton* btnFonts = nullptr;
  QMenu* FontsMenu = nullptr;
  void CreateFontsCommands();  // acFonts, FontsMenu and btnFonts on the layout tab
  void ShowFontsMenu();        // the fonts menu just below btnFonts, aligned to its left edge
  // The font dialog for a category (tag 1..7); OK applies, Cancel keeps what Apply took.
  void ChooseFont(int tag);
  // Takes a dialog font into a category (tag 1..7) or resets all fonts (tag -1, asking
  // first); other tags do nothing. The page is redrawn after either.
  void ApplyFont(int tag, const QFont& font = QFont());
  void ResetFonts();
Q_SIGNALS:
  // What the page shows has changed (fonts so far): the preview redraws the page.
  void pageChanged();

public:
  // --- Layout lines and their markers (frmMain_Layout.cpp) ---
  TLayoutModel Layout;          // positions of the 41 lines, page size, NameCenterX
  TLayoutFields LayoutFields;   // the layout dialog's fields: the working copy between edits
  QList<TImgLine*> FrontLines;  // markers in creation order, front spread
  QList<TImgLine*> BackLines;   // back side
  TImgLine* ActiveLine = nullptr;
  void CreateLayoutLines();
  void RescaleLines(float pixPerMM);
  void SetActiveLine(TImgLine* line);
  TImgLine* Marker(TLineId id) const;
  // Side, blank-shown toggle and class decide; the continuation award lines come out hidden.
  void SetMarkersVisibility(bool backSide, bool blankShown, TClassNum cls);
  // For the composition: the extra school-name lines while their text is drawn, the
  // continuation award line (DopAwardLine or DopAward11Line) while an award text is split.
  void SetSchoolDopMarkersVisible(bool top, bool low);
  void SetDopAwardMarkerVisible(TLineId id, bool visible);
  QString ActiveLineStatusText() const;  // for status panel 3

  // --- Blank imitation and preview view (frmMain_View.cpp) ---

  // --- Front spread, back side and the DPA entry box (frmMain_Page.cpp) ---

  // --- Settings file and shared data (frmMain_Settings.cpp) ---
  QString GraduationYear;  // last two digits of the year of graduation; empty until set
  QDate IssueDate;         // date of issue, printed on the back side
  QString Director;        // head of the school: follows edDirectorShared as it is typed

protected:
  bool event(QEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dropEvent(QDropEvent* e) override;

private:
  void CreateActions();
  void CreateRibbon();
  void CreatePanels();
  void CreateStatusBar();
  void CreateMenus();
  void CenterWaitPanel();
  void OnOldBlankClicked();
  void ShowError(const QString& text);

  std::unique_ptr<IDialogs> FDialogs;
  bool FStartPosted = false;
  bool FBusy = false;  // an import is running; a second one must not start inside it
  bool FPageSwitching = false;  // painting is suspended until the new ribbon page is shown
};
