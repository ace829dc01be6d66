#include <QtTest>

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolButton>
#include <functional>
#include <optional>

#include "TestKit.h"
#include "TestWindow.h"
#include "core/WaitPanel.h"
#include "platform/Shell.h"
#include "settings/SharedDataPanel.h"
#include "update/AboutBox.h"
#include "update/SiteLinks.h"
#include "update/Version.h"

namespace {
const QString kHelpHint = QStringLiteral(
    "<b>Довідка в Інтернеті...</b><p><p>Перехід до довідкового розділу<br>на сайті програми.");
const QString kNoBrowser = QStringLiteral("Cannot run default browser!");
const QString kDescription =
    QStringLiteral("Швидке заповнення українських додатків до свідоцтв за 9-й та 11-й класи");

// Stands in for the browser: the desktop hands it every web address it is asked to open.
class TBrowserCatcher : public QObject {
  Q_OBJECT
public:
  QList<QUrl> urls;
public Q_SLOTS:
  void open(const QUrl& url) { urls << url; }
};

// The desktop refuses to open anything while one of these lives.
struct TNoBrowser {
  int asked = 0;
  TUrlOpener before;
  TNoBrowser() {
    before = SetUrlOpener([this](const QUrl&) {
      ++asked;
      return false;
    });
  }
  ~TNoBrowser() { SetUrlOpener(before); }
};

// A window on screen, active, with two graduates listed, as F1 finds it in use.
struct THelpWindow : TTestWindow {
  bool Ready() {
    Start();
    w.activateWindow();
    if (!QTest::qWaitForWindowActive(&w)) return false;
    for (const QString& fio :
         {QStringLiteral("Коваль Олена Петрівна"), QStringLiteral("Бондар Іван Іванович")}) {
      TPupil p;
      p.FIO = fio;
      w.Pupils << p;
      w.lbPupils->addItem(fio);
    }
    w.SelectPupil(0);
    return true;
  }
};

// The ways the user asks for help: a focus to give and how to ask from there.
enum class TAsk { F1, RibbonButton, ColumnButton };

QWidget* Focus(TMainF& w, const QString& where) {
  if (where == QLatin1String("list")) return w.lbPupils;
  if (where == QLatin1String("panel field")) {
    w.acSharedData->trigger();  // the shared-data panel with its text fields
    return w.SharedDataPanel->edGod;
  }
  if (where == QLatin1String("preview")) return w.sScrollBox;
  if (where == QLatin1String("ribbon")) {
    w.sPageControl1->setCurrentWidget(w.tshHelp);
    return w.sPageControl1->tabBar();
  }
  return nullptr;
}

void Ask(TMainF& w, TAsk how, QWidget* focus) {
  switch (how) {
    case TAsk::F1:
      QTest::keyClick(focus, Qt::Key_F1);
      break;
    case TAsk::RibbonButton:
      w.sPageControl1->setCurrentWidget(w.tshHelp);
      QTest::mouseClick(w.tshHelp->findChild<QToolButton*>(QStringLiteral("btn_acHelp")), Qt::LeftButton);
      break;
    case TAsk::ColumnButton:
      QTest::mouseClick(w.btnHelp, Qt::LeftButton);
      break;
  }
}

// What the user sees of the window, to tell that a command changed nothing.
struct TWindowState {
  QString title;
  QWidget* tab;
  int row;
  QString hints;
  bool wait;
  QImage preview;
  bool operator==(const TWindowState&) const = default;
};
TWindowState StateOf(TMainF& w) {
  return {w.windowTitle(),    w.sPageControl1->currentWidget(), w.lbPupils->currentRow(),
          w.lblHelp1->text(), w.WaitPanel->isVisible(),         w.PanelPreview->grab().toImage()};
}

// What the about window shows, read while it is open.
struct TAboutSeen {
  bool visible = false;
  bool modal = false;
  QString caption;
  QString name, version, description, link, linkHint, ok;
  QImage picture;
  QRect frame;  // where the box stands, without the title bar
};
TAboutSeen Read(TAboutBox* box) {
  TAboutSeen seen;
  seen.visible = box->isVisible();
  seen.modal = QApplication::activeModalWidget() == box;
  seen.caption = box->windowTitle();
  seen.name = box->ProductName->text();
  seen.version = box->Version->text();
  seen.description = box->Comments->text();
  seen.link = box->lblSite->text();
  seen.linkHint = box->lblSite->toolTip();
  seen.ok = box->btnOK->text();
  seen.picture = box->grab().toImage();
  seen.frame = box->geometry();
  return seen;
}

// Opens the about window as the command does; while it is open, read it, then run inside
// (clicks on its link) and close it with close.
TAboutSeen ShowAbout(TMainF& w, const std::function<void(TAboutBox*)>& close,
                     const std::function<void(TAboutBox*)>& inside = {}) {
  TAboutSeen seen;
  QTimer::singleShot(0, w.AboutBox, [&] {
    seen = Read(w.AboutBox);
    if (inside) inside(w.AboutBox);
    close(w.AboutBox);
  });
  w.acShowAbout->trigger();
  return seen;
}

void PressOK(TAboutBox* box) { QTest::mouseClick(box->btnOK, Qt::LeftButton); }
}  // namespace

