#pragma once
#include <QFont>
#include <QList>
#include <QPoint>
#include <QStringList>
#include <optional>

#include "platform/Dialogs.h"

// Records every question and answers from a script, so no test ever blocks on a dialog.
class TFakeDialogs : public IDialogs {
public:
  struct Message {
    QMessageBox::Icon icon;
    QString text;
    QMessageBox::StandardButtons buttons;
  };

  QList<Message> messages;
  QList<QMessageBox::StandardButton> answers;  // taken in order; Ok/first button when empty
  QStringList openAnswers;                     // file names for open dialogs, in order
  QStringList openFilters;                     // the filters the dialogs were given
  QStringList saveAnswers;
  QList<QPoint> popups;
  QList<QMenu*> popupMenus;

  QMessageBox::StandardButton message(QWidget*, QMessageBox::Icon icon, const QString& text,
                                      QMessageBox::StandardButtons buttons,
                                      QMessageBox::StandardButton defaultButton) override;
  QString openFileName(QWidget*, const QString&, const QString&, const QString& filter) override;
  QString saveFileName(QWidget*, const QString&, const QString&, const QString& filter) override;
  void popupMenu(QMenu* menu, const QPoint& screenPos) override;

  // Font dialogs: each records the font it was opened on, presses Apply with each font of
  // fontApplies (all of them, in the first dialog), then ends with the next of fontAnswers:
  // a font means OK with it, nullopt means Cancel; Cancel when the list is empty.
  QList<QFont> fontRequests;
  QList<QFont> fontApplies;
  QList<std::optional<QFont>> fontAnswers;
  bool chooseFont(QWidget*, QFont& font, const std::function<void(const QFont&)>& apply) override;

  // Print dialogs: each is counted and ends with the next of printAnswers (true confirms with
  // the printer as it is, false cancels); confirmed when the list is empty.
  int printDialogs = 0;
  QList<bool> printAnswers;
  bool printDialog(QWidget*, QPrinter& printer) override;
};
