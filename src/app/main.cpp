#include <QApplication>

#include "core/frmMain.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Mirvalt 2023"));
  TMainF window;
  window.showMaximized();
  return app.exec();
}
