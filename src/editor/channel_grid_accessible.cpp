/*
 * Exposes the channel grid to screen readers through Qt's accessibility framework. A factory
 * builds a table interface for a ChannelGrid and a named list interface for a combo box whose
 * parent is a ChannelGrid. The table lists only rows and columns that are not hidden, leaving out
 * the spare column, and rebuilds those lists on each lookup to turn exposed indices into model
 * positions and back. Cell and header interfaces are made on first request, registered with Qt and
 * cached under a packed key until the table interface is destroyed; they read text and state live
 * from the grid through a guarded pointer. The free Notify functions look up those cached cells to
 * send value, name, focus and show/hide events through the program's notice channel.
 */
#include "editor/channel_grid_accessible.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QWidget>

#include "core/channel_grid_texts.h"
#include "dialogs/accessibility.h"
#include "editor/channel_grid.h"
#include "editor/channel_table_model.h"
#include "model/channel_table.h"

namespace kd52l {

namespace {

// One cell or one header cell of the grid. It holds no text of its own: every
// answer is read from the grid at the moment it is asked.
class GridCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
 public:
  using Kind = ChannelGridAccessible::Kind;
  // modelRow and modelColumn are model positions; the Cached calls below make a column header with
  // row -1 and a row header with column -1.
  GridCellAccessible(ChannelGrid* grid, Kind kind, int modelRow, int modelColumn)
      : grid_(grid), kind_(kind), row_(modelRow), column_(modelColumn) {}

  // The QPointer turns null when the grid is destroyed, so a cached cell that outlives its grid
  // reports itself invalid, and every method below checks it before touching the grid.
  bool isValid() const override { return !grid_.isNull(); }
  // A cell has no QObject of its own; indexOfChild depends on this, since only the open editor's
  // interface can then match the editor widget.
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return grid_ ? grid_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override {
    return grid_ ? QAccessible::queryAccessibleInterface(grid_.data()) : nullptr;
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }

