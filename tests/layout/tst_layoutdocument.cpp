// The layout as a document: undo of moves, the modified state as "differs from what was last
// saved or loaded", Restore defaults, and the file commands with their dialogs and failures.
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "FakeDialogs.h"
#include "TestKit.h"
#include "layout/LayoutDocument.h"
#include "layout/LayoutFile.h"

namespace {
QList<bool> Flags(const QSignalSpy& spy) {
  QList<bool> flags;
  for (const QList<QVariant>& args : spy) flags << args.at(0).toBool();
  return flags;
}

// A document over its own layout and fields, with every signal recorded.
struct TDoc {
  TLayoutModel Layout;
  TLayoutFields Fields;
  TLayoutDocument Doc{Layout, Fields};
  TFakeDialogs Dialogs;
  QSignalSpy Modified{&Doc, &TLayoutDocument::modifiedChanged};
  QSignalSpy UndoEnabled{&Doc, &TLayoutDocument::undoEnabledChanged};
  QSignalSpy RestoreEnabled{&Doc, &TLayoutDocument::restoreEnabledChanged};
  QSignalSpy Applied{&Doc, &TLayoutDocument::applied};
  QSignalSpy FileNameChanged{&Doc, &TLayoutDocument::fileNameChanged};

  TDoc() { Doc.InitLayout(); }

  // What the window does for a drag or an arrow key: the line moves, then the move is recorded.
  void Move(TLineId id, int dx, double dy) {
    const int oldX = Layout.X(id);
    const double oldY = Layout.Y(id);
    Layout.SetX(id, oldX + dx);
    Layout.SetY(id, oldY + dy);
    Doc.RecordMove(id, oldX, oldY);
  }
};

// A layout file with Fio1Line and DayLine away from the defaults.
const QByteArray kFitted =
    "[Fio1Line]\r\nX=9\r\nY=33,5\r\n[DayLine]\r\nX=20\r\nY=130\r\n"
    "[NonLinesData]\r\nPageWidth=205\r\n";
}  // namespace

