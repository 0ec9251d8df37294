#pragma once
// Toolbar pictures of the main window: the desktop's icon theme first, Qt's
// standard pictures where the theme has none, and a few drawn ones for the
// channel commands that have no standard picture. All of them scale, so the
// toolbar stays crisp on high-density screens.

#include <QIcon>
#include <QString>

class QStyle;

namespace kd52l {

// The picture of the toolbar button with key `key` ("TNewFile", "CHCut", ...);
// a null icon for an unknown key.
QIcon ToolbarIcon(const QString& key, const QStyle* style);

}  // namespace kd52l
