#pragma once
#include <QFrame>

class QLabel;
class QProgressBar;
class QPushButton;

// The panel shown over the window during long operations, with the stop button.
class TWaitPanel : public QFrame {
  Q_OBJECT
public:
  explicit TWaitPanel(QWidget* parent);

  QLabel* lblWaitStatus;
  QLabel* lblWaitDetails;
  QProgressBar* ProgressBar;
  QPushButton* btnStop;
};
