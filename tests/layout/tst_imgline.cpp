/*
 * Checks the preview markers that the main window makes for each layout line: their creation and
 * kinds, their pixel geometry from millimetres and scale, their tooltip and status texts, how they
 * are painted, and which ones show for a class and side. Most tests build a whole TMainF and act
 * through its layout model and fields, so the markers are checked as they follow the model. A few
 * tests build one TImgLine over a bare TLayoutModel. Painted turns a marker into pixels on white,
 * and VisibleMarkers turns the window into a sorted list of the marker names it shows.
 */
#include <QLabel>
#include <QtTest>

#include "TestKit.h"
#include "compose/LayoutFields.h"
#include "core/frmMain.h"
#include "layout/ImgLine.h"

// Registers TClassNum with the meta-type system so it can serve as a column type in
// visibility_data.
Q_DECLARE_METATYPE(TClassNum)

namespace {
// The marker painted on white, as it shows over an empty page.
QImage Painted(TImgLine* line) {
  QImage image(line->size(), QImage::Format_RGB32);
  image.fill(Qt::white);
  // Only DrawChildren is passed, without DrawWindowBackground, so the widget's background is not
  // filled and every pixel the marker leaves unpainted keeps the white fill.
  line->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  return image;
}

QStringList VisibleMarkers(const TMainF& w) {
  QStringList names;
  for (const QList<TImgLine*>* lines : {&w.FrontLines, &w.BackLines})
    for (TImgLine* line : *lines)
      if (line->isVisibleTo(w.PanelPreview)) names << line->objectName();
  // Sorted, so data rows can list names alphabetically whether a line sits in FrontLines or
  // BackLines and whatever its creation order.
  names.sort();
  return names;
}
}  // namespace