  // Only body cells expose the table cell interface; headers return nullptr, so indexOfChild finds
  // no position for them and returns -1.
  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TableCellInterface && kind_ == Kind::Cell)
      return static_cast<QAccessibleTableCellInterface*>(this);
    return nullptr;
  }

  QString text(QAccessible::Text t) const override {
    if (!grid_) return {};
    ChannelTableModel* model = grid_->Model();
    switch (kind_) {
      case Kind::Cell:
        if (t == QAccessible::Name) {
          // The displayed text is remembered before the empty-channel substitution below, so a
          // later change of the shown value can still be announced even while the name heard is
          // the not-in-use text.
          const QString shown = model->index(row_, column_).data(Qt::DisplayRole).toString();
          grid_->RememberSpokenText(row_, column_, shown);
          // The cells of an empty channel are blank on screen; heard, each
          // says which channel it is and that it is empty.
          if (!grid_->ChannelInUse(row_)) return grid_->NotInUseText(row_);
          return shown;
        }
        if (t == QAccessible::Description) {
          // Where the cell is, heard with every move: the column's caption
          // and the channel (or the VFO), "Power, channel 5".
          const int column = ChannelTableModel::GridColumnOf(column_);
          QString where = grid_->EditorName(RowOfChannel(row_), column);
          if (model->IsDamaged(row_, column))
            where += QStringLiteral(", ") + grid_->AccessibleMessage(kMsgDamagedCell);
          // The cell the user is on also says how many channels are selected,
          // when that is more than one.
          const QModelIndex current = grid_->currentIndex();
          // Only the current cell carries the selection count and the pending notice, so they are
          // heard once, on the cell the user is on, not on every cell read.
          if (current.row() == row_ && current.column() == column_) {
            const QString selected = grid_->SelectionText();
            if (!selected.isEmpty()) where += QStringLiteral(", ") + selected;
            if (!grid_->Notice().isEmpty()) where += QStringLiteral(", ") + grid_->Notice();
          }
          return where;
        }
        return {};
      case Kind::ColumnHeader:
        if (t == QAccessible::Name) return grid_->ColumnCaption(column_);
        return {};
      case Kind::RowHeader:
        // row_ is a model row here; ChannelLabel gives the same label rowDescription uses for the
        // exposed row.
        if (t == QAccessible::Name) return QString::fromStdString(ChannelLabel(row_));
        return {};
    }
    return {};
  }
  void setText(QAccessible::Text, const QString&) override {}

  QRect rect() const override {
    if (!grid_) return {};
    // Cells are measured on the viewport and headers on their own header view; the rectangle is
    // then mapped to global screen coordinates, which Qt's accessibility expects. A header section
    // scrolled out gets a position outside its header.
    QRect r;
    QWidget* on = grid_->viewport();
    switch (kind_) {
      case Kind::Cell:
        r = grid_->visualRect(grid_->Model()->index(row_, column_));
        break;
      case Kind::ColumnHeader: {
        QHeaderView* h = grid_->horizontalHeader();
        on = h;
        r = QRect(h->sectionViewportPosition(column_), 0, h->sectionSize(column_), h->height());
        break;
      }
      case Kind::RowHeader: {
        QHeaderView* h = grid_->verticalHeader();
        on = h;
        r = QRect(0, h->sectionViewportPosition(row_), h->width(), h->sectionSize(row_));
        break;
      }
    }
    return QRect(on->mapToGlobal(r.topLeft()), r.size());
  }

  QAccessible::Role role() const override {
    switch (kind_) {
      case Kind::ColumnHeader:
        return QAccessible::ColumnHeader;
      case Kind::RowHeader:
        return QAccessible::RowHeader;
      case Kind::Cell:
        break;
    }
    return QAccessible::Cell;
  }

  QAccessible::State state() const override {
    QAccessible::State s;
    if (!grid_) {
      s.invalid = true;
      return s;
    }
    // Headers return an empty state, neither focusable nor offscreen; only body cells get the
    // checks below.
    const QRect area = kind_ == Kind::Cell ? grid_->viewport()->rect() : QRect();
    if (kind_ != Kind::Cell) return s;
    const QRect r = grid_->visualRect(grid_->Model()->index(row_, column_));
    // A cell scrolled out of the viewport is flagged offscreen.
    if (!area.intersects(r)) s.offscreen = true;
    s.focusable = true;
    s.selectable = true;
    s.selected = isSelected();
    const QModelIndex current = grid_->currentIndex();
    // The current cell is active even when the grid lacks focus; it is marked focused only while
    // the grid itself holds the focus.
    if (current.row() == row_ && current.column() == column_) {
      s.active = true;
      if (grid_->hasFocus()) s.focused = true;
    }
    return s;
  }

  // QAccessibleTableCellInterface
  bool isSelected() const override {
    // False when the grid is gone or has no selection model yet.
    return grid_ && grid_->selectionModel() &&
           grid_->selectionModel()->isSelected(grid_->Model()->index(row_, column_));
  }
  QList<QAccessibleInterface*> columnHeaderCells() const override {
    // The header comes from the same cache as the cells, so repeated calls give one and the same
    // interface.
    if (ChannelGridAccessible* t = Table()) return {t->Cached(Kind::ColumnHeader, -1, column_)};
    return {};
  }
  QList<QAccessibleInterface*> rowHeaderCells() const override {
    if (ChannelGridAccessible* t = Table()) return {t->Cached(Kind::RowHeader, row_, -1)};
    return {};
  }
  // Exposed indices, not model ones: -1 when the cell's row or column is hidden.
  int columnIndex() const override {
    ChannelGridAccessible* t = Table();
    return t ? t->ExposedColumn(column_) : -1;
  }
  int rowIndex() const override {
    ChannelGridAccessible* t = Table();
    return t ? t->ExposedRow(row_) : -1;
  }
  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  QAccessibleInterface* table() const override { return parent(); }

 private:
  // The static_cast relies on the grid's interface being a ChannelGridAccessible, which
  // GridFactory builds for a ChannelGrid.
  ChannelGridAccessible* Table() const {
    return grid_ ? static_cast<ChannelGridAccessible*>(
                       QAccessible::queryAccessibleInterface(grid_.data()))
                 : nullptr;
  }

  QPointer<ChannelGrid> grid_;
  Kind kind_;
  int row_;
  int column_;
};

