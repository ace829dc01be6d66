#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolButton>
#include <QtTest>

#include "TestWindow.h"
#include "TestKit.h"
#include "compose/BlankImitation.h"
#include "core/frmMain.h"
#include "layout/ImgLine.h"
#include "layout/PreviewLayers.h"
#include "settings/CommonSettings.h"

Q_DECLARE_METATYPE(TClassNum)

namespace {
using Window = TTestWindow;

// The markers shown over the page, except the two extra school-name lines, which the front
// composition shows or hides by their text.
QStringList VisibleMarkers(const TMainF& w) {
  QStringList names;
  for (const QList<TImgLine*>* lines : {&w.FrontLines, &w.BackLines})
    for (TImgLine* line : *lines)
      if (line->isVisibleTo(w.PanelPreview) && line->LineId() != SchoolTopDopLine &&
          line->LineId() != SchoolLowDopLine)
        names << line->objectName();
  names.sort();
  return names;
}

QStringList Sorted(QStringList list) {
  list.sort();
  return list;
}

// The blank as the window should show it: the imitation of a class and side on white, at the
// window's scale and layout.
QImage ExpectedBlank(const TMainF& w, TClassNum cls, bool back) {
  QImage image(w.ImgBlank->Image().size(), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  TPageTarget t = w.Target;
  t.OutputTarget = otPreview;
  t.SetPainter(&p);
  DrawBlankImitation(t, w.Layout, cls, back);
  return image;
}

// Pixels of the data layer that are not see-through, in a band of rows.
int DataInk(const QImage& img, int top, int bottom) {
  int n = 0;
  for (int y = qMax(0, top); y < qMin(img.height(), bottom); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (img.pixelColor(x, y).alpha() > 0) ++n;
  return n;
}

int CountSilver(const QImage& img) {
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (img.pixelColor(x, y) == QColor(192, 192, 192)) ++n;
  return n;
}

// A turn of the wheel sent to a widget; true when the widget took it.
bool Wheel(QWidget* target, int delta) {
  const QPointF pos(target->width() / 2.0, target->height() / 2.0);
  QWheelEvent e(pos, target->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                Qt::NoScrollPhase, false);
  e.setAccepted(false);
  QApplication::sendEvent(target, &e);
  return e.isAccepted();
}
}  // namespace

class TstPreview : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { UseUkrainianTestEnvironment(); }

  // The fit of the page into the scroll box's client area, the panel 2 pixels in from its edges.
  void fitPageToBox_data() {
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QSize>("page");
    QTest::addColumn<QSize>("outer");
    QTest::newRow("narrow box: width limits") << QSize(700, 561) << QSize(210, 148) << QSize(686, 483);
    QTest::newRow("wide box: height limits") << QSize(1600, 561) << QSize(210, 148) << QSize(776, 547);
    QTest::newRow("narrower page") << QSize(700, 561) << QSize(200, 148) << QSize(686, 508);
    QTest::newRow("same proportions: height") << QSize(1050, 740) << QSize(210, 148) << QSize(1030, 726);
    QTest::newRow("no page") << QSize(700, 561) << QSize(0, 148) << QSize();
  }
  void fitPageToBox() {
    QFETCH(QSize, client);
    QFETCH(QSize, page);
    QFETCH(QSize, outer);
    QCOMPARE(FitPageToBox(client, page.width(), page.height(), 2), outer);
  }

  // The window's fit: the scale comes from the fitted height, the rest follows from it.
  void fitTheWindow() {
    Window t;
    t.w.FitPreviewTo(QSize(700, 561));
    QCOMPARE(t.w.Target.PixPerMM, 483.0f / 148.0f);
    QCOMPARE(t.w.PanelPreview->size(), QSize(685, 483));  // round(210 x 483/148) wide
    QCOMPARE(t.w.ImgBlank->size(), QSize(685, 483));
    QCOMPARE(t.w.ImgPreview->size(), QSize(685, 483));
    QCOMPARE(t.w.StatusPanels[4]->text(), QStringLiteral("Масштаб 86%"));
    QCOMPARE(t.w.mmDPA->size(), QSize(319, 91));  // 370 and 105 at a zoom of 0.8635
    QCOMPARE(t.w.mmDPA->font().pointSize(), 10);
    TImgLine* fio = t.w.Marker(Fio1Line);
    QCOMPARE(fio->geometry(), TImgLine::MarkerRect(5, 31.0, 98, 483.0f / 148.0f));
  }

  // At the deferred start the page fills the visible area less 14 pixels on its limiting side.
  void fitAtStart() {
    Window t;
    t.w.resize(1280, 800);
    t.Start();
    const QSize client = t.w.sScrollBox->maximumViewportSize();
    const QSize panel = t.w.PanelPreview->size();
    const QSize outer = FitPageToBox(client, 210, 148, 2);
    QCOMPARE(panel.height(), outer.height());
    QVERIFY(qAbs(panel.width() - outer.width()) <= 1);
    QCOMPARE(t.w.PanelPreview->pos(), QPoint(2, 2));
    QVERIFY(t.w.ImgBlank->isVisible());
    QCOMPARE(t.w.ImgBlank->Image(), ExpectedBlank(t.w, cn9, false));
    QCOMPARE(t.w.StatusPanels[4]->text(),
             QStringLiteral("Масштаб %1%").arg(qRound(t.w.Target.PixPerMM * 25.4 / 96 * 100)));

    // The scale stays when the window changes size.
    const float ppm = t.w.Target.PixPerMM;
    t.w.resize(900, 600);
    QApplication::processEvents();
    QCOMPARE(t.w.Target.PixPerMM, ppm);
    QCOMPARE(t.w.PanelPreview->size(), panel);

    // A layout with a narrower page: the same scale, a narrower panel.
    t.w.Layout.PageWidth = 200;
    t.w.DrawPageBackground();
    QCOMPARE(t.w.PanelPreview->width(), qRound(200 * ppm));
    QCOMPARE(t.w.PanelPreview->height(), panel.height());
    QCOMPARE(t.w.ImgBlank->Image().size(), t.w.PanelPreview->size());
  }

  // Which markers the view shows, reached through the commands as the user reaches them.
  void markersThroughTheCommands_data() {
    QTest::addColumn<int>("classToggles");
    QTest::addColumn<bool>("oldBlank");
    QTest::addColumn<bool>("back");
    QTest::addColumn<TClassNum>("cls");
    QTest::addColumn<QStringList>("visible");

    const QStringList front{
        "SeriaLine",          "NumberLine",   "Fio1Line",          "Fio2Line",          "RightGenderLine",
        "School1Line",        "School2Line",  "LeftFirstSubjLine", "LeftFirstMarkLine", "RightFirstSubjLine",
        "RightFirstMarkLine", "LeftLastLine", "RightLastLine",     "DpaFirstLine"};
    const QStringList back{"BackTopGenderLine", "FacultFirstLine", "FacultLastYLine",
                           "DayLine",           "MonthLine",       "YearLine"};
    const QStringList front9 = Sorted(front + QStringList{"LeftGenderLine9", "GodLine9"});
    const QStringList front11 = Sorted(front + QStringList{"LeftGenderLine11", "GodLine11"});
    const QStringList back9 =
        Sorted(back + QStringList{"Get1Line", "Get2Line", "AwardLine", "Back9LowerGenderLine",
                                  "Director9Line", "RegNum9Line"});
    const QStringList back11 =
        Sorted(back + QStringList{"ZaLine", "MedalluLine", "MedalluGenderLine", "Award11Line",
                                  "Back11LowerGenderLine", "Director11Line", "RegNum11Line"});
    QTest::newRow("9, front") << 0 << false << false << cn9 << front9;
    QTest::newRow("9, back") << 0 << false << true << cn9 << back9;
    QTest::newRow("11, front") << 1 << false << false << cn11 << front11;
    QTest::newRow("11, back") << 1 << false << true << cn11 << back11;
    QTest::newRow("old 11, front") << 1 << true << false << cn11_Old << front9;
    QTest::newRow("old 11, back") << 1 << true << true << cn11_Old << back11;
    QTest::newRow("back to 9, back") << 2 << true << true << cn9 << back9;
  }
  void markersThroughTheCommands() {
    QFETCH(int, classToggles);
    QFETCH(bool, oldBlank);
    QFETCH(bool, back);
    QFETCH(TClassNum, cls);
    QFETCH(QStringList, visible);
    Window t;
    t.Start();
    if (back) t.w.acSideSwitch->trigger();
    for (int i = 0; i < classToggles; ++i) t.w.acSetClass->trigger();
    if (oldBlank) t.w.cbOldBlank->click();  // on another ribbon page: clicked as the user would
    QCOMPARE(t.w.CurrentClass, cls);
    QCOMPARE(VisibleMarkers(t.w), visible);
    // The blank under them is the one of that class and side.
    QCOMPARE(t.w.ImgBlank->Image(), ExpectedBlank(t.w, cls, back));
  }

  // The side switch and the status-bar switch are one command; the page's menu follows the side.
  void sideSwitch() {
    Window t;
    t.Start();
    QCOMPARE(t.w.ToggleSwitch1->text(), QStringLiteral("с. 2-3"));
    QVERIFY(!t.w.acSideSwitch->isChecked());
    QVERIFY(t.w.MainPopupMenu->actions().contains(t.w.acSideSwitch));
    QVERIFY(t.w.BackPopupMenu->actions().contains(t.w.acSideSwitch));
    QCOMPARE(t.w.BackPopupMenu->objectName(), QStringLiteral("BackPopupMenu"));

    auto menuOnRightClick = [&] {
      const QPoint at(50, 50);
      QContextMenuEvent e(QContextMenuEvent::Mouse, at, t.w.ImgPreview->mapToGlobal(at));
      QApplication::sendEvent(t.w.ImgPreview, &e);
      return t.dialogs->popupMenus.isEmpty() ? nullptr : t.dialogs->popupMenus.last();
    };
    QCOMPARE(menuOnRightClick(), t.w.MainPopupMenu);

    t.w.ImgPreview->setToolTip(QStringLiteral("<b>Клацніть по додатку</b>"));
    QTest::mouseClick(t.w.ToggleSwitch1, Qt::LeftButton);
    QVERIFY(t.w.acSideSwitch->isChecked());
    QVERIFY(t.w.IsBackSide());
    QCOMPARE(t.w.ToggleSwitch1->text(), QStringLiteral("с. 1-4"));
    QVERIFY(t.w.ImgPreview->toolTip().isEmpty());
    QVERIFY(VisibleMarkers(t.w).contains("FacultFirstLine"));
    QVERIFY(!VisibleMarkers(t.w).contains("Fio1Line"));
    QCOMPARE(menuOnRightClick(), t.w.BackPopupMenu);

    t.w.acSideSwitch->trigger();
    QVERIFY(!t.w.ToggleSwitch1->isChecked());
    QCOMPARE(t.w.ToggleSwitch1->text(), QStringLiteral("с. 2-3"));
    QVERIFY(VisibleMarkers(t.w).contains("Fio1Line"));
    QVERIFY(!VisibleMarkers(t.w).contains("FacultFirstLine"));
    QCOMPARE(menuOnRightClick(), t.w.MainPopupMenu);
    QCOMPARE(t.w.ImgBlank->Image(), ExpectedBlank(t.w, cn9, false));
  }

  // Turning to the back side closes an open DPA entry box.
  void sideSwitchClosesTheDpaBox() {
    Window t;
    t.Start();
    t.w.mmDPA->show();
    t.w.ImgPreview->Tag = 1;
    QVERIFY(t.w.mmDPA->isVisible());
    t.w.acSideSwitch->trigger();
    QVERIFY(!t.w.mmDPA->isVisible());
    QCOMPARE(t.w.ImgPreview->Tag, -1);
    // It sits on the DPA rows of the front spread, above the page layers.
    const float ppm = t.w.Target.PixPerMM;
    QCOMPARE(t.w.mmDPA->pos(), QPoint(qRound(107 * ppm), qRound(105 * ppm)));
    QVERIFY(t.w.PanelPreview->children().indexOf(t.w.mmDPA) >
            t.w.PanelPreview->children().indexOf(t.w.ImgPreview));
  }

  // Hiding the blank hides its markers too and leaves the data on opaque white.
  void blankToggle_data() {
    QTest::addColumn<bool>("back");
    QTest::newRow("front") << false;
    QTest::newRow("back") << true;
  }
  void blankToggle() {
    QFETCH(bool, back);
    Window t;
    t.Start();
    if (back) t.w.acSideSwitch->trigger();
    QVERIFY(t.w.acBlankAppearance->isChecked());
    QVERIFY(CountSilver(t.w.PanelPreview->grab().toImage()) > 100);
    QCOMPARE(t.w.ImgPreview->Image().pixelColor(0, 0).alpha(), 0);

    t.w.acBlankAppearance->trigger();
    QVERIFY(!t.w.ImgBlank->isVisibleTo(t.w.PanelPreview));
    QCOMPARE(VisibleMarkers(t.w), QStringList());
    QVERIFY(!t.w.Marker(SchoolTopDopLine)->isVisibleTo(t.w.PanelPreview));
    QCOMPARE(t.w.ImgPreview->Image().pixelColor(0, 0), QColor(Qt::white));
    QCOMPARE(CountSilver(t.w.PanelPreview->grab().toImage()), 0);

    // The side switch keeps them hidden.
    t.w.acSideSwitch->trigger();
    QCOMPARE(VisibleMarkers(t.w), QStringList());
    QCOMPARE(t.w.ImgPreview->Image().pixelColor(0, 0), QColor(Qt::white));
    t.w.acSideSwitch->trigger();

    t.w.acBlankAppearance->trigger();
    QVERIFY(t.w.ImgBlank->isVisibleTo(t.w.PanelPreview));
    QVERIFY(!VisibleMarkers(t.w).isEmpty());
    QCOMPARE(t.w.ImgPreview->Image().pixelColor(0, 0).alpha(), 0);
    QVERIFY(CountSilver(t.w.PanelPreview->grab().toImage()) > 100);
  }

  // The wheel scrolls the view and never changes the scale.
  void wheelScrollsOnly() {
    Window t;
    t.Start();
    QVERIFY(QTest::qWaitForWindowExposed(&t.w));
    t.w.FitPreviewTo(QSize(1400, 1000));  // a page larger than the view, so there is room to scroll
    QApplication::processEvents();
    QScrollBar* bar = t.w.sScrollBox->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    const float ppm = t.w.Target.PixPerMM;
    const float zoom = t.w.Target.PreviewZoom;
    const QSize panel = t.w.PanelPreview->size();
    const int before = bar->value();
    // Over the page the layers and the panel leave the wheel alone, so a real one travels up to
    // the scroll box, which scrolls; the window itself does nothing with it.
    for (QWidget* w : {static_cast<QWidget*>(t.w.ImgPreview), t.w.PanelPreview}) QVERIFY(!Wheel(w, -120));
    Wheel(t.w.sScrollBox->viewport(), -120);
    QVERIFY(bar->value() > before);
    Wheel(t.w.sScrollBox->viewport(), 120);
    QCOMPARE(bar->value(), before);
    Wheel(&t.w, -120);
    QCOMPARE(t.w.Target.PixPerMM, ppm);
    QCOMPARE(t.w.Target.PreviewZoom, zoom);
    QCOMPARE(t.w.PanelPreview->size(), panel);
  }

  // Dragging with the left button moves the page with the pointer.
  void panning() {
    Window t;
    t.Start();
    QVERIFY(QTest::qWaitForWindowExposed(&t.w));
    t.w.FitPreviewTo(QSize(1400, 1000));  // a page larger than the view
    QApplication::processEvents();
    QScrollBar* h = t.w.sScrollBox->horizontalScrollBar();
    QScrollBar* v = t.w.sScrollBox->verticalScrollBar();
    QVERIFY(h->maximum() > 200 && v->maximum() > 200);
    h->setValue(100);
    v->setValue(100);

    // A point of the data layer in the middle of the view, clear of the markers.
    QWidget* img = t.w.ImgPreview;
    QWidget* viewport = t.w.sScrollBox->viewport();
    QPoint press = img->mapFrom(viewport, viewport->rect().center());
    while (t.w.PanelPreview->childAt(press) != img) press += QPoint(0, 3);
    QTest::mousePress(img, Qt::LeftButton, Qt::NoModifier, press);
    QVERIFY(QApplication::overrideCursor());
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::SizeAllCursor);
    QTest::mouseMove(img, press + QPoint(-30, -20));
    QCOMPARE(h->value(), 130);
    QCOMPARE(v->value(), 120);
    QTest::mouseRelease(img, Qt::LeftButton, Qt::NoModifier, press + QPoint(-30, -20));
    QVERIFY(!QApplication::overrideCursor());
    t.w.ImgPreviewMouseMove(press + QPoint(-50, -50));  // no button down: nothing moves
    QCOMPARE(h->value(), 130);

    // The right button does not pan.
    t.w.ImgPreviewMouseDown(Qt::RightButton, press);
    QVERIFY(!QApplication::overrideCursor());
    t.w.ImgPreviewMouseMove(press + QPoint(-30, -20));
    QCOMPARE(h->value(), 130);
    t.w.ImgPreviewMouseUp();
  }

