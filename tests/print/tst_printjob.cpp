// The print commands as the user works them, against a spooler of the test's own: the questions
// asked before a front spread goes out, auto-advance, the print dialog, queues that refuse or
// hold jobs or lack the blank's paper, and partial print. What counts is what reached the queue.
#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

#include "PrintWindow.h"
#include "PrintedPage.h"
#include "PrivateSpooler.h"
#include "TestKit.h"
#include "layout/PreviewLayers.h"
#include "print/PartialPrintPanel.h"

namespace {
const QString kQueue = QStringLiteral("Mirvalt_Jobs");
const QString kRefusing = QStringLiteral("Mirvalt_Refusing");  // rejects every job
const QString kStopped = QStringLiteral("Mirvalt_Stopped");    // takes jobs and holds them
const QString kNoA5 = QStringLiteral("Mirvalt_NoA5");          // has no paper of the blank's size

// The questions as the user reads them: each carriage return or line feed is a line break.
const QString kNoSchoolName = QStringLiteral("Відсутня назва навчального закладу!\n\nВсе одно роздрукувати?");
const QString kDpaNotFilled = QStringLiteral(
    "Не заповнені поля ДПА!\n\nАби їх заповнити, клацніть по додатку.\n\nВсе одно роздрукувати?");

QString LineBreaks(QString text) {
  return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
      .replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

// The generic PDF driver's description without A5, in the given folder.
QString PpdWithoutA5(const QString& folder) {
  QFile in(QStringLiteral("/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd"));
  if (!in.open(QIODevice::ReadOnly)) return QString();
  static const QRegularExpression a5(
      QStringLiteral(R"(^\*(PageSize|PageRegion|ImageableArea|PaperDimension) A5[./])"));
  QByteArray ppd;
  int removed = 0;
  for (const QByteArray& line : in.readAll().split('\n')) {
    if (a5.match(QString::fromLatin1(line)).hasMatch()) {
      ++removed;
      continue;
    }
    ppd += line + '\n';
  }
  if (removed == 0 || ppd.contains("CustomPageSize")) return QString();
  const QString path = folder + QStringLiteral("/no-a5.ppd");
  QFile out(path);
  if (!out.open(QIODevice::WriteOnly) || out.write(ppd) != ppd.size()) return QString();
  return path;
}

QList<QMessageBox::StandardButton> Buttons(const QList<int>& answers) {
  QList<QMessageBox::StandardButton> buttons;
  for (int a : answers) buttons << QMessageBox::StandardButton(a);
  return buttons;
}
}  // namespace

class TstPrintJob : public QObject {
  Q_OBJECT
  TPrivateSpooler Spooler;
  bool HaveNoA5 = false;

  // The queue's next sheet: one page of the blank's size; its words on the landscape sheet.
  std::optional<TPrintedPage> TakeSheet(const QString& queue, QString* why) {
    const QString pdf = Spooler.TakeJobPdf(queue);
    if (pdf.isEmpty()) {
      *why = Spooler.Error();
      return std::nullopt;
    }
    const TPrintedPdf printed = ReadPrintedPdf(pdf);
    if (!printed.Error.isEmpty() || printed.Pages.size() != 1) {
      *why = printed.Error.isEmpty() ? QStringLiteral("%1 pages printed").arg(printed.Pages.size())
                                     : printed.Error;
      return std::nullopt;
    }
    const QSizeF mm = printed.Pages[0].SheetMm();
    if (qAbs(mm.width() - 210) > 0.5 || qAbs(mm.height() - 148) > 0.5) {
      *why = QStringLiteral("printed on %1 x %2 mm paper").arg(mm.width()).arg(mm.height());
      return std::nullopt;
    }
    return printed.Pages[0];
  }

