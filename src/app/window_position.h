#pragma once
// The main window's position, kept in the per-user settings store in twips
// (1/1440 inch) under application "KD52L", group "Settings".

#include <QRect>
#include <QSettings>
#include <memory>

namespace kd52l {

struct TwipsRect {
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
};

double PixelsToTwips(double pixels, double dpi);
int TwipsToPixels(double twips, double dpi);

std::unique_ptr<QSettings> OpenUserSettings();

// Missing values default to 0, 0 and the screen's size.
TwipsRect LoadWindowPosition(QSettings& store, const TwipsRect& screen);
void SaveWindowPosition(QSettings& store, const TwipsRect& position);

}  // namespace kd52l
