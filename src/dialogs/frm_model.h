#pragma once
// The model and band dialog: the user chooses the band plan the program works
// with. A different band discards every channel and option, so OK asks first.

#include <QDialog>
#include <array>
#include <functional>

class QComboBox;
class QLabel;
class QPushButton;

namespace kd52l {

class AppContext;

class FrmModel : public QDialog {
  Q_OBJECT
 public:
  // `resetData` runs after a confirmed band change, with the new band already
  // set: it must reset the data as New does and redraw the grid (the main
  // window passes FileCommands::ResetData). Without it the data are reset
  // (NewData) but nothing is redrawn.
  FrmModel(AppContext& app, std::function<void()> resetData, QWidget* parent = nullptr);

  // Element i is named "Combo1(i)", "Label1(i)". Combo1(2), the mode list,
  // exists only in the edition that names its bands.
  std::array<QComboBox*, 3> Combo1{};
  std::array<QLabel*, 3> Label1{};
  QPushButton* CommandOK = nullptr;
  QPushButton* CommandCancel = nullptr;

 private:
  void Form_Load();
  void CommandOK_Click();

  AppContext& app_;
  std::function<void()> resetData_;
  bool modeList_ = false;
};

}  // namespace kd52l