  // The view's commands on the ribbon, the status-bar panels, and who redraws.
  void commandsAndPanels() {
    Window t;
    auto* layout = static_cast<QHBoxLayout*>(t.w.tshView->layout());
    QStringList buttons;
    for (int i = 0; i < layout->count(); ++i)
      if (QWidget* w = layout->itemAt(i)->widget()) buttons << w->objectName();
    QCOMPARE(buttons, (QStringList{"btn_acBlankAppearance", "btn_acSideSwitch", "btn_acFitPage", "btn_acSetClass"}));
    QCOMPARE(t.w.acFitPage->text(), QStringLiteral("Припасувати сторінку до вікна"));
    QCOMPARE(t.w.acFitPage->shortcut(), QKeySequence(QStringLiteral("Ctrl+0")));
    QCOMPARE(t.w.acBlankAppearance->text(), QStringLiteral("Показати бланк"));
    QVERIFY(t.w.acBlankAppearance->isCheckable() && t.w.acBlankAppearance->isChecked());
    QVERIFY(t.w.acBlankAppearance->toolTip().startsWith(
        QStringLiteral("<b>Показати / Сховати бланк додатку</b>")));
    QCOMPARE(t.w.acSideSwitch->text(), QStringLiteral("Перегорнути додаток"));
    QVERIFY(t.w.acSideSwitch->isCheckable() && !t.w.acSideSwitch->isChecked());

    const int widths[] = {100, 100, 250, 300, 120, 400};
    const Qt::Alignment aligns[] = {Qt::AlignHCenter, Qt::AlignLeft,    Qt::AlignHCenter,
                                    Qt::AlignLeft,    Qt::AlignHCenter, Qt::AlignRight};
    t.w.resize(1920, 1000);
    t.Start();
    QApplication::processEvents();
    for (int i = 0; i < 6; ++i) {
      QCOMPARE(t.w.StatusPanels[i]->width(), widths[i]);
      QCOMPARE(t.w.StatusPanels[i]->alignment() & Qt::AlignHorizontal_Mask, aligns[i]);
    }
    // On a narrower window the last, empty panel gives way to the average check box.
    t.w.resize(1280, 800);
    QApplication::processEvents();
    QVERIFY(t.w.StatusPanels[5]->width() < 400);
    QVERIFY(t.w.cbShowAvg9->isVisible());
    QVERIFY(t.w.sStatusBar->rect().contains(t.w.cbShowAvg9->geometry()));
    QCOMPARE(t.w.StatusPanels[4]->width(), 120);

    QCOMPARE(t.w.findChild<QWidget*>("ImgBlank"), t.w.ImgBlank);
    QCOMPARE(t.w.findChild<QPlainTextEdit*>("mmDPA"), t.w.mmDPA);
    QVERIFY(!t.w.mmDPA->isVisibleTo(t.w.PanelPreview));
    // The layers lie under every marker.
    const QObjectList order = t.w.PanelPreview->children();
    QVERIFY(order.indexOf(t.w.ImgBlank) < order.indexOf(t.w.ImgPreview));
    for (TImgLine* line : t.w.FrontLines) QVERIFY(order.indexOf(line) > order.indexOf(t.w.ImgPreview));
  }