 private slots:
  void initTestCase() {
    UseUkrainianTestEnvironment();
    const QStringList missing = TPrivateSpooler::MissingTools();
    if (!missing.isEmpty())
      QSKIP(qPrintable(QStringLiteral("CUPS is not installed (%1): no spooler to print through")
                           .arg(missing.join(QStringLiteral(", ")))));
    QVERIFY2(Spooler.Start(), qPrintable(Spooler.Error()));
    for (const QString& q : {kQueue, kRefusing, kStopped})
      QVERIFY2(Spooler.AddQueue(q), qPrintable(Spooler.Error()));
    QVERIFY2(Spooler.Reject(kRefusing), qPrintable(Spooler.Error()));
    QVERIFY2(Spooler.Disable(kStopped), qPrintable(Spooler.Error()));
    const QString noA5 = PpdWithoutA5(Spooler.Folder());
    HaveNoA5 = !noA5.isEmpty() && Spooler.AddQueueWithPpd(kNoA5, noA5);
    QVERIFY2(Spooler.MakeDefault(kQueue), qPrintable(Spooler.Error()));
    QCOMPARE(QPrinterInfo::defaultPrinterName(), kQueue);
  }

  void init() {
    if (Spooler.IsRunning()) QVERIFY2(Spooler.MakeDefault(kQueue), qPrintable(Spooler.Error()));
  }

  // The print commands are there only while the list holds graduates.
  void commandsFollowTheList() {
    TTestWindow t;
    t.Start();
    QVERIFY(!t.w.acPrint->isEnabled());
    QVERIFY(!t.w.acSelectPrinter->isEnabled());
    const int jobs = Spooler.JobCount(kQueue);
    t.w.acPrint->trigger();
    QCOMPARE(Spooler.JobCount(kQueue), jobs);
    t.w.ImportSheet(PrintFixture(QStringLiteral("print_grade9.ods")));
    QVERIFY(t.w.acPrint->isEnabled());
    QVERIFY(t.w.acSelectPrinter->isEnabled());
  }

  // Before a front spread goes out the job asks about a blank school name (either of the two,
  // whatever the page's class) and about DPA fields not filled, in that order; the back side is
  // printed without questions. Yes to every question prints the sheet; No to any prints nothing
  // and leaves the selection where it was.
  void prePrintQuestions_data() {
    QTest::addColumn<int>("pupil");
    QTest::addColumn<bool>("back");
    QTest::addColumn<QString>("name9");  // first line of each school name; the others stay
    QTest::addColumn<QString>("name11");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<bool>("printed");
    const QString filled9 = QStringLiteral("Ліцей №5"), filled11 = QStringLiteral("Ліцеї №5");
    const int yes = QMessageBox::Yes, no = QMessageBox::No;
    // The first graduate has DPA marks in the sheet, the second has none.
    QTest::newRow("everything filled: no question")
        << 0 << false << filled9 << filled11 << QList<int>{} << QStringList{} << true;
    QTest::newRow("grade-9 name empty, Yes")
        << 0 << false << QString() << filled11 << QList<int>{yes} << QStringList{kNoSchoolName} << true;
    QTest::newRow("grade-11 name of blanks only, Yes")
        << 0 << false << filled9 << QStringLiteral("   ") << QList<int>{yes} << QStringList{kNoSchoolName}
        << true;
    QTest::newRow("grade-9 name empty, No")
        << 0 << false << QString() << filled11 << QList<int>{no} << QStringList{kNoSchoolName} << false;
    QTest::newRow("DPA not filled, Yes")
        << 1 << false << filled9 << filled11 << QList<int>{yes} << QStringList{kDpaNotFilled} << true;
    QTest::newRow("DPA not filled, No")
        << 1 << false << filled9 << filled11 << QList<int>{no} << QStringList{kDpaNotFilled} << false;
    QTest::newRow("both, Yes and Yes") << 1 << false << QString() << QString() << QList<int>{yes, yes}
                                       << QStringList{kNoSchoolName, kDpaNotFilled} << true;
    QTest::newRow("both, No to the name: the DPA is not asked")
        << 1 << false << QString() << QString() << QList<int>{no} << QStringList{kNoSchoolName} << false;
    QTest::newRow("both, Yes then No") << 1 << false << QString() << QString() << QList<int>{yes, no}
                                       << QStringList{kNoSchoolName, kDpaNotFilled} << false;
    QTest::newRow("back side: nothing asked")
        << 1 << true << QString() << QString() << QList<int>{} << QStringList{} << true;
  }

