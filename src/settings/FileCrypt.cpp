/*
 * Seals settings bytes with libsodium's secretbox and unseals them, for files on disk or bytes in
 * memory. A sealed file is a magic text and a version byte, then a random nonce, then the
 * authenticated ciphertext. The box key is a keyed BLAKE2b hash of a TKeyRecord's three 16-bit
 * parts. ReadSealedFile opens only regular files, bounds their size and sorts the outcome into the
 * TSealedState values. ReadEncryptedFile and FileDecrypt build on it, while EncryptBytes serves
 * WriteEncryptedFile and FileEncrypt; each derived key is wiped when it leaves scope.
 */
#include "settings/FileCrypt.h"

#include <sodium.h>

#include <QFile>
#include <QFileInfo>

#include "platform/IniFile.h"
#include "platform/SaveWhole.h"
#include "platform/SystemReason.h"

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace {
// Header: the 11 magic characters without their terminating zero, then a version byte, 12 bytes in
// all; a sealed empty text is 12 + 24 nonce + 16 MAC = 52 bytes.
constexpr char kMagic[] = "MIRVALT-DAT";
constexpr qsizetype kMagicSize = sizeof kMagic - 1;
constexpr char kVersion = 1;
constexpr qsizetype kHeaderSize = kMagicSize + 1;
// Key for the hash that derives the box key; a different text gives a different key, and every
// file sealed before would then read as damaged.
constexpr char kKeyContext[] = "Mirvalt 2023 settings key v1";

// sodium_init runs once, on first use, and its result is kept; it returns 0 or 1 on success and -1
// on failure.
bool SodiumReady() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

// Wipes the derived key however the caller leaves.
struct TBoxKey {
  unsigned char Bytes[crypto_secretbox_KEYBYTES];
  explicit TBoxKey(const TKeyRecord& record) {
    // Each part is split low byte first, whatever the host's byte order: 0x1234 gives 0x34 then
    // 0x12.
    const unsigned char parts[6] = {
        static_cast<unsigned char>(record.Part1 & 0xFF), static_cast<unsigned char>(record.Part1 >> 8),
        static_cast<unsigned char>(record.Part2 & 0xFF), static_cast<unsigned char>(record.Part2 >> 8),
        static_cast<unsigned char>(record.Part3 & 0xFF), static_cast<unsigned char>(record.Part3 >> 8)};
    static_assert(sizeof kKeyContext - 1 >= crypto_generichash_KEYBYTES_MIN);
    crypto_generichash(Bytes, sizeof Bytes, parts, sizeof parts,
                       reinterpret_cast<const unsigned char*>(kKeyContext), sizeof kKeyContext - 1);
  }
  ~TBoxKey() { sodium_memzero(Bytes, sizeof Bytes); }
  TBoxKey(const TBoxKey&) = delete;
  TBoxKey& operator=(const TBoxKey&) = delete;
};

// Four hex digits of either case starting at from give 0..65535, as "00fF" gives 255; a position
// out of range or any other character gives -1.
int HexQuad(const QString& text, qsizetype from) {
  if (from < 0 || from + 4 > text.size()) return -1;
  int value = 0;
  for (qsizetype i = from; i < from + 4; ++i) {
    const char16_t c = text[i].unicode();
    int digit = -1;
    if (c >= u'0' && c <= u'9')
      digit = c - u'0';
    else if (c >= u'a' && c <= u'f')
      digit = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F')
      digit = c - u'A' + 10;
    else
      return -1;
    value = value * 16 + digit;
  }
  return value;
}

enum class TOpenResult { Opened, Missing, NotAFile, Failed };

// Opens path for reading only when it is a regular file. Anything else is left unopened: opening
// a pipe waits for a writer that may never come, and a device is no settings file.
TOpenResult OpenRegularFile(const QString& path, QFile& file) {
#ifdef Q_OS_UNIX
  const QByteArray name = QFile::encodeName(path);
  struct stat st {};
  // Only ENOENT counts as missing; any other failure, permission included, is Failed and later
  // reads as damaged.
  if (::stat(name.constData(), &st) != 0) return errno == ENOENT ? TOpenResult::Missing : TOpenResult::Failed;
  if (!S_ISREG(st.st_mode)) return TOpenResult::NotAFile;
  // Non-blocking and checked again once open: a pipe put in its place after the check cannot
  // hold the open either.
  const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return errno == ENOENT ? TOpenResult::Missing : TOpenResult::Failed;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return TOpenResult::NotAFile;
  }
  // QFile takes the descriptor and closes it itself; when it does not accept it, the descriptor is
  // closed here.
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return TOpenResult::Failed;
  }
  return TOpenResult::Opened;
#else
  const QFileInfo info(path);
  // A link that leads nowhere does not exist for QFileInfo and counts as missing.
  if (!info.exists()) return TOpenResult::Missing;
  if (!info.isFile()) return TOpenResult::NotAFile;
  file.setFileName(path);
  return file.open(QIODevice::ReadOnly) ? TOpenResult::Opened : TOpenResult::Failed;
#endif
}

// Removes the file when the scope ends unless told to keep it.
class TRemoveUnlessKept {
 public:
  explicit TRemoveUnlessKept(const QString& path) : FPath(path) {}
  ~TRemoveUnlessKept() {
    if (!FKeep) QFile::remove(FPath);
  }
  void Keep() { FKeep = true; }

 private:
  QString FPath;
  bool FKeep = false;
};
}  // namespace

