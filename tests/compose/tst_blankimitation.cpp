/*
 * Checks how the blank imitation, the silver captions, rules and DPA box of an empty certificate
 * supplement, is drawn for each class and side of the sheet. Each test builds a TPageTarget for a
 * screen preview, points it at a painter, calls DrawBlankImitation, and inspects the result. That
 * result is either a TRecordingDevice's list of texts and lines, or the pixels of a white QImage
 * it was painted on. Positions are checked on the default layout and on one where every line has
 * moved. The last tests check that printer output gets nothing and that the painter's font and pen
 * come back unchanged.
 */
#include <QImage>
#include <QPainter>
#include <QtTest>
#include <cmath>

#include "RecordingDevice.h"
#include "TestKit.h"
#include "compose/BlankImitation.h"
#include "compose/PageTarget.h"

// Lets QTest data columns and QFETCH carry these two enum-like types; without the declarations
// addColumn<TClassNum> and addColumn<TLineId> would not compile.
Q_DECLARE_METATYPE(TClassNum)
Q_DECLARE_METATYPE(TLineId)

namespace {
// The scale of a 700 x 561 scroll box on a 96-dpi screen: the page 483 pixels high.
constexpr float kFitPixPerMM = 483.0f / 148.0f;

// The target is returned by value, so each caller's later SetPainter changes only its own copy.
TPageTarget PreviewAt(float pixPerMM, float zoom) {
  TPageTarget t;
  t.PixPerMM = pixPerMM;
  t.PreviewZoom = zoom;
  return t;
}

// Millimetres to whole pixels with std::nearbyint, which under the default rounding mode sends
// halves to even: 2.5 px gives 2, 3.5 px gives 4. The expected pixels below go through this same
// rounding, so they compare exactly.
int Px(long double mm, float pixPerMM) {
  return static_cast<int>(std::nearbyint(mm * (long double)pixPerMM));
}

// Every line somewhere else, each by its own amount, so that a caption placed by the wrong line
// lands visibly elsewhere.
TLayoutModel ShiftedLayout() {
  // X moves 1 to 7 mm and Y 0.2 to 0.8 mm, varying with the line's id. For example, id 2 moves by
  // 1 + 6 = 7 mm right and 0.2 * 3 = 0.6 mm down.
  TLayoutModel layout;
  for (TLineId id : TLayoutModel::AllLines()) {
    layout.SetX(id, layout.X(id) + 1 + (int(id) * 3) % 7);
    layout.SetY(id, layout.Y(id) + 0.2 * (1 + int(id) % 4));
  }
  // Centred captions are checked against this layout's NameCenterX, so it is recomputed after the
  // lines have moved.
  layout.UpdateNameCenterX();
  return layout;
}

// Holds the recording at 96 dpi together with the optional DPA box place that DrawBlankImitation
// returned.
struct TDrawn {
  TRecordingDevice dev{96};
  std::optional<TDpaBoxPlace> box;
  const TRecorded& rec() const { return dev.Rec; }
};

// The painter lives only for this call; it ends when Draw returns, so the recording is complete
// once the caller reads out.rec().
void Draw(TDrawn& out, TPageTarget target, const TLayoutModel& layout, TClassNum cls, bool back) {
  QPainter p(&out.dev);
  target.SetPainter(&p);
  out.box = DrawBlankImitation(target, layout, cls, back);
}

// Same drawing as Draw, but onto a real white image, so tests can inspect pixels rather than
// recorded calls.
QImage Rendered(TPageTarget target, const TLayoutModel& layout, TClassNum cls, bool back) {
  // A margin past the page: moved lines may run beyond its edge.
  QImage image(Px(layout.PageWidth + 20, target.PixPerMM), Px(layout.PageHeight + 20, target.PixPerMM),
               QImage::Format_RGB32);
  // White background, so any silver pixel found later can only have come from the imitation.
  image.fill(Qt::white);
  QPainter p(&image);
  target.SetPainter(&p);
  DrawBlankImitation(target, layout, cls, back);
  return image;
}

// Exact match with the imitation's silver; the white background never matches.
bool Silver(const QImage& img, int x, int y) { return img.pixelColor(x, y) == QColor(192, 192, 192); }

// A rule of the blank from (x1, y) to (x2, y) in millimetres: both ends and the middle silver on
// its pixel row, the rows just above and below the middle clear.
void VerifyRule(const QImage& img, float ppm, int x1, int x2, double y, const char* what) {
  // All three positions go through Px, so the check uses the same rounding as the drawing would
  // have to produce.
  const int row = Px(y, ppm);
  const int left = Px(x1, ppm);
  const int right = Px(x2, ppm);
  // The middle is integer-halved. With left 100 and right 301 it is 200.
  const int mid = (left + right) / 2;
  // right - 1 keeps the probe on the rule's last pixel rather than the first pixel past it.
  QVERIFY2(Silver(img, left, row) && Silver(img, mid, row) && Silver(img, right - 1, row),
           qPrintable(QStringLiteral("%1 at y %2 mm (row %3)").arg(what).arg(y).arg(row)));
  // Clear rows above and below show that the rule sits on this exact row, not on a neighbouring
  // one or in a thicker band.
  QVERIFY2(!Silver(img, mid, row - 1) && !Silver(img, mid, row + 1), what);
}

void VerifyNoRule(const QImage& img, float ppm, int x1, int x2, double y, const char* what) {
  // Only the middle of the span is probed, enough to tell that no rule was drawn between the two
  // ends.
  QVERIFY2(!Silver(img, (Px(x1, ppm) + Px(x2, ppm)) / 2, Px(y, ppm)), what);
}
}  // namespace

