#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "core/frmMain.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Mirvalt 2023"));
  // Everything the user sees is Ukrainian, the standard dialogs' buttons included.
  QTranslator qtTranslator;
  if (qtTranslator.load(QStringLiteral("qtbase_uk"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(&qtTranslator);
  TMainF window;
  window.showMaximized();
  return app.exec();
}
