#pragma once
#include <QString>
#include <functional>
#include <memory>

#include "compose/PageTarget.h"

class IDialogs;
class QPrinter;
class QWidget;

// The printer jobs go to and the job that puts one landscape sheet of the blank's size on it.
// The printer is the system's default until the user picks another in the print dialog; the
// pick stays for the rest of the run.
class TPrintJob {
public:
  TPrintJob();
  ~TPrintJob();

  // The current printer; null when no printer is installed and none was chosen.
  QPrinter* Printer();

  // The print dialog on the current printer; true when confirmed, the choice kept for the run.
  // Throws TAppError when there is no printer to choose.
  bool ChoosePrinter(IDialogs& dialogs, QWidget* parent);

  // One sheet: paper of pageWidthMm x pageHeightMm in landscape, no scaling, one copy; the
  // resolution and offsets read from the printer into target.Printer; the document "Mirvalt
  // 2023" begun; the target switched to the printer while draw runs and set back to the preview
  // afterwards, whatever happens; the sheet handed to the spooler. Without withCorrection the
  // target's Xcorr and Ycorr are 0 while drawing and restored afterwards.
  // Throws TAppError with the Ukrainian reason when no printer is installed, the spooler refuses
  // the job, or draw fails; in every such case nothing is sent to the printer.
  void Run(TPageTarget& target, int pageWidthMm, int pageHeightMm, bool withCorrection,
           const std::function<void(TPageTarget&)>& draw);

private:
  std::unique_ptr<QPrinter> FPrinter;
  bool FPicked = false;  // the user chose a printer in the dialog: it stays for the run
};
