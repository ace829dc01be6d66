// The graduate-data commands of the main window: the import of the evaluation sheet, the
// template and the class switch.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QVBoxLayout>
#include <new>

#include "core/Hints.h"
#include "core/frmMain.h"
#include "core/Icons.h"
#include "core/WaitPanel.h"
#include "data/SheetImport.h"
#include "data/SheetTemplate.h"
#include "platform/AppError.h"
#include "platform/Folders.h"
#include "platform/Shell.h"

namespace {
const QString kPupilsPlaceholder =
    QStringLiteral("Перетягніть сюди відомість (.xlsx, .xls, .ods) або натисніть Ctrl+O");

const QString kTooManySubjects = QStringLiteral(
    "Стандартний бланк не розрахований на таку кількість предметів.\n"
    "Можна задіяти нестандартні вільні місця на бланку через контекстне меню");

// The wait cursor and the busy state of one import. Both end before the warning that may
// follow the import, whose menu must not open under an hourglass; a window that went away
// during the import is not touched.
class TImportScope {
public:
  TImportScope(QObject* window, bool& busy) : FWindow(window), FBusy(&busy) {
    busy = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
  }
  ~TImportScope() { end(); }
  void restoreCursor() {
    if (!FCursor) return;
    FCursor = false;
    QApplication::restoreOverrideCursor();
  }
  void end() {
    restoreCursor();
    if (FWindow && FBusy) *FBusy = false;
    FBusy = nullptr;
  }

private:
  QPointer<QObject> FWindow;
  bool* FBusy;
  bool FCursor = true;
};
}  // namespace

void TMainF::CreatePupilsPlaceholder() {
  // Drawn over the empty list, so the first thing seen says how the graduates get there.
  lblPupilsEmpty = new QLabel(kPupilsPlaceholder, lbPupils->viewport());
  lblPupilsEmpty->setObjectName(QStringLiteral("lblPupilsEmpty"));
  lblPupilsEmpty->setWordWrap(true);
  lblPupilsEmpty->setAlignment(Qt::AlignCenter);
  lblPupilsEmpty->setForegroundRole(QPalette::PlaceholderText);
  lblPupilsEmpty->setContentsMargins(12, 12, 12, 12);
  lblPupilsEmpty->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* layout = new QVBoxLayout(lbPupils->viewport());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(lblPupilsEmpty);

  QAbstractItemModel* model = lbPupils->model();
  const auto update = [this] { lblPupilsEmpty->setVisible(lbPupils->count() == 0); };
  connect(model, &QAbstractItemModel::rowsInserted, this, update);
  connect(model, &QAbstractItemModel::rowsRemoved, this, update);
  connect(model, &QAbstractItemModel::modelReset, this, update);
  update();
}

