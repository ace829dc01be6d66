#include "compose/BlankImitation.h"

#include <QPainter>

#include "compose/PageTarget.h"

namespace {
const QString kFace = QStringLiteral("Times New Roman");

// Draws one side; the painter is bound and the blank pen and font are set.
class TBlankPainter {
 public:
  TBlankPainter(TPageTarget& target, const TLayoutModel& layout, TClassNum cls)
      : T(target), L(layout), FClass(cls) {}

  std::optional<TDpaBoxPlace> Front();
  void Back();

 private:
  int X(TLineId id) const { return L.X(id); }
  double Y(TLineId id) const { return L.Y(id); }
  int Len(TLineId id) const { return L.Length(id); }
  // The X just past a line's right end, where the blank's word after it starts.
  int After(TLineId id) const { return X(id) + Len(id) + 1; }
  void Text(int x, const QString& text, double y) { T.TextOutMM(x, text, y); }
  void Centred(const QString& text, double y) { T.TextOutNameCenter(text, y); }
  void Rule(TLineId id, double y) {
    TLineGeom g = L.GetLineGeom(id);
    g.Y = y;
    T.LineOutMM(g);
  }
  void SetFont(int height, bool italic) { T.Painter()->setFont(BlankFont(height, T.PreviewZoom, italic)); }
  // Subject rows below the first: eleven steps from the first line to the last, the subject
  // rule on rows 1 to 10 (row 11's is the last line's own marker), the mark rule down to row 11.
  // The step is added row by row, as the composition moves down its rows.
  void Table(TLineId subj, TLineId mark, TLineId last);

