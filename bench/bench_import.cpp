// Times reading an evaluation sheet of 1000 graduates with 30 subjects, as .xlsx and as .xls:
// the median of 15 runs of each measured step, and the peak resident memory of the process.
//
//   bench_import [folder]   the sheets are made there (kept) or in a temporary folder
//
// The sheets come from tests/data/fixtures/make_fixtures.py --bench (python3-xlwt).
#include <sys/resource.h>

#include <QApplication>
#include <QListWidget>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

#include "core/frmMain.h"
#include "data/Workbook.h"
#include "platform/AppError.h"

namespace {

constexpr int Runs = 15;

// A window's questions answered at once, so the timing never waits for a person.
class TSilentDialogs : public IDialogs {
public:
  QMessageBox::StandardButton message(QWidget*, QMessageBox::Icon, const QString& text, QMessageBox::StandardButtons,
                                      QMessageBox::StandardButton) override {
    std::fprintf(stderr, "message: %s\n", qPrintable(text));
    return QMessageBox::Ok;
  }
  QString openFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
  QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
  void popupMenu(QMenu*, const QPoint&) override {}
  bool chooseFont(QWidget*, QFont&, const std::function<void(const QFont&)>&) override { return false; }
  bool printDialog(QWidget*, QPrinter&) override { return false; }
};

struct TStep {
  const char* name;
  // Does the step once on the file; returns a short check of what it read ("1003x52").
  std::function<QString(const QString& file)> run;
};

QString ReadGrid(const QString& file) {
  std::unique_ptr<TWorkbook> book = OpenWorkbook(file);
  if (!book) return QStringLiteral("not opened");
  const TSheetGrid grid = book->ReadSheetRange(1, 1, 0, 0);
  return QStringLiteral("%1x%2").arg(grid.rowCount()).arg(grid.colCount());
}

// The whole import as the user starts it: checks, records, the list, the class, the first
// graduate drawn on the preview.
QString ImportWhole(const QString& file) {
  static TMainF* window = [] {
    auto* w = new TMainF;
    w->SetDialogs(std::make_unique<TSilentDialogs>());
    return w;
  }();
  window->ImportSheet(file);
  return QStringLiteral("%1 graduates").arg(window->lbPupils->count());
}

QList<TStep> Steps() { return {{"OpenWorkbook + ReadSheetRange", ReadGrid}, {"ImportSheet", ImportWhole}}; }

bool MakeSheets(const QString& folder) {
  if (QFileInfo::exists(folder + "/bench.xlsx") && QFileInfo::exists(folder + "/bench.xls")) return true;
  const QString script =
      QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/../tests/data/fixtures/make_fixtures.py");
  QProcess python;
  python.start(QStringLiteral("/usr/bin/python3"), {script, QStringLiteral("--bench"), folder});
  if (!python.waitForFinished(120000) || python.exitCode() != 0) {
    std::fprintf(stderr, "could not make the sheets: %s\n%s\n", qPrintable(script),
                 python.readAllStandardError().constData());
    return false;
  }
  return true;
}

long PeakRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;  // kilobytes on Linux
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir temporary;
  const QString folder = argc > 1 ? QDir(QString::fromLocal8Bit(argv[1])).absolutePath() : temporary.path();
  QDir().mkpath(folder);
  if (!MakeSheets(folder)) return 1;

  for (const char* name : {"bench.xlsx", "bench.xls"}) {
    const QString file = folder + u'/' + QLatin1StringView(name);
    for (const TStep& step : Steps()) {
      QList<double> times;
      QString check;
      try {
        for (int i = 0; i < Runs; ++i) {
          QElapsedTimer timer;
          timer.start();
          check = step.run(file);
          times.append(double(timer.nsecsElapsed()) / 1e6);
        }
      } catch (const TAppError& e) {
        std::fprintf(stderr, "%s: %s\n", name, qPrintable(e.message()));
        return 1;
      }
      std::sort(times.begin(), times.end());
      std::printf("%-10s %-32s median %8.1f ms  (min %.1f, max %.1f; grid %s; %lld KB file)\n", name, step.name,
                  times[Runs / 2], times.first(), times.last(), qPrintable(check), QFileInfo(file).size() / 1024);
    }
  }
  std::printf("peak RSS %ld KB\n", PeakRssKb());
  return 0;
}
