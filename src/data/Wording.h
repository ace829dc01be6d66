#pragma once
#include <QString>
#include <QStringList>

// The wording tables: marks as typed in the sheet to the printed words, and the genitive
// month names. Built once and never changed.
QStringList BuildMarkWords();   // 45 "name=value" entries in their fixed order
QStringList BuildMonthNames();  // 13 entries, index 0 is a single space

// The value of the first entry whose name equals the text ignoring letter case (Cyrillic
// included); the text itself when nothing matches.
QString MarkWord(const QStringList& markWords, const QString& mark);

enum class TDpaWordKind { None, TableWord, Exempt, FreeText };

struct TDpaWord {
  QString word;
  TDpaWordKind kind = TDpaWordKind::None;
};
TDpaWord DpaWord(const QStringList& markWords, const QString& text);

// "звільнен" and "не атестован" (only these) take "а" or "ий"; other words are unchanged.
QString WithGenderEnding(const QString& word, bool isFemale);

// The gender cell rule: female exactly when the lower-cased cell is "ж".
bool IsFemaleGender(const QString& genderCell);

// Every character but 0-9 removed, the rest read as an integer; the default when nothing is
// left or the number does not fit.
int DigitsToInt(const QString& text, int defaultValue);
