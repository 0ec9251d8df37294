#include "app/main_window_icons.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>

namespace kd52l {

namespace {

enum class Glyph {
  NewFile,
  OpenFile,
  SaveFile,
  Read,
  Port,
  Write,
  Cut,
  Copy,
  Paste,
  Delete,
  Options,
  About,
  More
};

// Draws a glyph as vectors at whatever size is asked, so the picture is sharp
// at every scale factor, and nothing is decoded from image files while the
// window is being built.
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
    auto tone = [disabled](QColor c) {
      if (!disabled) return c;
      const int grey = 150 + qGray(c.rgb()) / 3;
      return QColor(grey, grey, grey);
    };
    const QColor ink = tone(QColor(45, 62, 92));
    const QColor paper = disabled ? QColor(235, 235, 235) : QColor(255, 255, 255);
    const QColor accent = tone(QColor(200, 140, 40));
    const QColor go = tone(QColor(46, 140, 60));
    const QColor info = tone(QColor(40, 100, 180));
    QPen pen(ink, 1.1);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    painter->setPen(pen);
    // A round badge with an arrow: the direction of a transfer.
    auto arrowBadge = [&](bool down) {
      painter->setPen(QPen(go.darker(130), 1));
      painter->setBrush(go);
      painter->drawEllipse(QPointF(8, 8), 6.8, 6.8);
      QPen white(paper, 2.0);
      white.setCapStyle(Qt::RoundCap);
      white.setJoinStyle(Qt::RoundJoin);
      painter->setPen(white);
      painter->setBrush(Qt::NoBrush);
      const double tip = down ? 11.8 : 4.2, tail = down ? 4.2 : 11.8, wing = down ? -3.2 : 3.2;
      painter->drawLine(QPointF(8, tail), QPointF(8, tip));
      painter->drawPolyline(
          QPolygonF{QPointF(4.8, tip + wing), QPointF(8, tip), QPointF(11.2, tip + wing)});
    };
    switch (glyph_) {
      case Glyph::NewFile: {
        // A blank sheet with its corner folded.
        QPainterPath sheet;
        sheet.moveTo(3, 1.5);
        sheet.lineTo(10, 1.5);
        sheet.lineTo(13, 4.5);
        sheet.lineTo(13, 14.5);
        sheet.lineTo(3, 14.5);
        sheet.closeSubpath();
        painter->setBrush(paper);
        painter->drawPath(sheet);
        painter->drawPolyline(QPolygonF{QPointF(10, 1.5), QPointF(10, 4.5), QPointF(13, 4.5)});
        break;
      }
      case Glyph::OpenFile: {
        // An open folder.
        painter->setBrush(accent.lighter(125));
        QPainterPath back;
        back.moveTo(1.5, 13.5);
        back.lineTo(1.5, 3);
        back.lineTo(5.5, 3);
        back.lineTo(7, 4.5);
        back.lineTo(12.5, 4.5);
        back.lineTo(12.5, 7);
        painter->drawPath(back);
        painter->setBrush(accent);
        QPainterPath front;
        front.moveTo(1.5, 13.5);
        front.lineTo(4, 7);
        front.lineTo(15, 7);
        front.lineTo(12.5, 13.5);
        front.closeSubpath();
        painter->drawPath(front);
        break;
      }
      case Glyph::SaveFile: {
        // A diskette: its label and its shutter.
        painter->setBrush(info);
        painter->drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 1.2, 1.2);
        painter->setBrush(paper);
        painter->drawRect(QRectF(4, 1.5, 8, 5));
        painter->setBrush(ink);
        painter->drawRect(QRectF(9.3, 2.5, 1.6, 3));
        painter->setBrush(paper);
        painter->drawRect(QRectF(4, 9.5, 8, 5));
        break;
      }
      case Glyph::Read:
        arrowBadge(true);
        break;
      case Glyph::Write:
        arrowBadge(false);
        break;
      case Glyph::Port: {
        // The programming cable's plug: a body with its pins, and the cable.
        painter->setBrush(QColor(tone(QColor(120, 130, 150))));
        painter->drawRoundedRect(QRectF(2, 4.5, 9, 7), 1.2, 1.2);
        painter->setBrush(paper);
        for (double y : {6.2, 8.2}) painter->drawRect(QRectF(11, y, 2.8, 1.4));
        QPen cable(ink, 1.6);
        cable.setCapStyle(Qt::RoundCap);
        painter->setPen(cable);
        painter->setBrush(Qt::NoBrush);
        QPainterPath wire;
        wire.moveTo(2, 8);
        wire.cubicTo(0.5, 8, 0.8, 13.5, 4, 14.5);
        painter->drawPath(wire);
        break;
      }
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
      case Glyph::Delete: {
        // A waste bin with its lid.
        painter->setBrush(tone(QColor(150, 160, 175)));
        QPainterPath bin;
        bin.moveTo(3.5, 5);
        bin.lineTo(12.5, 5);
        bin.lineTo(11.5, 14.5);
        bin.lineTo(4.5, 14.5);
        bin.closeSubpath();
        painter->drawPath(bin);
        painter->drawRoundedRect(QRectF(2, 2.8, 12, 2.2), 0.6, 0.6);
        painter->drawLine(QPointF(6.5, 2.8), QPointF(6.5, 1.5));
        painter->drawLine(QPointF(6.5, 1.5), QPointF(9.5, 1.5));
        painter->drawLine(QPointF(9.5, 1.5), QPointF(9.5, 2.8));
        QPen ribs(ink, 0.9);
        painter->setPen(ribs);
        for (double x : {6.3, 8.0, 9.7}) painter->drawLine(QPointF(x, 7), QPointF(x, 12.8));
        break;
      }
      case Glyph::Options: {
        // A list of settings: a sheet with three rows, each with its mark.
        painter->setBrush(paper);
        painter->drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 1, 1);
        for (double y : {4.5, 8.0, 11.5}) {
          painter->setPen(QPen(ink, 0.9));
          painter->setBrush(info);
          painter->drawRect(QRectF(3.5, y - 0.9, 1.8, 1.8));
          painter->drawLine(QPointF(6.8, y), QPointF(12.5, y));
        }
        break;
      }
      case Glyph::About: {
        // The letter i in a round badge.
        painter->setPen(QPen(info.darker(130), 1));
        painter->setBrush(info);
        painter->drawEllipse(QPointF(8, 8), 6.8, 6.8);
        painter->setPen(Qt::NoPen);
        painter->setBrush(paper);
        painter->drawEllipse(QPointF(8, 4.6), 1.2, 1.2);
        painter->drawRoundedRect(QRectF(7, 6.8, 2, 5.8), 0.5, 0.5);
        break;
      }
      case Glyph::More: {
        // Two chevrons: more buttons than there is room for.
        QPen chevron(ink, 1.4);
        chevron.setCapStyle(Qt::RoundCap);
        chevron.setJoinStyle(Qt::RoundJoin);
        painter->setPen(chevron);
        for (double x : {4.0, 8.5})
          painter->drawPolyline(QPolygonF{QPointF(x, 4.5), QPointF(x + 3.5, 8), QPointF(x, 11.5)});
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
  Glyph glyph;
};

constexpr IconChoice kIcons[] = {
    {"TNewFile", Glyph::NewFile}, {"TOpenFile", Glyph::OpenFile}, {"TSaveFile", Glyph::SaveFile},
    {"TCommRead", Glyph::Read},   {"TCommPort", Glyph::Port},     {"TCommWrite", Glyph::Write},
    {"CHCut", Glyph::Cut},        {"CHCopy", Glyph::Copy},        {"CHPaste", Glyph::Paste},
    {"CHDelete", Glyph::Delete},  {"TOpt", Glyph::Options},       {"TAbout", Glyph::About},
};

}  // namespace

QIcon ToolbarIcon(const QString& key) {
  for (const IconChoice& c : kIcons) {
    if (key == QLatin1String(c.key)) return QIcon(new GlyphIconEngine(c.glyph));
  }
  return {};
}

QIcon MoreButtonsIcon() {
  return QIcon(new GlyphIconEngine(Glyph::More));
}

}  // namespace kd52l
