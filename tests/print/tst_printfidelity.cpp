// Where things land on paper: pages printed through a spooler of the test's own, read back from
// the queue's PDF and compared with where they were drawn. First the readback itself, on a page
// printed directly; then the window's print job and the test sheet of the printer adaptation.
#include <QCheckBox>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QtTest>

#include "PageReadback.h"
#include "PrintWindow.h"
#include "PrintedPage.h"
#include "PrivateSpooler.h"
#include "TestKit.h"
#include "compose/Fonts.h"
#include "compose/PageTarget.h"

namespace {
const QString kQueue = QStringLiteral("Mirvalt_Blank");        // generic PDF driver, +90
const QString kOtherWay = QStringLiteral("Mirvalt_OtherWay");  // the same driver turning -90
// Queues whose administrator chose defaults that spoil a blank unless the job overrides them.
const QString kFitToPage = QStringLiteral("Mirvalt_FitToPage");
const QString kTwoUp = QStringLiteral("Mirvalt_TwoUp");
const QString kEvenOnly = QStringLiteral("Mirvalt_EvenOnly");
constexpr double kTolerance = 0.1;  // mm

// The generic driver's description with its landscape turn reversed, in the given folder.
QString OtherWayPpd(const QString& folder) {
  QFile in(QStringLiteral("/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd"));
  if (!in.open(QIODevice::ReadOnly)) return QString();
  QByteArray ppd = in.readAll();
  if (!ppd.contains("*LandscapeOrientation: Plus90")) return QString();
  ppd.replace("*LandscapeOrientation: Plus90", "*LandscapeOrientation: Minus90");
  const QString path = folder + QStringLiteral("/other-way.ppd");
  QFile out(path);
  if (!out.open(QIODevice::WriteOnly) || out.write(ppd) != ppd.size()) return QString();
  return path;
}

struct TMark {
  QString Text;
  int X;     // left edge, mm
  double Y;  // bottom of the text cell, mm
};

// A queue's one printed sheet of the blank's size.
struct TSheet {
  QString Pdf;
  TPrintedPage Page;
  QString Error;
};

// What is wrong with the items on a sheet, each expected at its place moved by (dx, dy); the
// largest distance found goes into maxOff.
QStringList Misplaced(const QList<TItemOnSheet>& placed, double dx, double dy, double* maxOff) {
  QStringList problems;
  for (const TItemOnSheet& on : placed) {
    if (!on.Found) {
      problems << QStringLiteral("\"%1\" is not on the sheet").arg(on.Item.Text);
      continue;
    }
    const double ox = on.Dx - dx, oy = on.Dy - dy;
    *maxOff = qMax(*maxOff, qMax(qAbs(ox), qAbs(oy)));
    if (qAbs(ox) > kTolerance || qAbs(oy) > kTolerance)
      problems << QStringLiteral("\"%1\" at %2 / %3 mm, %4 / %5 mm off")
                      .arg(on.Item.Text)
                      .arg(on.Word.Left, 0, 'f', 2)
                      .arg(on.Word.Bottom, 0, 'f', 2)
                      .arg(ox, 0, 'f', 2)
                      .arg(oy, 0, 'f', 2);
  }
  return problems;
}

QStringList Sorted(QStringList list) {
  list.sort();
  return list;
}

QList<TTextMm> Moved(QList<TTextMm> items, double dx, double dy) {
  for (TTextMm& item : items) {
    item.Left += dx;
    item.Bottom += dy;
  }
  return items;
}
}  // namespace

class TstPrintFidelity : public QObject {
  Q_OBJECT
  TPrivateSpooler Spooler;
  bool HaveOtherWay = false;

  // The next job of a queue, read back: one page, the blank's size, its turn known.
  TSheet TakeSheet(const QString& queue) {
    TSheet sheet;
    sheet.Pdf = Spooler.TakeJobPdf(queue);
    if (sheet.Pdf.isEmpty()) {
      sheet.Error = Spooler.Error();
      return sheet;
    }
    const TPrintedPdf printed = ReadPrintedPdf(sheet.Pdf);
    if (!printed.Error.isEmpty()) {
      sheet.Error = printed.Error;
      return sheet;
    }
    if (printed.Pages.size() != 1) {
      sheet.Error = QStringLiteral("%1 pages printed").arg(printed.Pages.size());
      return sheet;
    }
    sheet.Page = printed.Pages[0];
    const QSizeF mm = sheet.Page.SheetMm();
    if (qAbs(mm.width() - 210) > 0.5 || qAbs(mm.height() - 148) > 0.5)
      sheet.Error = QStringLiteral("printed on %1 x %2 mm paper").arg(mm.width()).arg(mm.height());
    else if (sheet.Page.Turn == TPageTurn::Unknown)
      sheet.Error = QStringLiteral("cannot tell which way the sheet was turned");
    return sheet;
  }

