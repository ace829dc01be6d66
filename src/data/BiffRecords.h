#pragma once
#include <QByteArrayView>
#include <QtEndian>

// The BIFF record ids and little-endian readers shared by the .xls checks and the record reader.
namespace Biff {

enum : quint16 {
  RecFormula = 0x0006,
  RecEof = 0x000A,
  RecDateMode = 0x0022,
  RecFilePass = 0x002F,
  RecContinue = 0x003C,
  RecWindow1 = 0x003D,
  RecBoundSheet = 0x0085,
  RecMulRk = 0x00BD,
  RecXf = 0x00E0,
  RecSst = 0x00FC,
  RecLabelSst = 0x00FD,
  RecDimension = 0x0200,
  RecNumber = 0x0203,
  RecLabel = 0x0204,
  RecBoolErr = 0x0205,
  RecString = 0x0207,
  RecRk = 0x027E,
  RecFormat = 0x041E,
  RecBof = 0x0809,
};

constexpr int MaxRecordSize = 8224;  // FreeXL's record buffer

// Callers check the bounds first.
inline quint16 U16(QByteArrayView d, qsizetype at) { return qFromLittleEndian<quint16>(d.data() + at); }
inline quint32 U32(QByteArrayView d, qsizetype at) { return qFromLittleEndian<quint32>(d.data() + at); }

}  // namespace Biff
