#pragma once
#include <QFrame>

#include "print/PrinterCorrection.h"

class QCheckBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QToolButton;

// The floating panel of the printer adaptation: the instruction, the four distances measured on
// the printed test sheet, the mark-2-only option and the correction in force. It can be dragged
// by its caption bar. It holds the measurements; the correction itself is the window's, and the
// buttons only say what the user asked for.
class TAdaptToPrinterPanel : public QFrame {
  Q_OBJECT
 public:
  explicit TAdaptToPrinterPanel(QWidget* parent);

  QWidget* CaptionBar = nullptr;
  QToolButton* btnCloseX = nullptr;
  QLabel* lblInstruction = nullptr;
  QPushButton* btnPrintTestSheet = nullptr;
  QPushButton* btnCalcCorrection = nullptr;
  QPushButton* btnCancelCorrection = nullptr;
  QPushButton* btnClose = nullptr;
  QGroupBox* gbMeasured = nullptr;
  QDoubleSpinBox* edXFact1 = nullptr;
  QDoubleSpinBox* edYFact1 = nullptr;
  QDoubleSpinBox* edXFact2 = nullptr;
  QDoubleSpinBox* edYFact2 = nullptr;
  QCheckBox* cbCross2Only = nullptr;
  QLabel* lblXcorr = nullptr;
  QLabel* lblYcorr = nullptr;

  // The edits and the option as they stand, and back into them.
  TMeasuredMarks Measured() const;
  void ShowMeasured(const TMeasuredMarks& measured);
  // The edits back to the nominal mark positions; the option stays.
  void ResetMeasured();
  void ShowCorrection(const TPrinterCorrection& correction);

 Q_SIGNALS:
  void printTestSheetClicked();
  void calculateClicked();
  void cancelCorrectionClicked();
  void closeClicked();  // "Закрити" or the caption bar's "X"

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPoint FDragOffset;  // where the caption bar was grabbed, from the panel's top-left corner
  bool FDragging = false;
};
