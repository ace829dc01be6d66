#include "print/PrintJob.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryFile>
#include <new>

#include "platform/AppError.h"
#include "platform/Dialogs.h"
#include "platform/Spooler.h"

namespace {

const QString kTitle = QStringLiteral("Mirvalt 2023");
constexpr auto kCupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

QString NoPrinterText() {
  return QStringLiteral(
      "Не знайдено жодного принтера.\n\n"
      "Установіть принтер у системі (або увімкніть і підключіть його) і повторіть друк. "
      "Щоб зберегти аркуш у файл PDF, скористайтеся командою «Друк із вибором принтера...».");
}

// What went wrong, the spooler's own words when it gave any, and what to do.
QString NotPrintedText(const QString& what, const QString& details, const QString& advice) {
  QString text = what + QStringLiteral(", тож аркуш не надруковано.");
  if (!details.trimmed().isEmpty()) text += QStringLiteral("\n\nВідповідь системи друку: %1").arg(details.trimmed());
  if (!advice.isEmpty()) text += QStringLiteral("\n\n") + advice;
  return text;
}

// Whatever the queue's administrator set as defaults, the sheet goes out at true size, once,
// from the top-left corner: every option that could scale, move, repeat or drop the page.
Spooler::TOptions JobOptions(const QPrinter& printer) {
  Spooler::TOptions options;
  auto set = [&options](const QByteArray& key, const QByteArray& value) {
    for (auto& option : options)
      if (option.first == key) {
        option.second = value;
        return;
      }
    options.append({key, value});
  };
  // What the print dialog chose (a tray, say) comes first; ours override it.
  const QStringList chosen = printer.printEngine()->property(kCupsOptions).toStringList();
  for (int i = 0; i + 1 < chosen.size(); i += 2) set(chosen[i].toUtf8(), chosen[i + 1].toUtf8());
  set("media", printer.pageLayout().pageSize().key().toUtf8());
  set("sides", "one-sided");
  set("landscape", "");
  for (const auto& [key, value] : std::initializer_list<std::pair<const char*, const char*>>{
           {"print-scaling", "none"},
           {"fit-to-page", "false"},
           {"number-up", "1"},
           {"number-up-layout", "lrtb"},
           {"page-set", "all"},
           {"position", "top-left"},
           {"mirror", "false"},
           {"page-border", "none"},
           {"copies", "1"},
           {"job-sheets", "none"},
           {"orientation-requested", "3"}})
    set(key, value);
  return options;
}

// Offsets of the printable area and the resolution, read after the page has been set.
TPrinterGeometry GeometryOf(const QPageLayout& layout, int resolution) {
  const QRect full = layout.fullRectPixels(resolution);
  const QRect paint = layout.paintRectPixels(resolution);
  TPrinterGeometry g;
  g.HorzRes = resolution;
  g.VertRes = resolution;
  g.LeftOffset = double(paint.left() - full.left()) / resolution;
  g.TopOffset = double(paint.top() - full.top()) / resolution;
  return g;
}

// The target on the printer for the duration of one drawing; back to the preview afterwards,
// whatever happens.
class TPrinterScope {
public:
  TPrinterScope(TPageTarget& target, QPainter& painter, const TPrinterGeometry& geometry, bool withCorrection)
      : FTarget(target), FXcorr(target.Xcorr), FYcorr(target.Ycorr), FPainter(target.Painter()) {
    target.Printer = geometry;
    if (!withCorrection) target.Xcorr = target.Ycorr = 0.0f;
    QFont font(QStringLiteral("Times New Roman"));
    painter.setFont(font);
    target.SetPainter(&painter);
    target.OutputTarget = otPrinter;
  }
  ~TPrinterScope() {
    FTarget.OutputTarget = otPreview;
    FTarget.SetPainter(FPainter);
    FTarget.Xcorr = FXcorr;
    FTarget.Ycorr = FYcorr;
  }

private:
  TPageTarget& FTarget;
  float FXcorr, FYcorr;
  QPainter* FPainter;
};

// Runs the drawing; any failure ends the painter and comes out as a TAppError in Ukrainian.
void DrawSheet(TPageTarget& target, QPainter& painter, const TPrinterGeometry& geometry, bool withCorrection,
               const std::function<void(TPageTarget&)>& draw) {
  try {
    TPrinterScope scope(target, painter, geometry, withCorrection);
    draw(target);
  } catch (const TAppError&) {
    painter.end();
    throw;
  } catch (const std::bad_alloc&) {
    painter.end();
    throw TAppError(QStringLiteral("Аркуш не надруковано: не вистачило пам'яті, щоб скласти сторінку."));
  } catch (const std::exception&) {
    painter.end();
    throw TAppError(QStringLiteral("Аркуш не надруковано: сторінку не вдалося скласти."));
  }
}

// Whether the printer has a paper of the page's size (within half a millimetre) or takes any size.
bool Accepts(const QPrinterInfo& info, const QPageSize& page) {
  if (info.isNull() || info.supportsCustomPageSizes()) return true;
  const QSizeF want = page.size(QPageSize::Millimeter);
  for (const QPageSize& size : info.supportedPageSizes()) {
    const QSizeF have = size.size(QPageSize::Millimeter);
    if (qAbs(have.width() - want.width()) <= 0.5 && qAbs(have.height() - want.height()) <= 0.5) return true;
  }
  return false;
}

bool IsFileOutput(const QPrinter& printer) {
  return printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
}

}  // namespace

TPrintJob::TPrintJob() = default;
TPrintJob::~TPrintJob() = default;

