// Moving the layout lines on the preview: drags with the mouse, steps with the arrow keys, the
// active line, and undo, through real mouse and key events on the window.
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QWindow>
#include <QtTest>

#include "TestKit.h"
#include "TestWindow.h"
#include "layout/ImgLine.h"
#include "layout/LineMover.h"
#include "layout/PreviewLayers.h"
#include "settings/SharedDataPanel.h"

Q_DECLARE_METATYPE(TLineId)

namespace {
// A point on the marker's drawn row, dx pixels right of its middle, in the window's pixels.
QPoint OnMarker(TMainF& w, TLineId id, int dx = 0) {
  TImgLine* line = w.Marker(id);
  return line->mapTo(&w, QPoint(line->width() / 2 + dx, TImgLine::LineRow));
}

int Pixels(const TMainF& w, double mm) { return qRound(mm * w.Target.PixPerMM); }

// The layers marked, so a test can tell whether the page was drawn anew since.
const QRgb kStain = qRgba(255, 0, 0, 255);
void Stain(TMainF& w) {
  w.ImgBlank->Image().setPixel(0, 0, kStain);
  w.ImgPreview->Image().setPixel(0, 0, kStain);
}
bool Stained(const TMainF& w) {
  return w.ImgBlank->Image().pixel(0, 0) == kStain || w.ImgPreview->Image().pixel(0, 0) == kStain;
}

// A window on screen and active, the data tab in front, a school name to draw on the page.
struct TEditWindow : TTestWindow {
  QWindow* win = nullptr;
  bool Ready() {
    Start();
    w.activateWindow();
    if (!QTest::qWaitForWindowActive(&w)) return false;
    win = w.windowHandle();
    w.sPageControl1->setCurrentWidget(w.tshData);
    w.SchoolName9.Line1 = QStringLiteral("Ліцей № 1");
    w.RedrawPreview();
    w.DrawPage();
    return w.Target.PixPerMM > 2.0f;  // a pixel is less than half a millimetre
  }
  void ShowSide(bool back) {
    if (w.IsBackSide() != back) w.acSideSwitch->trigger();
  }
  void Click(TLineId id, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(win, button, {}, OnMarker(w, id));
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) { QTest::keyClick(win, key, modifiers); }
};
}  // namespace

