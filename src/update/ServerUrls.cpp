#include "update/ServerUrls.h"

#include <QByteArray>

#ifndef MIRVALT_UPDATE_URL
#define MIRVALT_UPDATE_URL "https://mirvalt.com.ua"
#endif
#ifndef MIRVALT_SITE_URL
#define MIRVALT_SITE_URL "https://mirvalt.com.ua"
#endif

namespace {
// Only the server part of an address: whatever else it carries is not ours to send.
QUrl ServerPart(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || url.host().isEmpty() ||
      (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
    return QUrl();
  QUrl server;
  server.setScheme(scheme);
  server.setHost(url.host());
  server.setPort(url.port());
  return server;
}
}  // namespace

QUrl UpdateServerUrl() {
  const QByteArray fromEnvironment = qgetenv("MIRVALT_UPDATE_URL").trimmed();
  if (!fromEnvironment.isEmpty()) {
    const QUrl server = ServerPart(QUrl(QString::fromUtf8(fromEnvironment), QUrl::StrictMode));
    if (server.isValid() && !server.isEmpty()) return server;
  }
  return ServerPart(QUrl(QStringLiteral(MIRVALT_UPDATE_URL)));
}

QUrl UpdateInfoUrl() {
  QUrl url = UpdateServerUrl();
  url.setPath(QStringLiteral("/last_versions.ini"));
  return url;
}

QUrl InstallerUrl(const QString& installerName) {
  QUrl url = UpdateServerUrl();
  // Decoded mode: a "%", "?" or "#" in the name is part of the name, never of the address.
  url.setPath(QStringLiteral("/downloads/") + installerName, QUrl::DecodedMode);
  return url;
}

QUrl WebSiteUrl() { return QUrl(QStringLiteral(MIRVALT_SITE_URL)); }
