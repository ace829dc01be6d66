/*
 * Builds the wait panel as a fixed-size framed box holding, from top to bottom, a bold title,
 * status and detail labels, a progress bar without text, and a stop button at the right. It starts
 * hidden. The two labels, the bar and the button are public members, for the owner to fill, show
 * and connect.
 */
#include "core/WaitPanel.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TWaitPanel::TWaitPanel(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("WaitPanel"));
  setFrameShape(QFrame::StyledPanel);
  // Fills the background so the panel covers the widgets under it rather than letting them show
  // through.
  setAutoFillBackground(true);
  setFixedSize(360, 150);
  auto* layout = new QVBoxLayout(this);
  auto* title = new QLabel(QStringLiteral("Зачекайте, будь ласка..."), this);
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  lblWaitStatus = new QLabel(this);
  lblWaitStatus->setObjectName(QStringLiteral("lblWaitStatus"));
  lblWaitDetails = new QLabel(this);
  lblWaitDetails->setObjectName(QStringLiteral("lblWaitDetails"));
  ProgressBar = new QProgressBar(this);
  ProgressBar->setObjectName(QStringLiteral("WaitProgressBar"));
  ProgressBar->setTextVisible(false);
  btnStop = new QPushButton(QStringLiteral("Зупинити"), this);
  btnStop->setObjectName(QStringLiteral("btnStop"));
  layout->addWidget(title);
  layout->addWidget(lblWaitStatus);
  layout->addWidget(lblWaitDetails);
  layout->addWidget(ProgressBar);
  layout->addWidget(btnStop, 0, Qt::AlignRight);
  hide();
}
