#pragma once
// The channel grid of the main window (`MSFlexGrid1`): a read-only table over
// the channel records with the floating in-cell editors laid over the cell
// being edited. Nothing typed or chosen reaches a record until the edit is
// committed (`SaveOldGridData`): when the grid gets the focus back, when Enter
// or Tab leaves a text box, and first thing in every command that needs the
// data.

#include <QTableView>
#include <functional>

#include "core/channel_grid_texts.h"

class QComboBox;
class QLineEdit;

namespace kd52l {

class AppContext;
struct EditResult;
class ChannelTableModel;

class ChannelGrid : public QTableView {
  Q_OBJECT
 public:
  explicit ChannelGrid(AppContext& app, QWidget* parent = nullptr);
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
  enum ToneStage { kToneStageType = 0, kToneStageCtcss = 1, kToneStageDcs = 2 };
  // Stores one value into one record through the channel edit rules and shows
  // the warnings they call for. rCol is the grid column 1..13; rType the tone
  // stage for the tone columns.
  void ModifyFreData(int rID, int rCol, const QString& rValue, int rType);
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

  // ---- Row commands -------------------------------------------------------
  // The row commands on the channel of the current row, by their historic letters.
  enum class RowCommand : char { Cut = 'X', Copy = 'C', Paste = 'V', Delete = 'D' };
  void SetCHEdit(RowCommand rType);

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
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyboardSearch(const QString& search) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  QComboBox* MakeCombo(const char* name);
  QComboBox* ListEditorOfColumn(int column) const;
  QList<QWidget*> Editors() const;
  void FillList(QComboBox* combo, const QStringList& items);
  void ShowEditor(QWidget* editor, const QRect& cell);
  QRect EditCellRect() const;
  bool IsFreeNetLayout() const;
  void Warn();
  void StoreReceive(int ch, const QString& text, bool fromList);
  void ShowWarnings(const EditResult& result);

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
};

}  // namespace kd52l
