#pragma once
#include <QByteArray>
#include <QString>

// Writes bytes as the whole new content of a file, or nothing: they go to a temporary file
// beside the target that takes its place only once every byte has reached the disk, so a crash
// or a full disk leaves the previous file as it was, and no temporary file stays behind.
//
// Another program may hold the target for a moment (an antivirus scan, a backup client): the
// save is tried again a few times, over about a second in all, before the failure is reported;
// a failed write (a full disk) is reported at once. False, with the reason in Ukrainian in error, on failure.
bool WriteWholeFile(const QString& fileName, const QByteArray& bytes, QString* error = nullptr);

// Why writing fileName failed, in Ukrainian: what the file system shows when that explains it
// (no folder, a folder in the file's place, a read-only file), else the system's code, read
// right after the failing call.
QString SaveFailureReason(const QString& fileName, int systemCode);

// The waits between the tries of a save, in milliseconds; about a second in all.
inline constexpr int kReplaceRetryWaitsMs[] = {100, 200, 300, 400};
