/*
 * Checks the layout model's fixed table of 41 print lines and the settings fields that edit their
 * coordinates, using Qt Test data-driven slots. Each test builds its own TLayoutModel and
 * TLayoutFields, usually through TDefaultLayout. It then drives the program's round trip:
 * DisplaySettings or DisplayToEdits copies model values into field texts, SetText plays the part
 * of typing, and ApplySettings parses the texts back into the model, moving every line bound to a
 * field. DisplayAndApply covers a line moved directly on the model, after which linked lines
 * follow their associated line. Parsing and display are checked under two default locales, and
 * marker visibility is checked per class and side.
 */
#include <QtTest>

#include "TestKit.h"
#include "compose/LayoutFields.h"
#include "compose/LayoutModel.h"

// Registers these enum types with Qt's meta-type system so addColumn and QFETCH can carry them in
// data rows.
Q_DECLARE_METATYPE(TClassNum)
Q_DECLARE_METATYPE(TLineKind)

namespace {
// Ends the whole run with qFatal when the name is unknown, so a renamed line fails loudly instead
// of an empty optional being dereferenced.
TLineId Line(const QString& name) {
  const auto id = TLayoutModel::LineByName(name);
  if (!id) qFatal("no line %s", qPrintable(name));
  return *id;
}

// The same lookup for settings fields by their object name, e.g. "edFio1X"; an unknown name also
// ends the run.
TField Field(const QString& name) {
  const auto f = TLayoutFields::FieldByName(name);
  if (!f) qFatal("no field %s", qPrintable(name));
  return *f;
}

// A layout as the program has it after a start without a layout file.
struct TDefaultLayout {
  TLayoutModel layout;
  TLayoutFields fields;
  // SetDefaults runs after both members exist. lineTable shows it overwrites any geometry and page
  // size the model held, so each test starts from the table's values with field texts equal to the
  // default texts.
  TDefaultLayout() { fields.SetDefaults(layout); }
};
}  // namespace

