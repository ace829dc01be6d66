#include "platform/CommandLine.h"

#include <QFileInfo>
#include <QUrl>

QStringList FilesFromArguments(const QStringList& arguments) {
  QStringList files;
  bool optionsOver = false;
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    QString argument = arguments[i];
    if (argument.isEmpty()) continue;
    if (!optionsOver && argument == QLatin1String("--")) {
      optionsOver = true;
      continue;
    }
    if (!optionsOver && argument.startsWith(QLatin1Char('-'))) continue;
    if (argument.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
      const QUrl url(argument);
      if (!url.isLocalFile()) continue;
      argument = url.toLocalFile();
    }
    // Relative to the folder the program was started in, which the drop handling never sees.
    files << QFileInfo(argument).absoluteFilePath();
  }
  return files;
}
