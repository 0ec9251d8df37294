#pragma once
// Editing the channel grid's cells: the floating in-cell editors laid over the
// cell being edited, which editor opens where, the commit rules and the
// two-stage tone editor. Nothing typed or chosen reaches a record until the
// edit is committed (`SaveOldGridData`): when the grid gets the focus back,
// when Enter or Tab leaves an editor, and first thing in every command that
// needs the data. Every stored change goes through the channel edit rules and
// is one step of the document's undo history.
//
// The grid (ChannelGrid) is the view: it tells this controller where the
// user is and when to open, commit or cancel, and shows what it stored.

#include <QObject>
#include <QString>
#include <vector>

#include "editor/document_history.h"
#include "model/channel_record.h"

class QComboBox;
class QLineEdit;
class QRect;
class QWidget;

namespace kd52l {

class AppContext;
class ChannelGrid;
struct ChannelGridTexts;
struct EditResult;

class ChannelCellEditing : public QObject {
  Q_OBJECT
 public:
  // The editors are made as children of `grid`: a screen reader then finds
  // the open editor under the table it edits.
  ChannelCellEditing(AppContext& app, DocumentHistory& history, ChannelGrid& grid,
                     const ChannelGridTexts& texts);
  ~ChannelCellEditing() override;

  // The stage of the two-stage tone editor a value comes from.
  enum class ToneStage { Type, Ctcss, Dcs };

  // ---- Opening and closing ------------------------------------------------------
  // Opens the editor of the grid's current cell, when that cell is editable.
  void Open();
  // Commits the open editor, if any, into the record of the edit cell.
  void SaveOldGridData();
  // Closes the open editor without storing anything (Escape); a tone type
  // the open tone editor stored already is taken back, with the fields it
  // reset: the records are as they were when the editor opened.
  void CancelEdit();
  void HideCellEditors();
  // Keeps the open editor on its row while the grid scrolls, or closes it
  // without storing when its row leaves the view.
  void FollowScroll();
  // The user chose a tone type (first stage of the tone editor).
  void Combo_CodeType_Click(int position);
  // Edition B: the two-entry bandwidth editor keeps the three-entry list in step.
  void Combo_WN_Click();

  // ---- Storing --------------------------------------------------------------
  // Stores one value into one record through the channel edit rules and shows
  // the warnings they call for. rCol is the grid column 1..13; rType the tone
  // stage for the tone columns (the others ignore it).
  void ModifyFreData(int rID, int rCol, const QString& rValue, ToneStage rType = ToneStage::Type);

  // ---- Texts ----------------------------------------------------------------
  // The tone type list is built once; the value lists and the editors' names
  // follow the language (after the grid's texts were loaded).
  void BuildToneLists();
  void LoadLists();

  // ---- State ----------------------------------------------------------------
  // The grid cell being edited (row 1..200, column 1..13); 0 when none.
  int EditRow() const { return editRow_; }
  int EditCol() const { return editCol_; }
  // The editor that is open, or nullptr.
  QWidget* OpenEditor() const;
  // Whether `widget` is one of the editors.
  bool IsEditor(const QWidget* widget) const;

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
  // The editors' keys: Enter and Tab leave an editor (the grid commits),
  // Escape cancels.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QComboBox* MakeCombo(const char* name);
  QComboBox* ListEditorOfColumn(int column) const;
  QList<QWidget*> Editors() const;
  void ShowEditor(QWidget* editor, const QRect& cell);
  void AnnounceOpenEditor(QWidget* editor);
  void PlaceCellEditors();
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
  DocumentHistory& history_;
  ChannelGrid& grid_;
  const ChannelGridTexts& texts_;
  int editRow_ = 0;
  int editCol_ = 0;
  int editorTop_ = 0;  // viewport pixels
  bool committing_ = false;
  // The channels an open list or tone editor applies to (bulk edit).
  std::vector<int> editTargets_;
  // Those channels' records as they were when the editor opened.
  std::vector<std::pair<int, ChannelRecord>> openedWith_;
  // The open undo step of a tone type stored by the open tone editor; empty
  // while this editor has stored nothing.
  QString toneStepKey_;
};

}  // namespace kd52l