  void prePrintQuestions() {
    QFETCH(int, pupil);
    QFETCH(bool, back);
    QFETCH(QString, name9);
    QFETCH(QString, name11);
    QFETCH(QList<int>, answers);
    QFETCH(QStringList, questions);
    QFETCH(bool, printed);
    TPrintWindow t;
    t.w.SchoolName9.Line1 = name9;
    t.w.SchoolName11.Line1 = name11;
    if (name9.trimmed().isEmpty()) t.w.SchoolName9.Line2.clear();
    if (name11.trimmed().isEmpty()) t.w.SchoolName11.Line2.clear();
    t.w.SelectPupil(pupil);
    t.ShowBackSide(back);
    t.dialogs->answers = Buttons(answers);
    const int jobs = Spooler.JobCount(kQueue);

    t.w.acPrint->trigger();

    QStringList asked;
    for (const TFakeDialogs::Message& m : t.dialogs->messages) {
      asked << LineBreaks(m.text);
      QCOMPARE(m.icon, QMessageBox::Warning);
      QCOMPARE(m.buttons, QMessageBox::Yes | QMessageBox::No);
    }
    QCOMPARE(asked, questions);
    QCOMPARE(Spooler.JobCount(kQueue), jobs + (printed ? 1 : 0));
    QCOMPARE(t.w.SelectedPupilIndex(), printed ? pupil + 1 : pupil);
    QCOMPARE(t.w.Target.OutputTarget, otPreview);
    if (printed) {
      QString why;
      const auto sheet = TakeSheet(kQueue, &why);
      QVERIFY2(sheet, qPrintable(why));
      // The graduate's own sheet: the full name on the front, the registration number on the back.
      const TPupil& p = t.w.Pupils[pupil];
      const QString mark = back ? p.RegNum : p.FIO.section(QLatin1Char(' '), 0, 0);
      QVERIFY2(sheet->Texts().contains(mark), qPrintable(sheet->Texts().join(QLatin1Char(' '))));
    }
  }

  // DPA lines still in the open entry box when the print command comes are the graduate's: they
  // are printed, and the job does not ask about DPA fields they have filled.
  void linesInTheOpenDpaBoxArePrinted() {
    TPrintWindow t;
    t.w.cbAutoNext->setChecked(false);
    t.w.SelectPupil(1);  // no DPA marks in the sheet
    QTest::mouseClick(t.w.ImgPreview, Qt::LeftButton, {}, QPoint(10, 10));
    QVERIFY(t.w.IsDpaEntryOpen());
    t.w.mmDPA->setPlainText(QStringLiteral("Фізика - 9\nХімія - 10"));
    const int jobs = Spooler.JobCount(kQueue);

    t.w.acPrint->trigger();

    QVERIFY2(t.dialogs->messages.isEmpty(), qPrintable(t.dialogs->messages.value(0).text));
    QCOMPARE(Spooler.JobCount(kQueue), jobs + 1);
    QVERIFY(!t.w.IsDpaEntryOpen());
    QCOMPARE(t.w.Pupils[1].DPA, (QStringList{QStringLiteral("Фізика - 9"), QStringLiteral("Хімія - 10")}));
    QString why;
    const auto sheet = TakeSheet(kQueue, &why);
    QVERIFY2(sheet, qPrintable(why));
    for (const QString& word : {QStringLiteral("Фізика"), QStringLiteral("Хімія")})
      QVERIFY2(sheet->Texts().contains(word), qPrintable(sheet->Texts().join(QLatin1Char(' '))));
  }

