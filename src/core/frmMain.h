#pragma once
#include <QDate>
#include <QMainWindow>
#include <QStringList>
#include <functional>
#include <memory>

#include "compose/ComposeInput.h"
#include "compose/LayoutFields.h"
#include "compose/PageTarget.h"
#include "compose/Fonts.h"
#include "data/Pupil.h"
#include "data/SheetCheck.h"
#include "data/SheetLoad.h"
#include "layout/LayoutDocument.h"
#include "layout/LineMover.h"
#include "platform/Dialogs.h"
#include "settings/CommonSettings.h"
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
class TPrintJob;
class TPartialPrintPanel;
class TAdaptToPrinterPanel;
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
  bool StopRequested = false;
  bool StartupPending = true;
  TSchoolName SchoolName9;
  TSchoolName SchoolName11;

  // --- Services ---
  void ShowWait(bool visible, const QString& text = QString());
  void ShowHints(const QStringList& paragraphs);
  void ToggleClass();
  bool IsBackSide() const;
  int SelectedPupilIndex() const;        // -1 while the list is empty or nothing is selected
  const TPupil* SelectedPupil() const;   // null likewise
  TPupil* SelectedPupil();
  void SelectPupil(int index);

  // --- Graduate data commands ---
  // Reads the sheet on a thread of its own while the window goes on painting and the wait
  // panel's stop button works, then takes the graduates over in one go; returns when done.
  void ImportSheet(const QString& fileName);
  void OpenTemplate();
  void ImportFromExcel();  // the open dialog, then the import
  // The folder the open dialog starts in: the last imported sheet's, else the documents folder.
  QString ImportStartFolder() const;
  QLabel* lblPupilsEmpty = nullptr;  // what to do, shown while lbPupils is empty

private:
  void CreatePupilsPlaceholder();
  // The read sheet into the window's state, list and preview; the gender message when a row
  // lacks its gender, else empty.
  QString TakeOverSheet(const QString& fileName, TSheetLoadResult& loaded);
  std::unique_ptr<TSheetLoad> FSheetLoad;  // the import's reading; stopped and awaited if the window goes

public:
  // A drop of files on the window: the first one is used. Copied: it is a private copy of a
  // file dropped without a folder of its own (a mail's attachment), which goes after the import.
  void HandleDroppedFiles(const QStringList& paths, bool copied = false);

  // The deferred start: runs once the window is on screen.
  void DeferredStart();

  // --- Files named when the program is started (command line, the desktop's "Open with") ---
  // Taken as a drop right after the deferred start, once the settings are loaded, so the layout
  // they remember does not replace a layout opened this way; at once when the start is over.
  void OpenAtStart(const QStringList& paths);

private:
  QStringList FPathsAtStart;

