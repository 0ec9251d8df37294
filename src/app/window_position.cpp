#include "app/window_position.h"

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
                                     QStringLiteral("KD52L"), QStringLiteral("KD52L"));
}

namespace {
double ReadNumber(QSettings& s, const char* key, double fallback) {
  bool ok = false;
  const double v = s.value(QLatin1String(key)).toString().toDouble(&ok);
  return ok ? static_cast<float>(v) : fallback;
}
}  // namespace

TwipsRect LoadWindowPosition(QSettings& store, const TwipsRect& screen) {
  store.beginGroup(QStringLiteral("Settings"));
  TwipsRect r;
  r.left = ReadNumber(store, "MainLeft", 0);
  r.top = ReadNumber(store, "MainTop", 0);
  r.width = ReadNumber(store, "MainWidth", screen.width);
  r.height = ReadNumber(store, "MainHeight", screen.height);
  store.endGroup();
  return r;
}

void SaveWindowPosition(QSettings& store, const TwipsRect& p) {
  store.beginGroup(QStringLiteral("Settings"));
  store.setValue(QStringLiteral("MainLeft"), QString::number(std::lround(p.left)));
  store.setValue(QStringLiteral("MainTop"), QString::number(std::lround(p.top)));
  store.setValue(QStringLiteral("MainWidth"), QString::number(std::lround(p.width)));
  store.setValue(QStringLiteral("MainHeight"), QString::number(std::lround(p.height)));
  store.endGroup();
  store.sync();
}

}  // namespace kd52l