TKeyRecord BuildKeyRecord(const QString& keyString) {
  // Positions are one-based, so the three quads start at indices 0, 9 and 18 of keyString.
  auto part = [&](qsizetype position) { return static_cast<quint16>(HexQuad(keyString, position - 1)); };
  return {part(1), part(10), part(19)};  // -1 becomes 0xFFFF: all 16 bits set
}

QByteArray EncryptBytes(const QByteArray& plain, const TKeyRecord& key) {
  if (!SodiumReady()) return {};
  // Header, nonce and MAC come before the ciphertext, which is as long as the plain text.
  QByteArray sealed(kHeaderSize + crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(),
                    Qt::Uninitialized);
  auto* out = reinterpret_cast<unsigned char*>(sealed.data());
  memcpy(out, kMagic, kMagicSize);
  out[kMagicSize] = kVersion;
  unsigned char* nonce = out + kHeaderSize;
  // A fresh nonce on every call, so the same settings seal to different bytes each time.
  randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
  const TBoxKey boxKey(key);
  crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                        reinterpret_cast<const unsigned char*>(plain.constData()),
                        static_cast<unsigned long long>(plain.size()), nonce, boxKey.Bytes);
  return sealed;
}

std::optional<QByteArray> DecryptBytes(const QByteArray& sealed, const TKeyRecord& key) {
  if (!SodiumReady()) return std::nullopt;
  constexpr qsizetype minSize = kHeaderSize + crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
  // Too short, another magic or another version byte is rejected before any decryption is tried.
  if (sealed.size() < minSize || !sealed.startsWith(QByteArrayView(kMagic, kMagicSize)) ||
      sealed[kMagicSize] != kVersion)
    return std::nullopt;
  const auto* in = reinterpret_cast<const unsigned char*>(sealed.constData());
  const unsigned char* nonce = in + kHeaderSize;
  const unsigned char* box = nonce + crypto_secretbox_NONCEBYTES;
  const qsizetype boxSize = sealed.size() - kHeaderSize - crypto_secretbox_NONCEBYTES;
  QByteArray plain(boxSize - crypto_secretbox_MACBYTES, Qt::Uninitialized);
  const TBoxKey boxKey(key);
  // Fails on a wrong key as well as on altered bytes; the two are not told apart.
  if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), box,
                                 static_cast<unsigned long long>(boxSize), nonce, boxKey.Bytes) != 0)
    return std::nullopt;
  return plain;
}

bool WriteEncryptedFile(const QString& encPath, const QByteArray& plain, const TKeyRecord& key,
                        QString* error) {
  const QByteArray sealed = EncryptBytes(plain, key);
  if (sealed.isEmpty()) {
    if (error) *error = QStringLiteral("libsodium could not be initialised");
    return false;
  }
  return WriteWholeFile(encPath, sealed, error);
}

TSealedFile ReadSealedFile(const QString& encPath, const TKeyRecord& key) {
  TSealedFile result;
  QFile file;
  switch (OpenRegularFile(encPath, file)) {
    case TOpenResult::Missing:
      return result;
    case TOpenResult::NotAFile:
      result.State = TSealedState::NotAFile;
      return result;
    case TOpenResult::Failed:
      result.State = TSealedState::Damaged;
      return result;
    case TOpenResult::Opened:
      break;
  }
  // Set before the checks so each early return below reports a damaged file.
  result.State = TSealedState::Damaged;
  const qint64 size = file.size();
  if (size > kMaxEncryptedFileSize) return result;
  // Its size and a byte more, so a file that grows while it is read is no whole file either.
  const QByteArray sealed = file.read(size + 1);
  if (sealed.size() != size || file.error() != QFileDevice::NoError) return result;
  if (std::optional<QByteArray> plain = DecryptBytes(sealed, key)) {
    result.State = TSealedState::Read;
    result.Plain = std::move(*plain);
  }
  return result;
}

std::optional<QByteArray> ReadEncryptedFile(const QString& encPath, const TKeyRecord& key) {
  TSealedFile sealed = ReadSealedFile(encPath, key);
  // Every state other than Read, missing included, becomes no value.
  if (sealed.State != TSealedState::Read) return std::nullopt;
  return std::move(sealed.Plain);
}

bool FileEncrypt(const QString& plainPath, const QString& encPath, const TKeyRecord& key, QString* error) {
  QFile plainFile(plainPath);
  if (!plainFile.open(QIODevice::ReadOnly)) {
    if (error) *error = SystemReasonText(LastSystemError(), TFileAccess::Read);
    return false;
  }
  // Checked before readAll, so an oversized file is never loaded into memory.
  if (plainFile.size() > kMaxEncryptedFileSize) {
    if (error) *error = QStringLiteral("файл завеликий");
    return false;
  }
  QByteArray plain = plainFile.readAll();
  const bool written = WriteEncryptedFile(encPath, plain, key, error);
  sodium_memzero(plain.data(), size_t(plain.size()));
  return written;
}

bool FileDecrypt(const QString& encPath, const QString& plainPath, const TKeyRecord& key) {
  // Whatever stood under the plain name goes first, so a failed run leaves no stale content.
  QFile::remove(plainPath);
  std::optional<QByteArray> plain = ReadEncryptedFile(encPath, key);
  if (!plain) return false;
  // Armed only once decryption succeeded: from here a failed open or write removes the partial
  // output.
  TRemoveUnlessKept guard(plainPath);
  QFile out(plainPath);
  const bool written =
      out.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
      out.write(*plain) == plain->size() && out.flush();
  out.close();
  // The decrypted bytes are wiped before either outcome is returned.
  sodium_memzero(plain->data(), size_t(plain->size()));
  if (!written) return false;
  guard.Keep();
  return true;
}
