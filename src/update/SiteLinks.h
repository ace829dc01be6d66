#pragma once
#include <QString>
#include <QUrl>

// The program's web site as the build names it, without a trailing "/".
QString SiteAddress();

// The help section of the web site.
QUrl HelpPageUrl();