class TstBlankImitation : public QObject {
  Q_OBJECT
 private slots:
  // Runs once before the first test function; every expected caption below is in Ukrainian.
  void initTestCase() { UseUkrainianTestEnvironment(); }

  // What each class of blank carries on each side, in drawing order, and in which font.
  void textsPerClassAndSide_data() {
    QTest::addColumn<TClassNum>("cls");
    QTest::addColumn<bool>("back");
    QTest::addColumn<float>("zoom");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<QStringList>("texts");

    // The captions of the two subject tables, which follow each front's own heading lines.
    const QStringList leftAndRight{
        "№",     "з такими результатами:",        "назва предмета",     "бал",
        "Пройш", "державну підсумкову атестацію", "з таких предметів:", "назва предмета",
        "бал"};
    const QStringList nine{"ДОДАТОК ДО СВІДОЦТВА", "про здобуття базової середньої освіти", "закінчи", "у 20",
                           "році"};
    const QStringList eleven{"ДОДАТОК ДО СВІДОЦТВА",
                             "про здобуття повної загальної середньої освіти",
                             "здобу",
                             "повну загальну середню освіту",
                             "в 20",
                             "році у"};
    const QStringList old{"ДОДАТОК ДО АТЕСТАТА", "про повну загальну середню освіту", "закінчи", "у 20",
                          "році"};
    // Front pixel size is 14 at zoom 1, scaled by zoom: 14 * 1.5 = 21, and 14 * 0.8635 = 12.09,
    // which gives 12.
    QTest::newRow("9, front, zoom 1") << cn9 << false << 1.0f << 14 << nine + leftAndRight;
    QTest::newRow("11, front, zoom 1.5") << cn11 << false << 1.5f << 21 << eleven + leftAndRight;
    QTest::newRow("old 11, front, fitted zoom") << cn11_Old << false << 0.8635f << 12 << old + leftAndRight;

    // The back is the elective header, then the class's award block, then the registration and
    // date tail.
    const QStringList top{"Успішно засвої", "програму факультативних", "курсів:"};
    const QStringList tail{"Реєстраційний номер", "20", "р."};
    const QStringList back9{"За високі досягнення у навчанні одержа",
                            "За особливі досягнення у вивченні",
                            "нагороджен",
                            "Похвальною грамотою",
                            "Керівник",
                            "закладу освіти"};
    const QStringList back11{
        "За",       "досягнення у", "навчанні нагороджен", "медаллю",  "За особливі досягнення у",
        "вивченні", "нагороджен",   "Похвальною грамотою", "Керівник", "закладу освіти"};
    // Back pixel size is 13 at zoom 1: 13 * 0.8635 = 11.23 gives 11, and 13 * 1.5 = 19.5 becomes
    // 20.
    QTest::newRow("9, back, zoom 1") << cn9 << true << 1.0f << 13 << top + back9 + tail;
    QTest::newRow("11, back, zoom 1.5") << cn11 << true << 1.5f << 20 << top + back11 + tail;  // 19.5 to even
    QTest::newRow("old 11, back, fitted zoom") << cn11_Old << true << 0.8635f << 11 << top + back11 + tail;
  }
  void textsPerClassAndSide() {
    QFETCH(TClassNum, cls);
    QFETCH(bool, back);
    QFETCH(float, zoom);
    QFETCH(int, pixelSize);
    QFETCH(QStringList, texts);

    TDrawn d;
    // 96 * zoom / 25.4 is the pixels per millimetre of a 96-dpi screen at this zoom. At zoom 1
    // that is about 3.78.
    Draw(d, PreviewAt(96 * zoom / 25.4f, zoom), TLayoutModel(), cls, back);
    // strings() keeps drawing order, so this checks both the set of captions and their sequence.
    QCOMPARE(d.rec().strings(), texts);
    for (const TRecorded::Text& t : d.rec().texts) {
      QCOMPARE(t.color, QColor(192, 192, 192));
      QCOMPARE(t.font.pixelSize(), pixelSize);
      QVERIFY(t.font.bold());
      QVERIFY(t.font.family().startsWith(QStringLiteral("Times New Roman")));
      // Only the director's two captions are italic; every other caption must be upright.
      const bool italic = t.text == QStringLiteral("Керівник") || t.text == QStringLiteral("закладу освіти");
      QCOMPARE(t.font.italic(), italic);
    }
    // The rules in the blank's silver too.
    QVERIFY(!d.rec().lines.isEmpty());
    for (const TRecorded::Line& l : d.rec().lines) QCOMPARE(l.color, QColor(192, 192, 192));
    // The front count follows the rules frontRules finds. Each table has 10 subject and 11 mark
    // rules, which is 21, and there are two tables. The DPA block adds 1 mark rule plus 5 rows of
    // 2. The back has the 3 elective rules.
    QCOMPARE(d.rec().lines.size(), back ? 3 : 2 * 21 + 11);
    // The DPA box exists only on the front; the back returns an empty optional.
    QCOMPARE(d.box.has_value(), !back);
  }

