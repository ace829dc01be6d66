#pragma once
#include <QMessageBox>
#include <QPoint>
#include <QString>
#include <functional>

class QWidget;
class QMenu;
class QFont;
class QFontDialog;
class QPrinter;

// The one seam for every modal interaction. The window holds one; the real one shows Qt
// dialogs, tests install one that records the question and answers from a script.
class IDialogs {
public:
  virtual ~IDialogs() = default;

  // A message box with the program's caption. Returns the button pressed.
  virtual QMessageBox::StandardButton message(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                                              QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                              QMessageBox::StandardButton defaultButton = QMessageBox::NoButton) = 0;

  // An open dialog; filter in Qt's form ("Name (*.a *.b);;Other (*.c)"). Empty when cancelled.
  virtual QString openFileName(QWidget* parent, const QString& title, const QString& dir, const QString& filter) = 0;

  // A save dialog; empty when cancelled.
  virtual QString saveFileName(QWidget* parent, const QString& title, const QString& dir, const QString& filter) = 0;

  // A pop-up menu at a screen point; tests record it instead of blocking.
  virtual void popupMenu(QMenu* menu, const QPoint& screenPos) = 0;

  // The font dialog, opened on font. Its Apply button calls apply with the dialog's font while
  // the dialog stays open. True with font set to the choice on OK; false on Cancel.
  virtual bool chooseFont(QWidget* parent, QFont& font, const std::function<void(const QFont&)>& apply) = 0;

  // The system print dialog on a printer; true when confirmed, with the printer set to the
  // choice made there.
  virtual bool printDialog(QWidget* parent, QPrinter& printer) = 0;
};

// The caption every message box of the program carries.
inline const QString& ProgramCaption() {
  static const QString caption = QStringLiteral("Mirvalt 2023");
  return caption;
}

class TQtDialogs : public IDialogs {
public:
  QMessageBox::StandardButton message(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                                      QMessageBox::StandardButtons buttons,
                                      QMessageBox::StandardButton defaultButton) override;
  QString openFileName(QWidget* parent, const QString& title, const QString& dir, const QString& filter) override;
  QString saveFileName(QWidget* parent, const QString& title, const QString& dir, const QString& filter) override;
  void popupMenu(QMenu* menu, const QPoint& screenPos) override;
  bool chooseFont(QWidget* parent, QFont& font, const std::function<void(const QFont&)>& apply) override;
  bool printDialog(QWidget* parent, QPrinter& printer) override;
};

// The font dialog chooseFont shows (objectName "FontDlg"), built but not shown: scalable fonts
// only, Qt's own dialog, no effects group, an Apply button ("Застосувати") wired to apply.
QFontDialog* NewFontDialog(QWidget* parent, const QFont& font, const std::function<void(const QFont&)>& apply);
