#pragma once
#include <QList>
#include <QString>
#include <array>

// The class of blank of a page, a layout line or a setting. Ordinals are stored in files.
enum TClassNum { cnNone = 0, cn9 = 1, cn11 = 2, cnAll = 3, cn11_Old = 4 };

// One graduate: the texts of one row of the evaluation sheet as typed, plus what is derived
// while reading the row.
struct TPupil {
  QString FIO;
  bool IsFemale = false;
  QString Seria;
  QString Number;
  QString RegNum;
  QList<QString> Marks;
  int SubjCount = 0;
  QList<QString> DPA;
  bool bDpaWasEmpty = true;
  QString Average12;
  QString Average200;
  std::array<QString, 5> Facults;
  QString Get;
  QString Medal;
  QString Award;
};