public:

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
  // The current layout file, its modified state and the undo history of moves.
  TLayoutDocument LayoutDoc{Layout, LayoutFields};
  QList<TImgLine*> FrontLines;  // markers in creation order, front spread
  QList<TImgLine*> BackLines;   // back side
  TImgLine* ActiveLine = nullptr;
  void CreateLayoutLines();
  void RescaleLines(float pixPerMM);
  void SetActiveLine(TImgLine* line);

  // --- Moving the lines with the mouse and the arrow keys (frmMain_Layout.cpp) ---
  TLineMover LineMover;  // the drag state and the position before a move
  QAction* acUndo = nullptr;  // "Скасувати", Ctrl+Z: the last move taken back
  void ImgLineMouseDown(TImgLine* line, Qt::MouseButton button, Qt::MouseButtons held, const QPoint& pos);
  void ImgLineMouseMove(TImgLine* line, const QPoint& pos);
  void ImgLineMouseUp(TImgLine* line, Qt::MouseButton button);
  // An arrow key released anywhere in the window moves the active line one step; true when it
  // moved. Not while a text field has the focus: there the arrows move the text cursor.
  bool FormKeyUp(int key, Qt::KeyboardModifiers modifiers);
  void FinishLineMove(TImgLine* line);  // the move recorded, linked lines along, the page redrawn
  void acUndoExecute();

  // --- Layout files and the layout dialog (frmMain_LayoutFile.cpp) ---
  class TBlankSettingsF* BlankSettingsF = nullptr;  // made once, with the window
  QAction* acBlankSettings = nullptr;        // "Налаштувати макет бланку..."
  QAction* acOpenBlank = nullptr;            // "Відкрити макет..."
  QAction* acSaveBlankSettings = nullptr;    // "Зберегти зміни макету", Ctrl+S
  QAction* acSaveBlankAs = nullptr;          // "Зберегти макет як...", in MainMenu
  QAction* acRestoreDefaultBlank = nullptr;  // "Відновити налаштування макету за замовчуванням"
  QLabel* lblModified = nullptr;             // "Зміни не збережені !" while the layout is modified
  void CreateLayoutCommands();  // the dialog, the commands, their buttons and menu entries
  // At the deferred start, once the settings have named the layout file: that file or the defaults.
  void InitLayout();
  void UpdateLayoutCaptions();  // the window's title and the dialog's caption name the layout
  void acBlankSettingsExecute();
  bool acOpenBlankExecute();          // true when a file was opened
  bool acSaveBlankSettingsExecute();  // true when the layout was written
  bool acSaveBlankAsExecute();        // true when the layout was written
  void acRestoreDefaultBlankExecute();
  void LoadDroppedLayout(const QString& fileName);
  // Before the window closes: the question about unsaved layout changes. False keeps it open.
  bool FormCloseQuery();
  bool SaveOrDropUnsavedLayout();  // the save question while the layout is modified; false: stay
  TImgLine* Marker(TLineId id) const;
  // Side, blank-shown toggle and class decide; the continuation award lines come out hidden.
  void SetMarkersVisibility(bool backSide, bool blankShown, TClassNum cls);
  // For the composition: the extra school-name lines while their text is drawn, the
  // continuation award line (DopAwardLine or DopAward11Line) while an award text is split.
  void SetSchoolDopMarkersVisible(bool top, bool low);
  void SetDopAwardMarkerVisible(TLineId id, bool visible);
  QString ActiveLineStatusText() const;  // for status panel 3

  // --- Blank imitation and preview view (frmMain_View.cpp) ---
  // The drawing state of both targets. NameCenterX has one owner, Layout, which derives it when
  // the layout is applied; every drawing entry below copies it into Target just before drawing.
  TPageTarget Target;
  class TPreviewLayer* ImgBlank = nullptr;    // the grey blank, at the bottom of the page
  class TPreviewLayer* ImgPreview = nullptr;  // the graduate's data; see-through while the blank shows
  class QPlainTextEdit* mmDPA = nullptr;      // the DPA entry box, hidden until opened on the page
  QMenu* BackPopupMenu = nullptr;             // the back side's context menu
  QAction* acBlankAppearance = nullptr;       // checked: the grey blank and the markers are shown
  QAction* acSideSwitch = nullptr;            // checked: the back side (pages 1 and 4) is shown
  void CreatePreviewView();  // layers, DPA box, commands, buttons and menus; part of construction
  bool IsBlankShown() const;
  QAction* acFitPage = nullptr;               // "Припасувати сторінку до вікна", Ctrl+0
  // Fits the page into the scroll box: at the deferred start and by acFitPage; a resize of the
  // window leaves the scale as it is.
  void FitPreview();
  void FitPreviewTo(const QSize& client);  // the same for a given client size of the scroll box
  void ApplyPreviewScale();  // panel, DPA box, markers and zoom read-out follow the scale
  void RedrawPreview();      // data layer, blank and markers anew; the caller then runs DrawPage
  // The page under the data: panel size from the page size, the blank of the side shown and
  // which markers are visible.
  void DrawPageBackground();
  // The data layer anew for the side shown; on the printer target the print job's painter,
  // already bound to Target, receives the page and the preview stays as it is.
  void DrawPage();
  // Draws on the data layer through Target without clearing it, for live edits of the page.
  void PaintOnPreview(const std::function<void(TPageTarget&)>& draw);
  void acBlankAppearanceExecute();
  void acSideSwitchExecute();
  void acFitPageExecute();  // the fit anew, then the page redrawn at the new scale
  // The layers drawn anew when the screen's pixel ratio is no longer the one they were made for.
  void RedrawAtScreenRatio();
  // The list and hint columns narrowed (the hint column folded away last) on a window where
  // their own widths would leave the page less than half of it; beside the check column the
  // hint column folds before the list narrows.
  void FitSideColumns();
  void ImgPreviewMouseDown(Qt::MouseButton button, const QPoint& pos);
  void ImgPreviewMouseMove(const QPoint& pos);
  void ImgPreviewMouseUp();

