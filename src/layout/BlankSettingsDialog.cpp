#include "layout/BlankSettingsDialog.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

#include "layout/CoordinateSpin.h"
#include "layout/LayoutDocument.h"
#include "platform/Dialogs.h"

namespace {
// The key filter of the page-size fields: a key that would type anything but a digit 0-9 is
// discarded. Keys that type nothing (Backspace, Delete, the arrows, Tab, Enter, Esc) and the
// editing shortcuts pass, so the field can still be edited and the dialog left; what a paste or
// a drop brings in is held to digits by the field's validator.
class TDigitKeyFilter : public QObject {
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress && Discards(static_cast<QKeyEvent*>(event))) return true;
    return QObject::eventFilter(watched, event);
  }

private:
  static bool Discards(QKeyEvent* key) {
    if (key->key() == Qt::Key_Backspace) return false;
    for (QKeySequence::StandardKey shortcut : {QKeySequence::Paste, QKeySequence::Copy, QKeySequence::Cut,
                                               QKeySequence::SelectAll, QKeySequence::Undo, QKeySequence::Redo})
      if (key->matches(shortcut)) return false;
    for (QChar c : key->text())
      if (c.isPrint() && !(c >= QLatin1Char('0') && c <= QLatin1Char('9'))) return true;
    return false;
  }
};
}  // namespace

TBlankSettingsF::TBlankSettingsF(TLayoutDocument& document, TLayoutModel& layout, TLayoutFields& fields,
                                 std::function<IDialogs&()> dialogs, QWidget* parent)
    : QDialog(parent), FDocument(document), FLayout(layout), FFields(fields), FDialogs(std::move(dialogs)) {
  setObjectName(QStringLiteral("BlankSettingsF"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  auto* info = new QLabel(
      QStringLiteral("Всі відстані вимірюються в мм\nвід лівого та верхнього країв паперу до ліній."), this);
  info->setObjectName(QStringLiteral("lblInfo"));
  QFont bold = info->font();
  bold.setBold(true);
  info->setFont(bold);

  auto* pageSize = new QHBoxLayout;
  for (const auto& [f, caption] : {std::pair{TField::edPageHeight, "Висота бланку:"},
                                   std::pair{TField::edPageWidth, "Ширина бланку:"}}) {
    auto* label = new QLabel(QString::fromUtf8(caption), this);
    QLineEdit* edit = NewPageSizeEdit(f);
    label->setBuddy(edit);
    pageSize->addWidget(label);
    pageSize->addWidget(edit);
    pageSize->addSpacing(16);
  }
  pageSize->addStretch(1);

  BuildPages();
  // At the first showing: the back side, grade 9 inside each side. Later each keeps the user's tab.
  FSideTabs->setCurrentIndex(1);
  FFrontClassTabs->setCurrentIndex(0);
  FBackClassTabs->setCurrentIndex(0);

  auto button = [this](const QString& name, const QString& caption, void (TBlankSettingsF::*click)()) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, click);
    return b;
  };
  btnOpen = button(QStringLiteral("btnOpen"), QStringLiteral("Відкрити..."), &TBlankSettingsF::btnOpenClick);
  btnSave = button(QStringLiteral("btnSave"), QStringLiteral("Зберегти як..."), &TBlankSettingsF::btnSaveClick);
  btnOK = button(QStringLiteral("btnOK"), QStringLiteral("OK"), &TBlankSettingsF::btnOKClick);
  btnCancel = button(QStringLiteral("btnCancel"), QStringLiteral("Скасувати"), &TBlankSettingsF::reject);
  btnApply = button(QStringLiteral("btnApply"), QStringLiteral("Застосувати"), &TBlankSettingsF::btnApplyClick);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnOpen);
  buttons->addWidget(btnSave);
  buttons->addStretch(1);
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  buttons->addWidget(btnApply);

  auto* main = new QVBoxLayout(this);
  main->addWidget(info);
  main->addLayout(pageSize);
  main->addWidget(FSideTabs, 1);
  main->addLayout(buttons);

  SetCaption(QStringLiteral("За замовчуванням"));
}

TBlankSettingsF::~TBlankSettingsF() = default;

QLineEdit* TBlankSettingsF::NewPageSizeEdit(TField f) {
  auto* edit = new QLineEdit(this);
  edit->setObjectName(TLayoutFields::Name(f));
  edit->installEventFilter(new TDigitKeyFilter(edit));
  edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
  edit->setMaxLength(9);  // any integer the field can hold
  edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("99999")) + 16);
  FWidgets[static_cast<int>(f)] = edit;
  FEdits[static_cast<int>(f)] = edit;
  return edit;
}

void TBlankSettingsF::SetCaption(const QString& layoutName) {
  setWindowTitle(QStringLiteral("Налаштування макету бланка Додатку: \"%1\"").arg(layoutName));
}

int TBlankSettingsF::exec() {
  ShowFields();
  return QDialog::exec();
}

QLineEdit* TBlankSettingsF::Field(TField f) const { return FEdits[static_cast<int>(f)]; }

QWidget* TBlankSettingsF::FieldWidget(TField f) const { return FWidgets[static_cast<int>(f)]; }

void TBlankSettingsF::ShowFields() {
  for (int i = 0; i < TLayoutFields::FieldCount; ++i) {
    const TField f = static_cast<TField>(i);
    if (auto* spin = qobject_cast<TCoordinateSpin*>(FWidgets[i]))
      spin->SetText(FFields.Text(f));
    else
      FEdits[i]->setText(FFields.Text(f));
  }
}

void TBlankSettingsF::StoreFields() {
  for (int i = 0; i < TLayoutFields::FieldCount; ++i) FFields.SetText(static_cast<TField>(i), FEdits[i]->text());
}

void TBlankSettingsF::DiscardTyped() {
  FFields.DisplaySettings(FLayout);
  ShowFields();
}

void TBlankSettingsF::reject() {
  DiscardTyped();
  QDialog::reject();
}

void TBlankSettingsF::btnOpenClick() {
  // A cancelled open dialog leaves what was typed; a loaded file replaces it.
  if (FDocument.Open(FDialogs(), this)) ShowFields();
}

void TBlankSettingsF::btnSaveClick() {
  StoreFields();
  FDocument.SaveAs(FDialogs(), this);
}

void TBlankSettingsF::btnApplyClick() {
  StoreFields();
  FDocument.Apply(FDialogs(), this);
}

void TBlankSettingsF::btnOKClick() {
  StoreFields();
  // The dialog closes even when no file was written; whatever was not applied then goes the way
  // of a cancelled edit rather than waiting in the fields for a later save.
  if (!FDocument.Apply(FDialogs(), this)) DiscardTyped();
  accept();
}