class TstLayoutDocument : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { UseUkrainianTestEnvironment(); }

  // Each undo takes one move back; linked lines follow both ways; the last one leaves the
  // layout unmodified with Restore defaults disabled.
  void undoTakesMovesBackOneByOne_data() {
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("follower");  // a line linked to it
    QTest::addColumn<QList<QPointF>>("steps");
    QTest::newRow("DayLine down, 0.2 down, right")
        << int(DayLine) << int(MonthLine) << QList<QPointF>{{0, 1}, {0, 0.2}, {1, 0}};
    QTest::newRow("Fio1Line sideways and up")
        << int(Fio1Line) << int(Fio2Line) << QList<QPointF>{{1, 0}, {3, 0}, {0, -1}};
  }
  void undoTakesMovesBackOneByOne() {
    QFETCH(int, line);
    QFETCH(int, follower);
    QFETCH(QList<QPointF>, steps);
    const TLineId id = TLineId(line);
    TDoc d;
    QVERIFY(!d.Doc.IsModified());
    QVERIFY(!d.Doc.CanRestoreDefaults());

    QList<TLineGeom> before;
    for (const QPointF& step : steps) {
      before << d.Layout.GetLineGeom(id);
      d.Move(id, int(step.x()), step.y());
      // The linked line has followed.
      if (TLayoutModel::Kind(TLineId(follower)) == lkXLinked)
        QCOMPARE(d.Layout.X(TLineId(follower)), d.Layout.X(id));
      else
        QCOMPARE(d.Layout.Y(TLineId(follower)), d.Layout.Y(id));
    }
    QVERIFY(d.Doc.IsModified());
    QVERIFY(d.Doc.CanUndo());
    QVERIFY(d.Doc.CanRestoreDefaults());

    for (int i = int(steps.size()) - 1; i >= 0; --i) {
      d.Doc.Undo();
      QCOMPARE(d.Layout.X(id), before[i].X);
      QCOMPARE(d.Layout.Y(id), before[i].Y);
      if (TLayoutModel::Kind(TLineId(follower)) == lkXLinked)
        QCOMPARE(d.Layout.X(TLineId(follower)), before[i].X);
      else
        QCOMPARE(d.Layout.Y(TLineId(follower)), before[i].Y);
      QCOMPARE(d.Doc.IsModified(), i > 0);
      QCOMPARE(d.Doc.CanRestoreDefaults(), i > 0);
    }
    QVERIFY(!d.Doc.CanUndo());
    QCOMPARE(d.Layout.NameCenterX, TLayoutModel().NameCenterX);
    // The fields agree with the lines again: applying them moves nothing.
    const TLineGeom now = d.Layout.GetLineGeom(id);
    d.Fields.ApplySettings(d.Layout);
    QCOMPARE(d.Layout.X(id), now.X);
    QCOMPARE(d.Layout.Y(id), now.Y);
    // Each state announced once, when it really changed.
    QCOMPARE(Flags(d.Modified), (QList<bool>{true, false}));
    QCOMPARE(Flags(d.UndoEnabled), (QList<bool>{true, false}));
    QCOMPARE(Flags(d.RestoreEnabled), (QList<bool>{true, false}));
    d.Doc.Undo();  // nothing left: nothing happens
    QCOMPARE(d.Layout.X(id), before[0].X);
  }

  // A press and release without movement records nothing.
  void aClickIsNotAMove() {
    TDoc d;
    d.Move(SeriaLine, 0, 0);
    QVERIFY(!d.Doc.CanUndo());
    QVERIFY(!d.Doc.IsModified());
    QVERIFY(!d.Doc.CanRestoreDefaults());
  }

  // Modified means "differs from what was last saved": undo past a save marks it again, undo
  // back to the save point clears it, and a new move after undoing past the save point keeps it.
  void modifiedFollowsTheSavePoint() {
    QTemporaryDir dir;
    const QString path = dir.filePath("fitted.blf");
    TDoc d;
    d.Doc.SetFileName(path);
    d.Move(SeriaLine, 2, 0);
    QVERIFY(d.Doc.Apply(d.Dialogs, nullptr));
    QVERIFY(!d.Doc.IsModified());
    QVERIFY(d.Doc.CanUndo());  // saving keeps the history
    const QByteArray saved = ReadAll(path);
    QVERIFY(saved.contains("[SeriaLine]\r\nX=32\r\n"));

    d.Move(SeriaLine, 0, 1);
    QVERIFY(d.Doc.IsModified());
    d.Doc.Undo();  // back to the save point
    QVERIFY(!d.Doc.IsModified());
    d.Doc.Undo();  // past it: the layout differs from the file again
    QCOMPARE(d.Layout.X(SeriaLine), 30);
    QVERIFY(d.Doc.IsModified());
    QVERIFY(!d.Doc.CanUndo());
    QCOMPARE(ReadAll(path), saved);  // undo does not write

    d.Move(SeriaLine, 2, 0);  // same position as saved, but by another way: still unsaved work
    QVERIFY(d.Doc.IsModified());
    QVERIFY(d.Doc.Apply(d.Dialogs, nullptr));
    QVERIFY(!d.Doc.IsModified());
    QCOMPARE(Flags(d.Modified), (QList<bool>{true, false, true, false, true, false}));
    QVERIFY(d.Dialogs.messages.isEmpty());
  }

  // Restore defaults: the built-in layout, no file, not modified, Restore disabled, and the
  // history still there: an undo moves the recorded line back where it was.
  void restoreDefaultsKeepsTheHistory() {
    QTemporaryDir dir;
    const QString path = dir.filePath("fitted.blf");
    QVERIFY(WriteAll(path, kFitted));
    TDoc d;
    d.Doc.LoadDropped(path);
    QCOMPARE(d.Layout.X(Fio1Line), 9);
    d.Move(Fio1Line, 1, 0);
    d.Move(DayLine, 0, 0.2);
    d.Doc.RestoreDefaults();
    QVERIFY(d.Doc.FileName().isEmpty());
    QVERIFY(!d.Doc.IsModified());
    QVERIFY(!d.Doc.CanRestoreDefaults());
    QVERIFY(d.Doc.CanUndo());
    QCOMPARE(d.Layout.X(Fio1Line), 5);
    QCOMPARE(d.Layout.PageWidth, 210);
    QCOMPARE(d.Fields.Text(TField::edFio1X), QStringLiteral("5"));
    QCOMPARE(ReadAll(path), kFitted);  // nothing saved on the way

    d.Doc.Undo();
    QCOMPARE(d.Layout.Y(DayLine), 130.0);
    QCOMPARE(d.Layout.Y(YearLine), 130.0);
    QVERIFY(d.Doc.IsModified());
    d.Doc.Undo();
    QCOMPARE(d.Layout.X(Fio1Line), 9);
    QCOMPARE(d.Layout.X(School2Line), 9);
    QVERIFY(!d.Doc.CanRestoreDefaults());  // the history is empty
  }

  // Apply on the built-in layout asks for a name; cancelling writes nothing and leaves the
  // work unsaved, and the window still hears that the layout was applied.
  void applyCancelledWritesNothing() {
    QTemporaryDir dir;
    TDoc d;
    d.Move(GodLine9, 1, 0);
    QVERIFY(!d.Doc.Apply(d.Dialogs, nullptr));
    QCOMPARE(d.Dialogs.openFilters, QStringList{QStringLiteral("Файли макетів бланків (*.blf)")});
    QCOMPARE(d.Applied.size(), 1);
    QVERIFY(d.Doc.IsModified());
    QVERIFY(d.Doc.FileName().isEmpty());
    QVERIFY(d.Dialogs.messages.isEmpty());
    QVERIFY(QDir(dir.path()).isEmpty());
  }

  // The chosen name gets the extension when it has none, and becomes the current file.
  void saveAsNamesTheFile_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("no extension") << "мій макет"
                                  << "мій макет.blf";
    QTest::newRow("with .blf") << "мій макет.blf"
                               << "мій макет.blf";
    QTest::newRow("another extension kept") << "макет.2023"
                                            << "макет.2023";
  }
  void saveAsNamesTheFile() {
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QTemporaryDir dir;
    TDoc d;
    d.Move(GodLine9, 1, 0);
    d.Dialogs.saveAnswers << dir.filePath(typed);
    QVERIFY(d.Doc.Apply(d.Dialogs, nullptr));
    QCOMPARE(d.Doc.FileName(), dir.filePath(written));
    QCOMPARE(d.FileNameChanged.size(), 1);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{written});
    QVERIFY(ReadAll(dir.filePath(written)).contains("[GodLine9]\r\nX=32\r\n"));
    QVERIFY(!d.Doc.IsModified());
    QVERIFY(d.Doc.CanRestoreDefaults());
    QCOMPARE(d.Applied.size(), 1);
  }

  // When the extension is added and that file exists, the dialog did not ask about it: we do.
  void saveAsAsksBeforeReplacingTheNameWithTheExtension_data() {
    QTest::addColumn<int>("answer");
    QTest::newRow("keep the other layout") << int(QMessageBox::No);
    QTest::newRow("replace it") << int(QMessageBox::Yes);
  }
  void saveAsAsksBeforeReplacingTheNameWithTheExtension() {
    QFETCH(int, answer);
    QTemporaryDir dir;
    const QString other = dir.filePath("клас.blf");
    QVERIFY(WriteAll(other, kFitted));
    TDoc d;
    d.Move(GodLine9, 1, 0);
    d.Dialogs.saveAnswers << dir.filePath("клас");
    d.Dialogs.answers << QMessageBox::StandardButton(answer);
    const bool replaced = answer == QMessageBox::Yes;
    QCOMPARE(d.Doc.SaveAs(d.Dialogs, nullptr), replaced);
    QCOMPARE(d.Dialogs.messages.size(), 1);
    QCOMPARE(d.Dialogs.messages[0].icon, QMessageBox::Question);
    QVERIFY(d.Dialogs.messages[0].text.contains(QDir::toNativeSeparators(other)));
    QCOMPARE(ReadAll(other) == kFitted, !replaced);
    QCOMPARE(d.Doc.IsModified(), !replaced);
    QCOMPARE(d.Doc.FileName(), replaced ? other : QString());
  }

  // A write that fails shows one error box naming the file and the reason; the old file stays
  // and the layout is still unsaved, even when it was not modified before.
  void failedApply_data() {
    QTest::addColumn<QString>("failure");
    QTest::addColumn<bool>("movedFirst");
    QTest::newRow("current file is a folder, after a move") << "folder" << true;
    QTest::newRow("current file too large, after a move") << "large" << true;
    QTest::newRow("folder of the current file gone, nothing moved") << "missing folder" << false;
    QTest::newRow("save as into a folder") << "save as folder" << true;
  }
  void failedApply() {
    QFETCH(QString, failure);
    QFETCH(bool, movedFirst);
    QTemporaryDir dir;
    QString path = dir.filePath("fitted.blf");
    QByteArray before;
    TDoc d;
    if (failure == "folder") {
      QVERIFY(QDir().mkdir(path));
      d.Doc.SetFileName(path);
    } else if (failure == "large") {
      before = "[SeriaLine]\r\nX=31\r\n; " + QByteArray(MaxLayoutFileSize, 'x') + "\r\n";
      QVERIFY(WriteAll(path, before));
      d.Doc.SetFileName(path);
    } else if (failure == "missing folder") {
      path = dir.filePath("gone/fitted.blf");
      d.Doc.SetFileName(path);
    } else {
      QVERIFY(QDir().mkdir(path));
      d.Dialogs.saveAnswers << path;
    }
    d.Doc.InitLayout();
    QVERIFY(!d.Doc.IsModified());
    if (movedFirst) d.Move(SeriaLine, 1, 0);

    QVERIFY(!d.Doc.Apply(d.Dialogs, nullptr));
    QCOMPARE(d.Dialogs.messages.size(), 1);
    QCOMPARE(d.Dialogs.messages[0].icon, QMessageBox::Critical);
    const QString text = d.Dialogs.messages[0].text;
    QVERIFY2(text.contains(QDir::toNativeSeparators(path)) && text.contains("Не вдалося зберегти макет"),
             qPrintable(text));
    QVERIFY(d.Doc.IsModified());
    QCOMPARE(d.Applied.size(), 1);
    if (!before.isEmpty()) QCOMPARE(ReadAll(path), before);
    if (failure == "folder" || failure == "save as folder") QVERIFY(QFileInfo(path).isDir());
    if (failure == "missing folder") QVERIFY(!QFileInfo::exists(dir.filePath("gone")));
    // Save as does not make a name current that could not be written.
    QCOMPARE(d.Doc.FileName(), failure == "save as folder" ? QString() : path);
  }

  // Open: the chosen file is loaded and current, unsaved moves are gone from the modified
  // state (the history stays); a name that does not exist gives the defaults under that name.
  void open_data() {
    QTest::addColumn<QString>("chosen");  // "fitted", "missing" or "" (cancelled)
    QTest::newRow("a layout file") << "fitted";
    QTest::newRow("a name that does not exist") << "missing";
    QTest::newRow("cancelled") << "";
  }
  void open() {
    QFETCH(QString, chosen);
    QTemporaryDir dir;
    QVERIFY(WriteAll(dir.filePath("fitted.blf"), kFitted));
    const QString path = chosen.isEmpty() ? QString() : dir.filePath(chosen + ".blf");
    TDoc d;
    d.Move(Fio1Line, 3, 0);
    if (!path.isEmpty()) d.Dialogs.openAnswers << path;

    QCOMPARE(d.Doc.Open(d.Dialogs, nullptr), !path.isEmpty());
    QCOMPARE(d.Dialogs.openFilters, QStringList{QStringLiteral("Файли макетів бланків (*.blf)")});
    QVERIFY(d.Doc.CanUndo());
    QVERIFY(d.Doc.CanRestoreDefaults());
    QCOMPARE(d.Doc.FileName(), path);
    if (chosen.isEmpty()) {
      QCOMPARE(d.Layout.X(Fio1Line), 8);  // the move stays, unsaved
      QVERIFY(d.Doc.IsModified());
      return;
    }
    QVERIFY(!d.Doc.IsModified());
    const bool fitted = chosen == "fitted";
    QCOMPARE(d.Layout.X(Fio1Line), fitted ? 9 : 5);
    QCOMPARE(d.Layout.X(Fio2Line), fitted ? 9 : 5);
    QCOMPARE(d.Layout.Y(Fio1Line), fitted ? 33.5 : 31.0);
    QCOMPARE(d.Layout.PageWidth, fitted ? 205 : 210);
    QCOMPARE(d.Fields.Text(TField::edFio1Y), fitted ? QStringLiteral("33,5") : QStringLiteral("31"));
    // The next save writes to that name.
    d.Move(DayLine, 1, 0);
    QVERIFY(d.Doc.Apply(d.Dialogs, nullptr));
    QVERIFY(
        ReadAll(path).contains(fitted ? "[DayLine]\r\nX=21\r\nY=130\r\n" : "[DayLine]\r\nX=18\r\nY=132\r\n"));
  }

  // At start: the remembered file when it is there, else the built-in layout under the
  // remembered name, which the next save creates again.
  void initLayout_data() {
    QTest::addColumn<QString>("remembered");  // "fitted", "gone" or ""
    QTest::newRow("remembered file is there") << "fitted";
    QTest::newRow("remembered file is gone") << "gone";
    QTest::newRow("no file remembered") << "";
  }
  void initLayout() {
    QFETCH(QString, remembered);
    QTemporaryDir dir;
    QVERIFY(WriteAll(dir.filePath("fitted.blf"), kFitted));
    const QString path = remembered.isEmpty() ? QString() : dir.filePath(remembered + ".blf");
    TLayoutModel layout;
    TLayoutFields fields;
    TLayoutDocument doc(layout, fields);
    QSignalSpy restore(&doc, &TLayoutDocument::restoreEnabledChanged);
    doc.SetFileName(path);
    doc.InitLayout();

    const bool loaded = remembered == "fitted";
    QCOMPARE(doc.FileName(), path);
    QCOMPARE(doc.CanRestoreDefaults(), loaded);
    QCOMPARE(restore.size(), loaded ? 1 : 0);
    QVERIFY(!doc.IsModified());
    QVERIFY(!doc.CanUndo());
    QCOMPARE(layout.X(Fio1Line), loaded ? 9 : 5);
    QCOMPARE(layout.NameCenterX, loaded ? 58 : 54);
    QCOMPARE(layout.Y(DayLine), loaded ? 130.0 : 132.0);
    QCOMPARE(layout.Y(MonthLine), layout.Y(DayLine));
    if (remembered == "gone") {
      TFakeDialogs dialogs;
      QVERIFY(doc.Apply(dialogs, nullptr));
      QVERIFY(ReadAll(path).startsWith("[SeriaLine]\r\nX=30\r\n"));
    }
  }
};

QTEST_MAIN(TstLayoutDocument)
#include "tst_layoutdocument.moc"
