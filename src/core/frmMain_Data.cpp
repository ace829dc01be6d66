// The graduate-data commands of the main window: the import of the evaluation sheet, the
// template and the class switch.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QTabWidget>

#include "core/Hints.h"
#include "core/frmMain.h"
#include "core/Icons.h"
#include "data/SheetImport.h"
#include "data/Workbook.h"
#include "platform/AppError.h"
#include "platform/Shell.h"

namespace {
const QString kTooManySubjects = QStringLiteral(
    "Стандартний бланк не розрахований на таку кількість предметів.\n"
    "Можна задіяти нестандартні вільні місця на бланку через контекстне меню");

void LetEventsRun() {
  QCoreApplication::processEvents();
}

// Restores the cursor and the busy flag however the import ends.
class TImportScope {
public:
  explicit TImportScope(bool& busy) : FBusy(busy) {
    FBusy = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
  }
  ~TImportScope() {
    QApplication::restoreOverrideCursor();
    FBusy = false;
  }

private:
  bool& FBusy;
};
}  // namespace

void TMainF::ImportFromExcel() {
  const QString fileName = Dialogs().openFileName(
      this, QStringLiteral("Імпортувати оціночну відомість"), QFileInfo(SheetFileName).absolutePath(),
      QStringLiteral("Файли MS Excel (*.xls *.xlsx);;Файли OpenDocument (*.ods)"));
  if (!fileName.isEmpty()) ImportSheet(fileName);
}

void TMainF::ImportSheet(const QString& fileName) {
  if (FBusy) return;
  TImportScope scope(FBusy);
  ShowWait(true, QStringLiteral("Імпорт даних..."));
  LetEventsRun();

  bool tooManySubjects = false;
  bool stoppedBeforeReading = false;
  std::unique_ptr<TWorkbook> book = OpenWorkbook(fileName);
  if (book) {
    LetEventsRun();
    stoppedBeforeReading = StopRequested;
  }
  if (book && !stoppedBeforeReading) {
    try {
      // The whole structure is checked before anything is replaced, so a sheet that is not
      // an evaluation sheet leaves the previous graduates in place.
      const TSheetGrid grid = book->ReadSheetRange(1, 1, 0, 0);
      const TSheetStructure sheet = ReadSheetStructure(grid);
      if (sheet.pupilCount == 0) throw TAppError(NoPupilsMessage());

      SubjectNames.clear();
      DpaSubjectNames.clear();
      lbPupils->clear();
      Pupils.clear();
      Pupils.resize(sheet.pupilCount);

      CurrentClass = sheet.classNumber == 9 ? cn11 : cn9;
      LetEventsRun();
      ToggleClass();

      SubjectNames = sheet.subjectNames;
      DpaSubjectNames = sheet.dpaNames;
      HasDpaSubjects = sheet.hasDpaSubjects;
      LetEventsRun();

      QStringList withoutGender;
      for (int i = 0; i < sheet.pupilCount; ++i) {
        if (StopRequested) break;
        TRowNotes notes;
        Pupils[i] = ReadPupilRow(grid, 4 + i, sheet, notes);
        lbPupils->addItem(Pupils[i].FIO);
        if (notes.missingGender) withoutGender << Pupils[i].FIO;
        tooManySubjects = tooManySubjects || notes.tooManySubjects;
        LetEventsRun();
      }

      if (lbPupils->count() > 0) SelectPupil(0);
      SheetFileName = fileName;

      QStringList hints{Hints::Preview};
      if (!SchoolName9.Line1.isEmpty() && !SchoolName9.Line2.isEmpty() && !SchoolName11.Line1.isEmpty() &&
          !SchoolName11.Line2.isEmpty())
        hints << Hints::Print;
      ShowHints(hints);

      if (!withoutGender.isEmpty()) {
        QString names;
        for (const QString& name : withoutGender) names += name + QLatin1Char('\n');
        throw TAppError(QStringLiteral("Не вказано стать:\n\n") + names);
      }
      if (sPageControl1->currentWidget() != tshPrint) sPageControl1->setCurrentWidget(tshPrint);
    } catch (const TAppError& e) {
      ShowWait(false);
      ShowError(e.message());
    } catch (const std::exception& e) {
      ShowWait(false);
      ShowError(QString::fromLocal8Bit(e.what()));
    }
  }

  book.reset();
  ShowWait(false);
  StopRequested = false;
  UpdateLayoutCaptions();
  if (stoppedBeforeReading) return;

  if (tooManySubjects) {
    Dialogs().message(this, QMessageBox::Warning, kTooManySubjects);
    Dialogs().popupMenu(MainPopupMenu, QPoint(width() / 2, height() / 2));
  }
}

void TMainF::OpenTemplate() {
  const QString path = ProgramFolder + QStringLiteral(MIRVALT_TEMPLATE_NAME);
  if (!QFileInfo::exists(path)) {
    ShowError(QStringLiteral("Файл шаблону не знайдений!"));
    return;
  }
  if (!OpenWithDefaultAction(path)) throw TAppError(QStringLiteral("Не вдалося відкрити шаблон!"));
}

void TMainF::ToggleClass() {
  if (CurrentClass == cn9) {
    acSetClass->setData(11);
    CurrentClass = GradeElevenClass();
    cbShowAvg9->hide();
    cbShowAvg12->show();
  } else {
    acSetClass->setData(9);
    CurrentClass = cn9;
    cbShowAvg12->hide();
    cbShowAvg9->show();
  }
  const int tag = acSetClass->data().toInt();
  acSetClass->setIcon(ClassIconFor(tag));
  StatusPanels[1]->setText(QStringLiteral("%1-й клас").arg(tag));
  UpdateAvg200Visibility();
}