  // Where each caption lands: the left edge of its cell on the anchor's X (or past the end of
  // the anchor line), the bottom of its cell on the anchor's Y, on the default layout and on one
  // where every line has moved by its own amount.
  void positions_data() {
    QTest::addColumn<TClassNum>("cls");
    QTest::addColumn<bool>("back");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("occurrence");
    QTest::addColumn<TLineId>("xLine");  // LineCount: centred on NameCenterX
    QTest::addColumn<bool>("pastEnd");   // X + length + 1 instead of X
    QTest::addColumn<int>("dx");
    QTest::addColumn<TLineId>("yLine");  // LineCount: dy alone, millimetres from the top
    QTest::addColumn<double>("dy");
    QTest::addColumn<QPoint>("defaultMM");  // the same on the default layout (x -1: centred)

    // One plain struct per case keeps the many columns readable and then streams them into QTest
    // in column order.
    struct Row {
      const char* name;
      TClassNum cls;
      bool back;
      const char* text;
      int occurrence;
      TLineId xLine;
      bool pastEnd;
      int dx;
      TLineId yLine;
      double dy;
      QPoint defaultMM;
    };
    // LineCount is not a real line and stands for "no anchor": centred for x, absolute millimetres
    // for y.
    const TLineId none = LineCount;
    const Row rows[] = {
        {"9 heading", cn9, false, "ДОДАТОК ДО СВІДОЦТВА", 0, none, false, 0, none, 13, {-1, 13}},
        {"11 heading", cn11, false, "ДОДАТОК ДО СВІДОЦТВА", 0, none, false, 0, none, 13, {-1, 13}},
        {"old heading", cn11_Old, false, "ДОДАТОК ДО АТЕСТАТА", 0, none, false, 0, none, 13, {-1, 13}},
        {"9 subheading",
         cn9,
         false,
         "про здобуття базової середньої освіти",
         0,
         none,
         false,
         0,
         none,
         18,
         {-1, 18}},
        {"old subheading",
         cn11_Old,
         false,
         "про повну загальну середню освіту",
         0,
         none,
         false,
         0,
         none,
         18,
         {-1, 18}},
        {"9 закінчи", cn9, false, "закінчи", 0, Fio1Line, false, 0, LeftGenderLine9, 0, {5, 42}},
        {"old закінчи", cn11_Old, false, "закінчи", 0, Fio1Line, false, 0, LeftGenderLine9, 0, {5, 42}},
        {"9 у 20", cn9, false, "у 20", 0, GodLine9, false, -7, GodLine9, 0, {24, 42}},
        {"old році", cn11_Old, false, "році", 0, GodLine9, false, 8, GodLine9, 0, {39, 42}},
        {"11 здобу", cn11, false, "здобу", 0, Fio1Line, false, 0, LeftGenderLine11, 0, {5, 44}},
        {"11 освіту",
         cn11,
         false,
         "повну загальну середню освіту",
         0,
         LeftGenderLine11,
         false,
         6,
         LeftGenderLine11,
         0,
         {21, 44}},
        {"11 в 20", cn11, false, "в 20", 0, GodLine11, false, -7, GodLine11, 0, {76, 44}},
        {"11 році у", cn11, false, "році у", 0, GodLine11, false, 8, GodLine11, 0, {91, 44}},
        {"№", cn9, false, "№", 0, SeriaLine, true, 0, SeriaLine, 0, {41, 22}},
        {"results", cn11, false, "з такими результатами:", 0, Fio1Line, false, 0, none, 67, {5, 67}},
        {"left subject", cn9, false, "назва предмета", 0, LeftFirstSubjLine, false, 18, none, 72, {23, 72}},
        {"left mark", cn9, false, "бал", 0, LeftFirstMarkLine, false, 12, none, 72, {85, 72}},
        {"Пройш", cn9, false, "Пройш", 0, RightFirstSubjLine, false, 0, RightGenderLine, 0, {107, 86}},
        {"attestation",
         cn11_Old,
         false,
         "державну підсумкову атестацію",
         0,
         RightGenderLine,
         false,
         8,
         RightGenderLine,
         0,
         {128, 86}},
        {"subjects",
         cn9,
         false,
         "з таких предметів:",
         0,
         RightFirstSubjLine,
         false,
         0,
         RightGenderLine,
         4,
         {107, 90}},
        {"right subject",
         cn11,
         false,
         "назва предмета",
         1,
         RightFirstSubjLine,
         false,
         18,
         RightGenderLine,
         18,
         {125, 104}},
        {"right mark", cn11, false, "бал", 1, RightFirstMarkLine, false, 12, RightGenderLine, 18, {187, 104}},
        {"засвої", cn9, true, "Успішно засвої", 0, FacultFirstLine, false, 0, BackTopGenderLine, 0, {14, 18}},
        {"факультативних",
         cn11,
         true,
         "програму факультативних",
         0,
         BackTopGenderLine,
         true,
         0,
         BackTopGenderLine,
         0,
         {48, 18}},
        {"курсів", cn9, true, "курсів:", 0, FacultFirstLine, false, 0, BackTopGenderLine, 4, {14, 22}},
        {"9 одержа",
         cn9,
         true,
         "За високі досягнення у навчанні одержа",
         0,
         FacultFirstLine,
         false,
         0,
         Get1Line,
         0,
         {14, 59}},
        {"9 вивченні",
         cn9,
         true,
         "За особливі досягнення у вивченні",
         0,
         AwardLine,
         false,
         0,
         AwardLine,
         -5,
         {14, 72}},
        {"9 нагороджен", cn9, true, "нагороджен", 0, AwardLine, true, 0, AwardLine, 0, {64, 77}},
        {"9 грамотою", cn9, true, "Похвальною грамотою", 0, AwardLine, false, 0, AwardLine, 9, {14, 86}},
        {"9 Керівник", cn9, true, "Керівник", 0, AwardLine, false, 0, Director9Line, -4, {14, 103}},
        {"9 закладу", cn9, true, "закладу освіти", 0, AwardLine, false, 0, Director9Line, 0, {14, 107}},
        {"11 За", cn11, true, "За", 0, FacultFirstLine, false, 0, ZaLine, 0, {14, 58}},
        {"11 досягнення", cn11, true, "досягнення у", 0, ZaLine, true, 0, ZaLine, 0, {69, 58}},
        {"old навчанні",
         cn11_Old,
         true,
         "навчанні нагороджен",
         0,
         FacultFirstLine,
         false,
         0,
         MedalluGenderLine,
         0,
         {14, 64}},
        {"11 медаллю", cn11, true, "медаллю", 0, MedalluLine, true, 0, MedalluLine, 0, {59, 70}},
        {"11 у",
         cn11,
         true,
         "За особливі досягнення у",
         0,
         FacultFirstLine,
         false,
         0,
         Award11Line,
         -6,
         {14, 77}},
        {"11 вивченні", cn11, true, "вивченні", 0, FacultFirstLine, false, 0, Award11Line, 0, {14, 83}},
        {"old нагороджен",
         cn11_Old,
         true,
         "нагороджен",
         0,
         FacultFirstLine,
         false,
         0,
         Back11LowerGenderLine,
         0,
         {14, 89}},
        {"11 грамотою",
         cn11,
         true,
         "Похвальною грамотою",
         0,
         FacultFirstLine,
         false,
         0,
         Back11LowerGenderLine,
         6,
         {14, 95}},
        {"11 Керівник", cn11, true, "Керівник", 0, AwardLine, false, 0, Director11Line, -4, {14, 103}},
        {"old закладу",
         cn11_Old,
         true,
         "закладу освіти",
         0,
         MedalluLine,
         false,
         0,
         Director11Line,
         0,
         {14, 107}},
        {"9 20", cn9, true, "20", 0, MonthLine, true, 0, MonthLine, 0, {59, 132}},
        {"old р.", cn11_Old, true, "р.", 0, YearLine, true, 0, YearLine, 0, {71, 132}},
    };
    // Each row's text is UTF-8 Cyrillic and is converted with fromUtf8 so it compares equal to the
    // recorded QString.
    for (const Row& r : rows)
      QTest::newRow(r.name) << r.cls << r.back << QString::fromUtf8(r.text) << r.occurrence << r.xLine
                            << r.pastEnd << r.dx << r.yLine << r.dy << r.defaultMM;
  }
  void positions() {
    QFETCH(TClassNum, cls);
    QFETCH(bool, back);
    QFETCH(QString, text);
    QFETCH(int, occurrence);
    QFETCH(TLineId, xLine);
    QFETCH(bool, pastEnd);
    QFETCH(int, dx);
    QFETCH(TLineId, yLine);
    QFETCH(double, dy);
    QFETCH(QPoint, defaultMM);

    // 483 / 148 is about 3.2635 px/mm, and 3.2635 * 25.4 / 96 is about 0.8635, the fitted zoom
    // used elsewhere.
    const float ppm = kFitPixPerMM;
    const TLayoutModel defaults;
    const TLayoutModel shifted = ShiftedLayout();
    // The same expectation is run against both layouts, so a caption anchored to the wrong line
    // passes on one and fails on the other.
    for (const TLayoutModel* layout : {&defaults, &shifted}) {
      TDrawn d;
      Draw(d, PreviewAt(ppm, ppm * 25.4f / 96), *layout, cls, back);
      // Some captions, like "назва предмета" and "бал", occur once per table; occurrence picks
      // which match is meant.
      const QList<TRecorded::Text> found = d.rec().all(text);
      QVERIFY2(found.size() > occurrence, qPrintable(text));
      const TRecorded::Text& t = found[occurrence];

      // The caption's bottom sits on the anchor line's Y plus dy. For "курсів:" that is
      // BackTopGenderLine's Y + 4, which is 22 mm by default.
      const double y = (yLine == LineCount ? 0.0 : layout->Y(yLine)) + dy;
      QCOMPARE(t.bottom(), double(Px(y, ppm)));
      if (xLine == LineCount) {
        // Centred on the name's centre: the cell's middle within half a pixel of it.
        QVERIFY2(qAbs(t.centreX() - layout->NameCenterX * (double)ppm) <= 0.5, qPrintable(text));
      } else {
        // For example, "9 у 20" sits 7 mm left of GodLine9's X, which is 24 mm by default and so
        // puts that line at 31. A pastEnd caption starts 1 mm past the line's end.
        const int x = layout->X(xLine) + (pastEnd ? layout->Length(xLine) + 1 : 0) + dx;
        QCOMPARE(t.left(), double(Px(x, ppm)));
      }
      // Hand-written millimetres for the default layout, independent of the formula above, so a
      // wrong default line position is also caught.
      if (layout == &defaults) {
        QCOMPARE(double(Px(defaultMM.y(), ppm)), t.bottom());
        if (defaultMM.x() >= 0)
          QCOMPARE(double(Px(defaultMM.x(), ppm)), t.left());
        else
          QVERIFY(qAbs(t.centreX() - 54 * (double)ppm) <= 0.5);  // Fio1Line 5 + 98 / 2
      }
    }
  }

