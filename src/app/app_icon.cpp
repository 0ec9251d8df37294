#include "app/app_icon.h"

#include <QIconEngine>
#include <QList>
#include <QPainter>
#include <QPixmap>
#include <QSize>
#include <QSvgRenderer>
#include <map>
#include <memory>

namespace kd52l {

namespace {

constexpr const char* kDrawing = ":/icons/org.kd52l.KD52L.svg";
// The sizes offered to the window system, which renders every offered size
// for a window's icon as the window is made (title bars and task switchers
// show these); any other size is drawn when it is asked for.
constexpr int kUsualSizes[] = {16, 24, 32, 48, 64};

// The drawing rendered when a size is first asked for, not at start-up:
// many sizes are never shown at all.
class DrawingIconEngine : public QIconEngine {
 public:
  QIconEngine* clone() const override { return new DrawingIconEngine; }
  QString key() const override { return QStringLiteral("kd52l-drawing"); }
  bool isNull() override { return !Renderer().isValid(); }

  QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
    QList<QSize> sizes;
    for (const int size : kUsualSizes) sizes.append(QSize(size, size));
    return sizes;
  }

  QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
    Renderer().render(painter, rect);
  }

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    const auto key = std::make_pair(size.width(), size.height());
    if (const auto found = rendered_.find(key); found != rendered_.end()) return found->second;
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    if (!size.isEmpty()) {
      QPainter painter(&pixmap);
      paint(&painter, QRect(QPoint(0, 0), size), mode, state);
    }
    rendered_.emplace(key, pixmap);
    return pixmap;
  }

 private:
  QSvgRenderer& Renderer() {
    if (!renderer_) renderer_ = std::make_unique<QSvgRenderer>(QString::fromLatin1(kDrawing));
    return *renderer_;
  }

  std::unique_ptr<QSvgRenderer> renderer_;
  std::map<std::pair<int, int>, QPixmap> rendered_;
};

}  // namespace

QIcon ApplicationIcon() {
  return QIcon(new DrawingIconEngine);
}

}  // namespace kd52l