// A list editor of the grid. A drop-down list here is otherwise named by its
// chosen entry ("Low"), which leaves the user guessing which field it is: it
// is named by column and channel, and the entry is its value and description.
class GridComboAccessible : public ValueNamedListAccessible {
 public:
  using ValueNamedListAccessible::ValueNamedListAccessible;

  // Value and Description both give the chosen entry; Name combines the grid-given accessible name
  // with it.
  QString text(QAccessible::Text t) const override {
    switch (t) {
      case QAccessible::Name:
        // The chosen entry is part of the name: a screen reader hears it on
        // focus and, as a name change, at every change.
        return NameWithValue(Combo()->accessibleName(), Combo()->currentText());
      case QAccessible::Value:
      case QAccessible::Description:
        return Combo()->currentText();
      default:
        return QAccessibleWidget::text(t);
    }
  }
};

// A combo box counts only when its direct parent is a ChannelGrid; any other class or parent
// returns nullptr, leaving Qt's own interfaces in place.
QAccessibleInterface* GridFactory(const QString& classname, QObject* object) {
  if (!object || !object->isWidgetType()) return nullptr;
  if (classname == QLatin1String(ChannelGrid::staticMetaObject.className()))
    return new ChannelGridAccessible(static_cast<ChannelGrid*>(object));
  if (classname == QLatin1String("QComboBox") && qobject_cast<ChannelGrid*>(object->parent()))
    return new GridComboAccessible(static_cast<QComboBox*>(object));
  return nullptr;
}

// Packs kind, row + 1 and column + 1 into one key; the + 1 turns a header's -1 into 0 instead of a
// wrapped value. Example: Kind::ColumnHeader (1), row -1, column 3 gives (1 << 40) | (0 << 20) |
// 4. Row + 1 and column + 1 each have 20 bits before the next field.
quint64 Key(ChannelGridAccessible::Kind kind, int row, int column) {
  return (static_cast<quint64>(kind) << 40) | (static_cast<quint64>(row + 1) << 20) |
         static_cast<quint64>(column + 1);
}

}  // namespace

ChannelGridAccessible::ChannelGridAccessible(ChannelGrid* grid)
    : QAccessibleWidget(grid, QAccessible::Table) {}

// Deletes every interface registered by Cached; after this their ids no longer resolve for a
// screen reader.
ChannelGridAccessible::~ChannelGridAccessible() {
  for (QAccessible::Id id : std::as_const(cache_)) QAccessible::deleteAccessibleInterface(id);
}

void ChannelGridAccessible::InstallFactory() {
  // The static local runs its initializer once per process, so the factory is installed only once
  // however many times this is called.
  static const bool installed = [] {
    QAccessible::installFactory(GridFactory);
    return true;
  }();
  (void)installed;
}

ChannelGrid* ChannelGridAccessible::Grid() const {
  return static_cast<ChannelGrid*>(widget());
}

