#include "layout/LayoutDocument.h"

#include <QDir>
#include <QFileInfo>
#include <QUndoCommand>

#include "layout/LayoutFile.h"
#include "platform/Dialogs.h"

namespace {
const QString kOpenTitle = QStringLiteral("Відкрити макет бланка");
const QString kSaveTitle = QStringLiteral("Зберегти макет бланка як");
const QString kNotSaved = QStringLiteral(
    "Не вдалося зберегти макет бланка у файл\n%1\n\nПричина: %2\n\nЗміни макету не збережені.");
const QString kReplace = QStringLiteral("Файл\n%1\nвже існує. Замінити в ньому макет?");

// One completed move of a line. The move has happened by the time the step is recorded, so
// the first redo (the one push() makes) leaves the layout as it is.
class TLineMoveCommand : public QUndoCommand {
 public:
  TLineMoveCommand(TLayoutModel& layout, TLayoutFields& fields, TLineId id, int oldX, double oldY)
      : FLayout(layout),
        FFields(fields),
        FId(id),
        FOldX(oldX),
        FOldY(oldY),
        FNewX(layout.X(id)),
        FNewY(layout.Y(id)) {}

  void undo() override { PutAt(FOldX, FOldY); }
  void redo() override {
    if (FFirstRedo) {
      FFirstRedo = false;
      return;
    }
    PutAt(FNewX, FNewY);
  }

 private:
  // Lines linked to this one follow through the fields.
  void PutAt(int x, double y) {
    FLayout.SetX(FId, x);
    FLayout.SetY(FId, y);
    FFields.DisplayAndApply(FLayout);
  }

  TLayoutModel& FLayout;
  TLayoutFields& FFields;
  TLineId FId;
  int FOldX;
  double FOldY;
  int FNewX;
  double FNewY;
  bool FFirstRedo = true;
};

QString StartFolder(const QString& fileName) {
  return fileName.isEmpty() ? QString() : QFileInfo(fileName).absolutePath();
}
}  // namespace

TLayoutDocument::TLayoutDocument(TLayoutModel& layout, TLayoutFields& fields, QObject* parent)
    : QObject(parent), FLayout(layout), FFields(fields) {
  // QUndoStack repeats canUndoChanged on every step; the window hears only real changes.
  connect(&FUndo, &QUndoStack::cleanChanged, this, [this, last = true](bool clean) mutable {
    if (clean == last) return;
    last = clean;
    emit modifiedChanged(!clean);
  });
  connect(&FUndo, &QUndoStack::canUndoChanged, this, [this, last = false](bool enabled) mutable {
    if (enabled == last) return;
    last = enabled;
    emit undoEnabledChanged(enabled);
  });
}

QString TLayoutDocument::FileFilter() { return QStringLiteral("Файли макетів бланків (*.blf)"); }

void TLayoutDocument::SetFileName(const QString& fileName) {
  if (FFileName == fileName) return;
  FFileName = fileName;
  emit fileNameChanged();
}

void TLayoutDocument::LoadSettings(const QString& fileName) {
  LoadLayoutFile(fileName, FLayout);
  FFields.DisplayAndApply(FLayout);
}

bool TLayoutDocument::SaveSettings(const QString& fileName, QString* error) {
  FFields.ApplySettings(FLayout);
  if (!SaveLayoutFile(fileName, FLayout, error)) {
    // Whatever the file holds now, it is not this layout: closing must still ask.
    FUndo.resetClean();
    return false;
  }
  MarkClean();
  return true;
}

void TLayoutDocument::InitLayout() {
  if (!FFileName.isEmpty() && QFileInfo::exists(FFileName)) {
    LoadSettings(FFileName);
    SetCanRestore(true);
  } else {
    // The fields still hold the built-in layout; a remembered name whose file is gone stays,
    // so the next save writes it there again.
    FFields.ApplySettings(FLayout);
    SetCanRestore(false);
  }
  MarkClean();
}

bool TLayoutDocument::Open(IDialogs& dialogs, QWidget* parent) {
  const QString fileName = dialogs.openFileName(parent, kOpenTitle, StartFolder(FFileName), FileFilter());
  if (fileName.isEmpty()) return false;
  LoadDropped(fileName);
  return true;
}

bool TLayoutDocument::SaveAs(IDialogs& dialogs, QWidget* parent) {
  QString fileName = dialogs.saveFileName(parent, kSaveTitle, StartFolder(FFileName), FileFilter());
  if (fileName.isEmpty()) return false;
  if (QFileInfo(fileName).suffix().isEmpty()) {
    // The dialog asked about the name as typed; the name with the extension may be another,
    // existing layout.
    fileName += QStringLiteral(".blf");
    if (QFileInfo::exists(fileName) &&
        dialogs.message(parent, QMessageBox::Question, kReplace.arg(QDir::toNativeSeparators(fileName)),
                        QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
      return false;
  }
  QString error;
  if (!SaveSettings(fileName, &error)) return ShowSaveError(dialogs, parent, fileName, error);
  SetFileName(fileName);
  return true;
}

bool TLayoutDocument::Apply(IDialogs& dialogs, QWidget* parent) {
  bool written = false;
  if (FFileName.isEmpty()) {
    written = SaveAs(dialogs, parent);
  } else {
    QString error;
    written = SaveSettings(FFileName, &error);
    if (!written) ShowSaveError(dialogs, parent, FFileName, error);
  }
  SetCanRestore(true);
  emit applied();
  return written;
}

void TLayoutDocument::LoadDropped(const QString& fileName) {
  LoadSettings(fileName);
  SetFileName(fileName);
  MarkClean();
  SetCanRestore(true);
}

void TLayoutDocument::RestoreDefaults() {
  SetFileName(QString());
  LoadSettings(QString());
  MarkClean();
  SetCanRestore(false);
}

void TLayoutDocument::RecordMove(TLineId id, int oldX, double oldY) {
  if (FLayout.X(id) == oldX && FLayout.Y(id) == oldY) return;  // a click without a move
  FUndo.push(new TLineMoveCommand(FLayout, FFields, id, oldX, oldY));
  FFields.DisplayAndApply(FLayout);
  SetCanRestore(true);
}

void TLayoutDocument::Undo() {
  if (!FUndo.canUndo()) return;
  FUndo.undo();
  if (!FUndo.canUndo()) SetCanRestore(false);
}

void TLayoutDocument::SetCanRestore(bool enabled) {
  if (FCanRestore == enabled) return;
  FCanRestore = enabled;
  emit restoreEnabledChanged(enabled);
}

void TLayoutDocument::MarkClean() { FUndo.setClean(); }

bool TLayoutDocument::ShowSaveError(IDialogs& dialogs, QWidget* parent, const QString& fileName,
                                    const QString& error) {
  dialogs.message(parent, QMessageBox::Critical, kNotSaved.arg(QDir::toNativeSeparators(fileName), error));
  return false;
}
