// The layout file commands of the main window: open, save, save as, restore the defaults, a
// dropped layout file, the remembered layout at start, the unsaved-changes label and status
// note, and the question about unsaved changes when the window closes.
#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <QtTest>

#include "TestKit.h"
#include "TestWindow.h"
#include "layout/BlankSettingsDialog.h"
#include "layout/ImgLine.h"
#include "layout/PreviewLayers.h"

namespace {
const QString kModifiedStatus = QStringLiteral("Зміни макету бланку не збережені !");
const QString kCloseQuestion = QStringLiteral("Зміни макету бланку не збережені! Зберегти?");
const QString kRestored = QStringLiteral("Встановлені налаштування макету за замовчуванням");
const QString kNotWorkbook = QStringLiteral("Це не файл Excel та не файл налаштуваннь макету бланка");
const QString kFilter = QStringLiteral("Файли макетів бланків (*.blf)");

// A layout fitted to other blanks: the name lines 7 mm to the right of the defaults.
const QByteArray kFitted = "[Fio1Line]\r\nX=12\r\n";

const QRgb kStain = qRgba(255, 0, 0, 255);
void Stain(TMainF& w) {
  w.ImgBlank->Image().setPixel(0, 0, kStain);
  w.ImgPreview->Image().setPixel(0, 0, kStain);
}
bool Stained(const TMainF& w) {
  return w.ImgBlank->Image().pixel(0, 0) == kStain || w.ImgPreview->Image().pixel(0, 0) == kStain;
}

TCommonSettings Stored(const QString& folder) {
  TCommonSettings s = TCommonSettings::Defaults();
  LoadCommonSettings(folder, folder, s, false);
  return s;
}

QString Quoted(const QString& name) { return QStringLiteral("\"%1\"").arg(name); }

struct TLayoutWindow : TTestWindow {
  QWindow* win = nullptr;
  bool Ready() {
    Start();
    w.activateWindow();
    if (!QTest::qWaitForWindowActive(&w)) return false;
    win = w.windowHandle();
    return true;
  }
  // SeriaLine one millimetre to the right with the arrow key, as the user moves it.
  void MoveSeria() {
    TImgLine* seria = w.Marker(SeriaLine);
    QTest::mouseClick(win, Qt::LeftButton, {}, seria->mapTo(&w, QPoint(seria->width() / 2, TImgLine::LineRow)));
    QTest::keyClick(win, Qt::Key_Right);
  }
  // The state the label, the save command and status panel 2 show agree with the document.
  bool ShowsModified(bool modified) const {
    return w.LayoutDoc.IsModified() == modified && w.lblModified->isVisible() == modified &&
           w.acSaveBlankSettings->isEnabled() == modified &&
           w.StatusPanels[2]->text() == (modified ? kModifiedStatus : QString());
  }
  bool Names(const QString& layoutName) const {
    return w.windowTitle().endsWith(QStringLiteral("- Налаштування макету: ") + Quoted(layoutName)) &&
           w.BlankSettingsF->windowTitle() ==
               QStringLiteral("Налаштування макету бланка Додатку: ") + Quoted(layoutName);
  }
};
}  // namespace

