#pragma once
#include <QByteArrayView>
#include <QtEndian>

// The BIFF record ids and little-endian readers shared by the compound-file reader and the
// record reader of .xls workbooks.
namespace Biff {

enum : quint16 {
  RecFormula = 0x0006,
  RecEof = 0x000A,
  RecDateMode = 0x0022,
  RecFilePass = 0x002F,
  RecContinue = 0x003C,
  RecWindow1 = 0x003D,
  RecCodePage = 0x0042,
  RecBoundSheet = 0x0085,
  RecMulRk = 0x00BD,
  RecRString = 0x00D6,
  RecXf = 0x00E0,
  RecSst = 0x00FC,
  RecLabelSst = 0x00FD,
  RecNumber = 0x0203,
  RecLabel = 0x0204,
  RecBoolErr = 0x0205,
  RecString = 0x0207,
  RecRk = 0x027E,
  RecFormat = 0x041E,
  RecBof = 0x0809,
};

constexpr int MaxRecordSize = 8224;  // the largest record data BIFF8 allows

// Callers check the bounds first.
inline quint16 U16(QByteArrayView d, qsizetype at) { return qFromLittleEndian<quint16>(d.data() + at); }
inline quint32 U32(QByteArrayView d, qsizetype at) { return qFromLittleEndian<quint32>(d.data() + at); }

}  // namespace Biff
