/*
 * Builds named commands and the ribbon buttons that show them, each owned by the object or page it
 * is created on.
 */
#include "core/Ribbon.h"

#include <QAction>
#include <QToolButton>

QToolButton* NewRibbonButton(QWidget* page, QAction* action) {
  auto* button = new QToolButton(page);
  button->setDefaultAction(action);
  button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  button->setAutoRaise(true);
  // Example: a command named "Open" gets a button named "btn_Open".
  button->setObjectName(QStringLiteral("btn_") + action->objectName());
  return button;
}

QAction* NewCommand(QObject* owner, const char* name, const QString& caption, const QIcon& icon) {
  auto* action = new QAction(icon, caption, owner);
  action->setObjectName(QLatin1String(name));
  return action;
}
