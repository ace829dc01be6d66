#pragma once

#include <QString>

// What the update information file says, compared with the program's own version.

enum class TCheckStatus {
  Failed,        // the information file could not be fetched or kept
  UpToDate,      // no newer version, or a newer one without a usable installer name
  NewerVersion,  // a newer version and the installer to fetch for it
};

struct TCheckResult {
  TCheckStatus Status = TCheckStatus::Failed;
  QString LastVersion;    // as the server gives it
  QString Importance;     // "Critical" (exactly) asks more urgently
  QString SetupFileName;  // set only with NewerVersion
  bool IsCritical() const { return Importance == QLatin1String("Critical"); }
};

// Plain ordinal comparison of the two texts, code unit by code unit, the shorter first when one
// begins the other: the server's version strings sort as texts in release order.
bool IsNewerVersion(const QString& serverVersion, const QString& ownVersion);

// An installer name from the server is a URL part and the preset name of the saved file: it may
// not lead anywhere else. Refused: empty (after trimming), ".", a path separator ("/", "\"), "..",
// a drive or stream colon (":"), control and invisible format characters.
bool IsSafeInstallerName(const QString& name);

// Reads the local copy of the information file (section "Mirvalt": "LastVersion",
// "Importance", "SetupFileName") against the own version. Failed when the copy cannot be read.
TCheckResult ReadUpdateInfo(const QString& localCopy, const QString& ownVersion);

// The update server's information file, the local copy's name in the data folder and the
// bound on its size: a few lines, never more than this.
inline constexpr char UpdateInfoFileName[] = "last_versions.ini";
inline constexpr qint64 MaxUpdateInfoSize = 64 * 1024;
// The bound on an installer: far above any real one, far below what fills a disk by surprise.
inline constexpr qint64 MaxInstallerSize = 1024LL * 1024 * 1024;
