#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

// The key record the settings file is encrypted with: three 16-bit numbers.
struct TKeyRecord {
  quint16 Part1 = 0;
  quint16 Part2 = 0;
  quint16 Part3 = 0;
  bool operator==(const TKeyRecord&) const = default;
};

// The fixed key string of the settings file.
inline constexpr char kSettingsKeyString[] = "3F9A71C2-5B08D4E6-1C7F2A93-6D0B8E51";

// The four characters at positions 1, 10 and 19 of the key string (the first four of each of
// the first three groups) read as hexadecimal; four characters that are not a hexadecimal number
// give 0xFFFF.
TKeyRecord BuildKeyRecord(const QString& keyString = QString::fromLatin1(kSettingsKeyString));

// The encrypted form: "MIRVALT-DAT", a format version byte, a random 24-byte nonce and the
// XSalsa20-Poly1305 secret box of the plain bytes (libsodium crypto_secretbox). The 32-byte key is
// a BLAKE2b hash of the key record keyed with a fixed context string. Anything damaged,
// truncated, altered, foreign or encrypted under another key fails to open.
QByteArray EncryptBytes(const QByteArray& plain, const TKeyRecord& key);  // empty when it cannot
std::optional<QByteArray> DecryptBytes(const QByteArray& sealed, const TKeyRecord& key);

// Encrypted files no larger than this are read; no settings file comes near it, and a larger
// one is refused before a byte of it is read.
inline constexpr qint64 kMaxEncryptedFileSize = 16 * 1024 * 1024;

// What stands under the name of an encrypted file.
enum class TSealedState {
  Missing,   // nothing of that name
  Read,      // a regular file that decrypted
  Damaged,   // a regular file that cannot be read, is too large or does not decrypt
  NotAFile,  // a folder, a pipe, a device: never opened for reading, so a pipe cannot hold us up
};
struct TSealedFile {
  TSealedState State = TSealedState::Missing;
  QByteArray Plain;  // the decrypted bytes when State is Read; the caller wipes them after use
};
TSealedFile ReadSealedFile(const QString& encPath, const TKeyRecord& key);

// Encrypts plain bytes into encPath as a whole: the file is written under a temporary name and
// renamed into place, so a crash or a full disk leaves the previous file as it was. False, with
// the reason in error, when it could not be written.
bool WriteEncryptedFile(const QString& encPath, const QByteArray& plain, const TKeyRecord& key,
                        QString* error = nullptr);
// The plain bytes of an encrypted file; nothing when it is missing, is no regular file, is too
// large or does not open.
std::optional<QByteArray> ReadEncryptedFile(const QString& encPath, const TKeyRecord& key);

// File to file, for tools that need the plain file on disk. The settings themselves never put
// their plain text on disk: they go through the in-memory functions above.
// FileEncrypt: the plain file encrypted into encPath (as WriteEncryptedFile).
bool FileEncrypt(const QString& plainPath, const QString& encPath, const TKeyRecord& key,
                 QString* error = nullptr);
// FileDecrypt: plainPath is created anew, readable and writable by its owner only, holding the
// decrypted content. When encPath is missing or does not open, no plain file is left behind.
bool FileDecrypt(const QString& encPath, const QString& plainPath, const TKeyRecord& key);
