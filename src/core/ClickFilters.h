#pragma once
#include <QEvent>
#include <QObject>
#include <QPoint>
#include <functional>

class QListWidget;
class QTabBar;
class QWidget;

// Event filters that tell the window's mouse clicks apart where the widgets' own signals do not.

// A left press on another ribbon tab switches the page with the window's painting suspended
// under the wait cursor, so the new page appears at once without flicker; painting and the
// cursor come back as soon as the tab bar has taken the press, whatever it did with it. Other
// buttons switch no page and suspend nothing. switching is set while a switch runs.
class TRibbonPageSwitch : public QObject {
 public:
  TRibbonPageSwitch(QTabBar* bar, QWidget* window, bool& switching);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QTabBar* FBar;
  QWidget* FWindow;
  bool& FSwitching;
};

// Remembers which row of a list was current when a mouse button went down on it, so a click on
// the row that was already current can be told from one that selects another row.
class TListPressWatch : public QObject {
 public:
  explicit TListPressWatch(QListWidget* list);
  bool WasCurrentAtPress(int row) const { return row >= 0 && row == FRowAtPress; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QListWidget* FList;
  int FRowAtPress = -1;
};

// Hands every press, move and release of a mouse button on a widget to a handler, with the
// pointer's place on the screen, before the widget sees it: where the widget moves under the
// pointer (a page panned by dragging), only the screen tells how far the hand moved. The second
// press of a quick double click comes as a press.
class TScreenMouseWatch : public QObject {
 public:
  using THandler = std::function<void(QEvent::Type type, Qt::MouseButton button, const QPoint& screen)>;
  TScreenMouseWatch(QWidget* widget, THandler handler);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  THandler FHandler;
};
