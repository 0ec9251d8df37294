#pragma once
// The channel grid of the main window (`MSFlexGrid1`): a read-only table over
// the channel records, the current cell and the selection, and what a screen
// reader is told of them. Editing a cell is ChannelCellEditing's: the grid
// opens an editor on Enter, F2 or a double click and commits the open edit
// when it gets the focus back.

#include <QHash>
#include <QTableView>
#include <functional>
#include <vector>

#include "core/channel_grid_texts.h"
#include "editor/channel_row_commands.h"
#include "editor/document_history.h"
#include "editor/editor_messages.h"

namespace kd52l {

class AppContext;
class ChannelCellEditing;

class ChannelTableModel;
class DocumentHistory;
enum class ChannelSortKey;

class ChannelGrid : public QTableView, public ChannelRowView {
  Q_OBJECT
 public:
  // `history` is the document's undo history (the main window owns it):
  // every change the grid makes is a step there.
  ChannelGrid(AppContext& app, DocumentHistory& history, QWidget* parent = nullptr);
  ~ChannelGrid() override;

  // ---- Display ------------------------------------------------------------
  // Window-load set-up: header row height, alignment, column widths.
  void InitGridSetup();
  // Rebuilds the layout and fixed texts: hidden row/columns of the edition and
  // band, captions, value lists, row labels.
  void InitShowListContent();
  // Captions and the value lists that follow the language.
  void LoadShowList();
  // Renders every row.
  void ShowAll_CH_Data();
  // Renders the row of table index rCHID.
  void ShowCH_Data(int rCHID);

  // ---- Editing --------------------------------------------------------------
  // Opens the editor of the current cell, when that cell is editable.
  void MSFlexGrid1_DblClick();
  // Commits the open editor, if any, into the record of the edit cell.
  void SaveOldGridData();
  // Closes the open editor without storing anything (Escape).
  void CancelEdit();
  // The editor that is open, or nullptr.
  QWidget* OpenEditor() const;
  // The in-cell editors and what they store.
  ChannelCellEditing& Editing() const { return *editing_; }

  // ---- Selection (what the row commands act on) --------------------------------
  // Table indices of the selected rows, ascending; the current row's channel
  // when nothing is selected.
  std::vector<int> SelectedChannels() const override;
  // The channel of the current row; -1 without one.
  int CurrentChannel() const override;
  void CommitEdit() override { SaveOldGridData(); }
  // Selects the rows of `channels` (the current cell moves to the first, in
  // the current column) and scrolls to them.
  void SelectChannels(const std::vector<int>& channels) override;
  // Re-renders the rows of `channels`.
  void ShowChannels(const std::vector<int>& channels) override;
  void ShowAllChannels() override { ShowAll_CH_Data(); }

  // ---- State --------------------------------------------------------------
  // Current cell in grid coordinates (row 1..200, column 1..14); 0 when none.
  int CurrentRow() const;
  int CurrentCol() const;
  void SetCurrentCell(int row, int col);
  QString CellText(int row, int col) const;
  ChannelTableModel* Model() const { return model_; }
  const ChannelGridTexts& Texts() const { return texts_; }

  // ---- Screen reader ------------------------------------------------------------
  // Message `number` in the current language.
  QString AccessibleMessage(int number) const;
  // The caption of a model column on one line.
  QString ColumnCaption(int modelColumn) const;
  // The name an editor has while it edits grid cell (row, col): the column's
  // caption and the channel, "Power, channel 5".
  QString EditorName(int row, int col) const;
  // Whether channel `ch` is in use (the VFO always is).
  bool ChannelInUse(int ch) const;
  // What a screen reader hears of a cell of an empty channel: "channel 41,
  // not in use".
  QString NotInUseText(int ch) const;
  // "3 channels selected" while more than one channel is selected; empty
  // otherwise.
  QString SelectionText() const;
  // A brief notice told on the current cell (a row command, an undo): part
  // of its description until the current cell moves.
  void TellOnCurrentCell(const QString& text);
  QString Notice() const { return notice_; }
  // The text a screen reader was last given for a cell: a later change of the
  // cell is announced to it.
  void RememberSpokenText(int modelRow, int modelColumn, const QString& text) const;

  // Whole data rows that fit, kept by the main window's layout.
  int VisibleRowCount() const { return visibleRows_; }
  void SetVisibleRowCount(int rows) { visibleRows_ = rows; }
  // Twips to this screen's pixels.
  int Px(double twips) const;
  // The widths of columns 1..13 as the band shows them (twips), summed with
  // the label column.
  double FixedColumnsTwips() const;
  // Spare last column: takes what the fixed columns leave of the grid's width,
  // so the columns fill the grid exactly.
  void FitLastColumn();

  // Called with true after the grid got the focus (and committed), with false
  // when it lost it: the main window enables the row commands by it.
  std::function<void(bool)> onChannelCommandsEnabled;

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                       const QEvent* event) const override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyboardSearch(const QString& search) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void resizeEvent(QResizeEvent* event) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
  void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                   const QList<int>& roles = QList<int>()) override;

 private:
  AppContext& app_;
  ChannelGridTexts texts_;
  ChannelTableModel* model_;
  ChannelCellEditing* editing_ = nullptr;
  int visibleRows_ = 0;
  int lastColumnPx_ = 0;
  QWidget* cornerButton_ = nullptr;
  // The selected channels before the last mouse press: the first click of a
  // double click on a selected row narrows the selection, the double click
  // opens the editor for the rows selected before it.
  std::vector<int> selectionBeforePress_;
  // The model cells (columns x rows) in view, at least in part.
  QRect ShownCells() const;
  // Tells a screen reader which cells came into view or left it since the
  // last time, and keeps the new ones.
  void TellShownCells();
  // Those last told to a screen reader.
  QRect shownCells_;
  // The number of selected channels a screen reader was last told of.
  int selectedCount_ = 1;
  QString notice_;
  // What a screen reader was last given per cell (key: row * 64 + column).
  mutable QHash<int, QString> spokenText_;
};

}  // namespace kd52l
