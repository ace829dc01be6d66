/*
 * Runs a private cupsd for the tests and drives it through the CUPS command-line tools. The
 * constructor creates a temporary folder. Start checks the tools, points CUPS_SERVER at a socket
 * in that folder, writes cupsd.conf and cups-files.conf there, and launches cupsd in the
 * foreground, polling lpstat until it answers. Every tool call goes through Run, which finds the
 * program, forces the socket and the C locale into its environment, and leaves a message in FError
 * on failure. Queues write each job to a PDF named after the queue; TakeJobPdf polls the job
 * lists, remembers per queue in FTaken which finished jobs it has handed out, and copies the
 * output away.
 */
#include "PrivateSpooler.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>

#ifdef Q_OS_LINUX
#include <sys/prctl.h>

#include <csignal>
#endif

namespace {
// cupsd and lpadmin live in sbin, which a test's PATH often leaves out.
QString FindTool(const QString& name) {
  // The PATH search comes first, so a tool found there wins over the sbin folders; an empty result
  // means neither search found it.
  QString path = QStandardPaths::findExecutable(name);
  if (path.isEmpty())
    path = QStandardPaths::findExecutable(
        name, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"), QStringLiteral("/usr/local/sbin")});
  return path;
}

// Where the spooler's folder goes: the temporary folder, unless the socket's path would not fit
// a Unix socket address or the spooler's filters, another user when the tests run as root,
// could not reach it.
QString SpoolBase() {
  const QString temp = QDir::tempPath();
  bool reachable = true;
  QDir dir(temp);
  do {
    // Walks from the temporary folder up to the root. One ancestor without execute permission for
    // others makes reachable false, and the && keeps it false for the rest of the walk.
    reachable = reachable && (QFile::permissions(dir.path()) & QFile::ExeOther);
  } while (dir.cdUp());
  // A temporary path longer than 60 characters, or one others cannot reach, falls back to /tmp,
  // whose own permissions are not checked.
  return temp.size() <= 60 && reachable ? temp : QStringLiteral("/tmp");
}

bool WriteText(const QString& path, const QString& text) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  // Succeeds when the UTF-8 bytes were written without a write error; Truncate drops any earlier
  // content of the same file.
  return f.write(text.toUtf8()) >= 0;
}
}  // namespace

// QTemporaryDir replaces the trailing XXXXXX with random characters and removes the folder with
// its contents when the fixture goes; on failure isValid is false and UseSocket reports it.
TPrivateSpooler::TPrivateSpooler() : FDir(SpoolBase() + QStringLiteral("/mirvalt-spool-XXXXXX")) {
  // The spooler's filters run as another user and must reach their temporary folder inside.
  if (FDir.isValid())
    QFile::setPermissions(FDir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                           QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                           QFile::ExeOther);
}

// Stops cupsd in the destructor body, before any member is destroyed, so the daemon ends while its
// folder still exists.
TPrivateSpooler::~TPrivateSpooler() { Stop(); }

QStringList TPrivateSpooler::MissingTools() {
  QStringList missing;
  // Only the three tools Start itself needs are checked; cupsaccept and the other tools used by
  // single methods are reported by Run when called.
  for (const char* tool : {"cupsd", "lpadmin", "lpstat"})
    if (FindTool(QLatin1String(tool)).isEmpty()) missing << QLatin1String(tool);
  return missing;
}

QString TPrivateSpooler::SocketPath() const { return FDir.filePath(QStringLiteral("cups.sock")); }

QString TPrivateSpooler::OutputFile(const QString& name) const {
  return FDir.filePath(name + QStringLiteral(".pdf"));
}

bool TPrivateSpooler::UseSocket() {
  if (!FDir.isValid()) {
    FError = QStringLiteral("no temporary folder for the spooler: ") + FDir.errorString();
    return false;
  }
  // Setting CUPS_SERVER in the process environment sends this process's CUPS client, and its child
  // processes, to the socket; Run sets it again for each command anyway.
  qputenv("CUPS_SERVER", QFile::encodeName(SocketPath()));
  // A printer chosen by the environment would stand in for the spooler's default.
  qunsetenv("LPDEST");
  qunsetenv("PRINTER");
  return true;
}