class TstLayoutCommands : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { UseUkrainianTestEnvironment(); }

  // --- The remembered layout at start ---

  // The file named in the settings is loaded at start; a name whose file is gone stays in the
  // captions, and the next save writes the file there again.
  void layoutAtStart_data() {
    QTest::addColumn<QString>("remembered");  // a file name, "" for none
    QTest::addColumn<bool>("exists");
    QTest::newRow("a layout file") << "Ліцей.blf" << true;
    QTest::newRow("a file that is gone") << "Старий.blf" << false;
    QTest::newRow("none") << "" << false;
  }
  void layoutAtStart() {
    QFETCH(QString, remembered);
    QFETCH(bool, exists);
    QTemporaryDir dir;
    const QString path = remembered.isEmpty() ? QString() : dir.filePath(remembered);
    if (exists) QVERIFY(WriteAll(path, kFitted));
    TLayoutWindow t;
    TCommonSettings s = TCommonSettings::Defaults();
    s.LastFileName = path;
    QVERIFY(SaveCommonSettings(t.w.DataFolder, s));
    QVERIFY(t.Ready());

    QCOMPARE(t.w.LayoutDoc.FileName(), path);
    QVERIFY(t.Names(path.isEmpty() ? QStringLiteral("За замовчуванням") : QFileInfo(path).completeBaseName()));
    for (TLineId id : {Fio1Line, Fio2Line, School1Line, School2Line}) QCOMPARE(t.w.Layout.X(id), exists ? 12 : 5);
    QCOMPARE(t.w.Marker(Fio2Line)->x(), t.w.Marker(Fio1Line)->x());
    QCOMPARE(t.w.acRestoreDefaultBlank->isEnabled(), exists);
    QVERIFY(t.ShowsModified(false));
    QVERIFY(!t.w.acUndo->isEnabled());

    t.MoveSeria();
    QVERIFY(t.ShowsModified(true));
    t.dialogs->saveAnswers << dir.filePath("Новий.blf");
    QTest::keyClick(t.win, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(t.ShowsModified(false));
    const QString written = path.isEmpty() ? dir.filePath("Новий.blf") : path;
    QCOMPARE(t.w.LayoutDoc.FileName(), written);
    QCOMPARE(t.dialogs->openFilters.size(), path.isEmpty() ? 1 : 0);  // a save dialog only without a name
    QVERIFY(ReadAll(written).contains("[SeriaLine]\r\nX=31\r\n"));
  }

  // --- Open, save and save as ---

  void openLayout_data() {
    QTest::addColumn<bool>("chosen");
    QTest::newRow("a file chosen") << true;
    QTest::newRow("cancelled") << false;
  }
  void openLayout() {
    QFETCH(bool, chosen);
    QTemporaryDir dir;
    const QString path = dir.filePath("Гімназія.blf");
    QVERIFY(WriteAll(path, kFitted));
    TLayoutWindow t;
    QVERIFY(t.Ready());
    if (chosen) t.dialogs->openAnswers << path;
    Stain(t.w);
    t.w.acOpenBlank->trigger();
    QCOMPARE(t.dialogs->openFilters, QStringList{kFilter});
    QCOMPARE(t.w.LayoutDoc.FileName(), chosen ? path : QString());
    QVERIFY(t.Names(chosen ? QStringLiteral("Гімназія") : QStringLiteral("За замовчуванням")));
    QCOMPARE(t.w.Layout.X(School2Line), chosen ? 12 : 5);
    QCOMPARE(t.w.acRestoreDefaultBlank->isEnabled(), chosen);
    QCOMPARE(Stained(t.w), !chosen);
    QVERIFY(t.ShowsModified(false));
  }

  // Opening or dropping another layout over unsaved moves asks first, as closing does:
  // Cancel keeps the fitted layout, No lets it go, Yes writes it before the other one loads.
  void unsavedMovesBeforeAnotherLayout_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("answer");
    QTest::newRow("open, Cancel") << "open" << int(QMessageBox::Cancel);
    QTest::newRow("open, No") << "open" << int(QMessageBox::No);
    QTest::newRow("open, Yes") << "open" << int(QMessageBox::Yes);
    QTest::newRow("drop, Cancel") << "drop" << int(QMessageBox::Cancel);
    QTest::newRow("drop, Yes") << "drop" << int(QMessageBox::Yes);
  }
  void unsavedMovesBeforeAnotherLayout() {
    QFETCH(QString, how);
    QFETCH(int, answer);
    QTemporaryDir dir;
    const QString other = dir.filePath("Інший.blf");
    const QString fitted = dir.filePath("Підігнаний.blf");
    QVERIFY(WriteAll(other, kFitted));
    TLayoutWindow t;
    QVERIFY(t.Ready());
    t.MoveSeria();
    t.dialogs->answers << QMessageBox::StandardButton(answer);
    t.dialogs->saveAnswers << fitted;
    t.dialogs->openAnswers << other;
    if (how == u"open") {
      t.w.acOpenBlank->trigger();
    } else {
      QMimeData mime;
      mime.setUrls({QUrl::fromLocalFile(other)});
      QDragEnterEvent enter(t.w.rect().center(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(&t.w, &enter);
      QDropEvent drop(t.w.rect().center(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(&t.w, &drop);
    }

    QCOMPARE(t.dialogs->messages.size(), 1);
    QCOMPARE(t.dialogs->messages[0].text, kCloseQuestion);
    const bool loaded = answer != QMessageBox::Cancel;
    QCOMPARE(t.w.LayoutDoc.FileName(), loaded ? other : QString());
    QCOMPARE(t.w.Layout.X(School1Line), loaded ? 12 : 5);
    QCOMPARE(t.w.Layout.X(SeriaLine), loaded ? 30 : 31);
    QVERIFY(t.ShowsModified(!loaded));
    // Yes wrote the moved layout before the other one replaced it.
    QCOMPARE(ReadAll(fitted).contains("[SeriaLine]\r\nX=31\r\n"), answer == QMessageBox::Yes);
  }

  // Every way of saving writes the layout and clears the modified state; a cancelled file
  // dialog leaves everything as it was. Saving keeps the history: an undo after it leaves the
  // saved layout, so it is modified again.
  void saveLayout_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("chosen");
    QTest::newRow("command, dialog cancelled") << "command" << false;
    QTest::newRow("label, dialog cancelled") << "label" << false;
    QTest::newRow("command") << "command" << true;
    QTest::newRow("Ctrl+S") << "keys" << true;
    QTest::newRow("click on the label") << "label" << true;
    QTest::newRow("menu: save as") << "save as" << true;
  }
  void saveLayout() {
    QFETCH(QString, how);
    QFETCH(bool, chosen);
    QTemporaryDir dir;
    const QString path = dir.filePath("Школа 5.blf");
    TLayoutWindow t;
    QVERIFY(t.Ready());
    t.MoveSeria();
    QVERIFY(t.ShowsModified(true));
    if (chosen) t.dialogs->saveAnswers << path;
    if (how == "command") t.w.acSaveBlankSettings->trigger();
    if (how == "keys") QTest::keyClick(t.win, Qt::Key_S, Qt::ControlModifier);
    if (how == "label") QTest::mouseClick(t.w.lblModified, Qt::LeftButton);
    if (how == "save as") {
      QVERIFY(t.w.MainMenu->actions().contains(t.w.acSaveBlankAs));
      t.w.acSaveBlankAs->trigger();
    }
    QCOMPARE(t.dialogs->openFilters, QStringList{kFilter});
    QCOMPARE(QFile::exists(path), chosen);
    QVERIFY(t.ShowsModified(!chosen));
    QCOMPARE(t.w.LayoutDoc.FileName(), chosen ? path : QString());
    QCoreApplication::processEvents();  // the applied notification
    QVERIFY(t.Names(chosen ? QStringLiteral("Школа 5") : QStringLiteral("За замовчуванням")));
    if (!chosen) return;
    QVERIFY(ReadAll(path).contains("[SeriaLine]\r\nX=31\r\nY=22\r\nL=10\r\n"));

    t.w.acUndo->trigger();
    QCOMPARE(t.w.Layout.X(SeriaLine), 30);
    QVERIFY(t.ShowsModified(true));
    QVERIFY(ReadAll(path).contains("[SeriaLine]\r\nX=31\r\n"));  // undo writes nothing
  }

  // The dialog's Apply notifies the window, which redraws the page and names the file once
  // the dialog's click has been handled.
  void appliedLayoutRedrawn() {
    QTemporaryDir dir;
    const QString path = dir.filePath("Новий макет.blf");
    TLayoutWindow t;
    QVERIFY(t.Ready());
    t.w.LayoutFields.SetText(TField::edFio1X, QStringLiteral("20"));
    t.dialogs->saveAnswers << path;
    Stain(t.w);
    QVERIFY(t.w.LayoutDoc.Apply(t.w.Dialogs(), &t.w));
    QVERIFY(Stained(t.w));
    QTRY_VERIFY(!Stained(t.w));
    QVERIFY(t.Names(QStringLiteral("Новий макет")));
    QCOMPARE(t.w.Layout.X(School1Line), 20);
    QCOMPARE(t.w.Marker(School1Line)->x(), t.w.Marker(Fio1Line)->x());
    QVERIFY(t.w.acRestoreDefaultBlank->isEnabled());
  }

  // A layout opened in the dialog and the dialog then cancelled: the page and the captions
  // show the layout the lines now have.
  void dialogOpenThenCancel() {
    QTemporaryDir dir;
    const QString path = dir.filePath("З діалогу.blf");
    QVERIFY(WriteAll(path, kFitted));
    TLayoutWindow t;
    QVERIFY(t.Ready());
    t.dialogs->openAnswers << path;
    Stain(t.w);
    QTimer::singleShot(0, t.w.BlankSettingsF, [&t] {
      t.w.BlankSettingsF->btnOpen->click();
      t.w.BlankSettingsF->btnCancel->click();
    });
    t.w.acBlankSettings->trigger();
    QVERIFY(!t.w.BlankSettingsF->isVisible());
    QCOMPARE(t.w.Layout.X(Fio2Line), 12);
    QVERIFY(!Stained(t.w));
    QVERIFY(t.Names(QStringLiteral("З діалогу")));
  }

  // --- Restoring the defaults ---

  // No question and no save: the defaults, no file, nothing modified, the history kept.
  void restoreDefaults() {
    QTemporaryDir dir;
    const QString path = dir.filePath("Ліцей.blf");
    QVERIFY(WriteAll(path, kFitted));
    TLayoutWindow t;
    QVERIFY(t.Ready());
    t.dialogs->openAnswers << path;
    t.w.acOpenBlank->trigger();
    t.MoveSeria();
    QVERIFY(t.ShowsModified(true));
    QVERIFY(t.w.acRestoreDefaultBlank->isEnabled());
    Stain(t.w);

    t.w.acRestoreDefaultBlank->trigger();
    QCOMPARE(t.dialogs->messages.size(), 1);
    QCOMPARE(t.dialogs->messages[0].icon, QMessageBox::Information);
    QCOMPARE(t.dialogs->messages[0].text, kRestored);
    QVERIFY(t.ShowsModified(false));
    QVERIFY(!t.w.acRestoreDefaultBlank->isEnabled());
    QVERIFY(t.w.LayoutDoc.FileName().isEmpty());
    QVERIFY(t.Names(QStringLiteral("За замовчуванням")));
    QCOMPARE(t.w.Layout.X(SeriaLine), 30);
    QCOMPARE(t.w.Layout.X(Fio2Line), 5);
    QVERIFY(!Stained(t.w));
    QCOMPARE(ReadAll(path), kFitted);  // nothing saved
    QVERIFY(t.w.acUndo->isEnabled());  // the recorded move can still be taken back
  }

  // --- A dropped layout file ---

  // ".blf" loads as the layout and becomes current; the extension is compared with its case.
  void droppedLayout_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("loaded");
    QTest::newRow(".blf") << "Бланки 2024.blf" << true;
    QTest::newRow(".BLF") << "Бланки 2024.BLF" << false;
  }
  void droppedLayout() {
    QFETCH(QString, name);
    QFETCH(bool, loaded);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QVERIFY(WriteAll(path, kFitted));
    TLayoutWindow t;
    QVERIFY(t.Ready());
    Stain(t.w);
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path)});
    const QPoint at = t.w.rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&t.w, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&t.w, &drop);

    QCOMPARE(t.w.LayoutDoc.FileName(), loaded ? path : QString());
    QCOMPARE(t.w.Layout.X(School1Line), loaded ? 12 : 5);
    QVERIFY(t.Names(loaded ? QStringLiteral("Бланки 2024") : QStringLiteral("За замовчуванням")));
    QCOMPARE(t.w.acRestoreDefaultBlank->isEnabled(), loaded);
    QCOMPARE(Stained(t.w), !loaded);
    if (loaded) {
      QVERIFY(t.dialogs->messages.isEmpty());
    } else {
      QCOMPARE(t.dialogs->messages.size(), 1);
      QCOMPARE(t.dialogs->messages[0].text, kNotWorkbook);
    }
  }

  // --- Closing with unsaved changes ---

  // Cancel keeps the window and everything in it; No closes without writing; Yes saves, then
  // closes, and stays open when nothing was saved. The settings remember the layout file.
  void closeQuestion_data() {
    QTest::addColumn<bool>("moved");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("chosen");  // a file given to the save dialog
    QTest::addColumn<bool>("closes");
    QTest::newRow("nothing to save") << false << int(QMessageBox::NoButton) << false << true;
    QTest::newRow("Cancel") << true << int(QMessageBox::Cancel) << false << false;
    QTest::newRow("No") << true << int(QMessageBox::No) << false << true;
    QTest::newRow("Yes") << true << int(QMessageBox::Yes) << true << true;
    QTest::newRow("Yes, save dialog cancelled") << true << int(QMessageBox::Yes) << false << false;
  }
  void closeQuestion() {
    QFETCH(bool, moved);
    QFETCH(int, answer);
    QFETCH(bool, chosen);
    QFETCH(bool, closes);
    QTemporaryDir dir;
    const QString path = dir.filePath("На виході.blf");
    QString dataFolder;
    {
      TLayoutWindow t;
      QVERIFY(t.Ready());
      dataFolder = t.w.DataFolder;
      if (moved) t.MoveSeria();
      t.dialogs->answers << QMessageBox::StandardButton(answer);
      if (chosen) t.dialogs->saveAnswers << path;

      QCOMPARE(t.w.close(), closes);
      QCOMPARE(t.w.isVisible(), !closes);
      if (moved) {
        QCOMPARE(t.dialogs->messages.size(), 1);
        QCOMPARE(t.dialogs->messages[0].icon, QMessageBox::Question);
        QCOMPARE(t.dialogs->messages[0].text, kCloseQuestion);
        QCOMPARE(t.dialogs->messages[0].buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      } else {
        QVERIFY(t.dialogs->messages.isEmpty());
      }
      QCOMPARE(QFile::exists(path), chosen);
      if (!closes) {
        QVERIFY(t.ShowsModified(true));
        QCOMPARE(t.w.Layout.X(SeriaLine), 31);
        QVERIFY(t.w.acUndo->isEnabled());
        QCOMPARE(t.w.ActiveLine, t.w.Marker(SeriaLine));
      }
    }
    if (chosen) QVERIFY(ReadAll(path).contains("[SeriaLine]\r\nX=31\r\n"));
    QCOMPARE(Stored(dataFolder).LastFileName, chosen ? path : QString());
  }
};

QTEST_MAIN(TstLayoutCommands)
#include "tst_layoutcommands.moc"
