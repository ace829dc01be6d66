// The update commands of the main window: the check for a newer version, silent after each
// activation or on demand from the help tab, and the download of the installer with the wait
// panel's progress and stop button.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <limits>

#include "core/WaitPanel.h"
#include "core/Ribbon.h"
#include "core/frmMain.h"
#include "update/DownloadProgress.h"
#include "update/FetchToFile.h"
#include "update/ServerUrls.h"
#include "update/UpdateCheck.h"
#include "update/Version.h"

namespace {
const QString kUpToDate = QStringLiteral("Ви використовуєте саму останню версію програми");
const QString kCheckFailed = QStringLiteral("Oops! Не вдалося перевірити наявність нової версії. ((");
const QString kAskCritical = QStringLiteral(
    "Є доступні ВАЖЛИВІ оновлення програми!\nДля коректного заповнення додатків ВКРАЙ НЕОБХІДНО оновити "
    "версію!\n\nСкачати?");
const QString kAskRecommended =
    QStringLiteral("Є доступні оновлення програми! Рекомендується оновити версію!\n\nСкачати?");
const QString kDownloaded = QStringLiteral(
    "Нову версію програми завантажено у %1.\n\nВийдіть із програми та запустіть скачаний інсталятор.");
const QString kDownloadStopped = QStringLiteral("Завантаження зупинено");
const QString kDownloadFailed = QStringLiteral("Не вдалося скачати нову версію програми");
const QString kDownloading = QStringLiteral("Завантаження оновлення...");

const QString kAutoCheckHint = QStringLiteral(
    "Перевіряти наявність нової версії <b>при кожному старті програми (рекомендується)</b><p>(Необхідно "
    "активне підключення до Інтернету)");
const QString kCheckHint =
    QStringLiteral("Перевірити наявність нової версії зараз!<p>Необхідно підключення до Інтернету");
const QString kPictureHint = QStringLiteral(
    "Для коректного заповнення додатків<br><u>напередодні</u> роздрукування <b>обов'язково перевірте "
    "наявність нової версії</b> програми<br>та за необхідності <b>оновіть</b> її.");

constexpr int kUpdateDelayMs = 5000;

// The folder the save dialog opens in: the user's downloads, else home.
QString DownloadFolder() {
  QString dir = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
  if (dir.isEmpty()) dir = QDir::homePath();
  return dir;
}
}  // namespace

void TMainF::CreateUpdateCommands() {
  if (acCheckUpdate) return;  // the help tab may ask for the group first
  acCheckUpdate = NewCommand(this, "acCheckUpdate", QStringLiteral("Перевірити доступні оновлення зараз..."),
                             style()->standardIcon(QStyle::SP_BrowserReload));
  acCheckUpdate->setToolTip(kCheckHint);
  connect(acCheckUpdate, &QAction::triggered, this, [this] { CheckForUpdates(false); });

  // Lives on the help tab once the group is made; on until the settings say otherwise.
  cbAutoCheckUpdate = new QCheckBox(QStringLiteral("Перевіряти автоматично"), this);
  cbAutoCheckUpdate->setObjectName(QStringLiteral("cbAutoCheckUpdate"));
  cbAutoCheckUpdate->setToolTip(kAutoCheckHint);
  cbAutoCheckUpdate->setChecked(true);
  cbAutoCheckUpdate->hide();

  UpdateTimer = new QTimer(this);
  UpdateTimer->setObjectName(QStringLiteral("UpdateTimer"));
  UpdateTimer->setInterval(kUpdateDelayMs);
  UpdateTimer->setSingleShot(true);
  connect(UpdateTimer, &QTimer::timeout, this, &TMainF::UpdateTimerFired);

  // In the main menu after whatever help entries are there, before the exit.
  if (MainMenu) {
    QAction* before = mExit;
    const QList<QAction*> entries = MainMenu->actions();
    const qsizetype exitAt = entries.indexOf(mExit);
    if (exitAt > 0 && entries[exitAt - 1]->isSeparator()) before = entries[exitAt - 1];
    MainMenu->insertAction(before, acCheckUpdate);
  }
}