private:
  void PlaceDpaBox(const QPoint& topLeft);
  void SetPanelClientSize(const QSize& size);
  void ShowImgPreviewMenu(const QPoint& globalPos);
  bool FPanning = false;
  QPoint FPressPoint;  // where the left button went down, in the data layer's pixels
  QWidget* FPreviewHost = nullptr;  // the scroll box's content: the page 2 pixels in from its edges

public:
  // --- Front spread, back side and the DPA entry box (frmMain_Page.cpp) ---
  // The side shown, for the selected graduate, on a target: the front spread or the back side.
  // On the preview it also shows or hides the markers the composition decides on and sets the
  // page's hint.
  void ComposeCurrentSide(TPageTarget& target);
  TComposeInput BuildComposeInput() const;  // what the composition reads, taken from the window
  TPartialPrint PartialPrintOptions() const;  // the nine print options; all on while none exist
  TDpaState DpaState = dsMark;  // left by the last composition of the DPA block
  QAction* acShowDpaFreeGenderEnding = nullptr;  // in MainPopupMenu
  QAction* ac2RowsAvg = nullptr;                 // in MainPopupMenu
  QAction* acShowMedalGenderEnding = nullptr;    // in BackPopupMenu
  void CreatePageCommands();  // the page's options, the average boxes and the DPA click; part of construction
  void UpdateAvg200Visibility();
  // The DPA entry box: a click on the page opens it with the graduate's lines, the next one
  // stores what was typed into that graduate and closes it.
  void ToggleDpaEntry();
  bool IsDpaEntryOpen() const;
  // Closes an open box as a click does, storing its lines into the graduate they were typed
  // for; used when the side flips or another graduate is selected.
  void CloseDpaEntry(bool redraw = true);

private:
  int FDpaEntryPupil = -1;  // the graduate whose lines the open box holds
  bool FPageClickArmed = false;  // a left press on the page that has not moved yet
  QPoint FPageClickPoint;

public:
  // --- Settings file and shared data (frmMain_Settings.cpp) ---
  QString GraduationYear;  // last two digits of the year of graduation; empty until set
  QDate IssueDate;         // date of issue, printed on the back side
  QString Director;        // head of the school: follows edDirectorShared as it is typed
  QString SchoolEditOldText;  // what the name field being edited held before its latest change
  class TSharedDataPanel* SharedDataPanel = nullptr;  // with EmergencyDatePanel beside it
  QAction* acSharedData = nullptr;
  QToolButton* btnSharedData = nullptr;
  void CreateSharedDataPanel();  // the panel, its command and button; part of construction
  // The settings file: a full load at the deferred start, a partial one (school names and the
  // date-entry choice) when the shared data is cancelled; a save at OK and at shutdown, which
  // reports a failure in one error box and leaves the previous file as it was.
  void LoadCommonSettings(bool partial);
  bool SaveCommonSettings();
  // Writes the settings without a word when the session ends or the program quits; false when
  // they could not be written (see frmMain_Settings).
  bool SaveQuietly();
  TCommonSettings CollectCommonSettings() const;
  void ApplyCommonSettings(const TCommonSettings& settings, bool partial);
  void FinishSharedDataStart();  // end of the deferred start: placement, extra lines, live redraw
  // The command: opens the panel, or closes it, asking first when the fields hold values OK
  // has not taken (Yes runs OK, No discards as Cancel does, Cancel keeps the panel open).
  void acSharedDataExecute(bool checked);
  void SharedDataOK();
  void CancelSharedData();   // the panel's Cancel: closes it without asking
  void DiscardSharedData();  // hides the panel; the stored names come back on the page and in the fields
  // The live redraw of one name line on the preview while it is typed.
  void RedrawSchoolNameLine(class QLineEdit* field);