  // The registration caption ends 1 mm before its line; its width counts in whole millimetres
  // of the upright back font.
  void registrationCaption_data() {
    QTest::addColumn<TClassNum>("cls");
    QTest::addColumn<TLineId>("line");
    QTest::addColumn<float>("zoom");
    QTest::newRow("9") << cn9 << RegNum9Line << 1.0f;
    QTest::newRow("11") << cn11 << RegNum11Line << 1.5f;
    QTest::newRow("old 11, fitted zoom") << cn11_Old << RegNum11Line << 0.8635f;
  }
  void registrationCaption() {
    QFETCH(TClassNum, cls);
    QFETCH(TLineId, line);
    QFETCH(float, zoom);
    // The registration line is pinned to known values so the expected left edge can be worked out
    // from them.
    TLayoutModel layout;
    layout.SetX(line, 61);
    layout.SetY(line, 120.5);
    const float ppm = 96 * zoom / 25.4f;
    TDrawn d;
    Draw(d, PreviewAt(ppm, zoom), layout, cls, true);
    const QList<TRecorded::Text> found = d.rec().all(QStringLiteral("Реєстраційний номер"));
    QCOMPARE(found.size(), 1);
    const TRecorded::Text& t = found.first();
    QVERIFY(!t.font.italic());
    // 13 scaled by zoom with qRound: 13, 20 for 19.5 and 11 for 11.23.
    QCOMPARE(t.font.pixelSize(), qRound(13 * zoom));
    // The caption's width is rounded to whole millimetres. With w = 35 the caption starts at 61 -
    // 35 - 1 = 25 mm.
    const int w = qRound(t.width / (double)ppm);
    QCOMPARE(t.left(), double(Px(61 - w - 1, ppm)));
    QCOMPARE(t.bottom(), double(Px(120.5, ppm)));
    // The width in millimetres is that of the text as a whole, not a fixed allowance.
    QVERIFY(w > 20 && w < 60);
  }

