#include "core/SheetCheckPanel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>
#include <optional>

#include "data/ReadBudget.h"

namespace {
// Longer finds are cut in the entry, so one cell cannot fill the column; the tooltip has them whole.
constexpr int kFoundShown = 60;
// Entries listed at most: more is a sheet to correct and import again, not a list to read, and
// a list of word-wrapped entries is laid out whole.
constexpr int kListedAtMost = 1000;

// Entries of three or four lines must not run into one another: a little air around each and
// a rule under it.
class TEntryDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QSize size = QStyledItemDelegate::sizeHint(option, index);
    return {size.width(), size.height() + 2 * kAir};
  }
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyledItemDelegate::paint(painter, option, index);  // the text stands centred in the taller row
    painter->save();
    painter->setPen(option.palette.color(QPalette::Midlight));
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->restore();
  }

 private:
  static constexpr int kAir = 3;
};

bool SameProblem(const TSheetProblem& a, const TSheetProblem& b) {
  return a.kind == b.kind && a.pupil == b.pupil && a.row == b.row && a.column == b.column &&
         a.heading == b.heading && a.found == b.found && a.explanation == b.explanation &&
         a.backSide == b.backSide;
}

// The same problem in a list made anew: the same thing found in the same graduate's cell.
bool SamePlace(const TSheetProblem& a, const TSheetProblem& b) {
  return a.kind == b.kind && a.pupil == b.pupil && a.column == b.column && a.found == b.found;
}

QString Quoted(const QString& found, int limit) {
  if (found.isEmpty()) return QStringLiteral("порожньо");
  const QString shown = found.size() > limit ? found.left(limit) + QChar(0x2026) : found;
  return QStringLiteral("«%1»").arg(shown);
}

QString Text(const TSheetProblem& p, const QString& name, int foundLimit) {
  QStringList lines;
  QString who;
  if (p.row > 0) who = QStringLiteral("Рядок %1").arg(p.row);
  if (!name.isEmpty()) who += (who.isEmpty() ? QString() : QStringLiteral(" · ")) + name;
  if (!who.isEmpty()) lines << who;

  const QString found = Quoted(p.found, foundLimit);
  if (p.column > 0) {
    const QString heading = p.heading.trimmed();
    const QString letters = ColumnName(p.column);
    const QString column = heading.isEmpty() ? QStringLiteral("Стовпець %1").arg(letters)
                                             : QStringLiteral("«%1» (%2)").arg(heading, letters);
    lines << column + QStringLiteral(": ") + found;
  } else {
    lines << QStringLiteral("Знайдено: ") + found;
  }
  // On a line of its own the explanation reads as a sentence.
  if (!p.explanation.isEmpty()) lines << p.explanation.left(1).toUpper() + p.explanation.mid(1);
  return lines.join(QLatin1Char('\n'));
}
}  // namespace

