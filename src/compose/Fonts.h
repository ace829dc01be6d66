#pragma once
#include <QColor>
#include <QFont>
#include <QString>
#include <array>

// The categories of items on the supplement, each drawn in its own font. The values are the
// tags of the fonts menu and of the apply operation.
enum TFontCategory {
  fcSeriaNumb = 1,
  fcFIO = 2,
  fcSchool = 3,
  fcSubjMark = 4,
  fcBackSide = 5,
  fcFacults = 6,
  fcAwardSubj = 7,
};
constexpr int kFontCategoryCount = 7;
// The tag of the menu item that puts every category back to its default.
constexpr int kResetFontsTag = -1;

bool IsFontCategoryTag(int tag);

// The base of the category fonts: "Times New Roman", bold, black. Underline and strike-out are
// never set. It sets no size of its own (Qt's default stays); every category sets one.
class TDtkFont : public QFont {
 public:
  TDtkFont();

  QColor Color = Qt::black;

  QString Name() const { return family(); }
  int Size() const { return qRound(pointSizeF()); }

  // Takes face, size, bold and italic from a font chosen in the font dialog; colour stays
  // black, underline and strike-out stay off. When the dialog shows the font that stands in for
  // our face here (Liberation Serif for Times New Roman), the face name is kept, so the
  // settings file keeps the name the user never changed.
  void Assign(const QFont& chosen);

  // The font to show in the font dialog: our face replaced by the installed family that
  // stands in for it, since the dialog lists installed families only.
  QFont DialogFont() const;

  // Face, size, bold and italic, as the settings file stores them.
  void SetAttributes(const QString& name, double size, bool bold, bool italic);

  bool operator==(const TDtkFont& other) const;
};

// The seven categories; each constructor sets only size and style.
class TFontSeriaNumb : public TDtkFont {
 public:
  TFontSeriaNumb();
};
class TFontFIO : public TDtkFont {
 public:
  TFontFIO();
};
class TFontSchool : public TDtkFont {
 public:
  TFontSchool();
};
class TFontSubjMark : public TDtkFont {
 public:
  TFontSubjMark();
};
class TFontBackSide : public TDtkFont {
 public:
  TFontBackSide();
};
class TFontFacults : public TDtkFont {
 public:
  TFontFacults();
};
class TFontAwardSubj : public TDtkFont {
 public:
  TFontAwardSubj();
};

// The fixed description of a category.
struct TFontCategoryInfo {
  TFontCategory Category;
  QString Caption;  // the fonts menu item
  int Size;         // points
  bool Italic;      // all are bold
  QString Section;  // the settings file section
};

// The description of a category by tag 1..7; tag must be a category tag.
const TFontCategoryInfo& FontCategoryInfo(int tag);

// A fresh default font of a category (tag 1..7).
TDtkFont DefaultFont(int tag);

// The seven category fonts the main window holds for the whole run.
class TFonts {
 public:
  TFonts() { Reset(); }

  // Every category back to its default, in the order of tags 1 to 7.
  void Reset();

  TDtkFont& operator[](TFontCategory category) { return FFonts[category - 1]; }
  const TDtkFont& operator[](TFontCategory category) const { return FFonts[category - 1]; }
  // By tag; tag must be a category tag.
  TDtkFont& ByTag(int tag) { return FFonts[tag - 1]; }
  const TDtkFont& ByTag(int tag) const { return FFonts[tag - 1]; }

 private:
  std::array<TDtkFont, kFontCategoryCount> FFonts;
};