  // A resize leaves the scale; the fit command, from the ribbon or by its key, fits the page to
  // the new size and draws it anew at that scale.
  void fitCommandAfterResize_data() {
    QTest::addColumn<bool>("byKey");
    QTest::addColumn<QSize>("resized");
    QTest::newRow("command, larger window") << false << QSize(1900, 1050);
    QTest::newRow("command, smaller window") << false << QSize(1100, 640);
    QTest::newRow("Ctrl+0, larger window") << true << QSize(1900, 1050);
    QTest::newRow("Ctrl+0, smaller window") << true << QSize(1100, 640);
  }
  void fitCommandAfterResize() {
    QFETCH(bool, byKey);
    QFETCH(QSize, resized);
    Window t;
    t.w.resize(1366, 768);
    t.Start();
    QVERIFY(QTest::qWaitForWindowActive(&t.w));
    const float before = t.w.Target.PixPerMM;

    t.w.resize(resized);
    QTRY_COMPARE(t.w.size(), resized);
    QApplication::processEvents();
    QCOMPARE(t.w.Target.PixPerMM, before);  // resizing alone keeps the scale

    if (byKey)
      QTest::keyClick(&t.w, Qt::Key_0, Qt::ControlModifier);
    else
      t.w.acFitPage->trigger();
    QVERIFY(t.w.Target.PixPerMM != before);
    // The page as the start would have fitted it into the box as it is now.
    t.w.sScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t.w.sScrollBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const QSize outer = FitPageToBox(t.w.sScrollBox->viewport()->size(), 210, 148, 2);
    QCOMPARE(t.w.PanelPreview->height(), outer.height());
    QCOMPARE(t.w.Target.PixPerMM, float(outer.height()) / 148.0f);
    QVERIFY(t.w.PanelPreview->width() + 4 <= t.w.sScrollBox->viewport()->width());
    // The page drawn anew at the new scale, the markers with it.
    QCOMPARE(t.w.ImgBlank->Image().size(), t.w.PanelPreview->size());
    QCOMPARE(t.w.ImgBlank->Image(), ExpectedBlank(t.w, cn9, false));
    const QRect marker = t.w.Marker(Fio1Line)->geometry();
    t.w.RescaleLines(t.w.Target.PixPerMM);
    QCOMPARE(t.w.Marker(Fio1Line)->geometry(), marker);
    QCOMPARE(t.w.StatusPanels[4]->text(), ZoomReadout(t.w.Target.PreviewZoom));
  }

