// Starts the main window as the program does, optionally imports a workbook, and saves a
// picture of the whole screen once the window has settled. Run it under xvfb-run:
//   xvfb-run -s "-screen 0 1600x900x24" build/tools/screenshot/mirvalt_screenshot out.png [sheet] [options]
// Options, after the picture's name in any order with the sheet:
//   back     the back side (the side switch)
//   11       the grade-11 blank (the class command)
//   old      the old grade-11 blank (the old-blank option; with 11)
//   noblank  the grey blank hidden
//   page     only the preview page, at its own size, instead of the screen
//   view     the ribbon's view page ("Вигляд") in front
//   shared   the shared-data panel open; with emergency, the hand-typed date entry too
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>

#include "core/frmMain.h"
#include "settings/SharedDataPanel.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  if (argc < 2) return 2;
  const QString out = QString::fromLocal8Bit(argv[1]);
  QString sheet;
  QStringList options;
  const QStringList known{"back", "11", "old", "noblank", "page", "view", "shared", "emergency"};
  for (int i = 2; i < argc; ++i) {
    const QString arg = QString::fromLocal8Bit(argv[i]);
    if (known.contains(arg))
      options << arg;
    else
      sheet = arg;
  }

  TMainF window;
  // Without a window manager "maximized" is not granted: take the screen's area outright.
  window.setGeometry(QApplication::primaryScreen()->availableGeometry());
  window.showMaximized();
  QTimer::singleShot(800, [&] {
    if (!sheet.isEmpty()) window.HandleDroppedFiles({sheet});
    if (options.contains("old")) window.cbOldBlank->click();
    if (options.contains("11") && window.CurrentClass == cn9) window.acSetClass->trigger();
    if (options.contains("back")) window.acSideSwitch->trigger();
    if (options.contains("noblank")) window.acBlankAppearance->trigger();
    if (options.contains("view")) window.sPageControl1->setCurrentWidget(window.tshView);
    if (options.contains("shared")) window.acSharedData->trigger();
    if (options.contains("emergency") && !window.SharedDataPanel->cbEmergencyDate->isChecked())
      window.SharedDataPanel->cbEmergencyDate->click();
    QTimer::singleShot(800, [&] {
      if (options.contains("page"))
        window.PanelPreview->grab().save(out);
      else
        QApplication::primaryScreen()->grabWindow(0).save(out);
      app.quit();
    });
  });
  return app.exec();
}