  // After a sheet is printed the next graduate is selected and shown, with auto-advance on and
  // a graduate after the one printed; otherwise the selection stays.
  void autoAdvance_data() {
    QTest::addColumn<bool>("autoNext");
    QTest::addColumn<int>("pupil");
    QTest::addColumn<int>("selectedAfter");
    QTest::newRow("on, first graduate") << true << 0 << 1;
    QTest::newRow("on, middle graduate") << true << 1 << 2;
    QTest::newRow("on, last graduate") << true << 2 << 2;
    QTest::newRow("off") << false << 0 << 0;
  }

  void autoAdvance() {
    QFETCH(bool, autoNext);
    QFETCH(int, pupil);
    QFETCH(int, selectedAfter);
    TPrintWindow t(QStringLiteral("print_grade11.ods"));
    t.w.cbAutoNext->setChecked(autoNext);
    t.ShowBackSide(true);  // no questions on the back side
    t.w.SelectPupil(pupil);
    const int jobs = Spooler.JobCount(kQueue);

    t.w.acPrint->trigger();

    QVERIFY2(t.dialogs->messages.isEmpty(), qPrintable(t.dialogs->messages.value(0).text));
    QCOMPARE(Spooler.JobCount(kQueue), jobs + 1);
    QString why;
    const auto sheet = TakeSheet(kQueue, &why);
    QVERIFY2(sheet, qPrintable(why));
    QVERIFY(sheet->Texts().contains(t.w.Pupils[pupil].RegNum));
    QCOMPARE(t.w.SelectedPupilIndex(), selectedAfter);
    QCOMPARE(t.w.lbPupils->currentRow(), selectedAfter);
    // The preview shows the graduate selected now.
    QCOMPARE(t.w.BuildComposeInput().Pupil->FIO, t.w.Pupils[selectedAfter].FIO);
  }

  // The command with the printer choice shows the print dialog first: cancelled, nothing is
  // printed and nothing moves; confirmed, the sheet is printed and the selection advances.
  void selectPrinterDialog_data() {
    QTest::addColumn<bool>("confirm");
    QTest::newRow("cancelled") << false;
    QTest::newRow("confirmed") << true;
  }

  void selectPrinterDialog() {
    QFETCH(bool, confirm);
    TPrintWindow t;
    t.w.SelectPupil(0);
    t.dialogs->printAnswers = {confirm};
    const int jobs = Spooler.JobCount(kQueue);

    t.w.acSelectPrinter->trigger();

    QCOMPARE(t.dialogs->printDialogs, 1);
    QVERIFY2(t.dialogs->messages.isEmpty(), qPrintable(t.dialogs->messages.value(0).text));
    QCOMPARE(Spooler.JobCount(kQueue), jobs + (confirm ? 1 : 0));
    QCOMPARE(t.w.SelectedPupilIndex(), confirm ? 1 : 0);
    if (confirm) {
      QString why;
      QVERIFY2(TakeSheet(kQueue, &why), qPrintable(why));
    }
  }

  // A queue that would not print the sheet as asked is named in an error message before
  // anything is sent; nothing reaches the queue and the selection stays for the next attempt.
  void queueThatWillNotPrint_data() {
    QTest::addColumn<QString>("queue");
    QTest::addColumn<QStringList>("saying");  // what the message has to tell, each part
    QTest::newRow("refusing jobs") << kRefusing << QStringList{kRefusing, QStringLiteral("не надруковано")};
    QTest::newRow("stopped") << kStopped << QStringList{kStopped, QStringLiteral("не надруковано")};
    QTest::newRow("no paper of the blank's size")
        << kNoA5
        << QStringList{kNoA5, QStringLiteral("210"), QStringLiteral("148"),
                       QStringLiteral("Друк із вибором принтера...")};
  }

