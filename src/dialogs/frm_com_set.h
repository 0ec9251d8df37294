#pragma once
// The port dialog: the user picks the serial port of the programming cable.
// The list follows the ports as they come and go (a cable plugged in while the
// dialog is open shows up within a second); OK makes the choice the port of
// the next transfer and keeps it in the settings file for the next start.

#include <QDialog>

#include "dialogs/port_list_box.h"
#include "link/port_list.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTimer;

namespace kd52l {

class AppContext;

class FrmComSet : public QDialog {
  Q_OBJECT
 public:
  // Uses the system's ports and the port map of the program's settings file.
  explicit FrmComSet(AppContext& app, QWidget* parent = nullptr);
  FrmComSet(AppContext& app, PortList ports, QWidget* parent = nullptr);
  ~FrmComSet() override;

  QComboBox* Combo1;
  QLabel* Label1;
  QLabel* LabelDevice;  // the device behind the chosen "COM" text
  QPushButton* CommandOK;
  QPushButton* CommandCancel;
  QTimer* ReShowComPortTimer;

  // The number of the port the dialog shows (0: none).
  int16_t PortID() const { return portId_; }

  void ReShowComPortTimer_Timer();

 protected:
  void done(int result) override;

 private:
  void Form_Load();
  void Combo1_Click();
  void CommandOK_Click();
  void CommandCancel_Click();
  void SelectPort(int number);
  void ShowDevice();

  AppContext& app_;
  PortList ports_;
  int16_t portId_ = 0;
};

}  // namespace kd52l
