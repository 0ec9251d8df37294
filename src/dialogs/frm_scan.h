#pragma once
// The scan list dialog: whether scanning with these settings is on, the
// priority channels and their mode, the channel the radio reverts to, the
// scan-back times and the resume delays (ScanSettings bytes 0..8). Which
// channels take part in a scan is the per-channel flag of the grid.

#include <QDialog>
#include <array>
#include <cstdint>

#include "core/setting_texts.h"
#include "model/option_record.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace kd52l {

class AppContext;

// kRevertChoiceCount: the revert-channel choices (the master list), by
// position in it: what RevertChannel stores.

class FrmScan : public QDialog {
  Q_OBJECT
 public:
  // Edits app.data.header.Option.ScanSettings[0..8]. Opening the dialog
  // already writes back a revert choice that the stored priority mode does not
  // offer, as 0; OK writes every list back.
  explicit FrmScan(AppContext& app, QWidget* parent = nullptr);

  // Positions in the master list offered for a priority mode position (0..3).
  static std::array<bool, kRevertChoiceCount> RevertChoicesFor(int priorityMode);

  // Element i is named "Combo1(i)", "Label1(i)".
  std::array<QComboBox*, 13> Combo1{};
  std::array<QLabel*, 13> Label1{};
  QComboBox* Combo2 = nullptr;  // the master list, never shown
  QCheckBox* Check1 = nullptr;  // never shown, never stored
  QPushButton* CommandOK = nullptr;
  QPushButton* CommandCancel = nullptr;

 private:
  void Build();
  void Form_Load();
  void FillLists();
  void ShowFormCopy();
  void Combo1_Click(int index);
  void BuildRevertList();
  void ApplyEnablingRule();
  void SelectPositionOrFirst(int index, int position);
  void SelectChannel(int index, int storedChannel);
  int RevertChoiceShown() const;
  void CommandOK_Click();

  AppContext& app_;
  std::array<uint8_t, kScanSettingsUsed> copy_{};
};

}  // namespace kd52l
