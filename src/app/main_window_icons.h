#pragma once
// Toolbar pictures of the main window: the desktop's icon theme first, and
// drawn ones where the theme has none. Drawn pictures scale, so the toolbar
// stays crisp on high-density screens, and they cost no image decoding while
// the window is being built.

#include <QIcon>
#include <QString>

namespace kd52l {

// The picture of the toolbar button with key `key` ("TNewFile", "CHCut", ...);
// a null icon for an unknown key.
QIcon ToolbarIcon(const QString& key);

// The picture of a menu bar's or toolbar's button for the entries that do
// not fit: two chevrons.
QIcon MoreButtonsIcon();

}  // namespace kd52l
