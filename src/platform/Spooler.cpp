/*
 * With CUPS, asks the default server about a named queue and hands it a PDF file with the given
 * options. Each call builds its own CUPS data and frees it before returning. Without CUPS, it
 * reports no spooler, returns a queue state that lets jobs proceed, and refuses each job with a
 * fixed text.
 */
#include "platform/Spooler.h"

#include <QFile>

#ifdef MIRVALT_HAVE_CUPS
#include <cups/cups.h>
#endif

namespace Spooler {

#ifdef MIRVALT_HAVE_CUPS

bool Available() { return true; }

TQueueState QueueState(const QString& printer) {
  TQueueState state;
  const QByteArray name = printer.toUtf8();
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(), nullptr);
  if (!dest) {
    // With no destination, only a service-unavailable error marks the server unreachable; any
    // other failure means the server answered but does not know the queue.
    state.Reachable = cupsLastError() != IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
    return state;
  }
  state.Reachable = state.Exists = true;
  auto option = [dest](const char* key) {
    return QByteArray(cupsGetOption(key, dest->num_options, dest->options));
  };
  // Missing attributes count as the friendly value: a server that does not say is not refusing.
  const QByteArray accepting = option("printer-is-accepting-jobs");
  state.Accepting = accepting.isEmpty() || accepting == "true" || accepting == "1";
  // The state is compared as text, so a missing or different value leaves Stopped false.
  state.Stopped = option("printer-state") == "5";
  // The message is written for people; the reason keywords ("paused") are not.
  state.Reason = QString::fromUtf8(option("printer-state-message"));
  cupsFreeDests(1, dest);
  return state;
}

int SubmitPdf(const QString& printer, const QString& pdfFile, const QString& title, const TOptions& options,
              QString* error) {
  cups_option_t* list = nullptr;
  int count = 0;
  // cupsAddOption returns the new count and may move the list, so both are carried forward; they
  // are freed after the submission whatever its outcome.
  for (const auto& [key, value] : options) count = cupsAddOption(key.constData(), value.constData(), count, &list);
  const QByteArray name = printer.toUtf8();
  const QByteArray file = QFile::encodeName(pdfFile);
  const QByteArray docTitle = title.toUtf8();
  const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, name.constData(), file.constData(), docTitle.constData(), count, list);
  cupsFreeOptions(count, list);
  if (job <= 0 && error) *error = QString::fromUtf8(cupsLastErrorString());
  // Non-positive job numbers all come back as 0.
  return job > 0 ? job : 0;
}

#else

bool Available() { return false; }
// In order: Reachable, Exists and Accepting true, Stopped false, Reason empty.
TQueueState QueueState(const QString&) { return {true, true, true, false, {}}; }
int SubmitPdf(const QString&, const QString&, const QString&, const TOptions&, QString* error) {
  if (error) *error = QStringLiteral("no spooler");
  return 0;
}

#endif

}  // namespace Spooler