  TPageTarget& T;
  const TLayoutModel& L;
  TClassNum FClass;
};

void TBlankPainter::Table(TLineId subj, TLineId mark, TLineId last) {
  const double step = (Y(last) - Y(subj)) / 11;
  double y = Y(subj);
  for (int row = 1; row <= 11; ++row) {
    y += step;
    if (row <= 10) Rule(subj, y);
    Rule(mark, y);
  }
}

std::optional<TDpaBoxPlace> TBlankPainter::Front() {
  SetFont(kBlankFrontHeight, false);

  // Headings and the class's wording after the graduate's name.
  Centred(FClass == cn11_Old ? QStringLiteral("ДОДАТОК ДО АТЕСТАТА") : QStringLiteral("ДОДАТОК ДО СВІДОЦТВА"),
          13);
  switch (FClass) {
    case cn11:
      Centred(QStringLiteral("про здобуття повної загальної середньої освіти"), 18);
      break;
    case cn11_Old:
      Centred(QStringLiteral("про повну загальну середню освіту"), 18);
      break;
    default:
      Centred(QStringLiteral("про здобуття базової середньої освіти"), 18);
      break;
  }
  if (FClass == cn11) {
    Text(X(Fio1Line), QStringLiteral("здобу"), Y(LeftGenderLine11));
    Text(X(LeftGenderLine11) + 6, QStringLiteral("повну загальну середню освіту"), Y(LeftGenderLine11));
    Text(X(GodLine11) - 7, QStringLiteral("в 20"), Y(GodLine11));
    Text(X(GodLine11) + 8, QStringLiteral("році у"), Y(GodLine11));
  } else {
    // The old grade-11 blank carries the grade-9 wording on this spread.
    Text(X(Fio1Line), QStringLiteral("закінчи"), Y(LeftGenderLine9));
    Text(X(GodLine9) - 7, QStringLiteral("у 20"), Y(GodLine9));
    Text(X(GodLine9) + 8, QStringLiteral("році"), Y(GodLine9));
  }

  // Left page.
  Text(After(SeriaLine), QStringLiteral("№"), Y(SeriaLine));
  Text(X(Fio1Line), QStringLiteral("з такими результатами:"), 67);
  Text(X(LeftFirstSubjLine) + 18, QStringLiteral("назва предмета"), 72);
  Text(X(LeftFirstMarkLine) + 12, QStringLiteral("бал"), 72);
  Table(LeftFirstSubjLine, LeftFirstMarkLine, LeftLastLine);

  // Right page.
  const double gender = Y(RightGenderLine);
  Text(X(RightFirstSubjLine), QStringLiteral("Пройш"), gender);
  Text(X(RightGenderLine) + 8, QStringLiteral("державну підсумкову атестацію"), gender);
  Text(X(RightFirstSubjLine), QStringLiteral("з таких предметів:"), gender + 4);
  Text(X(RightFirstSubjLine) + 18, QStringLiteral("назва предмета"), gender + 18);
  Text(X(RightFirstMarkLine) + 12, QStringLiteral("бал"), gender + 18);
  Table(RightFirstSubjLine, RightFirstMarkLine, RightLastLine);

  // DPA rows: six from DpaFirstLine down to the level of the left page's last row, the first one
  // found back from that level so that the two share their height exactly.
  const double step = (Y(LeftLastLine) - Y(DpaFirstLine)) / 5;
  double y = Y(LeftLastLine) - 5 * step;
  Rule(RightFirstMarkLine, y);
  const long double ppm = T.PixPerMM;
  const TDpaBoxPlace box{QPoint(RoundHalfEven(X(RightFirstSubjLine) * ppm), RoundHalfEven((y - 5) * ppm))};
  for (int row = 1; row <= 5; ++row) {
    y += step;
    Rule(RightFirstSubjLine, y);
    Rule(RightFirstMarkLine, y);
  }
  return box;
}

void TBlankPainter::Back() {
  SetFont(kBlankBackHeight, false);

  // Elective rows between the first and the last, which are markers of their own.
  const double step = (Y(FacultLastYLine) - Y(FacultFirstLine)) / 4;
  double y = Y(FacultFirstLine);
  for (int row = 1; row <= 3; ++row) {
    y += step;
    Rule(FacultFirstLine, y);
  }

  const int left = X(FacultFirstLine);
  Text(left, QStringLiteral("Успішно засвої"), Y(BackTopGenderLine));
  Text(After(BackTopGenderLine), QStringLiteral("програму факультативних"), Y(BackTopGenderLine));
  Text(left, QStringLiteral("курсів:"), Y(BackTopGenderLine) + 4);

  TLineId director = Director9Line;
  TLineId regNum = RegNum9Line;
  TLineId secondCaption = AwardLine;  // where "закладу освіти" starts
  if (FClass == cn9) {
    Text(left, QStringLiteral("За високі досягнення у навчанні одержа"), Y(Get1Line));
    Text(X(AwardLine), QStringLiteral("За особливі досягнення у вивченні"), Y(AwardLine) - 5);
    Text(After(AwardLine), QStringLiteral("нагороджен"), Y(AwardLine));
    Text(X(AwardLine), QStringLiteral("Похвальною грамотою"), Y(AwardLine) + 9);
  } else {
    // Grade 11, the old blank included.
    Text(left, QStringLiteral("За"), Y(ZaLine));
    Text(After(ZaLine), QStringLiteral("досягнення у"), Y(ZaLine));
    Text(left, QStringLiteral("навчанні нагороджен"), Y(MedalluGenderLine));
    Text(After(MedalluLine), QStringLiteral("медаллю"), Y(MedalluLine));
    Text(left, QStringLiteral("За особливі досягнення у"), Y(Award11Line) - 6);
    Text(left, QStringLiteral("вивченні"), Y(Award11Line));
    Text(left, QStringLiteral("нагороджен"), Y(Back11LowerGenderLine));
    Text(left, QStringLiteral("Похвальною грамотою"), Y(Back11LowerGenderLine) + 6);
    director = Director11Line;
    regNum = RegNum11Line;
    secondCaption = MedalluLine;
  }
  SetFont(kBlankBackHeight, true);
  Text(X(AwardLine), QStringLiteral("Керівник"), Y(director) - 4);
  Text(X(secondCaption), QStringLiteral("закладу освіти"), Y(director));
  SetFont(kBlankBackHeight, false);

  // The caption ends 1 mm before the number's line, its width taken in whole millimetres.
  const QString regCaption = QStringLiteral("Реєстраційний номер");
  const int w = RoundHalfEven(static_cast<long double>(T.TextCell(regCaption).width()) / T.PixPerMM);
  Text(X(regNum) - w - 1, regCaption, Y(regNum));

  Text(After(MonthLine), QStringLiteral("20"), Y(MonthLine));
  Text(After(YearLine), QStringLiteral("р."), Y(YearLine));
}
}  // namespace

QFont BlankFont(int heightAtZoom1, float previewZoom, bool italic) {
  QFont font(kFace);
  font.setBold(true);
  font.setItalic(italic);
  // Qt's pixel size is the em height, the character height (not the cell) the blank is measured in.
  font.setPixelSize(qMax(1, RoundHalfEven(static_cast<long double>(heightAtZoom1) * previewZoom)));
  return font;
}

std::optional<TDpaBoxPlace> DrawBlankImitation(TPageTarget& target, const TLayoutModel& layout, TClassNum cls,
                                               bool backSide) {
  QPainter* painter = target.Painter();
  // The imitation shows the pre-printed sheet on screen; printing it would print over the real one.
  if (!painter || target.OutputTarget != otPreview) return std::nullopt;
  target.NameCenterX = layout.NameCenterX;

  painter->save();
  const QColor savedColor = target.TextColor;
  target.TextColor = BlankColor();
  painter->setPen(QPen(BlankColor(), 1));

  TBlankPainter blank(target, layout, cls);
  std::optional<TDpaBoxPlace> box;
  if (backSide)
    blank.Back();
  else
    box = blank.Front();

  target.TextColor = savedColor;
  painter->restore();
  return box;
}
