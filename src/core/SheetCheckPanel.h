#pragma once
#include <QFrame>
#include <QList>
#include <QStringList>

#include "data/SheetCheck.h"

class QLabel;
class QListWidget;
class QToolButton;

// The column beside the graduates that lists what the check of the imported class found: one
// entry a problem, readable in a narrow column. It knows nothing of the window: it is given the
// problems and the graduates' names, and says which problem was chosen.
class TSheetCheckPanel : public QFrame {
  Q_OBJECT
 public:
  // The column's width while the window has room, and the narrowest it gives way to.
  static constexpr int PreferredWidth = 320;
  static constexpr int NarrowestWidth = 200;

  explicit TSheetCheckPanel(QWidget* parent = nullptr);

  // The list anew; names[i] is the full name of graduate i. The entry that was current stays
  // current while the same problem is still found; an unchanged list is left as it is.
  void SetProblems(const QList<TSheetProblem>& problems, const QStringList& names);
  const QList<TSheetProblem>& Problems() const { return FProblems; }

  // What an entry says: the row and the name, the column, what was found, the explanation.
  static QString ItemText(const TSheetProblem& problem, const QString& name);

  QLabel* lblTitle = nullptr;
  QToolButton* btnClose = nullptr;
  QListWidget* lbProblems = nullptr;
  QLabel* lblNone = nullptr;  // over the empty list

 Q_SIGNALS:
  // A problem clicked, or Enter pressed on it: its index in Problems().
  void problemChosen(int index);
  void closeRequested();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QList<TSheetProblem> FProblems;
  QStringList FNames;
};
