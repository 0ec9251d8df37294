#pragma once
// The arithmetic that fits the channel grid into the main window, in twips
// (1/1440 inch), kept apart from the widgets so the figures can be checked
// without a screen.

namespace kd52l {

inline constexpr double kMinWindowWidthTwips = 3000;
inline constexpr double kGridHeaderRowTwips = 500;
inline constexpr double kGridRowTwips = 285;

struct LayoutInput {
  double clientWidth = 0;  // the window's client area below the menu bar
  double clientHeight = 0;
  bool toolBarVisible = true;
  double toolBarHeight = 0;
  bool statusBarVisible = true;
  double statusBarHeight = 0;
  // Total width of the grid's fixed columns (label column included) in the
  // current band: 16000, or 10500 in the simplified 149 MHz layout.
  double fixedColumnsWidth = 16000;
};

struct LayoutFigures {
  double gridLeft = 0;
  double gridTop = 0;
  double gridWidth = 0;  // never less than the fixed columns' total
  double gridHeight = 0;
  // Width of the spare last column that makes the columns fill the grid; 0
  // when the grid is no wider than the fixed columns.
  double lastColumnWidth = 0;
  // Whole data rows that fit below the header row.
  int visibleRows = 0;
};

LayoutFigures ComputeLayout(const LayoutInput& in);

// (grid height - 500, rounded) divided by 285, remainder dropped; never negative.
int VisibleRowCount(double gridHeightTwips);

}  // namespace kd52l