QWidget* TMainF::CreateUpdateGroup(QWidget* parent) {
  CreateUpdateCommands();
  auto* group = new QGroupBox(QStringLiteral("Доступні оновлення"), parent);
  group->setObjectName(QStringLiteral("gbUpdates"));
  auto* row = new QHBoxLayout(group);
  row->setContentsMargins(6, 2, 6, 2);

  auto* picture = new QLabel(group);
  picture->setObjectName(QStringLiteral("imgUpdates"));
  picture->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(32, 32));
  picture->setToolTip(kPictureHint);
  row->addWidget(picture);

  auto* column = new QVBoxLayout;
  cbAutoCheckUpdate->setParent(group);
  cbAutoCheckUpdate->show();
  column->addWidget(cbAutoCheckUpdate);
  auto* button = new QPushButton(QStringLiteral("Перевірити зараз..."), group);
  button->setObjectName(QStringLiteral("btnCheckUpdate"));
  button->setToolTip(kCheckHint);
  button->setEnabled(acCheckUpdate->isEnabled());
  connect(button, &QPushButton::clicked, acCheckUpdate, &QAction::trigger);
  connect(acCheckUpdate, &QAction::enabledChanged, button, &QWidget::setEnabled);
  column->addWidget(button, 0, Qt::AlignLeft);
  row->addLayout(column);
  return group;
}

void TMainF::UpdateWindowEvent(QEvent* e) {
  switch (e->type()) {
    case QEvent::WindowActivate:
      if (UpdateTimer) UpdateTimer->start();  // again from 5 s at every activation
      break;
    case QEvent::Hide:
      // The window going away (not merely minimized) gives up a check or download under way.
      if (!e->spontaneous() && FUpdateFetch) {
        FUpdateAbandoned = true;
        FUpdateFetch->Stop();
      }
      break;
    default:
      break;
  }
}

void TMainF::UpdateTimerFired() {
  if (!cbAutoCheckUpdate || !cbAutoCheckUpdate->isChecked() || FUpdateRunning || !isVisible()) return;
  // Not over an import, a question or a menu: a little later instead.
  if (FBusy || QApplication::activeModalWidget() || QApplication::activePopupWidget()) {
    UpdateTimer->start();
    return;
  }
  CheckForUpdates(true);
}

TCheckResult TMainF::RunUpdateCheck() {
  // The local copy is the file that is read; without a data folder there is nowhere to keep it.
  if (DataFolder.isEmpty()) return {};
  const QString localCopy = DataFolder + QLatin1String(UpdateInfoFileName);
  const QPointer<TMainF> alive(this);
  TFetchToFile fetch;
  FUpdateFetch = &fetch;
  fetch.Start(UpdateInfoUrl(), localCopy, MaxUpdateInfoSize);
  const TFetchToFile::TOutcome outcome = fetch.Wait();
  if (!alive) return {};
  FUpdateFetch = nullptr;
  if (outcome != TFetchToFile::Done) return {};
  return ReadUpdateInfo(localCopy, QString::fromLatin1(OwnVersionString));
}

