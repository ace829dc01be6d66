#pragma once

#include <QString>
#include <QUrl>

// Where the program looks for updates and where its web site is: settings of the build, not
// of the user.

// The update server: scheme, host and port. The build's address, unless the environment
// variable MIRVALT_UPDATE_URL names another http or https server (a school's own mirror, a test
// server); a path, query or user name given there is dropped, since the paths are fixed.
QUrl UpdateServerUrl();

// The update information file on the update server.
QUrl UpdateInfoUrl();

// An installer on the update server; the name must already have passed IsSafeInstallerName.
QUrl InstallerUrl(const QString& installerName);

// The program's web site, as the build gives it (the help pages and the about window link).
QUrl WebSiteUrl();
