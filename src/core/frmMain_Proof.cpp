// The proof of the whole class as one PDF: every graduate's front spread and back side over the
// grey blank, for the class teacher to check before numbered blanks are spent.
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QStyle>
#include <QToolButton>

#include <new>

#include "core/Ribbon.h"
#include "core/WaitPanel.h"
#include "core/frmMain.h"
#include "platform/AppError.h"
#include "print/ClassProof.h"

namespace {
const QString kHint = QStringLiteral(
    "<b>Зберегти всі додатки у PDF</b><p>Усі випускники списку в одному файлі: для кожного розворот з "
    "оцінками та задня сторона на сірому бланку.<br>Класний керівник може перевірити імена та оцінки ще "
    "до друку на бланках.");
}  // namespace

void TMainF::CreateClassProofCommand() {
  acSaveClassProof = new QAction(QStringLiteral("Зберегти всі додатки у PDF..."), this);
  acSaveClassProof->setObjectName(QStringLiteral("acSaveClassProof"));
  acSaveClassProof->setToolTip(kHint);
  acSaveClassProof->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
  connect(acSaveClassProof, &QAction::triggered, this, &TMainF::SaveClassProof);
  addAction(acSaveClassProof);
  AddToPrintTab(NewRibbonButton(tshPrint, acSaveClassProof));

  UpdatePrintCommands();
}

void TMainF::SaveClassProof() {
  // FBusy also keeps an import from replacing the graduates while their pages are written.
  if (FBusy || lbPupils->count() == 0) return;

  const QFileInfo sheet(SheetFileName);
  const QString suggested =
      SheetFileName.isEmpty()
          ? QStringLiteral("Додатки.pdf")
          : QDir(sheet.absolutePath()).filePath(sheet.completeBaseName() + QStringLiteral(".pdf"));
  const QString fileName = Dialogs().saveFileName(this, QStringLiteral("Зберегти всі додатки у PDF"), suggested,
                                                  QStringLiteral("PDF (*.pdf)"));
  if (fileName.isEmpty()) return;

  // Everything the pages show, taken now: the proof is of the class as it stands at this moment.
  const int count = qMin(static_cast<int>(Pupils.size()), lbPupils->count());
  QList<TComposeInput> graduates;
  graduates.reserve(count);
  for (int i = 0; i < count; ++i) graduates.append(BuildComposeInputFor(i));
  const TLayoutModel layout = Layout;
  const TFonts fonts = Fonts;
  for (TComposeInput& in : graduates) in.Fonts = &fonts;

  FBusy = true;
  acSaveClassProof->setEnabled(false);
  StopRequested = false;
  ShowWait(true, QStringLiteral("Збереження додатків у PDF..."));
  WaitPanel->ProgressBar->setRange(0, count);
  WaitPanel->ProgressBar->setValue(0);
  const auto progress = [this](int done, int total) {
    WaitPanel->ProgressBar->setValue(done);
    WaitPanel->lblWaitDetails->setText(QStringLiteral("Випускник %1 з %2").arg(qMin(done + 1, total)).arg(total));
    // Lets the window repaint and the stop button be pressed.
    QCoreApplication::processEvents();
    return !StopRequested;
  };

  QString error;
  try {
    WriteClassProof(fileName, graduates, layout, progress);
  } catch (const TAppError& e) {
    error = e.message();
  } catch (const std::bad_alloc&) {
    error = QStringLiteral("Не вдалося зберегти додатки у PDF: не вистачило пам'яті.");
  }

  ShowWait(false);
  WaitPanel->lblWaitDetails->clear();
  StopRequested = false;
  FBusy = false;
  UpdatePrintCommands();
  if (!error.isEmpty()) Dialogs().message(this, QMessageBox::Critical, error);
}
