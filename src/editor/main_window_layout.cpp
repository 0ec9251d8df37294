/*
 * Fits the channel grid below the optional tool bar and above the optional status bar:
 * ComputeLayout derives the grid's height and width, then counts whole visible rows with
 * VisibleRowCount.
 */
#include "editor/main_window_layout.h"

#include <cmath>

namespace kd52l {

int VisibleRowCount(double gridHeightTwips) {
  const double usable = std::nearbyint(gridHeightTwips - kGridHeaderRowTwips);
  if (usable <= 0) return 0;
  return static_cast<int>(usable / kGridRowTwips);
}

LayoutFigures ComputeLayout(const LayoutInput& in) {
  LayoutFigures f;
  f.gridLeft = 0;
  if (in.toolBarVisible) {
    f.gridTop = in.toolBarHeight;
    f.gridHeight = in.clientHeight - in.toolBarHeight;
  } else {
    f.gridTop = 0;
    f.gridHeight = in.clientHeight;
  }
  f.gridWidth = in.clientWidth;
  if (in.statusBarVisible) f.gridHeight -= in.statusBarHeight;
  if (f.gridHeight < 0) f.gridHeight = 0;
  // A window narrower than the fixed columns keeps the grid at their width: a client width of
  // 12000 with 16000 fixed gives width 16000 and a spare column of 0.
  if (f.gridWidth < in.fixedColumnsWidth) {
    f.gridWidth = in.fixedColumnsWidth;
    f.lastColumnWidth = 0;
  } else {
    f.lastColumnWidth = f.gridWidth - in.fixedColumnsWidth;
  }
  f.visibleRows = VisibleRowCount(f.gridHeight);
  return f;
}

}  // namespace kd52l
