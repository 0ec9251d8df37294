#pragma once
// The function options dialog: the radio's options and its power-on text.
// The dialog edits a working copy of the option record; OK copies it back,
// Cancel and the close box throw it away. Nothing goes to the radio here: the
// next write encodes the record.

#include <QDialog>
#include <array>

#include "dialogs/dialog_support.h"
#include "model/option_record.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kd52l {

class AppContext;

class FrmOption : public QDialog {
  Q_OBJECT
 public:
  // Shows app.data.header.Option; OK writes the edited copy back there.
  explicit FrmOption(AppContext& app, QWidget* parent = nullptr);

  // The copy being edited (tests look at it before OK).
  const OptionRecord& WorkingCopy() const { return work_; }

  // What each element of the list array holds (its option record field).
  enum ListIndex : int {
    kMemChannelList = 0,
    kStepList,
    kTotList,
    kMicGainList,
    kAutoPowerOffList,
    kSqlLevelList,
    kVolumeList,
    kScanMethodList,
    kDisplayModeList,
    kTailModeList,
    kTailFreqList,
    kSqlKeyList,
    kBandMemoryAList,
    kBandMemoryBList,
    kKeyToneList,
    kPowerOnModeList,
  };
  // What each check box sets.
  enum CheckIndex : int {
    kRealtimeSaveCheck = 0,
    kChannelMenuOffCheck,
    kInitDisabledCheck,
    kFunctionLockCheck,
  };

  // Control arrays: element i is named "<array>(i)", e.g. "Combo1(8)".
  std::array<QGroupBox*, 6> Frame2{};
  std::array<QComboBox*, 16> Combo1{};
  std::array<QLabel*, 16> Label1{};
  std::array<QLineEdit*, 6> Text1{};
  std::array<QCheckBox*, 4> Check1{};
  QLabel* Label2 = nullptr;
  QGroupBox* Frame1 = nullptr;
  QComboBox* Combo2 = nullptr;  // short time-out list of the 149 MHz band
  // Present in the form but never shown or used.
  QCheckBox* Check2 = nullptr;
  QLineEdit* Text2 = nullptr;
  QLabel* Label3 = nullptr;
  QPushButton* CommandOK = nullptr;
  QPushButton* CommandCancel = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Build();
  void Form_Load();
  void FillLists();
  void ShowWorkingCopy();
  void ApplyDisplayModeDependency();
  void Combo1_Click(int index);
  void Combo2_Click();
  void Check1_Click(int index);
  void CommandOK_Click();
  bool PowerOnTextKey(QLineEdit* box, QKeyEvent* key);
  int16_t* FieldOf(int comboIndex);

  AppContext& app_;
  OptionRecord work_;
  bool loaded_ = false;
  bool freeNetTimeout_ = false;  // Combo2 replaces Combo1(2)
  bool hideEditionBLists_ = false;
  EnterMovesOn enterMovesOn_;
};

}  // namespace kd52l