  // Prints the page the window shows with the print command and reads the sheet back.
  TSheet PrintShown(TPrintWindow& t, const QString& queue) {
    const int jobs = Spooler.JobCount(queue);
    const qsizetype asked = t.dialogs->messages.size();
    t.w.acPrint->trigger();
    if (t.dialogs->messages.size() != asked)
      return {{}, {}, QStringLiteral("the job said: ") + t.dialogs->messages.last().text};
    if (Spooler.JobCount(queue) != jobs + 1)
      return {{}, {}, QStringLiteral("%1 jobs reached the queue").arg(Spooler.JobCount(queue) - jobs)};
    return TakeSheet(queue);
  }

 private slots:
  void initTestCase() {
    UseUkrainianTestEnvironment();
    const QStringList missing = TPrivateSpooler::MissingTools();
    if (!missing.isEmpty())
      QSKIP(qPrintable(QStringLiteral("CUPS is not installed (%1): no spooler to print through")
                           .arg(missing.join(QStringLiteral(", ")))));
    QVERIFY2(Spooler.Start(), qPrintable(Spooler.Error()));
    QVERIFY2(Spooler.AddQueue(kQueue), qPrintable(Spooler.Error()));
    QVERIFY2(Spooler.MakeDefault(kQueue), qPrintable(Spooler.Error()));
    QVERIFY2(Spooler.AddQueue(kFitToPage, {QStringLiteral("fit-to-page-default=true")}),
             qPrintable(Spooler.Error()));
    QVERIFY2(Spooler.AddQueue(kTwoUp, {QStringLiteral("number-up-default=2")}), qPrintable(Spooler.Error()));
    QVERIFY2(Spooler.AddQueue(kEvenOnly, {QStringLiteral("page-set-default=even")}),
             qPrintable(Spooler.Error()));
    const QString otherWay = OtherWayPpd(Spooler.Folder());
    HaveOtherWay = !otherWay.isEmpty() && Spooler.AddQueueWithPpd(kOtherWay, otherWay);
    // The process sees this spooler's queues and nothing of the system's.
    QCOMPARE(QPrinterInfo::defaultPrinterName(), kQueue);
    QStringList expected{kQueue, kFitToPage, kTwoUp, kEvenOnly};
    if (HaveOtherWay) expected << kOtherWay;
    QStringList names = QPrinterInfo::availablePrinterNames();
    names.sort();
    expected.sort();
    QCOMPARE(names, expected);
  }

  // The readback, proved on a page printed straight through QPrinter: words drawn at known
  // places on a landscape sheet of the blank's size come back at those places, whichever way
  // the driver turns the sheet, and also from a landscape PDF that no driver turned.
  void readbackFindsWhatWasDrawn_data() {
    QTest::addColumn<QString>("queue");  // empty: a PDF written by Qt itself
    QTest::addColumn<bool>("oneWordItems");
    QTest::addColumn<int>("turn");
    QTest::newRow("generic driver") << kQueue << false << int(TPageTurn::Plus90);
    QTest::newRow("generic driver, single words") << kQueue << true << int(TPageTurn::Plus90);
    QTest::newRow("driver turning the other way") << kOtherWay << false << int(TPageTurn::Minus90);
    QTest::newRow("other way, single words") << kOtherWay << true << int(TPageTurn::Minus90);
    QTest::newRow("landscape PDF, not turned") << QString() << false << int(TPageTurn::None);
  }

