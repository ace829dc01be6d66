#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include "FakeDialogs.h"
#include "TestKit.h"
#include "compose/Fonts.h"
#include "compose/PageTarget.h"
#include "core/frmMain.h"

namespace {
// The reset item's caption, expected on the menu's last action.
const QString kReset = QStringLiteral("Повернути всі шрифти за замовчуванням");
// Compared exactly, line break included.
const QString kResetQuestion =
    QStringLiteral("Ви дійсно бажаєте повернути\nвсі шрифти до налаштувань за замовчуванням?");

// Point-sized, the unit the category fonts are compared in.
QFont Font(const QString& family, int size, bool bold, bool italic) {
  QFont f(family, size);
  f.setBold(bold);
  f.setItalic(italic);
  return f;
}

// Menu items carry their category tag in data(); separators are skipped, and nullptr comes back
// when no item carries the tag.
QAction* MenuItem(QMenu* menu, int tag) {
  for (QAction* a : menu->actions())
    if (!a->isSeparator() && a->data().toInt() == tag) return a;
  return nullptr;
}

// A main window whose dialogs are the fakes: the window takes ownership through SetDialogs, and
// fake keeps a plain pointer for scripting answers and reading requests while w lives.
struct TWindow {
  TMainF w;
  TFakeDialogs* fake = nullptr;
  TWindow() {
    auto dialogs = std::make_unique<TFakeDialogs>();
    fake = dialogs.get();
    w.SetDialogs(std::move(dialogs));
  }
};

// Categories run from 1 to kFontCategoryCount, and a failure names the tag in its message.
void CompareWithDefaults(const TFonts& fonts) {
  for (int tag = 1; tag <= kFontCategoryCount; ++tag)
    QVERIFY2(fonts.ByTag(tag) == DefaultFont(tag), qPrintable(QString::number(tag)));
}
}  // namespace

// Lets a data column carry a whole TDtkFont.
Q_DECLARE_METATYPE(TDtkFont)

