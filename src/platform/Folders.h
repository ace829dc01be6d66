#pragma once
#include <QString>

// The program's folder (where the template lies) and the user's data folder (where the
// settings file lives), both with a trailing separator.
QString ProgramFolderPath();

// A file that ships with the program, such as the sheet template: beside the executable (the
// build tree, Windows), else in the installed data folder next to the program's folder
// ("../share/mirvalt/" on Linux). The path beside the executable when neither holds the file.
QString ProgramFilePath(const QString& programFolder, const QString& name);

// Resolves and creates the data folder "<application data>/Mirvalt/": on Windows the roaming
// application-data folder (AppData\Roaming), which follows the user over a school network with
// roaming profiles; elsewhere the configuration folder (~/.config). When that cannot be had,
// the generic data folder once. Returns the empty text when no folder can be had; the program
// then works without keeping settings.
QString ResolveDataFolder();

// The folder a QStandardPaths location names without the organization and application folders
// Qt appends to it, each only when set; empty when the location does not end in them.
QString WithoutApplicationFolders(const QString& location, const QString& organization,
                                  const QString& application);

// Puts the data folder at folder (created by ResolveDataFolder) instead of the user's, for the
// whole process; an empty text goes back to the user's. Tests give each program its own folder
// this way on every system, where redirecting the home folder works only on some.
void OverrideDataFolder(const QString& folder);
