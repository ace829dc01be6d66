/*
 * Builds the floating printer-adaptation panel and moves data between its widgets and the measured
 * marks and correction structures. The constructor creates the caption bar, the instruction, four
 * millimetre edits with the mark-2-only box, the correction labels and the buttons, then fills the
 * edits with default marks and starts hidden at its natural size. Button clicks are only forwarded
 * as the panel's own signals. Measured and ShowMeasured read and write the edits, and
 * ShowCorrection rewrites the two labels. The caption bar's mouse events come through eventFilter,
 * which moves the panel inside its parent while the left button is held, carrying FDragging and
 * FDragOffset from press to move to release.
 */
#include "print/AdaptToPrinterPanel.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString kInstruction = QStringLiteral(
    "На роздрукованій тестовій розмітці\nвиміряйте в міліметрах відстані\nвід лівого та від верхнього країв "
    "паперу\nдо центрів міток");
constexpr double kNoBound = 99999.9;  // the edits take any measurement the user types

// A distance in millimetres with one decimal. The system's decimal separator is what it shows;
// the other one is taken too when typed, as rulers and habits differ.
class TMillimetreEdit : public QDoubleSpinBox {
 public:
  // One decimal with a step of 0.1 mm; the symmetric range of plus or minus kNoBound also admits
  // negative values.
  TMillimetreEdit(const QString& name, QWidget* parent) : QDoubleSpinBox(parent) {
    setObjectName(name);
    setDecimals(1);
    setSingleStep(0.1);
    setRange(-kNoBound, kNoBound);
    setAlignment(Qt::AlignRight);
  }
  // Rewrites the typed text in place before the base check, so the field itself shows the locale's
  // separator: with a comma locale, typing 12.5 leaves 12,5 in the edit and is judged as that.
  QValidator::State validate(QString& input, int& pos) const override {
    input = WithLocaleSeparator(input);
    return QDoubleSpinBox::validate(input, pos);
  }
  // Converts the same way, so text that reaches conversion with the other separator still yields
  // its number instead of failing the base parse.
  double valueFromText(const QString& text) const override {
    return QDoubleSpinBox::valueFromText(WithLocaleSeparator(text));
  }

 private:
  // Replaces every occurrence of the other separator with the locale's own. The other separator is
  // a point when the locale uses a comma, and a comma otherwise.
  QString WithLocaleSeparator(QString text) const {
    const QString point = locale().decimalPoint();
    const QString other = point == QStringLiteral(",") ? QStringLiteral(".") : QStringLiteral(",");
    return text.replace(other, point);
  }
};
}  // namespace

TAdaptToPrinterPanel::TAdaptToPrinterPanel(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("AdaptToPrinterPanel"));
  setFrameShape(QFrame::StyledPanel);
  setFrameShadow(QFrame::Raised);
  setAutoFillBackground(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(1, 1, 1, 8);

  // The caption bar: drag it to move the panel; "X" closes.
  CaptionBar = new QWidget(this);
  CaptionBar->setObjectName(QStringLiteral("AdaptCaptionBar"));
  CaptionBar->setAutoFillBackground(true);
  CaptionBar->setBackgroundRole(QPalette::Highlight);
  CaptionBar->setForegroundRole(QPalette::HighlightedText);
  CaptionBar->setCursor(Qt::SizeAllCursor);
  // Mouse events of the caption bar go to eventFilter below, which does the dragging.
  CaptionBar->installEventFilter(this);
  auto* bar = new QHBoxLayout(CaptionBar);
  bar->setContentsMargins(8, 2, 2, 2);
  auto* caption = new QLabel(QStringLiteral("Підлаштування до принтера"), CaptionBar);
  caption->setObjectName(QStringLiteral("lblAdaptCaption"));
  caption->setForegroundRole(QPalette::HighlightedText);
  QFont bold = caption->font();
  bold.setBold(true);
  caption->setFont(bold);
  btnCloseX = new QToolButton(CaptionBar);
  btnCloseX->setObjectName(QStringLiteral("btnCloseX"));
  btnCloseX->setText(QStringLiteral("X"));
  btnCloseX->setToolTip(QStringLiteral("Закрити"));
  btnCloseX->setAutoRaise(true);
  bar->addWidget(caption, 1);
  bar->addWidget(btnCloseX);
  layout->addWidget(CaptionBar);

  auto* body = new QGridLayout;
  body->setContentsMargins(10, 4, 10, 0);
  layout->addLayout(body);

  lblInstruction = new QLabel(kInstruction, this);
  lblInstruction->setObjectName(QStringLiteral("lblInstruction"));
  body->addWidget(lblInstruction, 0, 0);

  auto button = [this](const char* name, const QString& text) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(QLatin1String(name));
    return b;
  };
  btnPrintTestSheet = button("btnPrintTestSheet", QStringLiteral("Роздрукувати\nтестову розмітку"));
  btnCalcCorrection = button("btnCalcCorrection", QStringLiteral("Розрахувати\nкорекцію"));
  btnCancelCorrection = button("btnCancelCorrection", QStringLiteral("Скасувати корекцию"));
  btnClose = button("btnCloseAdapt", QStringLiteral("Закрити"));
  body->addWidget(btnPrintTestSheet, 0, 1);

  gbMeasured = new QGroupBox(QStringLiteral("Виміряне"), this);
  gbMeasured->setObjectName(QStringLiteral("gbMeasured"));
  auto* grid = new QGridLayout(gbMeasured);
  // Each mark takes two grid columns, label then edit: mark 1 uses columns 0 and 1, mark 2 uses
  // columns 2 and 3, and each label's buddy is its edit.
  auto edit = [this, grid](const char* name, const QString& label, int row, int column) {
    auto* e = new TMillimetreEdit(QLatin1String(name), gbMeasured);
    auto* l = new QLabel(label, gbMeasured);
    l->setBuddy(e);
    grid->addWidget(l, row, column * 2);
    grid->addWidget(e, row, column * 2 + 1);
    return e;
  };
  edXFact1 = edit("edXFact1", QStringLiteral("Зліва (мітка 1)"), 0, 0);
  edYFact1 = edit("edYFact1", QStringLiteral("Зверху (мітка 1)"), 1, 0);
  edXFact2 = edit("edXFact2", QStringLiteral("Зліва (мітка 2)"), 0, 1);
  edYFact2 = edit("edYFact2", QStringLiteral("Зверху (мітка 2)"), 1, 1);
  cbCross2Only = new QCheckBox(QStringLiteral("Використовувати тільки мітку 2 !"), gbMeasured);
  cbCross2Only->setObjectName(QStringLiteral("cbCross2Only"));
  // Row 2, spanning all four columns under both marks.
  grid->addWidget(cbCross2Only, 2, 0, 1, 4);
  body->addWidget(gbMeasured, 1, 0);
  auto* actions = new QVBoxLayout;
  actions->addWidget(btnCalcCorrection);
  actions->addWidget(btnCancelCorrection);
  actions->addStretch(1);
  body->addLayout(actions, 1, 1);

  lblXcorr = new QLabel(QStringLiteral("Корекція по горизонталі: 0 мм"), this);
  lblXcorr->setObjectName(QStringLiteral("lblXcorr"));
  lblYcorr = new QLabel(QStringLiteral("Корекція по вертикалі: 0 мм"), this);
  lblYcorr->setObjectName(QStringLiteral("lblYcorr"));
  auto* labels = new QVBoxLayout;
  labels->addWidget(lblXcorr);
  labels->addWidget(lblYcorr);
  body->addLayout(labels, 2, 0);
  body->addWidget(btnClose, 2, 1, Qt::AlignBottom);

  // Starts the edits at a default-constructed TMeasuredMarks, the same values ResetMeasured puts
  // back; this runs before any connection is made.
  ShowMeasured(TMeasuredMarks());

  connect(btnPrintTestSheet, &QPushButton::clicked, this, &TAdaptToPrinterPanel::printTestSheetClicked);
  connect(btnCalcCorrection, &QPushButton::clicked, this, &TAdaptToPrinterPanel::calculateClicked);
  connect(btnCancelCorrection, &QPushButton::clicked, this, &TAdaptToPrinterPanel::cancelCorrectionClicked);
  connect(btnClose, &QPushButton::clicked, this, &TAdaptToPrinterPanel::closeClicked);
  connect(btnCloseX, &QToolButton::clicked, this, &TAdaptToPrinterPanel::closeClicked);

  // Sized to its contents and hidden: the panel appears only when something shows it.
  adjustSize();
  hide();
}

