#pragma once
#include <QString>

// The program's folder (where the template lies) and the user's data folder (where the
// settings file lives), both with a trailing separator.
QString ProgramFolderPath();

// Resolves and creates the data folder "<application data>/Mirvalt/". Returns the empty text
// when no folder can be had; the program then works without keeping settings.
QString ResolveDataFolder();
