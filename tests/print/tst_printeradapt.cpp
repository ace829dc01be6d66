// Printer adaptation: the panel and its command, the correction computed from the measured
// marks, cancelling it, the labels that show it, the measurements kept in the settings file, and
// the test sheet as it reaches a 600 dpi printer.
#include <QDir>
#include <QAction>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "PageReadback.h"
#include "TestKit.h"
#include "TestWindow.h"
#include "compose/Fonts.h"
#include "compose/TestSheet.h"
#include "core/frmMain.h"
#include "layout/PreviewLayers.h"
#include "print/AdaptToPrinterPanel.h"
#include "print/PrinterCorrection.h"
#include "settings/CommonSettings.h"

namespace {
struct Window : TTestWindow {
  TAdaptToPrinterPanel& panel;
  Window() : panel(*w.AdaptToPrinterPanel) {}
  void StartWithGraduate() {
    Start();
    TPupil p;
    p.FIO = QStringLiteral("Коваль Олена Петрівна");
    p.IsFemale = true;
    p.Seria = QStringLiteral("ВК");
    p.Marks = {"10", "11"};
    p.SubjCount = 2;
    p.bDpaWasEmpty = true;  // the print job would ask about the DPA fields
    w.SubjectNames = {"Предмет 1", "Предмет 2"};
    w.Pupils = {p, p};
    w.lbPupils->addItems({p.FIO, p.FIO});
    w.SelectPupil(0);
  }
  QList<QDoubleSpinBox*> Edits() const {
    return {panel.edXFact1, panel.edYFact1, panel.edXFact2, panel.edYFact2};
  }
};

// Replaces what an edit holds with keys, as the user types a measurement.
void TypeInto(QDoubleSpinBox* edit, const QString& text) {
  edit->setFocus();
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Delete);
  QTest::keyClicks(edit, text);
  QTest::keyClick(edit, Qt::Key_Enter);
}

void Click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
// A check box reacts on its box and caption only, not on the rest of its cell: click its box.
void Click(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }

// A drag with the left button from a point of a widget by an offset; the screen positions are
// the mouse's, whatever the widget does meanwhile.
void Drag(QWidget* widget, const QPoint& from, const QPoint& by) {
  const QPoint origin = widget->mapToGlobal(from);
  auto send = [&](QEvent::Type type, const QPoint& delta, Qt::MouseButtons buttons) {
    const QPoint global = origin + delta;
    QMouseEvent e(type, QPointF(widget->mapFromGlobal(global)), QPointF(global), Qt::LeftButton, buttons,
                  Qt::NoModifier);
    QApplication::sendEvent(widget, &e);
  };
  send(QEvent::MouseButtonPress, {}, Qt::LeftButton);
  send(QEvent::MouseMove, by / 2, Qt::LeftButton);
  send(QEvent::MouseMove, by, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, by, Qt::NoButton);
}

TCommonSettings Stored(const QString& folder) {
  TCommonSettings s = TCommonSettings::Defaults();
  LoadCommonSettings(folder, folder, s, false);
  return s;
}

constexpr double kPrinterPx = 25.4 / 600;  // one pixel at 600 dpi, in millimetres
}  // namespace

