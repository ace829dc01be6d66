/*
 * Bounds-checked access to the grid's cells: reading outside throws the error the user reads,
 * while writing outside does nothing.
 */
#include "data/SheetGrid.h"

#include "data/ReadBudget.h"
#include "platform/AppError.h"

const QString& TSheetGrid::at(int row, int col) const {
  if (!contains(row, col))
    throw TAppError(
        QStringLiteral("У відомості бракує клітинки %1. Перевірте, чи відомість заповнено за шаблоном.")
            .arg(CellName(row, col)));
  // Row-major from 1: row 2, column 3 of a grid five columns wide gives index 7.
  return FCells[qsizetype(row - 1) * FCols + (col - 1)];
}

void TSheetGrid::set(int row, int col, const QString& text) {
  if (!contains(row, col)) return;
  FCells[qsizetype(row - 1) * FCols + (col - 1)] = text;
}
