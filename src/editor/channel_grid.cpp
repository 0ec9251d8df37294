#include "editor/channel_grid.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QTimer>
#include <cmath>

#include "core/app_context.h"
#include "core/channel_cell_text.h"
#include "dialogs/accessibility.h"
#include "editor/channel_cell_delegate.h"
#include "editor/channel_cell_editing.h"
#include "editor/channel_grid_accessible.h"
#include "editor/channel_table_model.h"
#include "editor/document_history.h"
#include "editor/editor_messages.h"
#include "editor/main_window_layout.h"
#include "model/channel_rows.h"
#include "model/channel_table.h"

namespace kd52l {

namespace {

bool IsEnterKey(int key) {
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace

ChannelGrid::ChannelGrid(AppContext& app, DocumentHistory& history, QWidget* parent)
    : QTableView(parent), app_(app) {
  setObjectName("MSFlexGrid1");
  ChannelGridAccessible::InstallFactory();
  model_ = new ChannelTableModel(app.data, texts_, this);
  setModel(model_);
  model_->SetColours(GridColoursFor(palette()));
  setItemDelegate(new ChannelCellDelegate(this));

  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Several rows at once: Shift/Ctrl click and Shift+arrows on the cells, a
  // click on the channel labels selects whole rows. A single selected cell is
  // the current cell that the editors open on.
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setWordWrap(false);
  setTabKeyNavigation(true);
  setCornerButtonEnabled(false);
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setFocusPolicy(Qt::StrongFocus);
  // Two hundred rows always need it; a fixed bar keeps the column fit exact.
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

  QHeaderView* h = horizontalHeader();
  h->setSectionResizeMode(QHeaderView::Fixed);
  h->setDefaultAlignment(Qt::AlignCenter);
  h->setHighlightSections(false);
  h->setSectionsClickable(false);
  h->setMinimumSectionSize(0);
  QHeaderView* v = verticalHeader();
  v->setSectionResizeMode(QHeaderView::Fixed);
  v->setDefaultAlignment(Qt::AlignCenter);
  v->setHighlightSections(true);
  v->setSectionsClickable(true);
  v->setMinimumSectionSize(0);

  // The top-left corner carries the caption of the label column.
  cornerButton_ = findChild<QAbstractButton*>();
  if (cornerButton_) cornerButton_->installEventFilter(this);

  // The editors and what they store.
  editing_ = new ChannelCellEditing(app_, history, *this, texts_);
  // Row commands, undo and redo are told briefly by the step's name ("Delete
  // channel 5", "Undo Delete channel 5"); a cell's own edit is heard as its
  // new value instead.
  connect(&history, &DocumentHistory::Stepped, this,
          [this](const QString& name, int number, StepMove move) {
            if (move == StepMove::Done && (number == kMsgStepEditOne || number == kMsgStepEditMany))
              return;
            QString text = name;
            if (move != StepMove::Done) {
              text = PlainCaption(
                  AccessibleMessage(move == StepMove::Undone ? kMsgUndoCaption : kMsgRedoCaption));
              text.replace(QLatin1String("%1"), name);
            }
            TellOnCurrentCell(text);
          });
}

ChannelGrid::~ChannelGrid() {
  // The editing goes first: nothing the editors do while they are taken down
  // may reach it.
  delete editing_;
  editing_ = nullptr;
}

int ChannelGrid::Px(double twips) const {
  return static_cast<int>(std::lround(twips * logicalDpiY() / 1440.0));
}

double ChannelGrid::FixedColumnsTwips() const {
  return IsFreeNetLayout(app_.profile, app_.data.band.variant)
             ? app_.profile.gridWidthThresholdFreeNet
             : app_.profile.gridWidthThreshold;
}

// ---- Display ----------------------------------------------------------------

void ChannelGrid::InitGridSetup() {
  editing_->BuildToneLists();
  editing_->HideCellEditors();
  InitShowListContent();
}

void ChannelGrid::LoadShowList() {
  texts_.LoadLanguage(app_.messages);
  editing_->LoadLists();

  // What a screen reader says of the grid.
  setAccessibleName(AccessibleMessage(kMsgGridName));
  setAccessibleDescription(AccessibleMessage(kMsgGridDescription));
}

QString ChannelGrid::AccessibleMessage(int number) const {
  return app_.messages.Message(number);
}

QString ChannelGrid::ColumnCaption(int modelColumn) const {
  const int col = ChannelTableModel::GridColumnOf(modelColumn);
  if (col < 0 || col >= kGridColumns) return {};
  // The two-line tone captions are read as one line.
  QString text = texts_.headers.at(static_cast<size_t>(col));
  text.replace(QLatin1String("\r\n"), QLatin1String(" "));
  text.replace(QLatin1Char('\n'), QLatin1Char(' '));
  text.remove(QLatin1Char('\r'));
  return text.simplified();
}

QString ChannelGrid::EditorName(int row, int col) const {
  const int ch = ChannelOfRow(row);
  const QString caption = ColumnCaption(ChannelTableModel::ModelColumnOf(col));
  QString text = AccessibleMessage(ch == 0 ? kMsgEditorNameVfo : kMsgEditorName);
  text.replace(QLatin1String("%1"), caption);
  text.replace(QLatin1String("%2"), QString::fromStdString(ChannelLabel(ch)));
  return text;
}

bool ChannelGrid::ChannelInUse(int ch) const {
  if (ch < 0 || ch >= kChannelCount) return false;
  return ch == 0 || app_.data.channels[ch].Valid == 1;
}

QString ChannelGrid::NotInUseText(int ch) const {
  QString text = AccessibleMessage(kMsgChannelNotInUse);
  text.replace(QLatin1String("%1"), QString::fromStdString(ChannelLabel(ch)));
  return text;
}

void ChannelGrid::TellOnCurrentCell(const QString& text) {
  notice_ = text;
  auto* table = static_cast<ChannelGridAccessible*>(QAccessible::queryAccessibleInterface(this));
  const QModelIndex current = currentIndex();
  if (!table || !current.isValid()) return;
  if (QAccessibleInterface* cell = table->CellOfModel(current.row(), current.column())) {
    QAccessibleEvent event(cell, QAccessible::DescriptionChanged);
    SendGridNotice(&event);
  }
}

QString ChannelGrid::SelectionText() const {
  const size_t count = SelectedChannels().size();
  if (count < 2) return {};
  QString text = AccessibleMessage(kMsgChannelsSelected);
  text.replace(QLatin1String("%1"), QString::number(count));
  return text;
}

void ChannelGrid::RememberSpokenText(int modelRow, int modelColumn, const QString& text) const {
  spokenText_.insert(modelRow * 64 + modelColumn, text);
}

void ChannelGrid::InitShowListContent() {
  setUpdatesEnabled(false);
  const int curRow = CurrentRow();
  const int curCol = CurrentCol();
  const int topValue = verticalScrollBar()->value();
  const int leftValue = horizontalScrollBar()->value();
  LoadShowList();
  model_->ResetAll();
  // A screen reader reads the whole table afresh after a reset.
  spokenText_.clear();

  // A reset forgets the headers' sizes: lay the grid out again.
  const QFontMetrics fm(font());
  const int twoLines = 2 * fm.lineSpacing() + 8;
  horizontalHeader()->setFixedHeight(std::max(Px(kGridHeaderRowTwips), twoLines));
  verticalHeader()->setDefaultSectionSize(std::max(Px(kGridRowTwips), fm.height() + 4));
  verticalHeader()->setFixedWidth(Px(kColumnWidthsTwips[0]));
  for (int c = 1; c < kGridColumns - 1; ++c)
    setColumnWidth(ChannelTableModel::ModelColumnOf(c),
                   Px(kColumnWidthsTwips[static_cast<size_t>(c)]));

  // The VFO row and, in the 149 MHz layout, the columns the service does not use.
  setRowHidden(0, !IsGridRecordShown(app_.profile, 0));
  for (int c = kColRxFre; c < kColSpare; ++c)
    setColumnHidden(ChannelTableModel::ModelColumnOf(c),
                    !IsGridColumnShown(app_.profile, app_.data.band.variant, c));
  FitLastColumn();

  // There is always a current cell the user can see, so the first arrow key
  // after Read, Open or a band change moves from it and is heard: never
  // edition A's hidden VFO row or a column the band hides.
  const bool rowShown = curRow > 0 && !isRowHidden(ChannelOfRow(curRow));
  const bool colShown = curCol > 0 && !isColumnHidden(ChannelTableModel::ModelColumnOf(curCol));
  SetCurrentCell(rowShown ? curRow : RowOfChannel(1), colShown ? curCol : kColRxFre);
  // The user keeps looking at the same rows after a refresh.
  verticalScrollBar()->setValue(topValue);
  horizontalScrollBar()->setValue(leftValue);
  if (cornerButton_) cornerButton_->update();
  setUpdatesEnabled(true);
  shownCells_ = ShownCells();
}

void ChannelGrid::ShowAll_CH_Data() {
  model_->AllRowsChanged();
}

void ChannelGrid::ShowCH_Data(int rCHID) {
  model_->RowChanged(rCHID);
}

void ChannelGrid::TellShownCells() {
  const QRect shown = ShownCells();
  if (GridNoticesWanted()) NotifyShownCellsChanged(this, shownCells_, shown);
  shownCells_ = shown;
}

void ChannelGrid::resizeEvent(QResizeEvent* event) {
  QTableView::resizeEvent(event);
  // More or fewer rows fit: as after a scroll.
  TellShownCells();
}

QRect ChannelGrid::ShownCells() const {
  const QRect area = viewport()->rect();
  const int top = rowAt(area.top());
  int bottom = rowAt(area.bottom());
  if (bottom < 0) bottom = model_->rowCount() - 1;
  const int left = columnAt(area.left());
  int right = columnAt(area.right());
  if (right < 0) right = model_->columnCount() - 1;
  if (top < 0 || left < 0) return {};
  return QRect(QPoint(left, top), QPoint(right, bottom));
}

void ChannelGrid::FitLastColumn() {
  int used = verticalHeader()->width() + 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
  for (int c = 1; c < kColSpare; ++c) {
    const int section = ChannelTableModel::ModelColumnOf(c);
    if (!isColumnHidden(section)) used += columnWidth(section);
  }
  lastColumnPx_ = std::max(0, width() - used);
  setColumnWidth(ChannelTableModel::ModelColumnOf(kColSpare), lastColumnPx_);
}

// ---- Cells ------------------------------------------------------------------

int ChannelGrid::CurrentRow() const {
  const QModelIndex i = currentIndex();
  return i.isValid() ? RowOfChannel(i.row()) : 0;
}

int ChannelGrid::CurrentCol() const {
  const QModelIndex i = currentIndex();
  return i.isValid() ? ChannelTableModel::GridColumnOf(i.column()) : 0;
}

void ChannelGrid::SetCurrentCell(int row, int col) {
  const QModelIndex i = model_->index(ChannelOfRow(row), ChannelTableModel::ModelColumnOf(col));
  // Moving to a cell selects it alone, as a click does.
  if (i.isValid()) selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
}

QString ChannelGrid::CellText(int row, int col) const {
  return model_->CellText(row, col);
}

QWidget* ChannelGrid::OpenEditor() const {
  return editing_ ? editing_->OpenEditor() : nullptr;
}

void ChannelGrid::MSFlexGrid1_DblClick() {
  editing_->Open();
}

void ChannelGrid::SaveOldGridData() {
  if (editing_) editing_->SaveOldGridData();
}

void ChannelGrid::CancelEdit() {
  if (editing_) editing_->CancelEdit();
}

// ---- Scrolling ------------------------------------------------------------

void ChannelGrid::scrollContentsBy(int dx, int dy) {
  QTableView::scrollContentsBy(dx, dy);
  // Cells come into view and leave it: a screen reader is told, or it goes
  // on leaving out what it last knew to be off screen.
  TellShownCells();
  // An open editor stays on its row, or closes when the row leaves the view.
  if (editing_) editing_->FollowScroll();
}

// ---- Row commands -----------------------------------------------------------

std::vector<int> ChannelGrid::SelectedChannels() const {
  std::vector<int> out;
  for (const QModelIndex& i : selectionModel()->selectedIndexes()) {
    if (!isRowHidden(i.row()) && (out.empty() || out.back() != i.row())) out.push_back(i.row());
  }
  if (out.empty() && currentIndex().isValid()) out.push_back(currentIndex().row());
  return NormalizeChannels(std::move(out));
}

QItemSelectionModel::SelectionFlags ChannelGrid::selectionCommand(const QModelIndex& index,
                                                                  const QEvent* event) const {
  QItemSelectionModel::SelectionFlags flags = QTableView::selectionCommand(index, event);
  // Extending the selection (Shift or Ctrl with a click or an arrow key)
  // selects channels: whole rows. A plain click or arrow selects the one cell
  // the editors open on.
  Qt::KeyboardModifiers mods;
  if (event && (event->type() == QEvent::KeyPress)) {
    mods = static_cast<const QKeyEvent*>(event)->modifiers();
  } else if (event &&
             (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove)) {
    mods = static_cast<const QMouseEvent*>(event)->modifiers();
  }
  if (mods & (Qt::ShiftModifier | Qt::ControlModifier)) flags |= QItemSelectionModel::Rows;
  return flags;
}

void ChannelGrid::SelectChannels(const std::vector<int>& channels) {
  if (channels.empty()) return;
  QItemSelection selection;
  const int last = model_->columnCount() - 1;
  for (int ch : channels) {
    if (ch >= 0 && ch < kChannelCount)
      selection.select(model_->index(ch, 0), model_->index(ch, last));
  }
  const int column = currentIndex().isValid() ? currentIndex().column()
                                              : ChannelTableModel::ModelColumnOf(kColRxFre);
  const QModelIndex first = model_->index(channels.front(), column);
  selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
  selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
  scrollTo(first);
}

void ChannelGrid::ShowChannels(const std::vector<int>& channels) {
  // A few rows redraw one by one; beyond that one signal is cheaper.
  if (channels.size() > 16) {
    ShowAll_CH_Data();
    return;
  }
  for (int ch : channels) {
    if (ch >= 0 && ch < kChannelCount) ShowCH_Data(ch);
  }
}

int ChannelGrid::CurrentChannel() const {
  return ChannelOfRow(CurrentRow());
}

// ---- Events -----------------------------------------------------------------

void ChannelGrid::focusInEvent(QFocusEvent* event) {
  QTableView::focusInEvent(event);
  // A screen reader is told that the focus is on the current cell, not just
  // somewhere in the table: after an editor, a dialog or a menu closed. Sent
  // once the widget's own focus notice has gone out, so the cell is the last
  // word.
  QTimer::singleShot(0, this, [this] {
    if (hasFocus() && !OpenEditor()) NotifyCurrentCellFocus(this);
  });
  // A menu opening and closing does not move the user's focus.
  if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::MenuBarFocusReason) return;
  SaveOldGridData();
  if (onChannelCommandsEnabled) onChannelCommandsEnabled(true);
}

// The table view's own notices number the cells as if every row and column
// were shown; the grid's accessible table counts only the visible ones, so
// the grid sends these notices itself.
void ChannelGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QAbstractItemView::currentChanged(current, previous);
  // A notice belongs to the cell it was told on.
  notice_.clear();
  if (!current.isValid()) return;
  // The cell the user is on: a change to it is announced even before it was read.
  RememberSpokenText(current.row(), current.column(), current.data(Qt::DisplayRole).toString());
  if (hasFocus()) NotifyCurrentCellFocus(this);
}

void ChannelGrid::selectionChanged(const QItemSelection& selected,
                                   const QItemSelection& deselected) {
  QAbstractItemView::selectionChanged(selected, deselected);
  auto* table = static_cast<ChannelGridAccessible*>(QAccessible::queryAccessibleInterface(this));
  if (!table) return;
  auto notify = [table](const QItemSelection& s, QAccessible::Event type) {
    const QModelIndex i = s.indexes().value(0);
    if (!i.isValid()) return;
    if (QAccessibleInterface* cell = table->CellOfModel(i.row(), i.column())) {
      QAccessibleEvent event(cell, type);
      SendGridNotice(&event);
    }
  };
  notify(selected, QAccessible::SelectionAdd);
  notify(deselected, QAccessible::SelectionRemove);
  // "3 channels selected": said by the current cell, told as a change of its
  // description when the count changes (and once when it drops back to one).
  const int count = static_cast<int>(SelectedChannels().size());
  if (count != selectedCount_) {
    const bool tell = count > 1 || selectedCount_ > 1;
    selectedCount_ = count;
    const QModelIndex current = currentIndex();
    if (tell && current.isValid()) {
      if (QAccessibleInterface* cell = table->CellOfModel(current.row(), current.column())) {
        QAccessibleEvent event(cell, QAccessible::DescriptionChanged);
        SendGridNotice(&event);
      }
    }
  }
}

void ChannelGrid::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                              const QList<int>& roles) {
  QTableView::dataChanged(topLeft, bottomRight, roles);
  // A cell whose text a screen reader holds tells it the new value: a stored
  // edit, the fields that followed it, a paste or an undo. (The notices cost
  // nothing while no reader listens; they are what the bridge passes on.)
  std::vector<std::pair<int, QString>> changed;
  for (auto it = spokenText_.begin(); it != spokenText_.end(); ++it) {
    const int r = it.key() / 64;
    const int c = it.key() % 64;
    if (r < topLeft.row() || r > bottomRight.row() || c < topLeft.column() ||
        c > bottomRight.column())
      continue;
    const QString now = model_->index(r, c).data(Qt::DisplayRole).toString();
    if (now == it.value()) continue;
    it.value() = now;
    changed.emplace_back(it.key(), now);
  }
  // Told after the walk: a listener reading the cells back updates the texts.
  for (const auto& [key, text] : changed) NotifyCellChanged(this, key / 64, key % 64, text);
}