bool TPrivateSpooler::WriteConfig() {
  const QString root = FDir.path();
  // The folders named in cups-files.conf must exist before cupsd reads it; mkpath also succeeds on
  // a folder that already exists.
  for (const char* sub : {"spool", "cache", "state", "tmp", "log"})
    if (!QDir(root).mkpath(QLatin1String(sub))) return false;
  // tmp is writable by everyone because the filters run under another user and write their
  // temporary files there.
  QFile::setPermissions(FDir.filePath(QStringLiteral("tmp")),
                        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                            QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther |
                            QFile::ExeOther);
  // cupsd listens only on the socket path, and the two Location blocks let any client, including
  // admin requests such as lpadmin's, talk to it.
  const QString cupsd = QStringLiteral(
                            "LogLevel warn\n"
                            "Listen %1\n"
                            "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                            "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n")
                            .arg(SocketPath());
  // No User or Group: cupsd refuses root there, and the defaults serve.
  const QString files = QStringLiteral(
                            "FileDevice Yes\n"
                            "ServerRoot %1\n"
                            "RequestRoot %1/spool\n"
                            "CacheDir %1/cache\n"
                            "StateDir %1/state\n"
                            "TempDir %1/tmp\n"
                            "AccessLog %1/log/access_log\n"
                            "ErrorLog %1/log/error_log\n"
                            "PageLog %1/log/page_log\n"
                            "ServerBin /usr/lib/cups\n"
                            "DataDir /usr/share/cups\n")
                            .arg(root);
  // The && means cups-files.conf is not written when cupsd.conf fails; either failure makes Start
  // report the folder.
  return WriteText(FDir.filePath(QStringLiteral("cupsd.conf")), cupsd) &&
         WriteText(FDir.filePath(QStringLiteral("cups-files.conf")), files);
}

bool TPrivateSpooler::Start() {
  // A second call while cupsd runs returns at once, so the configuration is never rewritten under
  // a live daemon.
  if (IsRunning()) return true;
  const QStringList missing = MissingTools();
  if (!missing.isEmpty()) {
    FError = QStringLiteral("not installed: ") + missing.join(QStringLiteral(", "));
    return false;
  }
  // UseSocket runs before cupsd starts, so CUPS_SERVER stays set even when the start fails later.
  if (!UseSocket()) return false;
  if (!WriteConfig()) {
    FError = QStringLiteral("cannot write the spooler's configuration in ") + FDir.path();
    return false;
  }
  FDaemon = std::make_unique<QProcess>();
  // Merged channels put cupsd's stdout and stderr into one stream, which the error message below
  // reads with readAll.
  FDaemon->setProcessChannelMode(QProcess::MergedChannels);
#ifdef Q_OS_LINUX
  // Should the test program die, its spooler goes with it.
  FDaemon->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
#endif
  // In the foreground, so the fixture holds the process and ends it.
  FDaemon->start(FindTool(QStringLiteral("cupsd")),
                 {QStringLiteral("-f"), QStringLiteral("-c"), FDir.filePath(QStringLiteral("cupsd.conf")),
                  QStringLiteral("-s"), FDir.filePath(QStringLiteral("cups-files.conf"))});
  // Allows ten seconds for the process to exist. reset drops the QProcess, so IsRunning is false
  // afterwards.
  if (!FDaemon->waitForStarted(10000)) {
    FError = QStringLiteral("cupsd did not start: ") + FDaemon->errorString();
    FDaemon.reset();
    return false;
  }
  // Ready once it answers on its socket.
  const QDeadlineTimer deadline(15000);
  while (!deadline.hasExpired()) {
    QString out;
    if (QFileInfo::exists(SocketPath()) &&
        Run(QStringLiteral("lpstat"), {QStringLiteral("-r")}, &out, 5000) &&
        out.contains(QStringLiteral("is running")))
      return true;
    // The 50 ms wait doubles as the pause between polls; it returns true only once cupsd has
    // exited, which ends the wait early.
    if (FDaemon->waitForFinished(50)) break;  // it gave up: the log says why
  }
  // This is the error_log path that cups-files.conf names; an unreadable log contributes an empty
  // string.
  QFile log(FDir.filePath(QStringLiteral("log/error_log")));
  const QString logText = log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()) : QString();
  FError = QStringLiteral("cupsd is not answering on %1: %2 %3")
               .arg(SocketPath(), QString::fromLocal8Bit(FDaemon->readAll()), logText);
  // Stop also ends a cupsd that is still running but never answered before the deadline.
  Stop();
  return false;
}

bool TPrivateSpooler::IsRunning() const { return FDaemon && FDaemon->state() == QProcess::Running; }