QString TMainF::ImportStartFolder() const {
  if (!SheetFileName.isEmpty()) {
    const QString folder = QFileInfo(SheetFileName).absolutePath();
    if (QFileInfo(folder).isDir()) return folder;
  }
  return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

void TMainF::ImportFromExcel() {
  const QString fileName =
      Dialogs().openFileName(this, QStringLiteral("Імпортувати оціночну відомість"), ImportStartFolder(),
                             QStringLiteral("Відомості (*.xlsx *.xls *.ods);;Файли MS Excel (*.xls *.xlsx);;"
                                            "Файли OpenDocument (*.ods)"));
  if (!fileName.isEmpty()) ImportSheet(fileName);
}

void TMainF::ImportSheet(const QString& fileName) {
  if (FBusy) return;
  const QPointer<TMainF> alive(this);
  TImportScope scope(this, FBusy);
  ShowWait(true, QStringLiteral("Імпорт даних..."));
  QCoreApplication::processEvents();  // the panel on screen; a stop already pressed counts too
  if (!alive) return;

  // The sheet is read on its own thread; this loop keeps the window painting and the stop
  // button working until the reading says it is done.
  QEventLoop loop;
  FSheetLoad = std::make_unique<TSheetLoad>();
  TSheetLoad* load = FSheetLoad.get();
  if (StopRequested) load->requestStop();
  const QMetaObject::Connection stopLink =
      connect(WaitPanel->btnStop, &QPushButton::clicked, this, [load] { load->requestStop(); });
  load->start(
      fileName, [&loop] { QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection); },
      ImportCheckOptions());
  loop.exec();
  if (!alive) return;  // the window went meanwhile: its destructor stopped the reading and waited for it
  disconnect(stopLink);
  // The loop also ends when the application quits: the reading is then stopped, not taken over.
  const bool abandoned = !load->finished();
  if (abandoned) load->requestStop();
  TSheetLoadResult loaded = load->takeResult();
  FSheetLoad.reset();

  QString error;
  bool tooManySubjects = false;
  if (!abandoned && loaded.outcome == TSheetLoadResult::Failed) {
    error = loaded.error;
  } else if (!abandoned && loaded.outcome == TSheetLoadResult::Loaded) {
    tooManySubjects = loaded.tooManySubjects;
    try {
      error = TakeOverSheet(fileName, loaded);
      RefreshSheetCheck(true, &loaded);  // the graduates are listed, with or without the gender message
    } catch (const TAppError& e) {
      error = e.message();
    } catch (const std::bad_alloc&) {
      error = QStringLiteral(
                  "Відомість «%1» завелика: для її показу не вистачає пам'яті. Закрийте інші програми "
                  "та імпортуйте її ще раз.")
                  .arg(QFileInfo(fileName).fileName());
    } catch (const std::exception&) {
      // A library's own words would reach the user untranslated.
      error = QStringLiteral("Не вдалося показати відомість «%1». Імпортуйте її ще раз.")
                  .arg(QFileInfo(fileName).fileName());
    }
  }

  ShowWait(false);
  if (!error.isEmpty()) {
    scope.restoreCursor();
    ShowError(error);
  }
  StopRequested = false;
  UpdateLayoutCaptions();
  scope.end();

  if (tooManySubjects) {
    Dialogs().message(this, QMessageBox::Warning, kTooManySubjects);
    Dialogs().popupMenu(MainPopupMenu, QPoint(width() / 2, height() / 2));
  }
}

QString TMainF::TakeOverSheet(const QString& fileName, TSheetLoadResult& loaded) {
  const TSheetStructure& sheet = loaded.sheet;
  SubjectNames.clear();
  DpaSubjectNames.clear();
  lbPupils->clear();  // before the records go: an open DPA box stores its lines into its graduate
  Pupils = std::move(loaded.pupils);

  CurrentClass = sheet.classNumber == 9 ? cn11 : cn9;
  ToggleClass();
  SubjectNames = sheet.subjectNames;
  DpaSubjectNames = sheet.dpaNames;
  HasDpaSubjects = sheet.hasDpaSubjects;
  CheckedSheet = sheet;

  // One insertion, and rows of one height, keep a big class from being laid out row by row.
  QStringList names;
  names.reserve(loaded.rowsRead);
  for (int i = 0; i < loaded.rowsRead; ++i) names << Pupils[i].FIO;
  lbPupils->setUniformItemSizes(true);
  lbPupils->addItems(names);

  if (lbPupils->count() > 0) SelectPupil(0);
  SheetFileName = fileName;

  QStringList hints{Hints::Preview};
  if (!SchoolName9.Line1.isEmpty() && !SchoolName9.Line2.isEmpty() && !SchoolName11.Line1.isEmpty() &&
      !SchoolName11.Line2.isEmpty())
    hints << Hints::Print;
  ShowHints(hints);

  if (!loaded.withoutGender.isEmpty()) {
    QString text = QStringLiteral("Не вказано стать:\n\n");
    for (const QString& name : loaded.withoutGender) text += name + QLatin1Char('\n');
    return text;
  }
  if (sPageControl1->currentWidget() != tshPrint) sPageControl1->setCurrentWidget(tshPrint);
  return {};
}

void TMainF::OpenTemplate() {
  const QString path = ProgramFilePath(ProgramFolder, TemplateFileName());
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