void* ChannelGridAccessible::interface_cast(QAccessible::InterfaceType t) {
  if (t == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
  return QAccessibleWidget::interface_cast(t);
}

QString ChannelGridAccessible::text(QAccessible::Text t) const {
  return QAccessibleWidget::text(t);
}

QAccessible::Role ChannelGridAccessible::role() const {
  return QAccessible::Table;
}

QAccessible::State ChannelGridAccessible::state() const {
  return QAccessibleWidget::state();
}

// Rebuilt on every call, so the exposed rows follow whatever rows the grid hides at that moment,
// at the cost of a pass over all model rows per lookup.
std::vector<int> ChannelGridAccessible::Rows() const {
  std::vector<int> rows;
  ChannelGrid* g = Grid();
  const int n = g->Model()->rowCount();
  rows.reserve(static_cast<size_t>(n));
  for (int r = 0; r < n; ++r) {
    if (!g->isRowHidden(r)) rows.push_back(r);
  }
  return rows;
}

std::vector<int> ChannelGridAccessible::Columns() const {
  std::vector<int> columns;
  ChannelGrid* g = Grid();
  // The spare last column holds nothing and is never edited.
  const int spare = ChannelTableModel::ModelColumnOf(kColSpare);
  for (int c = 0; c < g->Model()->columnCount(); ++c) {
    if (c != spare && !g->isColumnHidden(c)) columns.push_back(c);
  }
  return columns;
}

int ChannelGridAccessible::rowCount() const {
  return static_cast<int>(Rows().size());
}

int ChannelGridAccessible::columnCount() const {
  return static_cast<int>(Columns().size());
}

// Example: with only model row 0 hidden, exposed row 0 is model row 1, and ExposedRow(0) is -1.
int ChannelGridAccessible::ModelRow(int row) const {
  const std::vector<int> rows = Rows();
  return row >= 0 && row < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(row)] : -1;
}

int ChannelGridAccessible::ModelColumn(int column) const {
  const std::vector<int> columns = Columns();
  return column >= 0 && column < static_cast<int>(columns.size())
             ? columns[static_cast<size_t>(column)]
             : -1;
}

int ChannelGridAccessible::ExposedRow(int modelRow) const {
  const std::vector<int> rows = Rows();
  const auto it = std::find(rows.begin(), rows.end(), modelRow);
  return it == rows.end() ? -1 : static_cast<int>(it - rows.begin());
}

int ChannelGridAccessible::ExposedColumn(int modelColumn) const {
  const std::vector<int> columns = Columns();
  const auto it = std::find(columns.begin(), columns.end(), modelColumn);
  return it == columns.end() ? -1 : static_cast<int>(it - columns.begin());
}

// The cache is mutable so const table methods can create cells on demand; a found id is turned
// back into its interface through Qt's registry.
QAccessibleInterface* ChannelGridAccessible::Cached(Kind kind, int modelRow,
                                                    int modelColumn) const {
  const quint64 key = Key(kind, modelRow, modelColumn);
  if (auto it = cache_.constFind(key); it != cache_.constEnd())
    return QAccessible::accessibleInterface(it.value());
  auto* iface = new GridCellAccessible(Grid(), kind, modelRow, modelColumn);
  cache_.insert(key, QAccessible::registerAccessibleInterface(iface));
  return iface;
}

// Returns nullptr for a hidden row or column and for the spare column, so no event or child refers
// to a cell the table does not list.
QAccessibleInterface* ChannelGridAccessible::CellOfModel(int modelRow, int modelColumn) const {
  if (ExposedRow(modelRow) < 0 || ExposedColumn(modelColumn) < 0) return nullptr;
  return Cached(Kind::Cell, modelRow, modelColumn);
}

QAccessibleInterface* ChannelGridAccessible::cellAt(int row, int column) const {
  const int r = ModelRow(row);
  const int c = ModelColumn(column);
  if (r < 0 || c < 0) return nullptr;
  return Cached(Kind::Cell, r, c);
}

// Example: 10 exposed rows and 13 exposed columns with an editor open give 131 children, the
// editor being index 130.
int ChannelGridAccessible::childCount() const {
  // The cells row by row, then the open editor.
  return rowCount() * columnCount() + (Grid()->OpenEditor() ? 1 : 0);
}