  // The underlines between the rows that the layout markers bound: the step added row by row,
  // the first and the last row left to the markers themselves.
  void frontRules_data() {
    QTest::addColumn<bool>("shifted");
    QTest::newRow("default layout") << false;
    QTest::newRow("moved lines") << true;
  }
  void frontRules() {
    QFETCH(bool, shifted);
    const TLayoutModel layout = shifted ? ShiftedLayout() : TLayoutModel();
    const float ppm = kFitPixPerMM;
    const QImage img = Rendered(PreviewAt(ppm, 0.8635f), layout, cn9, false);
    // A column's horizontal span: the line's X to X plus its Length.
    auto col = [&](TLineId id) { return std::pair{layout.X(id), layout.X(id) + layout.Length(id)}; };

    struct Table {
      TLineId subj, mark, last;
    };
    for (const Table& tb : {Table{LeftFirstSubjLine, LeftFirstMarkLine, LeftLastLine},
                            Table{RightFirstSubjLine, RightFirstMarkLine, RightLastLine}}) {
      // Rows 0 and 11 are the first and last markers, with ten steps... eleven steps between them.
      // Row 0 has no rules, and row 11 has only a mark rule, because its subject cell belongs to
      // the last line's marker.
      const double step = (layout.Y(tb.last) - layout.Y(tb.subj)) / 11;
      double y = layout.Y(tb.subj);
      const auto [s1, s2] = col(tb.subj);
      const auto [m1, m2] = col(tb.mark);
      VerifyNoRule(img, ppm, s1, s2, y, "subject row 0 is the marker");
      for (int row = 1; row <= 11; ++row) {
        y += step;
        if (row <= 10)
          VerifyRule(img, ppm, s1, s2, y, "subject rule");
        else
          VerifyNoRule(img, ppm, s1, s2, y, "subject row 11 is the last line's marker");
        VerifyRule(img, ppm, m1, m2, y, "mark rule");
      }
    }

    // DPA: its first row has the mark rule only, five more rows below with both.
    const double step = (layout.Y(LeftLastLine) - layout.Y(DpaFirstLine)) / 5;
    // Starting from LeftLastLine minus five steps, rather than DpaFirstLine, makes the five
    // additions land back on LeftLastLine. The pixel check after the loop depends on that.
    double y = layout.Y(LeftLastLine) - 5 * step;
    // The DPA rows use the right table's subject and mark columns.
    const auto [s1, s2] = col(RightFirstSubjLine);
    const auto [m1, m2] = col(RightFirstMarkLine);
    VerifyNoRule(img, ppm, s1, s2, y, "DPA subject row 0 is the marker");
    VerifyRule(img, ppm, m1, m2, y, "DPA first mark rule");
    for (int row = 1; row <= 5; ++row) {
      y += step;
      VerifyRule(img, ppm, s1, s2, y, "DPA subject rule");
      VerifyRule(img, ppm, m1, m2, y, "DPA mark rule");
    }
    // The last DPA row is the left page's last row.
    QCOMPARE(Px(y, ppm), Px(layout.Y(LeftLastLine), ppm));
    // One step past the last DPA row there must be no mark rule.
    VerifyNoRule(img, ppm, m1, m2, y + step, "nothing below the DPA rows");

    // The DPA entry box: its left edge on the subject column, its top 5 mm above the first row.
    TDrawn d;
    Draw(d, PreviewAt(ppm, 0.8635f), layout, cn9, false);
    QVERIFY(d.box);
    const double first = layout.Y(LeftLastLine) - 5 * step;
    // TopLeft is in pixels: the subject column's X and the first DPA row minus 5 mm, both rounded
    // by Px.
    QCOMPARE(d.box->TopLeft, QPoint(Px(layout.X(RightFirstSubjLine), ppm), Px(first - 5, ppm)));
  }