  void queueThatWillNotPrint() {
    QFETCH(QString, queue);
    QFETCH(QStringList, saying);
    if (queue == kNoA5 && !HaveNoA5) QSKIP("no PPD of the generic PDF driver to take A5 out of");
    QVERIFY2(Spooler.MakeDefault(queue), qPrintable(Spooler.Error()));
    TPrintWindow t;
    t.w.SelectPupil(0);
    const int jobs = Spooler.JobCount(queue);

    t.w.acPrint->trigger();

    QCOMPARE(t.dialogs->messages.size(), 1);
    const TFakeDialogs::Message& m = t.dialogs->messages[0];
    QCOMPARE(m.icon, QMessageBox::Critical);
    for (const QString& part : saying) QVERIFY2(m.text.contains(part), qPrintable(m.text));
    QCOMPARE(Spooler.JobCount(queue), jobs);
    QCOMPARE(t.w.SelectedPupilIndex(), 0);
    QCOMPARE(t.w.Target.OutputTarget, otPreview);
  }

  // With every print option cleared ("Зняти всі") a sheet still goes out, with the questions
  // still asked on the front spread, and carries none of the graduate's data nor the school's:
  // exactly what the composition leaves, which is also what the preview shows.
  void nothingSelectedPrintsNoData_data() {
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<int>("pupil");
    QTest::addColumn<bool>("back");
    QTest::addColumn<QStringList>("questions");
    QTest::newRow("grade 9 front spread, DPA not filled")
        << QStringLiteral("print_grade9.ods") << 1 << false << QStringList{kDpaNotFilled};
    QTest::newRow("grade 11 front spread")
        << QStringLiteral("print_grade11.ods") << 0 << false << QStringList{};
    QTest::newRow("grade 11 back side") << QStringLiteral("print_grade11.ods") << 0 << true << QStringList{};
  }

  void nothingSelectedPrintsNoData() {
    QFETCH(QString, sheet);
    QFETCH(int, pupil);
    QFETCH(bool, back);
    QFETCH(QStringList, questions);
    TPrintWindow t(sheet);
    t.w.SelectPupil(pupil);
    t.ShowBackSide(back);
    t.w.acShowPartialPrintPanel->trigger();
    auto* clearAll = t.w.PartialPrintPanel->findChild<QPushButton*>(QStringLiteral("btnUncheckAll"));
    QVERIFY(clearAll);
    QTest::mouseClick(clearAll, Qt::LeftButton);
    for (const char* name :
         {"acPrintSeriaNumb", "acPrintFIO", "acPrintSchoolName", "acPrintMarks", "acPrintDPAMarks",
          "acPrintFacults", "acPrintAwards", "acPrintChief", "acPrintDateRegNum"}) {
      auto* option = t.w.findChild<QAction*>(QLatin1String(name));
      QVERIFY2(option && !option->isChecked(), name);
    }
    t.dialogs->answers = {QMessageBox::Yes};
    const int jobs = Spooler.JobCount(kQueue);

    t.w.acPrint->trigger();

    QStringList asked;
    for (const TFakeDialogs::Message& m : t.dialogs->messages) asked << LineBreaks(m.text);
    QCOMPARE(asked, questions);
    QCOMPARE(Spooler.JobCount(kQueue), jobs + 1);
    QString why;
    const auto printed = TakeSheet(kQueue, &why);
    QVERIFY2(printed, qPrintable(why));
    const QStringList words = printed->Texts();
    QStringList expected = ExpectedWords(t.Expected(pupil, t.w.Target.Printer));
    QStringList sorted = words;
    sorted.sort();
    expected.sort();
    QCOMPARE(sorted, expected);
    // Independently of the composition: no word of the graduate's or of the school's data.
    const TPupil& p = t.w.Pupils[pupil];
    QStringList data = p.FIO.split(QLatin1Char(' '));
    data << p.Seria << p.Number << p.RegNum << t.w.Director.split(QLatin1Char(' '))
         << t.w.SchoolName9.FullName().split(QLatin1Char(' '))
         << t.w.SchoolName11.FullName().split(QLatin1Char(' '))
         << t.w.SubjectNames.join(QLatin1Char(' ')).split(QLatin1Char(' '));
    for (const QString& f : p.Facults) data << f.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& w : words)
      QVERIFY2(!data.contains(w), qPrintable(QStringLiteral("\"%1\" printed").arg(w)));
  }
};

QTEST_MAIN(TstPrintJob)
#include "tst_printjob.moc"
