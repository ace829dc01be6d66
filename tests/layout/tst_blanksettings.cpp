/*
 * Drives the blank-layout settings dialog as a user would, over a real layout model, its fields
 * and the layout document, with file pickers answered by a fake. TDialogKit builds these in the
 * order the dialog needs, then starts the built-in layout and shows it in the fields before any
 * test touches a widget. Tests type into line edits, press keys and buttons, and then check the
 * model, the field texts, the INI files written and the document's applied signal. Helpers walk
 * the widget tree to find a field's buddy label, its group box and the tabs it lies on.
 */
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStyleOptionSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "FakeDialogs.h"
#include "TestKit.h"
#include "layout/BlankSettingsDialog.h"
#include "layout/CoordinateSpin.h"
#include "layout/LayoutDocument.h"
#include "layout/LayoutFile.h"
#include "platform/IniFile.h"

// Lets TField serve as a QTest data column, as in captions_data and stepping_data.
Q_DECLARE_METATYPE(TField)

namespace {
using enum TField;

// The layout, its fields, the document and the dialog over them, as the window holds them.
struct TDialogKit {
  // Members are built in declaration order, and the document and dialog take references to the
  // members above them, so this order has to stay.
  TLayoutModel layout;
  TLayoutFields fields;
  TLayoutDocument document{layout, fields};
  TFakeDialogs dialogs;
  // The dialog reaches the fake pickers through this callback, so a test queues saveAnswers or
  // openAnswers before pressing a button; openFilters grows by one for each picker the dialog asks
  // for, as applyWrites and okWithSaveCancelled check.
  TBlankSettingsF dialog{document, layout, fields, [this]() -> IDialogs& { return dialogs; }, nullptr};
  // Holds the files tests write; QTemporaryDir removes it and its contents when the kit is
  // destroyed.
  QTemporaryDir dir;

  TDialogKit() {
    // InitLayout must come before ShowFields so the fields show the built-in layout, whose values
    // the tests rely on, such as 5 for the Fio1 X and 210 for the page width.
    document.InitLayout();
    dialog.ShowFields();
  }
  QString Path(const QString& name) const { return dir.filePath(name); }
  // A layout file current, so that Apply writes without asking.
  QString MakeFileCurrent() {
    const QString path = Path(QStringLiteral("current.blf"));
    // On a failed save the file name is left unset and the empty path tells the caller, which
    // asserts on it.
    if (!document.SaveSettings(path)) return QString();
    document.SetFileName(path);
    return path;
  }
  QLineEdit* Edit(TField f) const { return dialog.Field(f); }
  // qobject_cast gives null when the field widget is not a TCoordinateSpin; tests ask for a spin
  // only for coordinate fields, whose Edit is the same line edit that Edit returns.
  TCoordinateSpin* Spin(TField f) const { return qobject_cast<TCoordinateSpin*>(dialog.FieldWidget(f)); }
};

// What the user does to put a text into a field: select all, then type (or erase).
void Type(QLineEdit* edit, const QString& text) {
  // Focus comes first so the key events land in the edit, and selectAll makes what follows replace
  // the old text rather than add to it.
  edit->setFocus();
  edit->selectAll();
  // An empty text is one Backspace over the whole selection, which erases it.
  if (text.isEmpty())
    QTest::keyClick(edit, Qt::Key_Backspace);
  else
    QTest::keyClicks(edit, text);
}

// Lists every line in AllLines order, so two lists taken from the same model compare position by
// position.
QList<TLineGeom> Lines(const TLayoutModel& layout) {
  QList<TLineGeom> lines;
  for (TLineId id : TLayoutModel::AllLines()) lines << layout.GetLineGeom(id);
  return lines;
}

// Lists of different length never match; otherwise only X, Y and L are compared.
bool SameLines(const QList<TLineGeom>& a, const QList<TLineGeom>& b) {
  if (a.size() != b.size()) return false;
  for (int i = 0; i < a.size(); ++i)
    if (a[i].X != b[i].X || a[i].Y != b[i].Y || a[i].L != b[i].L) return false;
  return true;
}

// The tabs a widget lies on, outermost first: "Задня частина/9 клас".
QString TabPath(QWidget* w) {
  QStringList path;
  // Walks up from the widget; a widget whose parent is a QStackedWidget inside a QTabWidget is a
  // tab page, and its tab text is put in front, so an inner class tab follows its side tab, as in
  // "Задня частина/9 клас".
  for (QWidget* p = w; p; p = p->parentWidget()) {
    auto* stack = qobject_cast<QStackedWidget*>(p->parentWidget());
    auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    if (tabs) path.prepend(tabs->tabText(tabs->indexOf(p)));
  }
  return path.join(QLatin1Char('/'));
}

// Brings forward every tab a widget lies on.
void RevealTabs(QWidget* w) {
  // The same walk as TabPath, making each page found the current one of its tab widget, so that a
  // tab behind does not hide the field from isVisible.
  for (QWidget* p = w; p; p = p->parentWidget()) {
    auto* stack = qobject_cast<QStackedWidget*>(p->parentWidget());
    if (auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr) tabs->setCurrentWidget(p);
  }
}

// Finds the label whose buddy is the field; null when there is none, which the callers assert
// against.
QLabel* LabelOf(const TBlankSettingsF& dialog, QWidget* field) {
  for (QLabel* label : dialog.findChildren<QLabel*>())
    if (label->buddy() == field) return label;
  return nullptr;
}

// Starts at the parent, so a box passed in is not returned for itself; null when no group box lies
// above.
QGroupBox* GroupOf(QWidget* w) {
  for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
    if (auto* box = qobject_cast<QGroupBox*>(p)) return box;
  return nullptr;
}

// findChildren searches at any depth, so labels in nested layouts of the box count too.
QStringList LabelTexts(QWidget* box) {
  QStringList texts;
  for (QLabel* label : box->findChildren<QLabel*>()) texts << label->text();
  return texts;
}

// The four continuation award fields kept out of view; coordinateFields expects every other
// coordinate field to show.
bool IsHidden(TField f) {
  return f == edDopAwardY || f == edDopAwardX || f == edDopAward11Y || f == edDopAward11X;
}

// Runs the dialog modally; inside, `during` runs and then the dialog is left by Cancel.
void RunModal(TBlankSettingsF& dialog, const std::function<void()>& during) {
  // exec runs its own event loop and does not return until the dialog closes, so the work is
  // queued with a zero timer to run inside that loop; a dialog still open afterwards is cancelled
  // so that exec returns.
  QTimer::singleShot(0, &dialog, [&] {
    during();
    if (dialog.isVisible()) dialog.btnCancel->click();
  });
  dialog.exec();
}
}  // namespace

