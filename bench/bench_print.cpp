// What a secretary waits for at each blank: from Ctrl+P until the sheet is at the spooler,
// through the window (questions answered, the page composed for the printer, the document
// handed to a private CUPS queue, the next graduate selected and drawn). Prints the median and
// the 90th percentile in milliseconds over a class printed in a row.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QListWidget>
#include <QStandardPaths>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "FakeDialogs.h"
#include "PrivateSpooler.h"
#include "TestKit.h"
#include "core/frmMain.h"

int main(int argc, char* argv[]) {
  TPrivateSpooler spooler;
  if (!TPrivateSpooler::MissingTools().isEmpty()) {
    std::fprintf(stderr, "missing: %s\n", qPrintable(TPrivateSpooler::MissingTools().join(", ")));
    return 1;
  }
  if (!spooler.Start() || !spooler.AddQueue(QStringLiteral("blank")) ||
      !spooler.MakeDefault(QStringLiteral("blank"))) {
    std::fprintf(stderr, "spooler: %s\n", qPrintable(spooler.Error()));
    return 1;
  }
  QApplication app(argc, argv);
  UseUkrainianTestEnvironment();

  TMainF w;
  auto* dialogs = new TFakeDialogs;
  w.SetDialogs(std::unique_ptr<IDialogs>(dialogs));
  w.show();
  for (int i = 0; i < 1000 && w.StartupPending; ++i) QApplication::processEvents(QEventLoop::AllEvents, 10);
  w.ImportSheet(Fixture(QStringLiteral("data/fixtures/template_sample.xls")));
  w.SchoolName9.Line1 = QStringLiteral("Школа");
  w.SchoolName11.Line1 = QStringLiteral("Школі");
  if (w.lbPupils->count() == 0) {
    std::fprintf(stderr, "no graduates imported\n");
    return 1;
  }
  // As at school: each sheet, then the next graduate drawn for the next blank; from the last
  // one back to the first, outside the timing.
  constexpr int Runs = 30;
  std::vector<double> ms;
  for (int i = 0; i < Runs; ++i) {
    if (w.lbPupils->currentRow() == w.lbPupils->count() - 1) w.SelectPupil(0);
    dialogs->answers = {QMessageBox::Yes, QMessageBox::Yes};
    QElapsedTimer timer;
    timer.start();
    const bool printed = w.PrintPage(false);
    ms.push_back(timer.nsecsElapsed() / 1e6);
    if (!printed) {
      std::fprintf(stderr, "not printed: %s\n",
                   dialogs->messages.isEmpty() ? "" : qPrintable(dialogs->messages.last().text));
      return 1;
    }
  }
  std::sort(ms.begin(), ms.end());
  std::printf("%-52s median %.1f ms, p90 %.1f ms (%d sheets)\n", "Ctrl+P to the spooler, next graduate drawn",
              ms[ms.size() / 2], ms[ms.size() * 9 / 10], Runs);
  std::printf("jobs the queue took: %d\n", spooler.JobCount(QStringLiteral("blank")));
  return 0;
}