void ChannelGrid::focusOutEvent(QFocusEvent* event) {
  QTableView::focusOutEvent(event);
  if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::MenuBarFocusReason) return;
  if (onChannelCommandsEnabled) onChannelCommandsEnabled(false);
}

void ChannelGrid::keyPressEvent(QKeyEvent* event) {
  // Keys an open editor did not use travel up to the grid; they must not move
  // the grid's cell under the editor.
  if (!hasFocus()) {
    event->ignore();
    return;
  }
  const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
  if ((IsEnterKey(event->key()) || event->key() == Qt::Key_F2) && mods == Qt::NoModifier) {
    MSFlexGrid1_DblClick();
    event->accept();
    return;
  }
  QTableView::keyPressEvent(event);
}

void ChannelGrid::changeEvent(QEvent* event) {
  QTableView::changeEvent(event);
  // A theme switched to dark or high contrast while the program runs.
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
    model_->SetColours(GridColoursFor(palette()));
    viewport()->update();
    horizontalHeader()->viewport()->update();
    verticalHeader()->viewport()->update();
    if (cornerButton_) cornerButton_->update();
  }
}

void ChannelGrid::keyboardSearch(const QString&) {
  // Typing on the grid does not jump to a row that starts with the letters.
}

void ChannelGrid::mousePressEvent(QMouseEvent* event) {
  selectionBeforePress_ = SelectedChannels();
  QTableView::mousePressEvent(event);
}

void ChannelGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  QTableView::mouseDoubleClickEvent(event);
  const QModelIndex at = indexAt(event->position().toPoint());
  if (event->button() != Qt::LeftButton || !at.isValid()) return;
  const std::vector<int>& before = selectionBeforePress_;
  if (before.size() > 1 && std::find(before.begin(), before.end(), at.row()) != before.end()) {
    QItemSelection rows;
    for (int ch : before)
      rows.select(model_->index(ch, 0), model_->index(ch, model_->columnCount() - 1));
    selectionModel()->select(rows, QItemSelectionModel::Select);
  }
  MSFlexGrid1_DblClick();
}

bool ChannelGrid::eventFilter(QObject* watched, QEvent* event) {
  if (watched == cornerButton_ && event->type() == QEvent::Paint) {
    auto* button = static_cast<QWidget*>(watched);
    QPainter painter(button);
    QStyleOptionHeader opt;
    opt.initFrom(button);
    opt.state = QStyle::State_Enabled | QStyle::State_Raised;
    opt.rect = button->rect();
    opt.position = QStyleOptionHeader::OnlyOneSection;
    opt.orientation = Qt::Horizontal;
    opt.text = texts_.headers[kColLabel];
    opt.textAlignment = Qt::AlignCenter;
    opt.palette.setColor(QPalette::ButtonText, model_->Colours().headerInk);
    style()->drawControl(QStyle::CE_Header, &opt, &painter, button);
    return true;
  }
  return QTableView::eventFilter(watched, event);
}

}  // namespace kd52l