void TMainF::CheckForUpdates(bool silent) {
  if (FUpdateRunning || FBusy) return;
  CreateUpdateCommands();
  const QPointer<TMainF> alive(this);
  FUpdateRunning = true;
  FUpdateAbandoned = false;
  acCheckUpdate->setEnabled(false);
  // However it ends: the command back, unless the window is gone.
  struct TEnd {
    QPointer<TMainF> window;
    ~TEnd() {
      if (!window) return;
      window->FUpdateRunning = false;
      window->FUpdateAbandoned = false;
      window->acCheckUpdate->setEnabled(true);
    }
  } end{alive};

  const TCheckResult check = RunUpdateCheck();
  if (!alive || FUpdateAbandoned) return;
  if (check.Status != TCheckStatus::NewerVersion) {
    if (silent) return;
    if (check.Status == TCheckStatus::UpToDate)
      Dialogs().message(this, QMessageBox::Information, kUpToDate);
    else
      Dialogs().message(this, QMessageBox::Critical, kCheckFailed);
    return;
  }

  sPageControl1->setCurrentWidget(tshHelp);
  const QString question = check.IsCritical() ? kAskCritical : kAskRecommended;
  if (Dialogs().message(this, QMessageBox::Warning, question, QMessageBox::Yes | QMessageBox::No) !=
      QMessageBox::Yes)
    return;
  if (!alive) return;
  const QString path = Dialogs().saveFileName(this, QStringLiteral("Зберегти як"),
                                              DownloadFolder() + QLatin1Char('/') + check.SetupFileName,
                                              QStringLiteral("Всі файли (*)"));
  if (!alive || path.isEmpty()) return;
  if (DownloadInstaller(check.SetupFileName, path) && alive && !FUpdateAbandoned)
    Dialogs().message(this, QMessageBox::Information, kDownloaded.arg(QDir::toNativeSeparators(path)));
}

bool TMainF::DownloadInstaller(const QString& name, const QString& path) {
  const QPointer<TMainF> alive(this);
  DownloadInProgress = true;
  StopRequested = false;
  FBusy = true;  // no import, print or drop takes the wait panel meanwhile
  ShowWait(true, kDownloading);
  // The details line is the download's while it runs; other work may keep it otherwise.
  const bool detailsWereShown = !WaitPanel->lblWaitDetails->isHidden();
  WaitPanel->lblWaitDetails->clear();
  WaitPanel->lblWaitDetails->show();

  TFetchToFile fetch;
  FUpdateFetch = &fetch;
  TDownloadProgress progress;
  QElapsedTimer clock;
  QProgressBar* bar = WaitPanel->ProgressBar;
  // "Зупинити" ends the transfer at once; the panel's own handler sets StopRequested.
  connect(WaitPanel->btnStop, &QPushButton::clicked, &fetch, [this, &fetch] {
    StopRequested = true;
    fetch.Stop();
  });
  connect(&fetch, &TFetchToFile::begun, this, [&](qint64 total) {
    progress.Begin(total);
    clock.start();
    // A bar that can fill needs a size; without one it keeps running as it is.
    if (total > 0) {
      bar->setRange(0, int(total));  // the size bound keeps it within an int
      bar->setValue(0);
    }
  });
  connect(&fetch, &TFetchToFile::progressed, this, [&](qint64 received) {
    if (StopRequested) {
      fetch.Stop();
      return;
    }
    WaitPanel->lblWaitDetails->setText(
        progress.Work(received, clock.isValid() ? clock.nsecsElapsed() / 1e9 : 0));
    if (bar->maximum() > 0) bar->setValue(int(qMin<qint64>(received, bar->maximum())));
  });
  static_assert(MaxInstallerSize <= std::numeric_limits<int>::max());
  fetch.Start(InstallerUrl(name), path, MaxInstallerSize);
  const TFetchToFile::TOutcome outcome = fetch.Wait();
  if (!alive) return false;
  FUpdateFetch = nullptr;
  progress.End();

  const bool stopped = StopRequested || outcome == TFetchToFile::Stopped;
  const bool done = outcome == TFetchToFile::Done && !stopped;
  // The target is replaced only by a whole download: a stopped or failed one left no partial
  // file and kept whatever was at the path before.
  if (!FUpdateAbandoned) {
    if (stopped)
      Dialogs().message(this, QMessageBox::Warning, kDownloadStopped);
    else if (!done)
      Dialogs().message(this, QMessageBox::Critical, kDownloadFailed);
  }
  if (!alive) return false;
  WaitPanel->lblWaitDetails->clear();
  WaitPanel->lblWaitDetails->setVisible(detailsWereShown);
  ShowWait(false);
  bar->setRange(0, 0);
  DownloadInProgress = false;
  StopRequested = false;
  FBusy = false;
  return done;
}
