// The two tabs of the layout settings dialog: which group of which tab holds each coordinate
// field, with the captions and labels the user reads. Kind and fallback of a field come from the
// fields' own table.
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include "layout/BlankSettingsDialog.h"
#include "layout/CoordinateSpin.h"

namespace {
using enum TField;

// Where a group lies: directly on a side's tab, or on the "9 клас" / "11 клас" tab inside it.
enum class TPage { Front, Front9, Front11, Back, Back9, Back11, Count };

// One group box: the page it lies on, its column there (0 is leftmost), its caption, and whether
// it gets the hint tooltip.
struct TGroupDef {
  TPage Page;
  int Column;
  const char* Caption;
  bool ExtraNameHint;  // the two optional school-name lines may be left alone
};

// Each group's value indexes kGroups, so the two lists must keep the same order. Within one column
// the boxes also stand in this order.
enum TGroup {
  gLeftSubjects,
  gRightSubjects,
  gFio,
  gSchool,
  gSeriaNumber,
  gRightGender,
  gLeftGender9,
  gGod9,
  gGod11,
  gLeftGender11,
  gSchoolLowDop,
  gSchoolTopDop,
  gBackTopGender,
  gFacults,
  gDate,
  gGet9,
  gAward9,
  gRegNum9,
  gDirector9,
  gZa11,
  gBack11LowerGender,
  gMedallu11,
  gAward11,
  gMedalluGender11,
  gRegNum11,
  gDirector11,
  GroupCount,
  // gHidden is one past the last group, so it has no entry in kGroups and no box. Rows in it get a
  // spin that is never laid out.
  gHidden = GroupCount
};

// Front column 1 holds the four groups from gFio to gRightGender. The class tabs come first in
// Front column 2 and stand alone in Back column 1, since BuildPages adds them before any group.
constexpr TGroupDef kGroups[GroupCount] = {
    {TPage::Front, 0, "Лінії предметів лівої сторінки", false},
    {TPage::Front, 0, "Лінії предметів правої сторінки", false},
    {TPage::Front, 1, "Лінії ПІБ", false},
    {TPage::Front, 1, "Лінії назви навчального закладу", false},
    {TPage::Front, 1, "Лінії серії та номера атестату", false},
    {TPage::Front, 1, "Лінія \"Пройш ____ державну ...\"", false},
    {TPage::Front9, 0, "Лінія \"закінчи __\"", false},
    {TPage::Front9, 0, "Лінія \"у 20 ___ році\"", false},
    {TPage::Front11, 0, "Лінія \"в 20 ___ році\"", false},
    {TPage::Front11, 0, "Лінія \"здобу __\"", false},
    {TPage::Front, 2, "Додаткова лінія назви знизу (не стандарт)", true},
    {TPage::Front, 2, "Додаткова лінія назви зверху (не стандарт)", true},
    {TPage::Back, 0, "Лінія \"...успішно засвої ___\"", false},
    {TPage::Back, 0, "Лінії факультативів", false},
    {TPage::Back, 0, "Лінії дати видачі", false},
    {TPage::Back9, 0, "Лінія \"...одержа ___\"", false},
    {TPage::Back9, 0, "Лінії \"_____ нагороджен __\"", false},
    {TPage::Back9, 1, "Лінія \"Реєстраційний номер\"", false},
    {TPage::Back9, 1, "Лінія \"Директор\"", false},
    {TPage::Back11, 0, "Лінія \"За ______ досягнення у\"", false},
    {TPage::Back11, 0, "Лінія \"...нагороджен __ (Похв. грамотою)\"", false},
    {TPage::Back11, 0, "Лінія \"______ медаллю\"", false},
    {TPage::Back11, 0, "Лінія \"вивченні ______ \"", false},
    {TPage::Back11, 1, "Лінія \"нагороджен __ (медаллю)\"", false},
    {TPage::Back11, 1, "Лінія \"Реєстраційний номер\"", false},
    {TPage::Back11, 1, "Лінія \"Директор\"", false},
};

// One coordinate field placed in a group. Label sits to the left of its spin. Above, when given,
// gets a row of its own across both grid columns, just before it.
struct TFieldRow {
  TField Field;
  TGroup Group;
  const char* Label;  // nullptr for a field that is never shown
  const char* Above;  // a caption over this and the following rows of the group, or nullptr
};

// In the order the rows stand in their groups.
constexpr TFieldRow kRows[TLayoutFields::CoordinateFieldCount] = {
    {edLeftFirstSubjY, gLeftSubjects, "Зверху перша лінія", nullptr},
    {edLeftLastY, gLeftSubjects, "Зверху остання лінія", nullptr},
    {edLeftFirstSubjX, gLeftSubjects, "Зліва предмети", nullptr},
    {edLeftFirstMarkX, gLeftSubjects, "Зліва оцінки", nullptr},
    {edRightFirstSubjY, gRightSubjects, "Зверху перша лінія", nullptr},
    {edRightLastY, gRightSubjects, "Зверху остання лінія", nullptr},
    {edDpaFirstY, gRightSubjects, "Зверху перша лінія предметів ДПА", nullptr},
    {edRightFirstSubjX, gRightSubjects, "Зліва предмети", nullptr},
    {edRightFirstMarkX, gRightSubjects, "Зліва оцінки", nullptr},
    {edFio1Y, gFio, "Зверху (перша)", nullptr},
    {edFio2Y, gFio, "Зверху (друга)", nullptr},
    {edFio1X, gFio, "Зліва (обидві)", nullptr},
    {edSchool1Y, gSchool, "Зверху (перша)", nullptr},
    {edSchool2Y, gSchool, "Зверху (друга)", nullptr},
    {edSeriaY, gSeriaNumber, "Зверху (обидві)", nullptr},
    {edSeriaX, gSeriaNumber, "Серія зліва", nullptr},
    {edNumberX, gSeriaNumber, "Номер зліва", nullptr},
    {edRightGenderY, gRightGender, "Зверху", nullptr},
    {edRightGenderX, gRightGender, "Зліва", nullptr},
    {edLeftGenderY_9, gLeftGender9, "Зверху", nullptr},
    {edLeftGenderX_9, gLeftGender9, "Зліва", nullptr},
    {edGodY_9, gGod9, "Зверху", nullptr},
    {edGodX_9, gGod9, "Зліва", nullptr},
    {edGodY_11, gGod11, "Зверху", nullptr},
    {edGodX_11, gGod11, "Зліва", nullptr},
    {edLeftGenderY_11, gLeftGender11, "Зверху", nullptr},
    {edLeftGenderX_11, gLeftGender11, "Зліва", nullptr},
    {edSchoolLowDopY, gSchoolLowDop, "Зверху", nullptr},
    {edSchoolLowDopX, gSchoolLowDop, "Зліва", nullptr},
    {edSchoolTopDopY, gSchoolTopDop, "Зверху", nullptr},
    {edSchoolTopDopX, gSchoolTopDop, "Зліва", nullptr},
    {edBackTopGenderY, gBackTopGender, "Зверху", nullptr},
    {edBackTopGenderX, gBackTopGender, "Зліва", nullptr},
    {edFacultFirstY, gFacults, "Зверху (перша)", nullptr},
    {edFacultLastY, gFacults, "Зверху (остання)", nullptr},
    {edFacultX, gFacults, "Зліва (всі)", nullptr},
    {edDateY, gDate, "Зверху (всі)", nullptr},
    {edDayX, gDate, "числа", "Зліва лінії "},
    {edMonthX, gDate, "місяця", nullptr},
    {edYearX, gDate, "року", nullptr},
    {edGet1Y, gGet9, "Зверху", nullptr},
    {edGet1X, gGet9, "Зліва", nullptr},
    {edGet2Y, gGet9, "Зверху", "Лінія трохи нижче:"},
    {edAwardY, gAward9, "Зверху (обидві)", nullptr},
    {edBack9LowerGenderX, gAward9, "Зліва Коротка (права) лінія", nullptr},
    {edRegNum9Y, gRegNum9, "Зверху", nullptr},
    {edRegNum9X, gRegNum9, "Зліва", nullptr},
    {edDirector9Y, gDirector9, "Зверху", nullptr},
    {edDirector9X, gDirector9, "Зліва", nullptr},
    {edZaY, gZa11, "Зверху", nullptr},
    {edZaX, gZa11, "Зліва", nullptr},
    {edBack11LowerGenderY, gBack11LowerGender, "Зверху", nullptr},
    {edBack11LowerGenderX, gBack11LowerGender, "Зліва", nullptr},
    {edMedalluY, gMedallu11, "Зверху", nullptr},
    {edAward11Y, gAward11, "Зверху", nullptr},
    {edAward11X, gAward11, "Зліва", nullptr},
    {edMedalluGenderY, gMedalluGender11, "Зверху", nullptr},
    {edMedalluGenderX, gMedalluGender11, "Зліва", nullptr},
    {edRegNum11Y, gRegNum11, "Зверху", nullptr},
    {edRegNum11X, gRegNum11, "Зліва", nullptr},
    {edDirector11Y, gDirector11, "Зверху", nullptr},
    {edDirector11X, gDirector11, "Зліва", nullptr},
    // The continuation award lines take part in applying, loading and saving, but are moved
    // only by their markers.
    {edDopAwardY, gHidden, nullptr, nullptr},
    {edDopAwardX, gHidden, nullptr, nullptr},
    {edDopAward11Y, gHidden, nullptr, nullptr},
    {edDopAward11X, gHidden, nullptr, nullptr},
};

// The <br> makes Qt treat the tooltip as rich text, so it breaks into two lines there.
const QString kExtraNameHint = QStringLiteral(
    "Якщо назва Вашого навчального закладу вміщується у два стандартних рядка,<br>"
    "можете ігнорувати ці налаштування");

// A page of group boxes in columns of equal width, each column packed from the top.
class TColumns {
public:
  // The row layout is installed on the page at once, so everything added to the columns becomes a
  // child of the page.
  explicit TColumns(QWidget* page) : FRow(new QHBoxLayout(page)) {}
  // Creates columns on demand, each with stretch 1. Asking for column 2 first also makes columns 0
  // and 1, and all keep equal widths.
  QVBoxLayout* Column(int i) {
    while (FColumns.size() <= i) {
      auto* column = new QVBoxLayout;
      FRow->addLayout(column, 1);
      FColumns << column;
    }
    return FColumns[i];
  }
  // Called once, after every box is in: a stretch at the foot of each column pushes the boxes to
  // the top. Added earlier, it would sit above the later boxes.
  void Finish() {
    for (QVBoxLayout* column : FColumns) column->addStretch(1);
  }

private:
  QHBoxLayout* FRow;
  QList<QVBoxLayout*> FColumns;
};

// page9 and page11 are made without a parent, and the tab widget owns them once they are added.
// Index 0 is grade 9 and index 1 is grade 11, the indices the dialog's constructor selects.
QTabWidget* NewClassTabs(QWidget* parent, const QString& name, QWidget*& page9, QWidget*& page11) {
  auto* tabs = new QTabWidget(parent);
  tabs->setObjectName(name);
  page9 = new QWidget;
  page11 = new QWidget;
  tabs->addTab(page9, QStringLiteral("9 клас"));
  tabs->addTab(page11, QStringLiteral("11 клас"));
  return tabs;
}
}  // namespace

