#pragma once
#include <QString>

// Why a file operation failed, as the system tells it, in short Ukrainian words a secretary can
// act on. The system's own texts are English (or the language of the system) and Qt's texts
// are English; neither is shown.

// Whether the failing call was writing (saving, creating, replacing) or reading a file: "no
// permission" and "does not exist" say different things in each case.
enum class TFileAccess { Write, Read };

// The error code of the platform call that has just failed: errno, or GetLastError() on
// Windows. Read it right after the failing call, before anything else can change it.
int LastSystemError();

// The text for a code of this platform (errno, or a Windows system error code).
QString SystemReasonText(int code, TFileAccess access = TFileAccess::Write);

// The two tables behind it, both built everywhere so that both can be checked on any system.
QString ErrnoReasonText(int code, TFileAccess access = TFileAccess::Write);
QString WindowsErrorReasonText(quint32 code, TFileAccess access = TFileAccess::Write);
