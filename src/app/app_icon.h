#pragma once
// The programs' icon, for their windows (the desktop entry names the same
// icon installed into the icon theme).

#include <QIcon>

namespace kd52l {

// The program's own drawing (the one the icon theme gets installed from),
// rendered at each size when that size is first shown. The icon theme is not
// asked: the first question to it reads the theme's folders, which the window
// would wait for before it shows.
QIcon ApplicationIcon();

}  // namespace kd52l
