#pragma once
#include <QString>

#include "compose/LayoutModel.h"

class TIniFile;

// Layout files (.blf): profile text with one section per line (X, Y, L) in the order of the
// line lists, then NonLinesData with the Y of the four last/first lines whose own sections are
// never read back, and the page size.

// A layout file we write is about 1.5 KB; anything far larger is not one, and reading it would
// only stall the window. Such a file is neither read nor written over.
constexpr qint64 MaxLayoutFileSize = 256 * 1024;

// Values a file may give. A value outside reads as its default, as a non-number does: no blank
// is larger than a metre, and larger numbers would only overflow the pixel arithmetic or ask
// for preview images no machine can hold.
constexpr int MaxLayoutCoordinate = TLayoutModel::MaxCoordinate;  // |X|, |Y| and the length, mm
constexpr int MaxLayoutPageSize = TLayoutModel::MaxPageSize;      // page width and height, 1 mm up

// The layout's values into the lines and the page size; every value that is missing, empty,
// not a number or out of bounds takes its default. Linked coordinates are read as the file has
// them: the caller displays and applies the fields afterwards, and that puts them right.
void ReadLayout(const TIniFile& ini, TLayoutModel& layout);
// The file into the lines and the page size. A missing file, an empty name, and a file that is
// not a regular file, too large or unreadable all read as empty (every value its default).
// True when the file itself was read.
bool LoadLayoutFile(const QString& fileName, TLayoutModel& layout);

// Every line in table order with X, Y and L, then NonLinesData; keys already there are
// replaced in place, everything else in the profile stays.
void WriteLayout(const TLayoutModel& layout, TIniFile& ini);
// The layout into the file, keeping its other sections and keys; the file is written whole or
// not at all. A file that is there but cannot be read first (a folder, too large, no
// permission) is refused rather than replaced, so what else it holds is not lost. False with
// the reason, in Ukrainian, in error.
bool SaveLayoutFile(const QString& fileName, const TLayoutModel& layout, QString* error = nullptr);

// A Y value as the file holds it: general format with at most 15 significant digits (22.0 is
// "22", float noise from 0.2 mm steps is gone), ASCII digits, and the system's decimal
// separator when that is a comma, else a point, so that every reader takes it back.
QString LayoutYText(double y);
