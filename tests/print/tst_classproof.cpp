// The proof of the whole class as one PDF: two pages per graduate in list order over the grey
// blank, every item at its true place and size, the window left as it was, a stop or a failure
// leaving no file behind, and the command available exactly while there are graduates.
#include <QAction>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "PageReadback.h"
#include "PdfPages.h"
#include "TestKit.h"
#include "TestWindow.h"
#include "compose/BackSide.h"
#include "compose/FrontSpread.h"
#include "core/WaitPanel.h"
#include "layout/ImgLine.h"
#include "layout/PreviewLayers.h"

namespace {
QString Sample() { return Fixture(QStringLiteral("data/fixtures/template_sample.xls")); }

// --- The window ---

// A save dialog that also keeps the folder and name it was opened on.
struct TSaveDialogs : TFakeDialogs {
  QStringList suggested;
  QString saveFileName(QWidget* parent, const QString& title, const QString& dir, const QString& filter) override {
    suggested << dir;
    return TFakeDialogs::saveFileName(parent, title, dir, filter);
  }
};

struct Window : TTestWindow {
  TSaveDialogs* saves = new TSaveDialogs;
  QTemporaryDir dir;
  Window() {
    w.SetDialogs(std::unique_ptr<IDialogs>(saves));
    dialogs = saves;
  }
  void Load() {
    Start();
    w.ImportSheet(Sample());
    QCOMPARE(w.lbPupils->count(), 3);
  }
  QString Path(const QString& name = QStringLiteral("клас.pdf")) const { return dir.filePath(name); }
  // The command as the user runs it, the save dialog answered with fileName.
  void SaveProof(const QString& fileName) {
    saves->saveAnswers << fileName;
    w.acSaveClassProof->trigger();
  }
  // Runs fn once in the given round of events from now, counting the first as 1: the proof
  // lets events run once before each graduate.
  void AfterRounds(int rounds, std::function<void()> fn) {
    FRounds = rounds;
    FAtRound = std::move(fn);
    QMetaObject::invokeMethod(&w, [this] { Tick(); }, Qt::QueuedConnection);
  }

 private:
  void Tick() {
    if (--FRounds > 0)
      QMetaObject::invokeMethod(&w, [this] { Tick(); }, Qt::QueuedConnection);
    else
      FAtRound();
  }
  int FRounds = 0;
  std::function<void()> FAtRound;
};

QStringList VisibleMarkers(const TMainF& w) {
  QStringList names;
  for (const QList<TImgLine*>* lines : {&w.FrontLines, &w.BackLines})
    for (const TImgLine* line : *lines)
      if (line->isVisibleTo(w.PanelPreview)) names << line->objectName();
  return names;
}

void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}
}  // namespace

class TstClassProof : public QObject {
  Q_OBJECT
  std::unique_ptr<Window> FClass;  // the sample class with its proof written once
  QString FPdf;

 private slots:
  void initTestCase() {
    UseUkrainianTestEnvironment();
    FClass = std::make_unique<Window>();
    FClass->Load();
    // The shared data, as the school typed it in, so both sides carry all their items.
    TMainF& w = FClass->w;
    w.Director = QStringLiteral("Коваленко О. П.");
    w.IssueDate = QDate(2023, 6, 30);
    w.GraduationYear = QStringLiteral("23");
    w.SchoolName11 = {QStringLiteral("Київській гімназії"), QStringLiteral("№ 1 імені Лесі Українки"), QString(),
                      QString()};
    FPdf = FClass->Path();
    FClass->SaveProof(FPdf);
    QVERIFY2(FClass->dialogs->messages.isEmpty(), qPrintable(FClass->dialogs->messages.value(0).text));
    QVERIFY(QFileInfo::exists(FPdf));
  }
  void cleanupTestCase() { FClass.reset(); }

