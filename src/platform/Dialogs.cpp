#include "platform/Dialogs.h"

#include <QFileDialog>
#include <QMenu>

QMessageBox::StandardButton TQtDialogs::message(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                                                QMessageBox::StandardButtons buttons,
                                                QMessageBox::StandardButton defaultButton) {
  QMessageBox box(icon, ProgramCaption(), text, buttons, parent);
  if (defaultButton != QMessageBox::NoButton) box.setDefaultButton(defaultButton);
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

QString TQtDialogs::openFileName(QWidget* parent, const QString& title, const QString& dir, const QString& filter) {
  return QFileDialog::getOpenFileName(parent, title, dir, filter);
}

QString TQtDialogs::saveFileName(QWidget* parent, const QString& title, const QString& dir, const QString& filter) {
  return QFileDialog::getSaveFileName(parent, title, dir, filter);
}

void TQtDialogs::popupMenu(QMenu* menu, const QPoint& screenPos) {
  if (menu) menu->popup(screenPos);
}
