#pragma once
// The program's style: the desktop's (or Qt's default) style, with the few
// standard pictures that every main window asks for while it is built drawn
// as vectors. A standard picture of the style is read from image files, and
// the first one read loads every image format the system has: the window
// would wait for that before it can show.

#include <QProxyStyle>

namespace kd52l {

class ProgramStyle : public QProxyStyle {
 public:
  // Wraps the application's current style.
  ProgramStyle();

  QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                     const QWidget* widget = nullptr) const override;
};

}  // namespace kd52l
