#pragma once
// The channel grid of the main window (`MSFlexGrid1`): a read-only table over
// the channel records with the floating in-cell editors laid over the cell
// being edited. Nothing typed or chosen reaches a record until the edit is
// committed (`SaveOldGridData`): when the grid gets the focus back, when Enter
// or Tab leaves a text box, and first thing in every command that needs the
// data.

#include <QHash>
#include <QTableView>
#include <functional>
#include <vector>

#include "core/channel_grid_texts.h"
#include "editor/channel_row_commands.h"
#include "editor/document_history.h"
#include "editor/editor_messages.h"

class QComboBox;
class QLineEdit;

namespace kd52l {

class AppContext;
struct EditResult;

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
  // The stage of the two-stage tone editor a value comes from.
  enum class ToneStage { Type, Ctcss, Dcs };
  // Stores one value into one record through the channel edit rules and shows
  // the warnings they call for. rCol is the grid column 1..13; rType the tone
  // stage for the tone columns (the others ignore it).
  void ModifyFreData(int rID, int rCol, const QString& rValue, ToneStage rType = ToneStage::Type);
  void HideCellEditors();
  void PlaceCellEditors();
  // Keeps the open editor on its row while scrolling, or closes it without
  // storing when its row leaves the view.
  void MSFlexGrid1_Scroll();
  // The user chose a tone type (first stage of the tone editor).
  void Combo_CodeType_Click(int position);
  // Edition B: the two-entry bandwidth editor keeps the three-entry list in step.
  void Combo_WN_Click();
  // Closes the open editor without storing anything (Escape).
  void CancelEdit();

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
  // The name of an undo step from message `number` with %1, %2 filled.
  // The title is kept with the step, its text made in the language shown.
  StepTitle StepName(int number, const QString& a1 = QString(), const QString& a2 = QString(),
                     int a2Message = 0) const;

  // ---- State --------------------------------------------------------------
  int EditRow() const { return editRow_; }
  int EditCol() const { return editCol_; }
  // Current cell in grid coordinates (row 1..200, column 1..14); 0 when none.
  int CurrentRow() const;
  int CurrentCol() const;
  void SetCurrentCell(int row, int col);
  // The editor that is open, or nullptr.
  QWidget* OpenEditor() const;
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

  // The editors (hidden unless one is open).
  QLineEdit* Text1;
  QLineEdit* Text2;
  QComboBox* Combo_RX;  // edition A only, nullptr in edition B
  QComboBox* Combo_WN;
  QComboBox* ComboB_WN;  // edition B only: the three-entry list behind Combo_WN
  QComboBox* Combo_Power;
  QComboBox* Combo_RepLock;
  QComboBox* Combo_TxBan;
  QComboBox* Combo_Scan;
  QComboBox* Combo_Reverse;
  QComboBox* Combo_Net;
  QComboBox* Combo_CodeType;
  QComboBox* ComboCTCSS;
  QComboBox* ComboDCS;
  QComboBox* Combo_SQL_Con;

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
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
  void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                   const QList<int>& roles = QList<int>()) override;

 private:
  QComboBox* MakeCombo(const char* name);
  QComboBox* ListEditorOfColumn(int column) const;
  QList<QWidget*> Editors() const;
  void FillList(QComboBox* combo, const QStringList& items);
  void ShowEditor(QWidget* editor, const QRect& cell);
  QRect EditCellRect() const;
  bool IsFreeNetLayout() const;
  void Warn();
  EditResult StoreReceive(int ch, const QString& text, bool fromList);
  void ShowWarnings(const EditResult& result);
  // Applies one value to one record without showing anything.
  EditResult ApplyFieldEdit(int rID, int rCol, const QString& rValue, ToneStage rType);
  // A list or tone value for the channel being edited and, in a bulk edit,
  // every other selected channel in use; one undo step.
  void StoreOnTargets(int col, const QString& value, ToneStage stage);
  // The undo step name for editing `col` of the targets.
  StepTitle EditStepName(int col, const std::vector<int>& targets) const;

  AppContext& app_;
  ChannelGridTexts texts_;
  ChannelTableModel* model_;
  int editRow_ = 0;
  int editCol_ = 0;
  int editorTop_ = 0;  // viewport pixels
  int visibleRows_ = 0;
  bool committing_ = false;
  int lastColumnPx_ = 0;
  QWidget* cornerButton_ = nullptr;
  DocumentHistory* history_;
  // The channels an open list or tone editor applies to (bulk edit).
  std::vector<int> editTargets_;
  // The text last put on the system clipboard: pasting it back uses the
  // exact records of the program's own clipboard instead.
  // The selected channels before the last mouse press: the first click of a
  // double click on a selected row narrows the selection, the double click
  // opens the editor for the rows selected before it.
  std::vector<int> selectionBeforePress_;
  // What a screen reader was last given per cell (key: row * 64 + column).
  mutable QHash<int, QString> spokenText_;
};

}  // namespace kd52l
