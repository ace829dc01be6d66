#pragma once
#include <QAbstractSpinBox>

#include "compose/LayoutFields.h"

class QLineEdit;

// A spin field for one layout coordinate. Unlike QSpinBox and QDoubleSpinBox it keeps the text as
// the user left it: it may be emptied (applying then uses the field's fallback), a Y field takes
// "." and "," alike, and nothing is clamped to a range. The arrows, the arrow keys and the wheel
// add the step to the number in the text (X: 1, never below 0; Y: 0.1); an empty or unreadable
// text steps from the fallback, the value it would apply as.
class TCoordinateSpin : public QAbstractSpinBox {
  Q_OBJECT
public:
  TCoordinateSpin(TFieldKind kind, double fallback, QWidget* parent = nullptr);

  TFieldKind Kind() const { return FKind; }
  QLineEdit* Edit() const { return lineEdit(); }
  void SetText(const QString& text);

  void stepBy(int steps) override;
  // Typing and pasting are held to what the field can mean: X digits only; Y an optional minus,
  // digits and one decimal point, either "." or ",".
  QValidator::State validate(QString& input, int& pos) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  StepEnabled stepEnabled() const override;

private:
  double Value() const;

  TFieldKind FKind;
  double FFallback;
};
