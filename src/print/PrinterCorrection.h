#pragma once
#include <QLocale>
#include <QString>

#include "compose/TestSheet.h"

// What the user measured on the printed test sheet: the distances of the two mark centres from
// the paper's left and top edges, millimetres. The defaults are the nominal positions.
struct TMeasuredMarks {
  double XFact1 = kTestMark1;
  double YFact1 = kTestMark1;
  double XFact2 = kTestMark2;
  double YFact2 = kTestMark2;
  bool Cross2Only = true;  // mark 1 is neither printed nor used
};

// The shift every printed position gets, millimetres; positive moves right and down.
struct TPrinterCorrection {
  float Xcorr = 0.0f;
  float Ycorr = 0.0f;
};

// The correction that brings the measured marks back to their nominal places: each measurement
// is the whole deviation of the printer, so the result replaces any correction in force.
TPrinterCorrection CalculateCorrection(const TMeasuredMarks& measured);

// A correction as the panel shows it: fixed, one decimal, right-aligned in four characters, the
// locale's decimal separator ("-1,0", " 0,5").
QString FormatCorrection(float value, const QLocale& locale = QLocale());
QString HorizontalCorrectionText(float xcorr, const QLocale& locale = QLocale());
QString VerticalCorrectionText(float ycorr, const QLocale& locale = QLocale());
