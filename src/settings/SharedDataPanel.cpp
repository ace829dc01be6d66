/*
 * Builds a framed panel, a child of the window, that edits data shared across the printed blanks:
 * the date of issue, the year of graduation, the head of the school, and the school's name for the
 * 9th and 11th classes, each as four lines, two of them optional and hidden until needed. Callers
 * fill it with ShowNames and ShowIssueDate, open and close it with SetShown, and read it back with
 * Name9, Name11 and EnteredIssueDate. SetShown takes a snapshot that HasUnconfirmedChanges
 * compares against. A second frame, the hand-typed date panel, is a sibling under the same window,
 * kept beside this one by PlaceEmergencyPanel and shown only while the checkbox is ticked and this
 * panel is visible. One event filter watches the year field, the name fields, the typed date, that
 * panel and the window, handling key filtering, Enter and Esc, placement and focus checks.
 */
#include "settings/SharedDataPanel.h"

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QValidator>
#include <QVBoxLayout>

#include "platform/IniFile.h"

namespace {
// Captions and tooltip texts of the panel; several serve more than one widget, such as the
// issue-date caption on both date routes.
const QString kIssueDateLabel = QStringLiteral("Дата видачі документу");
const QString kBackSideHint = QStringLiteral("Відображається на задній стороні додатку");
const QString kEmergencyHint = QStringLiteral(
    "<b>Задіяти альтернативний спосіб введення дати</b>\n<p>Використовуйте цей спосіб введення дати,\n"
    "<p><b>тільки</b>, якщо основним способом не вдається!");
const QString kNamesHint = QStringLiteral(
    "У 2013 році назву навчального закладу необхідно вводити <b>окремо для 9-го та 11-го класів</b>:<p><p>"
    "для 9-го -- <b>у знахідному</b> відмінку<br>(закінчив <b>що?</b>)<p>для 11-го -- <b>у місцевому</b> "
    "відмінку<br>(здобув <b>у чому?</b>)");
const QString kName9Hint =
    QStringLiteral("Назва навчального закладу <b>у знахідному</b> відмінку<br>(закінчив <b>що?</b>)");
const QString kName11Hint =
    QStringLiteral("Назва навчального закладу <b>у місцевому</b> відмінку<br>(здобув <b>у чому?</b>)");
const QString kTopLine = QStringLiteral("Додатковий рядок назви зверху (не стандарт)");
const QString kFirstLine = QStringLiteral("Перший рядок назви навчального закладу");
const QString kSecondLine = QStringLiteral("Другий рядок назви навчального закладу");
const QString kBottomLine = QStringLiteral("Додатковий рядок назви знизу (не стандарт)");
const QString kTop11Hint = QStringLiteral(
    "Додатковий рядок назви зверху (не стандарт)<p><p>Зверніть увагу, що це має сенс <b>тільки для старих "
    "бланків!<br>В нових бланках цього місця немає!</b>");
const QString kEmergencyNotice =
    QStringLiteral("Використовуйте цей спосіб введення дати,\nтільки якщо основним способом не вдається!");
const QString kEmergencyFieldHint = QStringLiteral("В форматі <i>ДД.ММ.ГГГГ   </i>  ");
// Name of the dynamic property holding each name field's number; fields without it read as 0
// through Tag.
const char* const kTagProperty = "Tag";

// Whatever reaches the year field by a route other than typing (a drop, the context menu's
// paste) keeps only its digits.
class TDigitsOnly : public QValidator {
 public:
  using QValidator::QValidator;
  // Drops every non-digit and moves the cursor back once for each one dropped before it, so the
  // caret stays after the same digits. Example: "12ab34" with pos 4 gives "1234" and pos 2. It
  // never returns Intermediate or Invalid, so no input is refused, only stripped.
  State validate(QString& input, int& pos) const override {
    QString digits;
    int cursor = pos;
    for (qsizetype i = 0; i < input.size(); ++i) {
      if (input[i] >= u'0' && input[i] <= u'9')
        digits += input[i];
      else if (i < pos)
        --cursor;
    }
    input = digits;
    pos = cursor;
    return Acceptable;
  }
};

// The digits of text in order, everything else dropped; an empty result means nothing worth
// pasting.
QString DigitsOf(const QString& text) {
  QString digits;
  for (const QChar c : text)
    if (c >= u'0' && c <= u'9') digits += c;
  return digits;
}

// A label parented to parent; the object name is set only when one is given.
QLabel* NewLabel(const QString& text, QWidget* parent, const QString& name = QString()) {
  auto* label = new QLabel(text, parent);
  if (!name.isEmpty()) label->setObjectName(name);
  return label;
}
}  // namespace

