// The fonts of the composition on the window's side: the fonts command and menu on the layout
// tab, the font dialog, and the reset to defaults.
#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QStyle>
#include <QToolButton>

#include "core/frmMain.h"
#include "core/Ribbon.h"

namespace {
const QString kResetQuestion =
    QStringLiteral("Ви дійсно бажаєте повернути\nвсі шрифти до налаштувань за замовчуванням?");

// The menu shows the back side's category after electives and honour-certificate subjects,
// where it sits on the page; 0 stands for a separator.
constexpr int kMenuOrder[] = {fcSeriaNumb, fcFIO,       fcSchool,   fcSubjMark, 0,
                              fcFacults,   fcAwardSubj, fcBackSide, 0,          kResetFontsTag};
}  // namespace

void TMainF::CreateFontsCommands() {
  acFonts = new QAction(QStringLiteral("Шрифти..."), this);
  acFonts->setObjectName(QStringLiteral("acFonts"));
  acFonts->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
  connect(acFonts, &QAction::triggered, this, &TMainF::ShowFontsMenu);

  FontsMenu = new QMenu(this);
  FontsMenu->setObjectName(QStringLiteral("FontsMenu"));
  for (const int tag : kMenuOrder) {
    if (tag == 0) {
      FontsMenu->addSeparator();
      continue;
    }
    const QString caption = tag == kResetFontsTag ? QStringLiteral("Повернути всі шрифти за замовчуванням")
                                                  : FontCategoryInfo(tag).Caption;
    QAction* item = FontsMenu->addAction(caption);
    item->setData(tag);
    if (tag == kResetFontsTag)
      connect(item, &QAction::triggered, this, [this] { ApplyFont(kResetFontsTag); });
    else
      connect(item, &QAction::triggered, this, [this, tag] { ChooseFont(tag); });
  }

  btnFonts = NewRibbonButton(tshMaket, acFonts);
  btnFonts->setObjectName(QStringLiteral("btnFonts"));
  btnFonts->setMenu(FontsMenu);
  btnFonts->setPopupMode(QToolButton::MenuButtonPopup);  // the arrow opens the same menu
  // The page's layout ends in a stretch; the button goes in front of it.
  auto* layout = static_cast<QHBoxLayout*>(tshMaket->layout());
  layout->insertWidget(qMax(0, layout->count() - 1), btnFonts);
}

void TMainF::ShowFontsMenu() {
  Dialogs().popupMenu(FontsMenu, btnFonts->mapToGlobal(QPoint(0, btnFonts->height())));
}

void TMainF::ChooseFont(int tag) {
  if (!IsFontCategoryTag(tag)) return;
  QFont font = Fonts.ByTag(tag).DialogFont();
  // Apply takes the font over while the dialog stays open; Cancel does not undo it.
  if (Dialogs().chooseFont(this, font, [this, tag](const QFont& applied) { ApplyFont(tag, applied); }))
    ApplyFont(tag, font);
}

void TMainF::ApplyFont(int tag, const QFont& font) {
  if (tag == kResetFontsTag) {
    ResetFonts();
    return;
  }
  if (!IsFontCategoryTag(tag)) return;
  Fonts.ByTag(tag).Assign(font);
  emit pageChanged();
}

void TMainF::ResetFonts() {
  if (Dialogs().message(this, QMessageBox::Question, kResetQuestion, QMessageBox::Yes | QMessageBox::No) ==
      QMessageBox::Yes)
    Fonts.Reset();
  emit pageChanged();  // whatever the answer
}
