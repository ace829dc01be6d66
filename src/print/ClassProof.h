#pragma once
#include <QList>
#include <QString>
#include <functional>

#include "compose/ComposeInput.h"
#include "compose/PageTarget.h"

class TLayoutModel;

// The proof of a whole class: one PDF in which every graduate has two pages, the front spread
// and then the back side, each over the grey blank, so the class teacher can check every name
// and mark before numbered blanks are spent. Plain code: no widgets.

// The resolution the proof is drawn at. 720 pixels per inch is ten pixels per point, so every
// whole point size becomes a whole pixel size and the fonts keep their true size.
constexpr int kProofDpi = 720;

// A preview-kind target whose millimetres are true at the given resolution: the blank's own
// scale rule (pixel heights times the zoom at 96 pixels per inch) and the category fonts both
// come out at their printed size.
TPageTarget ProofTarget(int dpi = kProofDpi);

// Called before each graduate with the number of graduates done so far and the total, and once
// more with done == total before the file is put in place. Returning false stops the proof.
using TProofProgress = std::function<bool(int done, int total)>;

enum class TProofOutcome { Written, Stopped };

// Writes the proof of the graduates to fileName: pages of pageWidth x pageHeight millimetres
// from the layout, landscape; for graduate k page 2k+1 is the front spread and page 2k+2 the
// back side. Each input is composed as given, with the layout and, after the first graduate,
// the DPA state the previous graduate left, as printing the class in order leaves it.
// The file appears only when it is complete: a stop leaves no new file and an earlier file at
// that path as it was. Throws TAppError with the Ukrainian reason when the file cannot be
// written, and when there is no graduate at all.
TProofOutcome WriteClassProof(const QString& fileName, const QList<TComposeInput>& graduates,
                              const TLayoutModel& layout, const TProofProgress& progress = {});