class TstFonts : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { UseUkrainianTestEnvironment(); }

  // Each row builds a category's default through its own class, so the class, DefaultFont(tag) and
  // a fresh TFonts must all agree.
  void defaults_data() {
    QTest::addColumn<int>("tag");
    QTest::addColumn<TDtkFont>("font");  // made by the category's own class
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<QString>("section");
    QTest::newRow("1") << 1 << TDtkFont(TFontSeriaNumb()) << "Серія та номер документа..." << 11 << false
                       << "FontSeriaNumb";
    QTest::newRow("2") << 2 << TDtkFont(TFontFIO()) << "Прізвище, ім'я та по батькові..." << 13 << true
                       << "FontFIO";
    QTest::newRow("3") << 3 << TDtkFont(TFontSchool()) << "Назва навчального закладу..." << 12 << false
                       << "FontSchool";
    QTest::newRow("4") << 4 << TDtkFont(TFontSubjMark()) << "Предмети та оцінки..." << 12 << true
                       << "FontSubjMark";
    QTest::newRow("5") << 5 << TDtkFont(TFontBackSide()) << "Решта задньої сторінки..." << 12 << true
                       << "FontBackSide";
    QTest::newRow("6") << 6 << TDtkFont(TFontFacults()) << "Факультативи..." << 12 << true << "FontFacults";
    QTest::newRow("7") << 7 << TDtkFont(TFontAwardSubj()) << "Предмети для Похвальної грамоти..." << 12
                       << true << "FontAwardSubj";
  }

  void defaults() {
    QFETCH(int, tag);
    QFETCH(TDtkFont, font);
    QFETCH(QString, caption);
    QFETCH(int, size);
    QFETCH(bool, italic);
    QFETCH(QString, section);
    // Every category is bold Times New Roman in black with no effects; only size and italic vary,
    // as the rows give.
    QCOMPARE(font.Name(), QStringLiteral("Times New Roman"));
    QCOMPARE(font.pointSize(), size);
    // Size() must report the same points as pointSize().
    QCOMPARE(font.Size(), size);
    QVERIFY(font.bold());
    QCOMPARE(font.italic(), italic);
    QVERIFY(!font.underline() && !font.strikeOut());
    QCOMPARE(font.Color, QColor(Qt::black));
    QVERIFY(DefaultFont(tag) == font);
    QVERIFY(TFonts().ByTag(tag) == font);
    // Caption and Section come from FontCategoryInfo, not from the font object.
    QCOMPARE(FontCategoryInfo(tag).Caption, caption);
    QCOMPARE(FontCategoryInfo(tag).Section, section);
  }

  // A category changed affects only itself; the reset brings all seven back.
  void categoriesAreIndependentAndReset() {
    TFonts fonts;
    // Changing one category leaves the others at their defaults, as the loop checks.
    fonts[fcSchool].Assign(Font(QStringLiteral("DejaVu Sans"), 8, false, true));
    for (int tag = 1; tag <= kFontCategoryCount; ++tag)
      if (tag != fcSchool) QVERIFY(fonts.ByTag(tag) == DefaultFont(tag));
    QCOMPARE(fonts[fcSchool].Name(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(fonts[fcSchool].pointSize(), 8);
    // Reset brings back every category, the changed one included.
    fonts.Reset();
    CompareWithDefaults(fonts);
  }

  // What the dialog gives is taken as face, size, bold and italic; colour and effects are not ours.
  void assignTakesFaceSizeAndStyleOnly() {
    TDtkFont font = TFontFIO();
    font.Color = Qt::red;
    QFont chosen = Font(QStringLiteral("DejaVu Sans"), 20, false, true);
    chosen.setUnderline(true);
    chosen.setStrikeOut(true);
    chosen.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    // Assign keeps face, point size, bold and italic from chosen; underline, strike-out and letter
    // spacing are dropped, and the colour returns to black instead of staying red.
    font.Assign(chosen);
    QCOMPARE(font.Name(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(font.pointSize(), 20);
    QVERIFY(!font.bold());
    QVERIFY(font.italic());
    QVERIFY(!font.underline() && !font.strikeOut());
    QCOMPARE(font.letterSpacing(), 0.0);
    QCOMPARE(font.Color, QColor(Qt::black));
  }

  // The dialog lists installed families, so it is shown the one that stands in for
  // "Times New Roman"; taking that back keeps the name the user never changed.
  void standInFamilyKeepsFaceName() {
    const TDtkFont font = TFontSubjMark();
    // The dialog is given the installed family that matches the font, at the same size and style.
    const QFont shown = font.DialogFont();
    const QString installed = QFontInfo(font).family();
    QVERIFY(!installed.isEmpty());
    QCOMPARE(shown.family(), installed);
    QCOMPARE(shown.pointSize(), 12);
    QVERIFY(shown.bold() && shown.italic());

    TDtkFont back = font;
    // Handing that installed family back maps it to the stored name again, while the size and
    // style change as chosen.
    back.Assign(Font(installed, 14, true, false));
    QCOMPARE(back.Name(), QStringLiteral("Times New Roman"));
    QCOMPARE(back.pointSize(), 14);
    QVERIFY(!back.italic());
  }

  // Expected pixels are points × dpi / 72 × zoom, with halves to the even neighbour: 11 pt at 96
  // dpi is 14.67 px, × 1.5 = 22; 12 pt is 16 px, × 1.40625 = 22.5 → 22 and × 1.46875 = 23.5 → 24.
  void selectOntoPreview_data() {
    QTest::addColumn<int>("screenDpi");
    QTest::addColumn<float>("zoom");
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("pixels");
    QTest::newRow("11 pt at the start zoom") << 96 << 1.5f << 11 << 22;
    QTest::newRow("13 pt at the start zoom") << 96 << 1.5f << 13 << 26;
    QTest::newRow("22.5 px goes to the even 22") << 96 << 1.40625f << 12 << 22;
    QTest::newRow("23.5 px goes to the even 24") << 96 << 1.46875f << 12 << 24;
    // 11 pt: 14.67 × 1.3229 = 19.4 → 19; at 120 dpi 12 pt is exactly 20 px.
    QTest::newRow("fitted zoom 1.3229") << 96 << 1.3229167f << 11 << 19;
    QTest::newRow("120 dpi screen") << 120 << 1.0f << 12 << 20;
  }

  // On the preview the category's height at screen resolution is multiplied by the zoom.
  void selectOntoPreview() {
    QFETCH(int, screenDpi);
    QFETCH(float, zoom);
    QFETCH(int, points);
    QFETCH(int, pixels);
    QImage img(10, 10, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&img);
    // A default target is the preview; here only ScreenDpi and PreviewZoom drive the size, and
    // PixPerMM is not set.
    TPageTarget t;
    t.ScreenDpi = screenDpi;
    t.PreviewZoom = zoom;
    t.SetPainter(&painter);
    TDtkFont font = TFontFIO();
    font.setPointSize(points);
    // Without a colour argument the text colour is the category's own, black here.
    t.SelectFont(font);
    // The painter gets a pixel-sized font that keeps the family and the bold italic of the FIO
    // category.
    QCOMPARE(painter.font().pixelSize(), pixels);
    QCOMPARE(painter.font().family(), QStringLiteral("Times New Roman"));
    QVERIFY(painter.font().bold() && painter.font().italic());
    QCOMPARE(t.TextColor, QColor(Qt::black));
  }

  // On the printer the point size stays and the device's resolution renders it.
  void selectOntoPrinterKeepsPoints() {
    QImage img(10, 10, QImage::Format_ARGB32_Premultiplied);
    // 23622 dots per metre × 0.0254 = 600 dpi.
    img.setDotsPerMeterX(23622);  // 600 dpi
    img.setDotsPerMeterY(23622);
    QPainter painter(&img);
    TPageTarget t;
    t.OutputTarget = otPrinter;
    // A zoom of 2 that the printer path must ignore.
    t.PreviewZoom = 2.0f;
    t.SetPainter(&painter);
    t.SelectFont(TFontSchool());
    QCOMPARE(painter.font().pointSizeF(), 12.0);
    // pixelSize −1 means the font is still point-sized, so the device's resolution turns 12 pt
    // into pixels.
    QCOMPARE(painter.font().pixelSize(), -1);
    // 12 pt at 600 dpi is 100 px of em; the cell is well above that.
    QVERIFY(t.TextCell(QStringLiteral("Ліцей")).height() >= 100);
  }

  // Text and positions keep the printed page's proportions at every zoom: a name measures the
  // same number of millimetres on the preview as on the printer.
  void previewKeepsPrintedProportions() {
    const QString name = QStringLiteral("Коваленко Олександра Володимирівна");
    QImage printer(10, 10, QImage::Format_ARGB32_Premultiplied);
    printer.setDotsPerMeterX(23622);
    printer.setDotsPerMeterY(23622);
    double printedMm = 0;
    {
      QPainter painter(&printer);
      TPageTarget t;
      t.OutputTarget = otPrinter;
      t.SetPainter(&painter);
      t.SelectFont(TFontFIO());
      // Width in printer pixels over 600 / 25.4 pixels per millimetre gives millimetres.
      printedMm = t.TextCell(name).width() / (600 / 25.4);
    }
    // Over 50 mm, so the 4 % tolerance below is about 2 mm.
    QVERIFY(printedMm > 50);
    for (const float zoom : {1.0f, 1.5f, 2.5f}) {
      QImage img(10, 10, QImage::Format_ARGB32_Premultiplied);
      QPainter painter(&img);
      TPageTarget t;
      t.PreviewZoom = zoom;
      // InitPreviewScale is called after the zoom is set; the width in pixels over PixPerMM must
      // then match the printed millimetres within 4 %.
      t.InitPreviewScale();
      t.SetPainter(&painter);
      t.SelectFont(TFontFIO());
      const double previewMm = t.TextCell(name).width() / double(t.PixPerMM);
      QVERIFY2(
          qAbs(previewMm - printedMm) / printedMm < 0.04,
          qPrintable(QStringLiteral("zoom %1: %2 mm against %3 mm").arg(zoom).arg(previewMm).arg(printedMm)));
    }
  }

  // The fonts command sits on the layout tab as a button with a drop-down; the menu lists the
  // back side's category after electives and honour-certificate subjects.
  void fontsCommandAndMenu() {
    TWindow tw;
    TMainF& w = tw.w;
    // The action, the button and the menu exist as soon as the window is built, and each is found
    // again by object name.
    QVERIFY(w.acFonts && w.btnFonts && w.FontsMenu);
    QCOMPARE(w.acFonts->objectName(), QStringLiteral("acFonts"));
    QCOMPARE(w.acFonts->text(), QStringLiteral("Шрифти..."));
    QCOMPARE(w.findChild<QToolButton*>(QStringLiteral("btnFonts")), w.btnFonts);
    QCOMPARE(w.findChild<QMenu*>(QStringLiteral("FontsMenu")), w.FontsMenu);
    QVERIFY(w.tshMaket->isAncestorOf(w.btnFonts));
    QCOMPARE(w.btnFonts->defaultAction(), w.acFonts);
    QCOMPARE(w.btnFonts->menu(), w.FontsMenu);
    QCOMPARE(w.btnFonts->popupMode(), QToolButton::MenuButtonPopup);
    auto* layout = static_cast<QHBoxLayout*>(w.tshMaket->layout());
    QVERIFY(layout->itemAt(layout->count() - 1)->spacerItem());  // still ends in the stretch

    QList<int> tags;
    QStringList captions;
    for (QAction* a : w.FontsMenu->actions()) {
      tags << (a->isSeparator() ? 0 : a->data().toInt());
      captions << a->text();
    }
    // Separators read as 0: categories 1 to 4, a separator, 6, 7 and then 5, another separator,
    // and the reset item, whose data is −1.
    QCOMPARE(tags, (QList<int>{1, 2, 3, 4, 0, 6, 7, 5, 0, -1}));
    QCOMPARE(captions[1], QStringLiteral("Прізвище, ім'я та по батькові..."));
    QCOMPARE(captions[7], QStringLiteral("Решта задньої сторінки..."));
    QCOMPARE(captions[9], kReset);

    // The command opens the menu just below the button, on its left edge.
    w.acFonts->trigger();
    // The fake records which menu was popped up and where: the button's bottom-left corner in
    // global coordinates.
    QCOMPARE(tw.fake->popupMenus, (QList<QMenu*>{w.FontsMenu}));
    QCOMPARE(tw.fake->popups, (QList<QPoint>{w.btnFonts->mapToGlobal(QPoint(0, w.btnFonts->height()))}));
  }

  // applies lists the fonts the fake dialog hands over through Apply, in order, before it answers;
  // ok and okFont give that answer, and redraws counts pageChanged, once per Apply and once for
  // OK.
  void chooseFont_data() {
    QTest::addColumn<QList<QFont>>("applies");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QFont>("okFont");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<int>("redraws");
    const QFont dejavu9 = Font(QStringLiteral("DejaVu Sans"), 9, false, false);
    // The face this system shows for "Times New Roman" (itself on Windows, a metric twin such
    // as Liberation Serif elsewhere): choosing it keeps the name the user never changed.
    const QString standIn = QFontInfo(TFontFIO()).family();
    QTest::newRow("Cancel changes nothing")
        << QList<QFont>{} << false << QFont() << "Times New Roman" << 13 << true << 0;
    QTest::newRow("OK takes the font")
        << QList<QFont>{} << true << dejavu9 << "DejaVu Sans" << 9 << false << 1;
    QTest::newRow("Apply another size, then Cancel: the applied size stays")
        << QList<QFont>{Font(standIn, 20, true, true)} << false << QFont() << "Times New Roman" << 20 << true << 1;
    // The face was DejaVu Sans by then, so the stand-in is a face of its own choosing.
    QTest::newRow("Apply twice, then OK: the OK font wins")
        << QList<QFont>{Font(standIn, 20, true, true), dejavu9} << true << Font(standIn, 15, true, true) << standIn
        << 15 << true << 3;
  }

  void chooseFont() {
    QFETCH(QList<QFont>, applies);
    QFETCH(bool, ok);
    QFETCH(QFont, okFont);
    QFETCH(QString, family);
    QFETCH(int, size);
    QFETCH(bool, bold);
    QFETCH(int, redraws);
    TWindow tw;
    tw.fake->fontApplies = applies;
    // One scripted answer: a font for OK, nullopt for Cancel.
    tw.fake->fontAnswers = {ok ? std::optional<QFont>(okFont) : std::nullopt};
    QSignalSpy redrawn(&tw.w, &TMainF::pageChanged);
    // Triggering the category's menu item is what opens the dialog.
    MenuItem(tw.w.FontsMenu, fcFIO)->trigger();

    // The dialog is opened on the category's current font.
    QCOMPARE(tw.fake->fontRequests.size(), 1);
    // The fake saw the FIO default of 13 pt, bold and italic.
    QCOMPARE(tw.fake->fontRequests[0].pointSize(), 13);
    QVERIFY(tw.fake->fontRequests[0].bold() && tw.fake->fontRequests[0].italic());

    const TDtkFont& fio = tw.w.Fonts[fcFIO];
    QCOMPARE(fio.Name(), family);
    QCOMPARE(fio.pointSize(), size);
    QCOMPARE(fio.bold(), bold);
    QCOMPARE(redrawn.count(), redraws);
    // Only the chosen category may change.
    for (int tag = 1; tag <= kFontCategoryCount; ++tag)
      if (tag != fcFIO) QVERIFY(tw.w.Fonts.ByTag(tag) == DefaultFont(tag));
  }

  void reset_data() {
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::newRow("Yes") << QMessageBox::Yes;
    QTest::newRow("No") << QMessageBox::No;
  }

  // The reset asks first; the page is redrawn whatever the answer.
  void reset() {
    QFETCH(QMessageBox::StandardButton, answer);
    TWindow tw;
    // Two categories are changed first, so a Yes has something to undo and a No something to keep.
    tw.w.Fonts[fcFIO].Assign(Font(QStringLiteral("DejaVu Sans"), 8, false, false));
    tw.w.Fonts[fcSchool].Assign(Font(QStringLiteral("DejaVu Sans"), 30, true, true));
    const TFonts before = tw.w.Fonts;
    // The single scripted answer to the question box.
    tw.fake->answers = {answer};
    QSignalSpy redrawn(&tw.w, &TMainF::pageChanged);
    MenuItem(tw.w.FontsMenu, kResetFontsTag)->trigger();

    QCOMPARE(tw.fake->messages.size(), 1);
    QCOMPARE(tw.fake->messages[0].icon, QMessageBox::Question);
    QCOMPARE(tw.fake->messages[0].text, kResetQuestion);
    QCOMPARE(tw.fake->messages[0].buttons, QMessageBox::Yes | QMessageBox::No);
    // One redraw for either answer.
    QCOMPARE(redrawn.count(), 1);
    // The reset never opens the font dialog.
    QVERIFY(tw.fake->fontRequests.isEmpty());
    if (answer == QMessageBox::Yes) {
      CompareWithDefaults(tw.w.Fonts);
      QCOMPARE(tw.w.Fonts[fcFIO].pointSize(), 13);
      QVERIFY(tw.w.Fonts[fcFIO].italic());
      QCOMPARE(tw.w.Fonts[fcSchool].pointSize(), 12);
      QVERIFY(!tw.w.Fonts[fcSchool].italic());
    } else {
      // After No every category equals its copy taken before the question.
      for (int tag = 1; tag <= kFontCategoryCount; ++tag) QVERIFY(tw.w.Fonts.ByTag(tag) == before.ByTag(tag));
    }
  }

  // 0 and 8 lie outside the categories, and −1 is the reset item's data; none of them opens a
  // dialog, asks a question or redraws, through ChooseFont or ApplyFont.
  void otherTagsDoNothing() {
    TWindow tw;
    QSignalSpy redrawn(&tw.w, &TMainF::pageChanged);
    tw.w.ChooseFont(0);
    tw.w.ChooseFont(8);
    tw.w.ChooseFont(-1);
    tw.w.ApplyFont(0, Font(QStringLiteral("DejaVu Sans"), 8, false, false));
    tw.w.ApplyFont(8, Font(QStringLiteral("DejaVu Sans"), 8, false, false));
    QVERIFY(tw.fake->fontRequests.isEmpty());
    QVERIFY(tw.fake->messages.isEmpty());
    QCOMPARE(redrawn.count(), 0);
    CompareWithDefaults(tw.w.Fonts);
  }

  // The real dialog: Qt's own, scalable fonts, no effects group, and an Apply button that hands
  // over the dialog's font while the dialog stays open.
  void realFontDialogSetUp() {
    // The callback only collects what Apply hands over.
    QList<QFont> applied;
    std::unique_ptr<QFontDialog> dlg(
        NewFontDialog(nullptr, TDtkFont(TFontFIO()).DialogFont(), [&](const QFont& f) { applied << f; }));
    QCOMPARE(dlg->objectName(), QStringLiteral("FontDlg"));
    // Scalable faces only, and Qt's own dialog rather than the platform's, so its widgets can be
    // reached with findChild.
    QVERIFY(dlg->testOption(QFontDialog::ScalableFonts));
    QVERIFY(!dlg->testOption(QFontDialog::NonScalableFonts));
    QVERIFY(dlg->testOption(QFontDialog::DontUseNativeDialog));
    QCOMPARE(dlg->currentFont().family(), QFontInfo(TFontFIO()).family());
    QCOMPARE(dlg->currentFont().pointSize(), 13);
    QVERIFY(dlg->currentFont().bold() && dlg->currentFont().italic());
    // Each check box of the effects group must be hidden or invisible inside the dialog; a failure
    // names the box by its text.
    for (QCheckBox* box : dlg->findChildren<QCheckBox*>())
      QVERIFY2(box->isHidden() || !box->isVisibleTo(dlg.get()), qPrintable(box->text()));

    auto* apply = dlg->findChild<QPushButton*>(QStringLiteral("btnApply"));
    QVERIFY(apply);
    QCOMPARE(apply->text(), QStringLiteral("Застосувати"));
    QVERIFY(qobject_cast<QDialogButtonBox*>(apply->parent()));
    // finished must stay at zero, because Apply does not close the dialog.
    QSignalSpy finished(dlg.get(), &QDialog::finished);
    // The installed family at 20 pt, bold without italic.
    dlg->setCurrentFont(Font(QFontInfo(TFontFIO()).family(), 20, true, false));
    apply->click();
    QCOMPARE(applied.size(), 1);
    QCOMPARE(applied[0].pointSize(), 20);
    QVERIFY(applied[0].bold() && !applied[0].italic());
    QCOMPARE(finished.count(), 0);
  }

  // End to end with the real dialog: Apply with another size, then Cancel.
  void realDialogApplyThenCancel() {
    // ChooseFont runs the dialog modally, so drive is queued beforehand and runs inside the
    // dialog's event loop.
    TMainF w;  // the real seam
    QSignalSpy redrawn(&w, &TMainF::pageChanged);
    bool driven = false;
    int tries = 0;
    std::function<void()> drive = [&] {
      QFontDialog* dlg = nullptr;
      for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == QStringLiteral("FontDlg") && top->isVisible())
          dlg = qobject_cast<QFontDialog*>(top);
      if (!dlg) {
        // Polls every 10 ms for up to 500 tries, about five seconds, until the visible dialog
        // appears.
        if (++tries < 500) {
          QTimer::singleShot(10, drive);
          return;
        }
        // Not found: end whatever modal dialog there is, so the test fails instead of hanging.
        for (QWidget* top : QApplication::topLevelWidgets())
          if (auto* any = qobject_cast<QDialog*>(top); any && any->isVisible()) any->reject();
        return;
      }
      dlg->setCurrentFont(Font(dlg->currentFont().family(), 19, true, true));
      if (auto* apply = dlg->findChild<QPushButton*>(QStringLiteral("btnApply"))) {
        apply->click();
        driven = true;
      }
      // Rejecting is the Cancel that follows the Apply.
      dlg->reject();
    };
    QTimer::singleShot(0, drive);
    w.ChooseFont(fcSubjMark);
    // driven stays false if the dialog never appeared or its Apply button was not found.
    QVERIFY(driven);
    QCOMPARE(w.Fonts[fcSubjMark].pointSize(), 19);
    QCOMPARE(w.Fonts[fcSubjMark].Name(), QStringLiteral("Times New Roman"));
    // One redraw, the Apply's; the Cancel adds none.
    QCOMPARE(redrawn.count(), 1);
  }
};

// Creates the application object the widgets need and runs the private slots.
QTEST_MAIN(TstFonts)
#include "tst_fonts.moc"
