#pragma once
// File > Compare...: the open data side by side with a data file, a backup or
// what the radio holds, by area and channel. Differing values are marked;
// "Only differences" hides the rest; F8 and Shift+F8 move to the next and
// previous difference. "Take Left" / "Take Right" put the chosen side's
// values for the selected rows (or all rows) into the open data, each take
// one undo step, through the same rules as the grid's edits and row
// commands. The other side is never changed and the model information is
// only shown: it is never stored in files or written to a radio.

#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

#include "core/compare_texts.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace kd52l {

class AppContext;

class FrmCompare : public QDialog {
 public:
  struct Hooks {
    // Runs `change` on the open data as one undo step named `name` and
    // refreshes the main window.
    std::function<void(const QString& name, const std::function<void()>& change)> recordTake;
    // Reads the radio into `into` without touching the open data (with the
    // read's progress window and messages); true when the read succeeded.
    std::function<bool(RadioData& into)> readRadio;
  };

  FrmCompare(AppContext& app, Hooks hooks, QWidget* parent = nullptr);
  ~FrmCompare() override;

  // The other side: a data file (a backup's when `backupTime` is given). A
  // file that cannot be used is refused with its reason and the window keeps
  // what it compared before. Returns whether the file was taken.
  bool CompareWithFile(const QString& path, const QString& backupTime = QString());
  // Reads the radio (Hooks::readRadio) and compares with what it holds.
  bool CompareWithRadio();
  // Any document as the other side, titled `title`.
  void CompareWith(std::unique_ptr<RadioData> other, const QString& title);

  // Compares again (after a take, an undo, a redo) and keeps the place.
  void Refresh();
  // Which side the open data is shown on: 0 left (the default), 1 right.
  int DocumentSide() const { return documentSide_; }
  void SwapSides();
  // Takes the values of `side` (0 left, 1 right) for the selected rows, or
  // for every difference when `all`. Nothing happens when `side` is the open
  // data's own side.
  void Take(int side, bool all);

  const DocumentComparison& Comparison() const { return comparison_; }
  const RadioData* Other() const { return other_.get(); }

  QPushButton* CommandFile = nullptr;
  QPushButton* CommandRadio = nullptr;
  QCheckBox* CheckOnlyDifferences = nullptr;
  QTreeWidget* ListCompare = nullptr;
  QLabel* LabelSummary = nullptr;
  QPushButton* CommandPrevious = nullptr;
  QPushButton* CommandNext = nullptr;
  QPushButton* CommandSwap = nullptr;
  QPushButton* CommandTakeLeft = nullptr;
  QPushButton* CommandTakeRight = nullptr;
  QPushButton* CommandTakeAllLeft = nullptr;
  QPushButton* CommandTakeAllRight = nullptr;
  QPushButton* CommandClose = nullptr;

  // Moves the current row to the next (+1) or previous (-1) difference.
  void GoToDifference(int direction);

 private:
  void ChooseFile();
  void Fill();
  void ApplyFilter();
  void UpdateButtons();
  const RadioData& Side(int side) const;
  std::vector<CompareItem> SelectedItems() const;

  AppContext& app_;
  Hooks hooks_;
  std::unique_ptr<RadioData> other_;
  // The other side is what a radio holds: the open data are compared as the
  // radio can hold them (AsTheRadioHoldsIt).
  bool otherIsRadio_ = false;
  QString otherTitle_;
  int documentSide_ = 0;
  DocumentComparison comparison_;
  std::vector<CompareRowText> rows_;
  std::vector<QTreeWidgetItem*> items_;  // one per row of rows_
};

}  // namespace kd52l
