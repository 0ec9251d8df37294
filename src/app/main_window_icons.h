#pragma once
// Toolbar pictures of the main window, drawn: they scale, so the toolbar stays
// crisp on high-density screens, and they cost no image decoding and no
// icon-theme lookup (the first one reads the theme's folders) while the window
// is being built.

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
