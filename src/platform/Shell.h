#pragma once
#include <QString>
#include <functional>

class QUrl;

// True when the file is a spreadsheet workbook or template we can import: Excel types by name
// or content, and OpenDocument spreadsheets.
bool IsWorkbookFile(const QString& path);

// Opens a document with the desktop's default action. False when the desktop refuses.
bool OpenWithDefaultAction(const QString& path);

// Opens a web address in the desktop's default browser. False when the desktop refuses (no
// browser, no handler for the address's scheme).
bool OpenUrl(const QUrl& url);

// What OpenUrl hands the address to: the desktop's own services unless replaced, so a test can
// have the desktop refuse. An empty function puts the desktop's own back; returns the one before.
using TUrlOpener = std::function<bool(const QUrl&)>;
TUrlOpener SetUrlOpener(TUrlOpener opener);
