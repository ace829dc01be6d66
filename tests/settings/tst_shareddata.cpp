// The shared-data panel as the user works it: typing into the fields, OK with its checks,
// Cancel, the date entries, the extra lines, the live redraw of a name line, and the settings
// file read at the start and written at OK and at shutdown.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSessionManager>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "FakeDialogs.h"
#include "TestKit.h"
#include "core/frmMain.h"
#include "layout/PreviewLayers.h"
#include "print/AdaptToPrinterPanel.h"
#include "settings/CommonSettings.h"
#include "settings/FileCrypt.h"
#include "settings/SharedDataPanel.h"

#ifdef Q_OS_UNIX
#include <sys/resource.h>

#include <csignal>
#endif

namespace {
// The exact texts the panel shows on refusal. okChecks and closingWithTheButtonAsks compare them
// whole, so any change to the panel's wording must be made here too.
const QString kBadYear = QStringLiteral("Неприпустимий формат року!");
const QString kDuplicate = QStringLiteral(
    "Два рядки назви навчального закладу НЕ повинні дублюватися!\nВони потрібні для розділення назви на дві "
    "частини");

// A main window started as the program starts it, its data folder in a temporary folder.
struct Window {
  TMainF w;
  // A raw pointer kept so the test can read messages and set answers; the constructor hands the
  // same object to SetDialogs as a unique_ptr, so it must not be deleted here.
  TFakeDialogs* dialogs = new TFakeDialogs;
  // Bound in the initializer to the window's SharedDataPanel, so it is usable as soon as the
  // window is constructed.
  TSharedDataPanel& panel;
  // True only when the start finished within qWaitFor's default timeout; it stays false when start
  // is false.
  bool Started = false;
  explicit Window(const QString& folder, bool start = true) : panel(*w.SharedDataPanel) {
    w.SetDialogs(std::unique_ptr<IDialogs>(dialogs));
    // An empty folder stays empty and is not turned into "/". This is how
    // withoutADataFolderNothingIsSaved and the no-data-folder row get a window without a data
    // folder.
    w.DataFolder = folder.isEmpty() ? QString() : folder + QLatin1Char('/');
    // Set before show, so the start's search for an older installation's file looks only inside
    // the temporary folder; firstStartTakesACopyOfAnOlderInstallationsFile puts one there on
    // purpose.
    w.ProgramFolder = folder + QStringLiteral("/program/");  // no older installation there
    // With start false the window is never shown and its start never runs;
    // aWindowThatNeverStartedDoesNotOverwriteTheFile relies on that.
    if (!start) return;
    w.resize(1280, 900);
    w.show();
    // Showing the window begins the start; this pumps events until StartupPending clears and
    // records whether that happened before the timeout.
    Started = QTest::qWaitFor([this] { return !w.StartupPending; });
  }
  void Open() {
    QVERIFY(Started);
    // Opens the panel through the same action the menu entry uses, then checks that it shows.
    w.acSharedData->trigger();
    QVERIFY(panel.isVisible());
  }
};

// Types text key by key; letters beyond ASCII go as key events carrying their text, as a
// keyboard layout delivers them.
void Type(QWidget* widget, const QString& text) {
  for (const QChar c : text) {
    // Codes below 0x80 go as real key presses through keyClick. Others, such as Cyrillic letters,
    // have no key code here, so they go as Key_unknown with the character as the event's text,
    // which a line edit inserts as typed.
    if (c.unicode() < 0x80)
      QTest::keyClick(widget, char(c.unicode()));
    else
      QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
}

// Replaces a field's text with keys, as a user does: to the end, erase, type.
void Retype(QLineEdit* field, const QString& text) {
  // Focus comes first, so the field's filtering and change signals handle the keys as they would
  // from a user.
  field->setFocus();
  QTest::keyClick(field, Qt::Key_End);
  // The count is taken once, before any key, so each Backspace removes one of the original
  // characters from the end.
  for (qsizetype i = field->text().size(); i > 0; --i) QTest::keyClick(field, Qt::Key_Backspace);
  Type(field, text);
}

void Click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

#ifdef Q_OS_UNIX
// While it lives, no file of the process grows beyond the limit: a disk that fills up.
class TFileSizeLimit {
 public:
  // Only the soft limit (rlim_cur) is lowered and the hard limit is kept, so an unprivileged
  // process may set it and the destructor may raise it again.
  explicit TFileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &FOld);
    // SIGXFSZ ends the process by default when a write crosses the limit. Ignored, the write fails
    // with an error instead, which the program sees as a full disk.
    FOldHandler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit tight = FOld;
    tight.rlim_cur = bytes;
    // Tests check Active before relying on a save that fails.
    Active = setrlimit(RLIMIT_FSIZE, &tight) == 0;
  }
  // The limit is lifted before the old handler returns, so no write between the two steps can
  // raise SIGXFSZ under that handler.
  ~TFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &FOld);
    signal(SIGXFSZ, FOldHandler);
  }
  bool Active = false;

 private:
  // Both the soft and the hard limit as they were at construction.
  struct rlimit FOld {};
  void (*FOldHandler)(int) = nullptr;
};
#endif

// Starts from Defaults, so a value the file lacks reads as its default. Both folder arguments are
// the same folder.
TCommonSettings Stored(const QString& folder) {
  TCommonSettings s = TCommonSettings::Defaults();
  LoadCommonSettings(folder, folder, s, false);
  return s;
}
}  // namespace

