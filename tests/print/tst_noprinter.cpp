// Printing on a computer without a printer: a spooler that has no queue, then no spooler at all
// behind the socket. A program of its own, since the CUPS client keeps the first server and the
// printers it found for the life of the process.
#include <QAction>
#include <QListWidget>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QtTest>

#include "PrintWindow.h"
#include "PrivateSpooler.h"
#include "TestKit.h"

class TstNoPrinter : public QObject {
  Q_OBJECT
  TPrivateSpooler Spooler;

 private slots:
  void initTestCase() {
    UseUkrainianTestEnvironment();
    // Nothing in the process has asked for a printer yet: from here on every question goes to
    // this socket, never to the system's spooler.
    if (TPrivateSpooler::MissingTools().isEmpty())
      QVERIFY2(Spooler.Start(), qPrintable(Spooler.Error()));
    else
      QVERIFY2(Spooler.UseSocket(), qPrintable(Spooler.Error()));
  }

  // Either print command says there is no printer and what to do about it: install one, or
  // print through "Друк із вибором принтера..." (which can write a file). Nothing is printed,
  // the selection stays, the preview is the target again and the window goes on working.
  void saysThereIsNoPrinter_data() {
    QTest::addColumn<bool>("spoolerRunning");
    QTest::addColumn<bool>("choosePrinter");
    // In this order: the spooler is stopped for the last rows.
    QTest::newRow("spooler without a queue, print") << true << false;
    QTest::newRow("spooler without a queue, print with choice") << true << true;
    QTest::newRow("no spooler answering, print") << false << false;
    QTest::newRow("no spooler answering, print with choice") << false << true;
  }

  void saysThereIsNoPrinter() {
    QFETCH(bool, spoolerRunning);
    QFETCH(bool, choosePrinter);
    if (spoolerRunning && !Spooler.IsRunning())
      QSKIP("CUPS is not installed: no spooler without a queue to ask");
    if (!spoolerRunning) Spooler.Stop();
    QVERIFY(QPrinterInfo::availablePrinterNames().isEmpty());

    TPrintWindow t;
    t.w.SelectPupil(0);
    t.dialogs->printAnswers = {true};
    (choosePrinter ? t.w.acSelectPrinter : t.w.acPrint)->trigger();

    QCOMPARE(t.dialogs->messages.size(), 1);
    const TFakeDialogs::Message m = t.dialogs->messages[0];
    QCOMPARE(m.icon, QMessageBox::Critical);
    QVERIFY2(m.text.contains(QStringLiteral("принтер")), qPrintable(m.text));
    static const QRegularExpression install(QStringLiteral("[Уу]стан[оа]в|[Вв]стан[оа]в"));
    QVERIFY2(m.text.contains(install), qPrintable(m.text));
    QVERIFY2(m.text.contains(QStringLiteral("Друк із вибором принтера...")), qPrintable(m.text));
    QCOMPARE(t.w.SelectedPupilIndex(), 0);
    QCOMPARE(t.w.Target.OutputTarget, otPreview);

    // Still working: another graduate shows, and a second attempt says the same.
    t.w.SelectPupil(2);
    QCOMPARE(t.w.BuildComposeInput().Pupil->FIO, t.w.Pupils[2].FIO);
    t.w.acPrint->trigger();
    QCOMPARE(t.dialogs->messages.size(), 2);
    QCOMPARE(t.dialogs->messages[1].text, m.text);
    QCOMPARE(t.w.SelectedPupilIndex(), 2);
  }
};

QTEST_MAIN(TstNoPrinter)
#include "tst_noprinter.moc"