// Each private slot is a Qt Test function; a slot ending in _data fills rows that its namesake
// then runs once per row.
class TstLayoutModel : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { UseUkrainianTestEnvironment(); }
  // Qt Test calls cleanup after every test function, so the environment is set again after parseY
  // and displayFormat change the default locale.
  void cleanup() { UseUkrainianTestEnvironment(); }

  // The 41 lines in creation order with their fixed description and defaults.
  void lineTable_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("back");
    QTest::addColumn<TClassNum>("cls");
    QTest::addColumn<TLineKind>("kind");
    QTest::addColumn<QString>("assoc");
    QTest::addColumn<int>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("order");  // creation order: the line lists and the layout file keep it
    // Each row helper takes the next value, so SeriaLine gets 0 and YearLine gets 40. Rows 0 to 19
    // are front lines and rows 20 to 40 are back lines.
    int order = 0;
    // Own lines have no associated line, so their assoc column is empty and is never checked.
    auto own = [&](const char* n, bool back, TClassNum c, int x, double y, int l) {
      QTest::newRow(n) << n << back << c << lkOwn << QString() << x << y << l << order++;
    };
    // X-linked rows name the line whose X they share: Fio2Line takes Fio1Line's X (5) and keeps
    // its own Y (37).
    auto xl = [&](const char* n, bool back, TClassNum c, const char* a, int x, double y, int l) {
      QTest::newRow(n) << n << back << c << lkXLinked << a << x << y << l << order++;
    };
    // Y-linked rows name the line whose Y they share: NumberLine takes SeriaLine's Y (22) and
    // keeps its own X (45).
    auto yl = [&](const char* n, bool back, TClassNum c, const char* a, int x, double y, int l) {
      QTest::newRow(n) << n << back << c << lkYLinked << a << x << y << l << order++;
    };
    own("SeriaLine", false, cnAll, 30, 22.0, 10);
    yl("NumberLine", false, cnAll, "SeriaLine", 45, 22.0, 32);
    own("Fio1Line", false, cnAll, 5, 31.0, 98);
    xl("Fio2Line", false, cnAll, "Fio1Line", 5, 37.0, 98);
    own("LeftGenderLine9", false, cn9, 18, 42.0, 4);
    own("GodLine9", false, cn9, 31, 42.0, 7);
    own("LeftGenderLine11", false, cn11, 15, 44.0, 4);
    own("GodLine11", false, cn11, 83, 44.0, 7);
    own("RightGenderLine", false, cnAll, 120, 86.0, 6);
    xl("School1Line", false, cnAll, "Fio1Line", 5, 49.0, 98);
    xl("School2Line", false, cnAll, "Fio1Line", 5, 56.0, 98);
    own("SchoolTopDopLine", false, cnAll, 48, 42.0, 20);
    own("SchoolLowDopLine", false, cnAll, 38, 63.0, 65);
    own("LeftFirstSubjLine", false, cnAll, 5, 78.0, 63);
    yl("LeftFirstMarkLine", false, cnAll, "LeftFirstSubjLine", 73, 78.0, 30);
    own("RightFirstSubjLine", false, cnAll, 107, 17.0, 63);
    yl("RightFirstMarkLine", false, cnAll, "RightFirstSubjLine", 175, 17.0, 30);
    xl("LeftLastLine", false, cnAll, "LeftFirstSubjLine", 5, 138.0, 63);
    xl("RightLastLine", false, cnAll, "RightFirstSubjLine", 107, 77.0, 63);
    xl("DpaFirstLine", false, cnAll, "RightFirstSubjLine", 107, 110.0, 63);
    own("BackTopGenderLine", true, cnAll, 38, 18.0, 9);
    own("FacultFirstLine", true, cnAll, 14, 29.0, 75);
    xl("FacultLastYLine", true, cnAll, "FacultFirstLine", 14, 50.0, 75);
    own("Get1Line", true, cn9, 78, 59.0, 6);
    xl("Get2Line", true, cn9, "FacultFirstLine", 14, 64.0, 75);
    xl("AwardLine", true, cn9, "FacultFirstLine", 14, 77.0, 49);
    own("DopAwardLine", true, cn9, 14, 82.0, 49);
    yl("Back9LowerGenderLine", true, cn9, "AwardLine", 84, 77.0, 6);
    own("Director9Line", true, cn9, 55, 107.0, 30);
    own("RegNum9Line", true, cn9, 56, 122.0, 28);
    own("ZaLine", true, cn11, 19, 58.0, 49);
    xl("MedalluLine", true, cn11, "FacultFirstLine", 14, 70.0, 44);
    own("MedalluGenderLine", true, cn11, 47, 64.0, 6);
    own("Award11Line", true, cn11, 28, 83.0, 60);
    own("DopAward11Line", true, cn11, 54, 88.0, 30);
    own("Back11LowerGenderLine", true, cn11, 32, 89.0, 5);
    own("Director11Line", true, cn11, 55, 107.0, 30);
    own("RegNum11Line", true, cn11, 56, 122.0, 28);
    own("DayLine", true, cnAll, 17, 132.0, 10);
    yl("MonthLine", true, cnAll, "DayLine", 30, 132.0, 28);
    yl("YearLine", true, cnAll, "DayLine", 63, 132.0, 7);
  }

  void lineTable() {
    QFETCH(QString, name);
    QFETCH(bool, back);
    QFETCH(TClassNum, cls);
    QFETCH(TLineKind, kind);
    QFETCH(QString, assoc);
    QFETCH(int, x);
    QFETCH(double, y);
    QFETCH(int, length);
    QFETCH(int, order);

    const TLineId id = Line(name);
    // Line ids are numbered in creation order, so the id cast to int must equal the row counter.
    QCOMPARE(int(id), order);
    QCOMPARE(TLayoutModel::Name(id), name);
    // Lookup ignores case, so the upper-cased name must find the same id; a miss yields LineCount
    // rather than an empty optional being dereferenced.
    QCOMPARE(TLayoutModel::LineByName(name.toUpper()).value_or(LineCount), id);  // files may change the case
    const QList<TLineId> sideList = back ? TLayoutModel::BackLines() : TLayoutModel::FrontLines();
    // Side lists keep creation order: a front line sits at its own id, and a back line sits 20
    // places earlier because the 20 front lines come first (BackTopGenderLine, id 20, is at index
    // 0).
    QCOMPARE(sideList.indexOf(id), back ? int(id) - 20 : int(id));
    QCOMPARE(TLayoutModel::IsBackSide(id), back);
    QCOMPARE(TLayoutModel::ClassOf(id), cls);
    QCOMPARE(TLayoutModel::Kind(id), kind);
    // Only linked lines have an associate, and its name must match the table's assoc column.
    if (kind != lkOwn) QCOMPARE(TLayoutModel::Name(TLayoutModel::Assoc(id)), assoc);

    // Where a start without a layout file leaves the line: the defaults, through the fields.
    TLayoutModel scrambled;
    // Puts every line, and below that the page size, at values no default uses, so any default
    // SetDefaults failed to write would show up as -7, -7.5 or 1.
    for (TLineId other : TLayoutModel::AllLines()) {
      scrambled.SetX(other, -7);
      scrambled.SetY(other, -7.5);
      scrambled.SetLength(other, 1);
    }
    scrambled.PageWidth = scrambled.PageHeight = 1;
    TLayoutFields fields;
    // Copies the scrambled values into the field texts first, so SetDefaults must override
    // whatever the fields show rather than rely on them holding defaults.
    fields.DisplaySettings(scrambled);
    fields.SetDefaults(scrambled);
    const TLineGeom g = scrambled.GetLineGeom(id);
    QCOMPARE(g.X, x);
    QCOMPARE(g.Y, y);
    QCOMPARE(g.L, length);
    QCOMPARE(scrambled.PageWidth, 210);
    QCOMPARE(scrambled.PageHeight, 148);
    // 54 is Fio1Line's X (5) plus half its length (98); see nameCenter.
    QCOMPARE(scrambled.NameCenterX, 54);

    // A fresh model is already at the defaults.
    const TLayoutModel fresh;
    // A default-constructed model must agree with SetDefaults for every line, with no field
    // involved.
    QCOMPARE(fresh.X(id), x);
    QCOMPARE(fresh.Y(id), y);
    QCOMPARE(fresh.Length(id), length);
    QCOMPARE(fresh.NameCenterX, 54);
  }

  // Each field with the lines it positions, its default text and its fallback: emptying it and
  // applying puts the fallback on every one of its lines, and a typed value moves them all.
  void fields_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("lines");  // the owner first
    QTest::addColumn<QString>("defaultText");
    QTest::addColumn<double>("fallback");
    // The fallback is what ApplySettings writes when the text does not parse.
    auto row = [](const char* f, QStringList lines, const char* def, double fallback) {
      QTest::newRow(f) << f << lines << def << fallback;
    };
    row("edLeftFirstSubjY", {"LeftFirstSubjLine", "LeftFirstMarkLine"}, "78", 78);
    row("edLeftLastY", {"LeftLastLine"}, "138", 138);
    row("edLeftFirstSubjX", {"LeftFirstSubjLine", "LeftLastLine"}, "5", 5);
    row("edLeftFirstMarkX", {"LeftFirstMarkLine"}, "73", 73);
    row("edRightFirstSubjY", {"RightFirstSubjLine", "RightFirstMarkLine"}, "17", 17);
    row("edRightLastY", {"RightLastLine"}, "77", 77);
    row("edDpaFirstY", {"DpaFirstLine"}, "110", 110);
    row("edRightFirstSubjX", {"RightFirstSubjLine", "RightLastLine", "DpaFirstLine"}, "107", 107);
    row("edRightFirstMarkX", {"RightFirstMarkLine"}, "175", 175);
    row("edFio1Y", {"Fio1Line"}, "31", 31);
    row("edFio2Y", {"Fio2Line"}, "37", 37);
    // edFio1X moves four lines: Fio1Line owns the X and the other three are X-linked to it in
    // lineTable_data.
    row("edFio1X", {"Fio1Line", "Fio2Line", "School1Line", "School2Line"}, "5", 5);
    row("edSchool1Y", {"School1Line"}, "49", 49);
    row("edSchool2Y", {"School2Line"}, "56", 56);
    row("edSeriaY", {"SeriaLine", "NumberLine"}, "22", 22);
    row("edSeriaX", {"SeriaLine"}, "30", 30);
    row("edNumberX", {"NumberLine"}, "45", 45);
    row("edRightGenderY", {"RightGenderLine"}, "86", 86);
    row("edRightGenderX", {"RightGenderLine"}, "120", 120);
    row("edLeftGenderY_9", {"LeftGenderLine9"}, "42", 42);
    row("edLeftGenderX_9", {"LeftGenderLine9"}, "18", 18);
    row("edGodY_9", {"GodLine9"}, "42", 42);
    row("edGodX_9", {"GodLine9"}, "31", 31);
    row("edGodY_11", {"GodLine11"}, "44", 44);
    row("edGodX_11", {"GodLine11"}, "83", 83);
    row("edLeftGenderY_11", {"LeftGenderLine11"}, "44", 44);
    row("edLeftGenderX_11", {"LeftGenderLine11"}, "15", 15);
    row("edSchoolLowDopY", {"SchoolLowDopLine"}, "63", 63);
    row("edSchoolLowDopX", {"SchoolLowDopLine"}, "38", 38);
    // Here the fallback differs from the default text: 42 is shown but 63 is used on bad input.
    // edFacultLastY, edDateY and several back-page fields below differ the same way.
    row("edSchoolTopDopY", {"SchoolTopDopLine"}, "42", 63);
    row("edSchoolTopDopX", {"SchoolTopDopLine"}, "48", 38);
    row("edBackTopGenderY", {"BackTopGenderLine"}, "18", 18);
    row("edBackTopGenderX", {"BackTopGenderLine"}, "38", 38);
    row("edFacultFirstY", {"FacultFirstLine"}, "29", 29);
    row("edFacultLastY", {"FacultLastYLine"}, "50", 37);
    // edFacultX moves five lines: FacultFirstLine owns the X and the rest are X-linked to it.
    row("edFacultX", {"FacultFirstLine", "FacultLastYLine", "Get2Line", "AwardLine", "MedalluLine"}, "14",
        14);
    row("edDateY", {"DayLine", "MonthLine", "YearLine"}, "132", 118);
    row("edDayX", {"DayLine"}, "17", 17);
    row("edMonthX", {"MonthLine"}, "30", 30);
    row("edYearX", {"YearLine"}, "63", 63);
    row("edGet1Y", {"Get1Line"}, "59", 59);
    row("edGet1X", {"Get1Line"}, "78", 78);
    row("edGet2Y", {"Get2Line"}, "64", 64);
    row("edAwardY", {"AwardLine", "Back9LowerGenderLine"}, "77", 77);
    row("edBack9LowerGenderX", {"Back9LowerGenderLine"}, "84", 84);
    row("edRegNum9Y", {"RegNum9Line"}, "122", 131);
    row("edRegNum9X", {"RegNum9Line"}, "56", 56);
    row("edDirector9Y", {"Director9Line"}, "107", 99);
    row("edDirector9X", {"Director9Line"}, "55", 38);
    row("edZaY", {"ZaLine"}, "58", 58);
    row("edZaX", {"ZaLine"}, "19", 19);
    row("edBack11LowerGenderY", {"Back11LowerGenderLine"}, "89", 89);
    row("edBack11LowerGenderX", {"Back11LowerGenderLine"}, "32", 32);
    row("edMedalluY", {"MedalluLine"}, "70", 70);
    row("edAward11Y", {"Award11Line"}, "83", 83);
    row("edAward11X", {"Award11Line"}, "28", 28);
    row("edMedalluGenderY", {"MedalluGenderLine"}, "64", 64);
    row("edMedalluGenderX", {"MedalluGenderLine"}, "47", 47);
    row("edRegNum11Y", {"RegNum11Line"}, "122", 131);
    row("edRegNum11X", {"RegNum11Line"}, "56", 54);
    row("edDirector11Y", {"Director11Line"}, "107", 103);
    row("edDirector11X", {"Director11Line"}, "55", 37);
    row("edDopAwardY", {"DopAwardLine"}, "82", 77);
    row("edDopAwardX", {"DopAwardLine"}, "14", 84);
    row("edDopAward11Y", {"DopAward11Line"}, "88", 77);
    row("edDopAward11X", {"DopAward11Line"}, "54", 84);
  }

  void fields() {
    QFETCH(QString, field);
    QFETCH(QStringList, lines);
    QFETCH(QString, defaultText);
    QFETCH(double, fallback);

    const TField f = Field(field);
    // X fields hold whole numbers and Y fields hold decimals, so the kind picks both the
    // coordinate compared and the text typed below.
    const bool isX = TLayoutFields::Kind(f) == TFieldKind::X;
    // Naming rule: the part before the first underscore ends in X exactly for X fields. edGodX_9
    // gives edGodX, while edFacultLastY gives itself and ends in Y.
    QCOMPARE(field.section('_', 0, 0).endsWith('X'), isX);
    // A freshly constructed field set already shows the default text, before any SetDefaults.
    QCOMPARE(TLayoutFields().Text(f), defaultText);
    // Every listed line, linked ones included, must be bound to this field for the field's kind.
    for (const QString& name : lines)
      QCOMPARE(
          TLayoutFields::Name(isX ? TLayoutFields::XField(Line(name)) : TLayoutFields::YField(Line(name))),
          field);

    TDefaultLayout d;
    QCOMPARE(d.fields.Text(f), defaultText);
    auto coordinate = [&](const QString& name) {
      // X is an int in the model; widening it to double lets one comparison serve both kinds.
      return isX ? double(d.layout.X(Line(name))) : d.layout.Y(Line(name));
    };
    // Collects X and Y of every line outside this field's group, in AllLines order, so the last
    // check catches a field that moves an unlisted line.
    auto othersSnapshot = [&] {
      QList<double> values;
      for (TLineId id : TLayoutModel::AllLines()) {
        if (lines.contains(TLayoutModel::Name(id))) continue;
        values << d.layout.X(id) << d.layout.Y(id);
      }
      return values;
    };
    const QList<double> others = othersSnapshot();

    // An empty text does not parse, so every line of the group gets the fallback, linked lines
    // included.
    d.fields.SetText(f, QString());
    d.fields.ApplySettings(d.layout);
    for (const QString& name : lines) QCOMPARE(coordinate(name), fallback);

    // "7,4" uses a comma; parseY shows a comma is read under both tested locales, so this row does
    // not depend on the default locale.
    d.fields.SetText(f, isX ? QStringLiteral("7") : QStringLiteral("7,4"));
    d.fields.ApplySettings(d.layout);
    for (const QString& name : lines) QCOMPARE(coordinate(name), isX ? 7.0 : 7.4);
    QCOMPARE(othersSnapshot(), others);  // no other line follows this field
  }

  // Every coordinate of every line is bound to a field of its own kind.
  void everyCoordinateBound() {
    // A line owns a coordinate when the field bound to it names that line in its Def; otherwise it
    // shares its associate's field.
    int boundX = 0, boundY = 0;
    for (TLineId id : TLayoutModel::AllLines()) {
      QCOMPARE(TLayoutFields::Kind(TLayoutFields::XField(id)), TFieldKind::X);
      QCOMPARE(TLayoutFields::Kind(TLayoutFields::YField(id)), TFieldKind::Y);
      // The page-size fields also take whole numbers (see parseX), yet no line may be bound to
      // them.
      QVERIFY(TLayoutFields::XField(id) != TField::edPageWidth &&
              TLayoutFields::XField(id) != TField::edPageHeight);
      boundX += TLayoutFields::Def(TLayoutFields::XField(id)).Line == id;
      boundY += TLayoutFields::Def(TLayoutFields::YField(id)).Line == id;
    }
    // 31 is the 41 lines minus the 10 X-linked rows of lineTable_data; 35 is 41 minus the 6
    // Y-linked rows.
    QCOMPARE(boundX, 31);
    QCOMPARE(boundY, 35);
  }

  void nameCenter_data() {
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("center");
    // The center is X plus half the length, with an exact half rounded to the even neighbour: 3 +
    // 48.5 gives 3 + 48 = 51, 3 + 49 = 52, 3 + 49.5 gives 3 + 50 = 53, and the default is 5 + 49 =
    // 54.
    QTest::newRow("97 halves down to even") << 3 << 97 << 51;
    QTest::newRow("98") << 3 << 98 << 52;
    QTest::newRow("99 halves up to even") << 3 << 99 << 53;
    QTest::newRow("default") << 5 << 98 << 54;
  }

  void nameCenter() {
    QFETCH(int, x);
    QFETCH(int, length);
    QFETCH(int, center);
    TDefaultLayout d;
    // Length goes straight into the model while X goes through the field, so ApplySettings must
    // recompute NameCenterX from both.
    d.layout.SetLength(Fio1Line, length);
    d.fields.SetText(TField::edFio1X, QString::number(x));
    d.fields.ApplySettings(d.layout);
    QCOMPARE(d.layout.NameCenterX, center);
  }

  // The dialog's way and a move's way (lines first, then display and apply) give the same result.
  void fio1MoveCarriesNameAndSchoolLines_data() {
    QTest::addColumn<bool>("throughField");
    QTest::newRow("typed into edFio1X") << true;
    QTest::newRow("line moved") << false;
  }

  void fio1MoveCarriesNameAndSchoolLines() {
    QFETCH(bool, throughField);
    TDefaultLayout d;
    if (throughField) {
      d.fields.SetText(TField::edFio1X, QStringLiteral("12"));
      d.fields.ApplySettings(d.layout);
    } else {
      d.layout.SetX(Fio1Line, 12);
      QCOMPARE(d.layout.X(Fio2Line), 5);  // linked lines follow only when applied
      // DisplayAndApply first copies the moved X into edFio1X and then applies it, which is how
      // the X-linked lines pick it up.
      d.fields.DisplayAndApply(d.layout);
    }
    for (TLineId id : {Fio1Line, Fio2Line, School1Line, School2Line}) QCOMPARE(d.layout.X(id), 12);
    // 61 is 12 plus half of the length 98.
    QCOMPARE(d.layout.NameCenterX, 61);
    QCOMPARE(d.fields.Text(TField::edFio1X), QStringLiteral("12"));
    // Only X changes: Fio2Line keeps its own Y, and SchoolLowDopLine, which is not in the edFio1X
    // group, stays at 38.
    QCOMPARE(d.layout.Y(Fio2Line), 37.0);
    QCOMPARE(d.layout.X(SchoolLowDopLine), 38);
  }

  void seriaYCarriesNumber() {
    TDefaultLayout d;
    d.layout.SetY(SeriaLine, 25.0);
    d.fields.DisplayAndApply(d.layout);
    // NumberLine is Y-linked to SeriaLine, so it takes the new Y while both X values stay at their
    // defaults.
    QCOMPARE(d.layout.Y(NumberLine), 25.0);
    QCOMPARE(d.layout.X(NumberLine), 45);
    QCOMPARE(d.layout.X(SeriaLine), 30);
    // A whole Y is displayed without a decimal part.
    QCOMPARE(d.fields.Text(TField::edSeriaY), QStringLiteral("25"));
  }

  // A linked line's stale copy of the shared coordinate never reaches the field, and the next
  // apply brings the copy back to the associated line's value.
  void linkedLineNeverWritesSharedField() {
    for (TLineId id : TLayoutModel::AllLines()) {
      const TLineKind kind = TLayoutModel::Kind(id);
      if (kind == lkOwn) continue;
      TDefaultLayout d;
      const TLineId assoc = TLayoutModel::Assoc(id);
      if (kind == lkXLinked) {
        // Gives the linked line a copy of the shared coordinate that disagrees with its associate.
        d.layout.SetX(id, 199);
      } else {
        d.layout.SetY(id, 199.5);
      }
      QList<QString> before;
      // Field ids run from 0 to FieldCount - 1, so the cast walks every field, the page-size ones
      // included.
      for (int i = 0; i < TLayoutFields::FieldCount; ++i) before << d.fields.Text(TField(i));

      // Displaying only this line must not let its stale value reach the shared field, which
      // belongs to the associate.
      d.fields.DisplayToEdits(d.layout, id);
      for (int i = 0; i < TLayoutFields::FieldCount; ++i)
        QVERIFY2(d.fields.Text(TField(i)) == before[i], qPrintable(TLayoutModel::Name(id)));

      d.fields.DisplayAndApply(d.layout);
      if (kind == lkXLinked) {
        // After DisplayAndApply the shared field holds the associate's value, and applying it
        // overwrites the stale copy.
        QCOMPARE(d.layout.X(id), d.layout.X(assoc));
      } else {
        QCOMPARE(d.layout.Y(id), d.layout.Y(assoc));
      }
    }
  }

  void parseY_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("y");  // the fallback of edFio2Y is 37
    // Every case runs under both default locales, and the tag carries the locale so row names stay
    // unique.
    for (const char* loc : {"uk_UA", "C"}) {
      const QByteArray l(loc);
      auto tag = [&](const char* what) -> QByteArray { return l + ' ' + what; };
      // A point and a comma are both accepted as the decimal separator under either locale.
      QTest::newRow(tag("point").constData()) << loc << "37.5" << 37.5;
      QTest::newRow(tag("comma").constData()) << loc << "37,5" << 37.5;
      QTest::newRow(tag("whole").constData()) << loc << "40" << 40.0;
      QTest::newRow(tag("negative").constData()) << loc << "-2,3" << -2.3;
      QTest::newRow(tag("spaces around").constData()) << loc << " 41,5 " << 41.5;
      // Each unreadable text, including an infinity and a number with two different separators,
      // leaves the edFio2Y fallback of 37.
      QTest::newRow(tag("empty").constData()) << loc << "" << 37.0;
      QTest::newRow(tag("letters").constData()) << loc << "abc" << 37.0;
      QTest::newRow(tag("two separators").constData()) << loc << "1.234,5" << 37.0;
      QTest::newRow(tag("infinity").constData()) << loc << "inf" << 37.0;
    }
  }

  void parseY() {
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(double, y);
    // Changes the process-wide default locale; cleanup reapplies the test environment after this
    // function.
    QLocale::setDefault(QLocale(locale));
    TDefaultLayout d;
    d.fields.SetText(TField::edFio2Y, text);
    d.fields.ApplySettings(d.layout);
    QCOMPARE(d.layout.Y(Fio2Line), y);
  }

  void parseX_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("whole") << "edSchoolTopDopX"
                           << "12" << 12;
    QTest::newRow("spaces") << "edSchoolTopDopX"
                            << " 12 " << 12;
    QTest::newRow("negative from a file") << "edSchoolTopDopX"
                                          << "-3" << -3;
    // X fields take only whole numbers: a decimal text is rejected and the edSchoolTopDopX
    // fallback 38 is used, not 12 or 13.
    QTest::newRow("decimal is not whole") << "edSchoolTopDopX"
                                          << "12,5" << 38;
    QTest::newRow("empty") << "edSchoolTopDopX"
                           << "" << 38;
    QTest::newRow("letters") << "edSchoolTopDopX"
                             << "x1" << 38;
    // Page size uses the same whole-number parsing, falling back to 210 wide and 148 high.
    QTest::newRow("page width") << "edPageWidth"
                                << "200" << 200;
    QTest::newRow("page width empty") << "edPageWidth"
                                      << "" << 210;
    QTest::newRow("page height") << "edPageHeight"
                                 << "150" << 150;
    QTest::newRow("page height bad") << "edPageHeight"
                                     << "1.5" << 148;
  }

  void parseX() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(int, value);
    TDefaultLayout d;
    d.fields.SetText(Field(field), text);
    d.fields.ApplySettings(d.layout);
    // Picks the model value the tested field writes; every non-page row targets SchoolTopDopLine's
    // X.
    const int got = field == "edPageWidth"    ? d.layout.PageWidth
                    : field == "edPageHeight" ? d.layout.PageHeight
                                              : d.layout.X(SchoolTopDopLine);
    QCOMPARE(got, value);
  }

  void displayFormat_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<double>("y");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << "uk_UA" << 22.0 << "22";
    QTest::newRow("comma") << "uk_UA" << 37.5 << "37,5";
    QTest::newRow("point") << "C" << 37.5 << "37.5";
    // Three additions of 0.2 leave a sum slightly off 22.6, yet the text must still read 22,6.
    QTest::newRow("tenth steps add no noise") << "uk_UA" << 22.0 + 0.2 + 0.2 + 0.2 << "22,6";
    QTest::newRow("no group separator") << "uk_UA" << 1000.0 << "1000";  // the largest Y taken
    QTest::newRow("negative") << "uk_UA" << -3.0 << "-3";
    QTest::newRow("small") << "uk_UA" << 0.25 << "0,25";
  }

  void displayFormat() {
    QFETCH(QString, locale);
    QFETCH(double, y);
    QFETCH(QString, text);
    QLocale::setDefault(QLocale(locale));
    TDefaultLayout d;
    d.layout.SetY(Fio2Line, y);
    // A negative X and a page width other than 210 check that X and page fields are displayed as
    // plain integers.
    d.layout.SetX(SeriaLine, -4);
    d.layout.PageWidth = 297;
    d.fields.DisplaySettings(d.layout);
    QCOMPARE(d.fields.Text(TField::edFio2Y), text);
    QCOMPARE(d.fields.Text(TField::edSeriaX), QStringLiteral("-4"));
    QCOMPARE(d.fields.Text(TField::edPageWidth), QStringLiteral("297"));
    // What is displayed is read back to the same value.
    d.fields.ApplySettings(d.layout);
    // QCOMPARE on doubles is fuzzy, so the slightly-off 22.6 sum compares equal to the parsed
    // 22.6.
    QCOMPARE(d.layout.Y(Fio2Line), y);
  }

  // Which markers the blank redraw shows; the expected names are listed by hand.
  void visibility_data() {
    QTest::addColumn<TClassNum>("cls");
    QTest::addColumn<bool>("back");
    QTest::addColumn<QStringList>("visible");
    const QStringList frontAll = {
        "SeriaLine",          "NumberLine",        "Fio1Line",          "Fio2Line",
        "RightGenderLine",    "School1Line",       "School2Line",       "SchoolTopDopLine",
        "SchoolLowDopLine",   "LeftFirstSubjLine", "LeftFirstMarkLine", "RightFirstSubjLine",
        "RightFirstMarkLine", "LeftLastLine",      "RightLastLine",     "DpaFirstLine"};
    // Each class adds its own LeftGenderLine and GodLine to the shared front markers.
    const QStringList front9 = frontAll + QStringList{"LeftGenderLine9", "GodLine9"};
    const QStringList front11 = frontAll + QStringList{"LeftGenderLine11", "GodLine11"};
    const QStringList backAll = {"BackTopGenderLine", "FacultFirstLine", "FacultLastYLine",
                                 "DayLine",           "MonthLine",       "YearLine"};
    // DopAwardLine and DopAward11Line are in no list, so the blank redraw must not show them for
    // any class.
    const QStringList back9 =
        backAll + QStringList{"Get1Line",      "Get2Line",   "AwardLine", "Back9LowerGenderLine",
                              "Director9Line", "RegNum9Line"};
    const QStringList back11 =
        backAll + QStringList{"ZaLine",      "MedalluLine",           "MedalluGenderLine",
                              "Award11Line", "Back11LowerGenderLine", "Director11Line",
                              "RegNum11Line"};
    QTest::newRow("cn9 front") << cn9 << false << front9;
    QTest::newRow("cn9 back") << cn9 << true << back9;
    QTest::newRow("cn11 front") << cn11 << false << front11;
    QTest::newRow("cn11 back") << cn11 << true << back11;
    // cn11_Old mixes the two: its front matches class 9 and its back matches class 11.
    QTest::newRow("cn11_Old front") << cn11_Old << false << front9;
    QTest::newRow("cn11_Old back") << cn11_Old << true << back11;
  }

  void visibility() {
    QFETCH(TClassNum, cls);
    QFETCH(bool, back);
    QFETCH(QStringList, visible);
    QStringList shown, shownWithoutBlank;
    for (TLineId id : TLayoutModel::AllLines()) {
      // The third argument selects the blank redraw; with it false, no line may be visible for any
      // class or side.
      if (TLayoutModel::LineVisibleFor(id, back, true, cls)) shown << TLayoutModel::Name(id);
      if (TLayoutModel::LineVisibleFor(id, back, false, cls)) shownWithoutBlank << TLayoutModel::Name(id);
    }
    // Sorting both lists makes the comparison independent of AllLines order and of the
    // hand-written order.
    shown.sort();
    visible.sort();
    QCOMPARE(shown, visible);
    QCOMPARE(shownWithoutBlank, QStringList());
  }
};

// Builds a main around a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TstLayoutModel)
#include "tst_layoutmodel.moc"