class TstBlankSettings : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() { UseUkrainianTestEnvironment(); }

  // The window itself: its name, texts, buttons and the page-size fields.
  void frame() {
    TDialogKit kit;
    TBlankSettingsF& d = kit.dialog;
    QCOMPARE(d.objectName(), QStringLiteral("BlankSettingsF"));
    QVERIFY(d.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The caption appears in quotes after a fixed prefix in the window title.
    d.SetCaption(QStringLiteral("Школа 5"));
    QCOMPARE(d.windowTitle(), QStringLiteral("Налаштування макету бланка Додатку: \"Школа 5\""));

    auto* info = d.findChild<QLabel*>(QStringLiteral("lblInfo"));
    QVERIFY(info);
    QCOMPARE(info->text(),
             QStringLiteral("Всі відстані вимірюються в мм\nвід лівого та верхнього країв паперу до ліній."));
    QVERIFY(info->font().bold());

    const QList<std::pair<QString, QString>> buttons = {
        {"btnOpen", "Відкрити..."}, {"btnSave", "Зберегти як..."}, {"btnOK", "OK"},
        {"btnCancel", "Скасувати"}, {"btnApply", "Застосувати"}};
    for (const auto& [name, caption] : buttons) {
      auto* b = d.findChild<QPushButton*>(name);
      QVERIFY2(b, qPrintable(name));
      QCOMPARE(b->text(), caption);
    }

    // The page-size fields are plain line edits named by TLayoutFields::Name, start at 148 and 210
    // from the built-in layout, and each has a buddy label.
    for (const auto& [f, caption, text] : {std::tuple{edPageHeight, "Висота бланку:", "148"},
                                           std::tuple{edPageWidth, "Ширина бланку:", "210"}}) {
      QLineEdit* edit = d.Field(f);
      QVERIFY(edit);
      QCOMPARE(edit->objectName(), TLayoutFields::Name(f));
      QCOMPARE(edit->text(), QString::fromLatin1(text));
      QLabel* label = LabelOf(d, edit);
      QVERIFY(label);
      QCOMPARE(label->text(), QString::fromUtf8(caption));
    }
  }

  // Every coordinate field is there under its name and takes what its kind means: an X field
  // whole numbers only, a Y field a decimal with either point. The continuation award fields
  // are never shown, whichever tabs are in front.
  void coordinateFields() {
    TDialogKit kit;
    kit.dialog.show();
    // Shown and exposed, so that isVisible answers for widgets really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&kit.dialog));
    int shown = 0;
    // Runs over every field by index; the two page-size fields are not coordinate spins and are
    // skipped.
    for (int i = 0; i < TLayoutFields::FieldCount; ++i) {
      const TField f = static_cast<TField>(i);
      if (f == edPageHeight || f == edPageWidth) continue;
      const QString name = TLayoutFields::Name(f);
      TCoordinateSpin* spin = kit.Spin(f);
      QVERIFY2(spin, qPrintable(name));
      QCOMPARE(spin->objectName(), name);
      QCOMPARE(kit.Edit(f), spin->Edit());

      // Typing -1,5 tests each field's filter: an X field drops the minus sign and the comma and
      // keeps 15, while a Y field keeps all of it.
      Type(kit.Edit(f), QStringLiteral("-1,5"));
      const QString typed = kit.Edit(f)->text();
      if (TLayoutFields::Kind(f) == TFieldKind::X)
        QVERIFY2(typed == QLatin1String("15"), qPrintable(name + ": " + typed));
      else
        QVERIFY2(typed == QLatin1String("-1,5"), qPrintable(name + ": " + typed));

      RevealTabs(spin);
      if (IsHidden(f)) {
        QVERIFY2(!spin->isVisible(), qPrintable(name));
      } else {
        QVERIFY2(spin->isVisible(), qPrintable(name));
        ++shown;
      }
    }
    // Every coordinate field but the four hidden ones was seen visible.
    QCOMPARE(shown, TLayoutFields::CoordinateFieldCount - 4);
    // With every combination of tabs in front, no hidden field comes to view.
    for (int side = 0; side < 2; ++side)
      for (int cls = 0; cls < 2; ++cls) {
        // Both class tab widgets take the same index, so these four combinations of side and class
        // cover every pair.
        kit.dialog.SideTabs()->setCurrentIndex(side);
        kit.dialog.FrontClassTabs()->setCurrentIndex(cls);
        kit.dialog.BackClassTabs()->setCurrentIndex(cls);
        for (TField f : {edDopAwardY, edDopAwardX, edDopAward11Y, edDopAward11X})
          QVERIFY(!kit.dialog.FieldWidget(f)->isVisible());
      }
  }

  void captions_data() {
    QTest::addColumn<TField>("field");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("tabs");
    // front and back are the side tab texts; c9 and c11 are added after them to give the class tab
    // under a side, in the form TabPath returns.
    const QString front = QStringLiteral("Розворот з оцінками");
    const QString back = QStringLiteral("Задня частина");
    const QString c9 = QStringLiteral("/9 клас");
    const QString c11 = QStringLiteral("/11 клас");
    QTest::newRow("Fio1X") << edFio1X << "Зліва (обидві)" << "Лінії ПІБ" << front;
    QTest::newRow("DpaFirstY") << edDpaFirstY << "Зверху перша лінія предметів ДПА"
                               << "Лінії предметів правої сторінки" << front;
    QTest::newRow("LeftFirstMarkX") << edLeftFirstMarkX << "Зліва оцінки" << "Лінії предметів лівої сторінки" << front;
    QTest::newRow("NumberX") << edNumberX << "Номер зліва" << "Лінії серії та номера атестату" << front;
    QTest::newRow("RightGenderY") << edRightGenderY << "Зверху" << "Лінія \"Пройш ____ державну ...\"" << front;
    QTest::newRow("GodY_9") << edGodY_9 << "Зверху" << "Лінія \"у 20 ___ році\"" << front + c9;
    QTest::newRow("LeftGenderX_11") << edLeftGenderX_11 << "Зліва" << "Лінія \"здобу __\"" << front + c11;
    QTest::newRow("SchoolTopDopY") << edSchoolTopDopY << "Зверху" << "Додаткова лінія назви зверху (не стандарт)"
                                   << front;
    QTest::newRow("BackTopGenderX") << edBackTopGenderX << "Зліва" << "Лінія \"...успішно засвої ___\"" << back;
    QTest::newRow("FacultLastY") << edFacultLastY << "Зверху (остання)" << "Лінії факультативів" << back;
    QTest::newRow("DayX") << edDayX << "числа" << "Лінії дати видачі" << back;
    QTest::newRow("Get2Y") << edGet2Y << "Зверху" << "Лінія \"...одержа ___\"" << back + c9;
    QTest::newRow("Back9LowerGenderX") << edBack9LowerGenderX << "Зліва Коротка (права) лінія"
                                       << "Лінії \"_____ нагороджен __\"" << back + c9;
    QTest::newRow("Director9X") << edDirector9X << "Зліва" << "Лінія \"Директор\"" << back + c9;
    QTest::newRow("Back11LowerGenderY") << edBack11LowerGenderY << "Зверху"
                                        << "Лінія \"...нагороджен __ (Похв. грамотою)\"" << back + c11;
    QTest::newRow("Award11X") << edAward11X << "Зліва" << "Лінія \"вивченні ______ \"" << back + c11;
    QTest::newRow("RegNum11Y") << edRegNum11Y << "Зверху" << "Лінія \"Реєстраційний номер\"" << back + c11;
  }

  // Each field stands under its label, in its group, on its tab.
  void captions() {
    QFETCH(TField, field);
    QFETCH(QString, label);
    QFETCH(QString, group);
    QFETCH(QString, tabs);
    TDialogKit kit;
    QWidget* w = kit.dialog.FieldWidget(field);
    QLabel* l = LabelOf(kit.dialog, w);
    QVERIFY(l);
    QCOMPARE(l->text(), label);
    QGroupBox* box = GroupOf(w);
    QVERIFY(box);
    QCOMPARE(box->title(), group);
    // The label has to sit in the same group box as its field, not only carry the right text.
    QCOMPARE(GroupOf(l), box);
    QCOMPARE(TabPath(w), tabs);
  }

  // The captions inside a group, and the hint of the two optional school-name groups only.
  void groupTexts() {
    TDialogKit kit;
    // Label texts are compared exactly, trailing space and colon included.
    QVERIFY(LabelTexts(GroupOf(kit.dialog.FieldWidget(edDayX))).contains(QStringLiteral("Зліва лінії ")));
    QVERIFY(LabelTexts(GroupOf(kit.dialog.FieldWidget(edGet2Y))).contains(QStringLiteral("Лінія трохи нижче:")));

    const QString hint = QStringLiteral(
        "Якщо назва Вашого навчального закладу вміщується у два стандартних рядка,<br>"
        "можете ігнорувати ці налаштування");
    // Both optional extra-name groups carry the hint, while an ordinary school-name group has an
    // empty tooltip.
    QCOMPARE(GroupOf(kit.dialog.FieldWidget(edSchoolTopDopX))->toolTip(), hint);
    QCOMPARE(GroupOf(kit.dialog.FieldWidget(edSchoolLowDopY))->toolTip(), hint);
    QVERIFY(GroupOf(kit.dialog.FieldWidget(edSchool1Y))->toolTip().isEmpty());
  }

  // The back side and grade 9 come first; after that each tab control keeps the user's tab.
  void tabsAtShowing() {
    TDialogKit kit;
    QString side, frontClass, backClass;
    // The first showing reads the tabs before any change, then brings the front side forward and
    // picks its second class tab, which the second showing must keep.
    RunModal(kit.dialog, [&] {
      side = kit.dialog.SideTabs()->tabText(kit.dialog.SideTabs()->currentIndex());
      frontClass = kit.dialog.FrontClassTabs()->tabText(kit.dialog.FrontClassTabs()->currentIndex());
      backClass = kit.dialog.BackClassTabs()->tabText(kit.dialog.BackClassTabs()->currentIndex());
      kit.dialog.SideTabs()->setCurrentIndex(0);
      kit.dialog.FrontClassTabs()->setCurrentIndex(1);
    });
    QCOMPARE(side, QStringLiteral("Задня частина"));
    QCOMPARE(frontClass, QStringLiteral("9 клас"));
    QCOMPARE(backClass, QStringLiteral("9 клас"));

    // The second showing only reads, so the texts show what survived closing and showing again.
    RunModal(kit.dialog, [&] {
      side = kit.dialog.SideTabs()->tabText(kit.dialog.SideTabs()->currentIndex());
      frontClass = kit.dialog.FrontClassTabs()->tabText(kit.dialog.FrontClassTabs()->currentIndex());
    });
    QCOMPARE(side, QStringLiteral("Розворот з оцінками"));
    QCOMPARE(frontClass, QStringLiteral("11 клас"));
  }

  // Showing the dialog shows the layout as it is now, after a move outside it.
  void showingShowsTheLayout() {
    TDialogKit kit;
    kit.layout.SetX(Fio1Line, 20);
    kit.layout.SetY(Fio1Line, 33.5);
    // RecordMove is given other numbers than SetX and SetY set; the fields must still show 20 and
    // 33,5, the model's values at the time of showing.
    kit.document.RecordMove(Fio1Line, 5, 31.0);
    QString x, y;
    RunModal(kit.dialog, [&] {
      x = kit.Edit(edFio1X)->text();
      y = kit.Edit(edFio1Y)->text();
    });
    QCOMPARE(x, QStringLiteral("20"));
    QCOMPARE(y, QStringLiteral("33,5"));
  }

  void applyWrites_data() {
    QTest::addColumn<bool>("fileCurrent");
    QTest::newRow("into the current file") << true;
    QTest::newRow("asks for a file") << false;
  }

  // Apply makes the typed X the layout, carries the linked lines, writes the file, tells the
  // window, and leaves the dialog open.
  void applyWrites() {
    QFETCH(bool, fileCurrent);
    TDialogKit kit;
    QString path;
    if (fileCurrent) {
      path = kit.MakeFileCurrent();
      QVERIFY(!path.isEmpty());
    } else {
      path = kit.Path(QStringLiteral("new.blf"));
      // With no current file, Apply asks for one through the fake picker, which answers new.blf.
      kit.dialogs.saveAnswers << path;
    }
    QSignalSpy applied(&kit.document, &TLayoutDocument::applied);
    kit.dialog.show();
    Type(kit.Edit(edFio1X), QStringLiteral("12"));
    kit.dialog.btnApply->click();

    QCOMPARE(kit.dialogs.openFilters.size(), fileCurrent ? 0 : 1);
    QCOMPARE(applied.size(), 1);
    QVERIFY(kit.dialog.isVisible());
    QCOMPARE(kit.document.FileName(), path);
    TIniFile ini;
    QVERIFY(ini.LoadFromFile(path));
    // Fio1X also carries the Fio2, School1 and School2 lines, and each gets X 12 both in the model
    // and in the file section named after the line.
    for (TLineId id : {Fio1Line, Fio2Line, School1Line, School2Line}) {
      QCOMPARE(kit.layout.X(id), 12);
      QCOMPARE(ini.ReadInteger(TLayoutModel::Name(id), QStringLiteral("X"), -1), 12);
    }
    QCOMPARE(kit.layout.NameCenterX, 61);
    QCOMPARE(kit.layout.X(LeftFirstSubjLine), 5);  // a line of another field stays
  }

  void emptiedFieldTakesFallback_data() {
    QTest::addColumn<TField>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<int>>("lines");  // none: the page size
    QTest::addColumn<double>("value");
    // Fallbacks differ per field: an empty date Y gives 118 on all three date lines, while an
    // empty Director9X gives 38.
    QTest::newRow("date Y") << edDateY << "" << QList<int>{DayLine, MonthLine, YearLine} << 118.0;
    QTest::newRow("last elective Y") << edFacultLastY << "" << QList<int>{FacultLastYLine} << 37.0;
    QTest::newRow("grade-9 head X") << edDirector9X << "" << QList<int>{Director9Line} << 38.0;
    QTest::newRow("top extra name X") << edSchoolTopDopX << "" << QList<int>{SchoolTopDopLine} << 38.0;
    // Past a metre a number cannot be meant; it would overflow the marker's pixels or ask for
    // a page image of gigabytes.
    QTest::newRow("X past a metre") << edFio1X << "99999999" << QList<int>{Fio1Line, Fio2Line} << 5.0;
    // -1000,5 is past a metre below zero, so the date Y falls back to 118.
    QTest::newRow("Y past a metre") << edDateY << "-1000,5" << QList<int>{DayLine} << 118.0;
    // A width of 0 and a height of 5000 fall back to 210 and 148, the built-in page size.
    QTest::newRow("page width 0") << edPageWidth << "0" << QList<int>{} << 210.0;
    QTest::newRow("page height past a metre") << edPageHeight << "5000" << QList<int>{} << 148.0;
  }

  // An emptied field, or one whose number cannot be meant, applies as its fallback, which is
  // not always the default.
  void emptiedFieldTakesFallback() {
    QFETCH(TField, field);
    QFETCH(QString, typed);
    QFETCH(QList<int>, lines);
    QFETCH(double, value);
    TDialogKit kit;
    QVERIFY(!kit.MakeFileCurrent().isEmpty());
    kit.dialog.show();
    Type(kit.Edit(field), typed);
    // The text stays as typed, so the fallback comes from Apply and not from the field refusing
    // the input.
    QCOMPARE(kit.Edit(field)->text(), typed);
    kit.dialog.btnApply->click();
    // An empty lines list marks a page-size row, checked on PageWidth or PageHeight instead of on
    // lines.
    if (lines.isEmpty())
      QCOMPARE(double(field == edPageWidth ? kit.layout.PageWidth : kit.layout.PageHeight), value);
    const bool isX = TLayoutFields::Kind(field) == TFieldKind::X;
    for (int line : lines) {
      const TLineId id = static_cast<TLineId>(line);
      // X is read as a whole number, so it is widened to double to compare with the row's value.
      QCOMPARE(isX ? double(kit.layout.X(id)) : kit.layout.Y(id), value);
    }
  }

  void decimalPoint_data() {
    QTest::addColumn<QString>("typed");
    // A point and a comma must both apply as 37.5.
    QTest::newRow("point") << "37.5";
    QTest::newRow("comma") << "37,5";
  }

  void decimalPoint() {
    QFETCH(QString, typed);
    TDialogKit kit;
    QVERIFY(!kit.MakeFileCurrent().isEmpty());
    kit.dialog.show();
    Type(kit.Edit(edFio2Y), typed);
    // The field keeps either separator as typed; only Apply turns it into a number.
    QCOMPARE(kit.Edit(edFio2Y)->text(), typed);
    kit.dialog.btnApply->click();
    QCOMPARE(kit.layout.Y(Fio2Line), 37.5);
  }

  // OK on the built-in layout asks for a file; cancelling it applies and writes nothing, the
  // dialog closes, and what was typed does not come back with a later save.
  void okWithSaveCancelled() {
    TDialogKit kit;
    const QList<TLineGeom> before = Lines(kit.layout);
    QSignalSpy applied(&kit.document, &TLayoutDocument::applied);
    kit.dialog.show();
    Type(kit.Edit(edFio1X), QStringLiteral("12"));
    // No save answer is queued, and the test expects the picker to count as cancelled.
    kit.dialog.btnOK->click();

    QCOMPARE(kit.dialogs.openFilters, QStringList{TLayoutDocument::FileFilter()});
    QVERIFY(!kit.dialog.isVisible());
    QVERIFY(SameLines(Lines(kit.layout), before));
    QVERIFY(kit.document.FileName().isEmpty());
    // The temporary directory stays empty because nothing was written.
    QVERIFY(QDir(kit.dir.path()).isEmpty());
    QCOMPARE(applied.size(), 1);  // the window redraws as after any Apply

    const QString path = kit.Path(QStringLiteral("later.blf"));
    // A later save must still give the built-in X 5, so the typed 12 was dropped from the fields
    // as well as from the model.
    QVERIFY(kit.document.SaveSettings(path));
    QCOMPARE(kit.layout.X(Fio1Line), 5);
  }

  // OK with a file current applies, writes and closes.
  void okApplies() {
    TDialogKit kit;
    const QString path = kit.MakeFileCurrent();
    kit.dialog.show();
    Type(kit.Edit(edSeriaY), QStringLiteral("25"));
    kit.dialog.btnOK->click();
    QVERIFY(!kit.dialog.isVisible());
    QCOMPARE(kit.dialog.result(), int(QDialog::Accepted));
    // edSeriaY moves NumberLine in the model, while the file holds it under the SeriaLine section.
    QCOMPARE(kit.layout.Y(NumberLine), 25.0);
    TIniFile ini;
    QVERIFY(ini.LoadFromFile(path));
    QCOMPARE(ini.ReadFloat(QStringLiteral("SeriaLine"), QStringLiteral("Y"), 0), 25.0);
  }

  void cancelDiscards_data() {
    QTest::addColumn<QString>("how");
    // Three ways out: the Cancel button, Esc in a field, and close() as a title-bar close would
    // do.
    QTest::newRow("Скасувати") << "button";
    QTest::newRow("Esc") << "esc";
    QTest::newRow("title bar") << "close";
  }

  // Leaving the dialog without applying: the lines stay, the fields show them again, and the
  // next save does not bring back what was cancelled.
  void cancelDiscards() {
    QFETCH(QString, how);
    TDialogKit kit;
    const QString path = kit.MakeFileCurrent();
    const QList<TLineGeom> before = Lines(kit.layout);
    QString seen;
    // Three fields are changed before leaving, and seen records whether the dialog is still
    // visible while still inside the modal loop.
    RunModal(kit.dialog, [&] {
      Type(kit.Edit(edFio1X), QStringLiteral("12"));
      Type(kit.Edit(edDateY), QStringLiteral("140,5"));
      Type(kit.Edit(edPageWidth), QStringLiteral("300"));
      if (how == QLatin1String("button"))
        kit.dialog.btnCancel->click();
      else if (how == QLatin1String("esc"))
        QTest::keyClick(kit.Edit(edDateY), Qt::Key_Escape);
      else
        kit.dialog.close();
      seen = kit.dialog.isVisible() ? QStringLiteral("open") : QStringLiteral("closed");
    });
    QCOMPARE(seen, QStringLiteral("closed"));
    QCOMPARE(kit.dialog.result(), int(QDialog::Rejected));
    QVERIFY(SameLines(Lines(kit.layout), before));
    // The field shows the model's 5 again, both in the widget and in the fields' stored text.
    QCOMPARE(kit.Edit(edFio1X)->text(), QStringLiteral("5"));
    QCOMPARE(kit.fields.Text(edFio1X), QStringLiteral("5"));

    // The window's save applies the fields first.
    QVERIFY(kit.document.Apply(kit.dialogs, nullptr));
    QVERIFY(SameLines(Lines(kit.layout), before));
    // The width stays 210, so the typed 300 did not survive leaving the dialog.
    QCOMPARE(kit.layout.PageWidth, 210);
    TIniFile ini;
    QVERIFY(ini.LoadFromFile(path));
    QCOMPARE(ini.ReadInteger(QStringLiteral("Fio1Line"), QStringLiteral("X"), -1), 5);
  }

  void openFile_data() {
    QTest::addColumn<bool>("chosen");
    QTest::newRow("a file chosen") << true;
    QTest::newRow("cancelled") << false;
  }

  // Open loads the file and shows it in the fields; a cancelled open leaves the typed text.
  void openFile() {
    QFETCH(bool, chosen);
    TDialogKit kit;
    TLayoutModel other;
    other.SetX(Fio1Line, 40);
    other.PageWidth = 200;
    const QString path = kit.Path(QStringLiteral("other.blf"));
    // other is saved with Fio1 X 40 and width 200, and the fake open picker answers with it only
    // when chosen.
    QVERIFY(SaveLayoutFile(path, other));
    if (chosen) kit.dialogs.openAnswers << path;
    kit.dialog.show();
    Type(kit.Edit(edFio1X), QStringLiteral("99"));
    kit.dialog.btnOpen->click();

    QVERIFY(kit.dialog.isVisible());
    QCOMPARE(kit.Edit(edFio1X)->text(), chosen ? QStringLiteral("40") : QStringLiteral("99"));
    QCOMPARE(kit.Edit(edPageWidth)->text(), chosen ? QStringLiteral("200") : QStringLiteral("210"));
    // Fio2 follows the file's Fio1 X of 40 only when a file was chosen; otherwise the model keeps
    // 5 and the typed 99 stays unapplied.
    QCOMPARE(kit.layout.X(Fio2Line), chosen ? 40 : 5);
    QCOMPARE(kit.document.FileName(), chosen ? path : QString());
  }

  // Save as writes what the fields hold, makes the file current, and does not tell the window.
  void saveAs() {
    TDialogKit kit;
    const QString path = kit.Path(QStringLiteral("saved.blf"));
    kit.dialogs.saveAnswers << path;
    QSignalSpy applied(&kit.document, &TLayoutDocument::applied);
    kit.dialog.show();
    Type(kit.Edit(edFacultX), QStringLiteral("16"));
    kit.dialog.btnSave->click();
    QVERIFY(kit.dialog.isVisible());
    QCOMPARE(kit.document.FileName(), path);
    QCOMPARE(applied.size(), 0);
    // edFacultX moves MedalluLine in the model, while the file holds it under the FacultFirstLine
    // section.
    QCOMPARE(kit.layout.X(MedalluLine), 16);
    TIniFile ini;
    QVERIFY(ini.LoadFromFile(path));
    QCOMPARE(ini.ReadInteger(QStringLiteral("FacultFirstLine"), QStringLiteral("X"), -1), 16);
  }

  void pageSizeKeys_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("backspaces");
    QTest::addColumn<QString>("result");
    QTest::newRow("letter") << "210" << "a" << 0 << "210";
    QTest::newRow("digits") << "" << "148" << 0 << "148";
    // Of "1x4 -8.,+" only the digits 1, 4 and 8 are kept.
    QTest::newRow("digits among others") << "" << "1x4 -8.,+" << 0 << "148";
    QTest::newRow("backspace") << "210" << "" << 1 << "21";
    // Two Backspaces take "21" down to an empty text.
    QTest::newRow("backspace to empty") << "21" << "" << 2 << "";
  }

  // The page-size fields take the digits 0-9 and Backspace; any other typed key does nothing.
  void pageSizeKeys() {
    QFETCH(QString, start);
    QFETCH(QString, typed);
    QFETCH(int, backspaces);
    QFETCH(QString, result);
    TDialogKit kit;
    for (TField f : {edPageWidth, edPageHeight}) {
      QLineEdit* edit = kit.Edit(f);
      edit->setText(start);
      // The cursor goes to the end with no selection, so typing appends and each Backspace removes
      // the last digit.
      edit->end(false);
      QTest::keyClicks(edit, typed);
      for (int i = 0; i < backspaces; ++i) QTest::keyClick(edit, Qt::Key_Backspace);
      QCOMPARE(edit->text(), result);
    }
  }

  // What comes in other than by typing (paste, drop) is held to digits too.
  void pageSizeInsert() {
    TDialogKit kit;
    QLineEdit* edit = kit.Edit(edPageHeight);
    edit->setText(QStringLiteral("14"));
    edit->end(false);
    // An insert holding any non-digit is refused whole, not filtered: "8 мм" leaves 14, while "8"
    // alone gives 148.
    edit->insert(QStringLiteral("8 мм"));
    QCOMPARE(edit->text(), QStringLiteral("14"));
    edit->insert(QStringLiteral("8"));
    QCOMPARE(edit->text(), QStringLiteral("148"));
  }

  void stepping_data() {
    QTest::addColumn<TField>("field");
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("presses");
    QTest::addColumn<QString>("result");
    // A Y field steps by 0,1 and writes the result with a comma, even when it started with a
    // point, as 37.5 gives 37,6.
    QTest::newRow("Y up") << edFio1Y << "31" << int(Qt::Key_Up) << 1 << "31,1";
    QTest::newRow("Y up from a point") << edFio1Y << "37.5" << int(Qt::Key_Up) << 1 << "37,6";
    QTest::newRow("Y up thrice") << edFio1Y << "0" << int(Qt::Key_Up) << 3 << "0,3";
    QTest::newRow("Y down below 0") << edFio1Y << "0" << int(Qt::Key_Down) << 1 << "-0,1";
    // Empty fields step from their fallback: date Y 118 gives 118,1, and Director9X 38 gives 39.
    QTest::newRow("Y empty steps from the fallback") << edDateY << "" << int(Qt::Key_Up) << 1 << "118,1";
    QTest::newRow("X up") << edFio1X << "5" << int(Qt::Key_Up) << 1 << "6";
    QTest::newRow("X down") << edFio1X << "5" << int(Qt::Key_Down) << 1 << "4";
    // Down from 0 stays at 0, and PageDown from 5 lands on 0 rather than below it.
    QTest::newRow("X not below 0") << edFio1X << "0" << int(Qt::Key_Down) << 1 << "0";
    QTest::newRow("X page down stops at 0") << edFio1X << "5" << int(Qt::Key_PageDown) << 1 << "0";
    // 1200 steps up to 1201, so no upper bound stops an X field.
    QTest::newRow("X large") << edFio1X << "1200" << int(Qt::Key_Up) << 1 << "1201";
    QTest::newRow("X empty steps from the fallback") << edDirector9X << "" << int(Qt::Key_Up) << 1 << "39";
  }

  // The arrow keys add the field's step to the number in the text; nothing clamps to a range.
  void stepping() {
    QFETCH(TField, field);
    QFETCH(QString, start);
    QFETCH(int, key);
    QFETCH(int, presses);
    QFETCH(QString, result);
    TDialogKit kit;
    // SetText fills the spin's text directly, and the keys go to the spin rather than to its line
    // edit.
    kit.Spin(field)->SetText(start);
    for (int i = 0; i < presses; ++i) QTest::keyClick(kit.Spin(field), Qt::Key(key));
    QCOMPARE(kit.Edit(field)->text(), result);
  }

  // The spin field's up arrow, clicked with the mouse, adds 0.1 to a Y field.
  void upArrowButton() {
    TDialogKit kit;
    kit.dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&kit.dialog));
    // The front side is brought forward so the Fio2 Y spin is visible and can take the click.
    kit.dialog.SideTabs()->setCurrentIndex(0);
    TCoordinateSpin* spin = kit.Spin(edFio2Y);
    QVERIFY(spin->isVisible());
    QStyleOptionSpinBox opt;
    opt.initFrom(spin);
    opt.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown | QStyle::SC_SpinBoxFrame;
    opt.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    // The style reports where it draws the up button for a spin with both steps enabled, so the
    // click lands on that button under whichever style is in use.
    const QRect up = spin->style()->subControlRect(QStyle::CC_SpinBox, &opt, QStyle::SC_SpinBoxUp, spin);
    QVERIFY(up.isValid());
    QTest::mouseClick(spin, Qt::LeftButton, Qt::NoModifier, up.center());
    // The built-in Fio2 Y of 37 becomes 37,1 after one click.
    QCOMPARE(kit.Edit(edFio2Y)->text(), QStringLiteral("37,1"));
  }
};

QTEST_MAIN(TstBlankSettings)
#include "tst_blanksettings.moc"
