#include "app/main_window_icons.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>
#include <cmath>

namespace kd52l {

namespace {

enum class Glyph { Cut, Copy, Paste };

// Draws a glyph as vectors at whatever size is asked, so the picture is sharp
// at every scale factor.
class GlyphIconEngine : public QIconEngine {
 public:
  explicit GlyphIconEngine(Glyph glyph) : glyph_(glyph) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const double s = std::min(rect.width(), rect.height()) / 16.0;
    painter->translate(rect.x() + (rect.width() - 16 * s) / 2,
                       rect.y() + (rect.height() - 16 * s) / 2);
    painter->scale(s, s);
    const bool disabled = mode == QIcon::Disabled;
    const QColor ink = disabled ? QColor(160, 160, 160) : QColor(45, 62, 92);
    const QColor paper = disabled ? QColor(235, 235, 235) : QColor(255, 255, 255);
    const QColor accent = disabled ? QColor(190, 190, 190) : QColor(200, 140, 40);
    QPen pen(ink, 1.1);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    painter->setPen(pen);
    switch (glyph_) {
      case Glyph::Cut: {
        // Two blades crossing above two finger rings.
        painter->drawLine(QPointF(4.5, 1.5), QPointF(10.2, 10.2));
        painter->drawLine(QPointF(11.5, 1.5), QPointF(5.8, 10.2));
        painter->setBrush(paper);
        QPen ring(disabled ? ink : QColor(170, 40, 40), 1.4);
        painter->setPen(ring);
        painter->drawEllipse(QPointF(4.6, 12.2), 2.4, 2.4);
        painter->drawEllipse(QPointF(11.4, 12.2), 2.4, 2.4);
        break;
      }
      case Glyph::Copy: {
        painter->setBrush(paper);
        painter->drawRect(QRectF(1.5, 1.5, 8.5, 10));
        painter->drawRect(QRectF(6, 4.5, 8.5, 10));
        QPen lines(ink, 0.9);
        painter->setPen(lines);
        for (double y : {7.5, 9.5, 11.5}) painter->drawLine(QPointF(7.8, y), QPointF(12.7, y));
        break;
      }
      case Glyph::Paste: {
        painter->setBrush(accent);
        painter->drawRoundedRect(QRectF(2, 2.5, 10, 12.5), 1, 1);
        painter->setBrush(paper);
        painter->drawRect(QRectF(5, 1, 4, 3));
        painter->drawRect(QRectF(7, 6.5, 7.5, 8.5));
        QPen lines(ink, 0.9);
        painter->setPen(lines);
        for (double y : {9, 11, 13}) painter->drawLine(QPointF(8.6, y), QPointF(13, y));
        break;
      }
    }
    painter->restore();
  }

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    paint(&p, QRect(QPoint(0, 0), size), mode, state);
    return pm;
  }

  QIconEngine* clone() const override { return new GlyphIconEngine(glyph_); }
  QString key() const override { return QStringLiteral("kd52l-glyph"); }

 private:
  Glyph glyph_;
};

struct IconChoice {
  const char* key;
  const char* themeName;
  QStyle::StandardPixmap standard;  // SP_CustomBase: none, use the drawn glyph
  Glyph glyph;
};

constexpr IconChoice kIcons[] = {
    {"TNewFile", "document-new", QStyle::SP_FileIcon, Glyph::Copy},
    {"TOpenFile", "document-open", QStyle::SP_DialogOpenButton, Glyph::Copy},
    {"TSaveFile", "document-save", QStyle::SP_DialogSaveButton, Glyph::Copy},
    {"TCommRead", "go-down", QStyle::SP_ArrowDown, Glyph::Copy},
    {"TCommPort", "network-wired", QStyle::SP_DriveNetIcon, Glyph::Copy},
    {"TCommWrite", "go-up", QStyle::SP_ArrowUp, Glyph::Copy},
    {"CHCut", "edit-cut", QStyle::SP_CustomBase, Glyph::Cut},
    {"CHCopy", "edit-copy", QStyle::SP_CustomBase, Glyph::Copy},
    {"CHPaste", "edit-paste", QStyle::SP_CustomBase, Glyph::Paste},
    {"CHDelete", "edit-delete", QStyle::SP_TrashIcon, Glyph::Copy},
    {"TOpt", "preferences-system", QStyle::SP_FileDialogDetailedView, Glyph::Copy},
    {"TAbout", "help-about", QStyle::SP_MessageBoxInformation, Glyph::Copy},
};

}  // namespace

QIcon ToolbarIcon(const QString& key, const QStyle* style) {
  for (const IconChoice& c : kIcons) {
    if (key != QLatin1String(c.key)) continue;
    const QIcon themed = QIcon::fromTheme(QLatin1String(c.themeName));
    if (!themed.isNull()) return themed;
    if (c.standard != QStyle::SP_CustomBase && style) return style->standardIcon(c.standard);
    return QIcon(new GlyphIconEngine(c.glyph));
  }
  return {};
}

}  // namespace kd52l
