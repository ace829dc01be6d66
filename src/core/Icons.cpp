#include "core/Icons.h"

#include <QPainter>
#include <QPixmap>

// The class command's picture: the class number itself, so the button says what is current.
QIcon ClassIconFor(int classNumber) {
  QPixmap pix(32, 32);
  pix.fill(Qt::transparent);
  QPainter p(&pix);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(QColor(0x2f, 0x6f, 0xb5));
  p.setPen(Qt::NoPen);
  p.drawRoundedRect(pix.rect().adjusted(1, 1, -1, -1), 6, 6);
  QFont f = p.font();
  f.setBold(true);
  f.setPixelSize(classNumber > 9 ? 17 : 20);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(pix.rect(), Qt::AlignCenter, QString::number(classNumber));
  return QIcon(pix);
}

