#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// The system's print spooler, where the program hands a finished document to it itself (CUPS):
// the state of a queue before a job, and the job with options of our choosing. Elsewhere the
// platform's printer engine does the spooling and these report "not available".
namespace Spooler {

using TOptions = QList<QPair<QByteArray, QByteArray>>;

// Compiled with a spooler of our own to talk to.
bool Available();

struct TQueueState {
  bool Reachable = false;  // the spooler answered at all
  bool Exists = false;     // it knows the queue
  bool Accepting = false;  // it takes new jobs
  bool Stopped = false;    // it holds jobs instead of printing them
  QString Reason;          // the spooler's own words, for the details of a message
};
TQueueState QueueState(const QString& printer);

// Hands a PDF to a queue as one job. Returns the job's number, 0 when the spooler refused it;
// then error holds the spooler's own words.
int SubmitPdf(const QString& printer, const QString& pdfFile, const QString& title, const TOptions& options,
              QString* error);

}  // namespace Spooler
