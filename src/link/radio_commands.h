#pragma once
// The commands that talk to the radio: Read, Write and the model-information
// read. Each prepares the data, opens the port through the transfer engine
// and starts the exchange; the engine's handlers do the rest.

#include <QPointer>
#include <QWidget>

namespace kd52l {

class AppContext;
class TransferEngine;

class RadioCommands {
 public:
  // `window` parents the progress window (the main window in the programs).
  RadioCommands(AppContext& app, TransferEngine& engine, QWidget* window = nullptr);

  // Read everything from the radio. Returns when the transfer has ended: the
  // progress window is modal while it runs.
  void mnuProRead_Click();
  // Write the current data to the radio; returns when the transfer has ended.
  void MnuProWrite_Click();
  // Read the model information block. Returns at once; the main window stays
  // usable while the engine's handlers finish the transfer.
  void ReadRMGDataFromRadio();

 private:
  void RunProgressWindow();

  AppContext& app_;
  TransferEngine& engine_;
  QPointer<QWidget> window_;
};

}  // namespace kd52l
