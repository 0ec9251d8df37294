#include "app/window_position.h"
#include "core/settings_keys.h"

#include <algorithm>
#include <cmath>

namespace kd52l {

double PixelsToTwips(double pixels, double dpi) {
  return pixels * 1440.0 / dpi;
}

int TwipsToPixels(double twips, double dpi) {
  return static_cast<int>(std::lround(twips * dpi / 1440.0));
}

std::unique_ptr<QSettings> OpenUserSettings() {
  return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                     QLatin1String(settings::kOrganisation),
                                     QLatin1String(settings::kApplication));
}

namespace {
double ReadNumber(QSettings& s, const char* key, double fallback) {
  bool ok = false;
  const double v = s.value(QLatin1String(key)).toString().toDouble(&ok);
  return ok ? static_cast<float>(v) : fallback;
}
}  // namespace

TwipsRect LoadWindowPosition(QSettings& store, const TwipsRect& screen) {
  store.beginGroup(QLatin1String(settings::kWindowGroup));
  TwipsRect r;
  r.left = ReadNumber(store, settings::kMainLeft, 0);
  r.top = ReadNumber(store, settings::kMainTop, 0);
  r.width = ReadNumber(store, settings::kMainWidth, screen.width);
  r.height = ReadNumber(store, settings::kMainHeight, screen.height);
  store.endGroup();
  return r;
}

QSize LoadFrameDecoration(QSettings& store) {
  const QSize d = store.value(QLatin1String(settings::kFrameDecoration)).toSize();
  // Anything but a few dozen pixels is no window frame.
  if (!d.isValid() || d.width() > 200 || d.height() > 200) return QSize(0, 0);
  return d;
}

void SaveFrameDecoration(QSettings& store, const QSize& decoration) {
  if (decoration.width() <= 0 && decoration.height() <= 0)
    store.remove(QLatin1String(settings::kFrameDecoration));
  else
    store.setValue(QLatin1String(settings::kFrameDecoration), decoration);
  store.sync();
}

void SaveWindowPosition(QSettings& store, const TwipsRect& p) {
  store.beginGroup(QLatin1String(settings::kWindowGroup));
  store.setValue(QLatin1String(settings::kMainLeft), QString::number(std::lround(p.left)));
  store.setValue(QLatin1String(settings::kMainTop), QString::number(std::lround(p.top)));
  store.setValue(QLatin1String(settings::kMainWidth), QString::number(std::lround(p.width)));
  store.setValue(QLatin1String(settings::kMainHeight), QString::number(std::lround(p.height)));
  store.endGroup();
  store.sync();
}

namespace {
QRect KeptInside(const QRect& frame, const QRect& area) {
  const int w = std::clamp(frame.width(), 1, area.width());
  const int h = std::clamp(frame.height(), 1, area.height());
  const int left = std::clamp(frame.left(), area.left(), area.left() + area.width() - w);
  const int top = std::clamp(frame.top(), area.top(), area.top() + area.height() - h);
  return {left, top, w, h};
}
}  // namespace

WindowPlacement FitWindowFrame(const QRect& stored, const QList<QRect>& availableAreas) {
  WindowPlacement placement;
  if (availableAreas.isEmpty()) {
    placement.frame = placement.normal = stored;
    return placement;
  }
  QRect area = availableAreas.front();
  long long best = 0;
  for (const QRect& candidate : availableAreas) {
    const QRect common = candidate.intersected(stored);
    const long long size = common.isEmpty() ? 0 : 1LL * common.width() * common.height();
    if (size > best) {
      best = size;
      area = candidate;
    }
  }
  if (stored.width() >= area.width() && stored.height() >= area.height()) {
    placement.maximized = true;
    placement.frame = area;
    // Restoring a maximized window needs a size of its own: three quarters of
    // the area, centred.
    const QSize normalSize(area.width() * 3 / 4, area.height() * 3 / 4);
    placement.normal = QRect(QPoint(0, 0), normalSize);
    placement.normal.moveCenter(area.center());
    return placement;
  }
  placement.frame = placement.normal = KeptInside(stored, area);
  return placement;
}

}  // namespace kd52l
