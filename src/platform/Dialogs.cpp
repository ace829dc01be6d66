#include "platform/Dialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QGroupBox>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <memory>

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

QFontDialog* NewFontDialog(QWidget* parent, const QFont& font, const std::function<void(const QFont&)>& apply) {
  auto* dlg = new QFontDialog(parent);
  dlg->setObjectName(QStringLiteral("FontDlg"));
  // Qt's own dialog: a native one could not take the Apply button.
  dlg->setOptions(QFontDialog::DontUseNativeDialog | QFontDialog::ScalableFonts);
  dlg->setCurrentFont(font);
  // Colour, underline and strike-out are not ours to choose; QFontDialog has no option to hide
  // its effects group, so the group holding the check boxes is hidden here and the effects are
  // dropped again when the font is taken over.
  for (QGroupBox* group : dlg->findChildren<QGroupBox*>())
    if (!group->findChildren<QCheckBox*>().isEmpty()) group->hide();
  if (auto* box = dlg->findChild<QDialogButtonBox*>()) {
    QPushButton* applyButton = box->addButton(QDialogButtonBox::Apply);
    applyButton->setText(QStringLiteral("Застосувати"));
    applyButton->setObjectName(QStringLiteral("btnApply"));
    QObject::connect(applyButton, &QPushButton::clicked, dlg, [dlg, apply] {
      if (apply) apply(dlg->currentFont());
    });
  }
  return dlg;
}

bool TQtDialogs::chooseFont(QWidget* parent, QFont& font, const std::function<void(const QFont&)>& apply) {
  std::unique_ptr<QFontDialog> dlg(NewFontDialog(parent, font, apply));
  if (dlg->exec() != QDialog::Accepted) return false;
  font = dlg->selectedFont();
  return true;
}

bool TQtDialogs::printDialog(QWidget* parent, QPrinter& printer) {
  QPrintDialog dlg(&printer, parent);
  dlg.setObjectName(QStringLiteral("PrintDlg"));
  // One page is printed whatever is chosen: the range is preset to pages, copies are ours.
  dlg.setPrintRange(QAbstractPrintDialog::PageRange);
  dlg.setMinMax(1, 1);
  dlg.setFromTo(1, 1);
  return dlg.exec() == QDialog::Accepted;
}
