// How long the page background takes to rebuild (panel size, the grey blank, the markers), the
// redraw that runs on every change of graduate, class, side or layout. The window is sized as a
// maximized 1920 x 1080 one and the page fitted into it, as at the deferred start.
//   QT_QPA_PLATFORM=offscreen build/bench/bench_background [rounds]
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QScrollArea>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/frmMain.h"

namespace {
double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * (v.size() - 1) + 0.5));
  return v[i];
}
}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 300;

  TMainF window;
  window.resize(1920, 1080);
  window.show();
  while (window.StartupPending) QApplication::processEvents();  // the deferred start fits the page
  window.FitPreview();
  QApplication::processEvents();
  const QSize box = window.sScrollBox->maximumViewportSize();
  std::printf("scroll box %dx%d, page %dx%d px, PixPerMM %.4f, zoom %.4f\n", box.width(), box.height(),
              window.PanelPreview->width(), window.PanelPreview->height(), window.Target.PixPerMM,
              window.Target.PreviewZoom);

  for (const bool back : {false, true}) {
    if (window.acSideSwitch->isChecked() != back) window.acSideSwitch->trigger();
    for (int i = 0; i < 10; ++i) window.DrawPageBackground();  // warm the font caches
    std::vector<double> ms;
    ms.reserve(rounds);
    QElapsedTimer timer;
    for (int i = 0; i < rounds; ++i) {
      timer.start();
      window.DrawPageBackground();
      ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::printf("DrawPageBackground, %s: median %.3f ms, p90 %.3f ms (%d rounds)\n",
                back ? "back side" : "front spread", Percentile(ms, 0.5), Percentile(ms, 0.9), rounds);
  }
  return 0;
}
