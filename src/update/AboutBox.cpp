#include "update/AboutBox.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include "update/Version.h"

namespace {
const QString kDescription =
    QStringLiteral("Швидке заповнення українських додатків до свідоцтв за 9-й та 11-й класи");
constexpr int kIconSize = 64;
constexpr int kTextWidth = 300;  // the description wraps within it; the box keeps this width

QLabel* NewCentredLabel(const QString& name, const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setAlignment(Qt::AlignCenter);
  return label;
}
}  // namespace

TAboutBox::TAboutBox(const QString& siteAddress, std::function<void(const QUrl&)> openLink, QWidget* parent)
    : QDialog(parent), FOpenLink(std::move(openLink)) {
  setObjectName(QStringLiteral("AboutBox"));
  setWindowTitle(QStringLiteral("About"));
  setModal(true);

  ProgramIcon = NewCentredLabel(QStringLiteral("ProgramIcon"), QString(), this);
  ProgramIcon->setFixedHeight(kIconSize);

  ProductName = NewCentredLabel(QStringLiteral("ProductName"), QStringLiteral("Mirvalt 2023"), this);
  QFont big = ProductName->font();
  big.setPointSizeF(big.pointSizeF() * 2);
  big.setBold(true);
  ProductName->setFont(big);

  // Set once: the version is that of the running program.
  Version = NewCentredLabel(QStringLiteral("Version"), QStringLiteral("Версія ") + ProgramVersion(), this);

  Comments = NewCentredLabel(QStringLiteral("Comments"), kDescription, this);
  Comments->setWordWrap(true);
  Comments->setFixedWidth(kTextWidth);

  // The address as the user would type it, shown as a link; the click goes through the window.
  lblSite = NewCentredLabel(QStringLiteral("lblSite"),
                            QStringLiteral("<a href=\"%1\">%2</a>").arg(siteAddress.toHtmlEscaped(),
                                                                         siteAddress.toHtmlEscaped()),
                            this);
  lblSite->setTextFormat(Qt::RichText);
  lblSite->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  lblSite->setOpenExternalLinks(false);
  lblSite->setToolTip(QStringLiteral("Сайт програми ") + siteAddress);
  connect(lblSite, &QLabel::linkActivated, this, [this](const QString& link) {
    if (FOpenLink) FOpenLink(QUrl(link));
  });

  btnOK = new QPushButton(QStringLiteral("OK"), this);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->setDefault(true);
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 18, 24, 14);
  layout->setSpacing(6);
  layout->addWidget(ProgramIcon);
  layout->addSpacing(4);
  layout->addWidget(ProductName);
  layout->addWidget(Version);
  layout->addSpacing(10);
  layout->addWidget(Comments, 0, Qt::AlignHCenter);
  layout->addSpacing(6);
  layout->addWidget(lblSite);
  layout->addSpacing(12);
  layout->addWidget(btnOK, 0, Qt::AlignHCenter);
  // The box has the size its content needs, and the user cannot change it.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  ShowProgramIcon();
  btnOK->setFocus();
}

int TAboutBox::exec() {
  // The icon may be given to the application after the box was made.
  ShowProgramIcon();
  btnOK->setFocus();
  CenterOnScreen();
  return QDialog::exec();
}

void TAboutBox::ShowProgramIcon() {
  QIcon icon = QApplication::windowIcon();
  if (icon.isNull()) icon = style()->standardIcon(QStyle::SP_MessageBoxInformation);
  ProgramIcon->setPixmap(icon.pixmap(kIconSize, kIconSize));
}

void TAboutBox::CenterOnScreen() {
  adjustSize();
  const QWidget* owner = parentWidget();
  QScreen* screen = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  // The box itself, not its frame: the frame is only known once the box has been shown, and
  // the box must stand in the same place every time.
  QRect box(QPoint(), size());
  box.moveCenter(screen->availableGeometry().center());
  setGeometry(box);
}
