// Starts the main window as the program does, optionally imports a workbook, and saves a
// picture of the whole screen once the window has settled. Run it under xvfb-run:
//   xvfb-run -s "-screen 0 1600x900x24" build/tools/screenshot/mirvalt_screenshot out.png [sheet]
#include <QApplication>
#include <QScreen>
#include <QTimer>

#include "core/frmMain.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  if (argc < 2) return 2;
  const QString out = QString::fromLocal8Bit(argv[1]);
  const QString sheet = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
  TMainF window;
  window.showMaximized();
  QTimer::singleShot(800, [&] {
    if (!sheet.isEmpty()) window.HandleDroppedFiles({sheet});
    QTimer::singleShot(800, [&] {
      QApplication::primaryScreen()->grabWindow(0).save(out);
      app.quit();
    });
  });
  return app.exec();
}
