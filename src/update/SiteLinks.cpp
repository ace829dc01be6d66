/*
 * Trims trailing slashes from the site address so that the help path joins with exactly one slash.
 */
#include "update/SiteLinks.h"

#include "update/ServerUrls.h"

QString SiteAddress() {
  QString address = WebSiteUrl().toString().trimmed();
  while (address.endsWith(QLatin1Char('/'))) address.chop(1);
  return address;
}

QUrl HelpPageUrl() {
  return QUrl(SiteAddress() + QStringLiteral("/index.php/help"));
}
