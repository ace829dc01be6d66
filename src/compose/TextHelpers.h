#pragma once
#include <QString>

// Small text helpers with which the composition splits and cleans texts. Case-sensitive.

// The text with every occurrence of find replaced, searched from left to right; what was put
// in is never searched again. An empty find changes nothing.
QString ReplaceAll(const QString& text, const QString& find, const QString& replacement);

// The part of text before the first separator, or all of it when there is none (an empty
// separator counts as none). With cut, that part and the separator are removed from text, so
// text becomes empty when there is no separator; without cut text is left as it is.
QString TakeBefore(const QString& separator, QString& text, bool cut);

// The part of text after the first separator, to the end; empty when there is none.
QString TakeAfter(const QString& separator, const QString& text);
