/*
 * Decides whether a path is a spreadsheet by its MIME type and hands paths and addresses to the
 * desktop. OpenUrl calls a replaceable opener held in a function-local static, so a test can swap
 * it with SetUrlOpener and restore the previous one it gets back.
 */
#include "platform/Shell.h"

#include <QDesktopServices>
#include <QMimeDatabase>
#include <QUrl>

bool IsWorkbookFile(const QString& path) {
  static const QStringList workbookTypes = {
      QStringLiteral("application/vnd.ms-excel"),
      QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"),
      QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.template"),
      QStringLiteral("application/vnd.ms-excel.sheet.macroenabled.12"),
      QStringLiteral("application/vnd.ms-excel.template.macroenabled.12"),
      QStringLiteral("application/vnd.oasis.opendocument.spreadsheet"),
      QStringLiteral("application/vnd.oasis.opendocument.spreadsheet-template"),
  };
  QMimeDatabase db;
  const QMimeType type = db.mimeTypeForFile(path);
  // inherits also matches types derived from a listed one.
  for (const QString& name : workbookTypes)
    if (type.inherits(name)) return true;
  return false;
}

bool OpenWithDefaultAction(const QString& path) {
  return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

namespace {
bool DesktopOpenUrl(const QUrl& url) {
  return QDesktopServices::openUrl(url);
}

TUrlOpener& CurrentUrlOpener() {
  static TUrlOpener opener = DesktopOpenUrl;
  return opener;
}
}  // namespace

bool OpenUrl(const QUrl& url) {
  // An invalid address is refused before the opener is called.
  return url.isValid() && CurrentUrlOpener()(url);
}

TUrlOpener SetUrlOpener(TUrlOpener opener) {
  TUrlOpener before = CurrentUrlOpener();
  // An empty function is replaced by the desktop opener, so OpenUrl never calls an empty function.
  CurrentUrlOpener() = opener ? std::move(opener) : TUrlOpener(DesktopOpenUrl);
  return before;
}
