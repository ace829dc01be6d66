/*
 * Stands in for the dialog interface in tests. Each call records what it was asked in public lists
 * and answers from scripted lists, taking their entries front first, with a fixed answer once a
 * script runs out.
 */
#include "FakeDialogs.h"

QMessageBox::StandardButton TFakeDialogs::message(QWidget*, QMessageBox::Icon icon, const QString& text,
                                                  QMessageBox::StandardButtons buttons,
                                                  QMessageBox::StandardButton defaultButton) {
  messages.append({icon, text, buttons});
  // Scripted answers come first, then the caller's default, then Ok if it is offered; a Yes/No
  // question with no default and no script ends as NoButton.
  if (!answers.isEmpty()) return answers.takeFirst();
  if (defaultButton != QMessageBox::NoButton) return defaultButton;
  return buttons.testFlag(QMessageBox::Ok) ? QMessageBox::Ok : QMessageBox::NoButton;
}

QString TFakeDialogs::openFileName(QWidget*, const QString&, const QString&, const QString& filter) {
  openFilters.append(filter);
  return openAnswers.isEmpty() ? QString() : openAnswers.takeFirst();
}

QString TFakeDialogs::saveFileName(QWidget*, const QString&, const QString&, const QString& filter) {
  openFilters.append(filter);
  return saveAnswers.isEmpty() ? QString() : saveAnswers.takeFirst();
}

void TFakeDialogs::popupMenu(QMenu* menu, const QPoint& screenPos) {
  popupMenus.append(menu);
  popups.append(screenPos);
}

bool TFakeDialogs::chooseFont(QWidget*, QFont& font, const std::function<void(const QFont&)>& apply) {
  fontRequests.append(font);
  // This loop empties fontApplies, so only the first font dialog of a test presses Apply; each
  // press reaches the apply callback when one is given.
  while (!fontApplies.isEmpty()) {
    const QFont applied = fontApplies.takeFirst();
    if (apply) apply(applied);
  }
  const std::optional<QFont> answer = fontAnswers.isEmpty() ? std::nullopt : fontAnswers.takeFirst();
  if (!answer) return false;
  font = *answer;
  return true;
}

bool TFakeDialogs::printDialog(QWidget*, QPrinter&) {
  ++printDialogs;
  return printAnswers.isEmpty() ? true : printAnswers.takeFirst();
}