// Each slot builds its own Window on a fresh QTemporaryDir. The Window is declared after the
// folder, so it is destroyed first and its shutdown save lands in the folder before the folder
// goes.
class TstSharedData : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { UseUkrainianTestEnvironment(); }

  void commandAndPanel() {
    QTemporaryDir dir;
    Window t(dir.path());
    QCOMPARE(t.w.acSharedData->text(), QStringLiteral("Спільні дані..."));
    QVERIFY(t.w.acSharedData->toolTip().startsWith("<b>Редагування спільних для всіх учнів даних...</b>"));
    auto* data = static_cast<QHBoxLayout*>(t.w.tshData->layout());
    QCOMPARE(data->itemAt(0)->widget(), t.w.btnSharedData);
    QCOMPARE(t.w.MainMenu->actions().first(), t.w.acSharedData);
    // Other slots find these widgets with findChild by name, as in okChecks' focus column and
    // enterAndEscape's field column. A renamed widget fails here first, with its name in the
    // message.
    for (const char* name : {"SharedDataPanel", "EmergencyDatePanel", "dtpDate",         "cbEmergencyDate",
                             "edGod",           "edDirectorShared",   "gbSchoolName_9",  "gbSchoolName_11",
                             "edDopSchTop_9",   "edSchool1_9",        "edSchool2_9",     "edDopSchDown_9",
                             "edDopSchTop_11",  "edSchool1_11",       "edSchool2_11",    "edDopSchDown_11",
                             "btnDopSchTop_9",  "btnDopSchDown_9",    "btnDopSchTop_11", "btnDopSchDown_11",
                             "btnOK",           "btnCancel",          "edEmergencyDate"})
      QVERIFY2(t.w.findChild<QWidget*>(name), name);
    QCOMPARE(t.panel.btnCancel->text(), QStringLiteral("Скасувати"));
    QCOMPARE(t.panel.gbSchoolName_11->title(), QStringLiteral("11 клас (здобув у чому?..)"));

    QVERIFY(!t.panel.isVisible());
    t.Open();
    QVERIFY(t.w.acSharedData->isChecked());
    // The panel's geometry is compared with a point mapped into the central widget, so the panel
    // lies directly on the central widget, its top level with PanelLeft and its right edge near
    // the central widget's right side.
    QCOMPARE(t.panel.y(), t.w.PanelLeft->mapTo(t.w.centralWidget(), QPoint()).y());
    QCOMPARE(t.panel.geometry().right(), t.w.centralWidget()->width() - 11);  // at the right, over the hints
    QVERIFY(!t.panel.EmergencyDatePanel->isVisible());
    QVERIFY(!t.panel.edDopSchTop_9->isVisible());  // empty extra lines start hidden
    QVERIFY(t.panel.edSchool1_9->isVisible());

    // The box shows the date panel beside the panel and takes the picker out of use.
    Click(t.panel.cbEmergencyDate);
    QVERIFY(t.panel.EmergencyDatePanel->isVisible());
    QVERIFY(!t.panel.dtpDate->isEnabled());
    QVERIFY(!t.panel.EmergencyDatePanel->geometry().intersects(t.panel.geometry()));
    // Nothing is typed yet: the field shows an empty mask, underscores for the blanks and dots as
    // the fixed separators.
    QCOMPARE(t.panel.edEmergencyDate->displayText(), QStringLiteral("__.__.____"));
    Click(t.panel.cbEmergencyDate);
    QVERIFY(!t.panel.EmergencyDatePanel->isVisible());
    QVERIFY(t.panel.dtpDate->isEnabled());

    t.w.acSharedData->trigger();  // the command again closes it
    QVERIFY(!t.panel.isVisible());
  }

  // With no settings file at all, the start fills the panel from defaults and the file is written
  // at shutdown, when the inner scope closes.
  void firstStartShowsDefaultsAndLeavesTheFile() {
    QTemporaryDir dir;
    {
      Window t(dir.path());
      QCOMPARE(t.panel.dtpDate->date(), QDate::currentDate());
      QCOMPARE(t.panel.edGod->text(), QString::number(QDate::currentDate().year()));
      for (QLineEdit* field : t.panel.NameFields()) QVERIFY(field->text().isEmpty());
      QCOMPARE(t.w.Fonts.ByTag(fcFIO).Size(), 13);
      QVERIFY(t.dialogs->messages.isEmpty());
    }
    // After the window closes, only common.dat exists; no backup, damaged or temporary file is
    // left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"common.dat"});
    // The file holds today's date as the date of issue, the date the first start's picker showed.
    QCOMPARE(Stored(dir.path()).IssueDate, QDate::currentDate());
  }

  // The stored 23 is shown as 2023. With an empty God the field shows the year of IssueDate: 2024
  // from 2024-05-31.
  void yearFieldAfterLoading_data() {
    QTest::addColumn<QString>("god");
    QTest::addColumn<QString>("shown");
    QTest::newRow("stored year") << "23"
                                 << "2023";
    QTest::newRow("no year: the year of issue") << ""
                                                << "2024";
  }
  void yearFieldAfterLoading() {
    QFETCH(QString, god);
    QFETCH(QString, shown);
    QTemporaryDir dir;
    TCommonSettings s = TCommonSettings::Defaults();
    s.God = god;
    s.IssueDate = QDate(2024, 5, 31);
    QVERIFY(SaveCommonSettings(dir.path(), s));
    Window t(dir.path());
    QCOMPARE(t.panel.edGod->text(), shown);
    QCOMPARE(t.panel.dtpDate->date(), QDate(2024, 5, 31));
    // GraduationYear keeps the stored text as it is, the empty one included, so the field's
    // fill-in is only shown until OK.
    QCOMPARE(t.w.GraduationYear, god);
  }

  // The year must have two or four digits: four are cut to their last two (2024 gives 24), two are
  // kept. In each grade the first and second name lines must differ.
  void okChecks_data() {
    QTest::addColumn<QString>("year");
    QTest::addColumn<QStringList>("names");  // first and second line, grade 9 then grade 11
    QTest::addColumn<QString>("message");    // empty: accepted
    QTest::addColumn<QString>("focus");      // where a refusal puts the focus
    QTest::addColumn<QString>("takenYear");  // GraduationYear afterwards
    const QStringList fine{"Ліцей №1", "м. Києва", "Ліцеї №1", "м. Києва"};
    QTest::newRow("four digits") << "2024" << fine << ""
                                 << ""
                                 << "24";
    QTest::newRow("two digits") << "25" << fine << ""
                                << ""
                                << "25";
    // A refused year leaves GraduationYear as it was, which is empty on a first start.
    QTest::newRow("three digits") << "202" << fine << kBadYear << "edGod"
                                  << "";
    QTest::newRow("five digits") << "20245" << fine << kBadYear << "edGod"
                                 << "";
    QTest::newRow("no year") << "" << fine << kBadYear << "edGod"
                             << "";
    // takenYear is 24 although OK is refused, so the year passes its check and is taken before the
    // names are compared.
    QTest::newRow("grade-9 lines equal")
        << "2024" << QStringList{"Ліцей", "Ліцей", "Ліцеї", "м. Києва"} << kDuplicate << "edSchool1_9"
        << "24";
    QTest::newRow("grade-11 lines equal")
        << "2024" << QStringList{"Ліцей", "м. Києва", "Ліцеї", "Ліцеї"} << kDuplicate << "edSchool1_11"
        << "24";
    // Empty first lines are accepted, whatever the second line holds.
    QTest::newRow("empty first line, any second") << "2024" << QStringList{"", "Ліцей", "", "Ліцеї"} << ""
                                                  << ""
                                                  << "24";
    // The comparison respects letter case: Ліцей and ліцей differ, so OK goes through.
    QTest::newRow("letter case differs") << "2024" << QStringList{"Ліцей", "ліцей", "Ліцеї", "ліцеї"} << ""
                                         << ""
                                         << "24";
  }
  void okChecks() {
    QFETCH(QString, year);
    QFETCH(QStringList, names);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    QFETCH(QString, takenYear);
    QTemporaryDir dir;
    Window t(dir.path());
    t.Open();
    t.panel.dtpDate->setDate(QDate(2024, 6, 28));
    Retype(t.panel.edGod, year);
    Retype(t.panel.edSchool1_9, names[0]);
    Retype(t.panel.edSchool2_9, names[1]);
    Retype(t.panel.edSchool1_11, names[2]);
    Retype(t.panel.edSchool2_11, names[3]);
    Click(t.panel.btnOK);

    QCOMPARE(t.w.IssueDate, QDate(2024, 6, 28));  // taken over before any check
    QCOMPARE(t.w.GraduationYear, takenYear);
    if (message.isEmpty()) {
      QVERIFY(t.dialogs->messages.isEmpty());
      QVERIFY(!t.panel.isVisible());
      QVERIFY(!t.w.acSharedData->isChecked());
      QCOMPARE(t.w.SchoolName9.Line1, names[0]);
      QCOMPARE(t.w.SchoolName11.Line2, names[3]);
      const TCommonSettings stored = Stored(dir.path());  // written at OK
      QCOMPARE(stored.God, takenYear);
      QCOMPARE(stored.SchoolName9.Line2, names[1]);
      QCOMPARE(stored.IssueDate, QDate(2024, 6, 28));
    } else {
      QCOMPARE(t.dialogs->messages.size(), 1);
      QCOMPARE(t.dialogs->messages[0].text, message);
      QCOMPARE(t.dialogs->messages[0].icon, QMessageBox::Critical);
      QVERIFY(t.panel.isVisible());
      QVERIFY(t.w.acSharedData->isChecked());
      // On refusal the names are not taken, yet IssueDate, and for a name refusal GraduationYear
      // too, already are. OK takes values over step by step and stops at the first failed check.
      QVERIFY(t.w.SchoolName9.IsBlank() && t.w.SchoolName11.IsBlank());  // names not taken
      QVERIFY(!QFileInfo::exists(CommonSettingsFile(dir.path())));       // nothing written
      if (!focus.isEmpty()) QCOMPARE(t.w.focusWidget()->objectName(), focus);
      // The year is selected, so what is typed next replaces it.
      if (focus == "edGod") QCOMPARE(t.panel.edGod->selectedText(), year);
    }
  }

  // The hints after OK depend on whether any pupil is listed. ShowHints first puts other text in
  // place, so the check sees the text that OK wrote and not one left over from the start.
  void hintsAfterOk_data() {
    QTest::addColumn<bool>("imported");
    QTest::addColumn<QString>("first");
    QTest::newRow("no graduates: the import hint")
        << false << "Персональну інформацію щодо кожного випускника";
    QTest::newRow("graduates: preview and printing") << true << "Попередній перегляд у центрі вікна показує";
  }
  void hintsAfterOk() {
    QFETCH(bool, imported);
    QFETCH(QString, first);
    QTemporaryDir dir;
    Window t(dir.path());
    // Dropping the spreadsheet fills lbPupils as a user's drag does. The next check makes sure the
    // fixture loaded, so a missing fixture shows there and not as a wrong hint.
    if (imported) t.w.HandleDroppedFiles({Fixture("core/fixtures/grade9.xlsx")});
    QCOMPARE(t.w.lbPupils->count() > 0, imported);
    t.w.ShowHints({QStringLiteral("інше")});
    t.Open();
    Click(t.panel.btnOK);
    const QString hints = t.w.lblHelp1->text();
    QVERIFY2(hints.startsWith(first), qPrintable(hints));
    QCOMPARE(hints.contains("\n\nВиведення на принтер здійснюється по одному додатку."), imported);
  }

  // Values are typed in one window and confirmed with OK, then read by a second window started on
  // the same folder, so everything checked came through the file.
  void okStoresAndTheNextStartShowsIt() {
    QTemporaryDir dir;
    {
      Window t(dir.path());
      t.Open();
      t.panel.dtpDate->setDate(QDate(2024, 5, 31));
      Retype(t.panel.edGod, "2024");
      Retype(t.panel.edSchool1_9, "Ліцей \"Оберіг\"");
      // The double quote in the first line and the « » in the grade-11 line come back unchanged;
      // the ^ typed here does not.
      Retype(t.panel.edSchool2_9, "Київської міської ради^");
      Retype(t.panel.edSchool1_11, "Ліцеї «Оберіг»");
      Retype(t.panel.edDirectorShared, "Ґонта Є.Ї.");
      Click(t.panel.btnOK);
      QVERIFY(t.dialogs->messages.isEmpty());
    }
    Window t(dir.path());
    QCOMPARE(t.panel.edSchool1_9->text(), QStringLiteral("Ліцей \"Оберіг\""));
    QCOMPARE(t.panel.edSchool2_9->text(), QStringLiteral("Київської міської ради\""));  // "^" is a quote
    QCOMPARE(t.panel.edSchool1_11->text(), QStringLiteral("Ліцеї «Оберіг»"));
    QCOMPARE(t.w.SchoolName9.Line1, QStringLiteral("Ліцей \"Оберіг\""));
    QCOMPARE(t.panel.edGod->text(), QStringLiteral("2024"));
    // Four digits typed, two stored and put in GraduationYear, four shown again in the field.
    QCOMPARE(t.w.GraduationYear, QStringLiteral("24"));
    QCOMPARE(t.panel.dtpDate->date(), QDate(2024, 5, 31));
    QCOMPARE(t.w.IssueDate, QDate(2024, 5, 31));
    QCOMPARE(t.panel.edDirectorShared->text(), QStringLiteral("Ґонта Є.Ї."));
    QCOMPARE(t.w.Director, QStringLiteral("Ґонта Є.Ї."));
  }

  // Cancel restores the name lines and the checkbox from what is stored but leaves the head's name
  // as typed. That field takes effect without OK, as headOfSchoolNeedsNoOk shows.
  void cancelPutsBackTheStoredNames() {
    QTemporaryDir dir;
    TCommonSettings s = TCommonSettings::Defaults();
    s.SchoolName9.Line1 = QStringLiteral("Гімназія №3");
    s.SchoolName11.Line1 = QStringLiteral("Гімназії №3");
    s.Director = QStringLiteral("Петренко");
    QVERIFY(SaveCommonSettings(dir.path(), s));
    Window t(dir.path());
    t.Open();
    Retype(t.panel.edSchool1_9, "Зовсім інша школа");
    Retype(t.panel.edSchool1_11, "Зовсім інша школа");
    Retype(t.panel.edDirectorShared, "Іваненко");
    Click(t.panel.cbEmergencyDate);
    Click(t.panel.btnCancel);

    QVERIFY(!t.panel.isVisible());
    QVERIFY(!t.panel.EmergencyDatePanel->isVisible());
    QVERIFY(!t.w.acSharedData->isChecked());
    QCOMPARE(t.panel.edSchool1_9->text(), QStringLiteral("Гімназія №3"));
    QCOMPARE(t.panel.edSchool1_11->text(), QStringLiteral("Гімназії №3"));
    QCOMPARE(t.w.SchoolName9.Line1, QStringLiteral("Гімназія №3"));
    QVERIFY(!t.panel.cbEmergencyDate->isChecked());                          // the stored choice
    QCOMPARE(t.panel.edDirectorShared->text(), QStringLiteral("Іваненко"));  // kept as shown
    QVERIFY(t.dialogs->messages.isEmpty());
    // Cancel leaves no extra file beside common.dat.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"common.dat"});
  }

  // Cancel puts back what OK confirmed, even when the file could not take it.
  void cancelAfterAnOkThatWasNotStored_data() {
    QTest::addColumn<bool>("dataFolder");
    QTest::newRow("no data folder") << false;
    QTest::newRow("the save failed") << true;
  }
  void cancelAfterAnOkThatWasNotStored() {
    QFETCH(bool, dataFolder);
#ifndef Q_OS_UNIX
    if (dataFolder) QSKIP("simulated with a POSIX file size limit");
#else
    QTemporaryDir dir;
    // An empty path gives the window no data folder, per Window's constructor.
    Window t(dataFolder ? dir.path() : QString());
    t.dialogs->messages.clear();  // the start's word about the missing folder
    t.Open();
    Retype(t.panel.edSchool1_9, "Ліцей №7");
    Click(t.panel.cbEmergencyDate);
    t.panel.edEmergencyDate->setFocus();
    // home(false) puts the cursor at the start without selecting, so the eight digits fill the
    // mask from its first place: 01062024 reads as 01.06.2024.
    t.panel.edEmergencyDate->home(false);
    Type(t.panel.edEmergencyDate, "01062024");
    {
      // The 256-byte limit holds only while OK saves; the scope lifts it right after the click,
      // before the window's own save at shutdown.
      TFileSizeLimit full(256);
      QVERIFY(full.Active);
      Click(t.panel.btnOK);
    }
    // One message when the save failed. Without a folder no save is tried and nothing is said, the
    // start's message having been cleared.
    QCOMPARE(t.dialogs->messages.size(), dataFolder ? 1 : 0);
    // The panel closes either way, so OK's values are in force though not stored.
    QVERIFY(!t.panel.isVisible());
    t.Open();
    Retype(t.panel.edSchool1_9, "Інша назва");
    Click(t.panel.cbEmergencyDate);
    Click(t.panel.btnCancel);
    QCOMPARE(t.panel.edSchool1_9->text(), QStringLiteral("Ліцей №7"));
    QCOMPARE(t.w.SchoolName9.Line1, QStringLiteral("Ліцей №7"));
    // Cancel brings back Ліцей №7 and the ticked box, the values of the OK that was not stored,
    // not those of the file or the defaults.
    QVERIFY(t.panel.cbEmergencyDate->isChecked());
#endif
  }

  // Typed non-digits are dropped key by key, so "2a0 2-4." leaves 2024, and a paste keeps only its
  // digits.
  void yearTakesDigitsOnly() {
    QTemporaryDir dir;
    Window t(dir.path());
    t.Open();
    Retype(t.panel.edGod, "2a0 2-4.");
    QCOMPARE(t.panel.edGod->text(), QStringLiteral("2024"));
    // Backspace leaves 202 with the cursor at the end. Left then Delete removes the character
    // right of the cursor, the last 2, which leaves 20.
    QTest::keyClick(t.panel.edGod, Qt::Key_Backspace);
    QCOMPARE(t.panel.edGod->text(), QStringLiteral("202"));
    QTest::keyClick(t.panel.edGod, Qt::Key_Left);
    QTest::keyClick(t.panel.edGod, Qt::Key_Delete);
    QCOMPARE(t.panel.edGod->text(), QStringLiteral("20"));
    // The field takes a fifth digit without complaint; length is checked only at OK, as the
    // five-digits row of okChecks shows.
    QGuiApplication::clipboard()->setText(QStringLiteral("19x5"));
    QTest::keyClick(t.panel.edGod, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(t.panel.edGod->text(), QStringLiteral("20195"));  // a paste keeps its digits
  }

  // The editing keys work in the year as in any field; keys are written as QKeySequence reads
  // them, "menu paste" is the context menu's Paste.
  void yearEditingKeys_data() {
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("clipboardAfter");
    // The selection is replaced, as in any line edit.
    QTest::newRow("Ctrl+A, then a digit replaces all") << "" << QStringList{"Ctrl+A", "1"} << "1" << "";
    QTest::newRow("Ctrl+C copies") << "" << QStringList{"Ctrl+A", "Ctrl+C"} << "2024" << "2024";
    QTest::newRow("Ctrl+X cuts") << "" << QStringList{"Ctrl+A", "Ctrl+X"} << "" << "2024";
    // "20 26 р." pastes as 2026: spaces, letters and the dot are dropped, and the clipboard itself
    // is not changed.
    QTest::newRow("Ctrl+V keeps the digits") << "20 26 р." << QStringList{"Ctrl+A", "Ctrl+V"} << "2026"
                                             << "20 26 р.";
    // Home, Right, Right put the cursor after 20; the paste adds only the 9, which gives 20924.
    QTest::newRow("Ctrl+V at the cursor") << "x9" << QStringList{"Home", "Right", "Right", "Ctrl+V"} << "20924"
                                          << "x9";
    // A paste without digits inserts nothing and does not remove the selected text, so 2024 stays.
    QTest::newRow("Ctrl+V without digits") << "рік" << QStringList{"Ctrl+A", "Ctrl+V"} << "2024" << "рік";
    // One Ctrl+Z takes back the whole filtered paste in one step.
    QTest::newRow("Ctrl+Z takes a paste back") << "1999" << QStringList{"Ctrl+A", "Ctrl+V", "Ctrl+Z"} << "2024"
                                               << "1999";
    QTest::newRow("Ctrl+Z takes a digit back") << "" << QStringList{"Home", "5", "Ctrl+Z"} << "2024" << "";
    // Home and Del remove the first 2, which leaves 024. Right steps past the 0 and Del removes
    // the next 2, which leaves 04.
    QTest::newRow("Delete and the arrows") << "" << QStringList{"Home", "Del", "Right", "Del"} << "04" << "";
    // End and two Shift+Left select 24, and 7 replaces it, which gives 207.
    QTest::newRow("Shift+arrow selects") << "" << QStringList{"End", "Shift+Left", "Shift+Left", "7"} << "207"
                                         << "";
    QTest::newRow("letters and signs discarded") << "" << QStringList{"Home", "A", "-", "Space"} << "2024" << "";
    // The row passes through paste() itself, the slot the context menu's Paste calls, so the
    // filtering cannot live in the key handling alone.
    QTest::newRow("the context menu's paste keeps the digits")
        << "2 0-3 1" << QStringList{"Ctrl+A", "menu paste"} << "2031" << "2 0-3 1";
  }
  void yearEditingKeys() {
    QFETCH(QString, clipboard);
    QFETCH(QStringList, keys);
    QFETCH(QString, text);
    QFETCH(QString, clipboardAfter);
    QTemporaryDir dir;
    Window t(dir.path());
    t.Open();
    Retype(t.panel.edGod, "2024");
    QGuiApplication::clipboard()->setText(clipboard);
    for (const QString& key : keys) {
      if (key == "menu paste") {
        t.panel.edGod->paste();
        continue;
      }
      // PortableText reads names such as Ctrl+A and Del the same on every platform; each entry
      // must be exactly one key combination, which the next line checks.
      const QKeySequence sequence = QKeySequence::fromString(key, QKeySequence::PortableText);
      QVERIFY2(sequence.count() == 1, qPrintable(key));
      QTest::keyClick(t.panel.edGod, sequence[0].key(), sequence[0].keyboardModifiers());
    }
    QCOMPARE(t.panel.edGod->text(), text);
    QCOMPARE(QGuiApplication::clipboard()->text(), clipboardAfter);
  }

  // Opening puts the focus into the first field: the picker, or the hand-typed date in its place.
  void openingFocusesTheFirstField_data() {
    QTest::addColumn<bool>("emergency");
    QTest::addColumn<QString>("focus");
    QTest::newRow("date picker") << false << "dtpDate";
    QTest::newRow("hand-typed date") << true << "edEmergencyDate";
  }
  void openingFocusesTheFirstField() {
    QFETCH(bool, emergency);
    QFETCH(QString, focus);
    QTemporaryDir dir;
    TCommonSettings s = TCommonSettings::Defaults();
    s.IsEmergencyDate = emergency;
    // The stored IsEmergencyDate decides which date field is in use at the start, and with it
    // which field comes first.
    QVERIFY(SaveCommonSettings(dir.path(), s));
    Window t(dir.path());
    // Focus is put elsewhere first, so the check proves that opening moves it and not that it was
    // already there.
    t.w.lbPupils->setFocus();
    t.Open();
    QVERIFY(t.w.focusWidget());
    QCOMPARE(t.w.focusWidget()->objectName(), focus);
    // Closed and opened again, it starts over from the first field.
    t.panel.edSchool2_11->setFocus();
    // Closing with the ribbon button asks nothing when nothing changed (see
    // closingWithTheButtonAsks), so the panel closes at once.
    Click(t.w.btnSharedData);
    QVERIFY(!t.panel.isVisible());
    t.Open();
    QCOMPARE(t.w.focusWidget()->objectName(), focus);
  }

  // Enter presses OK and Esc presses Cancel wherever the focus is in the panel, except that Enter
  // on a focused button presses that button.
  void enterAndEscape_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("confirmed");
    QTest::newRow("Enter in a name field") << "edSchool1_9" << int(Qt::Key_Return) << 0 << true;
    // Keypad Enter arrives as Key_Enter with KeypadModifier, a different key from Return; both
    // must confirm.
    QTest::newRow("keypad Enter in the year") << "edGod" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true;
    QTest::newRow("Enter in the date picker") << "dtpDate" << int(Qt::Key_Return) << 0 << true;
    QTest::newRow("Enter in the head's name") << "edDirectorShared" << int(Qt::Key_Return) << 0 << true;
    // A focused button takes Enter for itself, so on Cancel nothing is confirmed.
    QTest::newRow("Enter on the Cancel button") << "btnCancel" << int(Qt::Key_Return) << 0 << false;
    QTest::newRow("Esc in a name field") << "edSchool2_11" << int(Qt::Key_Escape) << 0 << false;
    QTest::newRow("Esc in the year") << "edGod" << int(Qt::Key_Escape) << 0 << false;
    // Esc cancels even with the focus on OK.
    QTest::newRow("Esc on the OK button") << "btnOK" << int(Qt::Key_Escape) << 0 << false;
    QTest::newRow("Enter in the hand-typed date") << "edEmergencyDate" << int(Qt::Key_Return) << 0 << true;
    QTest::newRow("Esc in the hand-typed date") << "edEmergencyDate" << int(Qt::Key_Escape) << 0 << false;
  }
  void enterAndEscape() {
    QFETCH(QString, field);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, confirmed);
    QTemporaryDir dir;
    Window t(dir.path());
    t.Open();
    Retype(t.panel.edGod, "2024");
    Retype(t.panel.edSchool1_9, "Ліцей №1");
    if (field == "edEmergencyDate") {  // beside the panel, not inside it
      Click(t.panel.cbEmergencyDate);
      t.panel.edEmergencyDate->setFocus();
      t.panel.edEmergencyDate->home(false);
      // A full, real date, so the hand-typed date's own check does not refuse it and the row tests
      // only the key.
      Type(t.panel.edEmergencyDate, "01062024");
    }
    QWidget* target = t.w.findChild<QWidget*>(field);
    QVERIFY(target);
    target->setFocus();
    // The key goes to whichever widget really holds the focus after setFocus; target is used only
    // when the application reports none.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : target, Qt::Key(key),
                    Qt::KeyboardModifiers(modifiers));

    // No refusal and no question came: the year 2024 and one name line pass OK's checks.
    QVERIFY(t.dialogs->messages.isEmpty());
    QVERIFY(!t.panel.isVisible());
    QVERIFY(!t.w.acSharedData->isChecked());
    // Confirmed rows carry the typed values into the window. The others leave them empty as on a
    // first start, and Cancel puts the empty stored line back into the field.
    QCOMPARE(t.w.SchoolName9.Line1, confirmed ? QStringLiteral("Ліцей №1") : QString());
    QCOMPARE(t.panel.edSchool1_9->text(), confirmed ? QStringLiteral("Ліцей №1") : QString());
    QCOMPARE(t.w.GraduationYear, confirmed ? QStringLiteral("24") : QString());
  }

  // Closing the panel with its ribbon button asks about values OK has not taken.
  void closingWithTheButtonAsks_data() {
    QTest::addColumn<QString>("name");  // typed into the grade-9 first line; empty: left alone
    QTest::addColumn<QString>("year");  // typed into the year; empty: left alone
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("stays");          // the panel stays open, its button checked
    QTest::addColumn<QString>("shown");       // the first line's field afterwards
    QTest::addColumn<QString>("confirmed");   // SchoolName9.Line1 afterwards
    QTest::addColumn<QString>("message");     // a second message, after the question
    // The values saved before the window starts: Гімназія №3 as the grade-9 first line and 24 as
    // the year.
    const QString stored = QStringLiteral("Гімназія №3");
    const QString typed = QStringLiteral("Ліцей №1");
    QTest::newRow("Yes takes them as OK")
        << typed << "" << int(QMessageBox::Yes) << true << false << typed << typed << "";
    // Yes runs OK's checks and 202 fails them: the year message follows the question, the panel
    // stays open, and nothing is confirmed or written.
    QTest::newRow("Yes, but OK refuses the year")
        << typed << "202" << int(QMessageBox::Yes) << true << true << typed << stored << kBadYear;
    // No acts as Cancel and puts the stored line back into the field.
    QTest::newRow("No discards as Cancel")
        << typed << "" << int(QMessageBox::No) << true << false << stored << stored << "";
    // Cancel on the question neither keeps nor discards: the panel stays open with the typed line.
    QTest::newRow("Cancel keeps the panel open")
        << typed << "" << int(QMessageBox::Cancel) << true << true << typed << stored << "";
    // 2031 differs from the stored 24, shown as 2024, so a changed year alone brings the question.
    QTest::newRow("a changed year alone is a change")
        << "" << "2031" << int(QMessageBox::Cancel) << true << true << stored << stored << "";
    QTest::newRow("nothing typed: no question")
        << "" << "" << int(QMessageBox::Yes) << false << false << stored << stored << "";
    // Retyping the stored line gives the same text, and the change is judged by value, not by keys
    // pressed, so no question comes.
    QTest::newRow("typed back as it was: no question")
        << stored << "" << int(QMessageBox::Yes) << false << false << stored << stored << "";
  }
  void closingWithTheButtonAsks() {
    QFETCH(QString, name);
    QFETCH(QString, year);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, stays);
    QFETCH(QString, shown);
    QFETCH(QString, confirmed);
    QFETCH(QString, message);
    QTemporaryDir dir;
    TCommonSettings s = TCommonSettings::Defaults();
    s.SchoolName9.Line1 = QStringLiteral("Гімназія №3");
    s.God = QStringLiteral("24");
    QVERIFY(SaveCommonSettings(dir.path(), s));
    Window t(dir.path());
    t.Open();
    if (!name.isEmpty()) Retype(t.panel.edSchool1_9, name);
    if (!year.isEmpty()) Retype(t.panel.edGod, year);
    // The fake dialog answers the question with this button.
    t.dialogs->answers = {QMessageBox::StandardButton(answer)};
    Click(t.w.btnSharedData);

    // One message for the question, plus one when OK then refuses.
    QCOMPARE(t.dialogs->messages.size(), int(asked) + int(!message.isEmpty()));
    if (asked) {
      QCOMPARE(t.dialogs->messages[0].text, QStringLiteral("Зберегти зміни спільних даних?"));
      QCOMPARE(t.dialogs->messages[0].buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    }
    if (!message.isEmpty()) QCOMPARE(t.dialogs->messages.last().text, message);
    QCOMPARE(t.panel.isVisible(), stays);
    QCOMPARE(t.w.acSharedData->isChecked(), stays);
    QCOMPARE(t.w.btnSharedData->isChecked(), stays);
    QCOMPARE(t.panel.edSchool1_9->text(), shown);
    QCOMPARE(t.w.SchoolName9.Line1, confirmed);
    // The file holds what was confirmed: the typed line after a Yes that passed, otherwise still
    // the stored one.
    QCOMPARE(Stored(dir.path()).SchoolName9.Line1, confirmed);
  }

  // While the panel is open, the school name and the year on the page's left half stay in sight.
  void panelLeavesTheNameAndYearInSight_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("1366 x 768") << QSize(1366, 768);
    QTest::newRow("1600 x 900") << QSize(1600, 900);
    QTest::newRow("1920 x 1080") << QSize(1920, 1080);
  }
  void panelLeavesTheNameAndYearInSight() {
    QFETCH(QSize, size);
    QTemporaryDir dir;
    Window t(dir.path());
    t.w.resize(size);
    t.w.HandleDroppedFiles({Fixture("core/fixtures/grade9.xlsx")});
    QVERIFY(t.w.lbPupils->count() > 0);
    t.Open();
    // qWait(0) lets pending layout and resize events run, so the geometries are final before they
    // are measured.
    QTest::qWait(0);
    QVERIFY(!t.panel.EmergencyDatePanel->isVisible());
    Click(t.panel.cbEmergencyDate);  // the date panel too

    // From the year's line down to the second name line, across the spread's left page.
    const TLayoutModel& layout = t.w.Layout;
    // Layout positions are multiplied by PixPerMM to give pixels in the preview widget.
    const double ppm = t.w.Target.PixPerMM;
    // The band runs from 8 above the year's line to 2 below the second name line; the next check
    // makes sure the first name line lies inside it.
    const double top = layout.Y(GodLine9) - 8, bottom = layout.Y(School2Line) + 2;
    QVERIFY(layout.Y(School1Line) > top && layout.Y(School1Line) < bottom);
    const QWidget* page = t.w.ImgPreview;
    QWidget* central = t.w.centralWidget();
    // The left half of the page (PageWidth / 2) across that band, mapped from the preview widget
    // into central-widget coordinates, the coordinates of the panel's geometry.
    const QRect lines(page->mapTo(central, QPoint(0, qRound(top * ppm))),
                      page->mapTo(central, QPoint(qRound(layout.PageWidth / 2.0 * ppm), qRound(bottom * ppm))));
    const QRect viewport(t.w.sScrollBox->viewport()->mapTo(central, QPoint()), t.w.sScrollBox->viewport()->size());
    QVERIFY2(viewport.contains(lines), "the lines are on screen");
    QVERIFY2(!t.panel.geometry().intersects(lines), "the panel leaves them in sight");
    QVERIFY2(!t.panel.EmergencyDatePanel->geometry().intersects(lines), "so does the date panel");
    QVERIFY(!t.panel.EmergencyDatePanel->geometry().intersects(t.panel.geometry()));
    QVERIFY(central->rect().contains(t.panel.geometry()));
    QVERIFY(central->rect().contains(t.panel.EmergencyDatePanel->geometry()));
  }

  // Choosing a date fills the year field with its year. A year the user types afterwards still
  // wins at OK, while the picked date becomes IssueDate.
  void pickedDateProposesItsYear() {
    QTemporaryDir dir;
    Window t(dir.path());
    t.Open();
    t.panel.dtpDate->setFocus();
    t.panel.dtpDate->setDate(QDate(2025, 6, 30));
    QCOMPARE(t.panel.edGod->text(), QStringLiteral("2025"));
    Retype(t.panel.edGod, "2024");  // the user may still type another year
    Click(t.panel.btnOK);
    QCOMPARE(t.w.GraduationYear, QStringLiteral("24"));
    QCOMPARE(t.w.IssueDate, QDate(2025, 6, 30));
  }

  // keys are digits typed into the mask from its start. taken is the date OK must accept, or an
  // invalid date where OK must refuse.
  void typedDateOfIssue_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QDate>("taken");  // invalid: refused
    QTest::newRow("a real date") << "30062026" << QDate(2026, 6, 30);
    QTest::newRow("no such day") << "31022023" << QDate();
    // 3006 fills only the day and the month.
    QTest::newRow("incomplete") << "3006" << QDate();
  }
  void typedDateOfIssue() {
    QFETCH(QString, keys);
    QFETCH(QDate, taken);
    QTemporaryDir dir;
    {
      Window t(dir.path());
      // The IssueDate from the start, compared after a refusal to show that nothing was taken.
      const QDate before = t.w.IssueDate;
      t.Open();
      Click(t.panel.cbEmergencyDate);
      t.panel.edEmergencyDate->setFocus();
      t.panel.edEmergencyDate->home(false);
      Type(t.panel.edEmergencyDate, keys);
      Click(t.panel.btnOK);
      if (taken.isValid()) {
        QCOMPARE(t.panel.edEmergencyDate->text(), taken.toString("dd.MM.yyyy"));
        QCOMPARE(t.panel.edGod->text(), QString::number(taken.year()));  // the year part follows
        QVERIFY(t.dialogs->messages.isEmpty());
        QCOMPARE(t.w.IssueDate, taken);
        // mid(2) keeps the last two digits, so 2026 gives 26.
        QCOMPARE(t.w.GraduationYear, QString::number(taken.year()).mid(2));
        QVERIFY(!t.panel.EmergencyDatePanel->isVisible());
      } else {
        QCOMPARE(t.dialogs->messages.size(), 1);
        // The refusal quotes the typed text as EmergencyDateText returns it.
        QVERIFY(t.dialogs->messages[0].text.contains(t.panel.EmergencyDateText()));
        QCOMPARE(t.w.IssueDate, before);  // nothing taken over
        QVERIFY(t.panel.isVisible());
        // A refused row ends here; only an accepted date is checked again after a restart.
        return;
      }
    }
    // The next start shows the stored date in the typed field, the picker out of use.
    Window t(dir.path());
    QVERIFY(t.panel.cbEmergencyDate->isChecked());
    // The picker is out of use, as when the box is ticked by hand in commandAndPanel.
    QVERIFY(!t.panel.dtpDate->isEnabled());
    QCOMPARE(t.panel.edEmergencyDate->text(), taken.toString("dd.MM.yyyy"));
    QCOMPARE(t.w.IssueDate, taken);
  }

  // The hand-typed date is refused when it is left unfinished or not a real date: the focus
  // comes back into it and the window says why, once. Nothing typed and a real date may be left;
  // so may an unfinished date for Cancel, for the switch back to the picker, and for OK, which
  // checks the date itself (typedDateOfIssue).
  void typedDateRefusedWhenLeft_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("leaveFor");  // "year" (a click), "tab", "cancel", "switch"
    QTest::addColumn<bool>("refused");
    QTest::newRow("unfinished, for the year") << "3006" << "year" << true;
    QTest::newRow("unfinished, by Tab") << "30" << "tab" << true;
    QTest::newRow("no such day") << "31022023" << "year" << true;
    QTest::newRow("a real date") << "30062026" << "year" << false;
    QTest::newRow("nothing typed") << "" << "year" << false;
    QTest::newRow("unfinished, for Cancel") << "3006" << "cancel" << false;
    QTest::newRow("unfinished, back to the picker") << "3006" << "switch" << false;
    QTest::newRow("unfinished, for OK: its own word only") << "3006" << "ok" << false;
  }
  void typedDateRefusedWhenLeft() {
    QFETCH(QString, keys);
    QFETCH(QString, leaveFor);
    QFETCH(bool, refused);
    QTemporaryDir dir;
    Window t(dir.path());
    // QApplication::focusWidget reports no focus in an inactive window, so the focus checks below
    // need the window active first.
    QVERIFY(QTest::qWaitForWindowActive(&t.w));
    t.Open();
    Click(t.panel.cbEmergencyDate);
    QLineEdit* field = t.panel.edEmergencyDate;
    field->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), field);
    field->home(false);
    Type(field, keys);
    // Taken before leaving, since the refusal quotes it and the field must still hold it. Unfilled
    // places read as spaces: 3006 gives "30.06." followed by four spaces.
    const QString typed = t.panel.EmergencyDateText();

    if (leaveFor == "year") QTest::mouseClick(t.panel.edGod, Qt::LeftButton);
    if (leaveFor == "tab") QTest::keyClick(field, Qt::Key_Tab);
    if (leaveFor == "cancel") Click(t.panel.btnCancel);
    if (leaveFor == "switch") Click(t.panel.cbEmergencyDate);
    if (leaveFor == "ok") {
      Click(t.panel.btnOK);
      for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();  // where a second word would come
      // OK's own refusal is the only message; leaving the field for OK does not add a second one.
      QCOMPARE(t.dialogs->messages.size(), 1);
      QVERIFY(t.panel.isVisible());
      return;
    }
    if (refused) {
      // QTRY_ waits while the event loop hands the focus back.
      QTRY_COMPARE(QApplication::focusWidget(), field);
      QCOMPARE(t.dialogs->messages.size(), 1);
      QCOMPARE(t.dialogs->messages[0].icon, QMessageBox::Critical);
      QCOMPARE(t.dialogs->messages[0].text,
               QStringLiteral("\"%1\" не є правильною датою.\nВведіть дату у форматі ДД.ММ.РРРР").arg(typed));
      QCOMPARE(field->displayText().replace(QLatin1Char('_'), QLatin1Char(' ')), typed);  // kept to be put right
    } else {
      for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();  // where a refusal would come
      QVERIFY(t.dialogs->messages.isEmpty());
      if (leaveFor == "year") QCOMPARE(QApplication::focusWidget(), t.panel.edGod);
    }
  }

  // Each extra line's button shows or hides its field. At the next start a field with text is
  // shown and an empty one hidden.
  void extraLines() {
    QTemporaryDir dir;
    {
      Window t(dir.path());
      t.Open();
      QVERIFY(!t.panel.edDopSchTop_9->isVisible());
      // The first press shows the field and moves the focus into it, ready for typing.
      Click(t.panel.btnDopSchTop_9);
      QVERIFY(t.panel.edDopSchTop_9->isVisible());
      QCOMPARE(t.w.focusWidget(), t.panel.edDopSchTop_9);
      Type(t.panel.edDopSchTop_9, "Управління освіти");
      Click(t.panel.btnDopSchTop_9);  // hidden again, text kept
      QVERIFY(!t.panel.edDopSchTop_9->isVisible());
      Click(t.panel.btnOK);
      QVERIFY(t.dialogs->messages.isEmpty());
      QCOMPARE(t.w.SchoolName9.LineTop, QStringLiteral("Управління освіти"));  // stored and printed
    }
    Window t(dir.path());
    t.Open();
    QVERIFY(t.panel.edDopSchTop_9->isVisible());  // it holds text
    QVERIFY(!t.panel.edDopSchDown_9->isVisible());
    QVERIFY(!t.panel.edDopSchTop_11->isVisible());
  }

  // The head's name reaches the window as it is typed, without OK, which is why Cancel leaves it
  // as shown in cancelPutsBackTheStoredNames.
  void headOfSchoolNeedsNoOk() {
    QTemporaryDir dir;
    Window t(dir.path());
    t.Open();
    Retype(t.panel.edDirectorShared, "Коваль О.М.");
    QCOMPARE(t.w.Director, QStringLiteral("Коваль О.М."));
  }

  // Typing into a name line redraws the preview only when the line belongs to the grade shown;
  // drawn says whether the image must change.
  void liveRedrawOfANameLine_data() {
    QTest::addColumn<bool>("grade11");
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("drawn");
    QTest::newRow("grade 9 shown, grade-9 first line") << false << "edSchool1_9" << true;
    QTest::newRow("grade 9 shown, grade-9 top line") << false << "edDopSchTop_9" << true;
    QTest::newRow("grade 9 shown, grade-11 line") << false << "edSchool1_11" << false;
    QTest::newRow("grade 11 shown, grade-11 second line") << true << "edSchool2_11" << true;
    QTest::newRow("grade 11 shown, grade-9 line") << true << "edSchool2_9" << false;
  }
  void liveRedrawOfANameLine() {
    QFETCH(bool, grade11);
    QFETCH(QString, field);
    QFETCH(bool, drawn);
    QTemporaryDir dir;
    Window t(dir.path());
    // Triggered once to go from the start's grade 9 to grade 11.
    if (grade11) t.w.acSetClass->trigger();
    t.Open();
    // copy() makes a deep copy, so the comparison is against the image as it was before typing.
    const QImage before = t.w.ImgPreview->Image().copy();
    auto* edit = t.w.findChild<QLineEdit*>(field);
    // The top line's field starts hidden, so its button is pressed to show it before typing.
    if (edit == t.panel.edDopSchTop_9) Click(t.panel.btnDopSchTop_9);
    edit->setFocus();
    Type(edit, "ЖЖЖ");
    QCOMPARE(t.w.ImgPreview->Image() != before, drawn);
    QCOMPARE(t.w.SchoolName9.IsBlank() && t.w.SchoolName11.IsBlank(), true);  // nothing stored
    Click(t.panel.btnCancel);
    // Cancel redraws with the stored names, so the image equals the snapshot again.
    QCOMPARE(t.w.ImgPreview->Image(), before);  // the stored (empty) names again
  }

  // A file written with non-default values is read at the start, shown in widgets and actions, and
  // written back at shutdown even though the file was deleted in between.
  void storedValuesReachTheWindowAndComeBack() {
    QTemporaryDir dir;
    TCommonSettings s = TCommonSettings::Defaults();
    s.LastFileName = dir.filePath("Мій макет.blf");
    s.OldBlank = true;
    s.Xcorr = 1.5f;
    s.Ycorr = -0.5f;
    s.XFact1 = 50.5;
    s.YFact2 = 119.5;
    s.Cross2Only = false;
    s.Fonts.ByTag(fcSchool).SetAttributes("Liberation Sans", 10, false, true);
    s.AutoCheckUpdate = false;
    s.AutoNext = false;
    s.ShowAvg200 = true;
    s.ShowAvg9 = true;
    s.ac2RowsAvg = true;
    s.acShowMedalGenderEnding = false;
    QVERIFY(SaveCommonSettings(dir.path(), s));
    {
      Window t(dir.path());
      QVERIFY(t.w.cbOldBlank->isChecked());
      // One toggle reaches cn11_Old, which reflects the stored OldBlank; a second toggle goes
      // back.
      t.w.ToggleClass();
      QCOMPARE(t.w.CurrentClass, cn11_Old);
      t.w.ToggleClass();
      QCOMPARE(t.w.LayoutDoc.FileName(), s.LastFileName);
      // The title names the last layout file in quotes, without its extension.
      QVERIFY(t.w.windowTitle().contains("\"Мій макет\""));
      QCOMPARE(t.w.Target.Xcorr, 1.5f);
      QCOMPARE(t.w.Fonts.ByTag(fcSchool).Name(), QStringLiteral("Liberation Sans"));
      QVERIFY(t.w.cbShowAvg200->isChecked() && t.w.cbShowAvg9->isChecked() && !t.w.cbShowAvg12->isChecked());
      QVERIFY(!t.w.cbAutoNext->isChecked() && !t.w.cbAutoCheckUpdate->isChecked() &&
              !t.w.AdaptToPrinterPanel->cbCross2Only->isChecked());
      QVERIFY(t.w.ac2RowsAvg->isChecked());
      // Not set in the stored values and ticked at the start, so the trigger two lines down
      // unticks it.
      QVERIFY(t.w.acShowDpaFreeGenderEnding->isChecked());
      QVERIFY(!t.w.acShowMedalGenderEnding->isChecked());
      t.w.acShowDpaFreeGenderEnding->trigger();  // the user unticks it in the page's menu
      // The file goes away under the window; shutdown writes everything back.
      QFile::remove(CommonSettingsFile(dir.path()));
    }
    // Read after the window's scope has ended, so this is what shutdown wrote.
    const TCommonSettings back = Stored(dir.path());
    QCOMPARE(back.LastFileName, s.LastFileName);
    QCOMPARE(back.OldBlank, true);
    QCOMPARE(back.Xcorr, 1.5f);
    QCOMPARE(back.Ycorr, -0.5f);
    QCOMPARE(back.XFact1, 50.5);
    QCOMPARE(back.YFact2, 119.5);
    QCOMPARE(back.Cross2Only, false);
    QCOMPARE(back.Fonts.ByTag(fcSchool).Name(), QStringLiteral("Liberation Sans"));
    QCOMPARE(back.Fonts.ByTag(fcSchool).italic(), true);
    QCOMPARE(back.AutoCheckUpdate, false);
    QCOMPARE(back.AutoNext, false);
    QCOMPARE(back.ShowAvg200, true);
    QCOMPARE(back.ShowAvg9, true);
    // ShowAvg12 was never set and comes back false, as its checkbox showed.
    QCOMPARE(back.ShowAvg12, false);
    QCOMPARE(back.ac2RowsAvg, true);
    // The untick made in the window reaches the file.
    QCOMPARE(back.acShowDpaFreeGenderEnding, false);
    QCOMPARE(back.acShowMedalGenderEnding, false);
  }

  // The older file is copied in, never moved: the older installation keeps it, and one this
  // program cannot read is left where it was, with a word at the start.
  void firstStartTakesACopyOfAnOlderInstallationsFile_data() {
    QTest::addColumn<bool>("readable");
    QTest::newRow("a file this program wrote") << true;
    QTest::newRow("a file in a format it cannot read") << false;
  }
  void firstStartTakesACopyOfAnOlderInstallationsFile() {
    QFETCH(bool, readable);
    QTemporaryDir dir;
    // A folder below the program folder that Window sets up, where the start looks for an older
    // installation's file.
    const QString older = dir.filePath("program/Mirvalt 2014");
    QVERIFY(QDir().mkpath(older));
    TCommonSettings s = TCommonSettings::Defaults();
    s.SchoolName9.Line1 = QStringLiteral("Гімназія №1");
    s.God = QStringLiteral("14");
    if (readable)
      QVERIFY(SaveCommonSettings(older, s));
    else
      QVERIFY(WriteAll(CommonSettingsFile(older), QByteArray("\x13\x37 older cipher ").repeated(40)));
    // Kept to show later that neither the start nor the shutdown changed the older file.
    const QByteArray original = ReadAll(CommonSettingsFile(older));

    {
      Window t(dir.path());
      QVERIFY(t.Started);
      QCOMPARE(t.panel.edSchool1_9->text(), readable ? QStringLiteral("Гімназія №1") : QString());
      // When nothing could be read, the year field falls back to the current year in four digits.
      QCOMPARE(t.panel.edGod->text(), readable ? QStringLiteral("2014") : QDate::currentDate().toString("yyyy"));
      QCOMPARE(t.dialogs->messages.size(), readable ? 0 : 1);
      if (!readable) {
        QCOMPARE(t.dialogs->messages[0].icon, QMessageBox::Warning);
        // The warning names the older file by its native path.
        QVERIFY(t.dialogs->messages[0].text.contains(QDir::toNativeSeparators(CommonSettingsFile(older))));
        // No unreadable copy is kept, nor set aside as damaged.
        QVERIFY(!QFileInfo::exists(CommonSettingsFile(dir.path())));
        QVERIFY(!QFileInfo::exists(DamagedSettingsFile(dir.path())));
      }
    }
    // Compared after the window's shutdown save, so neither end of the run touched it.
    QCOMPARE(ReadAll(CommonSettingsFile(older)), original);
    QCOMPARE(Stored(dir.path()).SchoolName9.Line1, readable ? QStringLiteral("Гімназія №1") : QString());
  }

  // At log-off the session manager asks the program to save and may end it right after; at
  // quit the event loop ends before the window goes. Either way what changed since the last OK
  // is written, without a box that would hold up the log-off.
  void sessionEndWritesTheSettings_data() {
    // signal names the application signal to raise. writable false moves the data folder to a path
    // below a plain file.
    QTest::addColumn<QByteArray>("signal");
    QTest::addColumn<bool>("writable");
    QTest::newRow("log-off") << QByteArray("commitDataRequest") << true;
    QTest::newRow("quit") << QByteArray("aboutToQuit") << true;
    QTest::newRow("log-off, the folder gone bad") << QByteArray("commitDataRequest") << false;
    QTest::newRow("quit, the folder gone bad") << QByteArray("aboutToQuit") << false;
  }
  void sessionEndWritesTheSettings() {
    QFETCH(QByteArray, signal);
    QFETCH(bool, writable);
    QTemporaryDir dir;
    Window t(dir.path());
    QVERIFY(t.Started);
    // AutoNext starts ticked, so one click is a change that only a save can bring to the file.
    QVERIFY(t.w.cbAutoNext->isChecked());
    t.w.cbAutoNext->click();
    // A second change, made in the head's field of a panel that was never opened or confirmed with
    // OK; the file must still receive it.
    t.panel.edDirectorShared->setText(QStringLiteral("О. Петренко"));
    if (!writable) {
      // A file where the folder should be: nothing can be written below it.
      QVERIFY(WriteAll(dir.filePath("blocked"), "file"));
      // No folder can be made below blocked, because blocked is a file.
      t.w.DataFolder = dir.filePath("blocked/Mirvalt/");
    }

    if (signal == "commitDataRequest") {
      // The QSessionManager is found among qApp's children and passed to the signal as at a real
      // log-off.
      auto* manager = qApp->findChild<QSessionManager*>();
      QVERIFY(manager);
      emit qApp->commitDataRequest(*manager);
    } else {
      // invokeMethod on a signal's name emits it; DirectConnection makes the handlers run before
      // the call returns.
      QVERIFY(QMetaObject::invokeMethod(qApp, signal.constData(), Qt::DirectConnection));
    }

    // No message box even when the save fails, since a box would hold up the log-off.
    QVERIFY(t.dialogs->messages.isEmpty());
    QCOMPARE(QFileInfo::exists(CommonSettingsFile(dir.path())), writable);
    if (writable) {
      const TCommonSettings back = Stored(dir.path());
      QCOMPARE(back.AutoNext, false);
      QCOMPARE(back.Director, QStringLiteral("О. Петренко"));
    }
    t.w.DataFolder = dir.path() + QLatin1Char('/');  // the window's own save at its end
  }

  // A window that was constructed but never shown never ran its start, so at destruction it must
  // not write its unloaded defaults over the file.
  void aWindowThatNeverStartedDoesNotOverwriteTheFile() {
    QTemporaryDir dir;
    TCommonSettings s = TCommonSettings::Defaults();
    s.SchoolName9.Line1 = QStringLiteral("Ліцей");
    QVERIFY(SaveCommonSettings(dir.path(), s));
    const QByteArray before = ReadAll(CommonSettingsFile(dir.path()));
    { Window t(dir.path(), false); }
    QCOMPARE(ReadAll(CommonSettingsFile(dir.path())), before);
  }

  void withoutADataFolderNothingIsSaved() {
    // An empty folder gives the window no data folder, and its start says so once.
    Window t{QString()};
    QCOMPARE(t.dialogs->messages.size(), 1);  // said once at the start
    // SaveCommonSettings returns false and adds no message; the one message is the start's.
    QVERIFY(!t.w.SaveCommonSettings());
    QCOMPARE(t.dialogs->messages.size(), 1);
  }

  // The failed save names the file in its one message, leaves the previous file as it was, and
  // keeps the new name in force for the running window.
  void failedSaveAtOkSaysSoOnceAndKeepsThePreviousFile() {
#ifndef Q_OS_UNIX
    QSKIP("simulated with a POSIX file size limit");
#else
    QTemporaryDir dir;
    TCommonSettings s = TCommonSettings::Defaults();
    s.SchoolName9.Line1 = QStringLiteral("Ліцей");
    QVERIFY(SaveCommonSettings(dir.path(), s));
    const QByteArray before = ReadAll(CommonSettingsFile(dir.path()));
    Window t(dir.path());
    t.Open();
    // A name of 3000 characters, so the file being saved cannot stay within the 512-byte limit set
    // around OK.
    Retype(t.panel.edSchool1_9, QString(3000, QChar(u'Ж')));

    {
      TFileSizeLimit full(512);
      QVERIFY(full.Active);
      Click(t.panel.btnOK);
    }

    QCOMPARE(t.dialogs->messages.size(), 1);
    QVERIFY(t.dialogs->messages[0].text.startsWith("Не вдалося зберегти налаштування програми"));
    QVERIFY(t.dialogs->messages[0].text.contains(QDir::toNativeSeparators(CommonSettingsFile(dir.path()))));
    QCOMPARE(t.dialogs->messages[0].icon, QMessageBox::Critical);
    // The previous file is byte for byte intact although the write failed, so the failed save did
    // not damage it.
    QCOMPARE(ReadAll(CommonSettingsFile(dir.path())), before);
    QCOMPARE(Stored(dir.path()).SchoolName9.Line1, QStringLiteral("Ліцей"));
    QCOMPARE(t.w.SchoolName9.Line1.size(), 3000);  // in force for this run
    // No partial or temporary file is left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"common.dat"});
#endif
  }
};

// Generates main, which sets up the application object the window needs and runs every private
// slot in declaration order.
QTEST_MAIN(TstSharedData)
#include "tst_shareddata.moc"