  void readbackFindsWhatWasDrawn() {
    QFETCH(QString, queue);
    QFETCH(bool, oneWordItems);
    QFETCH(int, turn);
    if (queue == kOtherWay && !HaveOtherWay) QSKIP("no PPD of the generic PDF driver to turn the other way");
    const QList<TMark> marks = oneWordItems ? QList<TMark>{{QStringLiteral("Позначка"), 31, 22.0},
                                                           {QStringLiteral("Кут"), 180, 140.0},
                                                           {QStringLiteral("Середина"), 95, 77.7}}
                                            : QList<TMark>{{QStringLiteral("Перша позначка"), 31, 22.0},
                                                           {QStringLiteral("Друга позначка"), 180, 140.0},
                                                           {QStringLiteral("Третя позначка"), 95, 77.7}};

    QString pdf = Spooler.Folder() + QStringLiteral("/direct.pdf");
    const int jobsBefore = queue.isEmpty() ? 0 : Spooler.JobCount(queue);
    {
      std::unique_ptr<QPrinter> printer;
      if (queue.isEmpty()) {
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
      } else {
        const QPrinterInfo info =
            queue == kQueue ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(queue);
        QCOMPARE(info.printerName(), queue);
        printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
      }
      printer->setFullPage(true);
      printer->setPageSize(
          QPageSize(QSizeF(148, 210), QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
      printer->setPageOrientation(QPageLayout::Landscape);
      printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
      QPainter painter;
      QVERIFY(painter.begin(printer.get()));
      TPageTarget target = PrinterTargetFor(*printer);
      target.SetPainter(&painter);
      target.SelectFont(QFont(QStringLiteral("Times New Roman"), 12));
      for (const TMark& m : marks) target.TextOutMM(m.X, m.Text, m.Y);
      target.SetPainter(nullptr);
      QVERIFY(painter.end());
    }
    if (!queue.isEmpty()) {
      QCOMPARE(Spooler.JobCount(queue), jobsBefore + 1);
      pdf = Spooler.TakeJobPdf(queue);
      QVERIFY2(!pdf.isEmpty(), qPrintable(Spooler.Error()));
    }

    const TPrintedPdf printed = ReadPrintedPdf(pdf);
    QVERIFY2(printed.Error.isEmpty(), qPrintable(printed.Error));
    QCOMPARE(printed.Pages.size(), 1);
    const TPrintedPage& page = printed.Pages[0];
    QCOMPARE(int(page.Turn), turn);
    // A5 as whole points: 420 x 595.
    QVERIFY2(
        qAbs(page.SheetMm().width() - 210) < 0.5 && qAbs(page.SheetMm().height() - 148) < 0.5,
        qPrintable(
            QStringLiteral("sheet %1 x %2 mm").arg(page.SheetMm().width()).arg(page.SheetMm().height())));

    QList<TTextMm> expected;
    for (const TMark& m : marks) expected.append({m.Text, double(m.X), 0, m.Y, {}});
    QStringList words = page.Texts(), expectedWords = ExpectedWords(expected);
    words.sort();
    expectedWords.sort();
    QCOMPARE(words, expectedWords);
    for (const TItemOnSheet& on : PlaceItems(expected, page)) {
      QVERIFY2(on.Found, qPrintable(on.Item.Text));
      QVERIFY2(qAbs(on.Dx) <= kTolerance && qAbs(on.Dy) <= kTolerance,
               qPrintable(QStringLiteral("%1: %2, %3 mm off").arg(on.Item.Text).arg(on.Dx).arg(on.Dy)));
    }
  }

  // A filled side printed through the window lands item by item where the composition puts it
  // on paper: every text's left edge and cell bottom within 0.1 mm, nothing missing, nothing
  // extra, on one sheet of the blank's size. Queues whose defaults would scale the page, put two
  // pages on a sheet or print even pages only must not change that.
  void sheetMatchesComposition_data() {
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<bool>("back");
    QTest::addColumn<QString>("queue");
    const QString nine = QStringLiteral("print_grade9.ods"), eleven = QStringLiteral("print_grade11.ods");
    QTest::newRow("grade 9 front spread") << nine << false << kQueue;
    QTest::newRow("grade 11 front spread") << eleven << false << kQueue;
    QTest::newRow("grade 11 back side") << eleven << true << kQueue;
    QTest::newRow("grade 9 back side") << nine << true << kQueue;
    QTest::newRow("queue scaling to fit by default") << eleven << false << kFitToPage;
    QTest::newRow("queue with two pages per sheet by default") << eleven << false << kTwoUp;
    QTest::newRow("queue printing even pages only by default") << eleven << true << kEvenOnly;
    QTest::newRow("driver turning landscape the other way") << eleven << false << kOtherWay;
  }

  void sheetMatchesComposition() {
    QFETCH(QString, sheet);
    QFETCH(bool, back);
    QFETCH(QString, queue);
    if (queue == kOtherWay && !HaveOtherWay) QSKIP("no PPD of the generic PDF driver to turn the other way");
    QVERIFY2(Spooler.MakeDefault(queue), qPrintable(Spooler.Error()));
    TPrintWindow t(sheet);
    QCOMPARE(t.w.lbPupils->count(), 3);
    t.ShowBackSide(back);
    t.w.SelectPupil(0);

    const TSheet printed = PrintShown(t, queue);
    QVERIFY2(printed.Error.isEmpty(), qPrintable(printed.Error));
    const QList<TTextMm> expected = t.Expected(0, t.w.Target.Printer);
    QVERIFY2(expected.size() >= 8, "the side has hardly anything on it: the fixture was not imported");
    QCOMPARE(Sorted(printed.Page.Texts()), Sorted(ExpectedWords(expected)));
    double maxOff = 0;
    const QStringList problems = Misplaced(PlaceItems(expected, printed.Page), 0, 0, &maxOff);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    qInfo("%lld items, %s, at most %.3f mm off", qlonglong(expected.size()), TurnName(printed.Page.Turn),
          maxOff);
  }

  // The printer correction moves every printed item by exactly its amount: the same side printed
  // with Xcorr -1.5 and Ycorr 0.5, item by item against the print without it. The correction
  // stays in force after the job.
  void correctionMovesEveryItem_data() {
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<bool>("back");
    QTest::newRow("grade 9 front spread") << QStringLiteral("print_grade9.ods") << false;
    QTest::newRow("grade 11 back side") << QStringLiteral("print_grade11.ods") << true;
  }

  void correctionMovesEveryItem() {
    QFETCH(QString, sheet);
    QFETCH(bool, back);
    QVERIFY2(Spooler.MakeDefault(kQueue), qPrintable(Spooler.Error()));
    TPrintWindow t(sheet);
    t.w.cbAutoNext->setChecked(false);
    t.ShowBackSide(back);
    t.w.SelectPupil(0);

    const TSheet plain = PrintShown(t, kQueue);
    QVERIFY2(plain.Error.isEmpty(), qPrintable(plain.Error));
    t.w.Target.Xcorr = -1.5f;
    t.w.Target.Ycorr = 0.5f;
    const TSheet corrected = PrintShown(t, kQueue);
    QVERIFY2(corrected.Error.isEmpty(), qPrintable(corrected.Error));
    QCOMPARE(t.w.Target.Xcorr, -1.5f);
    QCOMPARE(t.w.Target.Ycorr, 0.5f);
    QCOMPARE(t.w.Target.OutputTarget, otPreview);

    const QList<TTextMm> expected = t.Expected(0, t.w.Target.Printer);
    QVERIFY(expected.size() >= 8);
    const QList<TItemOnSheet> before = PlaceItems(expected, plain.Page);
    const QList<TItemOnSheet> after = PlaceItems(Moved(expected, -1.5, 0.5), corrected.Page);
    double maxOff = 0;
    QStringList problems = Misplaced(after, 0, 0, &maxOff);
    QCOMPARE(before.size(), after.size());
    double maxShiftError = 0;
    for (qsizetype i = 0; i < before.size(); ++i) {
      if (!before[i].Found || !after[i].Found) continue;
      const double dx = after[i].Word.Left - before[i].Word.Left;
      const double dy = after[i].Word.Bottom - before[i].Word.Bottom;
      maxShiftError = qMax(maxShiftError, qMax(qAbs(dx + 1.5), qAbs(dy - 0.5)));
      if (qAbs(dx + 1.5) > kTolerance || qAbs(dy - 0.5) > kTolerance)
        problems << QStringLiteral("\"%1\" moved by %2 / %3 mm").arg(before[i].Item.Text).arg(dx).arg(dy);
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    qInfo("%lld items moved, at most %.3f mm off the correction", qlonglong(after.size()), maxShiftError);
  }

  // The test sheet of the printer adaptation: both crosses centred on their nominal places, the
  // marks' numbers and the three lines of instruction where they belong, mark 1 and its "1" left
  // out when only mark 2 is used, and nothing moved by a correction in force: the sheet has to
  // show the printer's own error.
  void testSheetMarksAtNominalPlaces_data() {
    QTest::addColumn<bool>("cross2Only");
    QTest::addColumn<float>("xcorr");
    QTest::addColumn<float>("ycorr");
    QTest::newRow("both marks") << false << 0.0f << 0.0f;
    QTest::newRow("mark 2 only") << true << 0.0f << 0.0f;
    QTest::newRow("with a correction in force") << false << -1.5f << 0.5f;
  }

  void testSheetMarksAtNominalPlaces() {
    QFETCH(bool, cross2Only);
    QFETCH(float, xcorr);
    QFETCH(float, ycorr);
    QVERIFY2(Spooler.MakeDefault(kQueue), qPrintable(Spooler.Error()));
    TTestWindow t;
    t.Start();
    t.w.Target.Xcorr = xcorr;
    t.w.Target.Ycorr = ycorr;
    t.w.acAdaptToPrinter->trigger();
    auto* only2 = t.w.findChild<QCheckBox*>(QStringLiteral("cbCross2Only"));
    auto* printButton = t.w.findChild<QPushButton*>(QStringLiteral("btnPrintTestSheet"));
    QVERIFY(only2 && printButton);
    only2->setChecked(cross2Only);
    t.dialogs->printAnswers = {true};
    const int jobs = Spooler.JobCount(kQueue);
    QTest::mouseClick(printButton, Qt::LeftButton);
    QCOMPARE(t.dialogs->printDialogs, 1);
    QVERIFY2(t.dialogs->messages.isEmpty(), qPrintable(t.dialogs->messages.value(0).text));
    QCOMPARE(Spooler.JobCount(kQueue), jobs + 1);
    const TSheet printed = TakeSheet(kQueue);
    QVERIFY2(printed.Error.isEmpty(), qPrintable(printed.Error));
    QCOMPARE(t.w.Target.Xcorr, xcorr);
    QCOMPARE(t.w.Target.Ycorr, ycorr);

    const double pitch = 0.409 * t.w.Fonts[fcSubjMark].pointSizeF();
    QList<TTextMm> expected{
        {QStringLiteral("2"), 115, 0, 115, {}},
        {QStringLiteral("Виміряйте в міліметрах"), 60, 0, 60, {}},
        {QStringLiteral("відстані до центрів міток"), 60, 0, 60 + pitch, {}},
        {QStringLiteral("від лівого та від верхнього країв паперу"), 60, 0, 60 + 2 * pitch, {}}};
    if (!cross2Only) expected.append({QStringLiteral("1"), 45, 0, 45, {}});
    QCOMPARE(Sorted(printed.Page.Texts()), Sorted(ExpectedWords(expected)));
    double maxOff = 0;
    QStringList problems = Misplaced(PlaceItems(expected, printed.Page), 0, 0, &maxOff);

    // The crosses, by the centre of their ink away from where the arms meet and the numbers stand.
    const TPrintedRaster raster = RenderPrintedPage(printed.Pdf, printed.Page, 1);
    QVERIFY2(raster.Error.isEmpty(), qPrintable(raster.Error));
    double maxCrossOff = 0;
    for (const int c : {50, 120}) {
      const bool drawn = c == 120 || !cross2Only;
      const auto across = raster.InkIn(QRectF(c - 9, c - 2, 3, 4));   // left arm: its height
      const auto across2 = raster.InkIn(QRectF(c + 6, c - 2, 3, 4));  // right arm
      const auto down = raster.InkIn(QRectF(c - 2, c + 6, 4, 3));     // lower arm: where it stands across
      if (!drawn) {
        // Up to the instruction, which starts where the mark's right arm would end.
        QVERIFY2(!raster.InkIn(QRectF(c - 11, c - 11, 20, 22)),
                 "mark 1 printed although only mark 2 is used");
        continue;
      }
      QVERIFY2(across && across2 && down,
               qPrintable(QStringLiteral("cross %1 has no ink where its arms are").arg(c)));
      for (const auto& [what, off] : {std::pair{"left arm's height", across->Centre.y() - c},
                                      std::pair{"right arm's height", across2->Centre.y() - c},
                                      std::pair{"lower arm across", down->Centre.x() - c}}) {
        maxCrossOff = qMax(maxCrossOff, qAbs(off));
        if (qAbs(off) > kTolerance)
          problems << QStringLiteral("cross %1: %2 %3 mm off").arg(c).arg(what).arg(off);
      }
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    qInfo("texts at most %.3f mm off, crosses at most %.3f mm off", maxOff, maxCrossOff);
  }
};

QTEST_MAIN(TstPrintFidelity)
#include "tst_printfidelity.moc"
