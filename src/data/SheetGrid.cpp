#include "data/SheetGrid.h"

#include "platform/AppError.h"

const QString& TSheetGrid::at(int row, int col) const {
  if (!contains(row, col))
    throw TAppError(QStringLiteral("Звернення до клітинки за межами таблиці (рядок %1, стовпець %2)").arg(row).arg(col));
  return FCells[qsizetype(row - 1) * FCols + (col - 1)];
}

void TSheetGrid::set(int row, int col, const QString& text) {
  if (!contains(row, col)) return;
  FCells[qsizetype(row - 1) * FCols + (col - 1)] = text;
}
