#pragma once
#include <QObject>
#include <QString>
#include <QUndoStack>

#include "compose/LayoutFields.h"
#include "compose/LayoutModel.h"

class IDialogs;
class QWidget;

// The current layout as a document: the file it belongs to (empty: the built-in defaults),
// whether it differs from what was last saved, loaded or restored, and the moves that can be
// undone. The window and the layout dialog both work through it, so the file, the fields and
// the lines cannot drift apart. File dialogs and error boxes go through IDialogs.
//
// "Modified" is the undo stack's clean mark: a save, a load or a restore marks the present
// state clean, every move leaves it, and undoing back to it is clean again. Saving does not
// clear the undo history.
class TLayoutDocument : public QObject {
  Q_OBJECT
public:
  TLayoutDocument(TLayoutModel& layout, TLayoutFields& fields, QObject* parent = nullptr);

  // The filter of both file dialogs, in Qt's form.
  static QString FileFilter();

  // --- The current file ---
  const QString& FileName() const { return FFileName; }
  void SetFileName(const QString& fileName);  // from the settings file, before InitLayout

  // --- The file itself ---
  // The file into the lines, the page size and the fields (fields displayed, then applied);
  // a missing or unreadable file, or an empty name, gives the built-in defaults.
  void LoadSettings(const QString& fileName);
  // The fields applied to the lines, then the layout written whole or not at all. False with
  // the reason in error when the file could not be written.
  bool SaveSettings(const QString& fileName, QString* error = nullptr);

  // --- Commands ---
  // At the deferred start: the file named by FileName() when it exists, else the defaults.
  void InitLayout();
  // The open dialog, then the chosen file loaded and made current. True when a file was chosen.
  bool Open(IDialogs& dialogs, QWidget* parent);
  // The save dialog, then the layout written there and that file made current. True when written.
  bool SaveAs(IDialogs& dialogs, QWidget* parent);
  // Saves into the current file, or runs SaveAs when there is none; emits applied() either way.
  // True when a file was written; a failed write has shown its error box.
  bool Apply(IDialogs& dialogs, QWidget* parent);
  // A layout file dropped on the window: loaded and made current.
  void LoadDropped(const QString& fileName);
  // The built-in defaults, no file current, the modified state cleared; history kept.
  void RestoreDefaults();

  // --- Moves and undo ---
  // After a completed move of a line from (oldX, oldY) to where it is now: an undo step, the
  // fields displayed and applied (linked lines follow), the layout modified.
  void RecordMove(TLineId id, int oldX, double oldY);
  bool CanUndo() const { return FUndo.canUndo(); }
  // The last move taken back (fields displayed and applied); the caller redraws.
  void Undo();

  bool IsModified() const { return !FUndo.isClean(); }
  bool CanRestoreDefaults() const { return FCanRestore; }

Q_SIGNALS:
  void fileNameChanged();              // the captions follow
  void modifiedChanged(bool modified);  // save command, lblModified, status panel 2
  void undoEnabledChanged(bool enabled);
  void restoreEnabledChanged(bool enabled);
  // The layout-applied notification of Apply: the window redraws the page and the captions.
  void applied();

private:
  void SetCanRestore(bool enabled);
  void MarkClean();
  bool ShowSaveError(IDialogs& dialogs, QWidget* parent, const QString& fileName, const QString& error);

  TLayoutModel& FLayout;
  TLayoutFields& FFields;
  QString FFileName;
  QUndoStack FUndo;
  bool FCanRestore = false;
};
