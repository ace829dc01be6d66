#include "platform/SaveWhole.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>

#include "platform/SystemReason.h"

namespace {
enum class TStage { Done, Open, Write, Replace };

// One try; code is the system's error code of the call that failed.
TStage TryWrite(const QString& fileName, const QByteArray& bytes, int& code) {
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly)) {
    code = LastSystemError();
    return TStage::Open;
  }
  // commit() does not notice a flush that fails (Qt 6.4 renames the short file into place), so
  // every byte must be out before it is called.
  if (file.write(bytes) != bytes.size() || !file.flush()) {
    code = LastSystemError();
    return TStage::Write;  // the temporary file goes with the QSaveFile; the old file stays
  }
  if (!file.commit()) {
    code = LastSystemError();
    return TStage::Replace;
  }
  return TStage::Done;
}
}  // namespace

QString SaveFailureReason(const QString& fileName, int systemCode) {
  const QFileInfo target(fileName);
  const QFileInfo folder(target.absolutePath());
  const QString folderName = QDir::toNativeSeparators(folder.filePath());
  if (!folder.isDir()) return QStringLiteral("папки «%1» не існує").arg(folderName);
  if (target.isDir()) return QStringLiteral("за цим шляхом розташована папка, а не файл");
  if (!folder.isWritable()) return QStringLiteral("немає дозволу на запис у папку «%1»").arg(folderName);
  if (target.exists() && !target.isWritable()) return QStringLiteral("файл захищений від запису");
  // Qt refuses some cases before any system call: no code then, and a code left over from an
  // earlier call would name the wrong cause.
  if (systemCode == 0)
    return QStringLiteral("файл не вдалося записати до кінця; можливо, на диску немає місця або носій недоступний");
  return SystemReasonText(systemCode, TFileAccess::Write);
}

bool WriteWholeFile(const QString& fileName, const QByteArray& bytes, QString* error) {
  int code = 0;
  TStage stage = TryWrite(fileName, bytes, code);
  // A file held by another program stops the replace (Windows) or the open (Qt refuses a target
  // it cannot write to then); a write that failed means a full disk, which stays full.
  for (const int waitMs : kReplaceRetryWaitsMs) {
    if (stage == TStage::Done || stage == TStage::Write) break;
    QThread::msleep(waitMs);
    code = 0;
    stage = TryWrite(fileName, bytes, code);
  }
  if (stage == TStage::Done) return true;
  if (error) *error = SaveFailureReason(fileName, code);
  return false;
}
