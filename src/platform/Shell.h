#pragma once
#include <QString>

// True when the file is a spreadsheet workbook or template we can import: Excel types by name
// or content, and OpenDocument spreadsheets.
bool IsWorkbookFile(const QString& path);

// Opens a document with the desktop's default action. False when the desktop refuses.
bool OpenWithDefaultAction(const QString& path);
