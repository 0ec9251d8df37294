#include "app/app_icon.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace kd52l {

QIcon ApplicationIcon() {
  QIcon own;
  QSvgRenderer drawing(QStringLiteral(":/icons/org.kd52l.KD52L.svg"));
  if (drawing.isValid()) {
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
      QPixmap pixmap(size, size);
      pixmap.fill(Qt::transparent);
      QPainter painter(&pixmap);
      drawing.render(&painter);
      painter.end();
      own.addPixmap(pixmap);
    }
  }
  return QIcon::fromTheme(QString::fromLatin1(kIconName), own);
}

}  // namespace kd52l
