#pragma once
// The programs' icon, for their windows (the desktop entry names the same
// icon installed into the icon theme).

#include <QIcon>

namespace kd52l {

inline constexpr const char* kIconName = "org.kd52l.KD52L";

// The icon theme's version when the desktop has one, else the program's own
// drawing, rendered at each size when that size is first shown.
QIcon ApplicationIcon();

}  // namespace kd52l