class TstPrinterAdapt : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    UseUkrainianTestEnvironment();
    // No spooler answers here: nothing this program does may reach the machine's printers.
    qputenv("CUPS_SERVER", QDir::temp().filePath(QStringLiteral("mirvalt-no-spooler.sock")).toLocal8Bit());
  }

  // The measurements as typed (with either decimal separator) give a correction that replaces
  // the one in force and shows in the labels; the preview stays where it was.
  void calculateCorrection_data() {
    QTest::addColumn<QStringList>("typed");  // left 1, top 1, left 2, top 2
    QTest::addColumn<bool>("cross2Only");
    QTest::addColumn<float>("xcorr");
    QTest::addColumn<float>("ycorr");
    QTest::addColumn<QString>("xShown");  // as the labels show them
    QTest::addColumn<QString>("yShown");
    const QStringList example{"51,0", "49,5", "121,0", "119,5"};
    const QStringList bothMoved{"60", "41", "121", "119"};
    const QStringList nominal{"50", "50", "120", "120"};
    QTest::newRow("both marks: -1 and 0.5") << example << false << -1.0f << 0.5f << "-1,0"
                                            << " 0,5";
    QTest::newRow("typed with points")
        << QStringList{"51.0", "49.5", "121.0", "119.5"} << false << -1.0f << 0.5f << "-1,0"
        << " 0,5";
    QTest::newRow("both marks averaged") << bothMoved << false << -5.5f << 5.0f << "-5,5"
                                         << " 5,0";
    QTest::newRow("mark 2 only ignores mark 1") << bothMoved << true << -1.0f << 1.0f << "-1,0"
                                                << " 1,0";
    QTest::newRow("nominal, both marks") << nominal << false << 0.0f << 0.0f << " 0,0"
                                         << " 0,0";
    QTest::newRow("nominal, mark 2 only") << nominal << true << 0.0f << 0.0f << " 0,0"
                                          << " 0,0";
    QTest::newRow("implausible, no bounds")
        << QStringList{"0", "0", "0", "0"} << false << 85.0f << 85.0f << "85,0"
        << "85,0";
  }
  void calculateCorrection() {
    QFETCH(QStringList, typed);
    QFETCH(bool, cross2Only);
    QFETCH(float, xcorr);
    QFETCH(float, ycorr);
    QFETCH(QString, xShown);
    QFETCH(QString, yShown);
    Window t;
    t.StartWithGraduate();
    t.w.Target.Xcorr = 3.0f;  // a correction in force before
    t.w.Target.Ycorr = -2.0f;
    t.w.acAdaptToPrinter->trigger();
    if (t.panel.cbCross2Only->isChecked() != cross2Only) Click(t.panel.cbCross2Only);
    for (int i = 0; i < 4; ++i) TypeInto(t.Edits()[i], typed[i]);
    const QImage preview = t.w.ImgPreview->Image().copy();

    Click(t.panel.btnCalcCorrection);
    QCOMPARE(t.w.Target.Xcorr, xcorr);
    QCOMPARE(t.w.Target.Ycorr, ycorr);
    QCOMPARE(t.panel.lblXcorr->text(), QStringLiteral("Корекція по горизонталі: %1 мм").arg(xShown));
    QCOMPARE(t.panel.lblYcorr->text(), QStringLiteral("Корекція по вертикалі: %1 мм").arg(yShown));
    QCOMPARE(t.w.ImgPreview->Image(), preview);
  }

  // Cancelling puts the edits back to the nominal positions and the correction to nothing,
  // whichever way the mark-2-only option stands; the option itself stays.
  void cancelCorrection_data() {
    QTest::addColumn<bool>("cross2Only");
    QTest::newRow("mark 2 only") << true;
    QTest::newRow("both marks") << false;
  }
  void cancelCorrection() {
    QFETCH(bool, cross2Only);
    Window t;
    t.Start();
    t.w.acAdaptToPrinter->trigger();
    if (t.panel.cbCross2Only->isChecked() != cross2Only) Click(t.panel.cbCross2Only);
    const QStringList typed{"52,5", "47", "123,4", "118,2"};
    for (int i = 0; i < 4; ++i) TypeInto(t.Edits()[i], typed[i]);
    Click(t.panel.btnCalcCorrection);
    QVERIFY(t.w.Target.Xcorr != 0.0f && t.w.Target.Ycorr != 0.0f);

    Click(t.panel.btnCancelCorrection);
    QCOMPARE(t.panel.edXFact1->value(), 50.0);
    QCOMPARE(t.panel.edYFact1->value(), 50.0);
    QCOMPARE(t.panel.edXFact2->value(), 120.0);
    QCOMPARE(t.panel.edYFact2->value(), 120.0);
    QCOMPARE(t.panel.cbCross2Only->isChecked(), cross2Only);
    QCOMPARE(t.w.Target.Xcorr, 0.0f);
    QCOMPARE(t.w.Target.Ycorr, 0.0f);
    QCOMPARE(t.panel.lblXcorr->text(), QStringLiteral("Корекція по горизонталі:  0,0 мм"));
    QCOMPARE(t.panel.lblYcorr->text(), QStringLiteral("Корекція по вертикалі:  0,0 мм"));
  }

  // Fixed, one decimal, at least four characters, the locale's decimal separator.
  void correctionFormat_data() {
    QTest::addColumn<float>("value");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::newRow("negative") << -1.0f << "uk_UA"
                              << "-1,0";
    QTest::newRow("padded to four") << 0.5f << "uk_UA"
                                    << " 0,5";
    QTest::newRow("zero") << 0.0f << "uk_UA"
                          << " 0,0";
    QTest::newRow("rounded to one decimal") << 1.26f << "uk_UA"
                                            << " 1,3";
    QTest::newRow("wider than four") << -12.5f << "uk_UA"
                                     << "-12,5";
    QTest::newRow("no grouping") << 1234.5f << "uk_UA"
                                 << "1234,5";
    QTest::newRow("almost nothing reads as zero") << -0.04f << "uk_UA"
                                                  << " 0,0";
    QTest::newRow("point locale") << -1.0f << "en_US"
                                  << "-1.0";
    QTest::newRow("point locale, padded") << 0.5f << "C"
                                          << " 0.5";
  }
  void correctionFormat() {
    QFETCH(float, value);
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QCOMPARE(FormatCorrection(value, QLocale(locale)), text);
  }

  // The command on the print tab and in the main menu shows the panel centred across the
  // window with the correction in force and the cursor in the first edit.
  void showPanel() {
    Window t;
    t.w.resize(1281, 800);
    t.Start();
    QCOMPARE(t.w.btnAdaptToPrinter->parentWidget(), t.w.tshPrint);
    QCOMPARE(t.w.acAdaptToPrinter->text(), QStringLiteral("Підлаштування до принтера..."));
    QVERIFY(t.w.acAdaptToPrinter->isCheckable());
    QVERIFY(
        t.w.acAdaptToPrinter->toolTip().startsWith(QStringLiteral("<b>Підлаштування до принтера</b><p><p>")));
    const QList<QAction*> menu = t.w.MainMenu->actions();
    const qsizetype at = menu.indexOf(t.w.acAdaptToPrinter);
    QVERIFY(at > 0);
    if (t.w.PrintMenu && menu.contains(t.w.PrintMenu->menuAction()))
      QCOMPARE(menu[at - 1], t.w.PrintMenu->menuAction());
    else
      QVERIFY(menu.value(at + 1)->isSeparator() && menu.value(at + 2) == t.w.mExit);
    QCOMPARE(t.panel.lblXcorr->text(), QStringLiteral("Корекція по горизонталі: 0 мм"));

    t.w.Target.Xcorr = -1.0f;
    t.w.Target.Ycorr = 0.5f;
    Click(t.w.btnAdaptToPrinter);
    QVERIFY(t.panel.isVisible());
    QVERIFY(t.w.btnAdaptToPrinter->isChecked());
    QCOMPARE(t.panel.x(), t.w.centralWidget()->width() / 2 - t.panel.width() / 2);
    QCOMPARE(t.panel.lblXcorr->text(), QStringLiteral("Корекція по горизонталі: -1,0 мм"));
    QCOMPARE(t.panel.lblYcorr->text(), QStringLiteral("Корекція по вертикалі:  0,5 мм"));
    QWidget* focus = t.w.focusWidget();
    QVERIFY(focus == t.panel.edXFact1 || t.panel.edXFact1->isAncestorOf(focus));
    QCOMPARE(t.panel.edXFact1->text(), QStringLiteral("50,0"));
    QCOMPARE(t.panel.gbMeasured->title(), QStringLiteral("Виміряне"));
  }

  // "Закрити" and the caption bar's "X" both close the panel and release the command; the
  // correction and the edits stay as they were.
  void closePanel_data() {
    QTest::addColumn<QString>("button");
    QTest::newRow("Закрити") << "btnCloseAdapt";
    QTest::newRow("X") << "btnCloseX";
  }
  void closePanel() {
    QFETCH(QString, button);
    Window t;
    t.Start();
    t.w.acAdaptToPrinter->trigger();
    TypeInto(t.panel.edXFact2, "121,5");
    Click(t.panel.btnCalcCorrection);
    QCOMPARE(t.w.Target.Xcorr, -1.5f);

    auto* close = t.panel.findChild<QAbstractButton*>(button);
    QVERIFY(close);
    Click(close);
    QVERIFY(!t.panel.isVisible());
    QVERIFY(!t.w.acAdaptToPrinter->isChecked());
    QCOMPARE(t.w.Target.Xcorr, -1.5f);
    QCOMPARE(t.panel.edXFact2->value(), 121.5);
    t.w.acAdaptToPrinter->trigger();
    QVERIFY(t.panel.isVisible());
    QCOMPARE(t.panel.lblXcorr->text(), QStringLiteral("Корекція по горизонталі: -1,5 мм"));
  }

  // The panel follows a drag on its caption bar, and only there.
  void dragByCaptionBar() {
    Window t;
    t.Start();
    t.w.acAdaptToPrinter->trigger();
    const QPoint start = t.panel.pos();
    Drag(t.panel.CaptionBar, QPoint(20, 5), QPoint(-40, 30));
    QCOMPARE(t.panel.pos(), start + QPoint(-40, 30));
    Drag(t.panel.lblInstruction, QPoint(5, 5), QPoint(50, 50));
    QCOMPARE(t.panel.pos(), start + QPoint(-40, 30));
    QCOMPARE(t.panel.btnCloseX->toolTip(), QStringLiteral("Закрити"));
  }

  // The test sheet on a 600 dpi printer with offsets: the crosses, their numbers and the three
  // instruction lines at their millimetres, in the subjects-and-marks font at its size.
  void testSheet_data() {
    QTest::addColumn<bool>("cross2Only");
    QTest::addColumn<int>("points");
    QTest::newRow("both marks, 12 pt") << false << 12;
    QTest::newRow("mark 2 only, 12 pt") << true << 12;
    QTest::newRow("both marks, 10 pt") << false << 10;
  }
  void testSheet() {
    QFETCH(bool, cross2Only);
    QFETCH(int, points);
    TFonts fonts;
    TDtkFont& font = fonts[fcSubjMark];
    font.SetAttributes(font.Name(), points, font.bold(), font.italic());
    TPageTarget target;
    target.OutputTarget = otPrinter;
    target.Printer = {600, 600, 0.25, 0.125};
    TRecordingDevice printer(600);
    RecordOn(printer, [&](QPainter& p) {
      target.SetPainter(&p);
      DrawTestSheet(target, font, cross2Only);
      target.SetPainter(nullptr);
    });
    const TRecorded& rec = printer.Rec;

    // Strokes, as millimetres from the paper's edges.
    QList<QLineF> strokes;
    for (const TRecorded::Line& l : rec.lines) {
      const auto mm = [&](const QPointF& p) {
        return QPointF(p.x() * 25.4 / 600 + 0.25 * 25.4, p.y() * 25.4 / 600 + 0.125 * 25.4);
      };
      strokes << QLineF(mm(l.line.p1()), mm(l.line.p2()));
      QCOMPARE(l.color, QColor(Qt::black));
    }
    QList<QLineF> expected;
    if (!cross2Only) expected << QLineF(40, 50, 60, 50) << QLineF(50, 40, 50, 60);
    expected << QLineF(110, 120, 130, 120) << QLineF(120, 110, 120, 130);
    QCOMPARE(strokes.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
      QVERIFY2(QLineF(strokes[i].p1(), expected[i].p1()).length() <= kPrinterPx &&
                   QLineF(strokes[i].p2(), expected[i].p2()).length() <= kPrinterPx,
               qPrintable(QStringLiteral("stroke %1").arg(i)));
    }

    const QStringList lines = {"Виміряйте в міліметрах", "відстані до центрів міток",
                               "від лівого та від верхнього країв паперу"};
    QStringList texts = cross2Only ? QStringList() : QStringList{"1"};
    texts << "2" << lines;
    QCOMPARE(rec.strings(), texts);
    const QList<TTextMm> items = InMillimetres(rec, target);
    auto at = [&](const QString& text, double left, double bottom) {
      for (const TTextMm& item : items)
        if (item.Text == text) {
          QVERIFY2(qAbs(item.Left - left) <= kPrinterPx, qPrintable(text));
          QVERIFY2(qAbs(item.Bottom - bottom) <= kPrinterPx, qPrintable(text));
          QCOMPARE(item.Font.family(), TFontSubjMark().family());
          QCOMPARE(item.Font.pointSizeF(), double(points));
          QVERIFY(item.Font.bold());
        }
    };
    if (!cross2Only) at("1", 45, 45);
    at("2", 115, 115);
    for (int k = 0; k < 3; ++k) at(lines[k], 60, 60 + k * 0.409 * points);
    if (points == 12) {
      const double pitch = items.last().Bottom - items[items.size() - 2].Bottom;
      QVERIFY2(qAbs(pitch - 4.908) <= 2 * kPrinterPx, qPrintable(QString::number(pitch)));
    }
  }

  // The test sheet goes through the print dialog only: no pre-print question about the school
  // name or the DPA fields, and the selection stays where it is.
  void testSheetAsksNoPrePrintQuestion() {
    Window t;
    t.StartWithGraduate();
    t.dialogs->printAnswers = {false};  // the print dialog is cancelled
    t.w.acAdaptToPrinter->trigger();
    Click(t.panel.btnPrintTestSheet);
    for (const TFakeDialogs::Message& m : t.dialogs->messages) {
      QVERIFY2(!m.text.contains(QStringLiteral("Відсутня назва")), qPrintable(m.text));
      QVERIFY2(!m.text.contains(QStringLiteral("ДПА")), qPrintable(m.text));
    }
    // Without a printer the dialog is still offered: it can print into a file.
    QCOMPARE(t.dialogs->printDialogs, 1);
    QVERIFY(t.dialogs->messages.isEmpty());
    QCOMPARE(t.w.SelectedPupilIndex(), 0);
  }

  // The edits and the option are read from the settings file at the start (all on and nominal
  // on a first start) and written back, with the correction, when the window goes.
  void measurementsKeptInSettings_data() {
    QTest::addColumn<bool>("firstStart");
    QTest::addColumn<float>("xcorr");  // after the option is flipped and mark 2 moved to 122,3 mm
    QTest::addColumn<float>("ycorr");
    QTest::newRow("first start, then both marks") << true << -1.15f << 0.0f;
    QTest::newRow("stored before, then mark 2 only") << false << -2.3f << 0.5f;
  }
  void measurementsKeptInSettings() {
    QFETCH(bool, firstStart);
    QFETCH(float, xcorr);
    QFETCH(float, ycorr);
    QTemporaryDir dir;
    TCommonSettings s = TCommonSettings::Defaults();
    s.XFact1 = 51.5;
    s.YFact1 = 49.5;
    s.XFact2 = 121.0;
    s.YFact2 = 119.5;
    s.Cross2Only = false;
    if (!firstStart) QVERIFY(SaveCommonSettings(dir.path(), s));
    const TCommonSettings start = firstStart ? TCommonSettings::Defaults() : s;
    {
      Window t;
      t.w.DataFolder = dir.path() + QLatin1Char('/');
      t.w.ProgramFolder = dir.path() + QStringLiteral("/program/");
      t.Start();
      QCOMPARE(t.panel.edXFact1->value(), start.XFact1);
      QCOMPARE(t.panel.edYFact1->value(), start.YFact1);
      QCOMPARE(t.panel.edXFact2->value(), start.XFact2);
      QCOMPARE(t.panel.edYFact2->value(), start.YFact2);
      QCOMPARE(t.panel.cbCross2Only->isChecked(), start.Cross2Only);
      t.w.acAdaptToPrinter->trigger();
      TypeInto(t.panel.edXFact2, "122,3");
      Click(t.panel.cbCross2Only);
      Click(t.panel.btnCalcCorrection);
    }
    const TCommonSettings back = Stored(dir.path());
    QCOMPARE(back.XFact1, start.XFact1);
    QCOMPARE(back.YFact1, start.YFact1);
    QCOMPARE(back.XFact2, 122.3);
    QCOMPARE(back.YFact2, start.YFact2);
    QCOMPARE(back.Cross2Only, !start.Cross2Only);
    QCOMPARE(back.Xcorr, xcorr);
    QCOMPARE(back.Ycorr, ycorr);
  }
};

QTEST_MAIN(TstPrinterAdapt)
#include "tst_printeradapt.moc"