QAccessibleInterface* ChannelGridAccessible::child(int index) const {
  if (index < 0) return nullptr;
  const int columns = columnCount();
  const int cells = rowCount() * columns;
  // Row-major order: with 13 columns, index 27 is exposed row 2, column 1.
  if (index < cells) return cellAt(index / columns, index % columns);
  if (index == cells) {
    if (QWidget* editor = Grid()->OpenEditor())
      return QAccessible::queryAccessibleInterface(editor);
  }
  return nullptr;
}

int ChannelGridAccessible::indexOfChild(const QAccessibleInterface* child) const {
  if (!child) return -1;
  // The editor is checked first, since its interface has no table cell interface and would
  // otherwise get -1.
  if (QWidget* editor = Grid()->OpenEditor(); editor && child->object() == editor)
    return rowCount() * columnCount();
  auto* cell = const_cast<QAccessibleInterface*>(child)->tableCellInterface();
  // The parent check keeps cells from another table from being given a position here.
  if (!cell || child->parent() != this) return -1;
  const int r = cell->rowIndex();
  const int c = cell->columnIndex();
  if (r < 0 || c < 0) return -1;
  return r * columnCount() + c;
}

QAccessibleInterface* ChannelGridAccessible::childAt(int x, int y) const {
  ChannelGrid* g = Grid();
  // The editor lies over a cell, so a point inside it yields the editor rather than the cell
  // beneath.
  if (QWidget* editor = g->OpenEditor()) {
    if (editor->rect().contains(editor->mapFromGlobal(QPoint(x, y))))
      return QAccessible::queryAccessibleInterface(editor);
  }
  const QPoint at = g->viewport()->mapFromGlobal(QPoint(x, y));
  // Points outside the viewport, headers included, yield nullptr: headers are reached only through
  // the cells' header lists.
  if (!g->viewport()->rect().contains(at)) return nullptr;
  const QModelIndex index = g->indexAt(at);
  return index.isValid() ? CellOfModel(index.row(), index.column()) : nullptr;
}

// The focused editor wins; otherwise the current cell counts only while the grid itself has the
// focus.
QAccessibleInterface* ChannelGridAccessible::focusChild() const {
  ChannelGrid* g = Grid();
  if (QWidget* editor = g->OpenEditor(); editor && editor->hasFocus())
    return QAccessible::queryAccessibleInterface(editor);
  const QModelIndex current = g->currentIndex();
  if (!g->hasFocus() || !current.isValid()) return nullptr;
  return CellOfModel(current.row(), current.column());
}

int ChannelGridAccessible::selectedCellCount() const {
  return static_cast<int>(selectedCells().size());
}

// Selected indices in hidden rows, hidden columns or the spare column are dropped by CellOfModel.
QList<QAccessibleInterface*> ChannelGridAccessible::selectedCells() const {
  QList<QAccessibleInterface*> cells;
  const QItemSelectionModel* selection = Grid()->selectionModel();
  if (!selection) return cells;
  for (const QModelIndex& i : selection->selectedIndexes()) {
    if (QAccessibleInterface* cell = CellOfModel(i.row(), i.column())) cells << cell;
  }
  return cells;
}

QString ChannelGridAccessible::columnDescription(int column) const {
  const int c = ModelColumn(column);
  return c < 0 ? QString() : Grid()->ColumnCaption(c);
}

QString ChannelGridAccessible::rowDescription(int row) const {
  const int r = ModelRow(row);
  return r < 0 ? QString() : QString::fromStdString(ChannelLabel(r));
}

int ChannelGridAccessible::selectedRowCount() const {
  return static_cast<int>(selectedRows().size());
}

QList<int> ChannelGridAccessible::selectedRows() const {
  QList<int> rows;
  const QItemSelectionModel* selection = Grid()->selectionModel();
  if (!selection) return rows;
  // selectedRows lists only rows whose every column is selected, hidden columns included; those
  // are turned into exposed rows, skipping hidden ones.
  for (const QModelIndex& i : selection->selectedRows()) {
    const int r = ExposedRow(i.row());
    if (r >= 0) rows << r;
  }
  return rows;
}

