/*
 * Three event filters that see mouse events before their widgets do, each parented to the object
 * it watches so it is destroyed with it. Only the ribbon filter ever stops an event.
 */
#include "core/ClickFilters.h"

#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QTabBar>

TRibbonPageSwitch::TRibbonPageSwitch(QTabBar* bar, QWidget* window, bool& switching)
    : QObject(bar), FBar(bar), FWindow(window), FSwitching(switching) {
  bar->installEventFilter(this);
}

bool TRibbonPageSwitch::eventFilter(QObject* watched, QEvent* event) {
  // While the shared flag is set, presses pass through untouched.
  if (watched != FBar || event->type() != QEvent::MouseButtonPress || FSwitching) return false;
  const auto* press = static_cast<QMouseEvent*>(event);
  if (press->button() != Qt::LeftButton) return false;
  const int index = FBar->tabAt(press->position().toPoint());
  if (index < 0 || index == FBar->currentIndex() || !FBar->isTabEnabled(index)) return false;

  FSwitching = true;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Pending non-input events run first, so the wait cursor shows before the new page is built.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  FWindow->setUpdatesEnabled(false);
  // The press goes straight to the tab bar's own handler. Returning true afterwards stops the bar
  // from receiving it a second time.
  static_cast<QObject*>(FBar)->event(event);  // the tab bar switches the page here
  FWindow->setUpdatesEnabled(true);
  FWindow->update();
  QApplication::restoreOverrideCursor();
  FSwitching = false;
  return true;
}

TListPressWatch::TListPressWatch(QListWidget* list) : QObject(list), FList(list) {
  // A list's mouse presses arrive at its viewport, and this filter sees them before the list
  // changes its current row.
  list->viewport()->installEventFilter(this);
}

bool TListPressWatch::eventFilter(QObject*, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
    FRowAtPress = FList->currentRow();
  return false;
}

TScreenMouseWatch::TScreenMouseWatch(QWidget* widget, THandler handler)
    : QObject(widget), FHandler(std::move(handler)) {
  widget->installEventFilter(this);
}

bool TScreenMouseWatch::eventFilter(QObject*, QEvent* event) {
  QEvent::Type type = event->type();
  if (type == QEvent::MouseButtonDblClick) type = QEvent::MouseButtonPress;
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
    return false;
  const auto* mouse = static_cast<QMouseEvent*>(event);
  FHandler(type, mouse->button(), mouse->globalPosition().toPoint());
  return false;
}
