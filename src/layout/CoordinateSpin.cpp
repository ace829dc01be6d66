#include "layout/CoordinateSpin.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <algorithm>
#include <climits>
#include <cmath>
#include <QLocale>

namespace {
constexpr double kStepY = 0.1;

// A Y field shows one decimal ("22,0"), so the user sees that tenths are possible; a value
// with finer digits (from a file) is shown as it is, since rounding it here would move the
// line at the next apply.
QString ShownY(const QString& text) {
  const std::optional<double> y = TLayoutFields::ParseY(text);
  if (!y || std::abs(*y) > 1e9) return text;
  const double tenths = *y * 10;
  if (std::abs(tenths - std::round(tenths)) > 1e-6) return text;
  QLocale locale;
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  return locale.toString(std::round(tenths) / 10 + 0.0, 'f', 1);  // no "-0,0"
}
}  // namespace

TCoordinateSpin::TCoordinateSpin(TFieldKind kind, double fallback, QWidget* parent)
    : QAbstractSpinBox(parent), FKind(kind), FFallback(fallback) {
  setAccelerated(true);
  setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void TCoordinateSpin::SetText(const QString& text) {
  lineEdit()->setText(FKind == TFieldKind::Y ? ShownY(text) : text);
  update();  // the arrows' enabled state follows the text
}

double TCoordinateSpin::Value() const {
  const QString t = lineEdit()->text();
  if (FKind == TFieldKind::X) return TLayoutFields::ParseX(t).value_or(static_cast<int>(FFallback));
  return TLayoutFields::ParseY(t).value_or(FFallback);
}

void TCoordinateSpin::stepBy(int steps) {
  if (steps == 0) return;
  QString next;
  if (FKind == TFieldKind::X) {
    const qint64 value = static_cast<qint64>(Value());
    qint64 stepped = std::clamp<qint64>(value + steps, INT_MIN, INT_MAX);
    // Stepping down stops at 0; a negative X from a layout file can still be stepped up.
    if (steps < 0 && stepped < 0) stepped = std::min<qint64>(value, 0);
    next = TLayoutFields::FormatX(static_cast<int>(stepped));
  } else {
    next = TLayoutFields::FormatY(Value() + steps * kStepY);
  }
  SetText(next);
  if (style()->styleHint(QStyle::SH_SpinBox_SelectOnStep, nullptr, this, nullptr)) selectAll();
}

QAbstractSpinBox::StepEnabled TCoordinateSpin::stepEnabled() const {
  if (isReadOnly()) return StepNone;
  if (FKind == TFieldKind::Y) return StepUpEnabled | StepDownEnabled;
  StepEnabled enabled = Value() > 0 ? StepDownEnabled : StepNone;
  if (Value() < INT_MAX) enabled |= StepUpEnabled;
  return enabled;
}

QValidator::State TCoordinateSpin::validate(QString& input, int& /*pos*/) const {
  static const QRegularExpression x(QStringLiteral("^[0-9]*$"));
  static const QRegularExpression y(QStringLiteral("^-?[0-9]*([.,][0-9]*)?$"));
  if (!(FKind == TFieldKind::X ? x : y).match(input).hasMatch()) return QValidator::Invalid;
  // An empty field is a valid state: it applies as the fallback.
  if (input == QLatin1String("-") || input == QLatin1String(".") || input == QLatin1String(","))
    return QValidator::Intermediate;
  return QValidator::Acceptable;
}

QSize TCoordinateSpin::sizeHint() const {
  // Room for "9999,9" and the arrows, whatever the current text.
  ensurePolished();
  const QFontMetrics fm(font());
  const int w = fm.horizontalAdvance(QStringLiteral("99999,9")) + 4;
  const int h = lineEdit()->sizeHint().height();
  QStyleOptionSpinBox opt;
  initStyleOption(&opt);
  return style()->sizeFromContents(QStyle::CT_SpinBox, &opt, QSize(w, h), this);
}

QSize TCoordinateSpin::minimumSizeHint() const { return sizeHint(); }
