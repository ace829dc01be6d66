/*
 * Turns platform error codes into short Ukrainian texts. LastSystemError reads errno or
 * GetLastError, and SystemReasonText passes the code to the table of the platform it was built
 * for. Both tables share one set of texts, so a cause is worded the same way on each system. Codes
 * not listed get a generic text with the number.
 */
#include "platform/SystemReason.h"

#include <cerrno>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {
// Shared by both tables so the same cause is phrased the same way whichever table names it.
const QString kNoWriteRight = QStringLiteral("немає дозволу на запис");
const QString kNoReadRight = QStringLiteral("немає дозволу на читання");
const QString kDiskFull = QStringLiteral("на диску немає місця");
const QString kQuota = QStringLiteral("вичерпано дозволений вам обсяг диска");
const QString kWriteProtected = QStringLiteral("диск захищений від запису");
const QString kNoFolder = QStringLiteral("папки не існує");
const QString kNoFile = QStringLiteral("файла не існує");
const QString kBusy = QStringLiteral("файл зайнятий іншою програмою");
const QString kOpenElsewhere = QStringLiteral("файл відкритий іншою програмою");
const QString kIsFolder = QStringLiteral("за цим шляхом розташована папка, а не файл");
const QString kTooLong = QStringLiteral("шлях або ім'я файла задовгі");
const QString kBadName = QStringLiteral("неприпустиме ім'я файла або папки");
const QString kDeviceError =
    QStringLiteral("помилка читання або запису диска; можливо, носій пошкоджений або від'єднаний");
const QString kTooManyFiles = QStringLiteral("відкрито забагато файлів");
const QString kNoMemory = QStringLiteral("не вистачило пам'яті");
const QString kTooBig = QStringLiteral("файл завеликий для цього диска");
const QString kExists = QStringLiteral("файл з таким ім'ям уже існує");
const QString kNotAFolder = QStringLiteral("частина шляху є файлом, а не папкою");

// qint64 holds both an int errno and any quint32 Windows code as a positive number.
QString Other(qint64 code) { return QStringLiteral("системна помилка (код %1)").arg(code); }
}  // namespace

int LastSystemError() {
#ifdef Q_OS_WIN
  // A code above INT_MAX turns negative in the cast; SystemReasonText casts it back to quint32, so
  // the value survives the round trip.
  return static_cast<int>(::GetLastError());
#else
  return errno;
#endif
}

QString SystemReasonText(int code, TFileAccess access) {
#ifdef Q_OS_WIN
  return WindowsErrorReasonText(static_cast<quint32>(code), access);
#else
  return ErrnoReasonText(code, access);
#endif
}

QString ErrnoReasonText(int code, TFileAccess access) {
  const bool write = access == TFileAccess::Write;
  switch (code) {
    case EACCES:
    case EPERM:
      // The access direction chooses between the write and read wording of the permission text.
      return write ? kNoWriteRight : kNoReadRight;
    case ENOSPC:
      return kDiskFull;
#ifdef EDQUOT
    case EDQUOT:
      return kQuota;
#endif
    case EROFS:
      return kWriteProtected;
    case ENOENT:
      // When writing, a missing path is taken to mean a missing folder, since the write would
      // create the file itself.
      return write ? kNoFolder : kNoFile;
    case ENOTDIR:
      return kNotAFolder;
    case EBUSY:
#ifdef ETXTBSY
    case ETXTBSY:
#endif
      return kBusy;
    case EISDIR:
      return kIsFolder;
    case ENAMETOOLONG:
      return kTooLong;
    case EINVAL:
      // EINVAL is taken to mean a name the file system refuses.
      return kBadName;
    case EIO:
      return kDeviceError;
    case EMFILE:
    case ENFILE:
      return kTooManyFiles;
    case ENOMEM:
      return kNoMemory;
    case EFBIG:
      return kTooBig;
    case EEXIST:
      return kExists;
    default:
      return Other(code);
  }
}

QString WindowsErrorReasonText(quint32 code, TFileAccess access) {
  const bool write = access == TFileAccess::Write;
  // Numbers rather than the names of <winerror.h>, so the table builds on every system.
  switch (code) {
    case 2:  // ERROR_FILE_NOT_FOUND
      return kNoFile;
    case 3:  // ERROR_PATH_NOT_FOUND
      return kNoFolder;
    case 4:  // ERROR_TOO_MANY_OPEN_FILES
      return kTooManyFiles;
    case 5:  // ERROR_ACCESS_DENIED
      // The only Windows code whose text depends on the access direction; file and path not found
      // keep their texts for both.
      return write ? kNoWriteRight : kNoReadRight;
    case 8:   // ERROR_NOT_ENOUGH_MEMORY
    case 14:  // ERROR_OUTOFMEMORY
      return kNoMemory;
    case 15:  // ERROR_INVALID_DRIVE
      return QStringLiteral("такого диска немає");
    case 19:  // ERROR_WRITE_PROTECT
      return kWriteProtected;
    case 21:  // ERROR_NOT_READY
      return QStringLiteral("диск не готовий; можливо, носій вийнято");
    case 23:    // ERROR_CRC
    case 31:    // ERROR_GEN_FAILURE
    case 1117:  // ERROR_IO_DEVICE
      return kDeviceError;
    case 32:    // ERROR_SHARING_VIOLATION
    case 33:    // ERROR_LOCK_VIOLATION
    case 1224:  // ERROR_USER_MAPPED_FILE
      // These three say another program has the file open, not the busy text used for errno.
      return kOpenElsewhere;
    case 39:   // ERROR_HANDLE_DISK_FULL
    case 112:  // ERROR_DISK_FULL
      return kDiskFull;
    case 53:  // ERROR_BAD_NETPATH
    case 67:  // ERROR_BAD_NET_NAME
      return QStringLiteral("мережева папка недоступна");
    case 59:  // ERROR_UNEXP_NET_ERR
    case 64:  // ERROR_NETNAME_DELETED
      return QStringLiteral("зв'язок із мережевою папкою перервано");
    case 80:   // ERROR_FILE_EXISTS
    case 183:  // ERROR_ALREADY_EXISTS
      return kExists;
    case 123:  // ERROR_INVALID_NAME
    case 267:  // ERROR_DIRECTORY
      return kBadName;
    case 206:  // ERROR_FILENAME_EXCED_RANGE
      return kTooLong;
    case 225:  // ERROR_VIRUS_INFECTED
    case 226:  // ERROR_VIRUS_DELETED
      return QStringLiteral("антивірус заблокував файл");
    case 1295:  // ERROR_DISK_QUOTA_EXCEEDED
      return kQuota;
    case 1450:  // ERROR_NO_SYSTEM_RESOURCES
      return QStringLiteral("системі не вистачило ресурсів");
    default:
      // Every code not listed gets the generic text with the number.
      return Other(code);
  }
}