  void backRules_data() {
    QTest::addColumn<TClassNum>("cls");
    QTest::addColumn<bool>("shifted");
    QTest::newRow("9") << cn9 << false;
    QTest::newRow("old 11, moved lines") << cn11_Old << true;
  }
  void backRules() {
    QFETCH(TClassNum, cls);
    QFETCH(bool, shifted);
    const TLayoutModel layout = shifted ? ShiftedLayout() : TLayoutModel();
    // A whole 4 px/mm at zoom 1 keeps the rows on this page clear of rounding ties.
    const float ppm = 4.0f;
    const QImage img = Rendered(PreviewAt(ppm, 1.0f), layout, cls, true);
    const int x1 = layout.X(FacultFirstLine);
    const int x2 = x1 + layout.Length(FacultFirstLine);
    // Four steps span the electives from first to last marker; only the three inner rows get
    // rules.
    const double step = (layout.Y(FacultLastYLine) - layout.Y(FacultFirstLine)) / 4;
    VerifyNoRule(img, ppm, x1, x2, layout.Y(FacultFirstLine), "the first elective row is its marker");
    for (int row = 1; row <= 3; ++row)
      VerifyRule(img, ppm, x1, x2, layout.Y(FacultFirstLine) + row * step, "elective rule");
    VerifyNoRule(img, ppm, x1, x2, layout.Y(FacultLastYLine), "the last elective row is its marker");
  }