bool ChannelGridAccessible::isRowSelected(int row) const {
  const int r = ModelRow(row);
  const QItemSelectionModel* selection = Grid()->selectionModel();
  // Also true only when the whole model row is selected.
  return r >= 0 && selection && selection->isRowSelected(r);
}

bool ChannelGridAccessible::selectRow(int row) {
  const int r = ModelRow(row);
  if (r < 0) return false;
  // Replaces the selection through SelectChannels, which also moves the current cell and scrolls,
  // rather than adding the row.
  Grid()->SelectChannels({r});
  return true;
}

bool ChannelGridAccessible::unselectRow(int row) {
  const int r = ModelRow(row);
  QItemSelectionModel* selection = Grid()->selectionModel();
  if (r < 0 || !selection) return false;
  const QAbstractItemModel* model = Grid()->Model();
  // Deselects the full model row, hidden columns included, without moving the current cell.
  selection->select(QItemSelection(model->index(r, 0), model->index(r, model->columnCount() - 1)),
                    QItemSelectionModel::Deselect);
  return true;
}

// These wrappers route grid notices through the program's accessible notice channel.
int AddGridNoticeListener(GridNoticeListener listener) {
  return AddAccessibleNoticeListener(std::move(listener));
}

void RemoveGridNoticeListener(int id) {
  RemoveAccessibleNoticeListener(id);
}

bool GridNoticesWanted() {
  return AccessibleNoticesWanted();
}

void SendGridNotice(QAccessibleEvent* event) {
  SendAccessibleNotice(event);
}

// The value change comes first, then the name change; nothing is sent when the cell is hidden. The
// static_cast relies on GridFactory, as in Table().
void NotifyCellChanged(ChannelGrid* grid, int modelRow, int modelColumn, const QString& text) {
  auto* table = static_cast<ChannelGridAccessible*>(QAccessible::queryAccessibleInterface(grid));
  QAccessibleInterface* cell = table ? table->CellOfModel(modelRow, modelColumn) : nullptr;
  if (!cell) return;
  QAccessibleValueChangeEvent value(cell, text);
  SendGridNotice(&value);
  QAccessibleEvent name(cell, QAccessible::NameChanged);
  SendGridNotice(&name);
}

void NotifyShownCellsChanged(ChannelGrid* grid, const QRect& before, const QRect& after) {
  auto* table = static_cast<ChannelGridAccessible*>(QAccessible::queryAccessibleInterface(grid));
  // Example: with the same columns, before covering rows 0–9 and after rows 3–12, rows 0–2 are
  // told hidden and rows 10–12 shown. QRect x is the model column and y the model row.
  if (!table || before == after) return;
  // Told as a cell shown or hidden: that is what the desktop bridge passes
  // on as the "showing" state (a bare change of the offscreen state it drops).
  const QRect all = before.united(after);
  for (int r = all.top(); r <= all.bottom(); ++r) {
    for (int c = all.left(); c <= all.right(); ++c) {
      const bool shown = after.contains(c, r);
      if (before.contains(c, r) == shown) continue;
      if (QAccessibleInterface* cell = table->CellOfModel(r, c)) {
        QAccessibleEvent event(cell, shown ? QAccessible::ObjectShow : QAccessible::ObjectHide);
        SendGridNotice(&event);
      }
    }
  }
}

// Sends nothing without a valid current index or for a hidden cell; it does not check that the
// grid has the focus.
void NotifyCurrentCellFocus(ChannelGrid* grid) {
  auto* table = static_cast<ChannelGridAccessible*>(QAccessible::queryAccessibleInterface(grid));
  const QModelIndex current = grid->currentIndex();
  if (!table || !current.isValid()) return;
  if (QAccessibleInterface* cell = table->CellOfModel(current.row(), current.column())) {
    QAccessibleEvent focus(cell, QAccessible::Focus);
    SendGridNotice(&focus);
  }
}

}  // namespace kd52l
