// Times reading an evaluation sheet of 1000 graduates with 30 subjects, as .xlsx and as .xls:
// the median of 15 runs of each measured step, and the peak resident memory of the process.
// Then a drop of 1,000 and of 100,000 graduates with 30 subjects on a window on screen, timed
// from the drop until the list is filled and the first graduate is drawn.
//
//   bench_import [folder]   the sheets are made there (kept) or in a temporary folder
//
// The 1000-graduate sheets come from tests/data/fixtures/make_fixtures.py --bench (python3-xlwt);
// the dropped ones are written here.

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QListWidget>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <functional>

#include "../tests/common/ClassSheetWriter.h"
#include "BenchKit.h"
#include "core/frmMain.h"
#include "data/Workbook.h"
#include "platform/AppError.h"

namespace {

constexpr int Runs = 15;

// A window's questions answered at once, so the timing never waits for a person.
class TSilentDialogs : public IDialogs {
 public:
  QMessageBox::StandardButton message(QWidget*, QMessageBox::Icon, const QString& text,
                                      QMessageBox::StandardButtons, QMessageBox::StandardButton) override {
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

// The window as the user has it: on screen, the deferred start done.
TMainF* ShownWindow() {
  static TMainF* window = [] {
    auto* w = new TMainF;
    w->SetDialogs(std::make_unique<TSilentDialogs>());
    w->resize(1280, 800);
    w->show();
    QElapsedTimer started;
    started.start();
    while (w->StartupPending && started.elapsed() < 10000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return w;
  }();
  return window;
}

// A drop on the window, until the list is filled and the first graduate is on the screen; also
// the longest time between two turns of the window's loop meanwhile (it cannot paint between
// them), asked for every 10 ms.
QString DropOnWindow(const QString& file) {
  TMainF* window = ShownWindow();
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(file)});
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QElapsedTimer sinceTurn;
  qint64 longestStill = 0;
  QTimer turn;
  QObject::connect(&turn, &QTimer::timeout,
                   [&] { longestStill = std::max(longestStill, sinceTurn.restart()); });
  turn.start(10);  // a busy 0 ms timer would take the reading thread's core on a small machine
  sinceTurn.start();
  static_cast<QObject*>(window)->event(&drop);
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();  // the list and the preview painted
  longestStill = std::max(longestStill, sinceTurn.elapsed());
  return QStringLiteral("%1 graduates, row %2 selected, window still for %3 ms at most")
      .arg(window->lbPupils->count())
      .arg(window->lbPupils->currentRow())
      .arg(longestStill);
}

bool MakeSheets(const QString& folder) {
  if (QFileInfo::exists(folder + "/bench.xlsx") && QFileInfo::exists(folder + "/bench.xls")) return true;
  const QString script = QFileInfo(QStringLiteral(__FILE__)).absolutePath() +
                         QStringLiteral("/../tests/data/fixtures/make_fixtures.py");
  // Every interpreter the PATH offers, "python3" on Linux, often only "python" on Windows, and the
  // system's own, which has the packaged xlwt where a user's python (pyenv, venv) may not: the
  // first one the script runs with makes the sheets.
  QStringList interpreters;
  for (const QString& found :
       {QStandardPaths::findExecutable(QStringLiteral("python3")),
        QStandardPaths::findExecutable(QStringLiteral("python")),
        QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")})})
    if (!found.isEmpty() && !interpreters.contains(found)) interpreters << found;
  QByteArray errors;
  for (const QString& interpreter : interpreters) {
    QProcess python;
    python.start(interpreter, {script, QStringLiteral("--bench"), folder});
    if (python.waitForFinished(120000) && python.exitStatus() == QProcess::NormalExit &&
        python.exitCode() == 0)
      return true;
    errors += interpreter.toUtf8() + ": " + python.readAllStandardError() + '\n';
  }
  std::fprintf(stderr,
               "could not make the sheets with %s (it needs python and its xlwt module), and %s holds no "
               "bench.xlsx and bench.xls\n%s",
               qPrintable(QDir::toNativeSeparators(script)), qPrintable(QDir::toNativeSeparators(folder)),
               interpreters.isEmpty() ? "no python3 or python on the PATH\n" : errors.constData());
  return false;
}

bool MakeClassSheet(const QString& file, int graduates) {
  if (QFileInfo::exists(file)) return true;
  if (ClassSheet::Write(file, graduates, 30)) return true;
  std::fprintf(stderr, "could not write %s\n", qPrintable(file));
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QStandardPaths::setTestModeEnabled(true);  // the window's settings never touch the user's own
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
        times = SortedTimesMs(Runs, [&] { check = step.run(file); });
      } catch (const TAppError& e) {
        std::fprintf(stderr, "%s: %s\n", name, qPrintable(e.message()));
        return 1;
      }
      std::printf("%-10s %-32s median %8.1f ms  (min %.1f, max %.1f; grid %s; %lld KB file)\n", name,
                  step.name, MedianOf(times), times.first(), times.last(), qPrintable(check),
                  QFileInfo(file).size() / 1024);
    }
  }

  // Through the window: fewer runs of the big class, each takes seconds.
  for (const int graduates : {1000, 100000}) {
    const QString file = folder + QStringLiteral("/class%1.xlsx").arg(graduates);
    if (!MakeClassSheet(file, graduates)) return 1;
    const int runs = graduates > 1000 ? 5 : Runs;
    QString check;
    const QList<double> times = SortedTimesMs(runs, [&] { check = DropOnWindow(file); });
    std::printf("%-17s %-25s median %8.1f ms  (min %.1f, max %.1f; %s; %lld KB file)\n",
                qPrintable(QFileInfo(file).fileName()), "drop on the window", MedianOf(times), times.first(),
                times.last(), qPrintable(check), QFileInfo(file).size() / 1024);
  }
  std::printf("%s\n", qPrintable(PeakRssText()));
  return 0;
}