void TPrivateSpooler::Stop() {
  if (!FDaemon) return;
  // terminate asks the process to end and gets up to 10 s; only then comes kill, with 5 s more to
  // exit.
  if (FDaemon->state() != QProcess::NotRunning) {
    FDaemon->terminate();
    if (!FDaemon->waitForFinished(10000)) {
      FDaemon->kill();
      FDaemon->waitForFinished(5000);
    }
  }
  // FDaemon is reset even after a failed kill, so IsRunning becomes false and a later Start
  // launches a new process.
  FDaemon.reset();
}

bool TPrivateSpooler::Run(const QString& program, const QStringList& args, QString* output, int timeoutMs) {
  const QString path = FindTool(program);
  if (path.isEmpty()) {
    FError = program + QStringLiteral(" is not installed");
    return false;
  }
  QProcess p;
  // Every command names this spooler, whatever the process environment says.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // Overrides whatever CUPS_SERVER the inherited environment holds, even when UseSocket was never
  // called.
  env.insert(QStringLiteral("CUPS_SERVER"), SocketPath());
  // Its answers are read as text: untranslated.
  env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
  env.insert(QStringLiteral("LANG"), QStringLiteral("C"));
  env.remove(QStringLiteral("LANGUAGE"));
  p.setProcessEnvironment(env);
  p.start(path, args);
  // Either a failed start within 5 s or a run past timeoutMs counts as not finished; the process
  // is killed and given 2 s to exit.
  if (!p.waitForStarted(5000) || !p.waitForFinished(timeoutMs)) {
    p.kill();
    p.waitForFinished(2000);
    FError = QStringLiteral("%1 %2 did not finish").arg(program, args.join(QLatin1Char(' ')));
    return false;
  }
  const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
  // output is filled before the exit check, so a caller gets stdout even when the command fails; a
  // null pointer skips it.
  if (output) *output = out;
  // A crash or any nonzero exit code is a failure, and the message carries both stdout and stderr.
  if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    FError =
        QStringLiteral("%1 %2 failed: %3 %4")
            .arg(program, args.join(QLatin1Char(' ')), out, QString::fromLocal8Bit(p.readAllStandardError()));
    return false;
  }
  return true;
}

bool TPrivateSpooler::AddQueue(const QString& name, const QStringList& options, const QString& model) {
  // -E enables the queue and lets it accept jobs; the file device given by -v is allowed by
  // FileDevice Yes in cups-files.conf.
  QStringList args{QStringLiteral("-p"),
                   name,
                   QStringLiteral("-E"),
                   QStringLiteral("-v"),
                   QStringLiteral("file://") + OutputFile(name),
                   QStringLiteral("-m"),
                   model};
  // Each option becomes its own -o pair, e.g. {"a=1","b=2"} gives -o a=1 -o b=2.
  for (const QString& o : options) args << QStringLiteral("-o") << o;
  return Run(QStringLiteral("lpadmin"), args);
}

bool TPrivateSpooler::AddQueueWithPpd(const QString& name, const QString& ppdFile,
                                      const QStringList& options) {
  // Takes the same arguments as AddQueue, except -P with a PPD file path in place of -m with a
  // model name.
  QStringList args{QStringLiteral("-p"),
                   name,
                   QStringLiteral("-E"),
                   QStringLiteral("-v"),
                   QStringLiteral("file://") + OutputFile(name),
                   QStringLiteral("-P"),
                   ppdFile};
  for (const QString& o : options) args << QStringLiteral("-o") << o;
  return Run(QStringLiteral("lpadmin"), args);
}

bool TPrivateSpooler::RemoveQueue(const QString& name) {
  // The record of taken jobs is dropped before lpadmin runs, so it is gone even when the removal
  // fails.
  FTaken.remove(name);
  return Run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), name});
}

bool TPrivateSpooler::MakeDefault(const QString& name) {
  // LPDEST is set only after lpadmin succeeds, so the process default always names the same queue
  // as the spooler's default.
  if (!Run(QStringLiteral("lpadmin"), {QStringLiteral("-d"), name})) return false;
  qputenv("LPDEST", name.toLocal8Bit());
  return true;
}

// Each of these four runs the CUPS tool of the same name on one queue; on failure the message is
// left in Error().
bool TPrivateSpooler::Reject(const QString& name) { return Run(QStringLiteral("cupsreject"), {name}); }
bool TPrivateSpooler::Accept(const QString& name) { return Run(QStringLiteral("cupsaccept"), {name}); }
bool TPrivateSpooler::Disable(const QString& name) { return Run(QStringLiteral("cupsdisable"), {name}); }
bool TPrivateSpooler::Enable(const QString& name) { return Run(QStringLiteral("cupsenable"), {name}); }

