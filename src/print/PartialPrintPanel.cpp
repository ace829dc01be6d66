/*
 * Builds the print-options panel over a list of actions owned by its caller and keeps one check
 * box in step with each action. A click on a box sets its action and emits optionsChanged. The
 * three bulk buttons go through SetAll, which sets every action and emits once. Boxes follow their
 * actions through toggled, so a change made elsewhere also shows here.
 */
#include "print/PartialPrintPanel.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Each setChecked that changes an action emits its toggled signal and so updates its box.
// optionsChanged is emitted once at the end, even when no action changed.
template <typename Rule>
void TPartialPrintPanel::SetAll(Rule rule) {
  for (QAction* option : FOptions) option->setChecked(rule(option->isChecked()));
  Q_EMIT optionsChanged();
}

TPartialPrintPanel::TPartialPrintPanel(QWidget* parent, const QList<QAction*>& options,
                                       const QStringList& captions, int frontCount)
    : QFrame(parent), FOptions(options) {
  setObjectName(QStringLiteral("PartialPrintPanel"));
  setFrameShape(QFrame::StyledPanel);
  setFrameShadow(QFrame::Raised);
  setAutoFillBackground(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(10, 8, 10, 8);

  auto* title = new QLabel(QStringLiteral("Друкувати:"), this);
  title->setObjectName(QStringLiteral("lblPartialPrintTitle"));
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  layout->addWidget(title);

  for (int i = 0; i < FOptions.size(); ++i) {
    // The separator goes above the option at index frontCount. With frontCount 0 it heads the
    // list; with frontCount at or past the count, no separator is added.
    if (i == frontCount) {
      auto* separator = new QFrame(this);
      separator->setObjectName(QStringLiteral("PartialPrintSeparator"));
      separator->setFrameShape(QFrame::HLine);
      separator->setFrameShadow(QFrame::Sunken);
      layout->addWidget(separator);
    }
    QAction* option = FOptions[i];
    // A missing caption falls back to the action's own text.
    auto* box = new QCheckBox(captions.value(i, option->text()), this);
    // The box's name is cb plus the action's name after its first two characters; for example, an
    // action named acBack gives cbBack.
    box->setObjectName(QStringLiteral("cb") + option->objectName().mid(2));
    box->setToolTip(option->toolTip());
    box->setChecked(option->isChecked());
    // The box follows its option whoever changes it; a click changes the option and reports.
    connect(option, &QAction::toggled, box, &QCheckBox::setChecked);
    // clicked comes only from the user, not from setChecked, so a change arriving through toggled
    // does not report optionsChanged again or loop back.
    connect(box, &QCheckBox::clicked, this, [this, option](bool checked) {
      option->setChecked(checked);
      Q_EMIT optionsChanged();
    });
    OptionBoxes << box;
    layout->addWidget(box);
  }

  auto button = [this](const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QLatin1String(name));
    return b;
  };
  btnCheckAll = button("btnCheckAll", QStringLiteral("Відмітити всі"));
  btnUncheckAll = button("btnUncheckAll", QStringLiteral("Зняти всі"));
  btnInvert = button("btnInvert", QStringLiteral("Інвертувати вибір"));
  btnClose = button("btnClosePartialPrint", QStringLiteral("Закрити"));
  auto* left = new QVBoxLayout;
  left->addWidget(btnCheckAll);
  left->addWidget(btnUncheckAll);
  left->addWidget(btnInvert);
  auto* rows = new QHBoxLayout;
  rows->addLayout(left);
  rows->addStretch(1);
  rows->addWidget(btnClose, 0, Qt::AlignBottom);
  layout->addSpacing(6);
  layout->addLayout(rows);

  connect(btnCheckAll, &QPushButton::clicked, this, [this] { SetAll([](bool) { return true; }); });
  connect(btnUncheckAll, &QPushButton::clicked, this, [this] { SetAll([](bool) { return false; }); });
  connect(btnInvert, &QPushButton::clicked, this, [this] { SetAll([](bool on) { return !on; }); });
  connect(btnClose, &QPushButton::clicked, this, &TPartialPrintPanel::closeClicked);

  adjustSize();
  hide();
}

// True for an empty list of options.
bool TPartialPrintPanel::AllOn() const {
  for (const QAction* option : FOptions)
    if (!option->isChecked()) return false;
  return true;
}