  void pagesOfTheBlanksSize() {
    QCOMPARE(PdfPageCount(FPdf), 6);
    const QSizeF size = PdfPageSizeMm(FPdf);
    QVERIFY2(qAbs(size.width() - FClass->w.Layout.PageWidth) < 0.5 &&
                 qAbs(size.height() - FClass->w.Layout.PageHeight) < 0.5,
             qPrintable(QStringLiteral("%1 x %2 mm").arg(size.width()).arg(size.height())));
  }

  // Graduate k has page 2k+1, the front spread over the front of the blank, and page 2k+2, the
  // back side over the back of the blank; no other graduate's data is on them.
  void twoPagesPerGraduateInListOrder_data() {
    QTest::addColumn<int>("k");
    for (int k = 0; k < 3; ++k) QTest::addRow("graduate %d", k + 1) << k;
  }
  void twoPagesPerGraduateInListOrder() {
    QFETCH(int, k);
    const TMainF& w = FClass->w;
    const TPupil& p = w.Pupils[k];
    const QList<TPdfWord> front = PageWords(FPdf, 2 * k + 1);
    const QList<TPdfWord> back = PageWords(FPdf, 2 * k + 2);
    const QStringList frontTexts = Texts(front);
    const QStringList backTexts = Texts(back);

    const QString surname = p.FIO.section(QLatin1Char(' '), 0, 0).replace(QLatin1Char('_'), QLatin1Char(' '));
    QVERIFY2(!FindPhrase(front, surname).isEmpty(), qPrintable(surname));
    QVERIFY(!FindPhrase(front, p.FIO.section(QLatin1Char(' '), 1)).isEmpty());
    QVERIFY(frontTexts.contains(p.Number));
    QVERIFY(!FindPhrase(front, w.SubjectNames.first()).isEmpty());
    QVERIFY(!FindPhrase(front, QStringLiteral("ДОДАТОК ДО СВІДОЦТВА")).isEmpty());
    QVERIFY(!FindPhrase(front, QStringLiteral("назва предмета")).isEmpty());
    QVERIFY(!backTexts.contains(p.Number));

    QVERIFY(backTexts.contains(p.RegNum));
    QVERIFY(!FindPhrase(back, QStringLiteral("Реєстраційний номер")).isEmpty());
    QVERIFY(!FindPhrase(back, QStringLiteral("Успішно засвої")).isEmpty());
    QVERIFY(!frontTexts.contains(QStringLiteral("Реєстраційний")));

    for (int other = 0; other < 3; ++other)
      if (other != k) {
        QVERIFY(!frontTexts.contains(w.Pupils[other].Number));
        QVERIFY(!backTexts.contains(w.Pupils[other].RegNum));
      }
  }

