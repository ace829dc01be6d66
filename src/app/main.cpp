#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

#include "core/frmMain.h"
#include "platform/CommandLine.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Mirvalt 2023"));
  // The desktop entry's name: lets a Wayland desktop give the window the entry's icon and name.
  QGuiApplication::setDesktopFileName(QStringLiteral(MIRVALT_APP_ID));
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/mirvalt.png")));
  // Everything the user sees is Ukrainian, the standard dialogs' buttons included.
  QTranslator qtTranslator;
  if (qtTranslator.load(QStringLiteral("qtbase_uk"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(&qtTranslator);
  TMainF window;
  // "mirvalt file.xlsx" or "Open with": imported or loaded as if dropped on the window.
  window.OpenAtStart(FilesFromArguments(QApplication::arguments()));
  window.showMaximized();
  return app.exec();
}
