#pragma once
#include <QStringList>

// The files named on the program's command line ("mirvalt file.xlsx", the desktop's "Open with"),
// as absolute paths: the arguments after the program's name that are not options ("-..."),
// everything after "--", and "file:" addresses as their local paths. Qt's own options are
// already gone from the arguments QApplication leaves.
QStringList FilesFromArguments(const QStringList& arguments);
