#pragma once
#include <QDialog>
#include <QString>
#include <QUrl>
#include <functional>

class QLabel;
class QPushButton;

// The about window: the program's icon, name, version and purpose, and a link to its web site.
// Made once with the main window and shown again on each request, centred on the screen.
class TAboutBox : public QDialog {
  Q_OBJECT
public:
  // openLink: what a click on the site's link runs (the window opens it in the browser and
  // reports a failure itself).
  TAboutBox(const QString& siteAddress, std::function<void(const QUrl&)> openLink, QWidget* parent = nullptr);

  // Centred on the screen, then modal until OK or the title bar's close.
  int exec() override;

  QLabel* ProgramIcon = nullptr;
  QLabel* ProductName = nullptr;  // "Mirvalt 2023"
  QLabel* Version = nullptr;      // "Версія 11.0.1.0"
  QLabel* Comments = nullptr;     // what the program is for
  QLabel* lblSite = nullptr;      // the site's address as a link
  QPushButton* btnOK = nullptr;

private:
  void ShowProgramIcon();
  void CenterOnScreen();

  std::function<void(const QUrl&)> FOpenLink;
};
