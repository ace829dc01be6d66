// Partial print as the user works it: the panel under the print tab, the nine options on it,
// the buttons that set, clear and flip them all, the print button's warning colour and what the
// preview shows for the options in force.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "TestKit.h"
#include "TestWindow.h"
#include "core/frmMain.h"
#include "layout/PreviewLayers.h"
#include "print/PartialPrintPanel.h"

namespace {
const QStringList kOptionNames = {"acPrintSeriaNumb", "acPrintFIO",      "acPrintSchoolName",
                                  "acPrintMarks",     "acPrintDPAMarks", "acPrintFacults",
                                  "acPrintAwards",    "acPrintChief",    "acPrintDateRegNum"};
const QStringList kFrontOptions = kOptionNames.mid(0, 5);

// A graduate with something in every group of items, on both sides.
TPupil FullGraduate() {
  TPupil p;
  p.FIO = QStringLiteral("Коваль Олена Петрівна");
  p.IsFemale = true;
  p.Seria = QStringLiteral("ВК");
  p.Number = QStringLiteral("123456");
  p.RegNum = QStringLiteral("117");
  p.Marks = {"10", "11", "12", "9", "8"};
  p.SubjCount = 5;
  p.DPA = {"12", "11", "10"};
  p.bDpaWasEmpty = false;
  p.Facults = {QStringLiteral("Основи програмування"), QStringLiteral("Етика"), {}, {}, {}};
  p.Medal = QStringLiteral("золотою");
  p.Award = QStringLiteral("української мови*історії");
  return p;
}

struct Window : TTestWindow {
  TPartialPrintPanel& panel;
  Window() : panel(*w.PartialPrintPanel) {}
  // Started, with a graduate selected as an import leaves it, and the head of the school known.
  void StartWithGraduate() {
    Start();
    w.SubjectNames = {"Предмет 1", "Предмет 2", "Предмет 3", "Предмет 4", "Предмет 5"};
    w.DpaSubjectNames = {QStringLiteral("Українська мова"), QStringLiteral("Математика"),
                         QStringLiteral("Історія України")};
    w.HasDpaSubjects = true;
    w.Director = QStringLiteral("Коваленко О. П.");
    w.SchoolName9.Line1 = QStringLiteral("Ліцей №1");
    w.GraduationYear = QStringLiteral("23");
    w.Pupils = {FullGraduate()};
    w.lbPupils->addItem(w.Pupils[0].FIO);
    w.SelectPupil(0);
  }
  QAction* Option(const QString& name) const { return w.findChild<QAction*>(name); }
  QCheckBox* Box(const QString& name) const {
    const int i = kOptionNames.indexOf(name);
    return i < 0 ? nullptr : panel.OptionBoxes.value(i);
  }
  QImage Data() const { return w.ImgPreview->Image().copy(); }
  // 1 when the partial-print button warns (red and bold), 0 when it looks normal, -1 when it is
  // half one and half the other.
  int Warning() const {
    const QToolButton* b = w.btnShowPartialPrintPanel;
    const QColor text = b->palette().color(QPalette::ButtonText);
    if (b->font().bold() && text == QColor(Qt::red)) return 1;
    if (!b->font().bold() && text == QApplication::palette().color(QPalette::WindowText)) return 0;
    return -1;
  }
  QStringList OptionsOff() const {
    QStringList off;
    for (const QString& name : kOptionNames)
      if (!Option(name)->isChecked()) off << name;
    return off;
  }
};

bool FullyTransparent(const QImage& image) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) != 0) return false;
  return true;
}

bool HasInk(const QImage& image) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 250 && qAlpha(image.pixel(x, y)) > 0) return true;
  return false;
}

void Click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
// A check box stretched across the panel reacts on its box and caption only: click its box.
void Click(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }
}  // namespace