class TstImgLine : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { UseUkrainianTestEnvironment(); }
  // Runs after each test function, so the default locale that hint changes does not carry into
  // later tests that expect the decimal comma.
  void cleanup() { UseUkrainianTestEnvironment(); }

  // The window makes one marker per line, in creation order, over the preview panel.
  void markersOfTheWindow() {
    TMainF w;
    QCOMPARE(w.FrontLines.size(), 20);
    QCOMPARE(w.BackLines.size(), 21);
    // findChildren searches recursively; 41 is the 20 front markers plus the 21 back ones.
    QCOMPARE(w.PanelPreview->findChildren<TImgLine*>().size(), 41);
    const QList<TLineId> ids = TLayoutModel::AllLines();
    for (int i = 0; i < ids.size(); ++i) {
      // AllLines lists the 20 front lines first, so index 20 maps to BackLines[0], 21 to
      // BackLines[1], and so on.
      TImgLine* line = i < 20 ? w.FrontLines[i] : w.BackLines[i - 20];
      const TLineId id = ids[i];
      QCOMPARE(line->objectName(), TLayoutModel::Name(id));
      QCOMPARE(line->LineId(), id);
      QCOMPARE(line->parentWidget(), w.PanelPreview);
      QCOMPARE(w.Marker(id), line);
      QVERIFY(!line->isVisibleTo(w.PanelPreview));
      // Every marker starts hidden and in the grey look.
      QVERIFY(!line->IsBlack());
      QCOMPARE(line->X(), w.Layout.X(id));
      QCOMPARE(line->height(), 9);

      auto* xl = qobject_cast<TXLnkImgLine*>(line);
      auto* yl = qobject_cast<TYLnkImgLine*>(line);
      // The kind decides the subclass and the drag cursor, and both linked kinds must have AssocIL
      // pointing at the window's marker for TLayoutModel::Assoc(id).
      switch (TLayoutModel::Kind(id)) {
        case lkOwn:
          QVERIFY(!xl && !yl);
          QCOMPARE(line->cursor().shape(), Qt::SizeAllCursor);
          break;
        case lkXLinked:
          QVERIFY(xl);
          QCOMPARE(xl->AssocIL(), w.Marker(TLayoutModel::Assoc(id)));
          QCOMPARE(line->cursor().shape(), Qt::SizeVerCursor);
          break;
        case lkYLinked:
          QVERIFY(yl);
          QCOMPARE(yl->AssocIL(), w.Marker(TLayoutModel::Assoc(id)));
          QCOMPARE(line->cursor().shape(), Qt::SizeHorCursor);
          break;
      }
    }
    // Looked up by object name across the whole window rather than through the lists.
    QCOMPARE(w.findChild<TImgLine*>(QStringLiteral("Back9LowerGenderLine"))->Kind(), lkYLinked);
  }

  void geometry_data() {
    QTest::addColumn<float>("ppm");
    QTest::addColumn<int>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<int>("length");
    QTest::addColumn<QRect>("rect");
    // Left is 21 * 2.5 = 52.5, rounded half to even to 52; top is 22 * 2.5 - 4 = 51, so the
    // marker's row 4 lies on the line; width is 98 * 2.5 = 245; height is always 9.
    QTest::newRow("21 -> 52, halves to even") << 2.5f << 21 << 22.0 << 98 << QRect(52, 51, 245, 9);
    // 57.5 goes up to 58, the nearer even number; Y 52.5 rounds to 52, then 52 - 4 = 48; length
    // 27.5 rounds to 28.
    QTest::newRow("23 -> 58, halves to even") << 2.5f << 23 << 21.0 << 11 << QRect(58, 48, 28, 9);
    // A fractional Y: 37.5 * 2.5 = 93.75 rounds to 94, and 94 - 4 = 90.
    QTest::newRow("Y 37.5") << 2.5f << 13 << 37.5 << 13 << QRect(32, 90, 32, 9);
    QTest::newRow("scale 5") << 5.0f << 5 << 31.0 << 98 << QRect(25, 151, 490, 9);
    // -2 mm gives -10 px and Y 0 gives -4, so the result is not clamped to the panel.
    QTest::newRow("negative X stays") << 5.0f << -2 << 0.0 << 4 << QRect(-10, -4, 20, 9);
  }

  // Values reach the marker through the layout: applied fields, then a change of scale.
  void geometry() {
    QFETCH(float, ppm);
    QFETCH(int, x);
    QFETCH(double, y);
    QFETCH(int, length);
    QFETCH(QRect, rect);
    // The static MarkerRect is checked first, then the same numbers must come out of a marker
    // driven through the window.
    QCOMPARE(TImgLine::MarkerRect(x, y, length, ppm), rect);

    TMainF w;
    w.RescaleLines(ppm);
    TImgLine* line = w.Marker(Fio1Line);
    // Length goes into the model directly, while X and Y go in as field text, the Y through
    // FormatY, and take effect only when ApplySettings writes the fields into the layout.
    w.Layout.SetLength(Fio1Line, length);
    w.LayoutFields.SetText(TField::edFio1X, QString::number(x));
    w.LayoutFields.SetText(TField::edFio1Y, TLayoutFields::FormatY(y));
    w.LayoutFields.ApplySettings(w.Layout);
    QCOMPARE(line->geometry(), rect);
    // The linked name line follows in X and keeps its own Y.
    QCOMPARE(w.Marker(Fio2Line)->x(), rect.x());
    // MarkerRect with X 0 and length 0 gives only the top for Y 37.0 mm, the Y that Fio2Line
    // keeps.
    QCOMPARE(w.Marker(Fio2Line)->y(), TImgLine::MarkerRect(0, 37.0, 0, ppm).y());

    // Doubling the scale re-places every marker from the model, including lines that were never
    // edited, such as YearLine with 63, 132.0 and 7.
    w.RescaleLines(2 * ppm);
    QCOMPARE(line->geometry(), TImgLine::MarkerRect(x, y, length, 2 * ppm));
    QCOMPARE(w.Marker(YearLine)->geometry(), TImgLine::MarkerRect(63, 132.0, 7, 2 * ppm));
  }

  void hint_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("top");
    QTest::newRow("comma") << "uk_UA" << 21 << 37.5 << "21"
                           << "37,5";
    // Y is shown with one decimal and padded on the left to four characters, so 5 becomes " 5,0".
    QTest::newRow("padded to four") << "uk_UA" << 5 << 5.0 << "5"
                                    << " 5,0";
    // 22.0 + 0.2 is not exactly 22.2 as a double, so this row checks the rounding to a tenth.
    QTest::newRow("rounded to a tenth") << "uk_UA" << 120 << 22.0 + 0.2 << "120"
                                        << "22,2";
    QTest::newRow("point") << "C" << 21 << 37.5 << "21"
                           << "37.5";
    // No group separator is inserted, even with four digits before the decimal.
    QTest::newRow("no grouping") << "uk_UA" << 1500 << 1234.5 << "1500"
                                 << "1234,5";
  }

  void hint() {
    QFETCH(QString, locale);
    QFETCH(int, x);
    QFETCH(double, y);
    QFETCH(QString, left);
    QFETCH(QString, top);
    // The tooltip formats numbers with the default locale, so each row sets it here.
    QLocale::setDefault(QLocale(locale));
    const QString expected =
        QStringLiteral(
            "Зліва <b>%1</b> мм;<br>Зверху <b>%2</b> мм <p><p>Для переміщення використовуйте "
            "<b>мишу</b> або <b>стрілки</b> клавіатури.<p>Для більш точного переміщення "
            "утримуйте <b>Ctrl</b> разом зі стрілками.")
            .arg(left, top);
    TLayoutModel layout;
    // A standalone marker with no parent widget over its own model; SetX and SetY write through to
    // the model and re-place the marker.
    TImgLine line(&layout, DayLine, 2.5f, nullptr);
    line.SetX(x);
    line.SetY(y);
    QCOMPARE(line.toolTip(), expected);
    QCOMPARE(layout.X(DayLine), x);
    QCOMPARE(layout.Y(DayLine), y);
    // In a fresh layout DayLine is 10 mm long.
    QCOMPARE(line.geometry(), TImgLine::MarkerRect(x, y, 10, 2.5f));
  }

  // Grey rows 4 and 5 normally; the active look has a dark row 4, black end squares on rows 2-6
  // and a dotted frame. Everything else stays white, which lets the page show through.
  void looks() {
    TLayoutModel layout;
    TImgLine line(&layout, Fio1Line, 5.0f, nullptr);  // 490 pixels wide: squares of 9
    QCOMPARE(line.width(), 490);
    QImage img = Painted(&line);
    const QRgb grey = qRgb(190, 190, 190), white = qRgb(255, 255, 255);
    for (int x : {0, 100, 489}) {
      // Columns at both ends and in the middle; only rows 4 and 5 are painted in the grey look.
      for (int y = 0; y < 9; ++y) QCOMPARE(img.pixel(x, y), (y == 4 || y == 5) ? grey : white);
    }

    line.SetBlack();
    img = Painted(&line);
    const QRgb dark = qRgb(51, 51, 51), black = qRgb(0, 0, 0);
    for (int y = 1; y < 8; ++y) {
      // Column 245 lies between the end squares, so only the dark row 4 shows there.
      QCOMPARE(img.pixel(245, y), y == 4 ? dark : white);
      for (int x : {1, 8, 481, 488})
        QCOMPARE(img.pixel(x, y), (y >= 2 && y <= 6) ? black : (y == 4 ? dark : white));
    }
    QCOMPARE(img.pixel(12, 3), white);  // the square ends where the stretched bitmap's does
    int frameDots = 0;
    // Rows 0 and 8 hold the frame; the count over both rows is at most 980, and a dotted frame
    // must lie between 100 and that, neither missing nor solid.
    for (int x = 0; x < 490; ++x) frameDots += (img.pixel(x, 0) != white) + (img.pixel(x, 8) != white);
    QVERIFY2(frameDots > 100 && frameDots < 2 * 490, "a dotted frame along the top and bottom");

    line.SetGrey();
    // SetGrey brings the marker back to the normal look.
    QCOMPARE(Painted(&line).pixel(245, 5), grey);
  }

  void activeLine() {
    TMainF w;
    TImgLine* fio = w.Marker(Fio1Line);
    TImgLine* day = w.Marker(DayLine);
    w.SetActiveLine(fio);
    QCOMPARE(w.ActiveLine, fio);
    QVERIFY(fio->IsBlack());
    // Status panel 3 shows the active line's X and Y from the model; in the defaults Fio1Line is
    // at 5 mm and 31,0 mm.
    QCOMPARE(w.StatusPanels[3]->text(), QStringLiteral("Активна линія - зліва: 5 мм; зверху: 31,0 мм"));

    w.SetActiveLine(day);
    QVERIFY(!fio->IsBlack());
    QVERIFY(day->IsBlack());
    // A move of the active line shows in the status bar.
    w.Layout.SetY(DayLine, 7.5);
    // Y is padded to four characters as in the tooltip, which gives two spaces before 7,5.
    QCOMPARE(w.StatusPanels[3]->text(), QStringLiteral("Активна линія - зліва: 17 мм; зверху:  7,5 мм"));

    // Clearing the active line greys the last one and empties panel 3.
    w.SetActiveLine(nullptr);
    QCOMPARE(w.ActiveLine, nullptr);
    QVERIFY(!day->IsBlack());
    QCOMPARE(w.StatusPanels[3]->text(), QString());
  }

  void visibility_data() {
    QTest::addColumn<TClassNum>("cls");
    QTest::addColumn<bool>("back");
    QTest::addColumn<QStringList>("visible");
    QTest::newRow("cn11_Old front: the grade-9 wording lines")
        << cn11_Old << false
        << QStringList{"DpaFirstLine",      "Fio1Line",           "Fio2Line",           "GodLine9",
                       "LeftFirstMarkLine", "LeftFirstSubjLine",  "LeftGenderLine9",    "LeftLastLine",
                       "NumberLine",        "RightFirstMarkLine", "RightFirstSubjLine", "RightGenderLine",
                       "RightLastLine",     "School1Line",        "School2Line",        "SchoolLowDopLine",
                       "SchoolTopDopLine",  "SeriaLine"};
    QTest::newRow("cn11_Old back: the grade-11 lines")
        << cn11_Old << true << QStringList{"Award11Line",     "Back11LowerGenderLine", "BackTopGenderLine",
                                           "DayLine",         "Director11Line",        "FacultFirstLine",
                                           "FacultLastYLine", "MedalluGenderLine",     "MedalluLine",
                                           "MonthLine",       "RegNum11Line",          "YearLine",
                                           "ZaLine"};
    QTest::newRow("cn9 back") << cn9 << true << QStringList{"AwardLine",         "Back9LowerGenderLine",
                                                            "BackTopGenderLine", "DayLine",
                                                            "Director9Line",     "FacultFirstLine",
                                                            "FacultLastYLine",   "Get1Line",
                                                            "Get2Line",          "MonthLine",
                                                            "RegNum9Line",       "YearLine"};
  }

  void visibility() {
    QFETCH(TClassNum, cls);
    QFETCH(bool, back);
    QFETCH(QStringList, visible);
    TMainF w;
    // The second argument says whether the blank is shown; when it is true, the rule for the class
    // and side picks the markers.
    w.SetMarkersVisibility(back, true, cls);
    QCOMPARE(VisibleMarkers(w), visible);

    // The blank hidden hides every marker.
    w.SetMarkersVisibility(back, false, cls);
    QCOMPARE(VisibleMarkers(w), QStringList());
  }

  // What the composition controls on top of the rule, and what the next blank redraw undoes.
  void compositionControlledMarkers() {
    TMainF w;
    w.SetMarkersVisibility(true, false, cn9);
    // SetDopAwardMarkerVisible works on continuation lines even while the blank itself is hidden.
    w.SetDopAwardMarkerVisible(DopAwardLine, true);
    QCOMPARE(VisibleMarkers(w), QStringList{"DopAwardLine"});
    w.SetDopAwardMarkerVisible(Fio1Line, true);  // not a continuation line: ignored
    QCOMPARE(VisibleMarkers(w), QStringList{"DopAwardLine"});

    // Redrawing the blank sets both continuation markers hidden again, whatever the composition
    // set before.
    w.SetMarkersVisibility(true, true, cn11);
    QVERIFY(!VisibleMarkers(w).contains("DopAwardLine"));
    QVERIFY(!VisibleMarkers(w).contains("DopAward11Line"));
    w.SetDopAwardMarkerVisible(DopAward11Line, true);
    QVERIFY(VisibleMarkers(w).contains("DopAward11Line"));

    w.SetMarkersVisibility(false, true, cn9);
    QVERIFY(VisibleMarkers(w).contains("SchoolTopDopLine"));
    // As the checks below show, the first argument controls the top school continuation marker and
    // the second controls the lower one.
    w.SetSchoolDopMarkersVisible(false, true);
    QVERIFY(!VisibleMarkers(w).contains("SchoolTopDopLine"));
    QVERIFY(VisibleMarkers(w).contains("SchoolLowDopLine"));
  }
};

QTEST_MAIN(TstImgLine)
#include "tst_imgline.moc"