  // The imitation is what the real sheet already carries: it never goes to the printer.
  void printerGetsNothing() {
    TPageTarget printer = PreviewAt(5.0f, 1.0f);
    // With otPrinter set, the same call that draws on screen must produce no drawing at all.
    printer.OutputTarget = otPrinter;
    printer.Printer = {600, 600, 0.25, 0.25};
    for (bool back : {false, true}) {
      TDrawn d;
      Draw(d, printer, TLayoutModel(), cn9, back);
      QVERIFY(d.rec().texts.isEmpty());
      QVERIFY(d.rec().lines.isEmpty());
      QVERIFY(!d.box);
    }
    // Besides the recording, a real image is painted, so that nothing is drawn through any path
    // the recording device would not log.
    QImage img(200, 200, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    printer.SetPainter(&p);
    DrawBlankImitation(printer, TLayoutModel(), cn11, false);
    // The painter is ended before the pixels are read, so all drawing has been flushed into the
    // image.
    p.end();
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) QCOMPARE(img.pixel(x, y), qRgb(255, 255, 255));
  }

  // The painter and the target come back as they were: the data drawn after uses its own fonts.
  void leavesTheTargetAsItWas() {
    TPageTarget t = PreviewAt(4.0f, 1.0f);
    // A non-default text colour, so that an imitation that overwrote TextColor with its silver
    // would be caught.
    t.TextColor = Qt::darkBlue;
    TRecordingDevice dev(96);
    QPainter p(&dev);
    const QFont font(QStringLiteral("Arial"), 9);
    p.setFont(font);
    // The caller's own font and pen are set before the call; both must survive DrawBlankImitation
    // on the back side.
    p.setPen(QPen(Qt::red, 3));
    t.SetPainter(&p);
    DrawBlankImitation(t, TLayoutModel(), cn9, true);
    QCOMPARE(p.font(), font);
    QCOMPARE(p.pen(), QPen(Qt::red, 3));
    QCOMPARE(t.TextColor, QColor(Qt::darkBlue));
  }
};

// Expands to a main that runs every private slot in declaration order, each _data slot feeding the
// test of the same name.
QTEST_MAIN(TstBlankImitation)
#include "tst_blankimitation.moc"