TMeasuredMarks TAdaptToPrinterPanel::Measured() const {
  // The braces fill TMeasuredMarks's members in their declaration order, so this list has to keep
  // the order in which ShowMeasured names the fields.
  return {edXFact1->value(), edYFact1->value(), edXFact2->value(), edYFact2->value(),
          cbCross2Only->isChecked()};
}

void TAdaptToPrinterPanel::ShowMeasured(const TMeasuredMarks& m) {
  edXFact1->setValue(m.XFact1);
  edYFact1->setValue(m.YFact1);
  edXFact2->setValue(m.XFact2);
  edYFact2->setValue(m.YFact2);
  cbCross2Only->setChecked(m.Cross2Only);
}

void TAdaptToPrinterPanel::ResetMeasured() {
  TMeasuredMarks nominal;
  // The option is copied from the box first, so only the four distances go back to their defaults.
  nominal.Cross2Only = cbCross2Only->isChecked();
  ShowMeasured(nominal);
}

void TAdaptToPrinterPanel::ShowCorrection(const TPrinterCorrection& c) {
  lblXcorr->setText(HorizontalCorrectionText(c.Xcorr));
  lblYcorr->setText(VerticalCorrectionText(c.Ycorr));
}

bool TAdaptToPrinterPanel::eventFilter(QObject* watched, QEvent* event) {
  // Events of any other watched object go to the base class untouched.
  if (watched != CaptionBar) return QFrame::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* e = static_cast<QMouseEvent*>(event);
      if (e->button() != Qt::LeftButton) break;
      FDragging = true;
      // The cursor in panel coordinates is the grab point's offset from the panel's top-left
      // corner. Returning true keeps the press from reaching the caption bar.
      FDragOffset = mapFromGlobal(e->globalPosition().toPoint());
      return true;
    }
    case QEvent::MouseMove: {
      auto* e = static_cast<QMouseEvent*>(event);
      if (!FDragging || !parentWidget()) break;
      // The panel stays inside the window, so it can always be grabbed again.
      const QPoint wanted = parentWidget()->mapFromGlobal(e->globalPosition().toPoint()) - FDragOffset;
      // Free space on each axis. It goes negative when the panel is bigger than its parent, hence
      // the qMax below.
      const QSize room = parentWidget()->size() - size();
      // Clamps the top-left corner to 0..room. With a parent of 800x600 and a panel of 300x200,
      // room is 500x400, so a wanted x of -20 becomes 0 and 650 becomes 500; a negative room pins
      // the panel at 0.
      move(qBound(0, wanted.x(), qMax(0, room.width())), qBound(0, wanted.y(), qMax(0, room.height())));
      return true;
    }
    case QEvent::MouseButtonRelease:
      // Only the left button ends a drag, and the release still goes on to the base class.
      if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) FDragging = false;
      break;
    default:
      break;
  }
  return QFrame::eventFilter(watched, event);
}