  // The widths the two side columns take: the page keeps at least half the window wherever the
  // columns' narrowest allow it, the hint column narrows first and folds away only when both are
  // at their narrowest.
  void sideColumnWidths_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("folded");
    QTest::newRow("1920") << 1920 << false;
    QTest::newRow("1366") << 1366 << false;
    QTest::newRow("1046") << 1046 << false;
    QTest::newRow("1024") << 1024 << false;
    QTest::newRow("800") << 800 << false;
    QTest::newRow("640") << 640 << false;
    QTest::newRow("600") << 600 << true;
    QTest::newRow("480") << 480 << true;
    QTest::newRow("300: too narrow for half") << 300 << true;
  }
  void sideColumnWidths() {
    QFETCH(int, width);
    QFETCH(bool, folded);
    constexpr int chrome = 18;
    const TSideColumnWidths w = SideColumnWidths(width, chrome);
    QCOMPARE(w.Right == 0, folded);
    QVERIFY(w.Left >= 160 && w.Left <= 260);
    if (!folded) QVERIFY(w.Right >= 140 && w.Right <= 250);
    if (w.Left < 260 && !folded) QCOMPARE(w.Right, 140);  // the hint column gave way first
    const int page = width - chrome - w.Left - w.Right;
    if (w.Left > 160) QVERIFY2(page >= (width + 1) / 2, qPrintable(QString::number(page)));
    // Nothing narrowed that need not be.
    if (width - chrome - 510 >= (width + 1) / 2) QCOMPARE(w, (TSideColumnWidths{260, 250}));
  }

  // On the window: the page's viewport gets at least half the width, down to the narrowest the
  // window goes, and the columns come back when it is wide again.
  void sideColumnsOnNarrowWindows_data() {
    QTest::addColumn<int>("width");  // 0: the narrowest the window allows
    QTest::newRow("1920") << 1920;
    QTest::newRow("1366") << 1366;
    QTest::newRow("1100") << 1100;
    QTest::newRow("narrowest") << 0;
  }
  void sideColumnsOnNarrowWindows() {
    QFETCH(int, width);
    Window t;
    t.w.resize(1366, 768);
    t.Start();
    if (width == 0) width = t.w.minimumSizeHint().width();
    t.w.resize(width, 768);
    QTRY_COMPARE(t.w.width(), width);
    QApplication::processEvents();
    QVERIFY2(t.w.sScrollBox->viewport()->width() >= width / 2,
             qPrintable(QString::number(t.w.sScrollBox->viewport()->width())));
    QVERIFY(t.w.PanelLeft->width() >= 160);

    t.w.resize(1366, 768);
    QTRY_COMPARE(t.w.width(), 1366);
    QApplication::processEvents();
    QVERIFY(t.w.PanelRight->isVisible());
    QCOMPARE(t.w.PanelLeft->width(), 260);
    QCOMPARE(t.w.PanelRight->width(), 250);
  }

  // The view rebuilt as at the start: the blank, and on the front spread the school name alone.
  void redrawPreview() {
    Window t;
    t.Start();
    t.w.SchoolName9.Line1 = QStringLiteral("Ліцей");
    t.w.Pupils = {TPupil{}};
    t.w.Pupils[0].FIO = QStringLiteral("Коваленко Олена");
    t.w.lbPupils->addItem(t.w.Pupils[0].FIO);
    t.w.lbPupils->setCurrentRow(0);  // selecting draws the graduate; the rebuild below does not
    t.w.RedrawPreview();
    const QImage& data = t.w.ImgPreview->Image();
    const float ppm = t.w.Target.PixPerMM;
    auto band = [&](double bottomMM) {
      return DataInk(data, qRound((bottomMM - 6) * ppm), qRound(bottomMM * ppm));
    };
    QVERIFY(band(49.0) > 0);  // School1Line
    QCOMPARE(band(31.0), 0);  // Fio1Line: the graduate's name waits for DrawPage
    QCOMPARE(t.w.ImgBlank->Image(), ExpectedBlank(t.w, cn9, false));
    t.w.DrawPage();
    QVERIFY(band(31.0) > 0);

    t.w.acSideSwitch->setChecked(true);  // the side alone, without the command's redraw
    t.w.RedrawPreview();
    QCOMPARE(DataInk(data, 0, data.height()), 0);
    QCOMPARE(t.w.ImgBlank->Image(), ExpectedBlank(t.w, cn9, true));
  }

  // A new graduate, a font change: the page is drawn anew.
  void redrawCallers() {
    Window t;
    t.Start();
    auto scribble = [&] {
      t.w.PaintOnPreview([](TPageTarget& target) { target.Painter()->fillRect(10, 10, 5, 5, Qt::red); });
      QCOMPARE(t.w.ImgPreview->Image().pixelColor(12, 12), QColor(Qt::red));
    };

    scribble();
    emit t.w.pageChanged();
    QCOMPARE(t.w.ImgPreview->Image().pixelColor(12, 12).alpha(), 0);

    t.w.Pupils = {TPupil{}, TPupil{}};
    t.w.lbPupils->addItems({"Перший", "Другий"});
    t.w.SelectPupil(0);
    t.w.SetActiveLine(t.w.Marker(Fio1Line));
    scribble();
    t.w.Layout.SetX(Fio1Line, 12);  // the blank follows the line once the page is rebuilt
    t.w.Layout.UpdateNameCenterX();
    t.w.SelectPupil(1);
    QCOMPARE(t.w.ActiveLine, nullptr);
    QCOMPARE(t.w.ImgPreview->Image().pixelColor(12, 12).alpha(), 0);
    QCOMPARE(t.w.ImgBlank->Image(), ExpectedBlank(t.w, cn9, false));
  }
};

QTEST_MAIN(TstPreview)
#include "tst_preview.moc"