QPrinter* TPrintJob::Printer() {
  // Until the user picks a printer, each job goes to the system's default as it is now, so a
  // printer installed while the program runs is found without a restart.
  if (!FPicked) {
    QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
      const QList<QPrinterInfo> all = QPrinterInfo::availablePrinters();
      if (!all.isEmpty()) info = all.first();
    }
    if (info.isNull()) return nullptr;
    if (!FPrinter || FPrinter->printerName() != info.printerName())
      FPrinter = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
  }
  return FPrinter.get();
}

bool TPrintJob::ChoosePrinter(IDialogs& dialogs, QWidget* parent) {
  QPrinter* current = Printer();
  // With no printer installed the dialog still offers to print into a file.
  std::unique_ptr<QPrinter> fresh;
  if (!current) {
    fresh = std::make_unique<QPrinter>(QPrinter::HighResolution);
    current = fresh.get();
  }
  if (!dialogs.printDialog(parent, *current)) return false;
  if (fresh) FPrinter = std::move(fresh);
  FPicked = true;
  return true;
}

void TPrintJob::Run(TPageTarget& target, int pageWidthMm, int pageHeightMm, bool withCorrection,
                    const std::function<void(TPageTarget&)>& draw) {
  QPrinter* printer = Printer();
  if (!printer || (!IsFileOutput(*printer) && printer->printerName().isEmpty())) throw TAppError(NoPrinterText());
  const QString name = printer->printerName();

  // The blank's page, landscape, exactly as large as the layout says.
  printer->setFullPage(false);
  printer->setCopyCount(1);
  printer->setDuplex(QPrinter::DuplexNone);
  printer->setDocName(kTitle);
  printer->setCreator(kTitle);
  const QPageSize page(QSizeF(pageHeightMm, pageWidthMm), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
  // A printer that has neither this size nor custom sizes prints on its own paper whatever we
  // ask, and the items land off their lines.
  if (!IsFileOutput(*printer) && !Accepts(QPrinterInfo(*printer), page))
    throw TAppError(QStringLiteral("Принтер «%1» не може друкувати на аркуші %2 × %3 мм: "
                                   "у його налаштуваннях немає такого розміру паперу. "
                                   "Виберіть інший принтер командою «Друк із вибором принтера...».")
                        .arg(name)
                        .arg(pageWidthMm)
                        .arg(pageHeightMm));
  printer->setPageSize(page);
  printer->setPageOrientation(QPageLayout::Landscape);
  const TPrinterGeometry geometry = GeometryOf(printer->pageLayout(), printer->resolution());

  if (IsFileOutput(*printer) || !Spooler::Available()) {
    // Into the file the print dialog chose, or through the platform's own printer engine.
    QPainter painter;
    if (!painter.begin(printer))
      throw TAppError(IsFileOutput(*printer)
                          ? QStringLiteral("Не вдалося записати файл «%1».")
                                .arg(QDir::toNativeSeparators(printer->outputFileName()))
                          : NotPrintedText(QStringLiteral("Не вдалося почати друк на принтері «%1»").arg(name), {},
                                           QStringLiteral("Перевірте, чи принтер увімкнений, і повторіть друк.")));
    try {
      DrawSheet(target, painter, geometry, withCorrection, draw);
    } catch (...) {
      printer->abort();  // nothing half-drawn goes out where the engine can stop it
      if (IsFileOutput(*printer)) QFile::remove(printer->outputFileName());
      throw;
    }
    painter.end();
    return;
  }

  // CUPS: a stopped or refusing queue would take the sheet and not print it; say so now.
  const Spooler::TQueueState state = Spooler::QueueState(name);
  if (!state.Reachable)
    throw TAppError(NotPrintedText(QStringLiteral("Система друку не відповідає"), {},
                                   QStringLiteral("Перезапустіть службу друку (або комп'ютер) і повторіть друк.")));
  if (!state.Exists) throw TAppError(NoPrinterText());
  if (!state.Accepting)
    throw TAppError(NotPrintedText(QStringLiteral("Принтер «%1» не приймає завдань").arg(name), state.Reason,
                                   QStringLiteral("Увімкніть прийом завдань у налаштуваннях принтера і повторіть друк.")));
  if (state.Stopped)
    throw TAppError(NotPrintedText(QStringLiteral("Друк на принтері «%1» призупинено").arg(name), state.Reason,
                                   QStringLiteral("Відновіть роботу принтера в налаштуваннях друку і повторіть друк.")));

  // The sheet is composed whole into a file first and handed over only when complete, so a
  // failure while composing sends nothing.
  QTemporaryFile file(QDir::tempPath() + QStringLiteral("/mirvalt-XXXXXX.pdf"));
  if (!file.open()) throw TAppError(QStringLiteral("Не вдалося створити тимчасовий файл для друку."));
  file.close();
  {
    QPdfWriter pdf(file.fileName());
    pdf.setTitle(kTitle);
    pdf.setCreator(kTitle);
    pdf.setResolution(printer->resolution());
    pdf.setPageLayout(printer->pageLayout());
    QPainter painter;
    if (!painter.begin(&pdf)) throw TAppError(QStringLiteral("Не вдалося створити тимчасовий файл для друку."));
    DrawSheet(target, painter, geometry, withCorrection, draw);
    painter.end();
  }
  QString error;
  if (Spooler::SubmitPdf(name, file.fileName(), kTitle, JobOptions(*printer), &error) == 0)
    throw TAppError(NotPrintedText(
        QStringLiteral("Система друку не прийняла завдання для принтера «%1»").arg(name), error,
        QStringLiteral("Перевірте принтер у налаштуваннях друку і повторіть друк.")));
}
