#include "print/ClassProof.h"

#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <optional>

#include "compose/BackSide.h"
#include "compose/BlankImitation.h"
#include "compose/FrontSpread.h"
#include "compose/LayoutModel.h"
#include "platform/AppError.h"
#include "platform/Dialogs.h"
#include "platform/SaveWhole.h"
#include "platform/SystemReason.h"

namespace {
// The blank's pixel heights and the preview's font rule are given for a screen of this many
// pixels per inch; the proof is drawn as if on such a screen zoomed to the PDF's resolution.
constexpr int kNominalScreenDpi = 96;

QString CannotWrite(const QString& fileName, const QString& reason) {
  return QStringLiteral("Не вдалося зберегти додатки у файл\n%1\n\nПричина: %2").arg(QDir::toNativeSeparators(fileName), reason);
}

// The blank's size on a page of its own orientation: landscape for the usual blank.
QPageLayout ProofPageLayout(const TLayoutModel& layout) {
  const int w = layout.PageWidth;
  const int h = layout.PageHeight;
  const QPageSize size(QSizeF(qMin(w, h), qMax(w, h)), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
  return QPageLayout(size, w >= h ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                     QPageLayout::Millimeter);
}

// One side: the grey blank first, the graduate's data over it.
TDpaState DrawSide(TPageTarget& target, const TLayoutModel& layout, const TComposeInput& in, bool back) {
  target.NameCenterX = layout.NameCenterX;
  DrawBlankImitation(target, layout, in.CurrentClass, back);
  if (back) {
    ComposeBackSide(target, in);
    return in.DpaState;
  }
  return ComposeFrontSpread(target, in).DpaState;
}
}  // namespace

TPageTarget ProofTarget(int dpi) {
  TPageTarget target;
  target.OutputTarget = otPreview;
  target.ScreenDpi = kNominalScreenDpi;
  target.PreviewZoom = static_cast<float>(dpi) / kNominalScreenDpi;
  target.InitPreviewScale();  // dpi / 25.4 pixels per millimetre
  return target;
}

TProofOutcome WriteClassProof(const QString& fileName, const QList<TComposeInput>& graduates,
                              const TLayoutModel& layout, const TProofProgress& progress) {
  if (graduates.isEmpty())
    throw TAppError(QStringLiteral("Немає жодного випускника: спочатку імпортуйте оціночну відомість."));
  if (layout.PageWidth <= 0 || layout.PageHeight <= 0)
    throw TAppError(QStringLiteral("Розмір бланка в макеті (%1 x %2 мм) не підходить для сторінки.")
                        .arg(layout.PageWidth)
                        .arg(layout.PageHeight));

  // Written beside the target and put in its place only when complete, so a stop or a failure
  // never leaves half a file nor touches a file that was there before.
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly))
    throw TAppError(CannotWrite(fileName, SaveFailureReason(fileName, LastSystemError())));

  QPdfWriter writer(&file);
  writer.setResolution(kProofDpi);
  writer.setCreator(ProgramCaption());
  writer.setTitle(QFileInfo(fileName).completeBaseName());
  writer.setPageLayout(ProofPageLayout(layout));

  QPainter painter;
  if (!painter.begin(&writer)) throw TAppError(CannotWrite(fileName, SaveFailureReason(fileName, 0)));
  TPageTarget target = ProofTarget(kProofDpi);
  target.SetPainter(&painter);

  const auto stop = [&] {
    file.cancelWriting();
    painter.end();
    return TProofOutcome::Stopped;  // the temporary file goes with the QSaveFile
  };

  const int total = static_cast<int>(graduates.size());
  std::optional<TDpaState> carried;  // what the previous graduate's DPA block left
  for (int i = 0; i < total; ++i) {
    if (progress && !progress(i, total)) return stop();
    TComposeInput in = graduates[i];
    in.Layout = &layout;
    if (carried) in.DpaState = *carried;
    if (i > 0) writer.newPage();
    carried = DrawSide(target, layout, in, false);
    writer.newPage();
    DrawSide(target, layout, in, true);
  }
  if (progress && !progress(total, total)) return stop();

  painter.end();
  if (!file.commit()) throw TAppError(CannotWrite(fileName, SaveFailureReason(fileName, LastSystemError())));
  return TProofOutcome::Written;
}
