// How long the page takes to compose: a graduate with 24 subjects and 6 DPA rows, the front
// spread and the back side, onto a data layer the size of the preview panel of a maximised
// 1920 x 1080 window (cleared first, as the redraw does). Prints the median and the 90th
// percentile in milliseconds, for the two sides together and for the window's DrawPage.
#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QPainter>
#include <QStandardPaths>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "compose/BackSide.h"
#include "compose/FrontSpread.h"
#include "core/frmMain.h"
#include "data/Wording.h"

namespace {
TComposeInput Graduate(const TMainF& w) {
  TComposeInput in;
  for (int i = 1; i <= 24; ++i) in.SubjectNames << QStringLiteral("Предмет навчального плану %1").arg(i);
  in.SubjectNames[3] = QStringLiteral("Зарубіжна*література");
  for (int i = 1; i <= 6; ++i) in.DpaSubjectNames << QStringLiteral("Предмет ДПА %1").arg(i);
  in.HasDpaSubjects = true;
  TPupil p;
  p.FIO = QStringLiteral("Петренко_Коваль Марія Іванівна");
  p.IsFemale = true;
  p.Seria = QStringLiteral("ВК");
  p.Number = QStringLiteral("12345678");
  p.RegNum = QStringLiteral("117");
  for (int i = 0; i < 24; ++i) p.Marks << QString::number(i % 12 + 1);
  p.SubjCount = 24;
  p.DPA = {QStringLiteral("12"), QStringLiteral("зв"), QStringLiteral("10"),
           QStringLiteral("11"), QStringLiteral("9"),  QStringLiteral("8")};
  p.bDpaWasEmpty = false;
  p.Average12 = QStringLiteral("10,45");
  p.Average200 = QStringLiteral("181,25");
  p.Facults = {QStringLiteral("Основи програмування"), QStringLiteral("Астрономія"), QStringLiteral("Логіка"),
               QStringLiteral("Креслення"), QStringLiteral("Етика")};
  p.Get = QStringLiteral("особливі");
  p.Medal = QStringLiteral("золотою");
  p.Award = QStringLiteral("української мови*історії України*математики");
  in.Pupil = p;
  in.MarkWords = BuildMarkWords();
  in.MonthNames = BuildMonthNames();
  in.CurrentClass = cn11;
  in.SchoolName11 = {QStringLiteral("Київській гімназії"), QStringLiteral("№ 1 імені Лесі Українки"),
                     QString(), QStringLiteral("Печерського району")};
  in.GraduationYear = QStringLiteral("23");
  in.IssueDate = QDate(2023, 6, 30);
  in.Director = QStringLiteral("Коваленко О. П.");
  in.cbShowAvg12 = in.cbShowAvg200 = in.ac2RowsAvg = true;
  in.Fonts = &w.Fonts;
  in.Layout = &w.Layout;
  return in;
}

void Report(const char* what, std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  const double median = ms[ms.size() / 2];
  const double p90 = ms[std::min(ms.size() - 1, ms.size() * 9 / 10)];
  std::printf("%-40s median %.3f ms, p90 %.3f ms (%zu runs)\n", what, median, p90, ms.size());
}

template <typename Run>
std::vector<double> Time(int runs, Run run) {
  for (int i = 0; i < 10; ++i) run();  // fonts and glyph caches warm
  std::vector<double> ms;
  QElapsedTimer timer;
  for (int i = 0; i < runs; ++i) {
    timer.start();
    run();
    ms.push_back(timer.nsecsElapsed() / 1e6);
  }
  return ms;
}
}  // namespace

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // The window reads and writes its settings file: keep the user's own out of reach.
  QStandardPaths::setTestModeEnabled(true);
  constexpr int kRuns = 300;

  // The scale the window fits at 1920 x 1080.
  TMainF w;
  w.Target.ScreenDpi = 96;
  w.resize(1920, 1080);
  w.show();
  QApplication::processEvents();
  w.FitPreview();
  const QSize panel = w.PanelPreview->size();
  std::printf("panel %d x %d px, %.4f px/mm, zoom %.4f\n", panel.width(), panel.height(), w.Target.PixPerMM,
              w.Target.PreviewZoom);

  const TComposeInput in = Graduate(w);
  QImage layer(panel, QImage::Format_ARGB32_Premultiplied);
  TPageTarget target = w.Target;
  target.NameCenterX = w.Layout.NameCenterX;
  auto side = [&](bool back) {
    layer.fill(Qt::transparent);
    QPainter painter(&layer);
    target.SetPainter(&painter);
    if (back)
      ComposeBackSide(target, in);
    else
      ComposeFrontSpread(target, in);
    target.SetPainter(nullptr);
  };
  Report("front spread", Time(kRuns, [&] { side(false); }));
  Report("back side", Time(kRuns, [&] { side(true); }));
  Report("both sides", Time(kRuns, [&] {
           side(false);
           side(true);
         }));

  // The same graduate through the window: input taken from its state, the data layer cleared.
  w.SubjectNames = in.SubjectNames;
  w.DpaSubjectNames = in.DpaSubjectNames;
  w.HasDpaSubjects = true;
  w.Pupils = {*in.Pupil};
  w.lbPupils->addItem(in.Pupil->FIO);
  w.SelectPupil(0);
  Report("DrawPage, front spread (window)", Time(kRuns, [&] { w.DrawPage(); }));
  return 0;
}