TSheetCheckPanel::TSheetCheckPanel(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("SheetCheckPanel"));
  setFrameShape(QFrame::StyledPanel);

  lblTitle = new QLabel(QStringLiteral("Перевірка відомості"), this);
  lblTitle->setObjectName(QStringLiteral("lblCheckTitle"));
  QFont bold = lblTitle->font();
  bold.setBold(true);
  lblTitle->setFont(bold);

  btnClose = new QToolButton(this);
  btnClose->setObjectName(QStringLiteral("btnCloseCheck"));
  btnClose->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
  btnClose->setAutoRaise(true);
  btnClose->setToolTip(QStringLiteral("Закрити перевірку"));
  connect(btnClose, &QToolButton::clicked, this, &TSheetCheckPanel::closeRequested);

  auto* hint = new QLabel(QStringLiteral("Клацніть зауваження, щоб показати випускника на додатку."), this);
  hint->setObjectName(QStringLiteral("lblCheckHint"));
  hint->setWordWrap(true);
  hint->setForegroundRole(QPalette::PlaceholderText);

  lbProblems = new QListWidget(this);
  lbProblems->setObjectName(QStringLiteral("lbProblems"));
  // Entries of several lines, wrapped to the column's width.
  lbProblems->setWordWrap(true);
  lbProblems->setTextElideMode(Qt::ElideNone);
  lbProblems->setUniformItemSizes(false);
  lbProblems->setResizeMode(QListView::Adjust);
  lbProblems->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  lbProblems->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  lbProblems->setItemDelegate(new TEntryDelegate(lbProblems));
  // A big class with many problems is laid out a part at a time, not all before the first paint.
  lbProblems->setLayoutMode(QListView::Batched);
  lbProblems->installEventFilter(this);
  connect(lbProblems, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { Q_EMIT problemChosen(item->data(Qt::UserRole).toInt()); });

  lblNone = new QLabel(QStringLiteral("Зауважень немає."), lbProblems->viewport());
  lblNone->setObjectName(QStringLiteral("lblNoProblems"));
  lblNone->setAlignment(Qt::AlignCenter);
  lblNone->setWordWrap(true);
  lblNone->setForegroundRole(QPalette::PlaceholderText);
  lblNone->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* over = new QVBoxLayout(lbProblems->viewport());
  over->addWidget(lblNone);

  auto* top = new QHBoxLayout;
  top->setContentsMargins(0, 0, 0, 0);
  top->addWidget(lblTitle, 1);
  top->addWidget(btnClose);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 2, 4, 4);
  layout->setSpacing(4);
  layout->addLayout(top);
  layout->addWidget(hint);
  layout->addWidget(lbProblems, 1);
}

QString TSheetCheckPanel::ItemText(const TSheetProblem& problem, const QString& name) {
  return Text(problem, name, kFoundShown);
}

void TSheetCheckPanel::SetProblems(const QList<TSheetProblem>& problems, const QStringList& names) {
  const bool same = problems.size() == FProblems.size() && names == FNames &&
                    std::equal(problems.begin(), problems.end(), FProblems.begin(), SameProblem);
  const qsizetype entries = problems.size() > kListedAtMost ? kListedAtMost + 1 : problems.size();
  if (same && lbProblems->count() == entries) return;

  const int was = lbProblems->currentRow();
  const std::optional<TSheetProblem> current =
      was >= 0 && was < FProblems.size() ? std::optional(FProblems[was]) : std::nullopt;
  FProblems = problems;
  FNames = names;

  lbProblems->clear();
  int keep = -1;
  const int listed = int(qMin<qsizetype>(problems.size(), kListedAtMost));
  for (int i = 0; i < listed; ++i) {
    const TSheetProblem& p = problems[i];
    const QString name = p.pupil >= 0 && p.pupil < names.size() ? names[p.pupil] : QString();
    auto* item = new QListWidgetItem(Text(p, name, kFoundShown));
    item->setToolTip(Text(p, name, INT_MAX));
    item->setData(Qt::UserRole, i);
    lbProblems->addItem(item);
    if (keep < 0 && current && SamePlace(*current, p)) keep = i;
  }
  if (listed < problems.size()) {
    auto* more =
        new QListWidgetItem(QStringLiteral("…і ще %1. Виправте показані у відомості та імпортуйте її ще раз.")
                                .arg(problems.size() - listed));
    more->setFlags(Qt::NoItemFlags);
    more->setData(Qt::UserRole, -1);  // no problem of its own to show
    lbProblems->addItem(more);
  }
  if (keep >= 0) {
    lbProblems->setCurrentRow(keep);
    lbProblems->scrollToItem(lbProblems->item(keep));
  }
  lblNone->setVisible(problems.isEmpty());
}

bool TSheetCheckPanel::eventFilter(QObject* watched, QEvent* event) {
  // Enter on an entry chooses it, as a click does; the arrows only move through the list.
  if (watched == lbProblems && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && lbProblems->currentItem()) {
      Q_EMIT problemChosen(lbProblems->currentItem()->data(Qt::UserRole).toInt());
      return true;
    }
  }
  return QFrame::eventFilter(watched, event);
}