class TstLineEditing : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { UseUkrainianTestEnvironment(); }

  // --- What a drag gives, in millimetres ---

  void dragRounding_data() {
    QTest::addColumn<int>("pointer");
    QTest::addColumn<int>("edge");
    QTest::addColumn<int>("grab");
    QTest::addColumn<float>("ppm");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");  // the same pixels read as the marker's top edge
    QTest::newRow("half a millimetre down to even") << 5 << 10 << 5 << 4.0f << 2 << 4;
    QTest::newRow("half a millimetre up to even") << 9 << 10 << 5 << 4.0f << 4 << 4;
    QTest::newRow("grab point kept") << 20 << 100 << 20 << 5.0f << 20 << 21;
    QTest::newRow("left of the page") << 0 << -7 << 3 << 2.0f << -5 << -3;
    QTest::newRow("fractional scale") << 7 << 93 << 7 << 3.7795f << 25 << 26;
  }
  void dragRounding() {
    QFETCH(int, pointer);
    QFETCH(int, edge);
    QFETCH(int, grab);
    QFETCH(float, ppm);
    QFETCH(int, x);
    QFETCH(int, y);
    QCOMPARE(TLineMover::DragX(pointer, edge, grab, ppm), x);
    QCOMPARE(TLineMover::DragY(pointer, edge, grab, ppm), y);
  }

  // --- Dragging with the mouse ---

  // Only the dragged line follows the pointer, along the axes it owns; the page is drawn anew,
  // and lines linked to it follow, at the release, which records one step.
  void dragAlongFreeAxes_data() {
    QTest::addColumn<TLineId>("line");
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("dy");
    QTest::newRow("own X and Y") << SeriaLine << 6 << 3;
    QTest::newRow("X-linked: up and down only") << Fio2Line << 6 << 3;
    QTest::newRow("Y-linked: sideways only") << NumberLine << 6 << 3;
  }
  void dragAlongFreeAxes() {
    QFETCH(TLineId, line);
    QFETCH(int, dx);
    QFETCH(int, dy);
    TEditWindow t;
    QVERIFY(t.Ready());
    TImgLine* marker = t.w.Marker(line);
    const int x0 = marker->X();
    const double y0 = marker->Y();
    const QPoint from = OnMarker(t.w, line);
    const QPoint to = from + QPoint(Pixels(t.w, dx), Pixels(t.w, dy));
    const int expectX = marker->Kind() == lkXLinked ? x0 : x0 + dx;
    const double expectY = marker->Kind() == lkYLinked ? y0 : y0 + dy;

    QTest::mousePress(t.win, Qt::LeftButton, {}, from);
    Stain(t.w);
    QTest::mouseMove(t.win, (from + to) / 2);
    QTest::mouseMove(t.win, to);
    QCOMPARE(marker->X(), expectX);
    QCOMPARE(marker->Y(), expectY);
    QCOMPARE(marker->geometry(), TImgLine::MarkerRect(expectX, expectY, marker->Length(), t.w.Target.PixPerMM));
    QVERIFY(Stained(t.w));  // nothing else is drawn while the button is down
    QVERIFY(!t.w.LayoutDoc.CanUndo());
    QCOMPARE(t.w.StatusPanels[3]->text(), t.w.ActiveLineStatusText());

    QTest::mouseRelease(t.win, Qt::LeftButton, {}, to);
    QCOMPARE(marker->X(), expectX);
    QCOMPARE(marker->Y(), expectY);
    QVERIFY(!Stained(t.w));
    QVERIFY(t.w.LayoutDoc.IsModified());
    QCOMPARE(t.w.sPageControl1->currentWidget(), t.w.tshMaket);
    QVERIFY(t.w.acUndo->isEnabled());
    QVERIFY(t.w.acSaveBlankSettings->isEnabled());
    QVERIFY(t.w.lblModified->isVisible());
    QCOMPARE(t.w.StatusPanels[2]->text(), QStringLiteral("Зміни макету бланку не збережені !"));
    QCOMPARE(t.w.StatusPanels[3]->text(),
             QStringLiteral("Активна линія - зліва: %1 мм; зверху: %2 мм").arg(expectX).arg(TImgLine::FormatTenths(expectY)));

    t.w.acUndo->trigger();  // one step for the whole drag
    QCOMPARE(marker->X(), x0);
    QCOMPARE(marker->Y(), y0);
    QVERIFY(!t.w.LayoutDoc.CanUndo());
    QVERIFY(!t.w.LayoutDoc.IsModified());
    QVERIFY(!t.w.lblModified->isVisible());
  }

  // Fio1Line carries the name and school lines with it, once the button is up.
  void linkedLinesFollowAtRelease() {
    TEditWindow t;
    QVERIFY(t.Ready());
    const QList<TLineId> linked = {Fio2Line, School1Line, School2Line};
    const int x0 = t.w.Layout.X(Fio1Line);
    QMap<TLineId, QRect> before;
    for (TLineId id : linked) before[id] = t.w.Marker(id)->geometry();
    const QPoint from = OnMarker(t.w, Fio1Line);
    const QPoint to = from + QPoint(Pixels(t.w, 7), 1);

    QTest::mousePress(t.win, Qt::LeftButton, {}, from);
    QTest::mouseMove(t.win, to);
    QCOMPARE(t.w.Layout.X(Fio1Line), x0 + 7);
    QCOMPARE(t.w.Layout.Y(Fio1Line), 31.0);  // a pixel down is no millimetre
    for (TLineId id : linked) {
      QCOMPARE(t.w.Layout.X(id), x0);
      QCOMPARE(t.w.Marker(id)->geometry(), before[id]);
    }
    QTest::mouseRelease(t.win, Qt::LeftButton, {}, to);
    for (TLineId id : linked) {
      QCOMPARE(t.w.Layout.X(id), x0 + 7);
      QCOMPARE(t.w.Marker(id)->x(), t.w.Marker(Fio1Line)->x());
    }
    QCOMPARE(t.w.Layout.NameCenterX, x0 + 7 + 49);
    t.w.acUndo->trigger();
    for (TLineId id : linked + QList<TLineId>{Fio1Line}) QCOMPARE(t.w.Layout.X(id), x0);
    QVERIFY(!t.w.acUndo->isEnabled());
  }

  // A drag lands on whole millimetres, whatever tenths the line had.
  void dragLeavesWholeMillimetres() {
    TEditWindow t;
    QVERIFY(t.Ready());
    t.w.Layout.SetY(RightGenderLine, 92.5);
    t.w.LayoutFields.DisplayAndApply(t.w.Layout);
    const QPoint from = OnMarker(t.w, RightGenderLine);
    QTest::mousePress(t.win, Qt::LeftButton, {}, from);
    QTest::mouseMove(t.win, from + QPoint(0, 3));
    QTest::mouseRelease(t.win, Qt::LeftButton, {}, from + QPoint(0, 3));
    const double y = t.w.Layout.Y(RightGenderLine);
    QCOMPARE(y, std::round(y));
    QVERIFY(qAbs(y - 92.5) <= 1.5);
    QVERIFY(t.w.LayoutDoc.CanUndo());
  }

  // A press and release that leave the line where it was make it active and record nothing,
  // even when the pointer went away and came back in between.
  void pressWithoutMove_data() {
    QTest::addColumn<int>("awayMM");
    QTest::newRow("still") << 0;
    QTest::newRow("away and back") << 5;
  }
  void pressWithoutMove() {
    QFETCH(int, awayMM);
    TEditWindow t;
    QVERIFY(t.Ready());
    const QPoint at = OnMarker(t.w, RightFirstSubjLine);
    QTest::mousePress(t.win, Qt::LeftButton, {}, at);
    if (awayMM) {
      QTest::mouseMove(t.win, at + QPoint(Pixels(t.w, awayMM), 0));
      QCOMPARE(t.w.Layout.X(RightFirstSubjLine), 107 + awayMM);
      QTest::mouseMove(t.win, at);
    }
    Stain(t.w);
    QTest::mouseRelease(t.win, Qt::LeftButton, {}, at);
    QCOMPARE(t.w.ActiveLine, t.w.Marker(RightFirstSubjLine));
    QVERIFY(t.w.ActiveLine->IsBlack());
    QCOMPARE(t.w.Layout.X(RightFirstSubjLine), 107);
    QVERIFY(!t.w.LayoutDoc.CanUndo());
    QVERIFY(!t.w.LayoutDoc.IsModified());
    QVERIFY(Stained(t.w));
    QCOMPARE(t.w.sPageControl1->currentWidget(), t.w.tshData);
  }

  // Any other button makes the line active but moves nothing; the line active before goes grey.
  void otherButtonsOnlyActivate_data() {
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("right") << Qt::RightButton;
    QTest::newRow("middle") << Qt::MiddleButton;
  }
  void otherButtonsOnlyActivate() {
    QFETCH(Qt::MouseButton, button);
    TEditWindow t;
    QVERIFY(t.Ready());
    t.Click(Fio1Line);
    QCOMPARE(t.w.ActiveLine, t.w.Marker(Fio1Line));
    const QPoint at = OnMarker(t.w, SeriaLine);
    QTest::mousePress(t.win, button, {}, at);
    QCOMPARE(t.w.ActiveLine, t.w.Marker(SeriaLine));
    QVERIFY(!t.w.Marker(Fio1Line)->IsBlack());
    QVERIFY(t.w.Marker(SeriaLine)->IsBlack());
    QTest::mouseMove(t.win, at + QPoint(Pixels(t.w, 8), Pixels(t.w, 8)));
    QTest::mouseRelease(t.win, button, {}, at + QPoint(Pixels(t.w, 8), Pixels(t.w, 8)));
    QCOMPARE(t.w.Layout.X(SeriaLine), 30);
    QCOMPARE(t.w.Layout.Y(SeriaLine), 22.0);
    QVERIFY(!t.w.LayoutDoc.CanUndo());
  }

  // A right press and release in the middle of a drag neither ends the drag nor loses it: the
  // left release records the whole move with the position from before the press.
  void secondButtonDuringDrag() {
    TEditWindow t;
    QVERIFY(t.Ready());
    const QPoint from = OnMarker(t.w, SeriaLine);
    const QPoint mid = from + QPoint(Pixels(t.w, 4), 0);
    const QPoint to = from + QPoint(Pixels(t.w, 9), 0);
    QTest::mousePress(t.win, Qt::LeftButton, {}, from);
    QTest::mouseMove(t.win, mid);
    QTest::mousePress(t.win, Qt::RightButton, {}, mid);
    QTest::mouseRelease(t.win, Qt::RightButton, {}, mid);
    QVERIFY(!t.w.LayoutDoc.CanUndo());
    QTest::mouseMove(t.win, to);
    QTest::mouseRelease(t.win, Qt::LeftButton, {}, to);
    QCOMPARE(t.w.Layout.X(SeriaLine), 39);
    t.w.acUndo->trigger();
    QCOMPARE(t.w.Layout.X(SeriaLine), 30);
    QVERIFY(!t.w.LayoutDoc.CanUndo());
  }

  // --- The arrow keys ---

  // One step per key on the active line, on the axes it owns; Up and Down go 0.2 mm with Ctrl
  // alone, 1 mm otherwise; X always whole millimetres. Lines linked to it follow.
  void keySteps_data() {
    QTest::addColumn<TLineId>("line");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("dx");
    QTest::addColumn<double>("dy");
    const Qt::KeyboardModifiers none;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    QTest::newRow("DayLine Down") << DayLine << Qt::Key_Down << none << 0 << 1.0;
    QTest::newRow("DayLine Up") << DayLine << Qt::Key_Up << none << 0 << -1.0;
    QTest::newRow("DayLine Ctrl+Down") << DayLine << Qt::Key_Down << ctrl << 0 << 0.2;
    QTest::newRow("DayLine Ctrl+Shift+Down")
        << DayLine << Qt::Key_Down << (ctrl | Qt::ShiftModifier) << 0 << 1.0;
    QTest::newRow("DayLine Ctrl+Alt+Up") << DayLine << Qt::Key_Up << (ctrl | Qt::AltModifier) << 0 << -1.0;
    QTest::newRow("DayLine Shift+Up") << DayLine << Qt::Key_Up << Qt::KeyboardModifiers(Qt::ShiftModifier) << 0
                                      << -1.0;
    QTest::newRow("DayLine Ctrl+Left") << DayLine << Qt::Key_Left << ctrl << -1 << 0.0;
    QTest::newRow("MonthLine Up") << MonthLine << Qt::Key_Up << none << 0 << 0.0;
    QTest::newRow("MonthLine Ctrl+Down") << MonthLine << Qt::Key_Down << ctrl << 0 << 0.0;
    QTest::newRow("MonthLine Left") << MonthLine << Qt::Key_Left << none << -1 << 0.0;
    QTest::newRow("MonthLine Right") << MonthLine << Qt::Key_Right << none << 1 << 0.0;
    QTest::newRow("Fio2Line Right") << Fio2Line << Qt::Key_Right << none << 0 << 0.0;
    QTest::newRow("Fio2Line Ctrl+Up") << Fio2Line << Qt::Key_Up << ctrl << 0 << -0.2;
    QTest::newRow("SeriaLine Ctrl+Right") << SeriaLine << Qt::Key_Right << ctrl << 1 << 0.0;
    QTest::newRow("SeriaLine Down") << SeriaLine << Qt::Key_Down << none << 0 << 1.0;
    QTest::newRow("SeriaLine: another key") << SeriaLine << Qt::Key_PageDown << none << 0 << 0.0;
  }
  void keySteps() {
    QFETCH(TLineId, line);
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, dx);
    QFETCH(double, dy);
    TEditWindow t;
    QVERIFY(t.Ready());
    t.ShowSide(TLayoutModel::IsBackSide(line));
    t.Click(line);
    QCOMPARE(t.w.ActiveLine, t.w.Marker(line));
    TLayoutModel before = t.w.Layout;
    before.OnLineChanged = nullptr;

    t.Key(key, modifiers);
    const bool moved = dx != 0 || dy != 0.0;
    QCOMPARE(t.w.Layout.X(line), before.X(line) + dx);
    QCOMPARE(t.w.Layout.Y(line), before.Y(line) + dy);
    QCOMPARE(t.w.LayoutDoc.CanUndo(), moved);
    QCOMPARE(t.w.LayoutDoc.IsModified(), moved);
    QCOMPARE(t.w.sPageControl1->currentWidget(), moved ? t.w.tshMaket : t.w.tshData);
    for (TLineId other : TLayoutModel::AllLines()) {
      if (other == line) continue;
      // The lines whose Y is the moved line's Y follow it; nothing else moves.
      const bool follows = TLayoutModel::Assoc(other) == line && TLayoutModel::Kind(other) == lkYLinked;
      QCOMPARE(t.w.Layout.X(other), before.X(other));
      QCOMPARE(t.w.Layout.Y(other), before.Y(other) + (follows ? dy : 0.0));
    }
    QCOMPARE(t.w.StatusPanels[3]->text(), t.w.ActiveLineStatusText());
  }

  // The step follows the modifiers held when the arrow went down, however the keys are let go.
  void modifiersOfThePress_data() {
    QTest::addColumn<bool>("ctrlFirst");  // Ctrl down before the arrow, else after it
    QTest::addColumn<double>("dy");
    QTest::newRow("Ctrl let go before the arrow") << true << 0.2;
    QTest::newRow("Ctrl pressed while the arrow is down") << false << 1.0;
  }
  void modifiersOfThePress() {
    QFETCH(bool, ctrlFirst);
    QFETCH(double, dy);
    TEditWindow t;
    QVERIFY(t.Ready());
    t.Click(SeriaLine);
    if (ctrlFirst) {
      QTest::keyPress(t.win, Qt::Key_Control);
      QTest::keyPress(t.win, Qt::Key_Down, Qt::ControlModifier);
      QTest::keyRelease(t.win, Qt::Key_Control, Qt::ControlModifier);
      QTest::keyRelease(t.win, Qt::Key_Down);
    } else {
      QTest::keyPress(t.win, Qt::Key_Down);
      QTest::keyPress(t.win, Qt::Key_Control);
      QTest::keyRelease(t.win, Qt::Key_Down, Qt::ControlModifier);
      QTest::keyRelease(t.win, Qt::Key_Control, Qt::ControlModifier);
    }
    QCOMPARE(t.w.Layout.Y(SeriaLine), 22.0 + dy);
  }

  // Without an active line the arrows move nothing.
  void keysWithoutActiveLine() {
    TEditWindow t;
    QVERIFY(t.Ready());
    t.Click(SeriaLine);
    QTest::mouseClick(t.win, Qt::LeftButton, {}, t.w.ImgPreview->mapTo(&t.w, QPoint(3, 3)));
    QCOMPARE(t.w.ActiveLine, nullptr);
    t.Key(Qt::Key_Down);
    t.Key(Qt::Key_Right);
    QCOMPARE(t.w.Layout.Y(SeriaLine), 22.0);
    QCOMPARE(t.w.Layout.X(SeriaLine), 30);
    QVERIFY(!t.w.LayoutDoc.CanUndo());
  }

  // Holding an arrow down gives one step, at its release: the releases of the key's
  // auto-repeat move nothing.
  void heldKeyGivesOneStep() {
    TEditWindow t;
    QVERIFY(t.Ready());
    t.Click(SeriaLine);
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus);
    QKeyEvent firstPress(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(focus, &firstPress);
    for (int i = 0; i < 5; ++i) {
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier, QString(), true);
      QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), true);
      QApplication::sendEvent(focus, &release);
      QApplication::sendEvent(focus, &press);
    }
    QCOMPARE(t.w.Layout.Y(SeriaLine), 22.0);
    QKeyEvent lastRelease(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(focus, &lastRelease);
    QCOMPARE(t.w.Layout.Y(SeriaLine), 23.0);
  }

  // The arrows move the active line whichever control has the focus, except a text field being
  // typed in, where they move the text cursor; the page does not scroll under a moved line.
  void keysAndFocus_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("moves");
    QTest::newRow("the page") << "page" << true;
    QTest::newRow("the list of graduates") << "list" << true;
    QTest::newRow("a school-name field") << "name field" << false;
  }
  void keysAndFocus() {
    QFETCH(QString, focus);
    QFETCH(bool, moves);
    TEditWindow t;
    QVERIFY(t.Ready());
    // Zoomed in, so that the page could scroll under the arrows.
    t.w.Target.PixPerMM *= 3;
    t.w.ApplyPreviewScale();
    QVERIFY(t.w.sScrollBox->horizontalScrollBar()->maximum() > 0);
    t.Click(SeriaLine);
    t.w.acSharedData->trigger();  // the shared-data panel open over the side of the page
    QLineEdit* field = t.w.SharedDataPanel->edSchool1_9;
    field->setText(QStringLiteral("Ліцей"));
    field->setCursorPosition(2);
    QWidget* target = focus == "page" ? t.w.PanelPreview : focus == "list" ? static_cast<QWidget*>(t.w.lbPupils) : field;
    target->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), target);
    const int scrolled = t.w.sScrollBox->horizontalScrollBar()->value();

    t.Key(Qt::Key_Right);
    QCOMPARE(t.w.Layout.X(SeriaLine), moves ? 31 : 30);
    QCOMPARE(t.w.LayoutDoc.CanUndo(), moves);
    QCOMPARE(field->cursorPosition(), focus == "name field" ? 3 : 2);
    QCOMPARE(t.w.sScrollBox->horizontalScrollBar()->value(), scrolled);
  }

  // --- Undo ---

  // Steps taken back one by one, in reverse; the last undo leaves the layout as it was loaded,
  // so it is no longer modified and the defaults cannot be restored.
  void threeStepsThreeUndos() {
    TEditWindow t;
    QVERIFY(t.Ready());
    t.Click(SeriaLine);
    struct TPos {
      int x;
      double y;
    };
    QList<TPos> path = {{30, 22.0}};
    t.Key(Qt::Key_Down);
    path << TPos{30, 23.0};
    t.Key(Qt::Key_Down, Qt::ControlModifier);
    path << TPos{30, 23.2};
    t.Key(Qt::Key_Left);
    path << TPos{29, 23.2};
    QCOMPARE(t.w.Layout.X(SeriaLine), 29);
    QCOMPARE(t.w.Layout.Y(SeriaLine), 23.2);
    QCOMPARE(t.w.Layout.Y(NumberLine), 23.2);
    QVERIFY(t.w.acRestoreDefaultBlank->isEnabled());

    for (int i = 2; i >= 0; --i) {
      QVERIFY(t.w.acUndo->isEnabled());
      Stain(t.w);
      t.Key(Qt::Key_Z, Qt::ControlModifier);  // the command's shortcut
      QVERIFY(!Stained(t.w));
      QCOMPARE(t.w.Layout.X(SeriaLine), path[i].x);
      QCOMPARE(t.w.Layout.Y(SeriaLine), path[i].y);
      QCOMPARE(t.w.Layout.Y(NumberLine), path[i].y);
      QCOMPARE(t.w.StatusPanels[3]->text(), t.w.ActiveLineStatusText());
      QCOMPARE(t.w.LayoutDoc.IsModified(), i > 0);
      QCOMPARE(t.w.lblModified->isVisible(), i > 0);
      QCOMPARE(t.w.acSaveBlankSettings->isEnabled(), i > 0);
    }
    QVERIFY(!t.w.acUndo->isEnabled());
    QVERIFY(!t.w.acRestoreDefaultBlank->isEnabled());
    QVERIFY(t.w.StatusPanels[2]->text().isEmpty());
    t.Key(Qt::Key_Z, Qt::ControlModifier);  // nothing left to take back
    QCOMPARE(t.w.Layout.Y(SeriaLine), 22.0);
  }

  // Ctrl+Z in a text field takes back the typing, not a move of the layout.
  void ctrlZInATextField() {
    TEditWindow t;
    QVERIFY(t.Ready());
    t.Click(SeriaLine);
    t.Key(Qt::Key_Down);
    t.w.acSharedData->trigger();
    QLineEdit* field = t.w.SharedDataPanel->edSchool1_9;
    field->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), field);
    const QString was = field->text();
    QTest::keyClicks(field, QStringLiteral("x"));
    QCOMPARE(field->text(), was + QStringLiteral("x"));
    t.Key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(field->text(), was);
    QCOMPARE(t.w.Layout.Y(SeriaLine), 23.0);
    QVERIFY(t.w.LayoutDoc.CanUndo());
  }
};

QTEST_MAIN(TstLineEditing)
#include "tst_lineediting.moc"