Q_DECLARE_METATYPE(TAsk)

class TstHelp : public QObject {
  Q_OBJECT
  TBrowserCatcher browser;
  QString scheme;

private slots:
  void initTestCase() {
    UseUkrainianTestEnvironment();
    // No test ever reaches a real browser: the desktop hands web addresses to the catcher.
    scheme = HelpPageUrl().scheme();
    for (const QString& s : {scheme, QStringLiteral("http"), QStringLiteral("https")})
      QDesktopServices::setUrlHandler(s, &browser, "open");
  }
  void cleanupTestCase() {
    for (const QString& s : {scheme, QStringLiteral("http"), QStringLiteral("https")})
      QDesktopServices::unsetUrlHandler(s);
  }
  void init() { browser.urls.clear(); }

  // The site the build names is a web address the help page can be put under.
  void siteAddress() {
    const QUrl site(SiteAddress());
    QVERIFY(site.isValid());
    QVERIFY(site.scheme() == QLatin1String("https") || site.scheme() == QLatin1String("http"));
    QVERIFY(!site.host().isEmpty());
    QVERIFY(!SiteAddress().endsWith(QLatin1Char('/')));
  }

  // The window's title names the product version, the compared version without its build number.
  void titleVersion() {
    TTestWindow t;
    const QString own = QString::fromLatin1(OwnVersionString);
    const QString product = own.mid(own.indexOf(QLatin1Char('-')) + 1).section(QLatin1Char('.'), 0, 2);
    QCOMPARE(product, QStringLiteral("11.0.1"));
    QVERIFY2(t.w.windowTitle().startsWith(QStringLiteral("Mirvalt 2023 ") + product + QLatin1Char(' ')),
             qPrintable(t.w.windowTitle()));
  }

  // Left to right: help, the update group, about; with their captions, hints and F1.
  void helpTab() {
    TTestWindow t;
    auto* page = static_cast<QHBoxLayout*>(t.w.tshHelp->layout());
    QList<QWidget*> controls;
    for (int i = 0; i < page->count(); ++i)
      if (QWidget* widget = page->itemAt(i)->widget()) controls << widget;
    QCOMPARE(controls.size(), 3);

    auto* help = qobject_cast<QToolButton*>(controls[0]);
    QVERIFY(help);
    QCOMPARE(help->defaultAction(), t.w.acHelp);
    QCOMPARE(help->text(), QStringLiteral("Допомога..."));
    QCOMPARE(help->toolTip(), kHelpHint);
    QCOMPARE(t.w.acHelp->shortcut(), QKeySequence(Qt::Key_F1));

    auto* group = qobject_cast<QGroupBox*>(controls[1]);
    QVERIFY(group);
    QCOMPARE(group->title(), QStringLiteral("Доступні оновлення"));

    auto* about = qobject_cast<QToolButton*>(controls[2]);
    QVERIFY(about);
    QCOMPARE(about->defaultAction(), t.w.acShowAbout);
    QCOMPARE(about->text(), QStringLiteral("Про програму..."));
    QCOMPARE(about->toolTip(), QStringLiteral("Про програму..."));

    // The help column's small button: the same hint and the same command.
    QVERIFY(t.w.PanelRight->isAncestorOf(t.w.btnHelp));
    QCOMPARE(t.w.btnHelp->toolTip(), kHelpHint);
    QCOMPARE(t.w.btnHelp->defaultAction(), t.w.acHelp);

    // In the main menu: help, the update check and about, then "Вихід" below its separator.
    const QList<QAction*> menu = t.w.MainMenu->actions();
    const qsizetype at = menu.indexOf(t.w.acHelp);
    QVERIFY(at >= 0 && at + 4 < menu.size());
    QCOMPARE(menu.mid(at, 3), (QList<QAction*>{t.w.acHelp, t.w.acCheckUpdate, t.w.acShowAbout}));
    QVERIFY(menu[at + 3]->isSeparator());
    QCOMPARE(menu[at + 4], t.w.mExit);
  }

