#pragma once
#include <QIcon>
#include <QString>

class QObject;

class QAction;
class QToolButton;
class QWidget;

// A ribbon button for a command: picture over caption, named after the command.
QToolButton* NewRibbonButton(QWidget* page, QAction* action);

// A command of the window, named so that tests and the ribbon find it.
QAction* NewCommand(QObject* owner, const char* name, const QString& caption, const QIcon& icon = QIcon());