// Builds the side tabs and puts the class tabs and group boxes into columns. It then makes one
// spin per coordinate field and stores it in FWidgets and FEdits at that field's index.
void TBlankSettingsF::BuildPages() {
  FSideTabs = new QTabWidget(this);
  FSideTabs->setObjectName(QStringLiteral("pcSides"));
  auto* front = new QWidget;
  auto* back = new QWidget;
  front->setObjectName(QStringLiteral("tshFront"));
  back->setObjectName(QStringLiteral("tshBack"));
  FSideTabs->addTab(front, QStringLiteral("Розворот з оцінками"));
  FSideTabs->addTab(back, QStringLiteral("Задня частина"));

  // Indexed by TPage. All six entries must be set before the TColumns are made, as each one lays
  // out its page.
  QWidget* pages[static_cast<int>(TPage::Count)] = {};
  pages[static_cast<int>(TPage::Front)] = front;
  pages[static_cast<int>(TPage::Back)] = back;
  FFrontClassTabs = NewClassTabs(front, QStringLiteral("pcFrontClass"), pages[static_cast<int>(TPage::Front9)],
                                 pages[static_cast<int>(TPage::Front11)]);
  FBackClassTabs = NewClassTabs(back, QStringLiteral("pcBackClass"), pages[static_cast<int>(TPage::Back9)],
                                pages[static_cast<int>(TPage::Back11)]);

  // One TColumns per page, in TPage order, so columns[page] matches pages[page].
  std::vector<TColumns> columns;
  columns.reserve(static_cast<int>(TPage::Count));
  for (QWidget* page : pages) columns.emplace_back(page);
  // The class tabs head the last column of their side.
  columns[static_cast<int>(TPage::Front)].Column(2)->addWidget(FFrontClassTabs);
  columns[static_cast<int>(TPage::Back)].Column(1)->addWidget(FBackClassTabs);

  QGroupBox* boxes[GroupCount] = {};
  QGridLayout* grids[GroupCount] = {};
  // Boxes have no parent until their column layout hands them to the page. Stretch on grid column
  // 0 gives the labels the spare width and keeps the spins at their own size.
  for (int g = 0; g < GroupCount; ++g) {
    const TGroupDef& def = kGroups[g];
    auto* box = new QGroupBox(QString::fromUtf8(def.Caption));
    if (def.ExtraNameHint) box->setToolTip(kExtraNameHint);
    grids[g] = new QGridLayout(box);
    grids[g]->setColumnStretch(0, 1);
    columns[static_cast<int>(def.Page)].Column(def.Column)->addWidget(box);
    boxes[g] = box;
  }
  for (TColumns& c : columns) c.Finish();

  for (const TFieldRow& row : kRows) {
    const TFieldDef& def = TLayoutFields::Def(row.Field);
    auto* spin = new TCoordinateSpin(def.Kind, def.Fallback, this);
    spin->setObjectName(TLayoutFields::Name(row.Field));
    // Every row, hidden or not, fills both arrays: ShowFields and StoreFields walk every field
    // index and use the entry there.
    FWidgets[static_cast<int>(row.Field)] = spin;
    FEdits[static_cast<int>(row.Field)] = spin->Edit();
    // A hidden spin stays a child of the dialog outside any layout. hide() keeps it from showing
    // in the dialog's corner, while its text still takes part in showing and storing.
    if (row.Group == gHidden) {
      spin->hide();
      continue;
    }
    QGridLayout* grid = grids[row.Group];
    // The caption over a run of rows takes the next free row across both columns. In the date
    // group, for example, "Зліва лінії " stands between the top row and the day row.
    if (row.Above) {
      auto* above = new QLabel(QString::fromUtf8(row.Above));
      grid->addWidget(above, grid->rowCount(), 0, 1, 2);
    }
    auto* label = new QLabel(QString::fromUtf8(row.Label));
    label->setBuddy(spin);
    // rowCount() is read after any caption row is added, so the label and spin go on the row below
    // it.
    const int r = grid->rowCount();
    grid->addWidget(label, r, 0);
    grid->addWidget(spin, r, 1);
  }
}
