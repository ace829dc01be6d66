#pragma once
#include <QDialog>
#include <QString>
#include <functional>

#include "compose/LayoutFields.h"
#include "compose/LayoutModel.h"

class IDialogs;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TLayoutDocument;

// The layout settings dialog: every coordinate of the layout as a number to type or step, and
// the layout file commands. Its widgets are a view of the layout's fields (the working copy
// between edits): showing the dialog fills them from the fields, and the typed texts go back
// into the fields only when a command needs them (Apply, OK, Save as). Created once and kept,
// so each tab control keeps the tab the user left it on.
class TBlankSettingsF : public QDialog {
  Q_OBJECT
public:
  // layout: the lines, which Cancel shows again so that nothing cancelled is applied later.
  // dialogs: the window's current dialog seam (tests swap it), asked at each use.
  TBlankSettingsF(TLayoutDocument& document, TLayoutModel& layout, TLayoutFields& fields,
                  std::function<IDialogs&()> dialogs, QWidget* parent = nullptr);
  ~TBlankSettingsF() override;

  // "Налаштування макету бланка Додатку: \"<layout name>\"".
  void SetCaption(const QString& layoutName);

  // Refreshes the widgets from the fields, then runs modally.
  int exec() override;

  // The text edit of a field (for a coordinate, the line edit inside its spin field).
  QLineEdit* Field(TField f) const;
  // The widget that stands for the field in the dialog: the spin field or the page-size edit.
  QWidget* FieldWidget(TField f) const;

  // The fields into the widgets, and the widgets' texts into the fields.
  void ShowFields();
  void StoreFields();

  QTabWidget* SideTabs() const { return FSideTabs; }     // "Розворот з оцінками" / "Задня частина"
  QTabWidget* FrontClassTabs() const { return FFrontClassTabs; }  // "9 клас" / "11 клас"
  QTabWidget* BackClassTabs() const { return FBackClassTabs; }

  QPushButton* btnOpen = nullptr;
  QPushButton* btnSave = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;
  QPushButton* btnApply = nullptr;

public Q_SLOTS:
  // Cancel, Esc and the title bar's close: the fields show the lines again, so what was typed
  // and not applied cannot be applied by a later save.
  void reject() override;

private Q_SLOTS:
  void btnOpenClick();
  void btnSaveClick();
  void btnOKClick();
  void btnApplyClick();

private:
  void BuildPages();  // the two tabs with their groups and fields (BlankSettingsPages.cpp)
  QLineEdit* NewPageSizeEdit(TField f);
  void DiscardTyped();

  TLayoutDocument& FDocument;
  TLayoutModel& FLayout;
  TLayoutFields& FFields;
  std::function<IDialogs&()> FDialogs;

  QWidget* FWidgets[TLayoutFields::FieldCount] = {};
  QLineEdit* FEdits[TLayoutFields::FieldCount] = {};
  QTabWidget* FSideTabs = nullptr;
  QTabWidget* FFrontClassTabs = nullptr;
  QTabWidget* FBackClassTabs = nullptr;
};
