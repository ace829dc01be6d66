#pragma once
#include <QList>
#include <QPoint>
#include <QStringList>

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
};
