/*
 * Keeps the fixed descriptions of the seven font categories and builds their default fonts. The
 * base font constructor sets the face and bold, each category constructor adds the table's size
 * and italic, DefaultFont picks a category by tag, and TFonts::Reset fills its array with them.
 * Assign and DialogFont translate between the stored face name and the installed family the font
 * dialog shows, so a substitute face never replaces the stored name.
 */
#include "compose/Fonts.h"

#include <QFontDatabase>
#include <QFontInfo>

namespace {
const QString kFaceName = QStringLiteral("Times New Roman");

// The entries must stay in tag order, since FontCategoryInfo indexes by tag - 1; the static table
// is built once, on first use.
const std::array<TFontCategoryInfo, kFontCategoryCount>& Table() {
  static const std::array<TFontCategoryInfo, kFontCategoryCount> table{{
      {fcSeriaNumb, QStringLiteral("Серія та номер документа..."), 11, false,
       QStringLiteral("FontSeriaNumb")},
      {fcFIO, QStringLiteral("Прізвище, ім'я та по батькові..."), 13, true, QStringLiteral("FontFIO")},
      {fcSchool, QStringLiteral("Назва навчального закладу..."), 12, false, QStringLiteral("FontSchool")},
      {fcSubjMark, QStringLiteral("Предмети та оцінки..."), 12, true, QStringLiteral("FontSubjMark")},
      {fcBackSide, QStringLiteral("Решта задньої сторінки..."), 12, true, QStringLiteral("FontBackSide")},
      {fcFacults, QStringLiteral("Факультативи..."), 12, true, QStringLiteral("FontFacults")},
      {fcAwardSubj, QStringLiteral("Предмети для Похвальної грамоти..."), 12, true,
       QStringLiteral("FontAwardSubj")},
  }};
  return table;
}

// The installed family that fontconfig (or the font matcher) draws for a face name.
QString InstalledFamilyFor(const QString& face) {
  // A face installed under its own name (any case) is kept; otherwise QFontInfo reports the family
  // the matcher actually resolved.
  if (QFontDatabase::families().contains(face, Qt::CaseInsensitive)) return face;
  return QFontInfo(QFont(face)).family();
}

void SetCategoryStyle(TDtkFont& font, int tag) {
  const TFontCategoryInfo& info = FontCategoryInfo(tag);
  font.setPointSize(info.Size);
  font.setItalic(info.Italic);
}
}  // namespace

bool IsFontCategoryTag(int tag) { return tag >= 1 && tag <= kFontCategoryCount; }

const TFontCategoryInfo& FontCategoryInfo(int tag) {
  Q_ASSERT(IsFontCategoryTag(tag));
  return Table()[static_cast<size_t>(tag - 1)];
}

TDtkFont::TDtkFont() {
  setFamily(kFaceName);
  setBold(true);
}

void TDtkFont::Assign(const QFont& chosen) {
  const QString face = chosen.family();
  // E.g. family() is "Times New Roman", the dialog returns "Liberation Serif", and that is the
  // installed family for our face: sameFace is true and the name stays "Times New Roman".
  const bool sameFace = face.compare(family(), Qt::CaseInsensitive) == 0 ||
                        face.compare(InstalledFamilyFor(family()), Qt::CaseInsensitive) == 0;
  SetAttributes(sameFace ? family() : face,
                chosen.pointSizeF() > 0 ? chosen.pointSizeF() : QFontInfo(chosen).pointSizeF(), chosen.bold(),
                chosen.italic());
}

QFont TDtkFont::DialogFont() const {
  QFont shown(*this);
  shown.setFamily(InstalledFamilyFor(family()));
  shown.setUnderline(false);
  shown.setStrikeOut(false);
  return shown;
}

void TDtkFont::SetAttributes(const QString& name, double size, bool bold, bool italic) {
  // A fresh font, so nothing but these four (and our colour) survives from before.
  QFont font;
  font.setFamily(name);
  // A size of zero or less leaves Qt's default size.
  if (size > 0) font.setPointSizeF(size);
  font.setBold(bold);
  font.setItalic(italic);
  QFont::operator=(font);
  Color = Qt::black;
}

bool TDtkFont::operator==(const TDtkFont& other) const {
  // Colour is compared too, since QFont equality knows nothing of it.
  return QFont::operator==(other) && Color == other.Color;
}

TFontSeriaNumb::TFontSeriaNumb() { SetCategoryStyle(*this, fcSeriaNumb); }
TFontFIO::TFontFIO() { SetCategoryStyle(*this, fcFIO); }
TFontSchool::TFontSchool() { SetCategoryStyle(*this, fcSchool); }
TFontSubjMark::TFontSubjMark() { SetCategoryStyle(*this, fcSubjMark); }
TFontBackSide::TFontBackSide() { SetCategoryStyle(*this, fcBackSide); }
TFontFacults::TFontFacults() { SetCategoryStyle(*this, fcFacults); }
TFontAwardSubj::TFontAwardSubj() { SetCategoryStyle(*this, fcAwardSubj); }

TDtkFont DefaultFont(int tag) {
  switch (tag) {
    case fcSeriaNumb:
      return TFontSeriaNumb();
    case fcFIO:
      return TFontFIO();
    case fcSchool:
      return TFontSchool();
    case fcSubjMark:
      return TFontSubjMark();
    case fcBackSide:
      return TFontBackSide();
    case fcFacults:
      return TFontFacults();
    case fcAwardSubj:
      return TFontAwardSubj();
    default:
      // A tag outside 1..7 gets the base font, with no category size or style.
      return TDtkFont();
  }
}

void TFonts::Reset() {
  // Tag t goes to slot t - 1, matching operator[] and ByTag.
  for (int tag = 1; tag <= kFontCategoryCount; ++tag) FFonts[static_cast<size_t>(tag - 1)] = DefaultFont(tag);
}