  // However help is asked for, the desktop is asked once for exactly the help page.
  void opensHelpPage_data() {
    QTest::addColumn<TAsk>("how");
    QTest::addColumn<QString>("focus");
    QTest::newRow("F1 in the list") << TAsk::F1 << QStringLiteral("list");
    QTest::newRow("F1 in a panel's text field") << TAsk::F1 << QStringLiteral("panel field");
    QTest::newRow("F1 in the preview") << TAsk::F1 << QStringLiteral("preview");
    QTest::newRow("F1 on the ribbon") << TAsk::F1 << QStringLiteral("ribbon");
    QTest::newRow("help tab button") << TAsk::RibbonButton << QStringLiteral("list");
    QTest::newRow("help column button") << TAsk::ColumnButton << QStringLiteral("list");
  }
  void opensHelpPage() {
    QFETCH(TAsk, how);
    QFETCH(QString, focus);
    THelpWindow t;
    QVERIFY(t.Ready());
    QWidget* target = Focus(t.w, focus);
    target->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), target);

    Ask(t.w, how, target);
    QCOMPARE(browser.urls, QList<QUrl>{QUrl(SiteAddress() + QStringLiteral("/index.php/help"))});
    QVERIFY(t.dialogs->messages.isEmpty());
  }

  // The desktop refuses: one error box with the system's words, and the window as it was.
  void refusedHelpPage_data() { opensHelpPage_data(); }
  void refusedHelpPage() {
    QFETCH(TAsk, how);
    QFETCH(QString, focus);
    THelpWindow t;
    QVERIFY(t.Ready());
    QWidget* target = Focus(t.w, focus);
    target->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), target);
    if (how == TAsk::RibbonButton) t.w.sPageControl1->setCurrentWidget(t.w.tshHelp);
    const TWindowState before = StateOf(t.w);

    TNoBrowser refusing;
    Ask(t.w, how, target);
    QCOMPARE(refusing.asked, 1);
    QCOMPARE(t.dialogs->messages.size(), 1);
    QCOMPARE(t.dialogs->messages[0].icon, QMessageBox::Critical);
    QCOMPARE(t.dialogs->messages[0].text, kNoBrowser);
    QVERIFY(StateOf(t.w) == before);
    QVERIFY(browser.urls.isEmpty());
  }

  // The about window as listed, however it is closed; the command returns when it is.
  void aboutWindow_data() {
    QTest::addColumn<int>("closing");  // 0 OK, 1 Enter, 2 Escape, 3 the title bar's close
    QTest::newRow("OK") << 0;
    QTest::newRow("Enter") << 1;
    QTest::newRow("Escape") << 2;
    QTest::newRow("close") << 3;
  }
  void aboutWindow() {
    QFETCH(int, closing);
    THelpWindow t;
    QVERIFY(t.Ready());
    TAboutBox* box = t.w.AboutBox;
    QVERIFY(box);
    const TAboutSeen seen = ShowAbout(t.w, [closing](TAboutBox* b) {
      switch (closing) {
        case 0: PressOK(b); break;
        case 1: QTest::keyClick(b, Qt::Key_Return); break;
        case 2: QTest::keyClick(b, Qt::Key_Escape); break;
        default: b->close(); break;
      }
    });
    QVERIFY(seen.visible);
    QVERIFY(seen.modal);
    QVERIFY(!box->isVisible());
    QVERIFY(!QApplication::activeModalWidget());

    QCOMPARE(seen.caption, QStringLiteral("About"));
    const QString own = QString::fromLatin1(OwnVersionString);
    const QString compared = own.mid(own.indexOf(QLatin1Char('-')) + 1);  // what the update check compares
    QCOMPARE(seen.version, QStringLiteral("Версія ") + compared);
    QCOMPARE(seen.version, QStringLiteral("Версія 11.0.1.0"));
    QCOMPARE(seen.name, QStringLiteral("Mirvalt 2023"));
    QCOMPARE(seen.description, kDescription);
    QCOMPARE(seen.linkHint, QStringLiteral("Сайт програми ") + SiteAddress());
    QCOMPARE(seen.ok, QStringLiteral("OK"));
    QVERIFY(t.dialogs->messages.isEmpty());
    QVERIFY(browser.urls.isEmpty());

    // The link shows the address itself and leads there.
    QTextDocument link;
    link.setHtml(seen.link);
    QCOMPARE(link.toPlainText(), SiteAddress());
    QVERIFY(seen.link.contains(QStringLiteral("href=\"%1\"").arg(SiteAddress())));
  }

  // Top to bottom, the name large and bold, the description centred and wrapped, the box of
  // fixed size in the middle of the screen with OK as its default button.
  void aboutWindowLayout() {
    THelpWindow t;
    QVERIFY(t.Ready());
    TAboutBox* box = t.w.AboutBox;
    const TAboutSeen seen = ShowAbout(t.w, PressOK);
    QVERIFY(seen.visible);

    QList<QWidget*> column = {box->ProgramIcon, box->ProductName, box->Version, box->Comments, box->lblSite,
                              box->btnOK};
    for (int i = 1; i < column.size(); ++i)
      QVERIFY2(column[i - 1]->geometry().bottom() < column[i]->geometry().top(),
               qPrintable(column[i]->objectName()));
    QVERIFY(!box->ProgramIcon->pixmap().isNull());
    QVERIFY(box->ProductName->font().bold());
    QVERIFY(box->ProductName->font().pointSizeF() >= 1.5 * box->Version->font().pointSizeF());
    QVERIFY(box->Comments->wordWrap());
    QVERIFY(box->Comments->alignment() & Qt::AlignHCenter);
    // Every text fits: nothing is cut off.
    for (QLabel* label : {box->ProductName, box->Version, box->lblSite})
      QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->objectName()));
    QVERIFY(box->Comments->height() >= box->Comments->heightForWidth(box->Comments->width()));
    QVERIFY(box->btnOK->isDefault());

    QCOMPARE(box->minimumSize(), box->maximumSize());
    const QPoint middle = box->screen()->availableGeometry().center();
    const QPoint offset = seen.frame.center() - middle;
    QVERIFY2(qAbs(offset.x()) <= 1 && qAbs(offset.y()) <= 1,
             qPrintable(QStringLiteral("off by %1,%2").arg(offset.x()).arg(offset.y())));
  }

  // Opened twice: the same content both times, and the window as it was before.
  void aboutTwice() {
    THelpWindow t;
    QVERIFY(t.Ready());
    t.w.lbPupils->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(t.w.lbPupils));
    const TWindowState before = StateOf(t.w);

    const TAboutSeen first = ShowAbout(t.w, PressOK);
    QVERIFY(StateOf(t.w) == before);
    const TAboutSeen second = ShowAbout(t.w, PressOK);
    QVERIFY(first.visible && second.visible);
    QCOMPARE(second.caption, first.caption);
    for (QString TAboutSeen::*text : {&TAboutSeen::name, &TAboutSeen::version, &TAboutSeen::description,
                                      &TAboutSeen::link, &TAboutSeen::linkHint, &TAboutSeen::ok})
      QCOMPARE(second.*text, first.*text);
    QCOMPARE(second.frame, first.frame);
    QVERIFY(second.picture == first.picture);
    QVERIFY(StateOf(t.w) == before);
    QVERIFY(t.dialogs->messages.isEmpty());
    QVERIFY(browser.urls.isEmpty());
    // Back in the window: F1 works there again.
    QTRY_VERIFY(QApplication::activeWindow() == &t.w);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(t.w.lbPupils));
    QTest::keyClick(t.w.lbPupils, Qt::Key_F1);
    QCOMPARE(browser.urls.size(), 1);
  }

  // A click on the link opens the site; when the desktop refuses, the error box and the
  // about window stays open.
  void aboutLink_data() {
    QTest::addColumn<bool>("refused");
    QTest::newRow("opened") << false;
    QTest::newRow("refused") << true;
  }
  void aboutLink() {
    QFETCH(bool, refused);
    THelpWindow t;
    QVERIFY(t.Ready());
    std::optional<TNoBrowser> refusing;
    if (refused) refusing.emplace();
    bool openAfterClick = false;
    const TAboutSeen seen = ShowAbout(t.w, PressOK, [&](TAboutBox* box) {
      QLabel* link = box->lblSite;
      // The middle of the address's text.
      QTest::mouseClick(link, Qt::LeftButton, {}, link->contentsRect().center());
      openAfterClick = box->isVisible();
    });
    QVERIFY(seen.visible);
    QVERIFY(openAfterClick);
    if (refused) {
      QCOMPARE(refusing->asked, 1);
      QCOMPARE(t.dialogs->messages.size(), 1);
      QCOMPARE(t.dialogs->messages[0].icon, QMessageBox::Critical);
      QCOMPARE(t.dialogs->messages[0].text, kNoBrowser);
      QVERIFY(browser.urls.isEmpty());
    } else {
      QCOMPARE(browser.urls, QList<QUrl>{QUrl(SiteAddress())});
      QVERIFY(t.dialogs->messages.isEmpty());
    }
  }
};

QTEST_MAIN(TstHelp)
#include "tst_help.moc"