class TstPartialPrint : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { UseUkrainianTestEnvironment(); }

  // The button on the print tab opens the panel under the ribbon and stays pressed while it
  // shows; the panel lists the front options, a separator, the back options, then the buttons.
  void panelUnderTheRibbon() {
    Window t;
    t.Start();
    QToolButton* button = t.w.btnShowPartialPrintPanel;
    QCOMPARE(button->parentWidget(), t.w.tshPrint);
    QCOMPARE(button->defaultAction(), t.w.acShowPartialPrintPanel);
    QCOMPARE(t.w.acShowPartialPrintPanel->text(), QStringLiteral("Частковий друк..."));
    QCOMPARE(t.w.acShowPartialPrintPanel->toolTip(), QStringLiteral("<b>Частковий друк...</b><br><br>"));
    QVERIFY(!t.panel.isVisible());

    t.w.sPageControl1->setCurrentWidget(t.w.tshPrint);
    Click(button);
    QVERIFY(t.panel.isVisible());
    QVERIFY(button->isChecked());
    QCOMPARE(t.panel.objectName(), QStringLiteral("PartialPrintPanel"));
    QCOMPARE(t.panel.y(), t.w.sPageControl1->geometry().bottom() + 1);
    QVERIFY(t.panel.geometry().right() < t.w.centralWidget()->width());

    QStringList captions;
    for (const QCheckBox* box : t.panel.OptionBoxes) captions << box->text();
    QCOMPARE(captions, (QStringList{"Серію та № свідоцтва", "П.І.Б.", "Назву навч. закладу та рік закінчення",
                                    "Підсумкові оцінки", "Оцінки за ДПА", "Факультативи", "Нагороди",
                                    "Прізвище керівника", "Реєстр. № та дату видачі"}));
    // The command keeps its own spelling; the box shows the corrected one.
    QCOMPARE(t.Option("acPrintSchoolName")->text(), QStringLiteral("Назву навч. закладу та рік закнчення"));
    QCOMPARE(t.Box("acPrintMarks")->toolTip(),
             QStringLiteral(
                 "<b>Друкувати підсумкові оцінки</b><br>Друкувати підсумкові оцінки та назви предметів"));
    auto* title = t.panel.findChild<QLabel*>("lblPartialPrintTitle");
    QVERIFY(title);
    QCOMPARE(title->text(), QStringLiteral("Друкувати:"));
    QVERIFY(title->y() < t.panel.OptionBoxes.first()->y());
    for (int i = 1; i < t.panel.OptionBoxes.size(); ++i)
      QVERIFY(t.panel.OptionBoxes[i - 1]->y() < t.panel.OptionBoxes[i]->y());
    auto* separator = t.panel.findChild<QFrame*>("PartialPrintSeparator");
    QVERIFY(separator);
    QVERIFY(separator->y() > t.panel.OptionBoxes[4]->y() && separator->y() < t.panel.OptionBoxes[5]->y());
    QCOMPARE(t.panel.btnCheckAll->text(), QStringLiteral("Відмітити всі"));
    QCOMPARE(t.panel.btnUncheckAll->text(), QStringLiteral("Зняти всі"));
    QCOMPARE(t.panel.btnInvert->text(), QStringLiteral("Інвертувати вибір"));
    QCOMPARE(t.panel.btnClose->text(), QStringLiteral("Закрити"));
    QVERIFY(t.panel.btnInvert->x() < t.panel.btnClose->x());
    QVERIFY(t.panel.btnInvert->y() > t.panel.OptionBoxes.last()->y());

    Click(button);
    QVERIFY(!t.panel.isVisible());
    QVERIFY(!button->isChecked());
  }

  // "Зняти всі" leaves the data layer see-through over the blank on either side; "Відмітити
  // всі" brings back exactly the page that was there.
  void clearAllThenCheckAll_data() {
    QTest::addColumn<bool>("backSide");
    QTest::newRow("front spread") << false;
    QTest::newRow("back side") << true;
  }
  void clearAllThenCheckAll() {
    QFETCH(bool, backSide);
    Window t;
    t.StartWithGraduate();
    if (backSide) t.w.acSideSwitch->trigger();
    t.w.acShowPartialPrintPanel->trigger();
    const QImage full = t.Data();
    QVERIFY(HasInk(full));
    QCOMPARE(t.Warning(), 0);

    Click(t.panel.btnUncheckAll);
    QCOMPARE(t.OptionsOff(), kOptionNames);
    for (const QCheckBox* box : t.panel.OptionBoxes) QVERIFY(!box->isChecked());
    QVERIFY(FullyTransparent(t.w.ImgPreview->Image()));
    QVERIFY(t.w.ImgBlank->isVisible());
    QVERIFY(HasInk(t.w.ImgBlank->Image()));
    QCOMPARE(t.Warning(), 1);

    Click(t.panel.btnCheckAll);
    QVERIFY(t.OptionsOff().isEmpty());
    QCOMPARE(t.Data(), full);
    QCOMPARE(t.Warning(), 0);
  }

  // Inverting flips every option; inverting again gives back the options, the page and the
  // button's look as they were.
  void invertTwice_data() {
    QTest::addColumn<QStringList>("off");
    QTest::addColumn<int>("warningAfterOne");
    QTest::newRow("all on") << QStringList() << 1;
    QTest::newRow("one front option off") << QStringList{"acPrintFIO"} << 1;
    QTest::newRow("a front and a back option off") << QStringList{"acPrintMarks", "acPrintChief"} << 1;
    QTest::newRow("all off") << kOptionNames << 0;
  }
  void invertTwice() {
    QFETCH(QStringList, off);
    QFETCH(int, warningAfterOne);
    Window t;
    t.StartWithGraduate();
    t.w.acShowPartialPrintPanel->trigger();
    for (const QString& name : off) Click(t.Box(name));
    QCOMPARE(t.OptionsOff(), off);
    const QImage before = t.Data();
    const int warningBefore = t.Warning();
    QCOMPARE(warningBefore, off.isEmpty() ? 0 : 1);

    Click(t.panel.btnInvert);
    QStringList flipped;
    for (const QString& name : kOptionNames)
      if (!off.contains(name)) flipped << name;
    QCOMPARE(t.OptionsOff(), flipped);
    for (int i = 0; i < kOptionNames.size(); ++i)
      QCOMPARE(t.panel.OptionBoxes[i]->isChecked(), t.Option(kOptionNames[i])->isChecked());
    QCOMPARE(t.Warning(), warningAfterOne);
    QVERIFY(t.Data() != before);

    Click(t.panel.btnInvert);
    QCOMPARE(t.OptionsOff(), off);
    QCOMPARE(t.Data(), before);
    QCOMPARE(t.Warning(), warningBefore);
  }

  // An option leaves its items out of the page of its own side; an option of the other side
  // changes nothing on the preview, yet the button warns at once.
  void oneOptionOff_data() {
    QTest::addColumn<QString>("option");
    QTest::addColumn<bool>("backSide");
    for (const QString& name : kOptionNames) {
      const bool front = kFrontOptions.contains(name);
      QTest::newRow(qPrintable(name + ", its own side")) << name << !front;
      QTest::newRow(qPrintable(name + ", the other side")) << name << front;
    }
  }
  void oneOptionOff() {
    QFETCH(QString, option);
    QFETCH(bool, backSide);
    Window t;
    t.StartWithGraduate();
    if (backSide) t.w.acSideSwitch->trigger();
    t.w.acShowPartialPrintPanel->trigger();
    const QImage before = t.Data();

    Click(t.Box(option));
    QVERIFY(!t.Option(option)->isChecked());
    QCOMPARE(t.OptionsOff(), QStringList{option});
    const bool ownSide = kFrontOptions.contains(option) != backSide;
    QCOMPARE(t.Data() != before, ownSide);
    QCOMPARE(t.Warning(), 1);
  }

  // Closing hides the panel and releases the button, but the options stay in force; the panel
  // shows them as they were left when it opens again.
  void closeAndReopenKeepOptions() {
    Window t;
    t.StartWithGraduate();
    t.w.acShowPartialPrintPanel->trigger();
    Click(t.Box("acPrintFIO"));
    Click(t.Box("acPrintAwards"));
    const QImage left = t.Data();

    Click(t.panel.btnClose);
    QVERIFY(!t.panel.isVisible());
    QVERIFY(!t.w.acShowPartialPrintPanel->isChecked());
    QVERIFY(!t.w.btnShowPartialPrintPanel->isChecked());
    QCOMPARE(t.OptionsOff(), (QStringList{"acPrintFIO", "acPrintAwards"}));
    QCOMPARE(t.Warning(), 1);
    t.w.DrawPage();
    QCOMPARE(t.Data(), left);
    QVERIFY(!t.w.PartialPrintOptions().acPrintFIO && !t.w.PartialPrintOptions().acPrintAwards);

    Click(t.w.btnShowPartialPrintPanel);
    QVERIFY(t.panel.isVisible());
    for (int i = 0; i < kOptionNames.size(); ++i)
      QCOMPARE(t.panel.OptionBoxes[i]->isChecked(),
               !QStringList({"acPrintFIO", "acPrintAwards"}).contains(kOptionNames[i]));
  }

  // The options are not kept: a window started over the settings the last one saved has all nine
  // on, the panel hidden and the button plain.
  void newWindowStartsAllOn() {
    QTemporaryDir dir;
    auto started = [&dir](Window& t) {
      t.w.DataFolder = dir.path() + QLatin1Char('/');
      t.w.ProgramFolder = dir.path() + QStringLiteral("/program/");
      t.Start();
    };
    {
      Window t;
      started(t);
      t.w.acShowPartialPrintPanel->trigger();
      Click(t.panel.btnUncheckAll);
      QCOMPARE(t.OptionsOff(), kOptionNames);
    }
    QVERIFY(QFile::exists(CommonSettingsFile(dir.path())));
    Window t;
    started(t);
    for (const QString& name : kOptionNames) {
      QAction* option = t.Option(name);
      QVERIFY2(option, qPrintable(name));
      QVERIFY(option->isCheckable() && option->isChecked());
    }
    QVERIFY(!t.panel.isVisible());
    QVERIFY(!t.w.acShowPartialPrintPanel->isChecked());
    QCOMPARE(t.Warning(), 0);
  }
};

QTEST_MAIN(TstPartialPrint)
#include "tst_partialprint.moc"
