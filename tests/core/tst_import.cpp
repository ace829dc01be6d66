#include <QtTest>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDropEvent>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <set>

#include "ClassSheetWriter.h"
#include "TestWindow.h"
#include "TemplatePath.h"
#include "TestKit.h"
#include "core/WaitPanel.h"
#include "core/frmMain.h"
#include "data/SheetImport.h"
#include "data/SheetLoad.h"
#include "data/Workbook.h"

namespace {
QString CoreFixture(const QString& name) { return Fixture(QStringLiteral("core/fixtures/") + name); }

QStringList Items(const QListWidget* list) {
  QStringList items;
  for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
  return items;
}

using Window = TTestWindow;

// Scripted dialogs that also keep the folder each open dialog started in.
struct TFolderDialogs : TFakeDialogs {
  QStringList folders;
  QString openFileName(QWidget* parent, const QString& title, const QString& dir,
                       const QString& filter) override {
    folders << dir;
    return TFakeDialogs::openFileName(parent, title, dir, filter);
  }
};

// A message the user can read: Ukrainian words, and nothing a library says in its own words.
bool ReadsAsUkrainian(const QString& text) {
  bool cyrillic = false;
  for (const QChar c : text) cyrillic = cyrillic || (c.unicode() >= 0x0400 && c.unicode() <= 0x04FF);
  return cyrillic && !text.contains(QLatin1String("std::")) && !text.contains(QLatin1String("bad_alloc"));
}

// Writes what a test needs beside it: "@empty.xlsx" an empty file, "@folder/" a folder, and
// anything else is taken as a fixture of this folder.
QString Prepare(const QTemporaryDir& tmp, const QString& what) {
  if (!what.startsWith(QLatin1Char('@'))) return CoreFixture(what);
  QString name = what.mid(1);
  if (name.endsWith(QLatin1Char('/'))) {
    name.chop(1);
    QDir(tmp.path()).mkdir(name);
    return tmp.filePath(name);
  }
  QFile file(tmp.filePath(name));
  if (!file.open(QIODevice::WriteOnly)) return {};
  return file.fileName();
}

// Records what the cursor was, and whether the window was still busy, while each question
// was on screen: a folder dropped meanwhile is refused with a message unless an import holds
// the window.
class TCursorProbe : public TFakeDialogs {
public:
  TMainF* window = nullptr;
  QString folder;
  QList<bool> waitCursorAtMessage;
  QList<bool> waitCursorAtMenu;
  QList<bool> busyAtMessage;
  QMessageBox::StandardButton message(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                                      QMessageBox::StandardButtons buttons,
                                      QMessageBox::StandardButton defaultButton) override {
    waitCursorAtMessage << (QApplication::overrideCursor() != nullptr);
    const QMessageBox::StandardButton answer = TFakeDialogs::message(parent, icon, text, buttons, defaultButton);
    if (window && icon == QMessageBox::Warning) {
      const qsizetype before = messages.size();
      window->HandleDroppedFiles({folder});
      busyAtMessage << (messages.size() == before);
    }
    return answer;
  }
  void popupMenu(QMenu* menu, const QPoint& screenPos) override {
    waitCursorAtMenu << (QApplication::overrideCursor() != nullptr);
    TFakeDialogs::popupMenu(menu, screenPos);
  }
};

// Counts the paintings of a widget.
class TPaintCounter : public QObject {
public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// A class big enough that reading it takes a while, written once per test program.
QString BigClass(int graduates) {
  static QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("class%1.xlsx").arg(graduates));
  if (!QFileInfo::exists(file) && !ClassSheet::Write(file, graduates, 30)) return {};
  return file;
}
constexpr int BigClassSize = 5000;
}  // namespace

