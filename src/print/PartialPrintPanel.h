#pragma once
#include <QFrame>
#include <QList>

class QAction;
class QCheckBox;
class QPushButton;

// The floating panel of the nine print options: one check box per option, the front ones above
// a separator and the back ones below it, and buttons that set, clear or flip them all. The
// options themselves are the window's commands; the panel only changes them and says so.
class TPartialPrintPanel : public QFrame {
  Q_OBJECT
 public:
  // The options in the order they are listed: frontCount front ones, then the back ones. Each
  // check box shows the caption of the same index.
  TPartialPrintPanel(QWidget* parent, const QList<QAction*>& options, const QStringList& captions,
                     int frontCount);

  QList<QCheckBox*> OptionBoxes;  // in the order of the options
  QPushButton* btnCheckAll = nullptr;
  QPushButton* btnUncheckAll = nullptr;
  QPushButton* btnInvert = nullptr;
  QPushButton* btnClose = nullptr;

  bool AllOn() const;

 Q_SIGNALS:
  // One or more options have been changed from the panel.
  void optionsChanged();
  void closeClicked();

 private:
  // Sets each option to what rule makes of its state, then reports once.
  template <typename Rule>
  void SetAll(Rule rule);

  QList<QAction*> FOptions;
};
