#pragma once

#include <QString>

// The program's own version: what the update check compares, what the about window and the title show.
inline constexpr char OwnVersionString[] = "2023-11.0.1.0";
QString ProgramVersion();  // "11.0.1.0": after the first "-"
QString ProductVersion();  // "11.0.1"
