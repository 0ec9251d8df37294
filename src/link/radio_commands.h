#pragma once
// The commands that talk to the radio: Read, Write and the model-information
// read. Each prepares the data, opens the port through the transfer engine
// and starts the exchange; the engine's handlers do the rest.

#include <functional>

namespace kd52l {

class AppContext;
class TransferEngine;

class RadioCommands {
 public:
  // `runTransfer` starts a prepared read or write and returns when it has
  // ended: the programs show the modal progress window, which starts the
  // transfer once it is on screen. Without one the transfer is started and
  // waited for in a local event loop.
  RadioCommands(AppContext& app, TransferEngine& engine, std::function<void()> runTransfer = {});

  // Read everything from the radio. Returns when the transfer has ended.
  void mnuProRead_Click();
  // Write the current data to the radio; returns when the transfer has ended.
  void MnuProWrite_Click();
  // Read the model information block. Returns at once; the main window stays
  // usable while the engine's handlers finish the transfer.
  void ReadRMGDataFromRadio();

 private:
  void RunTransfer();

  AppContext& app_;
  TransferEngine& engine_;
  std::function<void()> runTransfer_;
};

}  // namespace kd52l
