// How long the checks of a class take: 1,000 graduates, 30 subject columns and 4 DPA marks,
// every twentieth with something to find (a mark typed "1O", a Latin letter in the surname, a
// female patronymic with a male gender, an empty number). Prints the median and the slowest of
// 50 runs (5 for a class over 10,000) in milliseconds and how many problems were found.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <algorithm>
#include <cstdio>

#include "BenchKit.h"
#include "data/SheetCheck.h"
#include "data/Wording.h"

namespace {
constexpr int kSubjects = 30;
constexpr int kDpa = 4;

TSheetCheckInput MakeClass(int graduates) {
  TSheetCheckInput in;
  in.markWords = BuildMarkWords();
  for (int s = 0; s < kSubjects; ++s)
    in.subjectNames << QStringLiteral("Предмет навчального плану %1").arg(s + 1);
  for (int s = 0; s < kDpa; ++s) in.dpaNames << QStringLiteral("Предмет ДПА %1").arg(s + 1);
  in.hasDpaSubjects = true;
  in.dpaColumn = 6 + kSubjects + 1;
  in.rowHeadings = QStringList{QStringLiteral("Рег"), QStringLiteral("ПІБ"), QStringLiteral("Стать"),
                               QStringLiteral("Серія"), QStringLiteral("Номер")} +
                   in.subjectNames + QStringList{QStringLiteral("*")} + in.dpaNames;
  in.currentClass = cn11;
  in.showAvg12 = true;
  in.showAvg200 = true;
  in.allowDopBottomRow = true;
  in.allowDopTopRow = true;
  static const char* const marks[] = {"10", "11", "12", "9", "8", "7", "зв", "НА", "10.", "12_"};
  for (int g = 0; g < graduates; ++g) {
    TPupil p;
    const bool female = g % 2;
    p.FIO = QStringLiteral("Прізвищенко%1 %2 %3")
                .arg(g)
                .arg(female ? QStringLiteral("Олена") : QStringLiteral("Іван"))
                .arg(female ? QStringLiteral("Петрівна") : QStringLiteral("Петрович"));
    p.IsFemale = female;
    p.Seria = QStringLiteral("ВК");
    p.Number = QString::number(10000000 + g);
    // Six subjects at the end are taken by a few graduates each, as electives are: the blank's
    // 26 rows hold what each one has.
    for (int s = 0; s < kSubjects; ++s)
      p.Marks << (s < 24 || (g + s) % 6 == 0 ? QString::fromUtf8(marks[(g + s) % 10]) : QString());
    p.SubjCount =
        int(std::count_if(p.Marks.cbegin(), p.Marks.cend(), [](const QString& m) { return !m.isEmpty(); }));
    for (int s = 0; s < kDpa; ++s) p.DPA << QString::fromUtf8(marks[(g * 3 + s) % 10]);
    p.bDpaWasEmpty = false;
    // As varied as a real class: every average its own text.
    p.Average12 = QLocale().toString(4.0 + (g % 80) / 10.0, 'f', 1);
    p.Average200 = QLocale().toString(120.0 + (g % 800) / 10.0, 'f', 1);
    switch (g % 80) {
      case 0:
        p.Marks[5] = QStringLiteral("1O");
        break;
      case 20:
        p.FIO.replace(0, 1, QStringLiteral("P"));
        break;  // Latin P
      case 40:
        p.IsFemale = !p.IsFemale;
        break;
      case 60:
        p.Number.clear();
        break;
      default:
        break;
    }
    in.pupils << p;
  }
  return in;
}
}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QLocale::setDefault(QLocale(QLocale::Ukrainian, QLocale::Ukraine));
  // bench_sheetcheck [graduates]: 1,000 unless told.
  const int graduates = argc > 1 ? qBound(1, QByteArray(argv[1]).toInt(), 1000000) : 1000;
  const TSheetCheckInput in = MakeClass(graduates);
  qsizetype found = 0;
  const QList<double> times = SortedTimesMs(graduates > 10000 ? 5 : 50, [&] { found = CheckSheet(in).size(); });
  std::printf(
      "sheet checks, %d graduates x %d subjects + %d DPA: median %.2f ms, slowest %.2f ms, %lld problems\n",
      graduates, kSubjects, kDpa, MedianOf(times), times.last(), static_cast<long long>(found));
  return 0;
}
