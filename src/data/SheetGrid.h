#pragma once
#include <QList>
#include <QString>

// A rectangle of cell texts read from a sheet, indexed as the sheet counts: row 1 and column 1
// are the first row and column of the grid (the import always starts the grid at A1).
class TSheetGrid {
public:
  TSheetGrid() = default;
  TSheetGrid(int rows, int cols) : FRows(rows), FCols(cols), FCells(qsizetype(rows) * cols) {}

  int rowCount() const { return FRows; }
  int colCount() const { return FCols; }
  bool isEmpty() const { return FRows == 0 || FCols == 0; }

  // A cell outside the grid has no value: reading it is an error, as reading past the end
  // of the sheet's value array is.
  bool contains(int row, int col) const { return row >= 1 && col >= 1 && row <= FRows && col <= FCols; }
  const QString& at(int row, int col) const;
  void set(int row, int col, const QString& text);

private:
  int FRows = 0;
  int FCols = 0;
  QList<QString> FCells;
};
