#pragma once

class QAction;
class QToolButton;
class QWidget;

// A ribbon button for a command: picture over caption, named after the command.
QToolButton* NewRibbonButton(QWidget* page, QAction* action);
