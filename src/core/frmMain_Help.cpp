// The help tab: the help page on the web site (also F1 and the help column's button), the
// update group, and the about window.
#include <QAction>
#include <QHBoxLayout>
#include <QIcon>
#include <QMenu>
#include <QStyle>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "core/Ribbon.h"
#include "core/frmMain.h"
#include "platform/Shell.h"
#include "update/AboutBox.h"
#include "update/SiteLinks.h"

namespace {
const QString kHelpHint = QStringLiteral(
    "<b>Довідка в Інтернеті...</b><p><p>Перехід до довідкового розділу<br>на сайті програми.");
const QString kAboutHint = QStringLiteral("Про програму...");
// The system's own words, as the desktop would report them.
const QString kNoBrowser = QStringLiteral("Cannot run default browser!");

QAction* NewHelpCommand(QObject* owner, const char* name, const QString& caption, const QString& hint,
                        const QIcon& icon) {
  QAction* action = NewCommand(owner, name, caption, icon);
  action->setToolTip(hint);
  action->setIconText(caption);  // the ribbon button shows the caption whole, "..." included
  return action;
}
}  // namespace

void TMainF::CreateHelpCommands() {
  QStyle* st = style();
  acHelp = NewHelpCommand(
      this, "acHelp", QStringLiteral("Допомога..."), kHelpHint,
      QIcon::fromTheme(QStringLiteral("help-browser"), st->standardIcon(QStyle::SP_MessageBoxQuestion)));
  acHelp->setShortcut(QKeySequence(Qt::Key_F1));
  // A window-wide shortcut: F1 works wherever the focus is in the window.
  acHelp->setShortcutContext(Qt::WindowShortcut);
  connect(acHelp, &QAction::triggered, this, &TMainF::acHelpExecute);

  acShowAbout = NewHelpCommand(
      this, "acShowAbout", QStringLiteral("Про програму..."), kAboutHint,
      QIcon::fromTheme(QStringLiteral("help-about"), st->standardIcon(QStyle::SP_MessageBoxInformation)));
  connect(acShowAbout, &QAction::triggered, this, &TMainF::acShowAboutExecute);
  addActions({acHelp, acShowAbout});

  // In the main menu: help, the update check, about, just above "Вихід" and its separator.
  const QList<QAction*> entries = MainMenu->actions();
  const qsizetype check = entries.indexOf(acCheckUpdate);
  if (check >= 0) {
    MainMenu->insertAction(acCheckUpdate, acHelp);
    MainMenu->insertAction(check + 1 < entries.size() ? entries[check + 1] : nullptr, acShowAbout);
  } else {
    const qsizetype exitAt = entries.indexOf(mExit);
    QAction* before = exitAt > 0 && entries[exitAt - 1]->isSeparator() ? entries[exitAt - 1] : mExit;
    MainMenu->insertActions(before, {acHelp, acShowAbout});
  }

  AboutBox = new TAboutBox(SiteAddress(), [this](const QUrl& url) { OpenWebPage(url, AboutBox); }, this);

  // Left to right: help, the update group, about; the page ends in a stretch.
  auto* page = static_cast<QHBoxLayout*>(tshHelp->layout());
  page->insertWidget(page->count() - 1, NewRibbonButton(tshHelp, acHelp));
  page->insertWidget(page->count() - 1, CreateUpdateGroup(tshHelp));
  page->insertWidget(page->count() - 1, NewRibbonButton(tshHelp, acShowAbout));
  // The update group stands taller than a button: the ribbon grows so that it is not cut off.
  sPageControl1->setFixedHeight(qMax(sPageControl1->minimumHeight(), sPageControl1->sizeHint().height()));

  // The help column's small button, in its top right corner above the hints.
  btnHelp = new QToolButton(PanelRight);
  btnHelp->setObjectName(QStringLiteral("btnHelp"));
  btnHelp->setDefaultAction(acHelp);  // the same command, icon and hint
  btnHelp->setToolButtonStyle(Qt::ToolButtonIconOnly);
  btnHelp->setAutoRaise(true);
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->addStretch(1);
  row->addWidget(btnHelp);
  static_cast<QVBoxLayout*>(PanelRight->layout())->insertLayout(0, row);
}

bool TMainF::OpenWebPage(const QUrl& url, QWidget* dialogParent) {
  if (OpenUrl(url)) return true;
  Dialogs().message(dialogParent ? dialogParent : this, QMessageBox::Critical, kNoBrowser);
  return false;
}

void TMainF::acHelpExecute() {
  OpenWebPage(HelpPageUrl());
}

void TMainF::acShowAboutExecute() {
  AboutBox->exec();
  // Back to the window, with the focus where it was, even where no window manager hands it back.
  activateWindow();
}
