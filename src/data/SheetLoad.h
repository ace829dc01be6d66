#pragma once
#include <QList>
#include <QStringList>
#include <atomic>
#include <functional>
#include <optional>
#include <thread>

#include "data/Pupil.h"
#include "data/SheetCheck.h"
#include "data/SheetImport.h"

// Everything one import takes from a workbook, read apart from the window so that the window
// stays responsive and then takes it over in one go.
struct TSheetLoadResult {
  enum TOutcome {
    Failed,   // nothing to take over: error says why
    Stopped,  // stopped before any graduate row was read: nothing to take over, nothing to say
    Loaded,   // the sheet and the rows read (all of them unless stopped between rows)
  };
  TOutcome outcome = Failed;
  QString error;
  TSheetStructure sheet;
  QList<TPupil> pupils;       // sized to sheet.pupilCount; records past rowsRead stay empty
  int rowsRead = 0;           // graduate rows read, from row 4 on
  QStringList withoutGender;  // full names of the rows read whose gender cell is empty, in row order
  bool tooManySubjects = false;
  // The check of the rows read, made on the reading thread when it was asked for: a big class
  // takes long enough to hold up the window.
  bool checked = false;
  TSheetCheckInput checkedWith;  // what the problems were found with
  QList<TSheetProblem> problems;
};

// Asked between the stages of a load and before every graduate row; true ends the load there.
using TStopCheck = std::function<bool()>;

// The whole read of an evaluation sheet: open the workbook, its grid, the structure check,
// the graduate rows. Never throws: a failure comes back as Failed with the Ukrainian text the
// user reads, naming the file where the file itself is at fault.
TSheetLoadResult LoadSheet(const QString& fileName, const TStopCheck& stop);

// The graduate rows of a checked grid into result (its sheet already set); stop is asked before
// each row. A stop before the first row makes the result Stopped, a later one keeps the rows read.
void ReadPupilRows(const TSheetGrid& grid, TSheetLoadResult& result, const TStopCheck& stop);

// Runs LoadSheet on a thread of its own. Touches nothing but itself, so the window may go on
// painting, and may even go away: destroying a load stops it and waits for its thread.
class TSheetLoad {
public:
  TSheetLoad() = default;
  ~TSheetLoad();
  TSheetLoad(const TSheetLoad&) = delete;
  TSheetLoad& operator=(const TSheetLoad&) = delete;

  // Starts the read; done runs on the reading thread once the result is ready. When no thread
  // can be had, the read runs here and done before this returns. With check options (their
  // class the grade-11 one; a grade-9 sheet is checked as grade 9), the rows read are checked too.
  void start(const QString& fileName, std::function<void()> done,
             std::optional<TSheetCheckInput> checkOptions = std::nullopt);
  void requestStop() { FStop = true; }
  bool finished() const { return FFinished.load(std::memory_order_acquire); }
  // Waits for the thread; the result is complete afterwards.
  void wait();
  TSheetLoadResult takeResult();

private:
  void run(const QString& fileName, const std::function<void()>& done);
  void check();

  std::optional<TSheetCheckInput> FCheckOptions;

  std::atomic<bool> FStop{false};
  std::atomic<bool> FFinished{false};
  TSheetLoadResult FResult;
  std::thread FThread;
};