// Builds every widget in layout order, then wires the date signals and hides itself; the panel
// appears only through SetShown.
TSharedDataPanel::TSharedDataPanel(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("SharedDataPanel"));
  setFrameShape(QFrame::StyledPanel);
  setFrameShadow(QFrame::Raised);
  setAutoFillBackground(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(10, 8, 10, 8);

  // Date of issue with the switch to the hand-typed date.
  layout->addWidget(NewLabel(kIssueDateLabel, this, QStringLiteral("lblIssueDate")));
  auto* dateRow = new QHBoxLayout;
  dtpDate = new QDateEdit(QDate::currentDate(), this);
  dtpDate->setObjectName(QStringLiteral("dtpDate"));
  dtpDate->setCalendarPopup(true);
  // The picker shows dates in the format TIniFile supplies.
  dtpDate->setDisplayFormat(TIniFile::ShortDateFormat());
  QFont bold = dtpDate->font();
  bold.setBold(true);
  dtpDate->setFont(bold);
  dtpDate->setToolTip(kBackSideHint);
  cbEmergencyDate = new QCheckBox(QStringLiteral("..."), this);
  cbEmergencyDate->setObjectName(QStringLiteral("cbEmergencyDate"));
  cbEmergencyDate->setToolTip(kEmergencyHint);
  dateRow->addWidget(dtpDate);
  dateRow->addWidget(cbEmergencyDate);
  dateRow->addStretch(1);
  layout->addLayout(dateRow);

  // Year of graduation, label on the left.
  auto* yearRow = new QHBoxLayout;
  yearRow->addWidget(NewLabel(QStringLiteral("Рік випуску (якщо відрізняється від року видачі) "), this,
                              QStringLiteral("lblGod")));
  // Year of graduation; it is filled from whichever date is entered and can be typed over.
  edGod = new QLineEdit(this);
  edGod->setObjectName(QStringLiteral("edGod"));
  edGod->setMaximumWidth(60);
  // The key filter below discards typed non-digits; pasting and dropping keep only the digits.
  edGod->setValidator(new TDigitsOnly(edGod));
  // Our eventFilter sees its key presses first; FilterYearKey decides which reach the field.
  edGod->installEventFilter(this);
  yearRow->addWidget(edGod);
  yearRow->addStretch(1);
  layout->addLayout(yearRow);

  // Head of the school.
  auto* headRow = new QHBoxLayout;
  headRow->addWidget(
      NewLabel(QStringLiteral("Керівник\nзакладу освіти:"), this, QStringLiteral("lblDirector")));
  edDirectorShared = new QLineEdit(this);
  edDirectorShared->setObjectName(QStringLiteral("edDirectorShared"));
  edDirectorShared->setToolTip(kBackSideHint);
  headRow->addWidget(edDirectorShared, 1);
  layout->addLayout(headRow);

  // The school's name, twice.
  lblSchoolName =
      NewLabel(QStringLiteral("Назва навчального закладу:"), this, QStringLiteral("lblSchoolName"));
  lblSchoolName->setToolTip(kNamesHint);
  layout->addWidget(lblSchoolName);

  // Makes a titled group box appended to the panel's layout and returns it with its inner layout,
  // which is where NewNameField puts caption and field.
  auto group = [this, layout](const QString& name, const QString& caption, const QString& hint) {
    auto* box = new QGroupBox(caption, this);
    box->setObjectName(name);
    box->setToolTip(hint);
    auto* inner = new QVBoxLayout(box);
    inner->setSpacing(2);
    layout->addWidget(box);
    return std::pair{box, inner};
  };
  auto [box9, in9] =
      group(QStringLiteral("gbSchoolName_9"), QStringLiteral("9 клас (закінчив що?..)"), kName9Hint);
  gbSchoolName_9 = box9;
  // Tags 90 to 93 and 110 to 113 are nonzero, which is what lets eventFilter report these fields
  // through nameFieldEntered.
  edDopSchTop_9 = NewNameField(QStringLiteral("edDopSchTop_9"), 90, kTopLine, QString(), in9);
  edSchool1_9 = NewNameField(QStringLiteral("edSchool1_9"), 91, kFirstLine, kName9Hint, in9);
  edSchool2_9 = NewNameField(QStringLiteral("edSchool2_9"), 92, kSecondLine, kName9Hint, in9);
  edDopSchDown_9 = NewNameField(QStringLiteral("edDopSchDown_9"), 93, kBottomLine, QString(), in9);
  auto [box11, in11] =
      group(QStringLiteral("gbSchoolName_11"), QStringLiteral("11 клас (здобув у чому?..)"), kName11Hint);
  gbSchoolName_11 = box11;
  edDopSchTop_11 = NewNameField(QStringLiteral("edDopSchTop_11"), 110, kTopLine, kTop11Hint, in11);
  edSchool1_11 = NewNameField(QStringLiteral("edSchool1_11"), 111, kFirstLine, kName11Hint, in11);
  edSchool2_11 = NewNameField(QStringLiteral("edSchool2_11"), 112, kSecondLine, kName11Hint, in11);
  edDopSchDown_11 = NewNameField(QStringLiteral("edDopSchDown_11"), 113, kBottomLine, QString(), in11);

  // The small buttons that show and hide the extra lines sit in each group's bottom row.
  auto buttons = [](QVBoxLayout* into, QToolButton* top, QToolButton* down) {
    auto* row = new QHBoxLayout;
    row->addWidget(top);
    row->addWidget(down);
    row->addStretch(1);
    into->addLayout(row);
  };
  // Each button toggles the extra field it is given; the top button of the 11th class carries the
  // hint about old blanks.
  btnDopSchTop_9 = NewExtraLineButton(QStringLiteral("btnDopSchTop_9"), edDopSchTop_9, Qt::UpArrow, kTopLine);
  btnDopSchDown_9 =
      NewExtraLineButton(QStringLiteral("btnDopSchDown_9"), edDopSchDown_9, Qt::DownArrow, kBottomLine);
  btnDopSchTop_11 =
      NewExtraLineButton(QStringLiteral("btnDopSchTop_11"), edDopSchTop_11, Qt::UpArrow, kTop11Hint);
  btnDopSchDown_11 =
      NewExtraLineButton(QStringLiteral("btnDopSchDown_11"), edDopSchDown_11, Qt::DownArrow, kBottomLine);
  buttons(in9, btnDopSchTop_9, btnDopSchDown_9);
  buttons(in11, btnDopSchTop_11, btnDopSchDown_11);
  // The optional lines start hidden; ShowExtraFieldsHoldingText can bring back those holding text.
  for (QLineEdit* extra : {edDopSchTop_9, edDopSchDown_9, edDopSchTop_11, edDopSchDown_11})
    SetExtraFieldShown(extra, false);

  auto* okRow = new QHBoxLayout;
  okRow->addStretch(1);
  btnOK = new QPushButton(QStringLiteral("OK"), this);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->setDefault(true);
  btnCancel = new QPushButton(QStringLiteral("Скасувати"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  // As in a dialog: Enter on a focused button presses that button, elsewhere it presses OK.
  btnOK->setAutoDefault(true);
  btnCancel->setAutoDefault(true);
  okRow->addWidget(btnOK);
  okRow->addWidget(btnCancel);
  layout->addLayout(okRow);

  // Must run before the connect below that refers to edEmergencyDate, which this call creates.
  CreateEmergencyDatePanel();

  // Picking a date proposes its year as the year of graduation; the user may then type another.
  // The picker repeats its date when Enter is pressed in it; only a new date counts, so a year
  // typed after picking survives the Enter that confirms the panel.
  FPickerDate = dtpDate->date();
  // FPickerDate was set from the initial date just above, so only a later change proposes a year.
  connect(dtpDate, &QDateEdit::dateChanged, this, [this](const QDate& date) {
    if (date == FPickerDate) return;
    FPickerDate = date;
    edGod->setText(date.toString(QStringLiteral("yyyy")));
  });
  // Takes the year from characters 6 to 9 of the typed date. Example: "31.12.1999" gives "1999"; a
  // partly typed "05.06.20" gives "20" once the blanks are trimmed.
  connect(edEmergencyDate, &QLineEdit::textChanged, this,
          [this] { edGod->setText(EmergencyDateText().mid(6, 4).trimmed()); });
  connect(cbEmergencyDate, &QCheckBox::toggled, this, &TSharedDataPanel::UpdateEmergencyDate);

  // The fixed width is what Place uses to keep the panel against the window's right edge.
  setFixedWidth(420);
  adjustSize();
  hide();
  // Lets eventFilter see the window's resizes, so Place keeps the panel in position.
  if (parentWidget()) parentWidget()->installEventFilter(this);
}

void TSharedDataPanel::CreateEmergencyDatePanel() {
  // Parented to the window, not to this panel, so it can sit outside this panel's bounds.
  EmergencyDatePanel = new QFrame(parentWidget());
  EmergencyDatePanel->setObjectName(QStringLiteral("EmergencyDatePanel"));
  EmergencyDatePanel->setFrameShape(QFrame::StyledPanel);
  EmergencyDatePanel->setAutoFillBackground(true);
  auto* layout = new QVBoxLayout(EmergencyDatePanel);
  auto* notice = NewLabel(kEmergencyNotice, EmergencyDatePanel, QStringLiteral("lblEmergencyNotice"));
  notice->setAlignment(Qt::AlignCenter);
  notice->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
  layout->addWidget(notice);
  auto* label = NewLabel(kIssueDateLabel, EmergencyDatePanel, QStringLiteral("lblEmergencyDate"));
  label->setStyleSheet(QStringLiteral("color: red;"));
  layout->addWidget(label);
  edEmergencyDate = new QLineEdit(EmergencyDatePanel);
  edEmergencyDate->setObjectName(QStringLiteral("edEmergencyDate"));
  edEmergencyDate->setAlignment(Qt::AlignCenter);
  // Digits only in the ten positions of dd.dd.dddd, with '_' marking unfilled positions;
  // EmergencyDateText turns these into spaces.
  edEmergencyDate->setInputMask(QStringLiteral("99.99.9999;_"));
  edEmergencyDate->setMaxLength(10);
  edEmergencyDate->setToolTip(kEmergencyFieldHint);
  // The field's focus loss reaches EmergencyDateLeft through eventFilter.
  edEmergencyDate->installEventFilter(this);
  // Enter and Esc that the field leaves unused reach DialogKey through eventFilter.
  EmergencyDatePanel->installEventFilter(this);
  layout->addWidget(edEmergencyDate);
  EmergencyDatePanel->adjustSize();
  EmergencyDatePanel->hide();
}

// The caption is named "lbl" plus the field's name without its first two characters: "edSchool1_9"
// gives "lblSchool1_9". The caption is stored on the field so SetExtraFieldShown can hide both
// together.
QLineEdit* TSharedDataPanel::NewNameField(const QString& name, int tag, const QString& label,
                                          const QString& hint, QVBoxLayout* into) {
  QWidget* owner = into->parentWidget();
  auto* caption = NewLabel(label, owner, QStringLiteral("lbl") + name.mid(2));
  auto* field = new QLineEdit(owner);
  field->setObjectName(name);
  field->setProperty(kTagProperty, tag);
  field->setToolTip(hint);
  field->setProperty("label", QVariant::fromValue<QObject*>(caption));
  field->installEventFilter(this);
  into->addWidget(caption);
  into->addWidget(field);
  return field;
}

// Created inside the field's group box; a click flips the field's visibility and moves the focus
// into it when it appears.
QToolButton* TSharedDataPanel::NewExtraLineButton(const QString& name, QLineEdit* field, Qt::ArrowType arrow,
                                                  const QString& hint) {
  auto* button = new QToolButton(field->parentWidget());
  button->setObjectName(name);
  button->setArrowType(arrow);
  button->setToolTip(hint);
  button->setAutoRaise(true);
  connect(button, &QToolButton::clicked, this, [this, field] {
    const bool show = !IsExtraFieldShown(field);
    SetExtraFieldShown(field, show);
    if (show) field->setFocus();
  });
  return button;
}

// The field's stored number, or 0 for a null field or one that never got the property.
int TSharedDataPanel::Tag(const QLineEdit* field) {
  return field ? field->property(kTagProperty).toInt() : 0;
}

// The caption stored by NewNameField; null for a field that has none.
QLabel* TSharedDataPanel::LabelOf(const QLineEdit* field) const {
  return qobject_cast<QLabel*>(field->property("label").value<QObject*>());
}

// The eight name fields, 9th class first, each group top to bottom; ConfirmableValues depends on
// this order.
QList<QLineEdit*> TSharedDataPanel::NameFields() const {
  return {edDopSchTop_9,  edSchool1_9,  edSchool2_9,  edDopSchDown_9,
          edDopSchTop_11, edSchool1_11, edSchool2_11, edDopSchDown_11};
}

void TSharedDataPanel::ShowNames(const TSchoolName& name9, const TSchoolName& name11) {
  edDopSchTop_9->setText(name9.LineTop);
  edSchool1_9->setText(name9.Line1);
  edSchool2_9->setText(name9.Line2);
  edDopSchDown_9->setText(name9.LineDown);
  edDopSchTop_11->setText(name11.LineTop);
  edSchool1_11->setText(name11.Line1);
  edSchool2_11->setText(name11.Line2);
  edDopSchDown_11->setText(name11.LineDown);
}

namespace {
// Copies the texts untrimmed; trimming is left to TSchoolName::FullName.
TSchoolName NameOf(const QLineEdit* top, const QLineEdit* first, const QLineEdit* second,
                   const QLineEdit* down) {
  TSchoolName name;
  name.LineTop = top->text();
  name.Line1 = first->text();
  name.Line2 = second->text();
  name.LineDown = down->text();
  return name;
}
}  // namespace

TSchoolName TSharedDataPanel::Name9() const {
  return NameOf(edDopSchTop_9, edSchool1_9, edSchool2_9, edDopSchDown_9);
}

TSchoolName TSharedDataPanel::Name11() const {
  return NameOf(edDopSchTop_11, edSchool1_11, edSchool2_11, edDopSchDown_11);
}

// An optional line holding text is shown and an empty one hidden, whatever its state before.
void TSharedDataPanel::ShowExtraFieldsHoldingText() {
  for (QLineEdit* extra : {edDopSchTop_9, edDopSchDown_9, edDopSchTop_11, edDopSchDown_11})
    SetExtraFieldShown(extra, !extra->text().isEmpty());
}

void TSharedDataPanel::SetExtraFieldShown(QLineEdit* field, bool shown) {
  field->setVisible(shown);
  if (QLabel* label = LabelOf(field)) label->setVisible(shown);
  // Resizing only while visible; SetShown calls adjustSize anyway before showing.
  if (isVisible()) adjustSize();
}

// Asks isHidden rather than isVisible, so the answer holds even while the panel itself is hidden.
bool TSharedDataPanel::IsExtraFieldShown(const QLineEdit* field) const { return !field->isHidden(); }

// Fills only the route chosen; the other keeps its value and the checkbox is not touched.
void TSharedDataPanel::ShowIssueDate(const QDate& date, bool emergency) {
  if (emergency)
    edEmergencyDate->setText(date.toString(EmergencyDateFormat()));
  else
    dtpDate->setDate(date);
}

// The typed date with unfilled positions as spaces, so "05.06.____" reads "05.06.    ".
QString TSharedDataPanel::EmergencyDateText() const {
  QString text = edEmergencyDate->displayText();
  return text.replace(QLatin1Char('_'), QLatin1Char(' '));
}

// True when no digit is typed, so an untouched field can be left, or when the text parses as a
// real date in EmergencyDateFormat.
bool TSharedDataPanel::EmergencyDateMayBeLeft() const {
  const QString text = EmergencyDateText();
  const bool nothingTyped = std::none_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
  return nothingTyped || QDate::fromString(text, EmergencyDateFormat()).isValid();
}

// Called on every focus loss of the typed date; a half-typed or impossible date pulls the focus
// back once the move has finished.
void TSharedDataPanel::EmergencyDateLeft(Qt::FocusReason reason) {
  // Another window or a menu taking the focus is no leaving. Cancel and the switch back to the
  // picker take the field as it is, and OK checks the date itself.
  if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
      reason == Qt::MenuBarFocusReason)
    return;
  // Leaving toward OK, Cancel or the checkbox is always allowed.
  const QWidget* next = QApplication::focusWidget();
  if (next == btnOK || next == btnCancel || next == cbEmergencyDate || EmergencyDateMayBeLeft()) return;
  // Back into the field once the focus has settled where the user sent it.
  QTimer::singleShot(0, edEmergencyDate, [this] {
    // Checked again after the event loop turns, because by then the panel may be closed, the
    // checkbox cleared or the text completed.
    if (!EmergencyDatePanel->isVisible() || !cbEmergencyDate->isChecked() || EmergencyDateMayBeLeft()) return;
    edEmergencyDate->setFocus(Qt::OtherFocusReason);
    emit emergencyDateRefused(EmergencyDateText());
  });
}

// The picker's date when the checkbox is clear; otherwise the typed date, or nothing when it is
// not a valid date.
std::optional<QDate> TSharedDataPanel::EnteredIssueDate() const {
  if (!cbEmergencyDate->isChecked()) return dtpDate->date();
  const QDate date = QDate::fromString(EmergencyDateText(), EmergencyDateFormat());
  if (!date.isValid()) return std::nullopt;
  return date;
}

// Showing sizes and places the panel, brings it to front and records the values
// HasUnconfirmedChanges compares with.
void TSharedDataPanel::SetShown(bool shown) {
  if (shown) {
    adjustSize();
    Place();
    raise();
    FOpeningValues = ConfirmableValues();
  }
  // Read before setVisible: hidden while asked to show, or shown while asked to hide, is the only
  // case that emits shownChanged.
  const bool changed = isHidden() == shown;
  setVisible(shown);
  // After setVisible, since UpdateEmergencyDate shows the date panel only while this one is
  // visible.
  UpdateEmergencyDate();
  // The typed date gets the focus when that route is chosen, else the picker.
  if (shown) FirstField()->setFocus(Qt::OtherFocusReason);
  if (changed) Q_EMIT shownChanged(shown);
}

void TSharedDataPanel::SetTop(int top) {
  FTop = top;
  Place();
}

// Right-aligned in the window with a 10-pixel margin, at height FTop. Example: window 800 wide,
// panel 420 gives x 370; a window narrower than 440 gives x 10.
void TSharedDataPanel::Place() {
  const QWidget* parent = parentWidget();
  if (!parent) return;
  constexpr int kMargin = 10;
  move(std::max(kMargin, parent->width() - width() - kMargin), FTop);
}

QWidget* TSharedDataPanel::FirstField() const {
  return cbEmergencyDate->isChecked() ? static_cast<QWidget*>(edEmergencyDate) : dtpDate;
}

// Twelve strings: the eight name fields, the year, the picker date in ISO form, "1" or "0" for the
// checkbox, and the typed date.
QStringList TSharedDataPanel::ConfirmableValues() const {
  QStringList values;
  for (const QLineEdit* field : NameFields()) values << field->text();
  values << edGod->text() << dtpDate->date().toString(Qt::ISODate)
         << (cbEmergencyDate->isChecked() ? QStringLiteral("1") : QStringLiteral("0")) << EmergencyDateText();
  return values;
}

// Always false while the panel is hidden.
bool TSharedDataPanel::HasUnconfirmedChanges() const {
  return isVisible() && ConfirmableValues() != FOpeningValues;
}

// The picker is disabled while the typed date is in use; the date panel follows the checkbox only
// while this panel is visible.
void TSharedDataPanel::UpdateEmergencyDate() {
  const bool emergency = cbEmergencyDate->isChecked();
  dtpDate->setEnabled(!emergency);
  const bool shown = emergency && isVisible();
  if (shown) {
    PlaceEmergencyPanel();
    EmergencyDatePanel->raise();
  }
  EmergencyDatePanel->setVisible(shown);
}

// Puts the date panel 10 pixels below this one when it fits in the window. Otherwise it goes 10
// pixels to the left of this one, top edges level, and never past the window's left edge.
// geometry().bottom() is y plus height minus 1, so below is y plus height plus 10.
void TSharedDataPanel::PlaceEmergencyPanel() {
  EmergencyDatePanel->adjustSize();
  constexpr int kGap = 10;
  const int below = geometry().bottom() + 1 + kGap;
  const QWidget* parent = parentWidget();
  if (!parent || below + EmergencyDatePanel->height() <= parent->height())
    EmergencyDatePanel->move(x(), below);
  else
    EmergencyDatePanel->move(std::max(0, x() - kGap - EmergencyDatePanel->width()), y());
}

// True when the key was taken, so the caller stops it there.
bool TSharedDataPanel::DialogKey(const QKeyEvent* event) {
  // What the fields left unused: Enter confirms, Esc cancels, as in a dialog.
  const int key = event->key();
  // The keypad flag is ignored so keypad Enter counts as Enter, but any other modifier, such as
  // Shift+Enter, leaves the key unhandled.
  const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  if (plain && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
    btnOK->click();
    return true;
  }
  if (plain && key == Qt::Key_Escape) {
    btnCancel->click();
    return true;
  }
  return false;
}

// Keys that reach the panel itself unhandled; Enter and Esc act like OK and Cancel.
void TSharedDataPanel::keyPressEvent(QKeyEvent* event) {
  if (!DialogKey(event)) QFrame::keyPressEvent(event);
}

// Moving or resizing the panel keeps the date panel beside it.
void TSharedDataPanel::moveEvent(QMoveEvent* event) {
  QFrame::moveEvent(event);
  PlaceEmergencyPanel();
}

void TSharedDataPanel::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  PlaceEmergencyPanel();
}

