#pragma once
// What a screen reader sees of the channel grid: a table named after the
// channel list whose rows and columns are the ones a sighted user sees (the
// hidden VFO row, the columns the band does not use and the empty spare
// column are left out), each cell named by its text, with its column caption
// and channel label as headers and a damaged value said in its description.
// The open in-cell editor is a child of the table, after the cells, so a
// reader walking down from the window finds it and announces the cell it
// belongs to.

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <functional>
#include <vector>

namespace kd52l {

class ChannelGrid;

class ChannelGridAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
 public:
  explicit ChannelGridAccessible(ChannelGrid* grid);
  ~ChannelGridAccessible() override;

  // Installed once: every ChannelGrid gets this interface.
  static void InstallFactory();

  ChannelGrid* Grid() const;

  // QAccessibleInterface
  void* interface_cast(QAccessible::InterfaceType t) override;
  QString text(QAccessible::Text t) const override;
  QAccessible::Role role() const override;
  QAccessible::State state() const override;
  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* childAt(int x, int y) const override;
  QAccessibleInterface* focusChild() const override;

  // QAccessibleTableInterface
  QAccessibleInterface* caption() const override { return nullptr; }
  QAccessibleInterface* summary() const override { return nullptr; }
  QAccessibleInterface* cellAt(int row, int column) const override;
  int selectedCellCount() const override;
  QList<QAccessibleInterface*> selectedCells() const override;
  QString columnDescription(int column) const override;
  QString rowDescription(int row) const override;
  int selectedColumnCount() const override { return 0; }
  int selectedRowCount() const override;
  int columnCount() const override;
  int rowCount() const override;
  QList<int> selectedColumns() const override { return {}; }
  QList<int> selectedRows() const override;
  bool isColumnSelected(int) const override { return false; }
  bool isRowSelected(int row) const override;
  bool selectRow(int row) override;
  bool selectColumn(int) override { return false; }
  bool unselectRow(int row) override;
  bool unselectColumn(int) override { return false; }
  void modelChange(QAccessibleTableModelChangeEvent*) override {}

  // Model row and column (table index, model column) of the exposed row and
  // column; -1 when out of range. And back: -1 for a hidden one.
  int ModelRow(int row) const;
  int ModelColumn(int column) const;
  int ExposedRow(int modelRow) const;
  int ExposedColumn(int modelColumn) const;

  // The interface of the cell at a model position (nullptr when hidden).
  QAccessibleInterface* CellOfModel(int modelRow, int modelColumn) const;
  enum class Kind { Cell, ColumnHeader, RowHeader };
  // One interface per cell and header, kept for the life of the grid so a
  // screen reader's references stay valid.
  QAccessibleInterface* Cached(Kind kind, int modelRow, int modelColumn) const;

 private:
  std::vector<int> Rows() const;
  std::vector<int> Columns() const;

  mutable QHash<quint64, QAccessible::Id> cache_;
};

// Every notice the grid sends (focus on a cell, a changed cell, selection)
// goes to Qt's accessibility bridge and to the listeners added here: the
// program's accessible notices (dialogs/accessibility.h), which also carry
// the editors' name changes.
using GridNoticeListener = std::function<void(QAccessibleEvent*)>;
int AddGridNoticeListener(GridNoticeListener listener);
void RemoveGridNoticeListener(int id);
void SendGridNotice(QAccessibleEvent* event);
// Whether anyone takes the grid's notices (a desktop reader through Qt's
// bridge, or a listener): notices that cost a walk over cells are made only
// then.
bool GridNoticesWanted();

// Sends a value change and a name change for the cell at a model position.
void NotifyCellChanged(ChannelGrid* grid, int modelRow, int modelColumn, const QString& text);
// Announces the grid's current cell as the focus.
void NotifyCurrentCellFocus(ChannelGrid* grid);
// After a scroll: the cells that came into view or left it (model rows and
// columns, as rectangles of columns x rows) are told they were shown or
// hidden, so a reader that keeps what it learnt does not leave them out.
void NotifyShownCellsChanged(ChannelGrid* grid, const QRect& before, const QRect& after);

}  // namespace kd52l