QStringList TPrivateSpooler::JobIds(const QString& name, bool completedOnly) {
  QString out;
  // -W completed lists finished jobs only, and -W all lists every job the spooler still knows; a
  // failed lpstat gives an empty list with Error() set.
  if (!Run(QStringLiteral("lpstat"),
           {QStringLiteral("-W"), completedOnly ? QStringLiteral("completed") : QStringLiteral("all"),
            QStringLiteral("-o"), name},
           &out))
    return {};
  QStringList ids;
  // One line per job: "NAME-12  user  size  date".
  const QString prefix = name + QLatin1Char('-');
  for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    // Takes the first space-separated field, skipping runs of spaces, e.g. "A5-12  root  1024 ..."
    // gives "A5-12"; lines whose first field lacks the name-plus-dash prefix are dropped.
    const QString id = line.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
    if (id.startsWith(prefix)) ids << id;
  }
  return ids;
}

// Counts every job lpstat -W all lists, completed ones included.
int TPrivateSpooler::JobCount(const QString& name) { return int(JobIds(name, false).size()); }

QString TPrivateSpooler::QueueReport(const QString& name) {
  QString queue, jobs;
  // Both Run results are ignored: a failed lpstat still adds whatever stdout it gave, and the
  // joined text is trimmed.
  Run(QStringLiteral("lpstat"), {QStringLiteral("-l"), QStringLiteral("-p"), name}, &queue);
  Run(QStringLiteral("lpstat"),
      {QStringLiteral("-l"), QStringLiteral("-W"), QStringLiteral("all"), QStringLiteral("-o"), name}, &jobs);
  return (queue + jobs).trimmed();
}

QString TPrivateSpooler::TakeJobPdf(const QString& name, int timeoutMs) {
  // operator[] creates an empty set for a queue that has not been taken from before, so the first
  // call treats every completed job as fresh.
  QSet<QString>& taken = FTaken[name];
  const QDeadlineTimer deadline(timeoutMs);
  QStringList fresh;
  bool pending = false;
  // The loop runs at least once, even with timeoutMs 0, and stops early only when a finished job
  // is new and no listed job is unfinished.
  do {
    // Every job the queue holds has to be through, so the file is the last one's, whole.
    const QStringList all = JobIds(name, false);
    const QStringList completed = JobIds(name, true);
    fresh.clear();
    for (const QString& id : completed)
      if (!taken.contains(id)) fresh << id;
    pending = false;
    // A job is pending when it is in the all list but not in the completed one; e.g. all {A-3,
    // A-4} with completed {A-3} leaves A-4 pending.
    for (const QString& id : all) pending = pending || !completed.contains(id);
    if (!fresh.isEmpty() && !pending) break;
    QThread::msleep(50);
  } while (!deadline.hasExpired());
  // The conditions are checked again here because the loop can also end by expiry, straight after
  // a failed check.
  if (fresh.isEmpty() || pending) {
    FError = QStringLiteral("no job on %1 finished within %2 ms: %3")
                 .arg(name)
                 .arg(timeoutMs)
                 .arg(QueueReport(name));
    return QString();
  }
  // All fresh ids are marked taken at once, so several jobs finished since the last take are
  // handed out as one file: the last job's.
  for (const QString& id : fresh) taken.insert(id);
  // The queue writes each job over the last one's file; the file is taken away after reading
  // so that a job which writes nothing cannot pass for one that printed.
  const QString out = OutputFile(name);
  // size() is 0 for a missing file as well as for an empty one, so both count as no output.
  if (QFileInfo(out).size() <= 0) {
    FError = QStringLiteral("job %1 finished without output: %2")
                 .arg(fresh.join(QLatin1Char(',')), QueueReport(name));
    return QString();
  }
  // FCopies grows on each attempt, e.g. the first take on queue A5 gives job1-A5.pdf, so copies
  // never share a name within one fixture.
  const QString copy = FDir.filePath(QStringLiteral("job%1-%2.pdf").arg(++FCopies).arg(name));
  // QFile::copy does not overwrite, so any file already at that path is removed first.
  QFile::remove(copy);
  if (!QFile::copy(out, copy)) {
    FError = QStringLiteral("cannot copy %1").arg(out);
    return QString();
  }
  QFile::remove(out);
  return copy;
}