class TstImport : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() { UseUkrainianTestEnvironment(); }

  void gradeNineSheet_data() {
    QTest::addColumn<QString>("file");
    QTest::newRow("xlsx, active sheet not first") << "grade9.xlsx";
    QTest::newRow("ods") << "grade9.ods";
  }
  void gradeNineSheet() {
    QFETCH(QString, file);
    Window t;
    t.w.CurrentClass = cn11;
    t.w.ImportSheet(CoreFixture(file));

    QCOMPARE(t.dialogs->messages.size(), 0);
    QCOMPARE(Items(t.w.lbPupils),
             (QStringList{"Коваленко Олена Петрівна", "Іваненко_Петренко Петро Іванович"}));
    QCOMPARE(t.w.lbPupils->currentRow(), 0);
    QCOMPARE(t.w.CurrentClass, cn9);
    QCOMPARE(t.w.StatusPanels[1]->text(), QStringLiteral("9-й клас"));
    QCOMPARE(t.w.SubjectNames, (QStringList{"Українська мова", "Математика", "Історія"}));
    QCOMPARE(t.w.DpaSubjectNames, (QStringList{"Українська мова", "Математика"}));
    QVERIFY(t.w.HasDpaSubjects);

    const TPupil& first = t.w.Pupils[0];
    QVERIFY(first.IsFemale);
    QCOMPARE(first.Marks, (QStringList{"10", "11", "12"}));
    QCOMPARE(first.Average12, QStringLiteral("10,5"));
    QVERIFY(first.bDpaWasEmpty);
    const TPupil& second = t.w.Pupils[1];
    QVERIFY(!second.IsFemale);
    QCOMPARE(second.Seria, QStringLiteral("ВК"));
    QCOMPARE(second.Number, QStringLiteral("012345"));
    QCOMPARE(second.DPA, (QStringList{"8", "зв"}));
    QCOMPARE(second.SubjCount, 3);

    QCOMPARE(t.w.SheetFileName, CoreFixture(file));
    QVERIFY(t.w.windowTitle().contains(QStringLiteral("- \"grade9\" -")));
    QCOMPARE(t.w.sPageControl1->currentWidget(), t.w.tshPrint);
    QVERIFY(t.w.lblHelp1->text().startsWith(QStringLiteral("Попередній перегляд у центрі вікна")));
    QVERIFY(!t.w.WaitPanel->isVisible());
    QVERIFY(!t.w.StopRequested);
  }

  void shippedTemplateImports() {
    // The template a school starts from: class 11 in B1, the headings where the reader looks
    // for them, and no graduate yet, which the import says instead of listing nothing.
    std::unique_ptr<TWorkbook> book = OpenWorkbook(SourceTemplatePath());
    QVERIFY(book);
    const TSheetStructure sheet = ReadSheetStructure(book->ReadSheetRange(1, 1, 0, 0));
    QCOMPARE(sheet.classNumber, 11);
    QCOMPARE(sheet.pupilCount, 0);
    QVERIFY(sheet.subjectNames.size() >= 12);
    QVERIFY(sheet.subjectNames.size() <= MaxStandardSubjects);
    QCOMPARE(sheet.subjectNames.first(), QStringLiteral("Українська мова"));
    QVERIFY(sheet.hasDpaSubjects);

    Window t;
    t.w.ImportSheet(CoreFixture("grade9.xlsx"));
    t.w.ImportSheet(SourceTemplatePath());
    QCOMPARE(t.dialogs->messages.size(), 1);
    QCOMPARE(t.dialogs->messages[0].text, QStringLiteral("Не вдалося імпортувати відомість «%1».\n")
                                                  .arg(QFileInfo(SourceTemplatePath()).fileName()) +
                                              NoPupilsMessage());
    QCOMPARE(t.w.lbPupils->count(), 2);
  }

  void filledTemplateSample() {
    Window t;
    t.w.cbOldBlank->setChecked(true);
    t.w.ImportSheet(Fixture(QStringLiteral("data/fixtures/template_sample.xls")));
    QCOMPARE(t.dialogs->messages.size(), 0);
    QCOMPARE(t.w.CurrentClass, cn11_Old);
    QCOMPARE(t.w.StatusPanels[1]->text(), QStringLiteral("11-й клас"));
    QCOMPARE(t.w.lbPupils->count(), 3);
    const TPupil& maria = t.w.Pupils[1];
    QCOMPARE(maria.FIO, QStringLiteral("Петренко_Іваненко Марія Іванівна"));
    QVERIFY(maria.IsFemale);
    QCOMPARE(maria.RegNum, QStringLiteral("018"));
    QCOMPARE(maria.Number, QStringLiteral("01234568"));
    QCOMPARE(maria.Medal, QStringLiteral("золотою"));
    QCOMPARE(maria.Award, QStringLiteral("української мови*та англійської мови"));
    QCOMPARE(t.w.Pupils[0].Average12, QStringLiteral("10,5"));
    QCOMPARE(t.w.Pupils[0].Average200, QStringLiteral("187,3"));
    QVERIFY(t.w.Pupils[2].bDpaWasEmpty);
  }

  void failuresLeavePreviousGraduates_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");  // the whole text, or empty: a Ukrainian text naming the file
    QTest::newRow("not a workbook") << "not_a_workbook.xlsx" << QString();
    QTest::newRow("missing file") << "no_such_file.xlsx" << QString();
    QTest::newRow("zero bytes") << "@empty.xlsx" << QString();
    QTest::newRow("zero bytes, old format") << "@empty.xls" << QString();
    QTest::newRow("folder named as a workbook") << "@class.xlsx/" << QString();
    QTest::newRow("two stars") << "two_stars.xlsx" << QStringLiteral("Файл пошкоджений або має невірний формат");
  }
  void failuresLeavePreviousGraduates() {
    QFETCH(QString, file);
    QFETCH(QString, message);
    QTemporaryDir tmp;
    file = Prepare(tmp, file);
    Window t;
    t.w.ImportSheet(CoreFixture("grade9.xlsx"));
    const QStringList before = Items(t.w.lbPupils);
    const QString sheetBefore = t.w.SheetFileName;
    t.w.ImportSheet(file);
    QCOMPARE(Items(t.w.lbPupils), before);
    QCOMPARE(t.w.Pupils.size(), 2);
    QCOMPARE(t.w.SubjectNames.size(), 3);
    QCOMPARE(t.w.SheetFileName, sheetBefore);
    QCOMPARE(t.dialogs->messages.size(), 1);
    QCOMPARE(t.dialogs->messages[0].icon, QMessageBox::Critical);
    const QString text = t.dialogs->messages[0].text;
    if (message.isEmpty()) {
      QVERIFY2(text.contains(QFileInfo(file).fileName()), qPrintable(text));
      QVERIFY2(ReadsAsUkrainian(text), qPrintable(text));
    } else {
      QCOMPARE(text, message);
    }
    QVERIFY(!t.w.WaitPanel->isVisible());
    QVERIFY(!QApplication::overrideCursor());
  }

  void dropsThatCannotBeReadSayWhy_data() {
    QTest::addColumn<QString>("file");
    QTest::newRow("folder") << "@Відомості/";
    QTest::newRow("zero-byte workbook") << "@порожня.xlsx";
    QTest::newRow("not a workbook inside") << "not_a_workbook.xlsx";
  }
  void dropsThatCannotBeReadSayWhy() {
    QFETCH(QString, file);
    QTemporaryDir tmp;
    file = Prepare(tmp, file);
    Window t;
    t.w.show();
    t.w.HandleDroppedFiles({CoreFixture("grade9.xlsx")});
    QCOMPARE(t.w.lbPupils->count(), 2);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(file)});
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    static_cast<QObject&>(t.w).event(&drop);

    QCOMPARE(t.dialogs->messages.size(), 1);
    QCOMPARE(t.dialogs->messages[0].icon, QMessageBox::Critical);
    const QString text = t.dialogs->messages[0].text;
    QVERIFY2(text.contains(QFileInfo(file).fileName()), qPrintable(text));
    QVERIFY2(ReadsAsUkrainian(text), qPrintable(text));
    QCOMPARE(Items(t.w.lbPupils),
             (QStringList{"Коваленко Олена Петрівна", "Іваненко_Петренко Петро Іванович"}));
    QCOMPARE(t.w.SheetFileName, CoreFixture("grade9.xlsx"));
    QVERIFY(!QApplication::overrideCursor());
    // Nothing is left holding the window: the next drop imports.
    t.w.HandleDroppedFiles({Fixture(QStringLiteral("data/fixtures/template_sample.xls"))});
    QCOMPARE(t.w.lbPupils->count(), 3);
  }

  void stopBeforeReadingIsQuiet() {
    Window t;
    t.w.ImportSheet(CoreFixture("grade9.xlsx"));
    // The stop button is pressed while the workbook opens: the events run before the grid is read.
    QMetaObject::invokeMethod(&t.w, [&] { t.w.WaitPanel->findChild<QPushButton*>("btnStop")->click(); },
                              Qt::QueuedConnection);
    t.w.ImportSheet(Fixture(QStringLiteral("data/fixtures/template_sample.xls")));
    QCOMPARE(t.w.lbPupils->count(), 2);
    QCOMPARE(t.w.CurrentClass, cn9);
    QCOMPARE(t.dialogs->messages.size(), 0);
    QVERIFY(!t.w.StopRequested);
  }

  void stopBetweenRowsKeepsWhatWasRead_data() {
    QTest::addColumn<int>("stopAt");  // the row index before which the stop is seen; -1 never
    QTest::addColumn<int>("read");
    QTest::newRow("before the first row") << 0 << 0;
    QTest::newRow("between rows") << 2 << 2;
    QTest::newRow("never") << -1 << 4;
  }
  void stopBetweenRowsKeepsWhatWasRead() {
    QFETCH(int, stopAt);
    QFETCH(int, read);
    std::unique_ptr<TWorkbook> book = OpenWorkbook(CoreFixture("too_many_subjects.xlsx"));
    QVERIFY(book);
    const TSheetGrid grid = book->ReadSheetRange(1, 1, 0, 0);
    TSheetLoadResult result;
    result.sheet = ReadSheetStructure(grid);
    int asked = 0;
    ReadPupilRows(grid, result, [&] { return asked++ == stopAt; });
    QCOMPARE(result.rowsRead, read);
    QCOMPARE(result.outcome, read == 0 ? TSheetLoadResult::Stopped : TSheetLoadResult::Loaded);
    QCOMPARE(result.pupils.size(), 4);  // the records are sized before the rows are read
    for (int i = 0; i < 4; ++i)
      QCOMPARE(result.pupils[i].FIO, i < read ? QStringLiteral("Учень %1").arg(i) : QString());
    QCOMPARE(result.tooManySubjects, read > 0);  // the first row has 25 marks
  }

  void stopDuringTheReadEndsCleanly() {
    const QString big = BigClass(BigClassSize);
    QVERIFY(!big.isEmpty());
    Window t;
    t.w.show();
    t.w.ImportSheet(CoreFixture("grade9.xlsx"));
    const QStringList before = Items(t.w.lbPupils);
    // Pressed while the class is read: the first turn of the loop with the panel up comes
    // before the reading starts, the second one during it.
    int turns = 0;
    QTimer press;
    QObject::connect(&press, &QTimer::timeout, [&] {
      if (!t.w.WaitPanel->isVisible() || ++turns < 2) return;
      t.w.WaitPanel->btnStop->click();
      press.stop();
    });
    press.start(0);
    t.w.ImportSheet(big);
    QVERIFY(!press.isActive());

    // Either the stop came before any row (the previous class stays) or between rows (the
    // rows read so far are listed, in order); never a mix of both.
    const QStringList items = Items(t.w.lbPupils);
    if (items != before) {
      QCOMPARE(t.w.Pupils.size(), BigClassSize);
      QVERIFY(!items.isEmpty());
      for (int i = 0; i < items.size(); ++i) QCOMPARE(items[i], ClassSheet::GraduateName(i));
      QCOMPARE(t.w.Pupils[items.size() - 1].FIO, items.last());
    } else {
      QCOMPARE(t.w.Pupils.size(), 2);
      QCOMPARE(t.w.SheetFileName, CoreFixture("grade9.xlsx"));
    }
    for (const TFakeDialogs::Message& m : t.dialogs->messages) QCOMPARE(m.icon, QMessageBox::Warning);
    QVERIFY(!t.w.StopRequested);
    QVERIFY(!t.w.WaitPanel->isVisible());
    QVERIFY(!QApplication::overrideCursor());
  }

  void bigClassImportsWhileTheWindowPaints() {
    const QString big = BigClass(BigClassSize);
    QVERIFY(!big.isEmpty());
    Window t;
    t.Start();
    t.w.ImportSheet(CoreFixture("grade9.xlsx"));
    TPaintCounter painted;
    t.w.WaitPanel->installEventFilter(&painted);

    // While the class is read the window's loop turns: timers fire, the wait panel paints,
    // and the list shows the previous class until the new one is there as a whole.
    std::set<int> listedMeanwhile;
    int turns = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
      if (!t.w.WaitPanel->isVisible()) return;
      ++turns;
      listedMeanwhile.insert(t.w.lbPupils->count());
    });
    tick.start(0);
    t.w.ImportSheet(big);
    tick.stop();

    QVERIFY(turns > 1);  // one turn comes before the reading starts
    QVERIFY(painted.paints > 0);
    QCOMPARE(listedMeanwhile, std::set<int>{2});
    QCOMPARE(t.w.lbPupils->count(), BigClassSize);
    QCOMPARE(t.w.Pupils.size(), BigClassSize);
    QCOMPARE(t.w.lbPupils->currentRow(), 0);
    QCOMPARE(t.w.lbPupils->item(BigClassSize - 1)->text(), ClassSheet::GraduateName(BigClassSize - 1));
    QCOMPARE(t.w.Pupils[BigClassSize - 1].FIO, ClassSheet::GraduateName(BigClassSize - 1));
    QCOMPARE(t.w.Pupils[1].Marks.size(), 30);
    QCOMPARE(t.w.CurrentClass, cn11);
    QCOMPARE(t.w.SheetFileName, big);
    // 30 marks a row: the warning once, after the import.
    QCOMPARE(t.dialogs->messages.size(), 1);
    QCOMPARE(t.dialogs->messages[0].icon, QMessageBox::Warning);
    QVERIFY(!t.w.WaitPanel->isVisible());
  }

  void windowClosedDuringTheReadQuitsCleanly() {
    // The user closes the program while a big class is read: the application's loop ends, the
    // import stops reading and takes nothing over.
    const QString big = BigClass(BigClassSize);
    QVERIFY(!big.isEmpty());
    Window t;
    t.w.show();
    t.w.ImportSheet(CoreFixture("grade9.xlsx"));
    int turns = 0;
    QTimer close;
    QObject::connect(&close, &QTimer::timeout, [&] {
      if (!t.w.WaitPanel->isVisible() || ++turns < 2) return;
      close.stop();
      t.w.close();  // the last window: the application quits
    });
    QTimer::singleShot(0, &t.w, [&] {
      close.start(0);
      t.w.ImportSheet(big);
    });
    QTimer hung;  // a hung import ends the test, not the run
    hung.setSingleShot(true);
    QObject::connect(&hung, &QTimer::timeout, qApp, &QCoreApplication::quit);
    hung.start(60000);
    QApplication::exec();
    QVERIFY(hung.isActive());
    QVERIFY(!close.isActive());
    QVERIFY(!t.w.isVisible());
    QCOMPARE(t.w.lbPupils->count(), 2);
    QCOMPARE(t.w.SheetFileName, CoreFixture("grade9.xlsx"));
    QCOMPARE(t.dialogs->messages.size(), 0);
    QVERIFY(!t.w.WaitPanel->isVisible());
    QVERIFY(!t.w.StopRequested);
    QVERIFY(!QApplication::overrideCursor());
  }

  void windowDestroyedDuringTheRead() {
    // The window goes while its import is reading: its reading is stopped and awaited, and the
    // import touches nothing of it afterwards.
    const QString big = BigClass(BigClassSize);
    QVERIFY(!big.isEmpty());
    auto* window = new TMainF;
    window->SetDialogs(std::make_unique<TFakeDialogs>());
    QPointer<TMainF> watched(window);
    int turns = 0;
    QTimer destroy;
    QObject::connect(&destroy, &QTimer::timeout, [&] {
      // The hourglass shows the import is on; its second turn is while the class is read.
      if (!QApplication::overrideCursor() || ++turns < 2) return;
      destroy.stop();
      delete window;
    });
    destroy.start(0);
    window->ImportSheet(big);
    QVERIFY(!watched);
    QVERIFY(!QApplication::overrideCursor());
  }

  void graduatesWithoutGender() {
    Window t;
    t.w.ImportSheet(CoreFixture("no_gender.xlsx"));
    QCOMPARE(t.dialogs->messages.size(), 1);
    QCOMPARE(t.dialogs->messages[0].text,
             QStringLiteral("Не вказано стать:\n\nБойко Андрій\nДмитренко Олег\n"));
    QCOMPARE(t.w.lbPupils->count(), 3);
    QCOMPARE(t.w.lbPupils->currentRow(), 0);
    QVERIFY(!t.w.Pupils[0].IsFemale);
    QVERIFY(t.w.Pupils[1].IsFemale);
    QVERIFY(t.w.sPageControl1->currentWidget() != t.w.tshPrint);
  }

  void tooManySubjectsWarnsOnce() {
    Window t;
    auto* probe = new TCursorProbe;
    t.w.SetDialogs(std::unique_ptr<IDialogs>(probe));
    t.dialogs = probe;
    probe->window = &t.w;
    probe->folder = Fixture(QStringLiteral("core/fixtures"));
    t.w.resize(1000, 700);
    t.w.ImportSheet(CoreFixture("too_many_subjects.xlsx"));
    QCOMPARE(t.w.lbPupils->count(), 4);  // every row filled: the last used row is a graduate
    QCOMPARE(t.w.Pupils[0].SubjCount, 25);
    QCOMPARE(t.dialogs->messages.size(), 2);  // the warning, then the probe's folder refused
    QCOMPARE(t.dialogs->messages[0].icon, QMessageBox::Warning);
    QVERIFY(t.dialogs->messages[0].text.startsWith(
        QStringLiteral("Стандартний бланк не розрахований на таку кількість предметів.")));
    QCOMPARE(t.dialogs->popupMenus, QList<QMenu*>{t.w.MainPopupMenu});
    QCOMPARE(t.dialogs->popups[0], QPoint(500, 350));
    // Neither the hourglass nor the import's hold on the window lasts into the warning and its menu.
    QCOMPARE(probe->waitCursorAtMessage.first(), false);
    QCOMPARE(probe->waitCursorAtMenu, QList<bool>{false});
    QCOMPARE(probe->busyAtMessage, QList<bool>{false});
  }

  // The first filter takes all three formats at once; the dialog opens where the last sheet
  // came from, or in the documents folder when there is none (or it is gone).
  void openCommandUsesFilterAndFolder_data() {
    QTest::addColumn<QString>("before");  // imported first: a core fixture, "@" a copy that is then removed
    QTest::addColumn<bool>("inSheetFolder");
    QTest::newRow("nothing imported yet") << QString() << false;
    QTest::newRow("after an import") << "grade9.xlsx" << true;
    QTest::newRow("the last sheet's folder is gone") << "@grade9.xlsx" << false;
  }
  void openCommandUsesFilterAndFolder() {
    QFETCH(QString, before);
    QFETCH(bool, inSheetFolder);
    Window t;
    auto* dialogs = new TFolderDialogs;
    t.w.SetDialogs(std::unique_ptr<IDialogs>(dialogs));
    QTemporaryDir tmp;
    QString sheetFolder;
    if (!before.isEmpty()) {
      QString sheet = CoreFixture(before.mid(before.startsWith(u'@') ? 1 : 0));
      if (before.startsWith(u'@')) {
        QVERIFY(QDir(tmp.path()).mkdir(QStringLiteral("Відомості")));
        const QString copy = tmp.filePath(QStringLiteral("Відомості/") + QFileInfo(sheet).fileName());
        QVERIFY(QFile::copy(sheet, copy));
        sheet = copy;
      }
      t.w.ImportSheet(sheet);
      QCOMPARE(t.w.lbPupils->count(), 2);
      sheetFolder = QFileInfo(sheet).absolutePath();
      if (before.startsWith(u'@')) QVERIFY(QDir(sheetFolder).removeRecursively());
    }
    dialogs->openAnswers << CoreFixture("grade9.xlsx");
    t.w.findChild<QAction*>("acImportFromExcel")->trigger();
    QCOMPARE(t.w.lbPupils->count(), 2);
    const QStringList filters = dialogs->openFilters[0].split(QStringLiteral(";;"));
    QCOMPARE(filters.first(), QStringLiteral("Відомості (*.xlsx *.xls *.ods)"));
    QVERIFY(filters.contains(QStringLiteral("Файли MS Excel (*.xls *.xlsx)")));
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QVERIFY(!documents.isEmpty());
    QCOMPARE(dialogs->folders, QStringList{inSheetFolder ? sheetFolder : documents});
  }

  // The empty list says how to fill it, and only while it is empty.
  void emptyListSaysWhatToDo() {
    Window t;
    t.Start();
    const auto* hint = t.w.lbPupils->findChild<QLabel*>(QStringLiteral("lblPupilsEmpty"));
    QVERIFY(hint);
    QCOMPARE(hint->text(),
             QStringLiteral("Перетягніть сюди відомість (.xlsx, .xls, .ods) або натисніть Ctrl+O"));
    QCOMPARE(t.w.findChild<QAction*>("acImportFromExcel")->shortcut(),
             QKeySequence(QStringLiteral("Ctrl+O")));
    QVERIFY(hint->isVisible());
    QVERIFY(t.w.lbPupils->viewport()->rect().contains(hint->geometry()));
    QVERIFY(hint->width() > t.w.lbPupils->viewport()->width() / 2);

    t.w.ImportSheet(CoreFixture("grade9.xlsx"));
    QCOMPARE(t.w.lbPupils->count(), 2);
    QVERIFY(!hint->isVisible());
    t.w.ImportSheet(CoreFixture("two_stars.xlsx"));  // refused: the graduates stay, and so does the list
    QVERIFY(!hint->isVisible());

    t.w.lbPupils->clear();
    QVERIFY(hint->isVisible());
  }
};

QTEST_MAIN(TstImport)
#include "tst_import.moc"
