// How long the proof of a whole class takes: 1,000 graduates with 24 subjects, 6 DPA marks,
// electives and awards, each front spread and back side over the grey blank, written to a PDF
// in a temporary folder. Prints the median of 5 runs, the time per graduate and the file size.
//
//   bench_proof [graduates] [runs] [pdf]   the last proof is kept as pdf when one is named
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "compose/ComposeInput.h"
#include "compose/Fonts.h"
#include "compose/LayoutModel.h"
#include "data/Wording.h"
#include "print/ClassProof.h"

namespace {
const QStringList kSurnames = {QStringLiteral("Петренко"), QStringLiteral("Коваленко"), QStringLiteral("Бондар"),
                               QStringLiteral("Шевчук_Мельник"), QStringLiteral("Ткаченко"),
                               QStringLiteral("Кравчук")};
const QStringList kGiven = {QStringLiteral("Марія Іванівна"), QStringLiteral("Олег Петрович"),
                            QStringLiteral("Олена Василівна"), QStringLiteral("Андрій Миколайович")};
const QStringList kMarks = {QStringLiteral("12"), QStringLiteral("11"), QStringLiteral("10"), QStringLiteral("9"),
                            QStringLiteral("8"),  QStringLiteral("7"),  QStringLiteral("зв")};

// Graduate i of the class, each a little different so no two pages are the same.
TPupil Graduate(int i) {
  TPupil p;
  p.FIO = kSurnames[i % kSurnames.size()] + QLatin1Char(' ') + kGiven[i % kGiven.size()];
  p.IsFemale = i % kGiven.size() % 2 == 0;
  p.Seria = QStringLiteral("ВК");
  p.Number = QStringLiteral("%1").arg(10000000 + i);
  p.RegNum = QStringLiteral("%1").arg(i + 1, 3, 10, QLatin1Char('0'));
  for (int s = 0; s < 24; ++s) p.Marks << kMarks[(i + s) % (kMarks.size() - 1)];
  p.SubjCount = 24;
  for (int d = 0; d < 6; ++d) p.DPA << kMarks[(i + 2 * d) % kMarks.size()];
  p.Average12 = QStringLiteral("10,45");
  p.Average200 = QStringLiteral("181,25");
  p.Facults = {QStringLiteral("Основи програмування"), QStringLiteral("Астрономія"), QStringLiteral("Логіка"),
               QStringLiteral("Креслення"), QStringLiteral("Етика")};
  if (i % 10 == 0) {
    p.Get = QStringLiteral("особливі");
    p.Medal = QStringLiteral("золотою");
    p.Award = QStringLiteral("української мови*історії України");
  }
  return p;
}

QList<TComposeInput> Class(int count, const TFonts& fonts, const TLayoutModel& layout) {
  TComposeInput common;
  for (int s = 1; s <= 24; ++s) common.SubjectNames << QStringLiteral("Предмет навчального плану %1").arg(s);
  common.SubjectNames[3] = QStringLiteral("Зарубіжна*література");
  for (int d = 1; d <= 6; ++d) common.DpaSubjectNames << QStringLiteral("Предмет ДПА %1").arg(d);
  common.HasDpaSubjects = true;
  common.MarkWords = BuildMarkWords();
  common.MonthNames = BuildMonthNames();
  common.CurrentClass = cn11;
  common.SchoolName11 = {QStringLiteral("Київській гімназії"), QStringLiteral("№ 1 імені Лесі Українки"),
                         QString(), QStringLiteral("Печерського району")};
  common.GraduationYear = QStringLiteral("23");
  common.IssueDate = QDate(2023, 6, 30);
  common.Director = QStringLiteral("Коваленко О. П.");
  common.cbShowAvg12 = common.cbShowAvg200 = true;
  common.Fonts = &fonts;
  common.Layout = &layout;
  QList<TComposeInput> graduates;
  for (int i = 0; i < count; ++i) {
    TComposeInput in = common;
    in.Pupil = Graduate(i);
    graduates.append(in);
  }
  return graduates;
}
}  // namespace

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 1000;
  const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 5;

  const TFonts fonts;
  const TLayoutModel layout;  // the built-in layout
  const QList<TComposeInput> graduates = Class(count, fonts, layout);
  QTemporaryDir dir;
  const QString pdf = argc > 3 ? QString::fromLocal8Bit(argv[3]) : dir.filePath(QStringLiteral("proof.pdf"));

  WriteClassProof(pdf, graduates.mid(0, std::min<int>(count, 5)), layout);  // fonts and caches warm
  std::vector<double> ms;
  QElapsedTimer timer;
  for (int r = 0; r < runs; ++r) {
    timer.start();
    WriteClassProof(pdf, graduates, layout);
    ms.push_back(timer.nsecsElapsed() / 1e6);
    std::printf("run %d: %.0f ms\n", r + 1, ms.back());
    std::fflush(stdout);
  }
  std::sort(ms.begin(), ms.end());
  const double median = ms[ms.size() / 2];
  std::printf("class proof, %d graduates (%d pages): median %.0f ms (min %.0f, max %.0f, %d runs), "
              "%.2f ms per graduate, %.1f MB\n",
              count, 2 * count, median, ms.front(), ms.back(), runs, median / count,
              QFileInfo(pdf).size() / 1048576.0);
  return 0;
}