// True discards the key before the year field sees it.
bool TSharedDataPanel::FilterYearKey(QKeyEvent* key) {
  // Pasting keeps the digits of what is pasted, as one step that Ctrl+Z takes back.
  if (key == QKeySequence::Paste) {
    // Nothing to paste leaves the field as it is, a selection included.
    if (const QString digits = DigitsOf(QGuiApplication::clipboard()->text()); !digits.isEmpty())
      edGod->insert(digits);
    // A paste is always taken here, so the field's own paste, which would bring in non-digits,
    // never runs.
    return true;
  }
  // Only digits and Backspace are typed into the year; keys that type nothing (arrows, Tab,
  // Delete...) and the editing shortcuts (Ctrl+A, C, X, Z) keep their usual work, any other
  // character is discarded.
  if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete) return false;
  // Ctrl and Meta combinations, such as Ctrl+A, C, X and Z, are left to the field.
  if (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) return false;
  const QString text = key->text();
  if (text.isEmpty()) return false;
  // A single digit typed without Alt is accepted. Tab, Backtab, Return, Enter and Esc also pass;
  // every other key that types text is discarded.
  const bool digit = text.size() == 1 && text[0] >= u'0' && text[0] <= u'9' && !(key->modifiers() & Qt::AltModifier);
  return !(digit || key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab || key->key() == Qt::Key_Return ||
           key->key() == Qt::Key_Enter || key->key() == Qt::Key_Escape);
}

// Key and focus events of the watched widgets are routed here; only a key taken by FilterYearKey
// or DialogKey is stopped.
bool TSharedDataPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edGod && event->type() == QEvent::KeyPress) return FilterYearKey(static_cast<QKeyEvent*>(event));
  // The date panel is the window's child, not ours: the keys its field leaves unused come here.
  if (watched == EmergencyDatePanel && event->type() == QEvent::KeyPress)
    return DialogKey(static_cast<QKeyEvent*>(event));
  // The window's resize is always passed on after moving the panel.
  if (watched == parentWidget() && event->type() == QEvent::Resize) {
    Place();
    return false;
  }
  // Focus loss of the typed date is only observed here; the event still goes on to the field.
  if (watched == edEmergencyDate && event->type() == QEvent::FocusOut)
    EmergencyDateLeft(static_cast<QFocusEvent*>(event)->reason());
  // Only the name fields carry a nonzero tag, so the year field and the typed date never emit
  // this.
  if (event->type() == QEvent::FocusIn)
    if (auto* field = qobject_cast<QLineEdit*>(watched); field && Tag(field) != 0)
      emit nameFieldEntered(field);
  return QFrame::eventFilter(watched, event);
}
