#pragma once
#include <QDate>
#include <QFrame>
#include <QList>
#include <QStringList>
#include <optional>

#include "settings/SchoolName.h"

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The panel of the data common to every graduate: date of issue, year of graduation, head of
// the school and the school's name in the two cases the blanks need, with its companion panel
// for typing the date by hand (EmergencyDatePanel, a sibling placed beside it). The panel keeps
// its own behaviour (year key filter, date follow-up, extra lines, the date panel's visibility,
// Enter and Esc as in a dialog, its place beside the page); what OK and Cancel mean is up to the
// window.
class TSharedDataPanel : public QFrame {
  Q_OBJECT
 public:
  explicit TSharedDataPanel(QWidget* parent);

  // Which layout line a name field feeds, and whose class it is: 90..93 grade 9, 110..113
  // grade 11; the last digit is 0 top extra line, 1 first line, 2 second line, 3 bottom extra line.
  static int Tag(const QLineEdit* field);

  // --- Controls, named as the window's other parts and the tests know them ---
  QDateEdit* dtpDate = nullptr;
  QCheckBox* cbEmergencyDate = nullptr;
  QLineEdit* edGod = nullptr;
  QLineEdit* edDirectorShared = nullptr;
  QLabel* lblSchoolName = nullptr;
  QGroupBox* gbSchoolName_9 = nullptr;
  QGroupBox* gbSchoolName_11 = nullptr;
  QLineEdit* edDopSchTop_9 = nullptr;
  QLineEdit* edSchool1_9 = nullptr;
  QLineEdit* edSchool2_9 = nullptr;
  QLineEdit* edDopSchDown_9 = nullptr;
  QLineEdit* edDopSchTop_11 = nullptr;
  QLineEdit* edSchool1_11 = nullptr;
  QLineEdit* edSchool2_11 = nullptr;
  QLineEdit* edDopSchDown_11 = nullptr;
  QToolButton* btnDopSchTop_9 = nullptr;
  QToolButton* btnDopSchDown_9 = nullptr;
  QToolButton* btnDopSchTop_11 = nullptr;
  QToolButton* btnDopSchDown_11 = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;
  QFrame* EmergencyDatePanel = nullptr;
  QLineEdit* edEmergencyDate = nullptr;

  // The eight name fields in tag order: 90..93, then 110..113.
  QList<QLineEdit*> NameFields() const;

  // --- Names ---
  void ShowNames(const TSchoolName& name9, const TSchoolName& name11);
  // The fields as typed, untrimmed.
  TSchoolName Name9() const;
  TSchoolName Name11() const;
  // Each extra line shown exactly when it holds text.
  void ShowExtraFieldsHoldingText();
  // Shows or hides an extra line with its label; a hidden line keeps its text.
  void SetExtraFieldShown(QLineEdit* field, bool shown);
  bool IsExtraFieldShown(const QLineEdit* field) const;

  // --- Date of issue ---
  // The hand-typed date is always day.month.year with dots, whatever the system's date
  // separator: the field's hint promises that form and the year is read from its fixed place.
  static QString EmergencyDateFormat() { return QStringLiteral("dd.MM.yyyy"); }
  // Into the hand-typed field when emergency is set, else into the date picker.
  void ShowIssueDate(const QDate& date, bool emergency);
  // The date entered: the hand-typed one when the emergency entry is chosen (nothing when it is
  // not a real date), else the picker's.
  std::optional<QDate> EnteredIssueDate() const;
  // The hand-typed text with blank positions as spaces ("  .  .    " when empty).
  QString EmergencyDateText() const;
  // What the hand-typed field may be left with: nothing typed yet, or a whole real date.
  bool EmergencyDateMayBeLeft() const;

  // The panel and its date panel together; the date panel only with the emergency entry.
  // Opening remembers what the fields hold, places the panel and puts the focus into its first
  // field.
  void SetShown(bool shown);
  // The panel's top edge in its parent; it keeps to the parent's right edge, over the hint
  // column, so the page's left half (school name, year) stays in sight beside it.
  void SetTop(int top);
  void Place();
  // Puts the date panel under the panel, or at its left when there is no room below.
  void PlaceEmergencyPanel();
  // The first field that takes input: the date picker, or the hand-typed date in its place.
  QWidget* FirstField() const;

  // Whether the fields OK would take (date, year, names) differ from what they held when the
  // panel was opened. The head's name is not among them: it takes effect without OK.
  bool HasUnconfirmedChanges() const;

 Q_SIGNALS:
  // The panel was opened or closed (SetShown changed what is seen).
  void shownChanged(bool shown);
  // A name field got the focus (the live redraw remembers its text then).
  void nameFieldEntered(QLineEdit* field);
  // The hand-typed date was left unfinished or not a real date: the focus is back in the field,
  // and the window says why.
  void emergencyDateRefused(const QString& text);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QLineEdit* NewNameField(const QString& name, int tag, const QString& label, const QString& hint,
                          class QVBoxLayout* into);
  QToolButton* NewExtraLineButton(const QString& name, QLineEdit* field, Qt::ArrowType arrow,
                                  const QString& hint);
  void CreateEmergencyDatePanel();
  void UpdateEmergencyDate();
  void EmergencyDateLeft(Qt::FocusReason reason);
  QLabel* LabelOf(const QLineEdit* field) const;
  bool FilterYearKey(class QKeyEvent* key);
  bool DialogKey(const QKeyEvent* event);  // Enter presses OK, Esc Cancel; true when it did
  QStringList ConfirmableValues() const;

  QStringList FOpeningValues;  // ConfirmableValues() when the panel was last opened
  int FTop = 0;
  QDate FPickerDate;  // the picker's date as last followed into the year
};
