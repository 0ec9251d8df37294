#pragma once
// The main window's position, kept in the per-user settings store in twips
// (1/1440 inch) under application "KD52L", group "Settings".

#include <QList>
#include <QRect>
#include <QSettings>
#include <QSize>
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

// The window manager's decorations around the inside of the window (the
// frame's size less the inside's), as the last run met them; 0 x 0 when none
// were known. Kept beside the position, in pixels.
QSize LoadFrameDecoration(QSettings& store);
void SaveFrameDecoration(QSettings& store, const QSize& decoration);

// Missing values default to 0, 0 and the screen's size.
TwipsRect LoadWindowPosition(QSettings& store, const TwipsRect& screen);
void SaveWindowPosition(QSettings& store, const TwipsRect& position);

// Where the window's frame goes on the screens there are now. The stored
// rectangle is the frame the user saw; it is kept whole on one screen's
// available area (the screen it overlaps most, else the first one given), so
// the title bar can always be reached and a screen that has gone since leaves
// no window out of sight. A frame that covers the whole area (the first
// start's default) means maximized: `frame` is then the area, `normal` a
// frame inside it for when the user restores the window.
struct WindowPlacement {
  QRect frame;
  QRect normal;
  bool maximized = false;
};
WindowPlacement FitWindowFrame(const QRect& stored, const QList<QRect>& availableAreas);

}  // namespace kd52l