  // Items against the layout lines they are placed by: a left-aligned text starts at the line's X
  // plus its indent, a centred one is centred on the name centre, and each text cell ends on the
  // line's Y.
  void itemsOnTheirLines_data() {
    QTest::addColumn<int>("k");
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("indent");  // -1: centred on the name centre
    QTest::newRow("series") << 0 << "Seria" << int(SeriaLine) << 1;
    QTest::newRow("number") << 0 << "Number" << int(NumberLine) << 3;
    QTest::newRow("first subject") << 0 << "Subject" << int(LeftFirstSubjLine) << 1;
    QTest::newRow("surname, centred") << 0 << "Surname" << int(Fio1Line) << -1;
    QTest::newRow("registration number") << 0 << "RegNum" << int(RegNum11Line) << 1;
    QTest::newRow("second graduate's number") << 1 << "Number" << int(NumberLine) << 3;
    QTest::newRow("second graduate's surname") << 1 << "Surname" << int(Fio1Line) << -1;
  }
  void itemsOnTheirLines() {
    QFETCH(int, k);
    QFETCH(QString, item);
    QFETCH(int, line);
    QFETCH(int, indent);
    const TMainF& w = FClass->w;
    QCOMPARE(w.CurrentClass, cn11);  // the registration number's line is the grade-11 one
    const TPupil& p = w.Pupils[k];
    const QHash<QString, QString> texts{
        {QStringLiteral("Seria"), p.Seria},
        {QStringLiteral("Number"), p.Number},
        {QStringLiteral("Subject"), w.SubjectNames.first()},
        {QStringLiteral("Surname"), p.FIO.section(QLatin1Char(' '), 0, 0).replace(QLatin1Char('_'), QLatin1Char(' '))},
        {QStringLiteral("RegNum"), p.RegNum}};
    const auto id = static_cast<TLineId>(line);
    const int page = 2 * k + (TLayoutModel::IsBackSide(id) ? 2 : 1);
    const QList<TPdfWord> phrase = FindPhrase(PageWords(FPdf, page), texts[item]);
    QVERIFY2(!phrase.isEmpty(), qPrintable(texts[item]));

    const double bottom = phrase.first().YMax;
    QVERIFY2(qAbs(bottom - w.Layout.Y(id)) <= 0.1,
             qPrintable(QStringLiteral("bottom %1 mm, line %2 mm").arg(bottom).arg(w.Layout.Y(id))));
    if (indent >= 0) {
      const double left = phrase.first().XMin;
      QVERIFY2(qAbs(left - (w.Layout.X(id) + indent)) <= 0.1,
               qPrintable(QStringLiteral("left %1 mm, expected %2 mm").arg(left).arg(w.Layout.X(id) + indent)));
    } else {
      const double centre = (phrase.first().XMin + phrase.last().XMax) / 2;
      QVERIFY2(qAbs(centre - w.Layout.NameCenterX) <= 0.15,
               qPrintable(QStringLiteral("centre %1 mm, expected %2 mm").arg(centre).arg(w.Layout.NameCenterX)));
    }
  }

