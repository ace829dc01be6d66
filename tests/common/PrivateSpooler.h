#pragma once
// A CUPS spooler of the test program's own: a cupsd that listens only on a Unix socket in a
// temporary folder, with file-backed queues whose output PDFs the tests read back. Print jobs
// of the process go to it and never to the system's spooler.
#include <QHash>
#include <QProcess>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class TPrivateSpooler {
 public:
  // The driver of every queue unless another one is given: the generic PDF printer, which
  // turns a landscape page onto portrait A5 paper by +90 degrees.
  static constexpr const char* GenericPdfModel = "lsb/usr/cupsfilters/Generic-PDF_Printer-PDF.ppd";

  TPrivateSpooler();
  ~TPrivateSpooler();  // stops the spooler
  TPrivateSpooler(const TPrivateSpooler&) = delete;
  TPrivateSpooler& operator=(const TPrivateSpooler&) = delete;

  // The CUPS programs the fixture needs that are not installed; empty when all are there.
  static QStringList MissingTools();

  // Points the process at the socket (CUPS_SERVER) without starting anything: a spooler that
  // does not answer. Call before anything in the process has asked for a printer, since the
  // CUPS client keeps the first server it talks to.
  bool UseSocket();
  // Points the process at the socket and starts cupsd behind it; false with Error() on failure.
  bool Start();
  void Stop();
  bool IsRunning() const;
  QString Error() const { return FError; }
  QString Folder() const { return FDir.path(); }
  QString SocketPath() const;

  // A queue whose output is written to a file of its own; model is a driver name as lpadmin -m
  // takes it. options are queue defaults ("fit-to-page-default=true"), as lpadmin -o sets them.
  bool AddQueue(const QString& name, const QStringList& options = {}, const QString& model = GenericPdfModel);
  // The same with a PPD file of the test's own (lpadmin -P).
  bool AddQueueWithPpd(const QString& name, const QString& ppdFile, const QStringList& options = {});
  bool RemoveQueue(const QString& name);
  // The spooler's default queue, and the process's (LPDEST), so a user's own choice of printer
  // never takes part.
  bool MakeDefault(const QString& name);
  bool Reject(const QString& name);  // the queue refuses new jobs
  bool Accept(const QString& name);
  bool Disable(const QString& name);  // the queue takes jobs but holds them
  bool Enable(const QString& name);

  // Jobs the queue has taken so far, finished or not.
  int JobCount(const QString& name);
  // Waits, at most timeoutMs, until a job of the queue has finished since the last one taken
  // and none is left pending, and copies the output of the last one into the fixture's folder;
  // returns the copy's path, or an empty string with Error() saying what the spooler reported.
  QString TakeJobPdf(const QString& name, int timeoutMs = 20000);
  // The queue's state as lpstat shows it, for failure messages.
  QString QueueReport(const QString& name);

 private:
  bool Run(const QString& program, const QStringList& args, QString* output = nullptr, int timeoutMs = 15000);
  QStringList JobIds(const QString& name, bool completedOnly);
  QString OutputFile(const QString& name) const;
  bool WriteConfig();

  QTemporaryDir FDir;
  std::unique_ptr<QProcess> FDaemon;
  QString FError;
  QHash<QString, QSet<QString>> FTaken;  // per queue: the finished jobs already taken
  int FCopies = 0;
};