private:
  bool FSettingsLoaded = false;  // nothing is saved over the file before it has been read
  bool FSavedAtQuit = false;  // written at quit: the destructor need not write it again
  // The file holds what OK last confirmed; not so without a data folder or after a failed save,
  // when Cancel takes the confirmed names from memory instead.
  bool FSettingsFileCurrent = false;
  bool FConfirmedEmergencyDate = false;  // the date-entry choice as last loaded or confirmed
  bool FNameRedrawAttached = false;

public:
  // --- Printing (frmMain_Print.cpp) ---
  std::unique_ptr<TPrintJob> PrintJob;  // the current printer and the job that prints on it
  QAction* acPrint = nullptr;           // Ctrl+P: the page shown, on the current printer
  QAction* acSelectPrinter = nullptr;   // Ctrl+Alt+P: the print dialog first
  QMenu* PrintMenu = nullptr;           // both print commands: the print buttons' drop-down, "Друк" in MainMenu
  QCheckBox* cbAutoNext = nullptr;      // select the next graduate after printing
  void CreatePrintCommands();           // part of construction
  void UpdatePrintCommands();           // the print commands are enabled while the list holds graduates
  // The print job for the page shown and the selected graduate: the pre-print questions, the
  // sheet to the spooler, auto-advance. True when a sheet was handed to the spooler.
  bool PrintPage(bool choosePrinter);
  // A widget on the print tab, after what is there already.
  void AddToPrintTab(QWidget* widget);
  // Runs a drawing on the current printer as the print job does (paper, geometry, target),
  // showing any failure; the correction is left out when withCorrection is false. True when
  // the sheet was handed to the spooler.
  bool RunOnPrinter(const std::function<void(TPageTarget&)>& draw, bool withCorrection);
  // The composition for a graduate (by index in Pupils; -1 for none) without touching the
  // selection or the preview.
  TComposeInput BuildComposeInputFor(int pupilIndex) const;

  // --- Class proof (frmMain_Proof.cpp) ---
  QAction* acSaveClassProof = nullptr;  // "Зберегти всі додатки у PDF..."
  void CreateClassProofCommand();       // part of construction
  void SaveClassProof();

  // --- Partial print and printer adaptation (frmMain_PrintPanels.cpp) ---
  // The nine print options are commands of their own (acPrintSeriaNumb ... acPrintDateRegNum),
  // found by name; all on at every start.
  QAction* acShowPartialPrintPanel = nullptr;
  QToolButton* btnShowPartialPrintPanel = nullptr;  // red and bold while an option is off
  TPartialPrintPanel* PartialPrintPanel = nullptr;
  // The measured distances and the mark-2-only option live in the panel's edits and check box.
  QAction* acAdaptToPrinter = nullptr;
  QToolButton* btnAdaptToPrinter = nullptr;
  TAdaptToPrinterPanel* AdaptToPrinterPanel = nullptr;
  void CreatePrintPanels();  // part of construction
  void acShowPartialPrintPanelExecute(bool checked);
  void PartialPrintOptionChanged();  // the button's warning colour, then DrawPage
  void acAdaptToPrinterExecute(bool checked);
  void CalculatePrinterCorrection();  // from the panel's edits into Target.Xcorr and Ycorr
  void PrintTestSheet();              // the print dialog, then the test sheet without correction

  // --- Help tab: help link and the about window (frmMain_Help.cpp) ---
  QAction* acHelp = nullptr;         // "Допомога...": the help page on the web site; F1 anywhere in the window
  QAction* acShowAbout = nullptr;    // "Про програму..."
  QToolButton* btnHelp = nullptr;    // the help column's small button for acHelp
  class TAboutBox* AboutBox = nullptr;  // made once, with the window
  void CreateHelpCommands();  // the commands, the help tab's buttons and the help column's button
  // The address in the default browser; "Cannot run default browser!" when the desktop refuses,
  // over dialogParent when given (the about window), else over the window.
  bool OpenWebPage(const class QUrl& url, QWidget* dialogParent = nullptr);
  void acHelpExecute();
  void acShowAboutExecute();

  // --- Update check and download (frmMain_Update.cpp) ---
  QAction* acCheckUpdate = nullptr;        // "Перевірити доступні оновлення зараз...": the manual check
  QCheckBox* cbAutoCheckUpdate = nullptr;  // the silent check after activation; stored as "AutoCheckUpdate"
  class QTimer* UpdateTimer = nullptr;     // 5 s, single shot, armed at each activation of the window
  bool DownloadInProgress = false;         // while the installer is being fetched
  void CreateUpdateCommands();  // the command, the option and the timer; part of construction
  // The group "Доступні оновлення" for the help tab: picture, cbAutoCheckUpdate, the check button.
  QWidget* CreateUpdateGroup(QWidget* parent);
  // The check, the question, the save dialog and the download. Silent: nothing is shown unless a
  // newer version is there. A call while one runs does nothing.
  void CheckForUpdates(bool silent);
  void UpdateTimerFired();
  // From event(): activation arms the timer; the window closing gives up a running fetch.
  void UpdateWindowEvent(QEvent* e);