  // The data of each page is the printed page word for word: the same composition on a printer
  // of the blank's size puts every word at the same place with the same size (the width and the
  // height of a word follow its point size).
  void sameAsThePrintedPage_data() {
    QTest::addColumn<int>("k");
    QTest::addColumn<bool>("back");
    QTest::newRow("graduate 1, front spread") << 0 << false;
    QTest::newRow("graduate 1, back side") << 0 << true;
    QTest::newRow("graduate 2, front spread") << 1 << false;
    QTest::newRow("graduate 3, back side") << 2 << true;
  }
  void sameAsThePrintedPage() {
    QFETCH(int, k);
    QFETCH(bool, back);
    const TMainF& w = FClass->w;
    const QString printedPdf = FClass->Path(QStringLiteral("printed.pdf"));
    {
      QPrinter printer(QPrinter::HighResolution);
      SetUpBlankPrinter(printer, printedPdf, w.Layout.PageWidth, w.Layout.PageHeight);
      TPageTarget target = PrinterTargetFor(printer);
      target.NameCenterX = w.Layout.NameCenterX;
      QPainter painter(&printer);
      target.SetPainter(&painter);
      const TComposeInput in = w.BuildComposeInputFor(k);
      if (back)
        ComposeBackSide(target, in);
      else
        ComposeFrontSpread(target, in);
    }
    const QList<TPdfWord> printed = PageWords(printedPdf, 1);
    const QList<TPdfWord> proof = PageWords(FPdf, 2 * k + (back ? 2 : 1));
    QVERIFY2(printed.size() > 5, qPrintable(Texts(printed).join(QLatin1Char(' '))));
    QStringList missing;
    for (const TPdfWord& p : printed) {
      bool found = false;
      for (const TPdfWord& q : proof)
        found = found || (q.Text == p.Text && qAbs(q.XMin - p.XMin) <= 0.1 && qAbs(q.XMax - p.XMax) <= 0.1 &&
                          qAbs(q.YMin - p.YMin) <= 0.1 && qAbs(q.YMax - p.YMax) <= 0.1);
      if (!found)
        missing << QStringLiteral("%1 at %2,%3-%4,%5").arg(p.Text).arg(p.XMin).arg(p.YMin).arg(p.XMax).arg(p.YMax);
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral("; "))));
  }

  // Writing the proof changes nothing the window shows or keeps: the selection, the side, the DPA
  // state, the two layers of the preview, the markers and the page's hint.
  void leavesTheWindowAlone_data() {
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("back");
    QTest::newRow("second graduate, front spread") << 1 << false;
    QTest::newRow("third graduate, back side") << 2 << true;
  }
  void leavesTheWindowAlone() {
    QFETCH(int, selected);
    QFETCH(bool, back);
    Window t;
    t.Load();
    t.w.SelectPupil(selected);
    if (back) t.w.acSideSwitch->trigger();
    QCOMPARE(t.w.IsBackSide(), back);
    // A state no graduate of the sample leaves, so a composition written back would show.
    t.w.DpaState = dsExempt;
    const QImage data = t.w.ImgPreview->Image().copy();
    const QImage blank = t.w.ImgBlank->Image().copy();
    const QStringList markers = VisibleMarkers(t.w);
    const QString hint = t.w.ImgPreview->toolTip();

    t.SaveProof(t.Path());
    QCOMPARE(PdfPageCount(t.Path()), 6);
    QCOMPARE(t.w.SelectedPupilIndex(), selected);
    QCOMPARE(t.w.IsBackSide(), back);
    QCOMPARE(t.w.DpaState, dsExempt);
    QVERIFY(t.w.ImgPreview->Image() == data);
    QVERIFY(t.w.ImgBlank->Image() == blank);
    QCOMPARE(VisibleMarkers(t.w), markers);
    QCOMPARE(t.w.ImgPreview->toolTip(), hint);
  }

  // The wait panel shows the work and its progress while the file is written, and goes when done;
  // a file that was at the path is replaced by the proof.
  void progressWhileWriting() {
    Window t;
    t.Load();
    WriteFile(t.Path(), "earlier");
    QString status, details;
    int maximum = -1, value = -1;
    bool shown = false;
    t.AfterRounds(1, [&] {
      shown = t.w.WaitPanel->isVisible();
      status = t.w.WaitPanel->lblWaitStatus->text();
      details = t.w.WaitPanel->lblWaitDetails->text();
      maximum = t.w.WaitPanel->ProgressBar->maximum();
      value = t.w.WaitPanel->ProgressBar->value();
    });
    t.SaveProof(t.Path());
    QVERIFY(shown);
    QCOMPARE(status, QStringLiteral("Збереження додатків у PDF..."));
    QCOMPARE(details, QStringLiteral("Випускник 1 з 3"));
    QCOMPARE(maximum, 3);
    QCOMPARE(value, 0);
    QVERIFY(!t.w.WaitPanel->isVisible());
    QVERIFY(t.dialogs->messages.isEmpty());
    QVERIFY(ReadAll(t.Path()).startsWith("%PDF"));
    QCOMPARE(PdfPageCount(t.Path()), 6);
    QCOMPARE(QDir(t.dir.path()).entryList(QDir::Files), QStringList{QFileInfo(t.Path()).fileName()});
  }

  // "Зупинити" pressed before the first graduate or between graduates: no proof, no temporary
  // file, and a file that was at the path stays as it was.
  void stopLeavesNoFile_data() {
    QTest::addColumn<int>("rounds");
    QTest::addColumn<QString>("details");
    QTest::addColumn<bool>("earlierFile");
    QTest::newRow("before the first, no earlier file") << 1 << "Випускник 1 з 3" << false;
    QTest::newRow("after the first, no earlier file") << 2 << "Випускник 2 з 3" << false;
    QTest::newRow("before the first, earlier file kept") << 1 << "Випускник 1 з 3" << true;
    QTest::newRow("after the second, earlier file kept") << 3 << "Випускник 3 з 3" << true;
  }
  void stopLeavesNoFile() {
    QFETCH(int, rounds);
    QFETCH(QString, details);
    QFETCH(bool, earlierFile);
    Window t;
    t.Load();
    if (earlierFile) WriteFile(t.Path(), "earlier proof");
    QString detailsAtStop;
    t.AfterRounds(rounds, [&] {
      detailsAtStop = t.w.WaitPanel->lblWaitDetails->text();
      t.w.WaitPanel->btnStop->click();
    });
    t.SaveProof(t.Path());
    QCOMPARE(detailsAtStop, details);
    const QStringList left = QDir(t.dir.path()).entryList(QDir::Files | QDir::Hidden);
    if (earlierFile) {
      QCOMPARE(left, QStringList{QFileInfo(t.Path()).fileName()});
      QCOMPARE(ReadAll(t.Path()), QByteArray("earlier proof"));
    } else {
      QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char(' '))));
    }
    QVERIFY(t.dialogs->messages.isEmpty());
    QVERIFY(!t.w.StopRequested);
    QVERIFY(!t.w.WaitPanel->isVisible());
    QVERIFY(t.w.acSaveClassProof->isEnabled());
  }

  // A file that cannot be written is reported in one error box; nothing is left behind.
  void failureShownAsError_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("folderAtPath");
    QTest::newRow("folder missing") << "немає/клас.pdf" << false;
    QTest::newRow("a folder at the path") << "клас.pdf" << true;
  }
  void failureShownAsError() {
    QFETCH(QString, name);
    QFETCH(bool, folderAtPath);
    Window t;
    t.Load();
    const QString path = t.Path(name);
    if (folderAtPath) QVERIFY(QDir(t.dir.path()).mkdir(name));
    t.SaveProof(path);
    QCOMPARE(t.dialogs->messages.size(), 1);
    QCOMPARE(t.dialogs->messages[0].icon, QMessageBox::Critical);
    QVERIFY2(t.dialogs->messages[0].text.startsWith(QStringLiteral("Не вдалося зберегти додатки у файл\n") + path),
             qPrintable(t.dialogs->messages[0].text));
    QCOMPARE(QFileInfo(path).isDir(), folderAtPath);
    QVERIFY(QDir(t.dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    QVERIFY(!t.w.WaitPanel->isVisible());
  }

  // On the print tab, enabled exactly while the list holds graduates: off at start, on after an
  // import, off again when the list is emptied; while off it asks nothing.
  void commandFollowsTheList() {
    Window t;
    t.Start();
    const auto* button = t.w.tshPrint->findChild<QToolButton*>(QStringLiteral("btn_acSaveClassProof"));
    QVERIFY(button);
    QCOMPARE(button->defaultAction(), t.w.acSaveClassProof);
    QCOMPARE(t.w.acSaveClassProof->text(), QStringLiteral("Зберегти всі додатки у PDF..."));
    QVERIFY(!t.w.acSaveClassProof->isEnabled());
    t.SaveProof(t.Path());
    QVERIFY(t.saves->suggested.isEmpty());

    t.w.ImportSheet(Sample());
    QVERIFY(t.w.acSaveClassProof->isEnabled());
    t.w.lbPupils->clear();
    QVERIFY(!t.w.acSaveClassProof->isEnabled());
    t.w.lbPupils->addItem(QStringLiteral("Коваль Олена"));
    QVERIFY(t.w.acSaveClassProof->isEnabled());
  }

  // Cancelling the save dialog writes nothing; the dialog offered a PDF named after the sheet.
  void cancelledDialogWritesNothing() {
    Window t;
    t.Load();
    t.w.acSaveClassProof->trigger();  // no answer: the dialog is cancelled
    QCOMPARE(t.saves->suggested, QStringList{QFileInfo(Sample()).absolutePath() + "/template_sample.pdf"});
    QCOMPARE(t.saves->openFilters.last(), QStringLiteral("PDF (*.pdf)"));
    QVERIFY(!QFileInfo::exists(t.saves->suggested.first()));
    QVERIFY(t.dialogs->messages.isEmpty());
    QVERIFY(!t.w.WaitPanel->isVisible());
  }
};

QTEST_MAIN(TstClassProof)
#include "tst_classproof.moc"