private:
  struct TCheckResult RunUpdateCheck();  // the information file into the data folder, then read
  bool DownloadInstaller(const QString& name, const QString& path);
  class TFetchToFile* FUpdateFetch = nullptr;  // the fetch running, stopped by the panel or the closing window
  bool FUpdateRunning = false;    // a check or download is under way; no second one starts
  bool FUpdateAbandoned = false;  // the window closed during it: nothing more is shown

public:
  // --- Check of the imported class (frmMain_Check.cpp) ---
  class TSheetCheckPanel* SheetCheckPanel = nullptr;  // beside the graduates; hidden at start
  QAction* acCheckSheet = nullptr;  // "Перевірка відомості": checked while the panel is shown
  TSheetStructure CheckedSheet;     // the last imported sheet's: the headings and the DPA column
  void CreateSheetCheck();          // the command, its button and the status count; part of construction
  TSheetCheckInput SheetCheckOptions() const;   // the page's options the checks go by
  TSheetCheckInput ImportCheckOptions() const;  // the same for a sheet about to be read
  TSheetCheckInput BuildSheetCheckInput() const;
  // The checks anew into the panel and the status count. After an import the panel opens when
  // something was found and closes when nothing was; otherwise it is only refreshed. What the
  // import's reading found is taken when it still holds.
  void RefreshSheetCheck(bool afterImport, const TSheetLoadResult* loaded = nullptr);
  // A problem of the panel on the page: its graduate selected, its side shown.
  void ShowSheetProblem(int index);

private:
  void PlaceSheetCheck();  // the column shown while its command is checked and it is not aside
  bool FSheetCheckAside = false;  // the column gave way to the shared-data panel

public:
protected:
  bool event(QEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dropEvent(QDropEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

private:
  void RefreshAfterLayoutChange();  // the page, the markers and the captions after a load or restore
  void CreateActions();
  void CreateRibbon();
  void CreatePanels();
  void CreateStatusBar();
  void CreateMenus();
  void CenterWaitPanel();
  void OnOldBlankClicked();
  // The grade-11 class the old-blank option stands for, and the current class brought in line.
  TClassNum GradeElevenClass() const;
  void SyncClassWithOldBlank();
  void ShowError(const QString& text);

  std::unique_ptr<IDialogs> FDialogs;
  bool FStartPosted = false;
  bool FBusy = false;  // an import is running; a second one must not start inside it
  bool FPageSwitching = false;  // painting is suspended until the new ribbon page is shown
};
