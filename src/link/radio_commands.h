#pragma once
// The commands that talk to the radio: Read, Write and the model-information
// read. Each prepares the data, opens the port through the transfer engine
// and starts the exchange; the engine's handlers do the rest.

#include <QMetaObject>
#include <QString>
#include <functional>
#include <vector>

#include "core/message_table.h"
#include "link/radio_job.h"
#include "link/transfer_result.h"
#include "model/radio_data.h"
#include "model/radio_image.h"

namespace kd52l {

// Message numbers of the check after a write and of the read backups.
enum RadioCheckMessage : int {
  kMsgVerifyAfterWrite = 6400,  // the Program menu entry
  kMsgVerifyTitle = 6401,       // the progress window during the check
  kMsgVerifyDiffers = 6402,     // followed by the blocks that differ
  kMsgVerifyNotRead = 6403,
  kMsgVerifyMatches = 6404,
  kMsgBackupFailed = 6416,     // %1 the folder, the cause on the next line
  kMsgVerifyAfterRead = 7010,  // the Program menu entry
  kMsgReadNeverSame = 7011,    // followed by the blocks that never read the same
};

class AppContext;
class TransferEngine;

// What the radio commands need from the window that owns them. The main
// window fills them in; each defaults to doing nothing.
struct RadioCommandHooks {
  // Commits the channel grid's pending in-cell edit (before a read or write).
  std::function<void()> saveOldGridData;
  // Before a read: asks about unsaved changes and saves on Yes (every answer
  // lets the read go on).
  std::function<void()> askUnsavedChanges;
  // After a read: the records just read become the unmodified state.
  std::function<void()> takeSnapshot;
  // After a read: the full refresh of the channel grid and caption.
  std::function<void()> showListByData;
  // After a model-information read: opens the embedded message dialog.
  std::function<void()> showModelInfo;
};

// The program's side of the radio job: every transfer runs on the one
// engine, behind the progress window, on the open document; the job's steps
// end in the program's message boxes.
class RadioCommands : public TransferSeat {
 public:
  // `runTransfer` starts a prepared read or write and returns when it has
  // ended: the programs show the modal progress window, which starts the
  // transfer once it is on screen. Without one the transfer is started and
  // waited for in a local event loop.
  RadioCommands(AppContext& app, TransferEngine& engine, std::function<void()> runTransfer = {});
  ~RadioCommands() override;
  RadioCommands(const RadioCommands&) = delete;
  RadioCommands& operator=(const RadioCommands&) = delete;

  RadioCommandHooks hooks;

  // Read everything from the radio. Returns when the transfer has ended.
  void mnuProRead_Click();
  // Reads the radio into `into` for a comparison, leaving the open data as
  // they are: no question about unsaved changes, no snapshot, no grid
  // refresh. The read's progress window, messages and backup are the same
  // as Read's. True when the read ended well.
  bool ReadForCompare(RadioData& into);
  // Write the current data to the radio; returns when the transfer has ended
  // (and, when they are read back, once the written blocks were compared).
  void MnuProWrite_Click();

  // "Verify after write": after a write that ended well, read back every
  // block written and compare. A difference is reported with the blocks'
  // addresses and the write is not reported as a success. A write that met
  // trouble on the line is read back whatever this says.
  void SetVerifyAfterWrite(bool on) { verifyAfterWrite_ = on; }
  bool VerifyAfterWrite() const { return verifyAfterWrite_; }
  // "Verify after Read": the memory is read twice and compared; blocks that
  // differ are read again until two readings agree, and a block that never
  // reads the same twice fails the read. The radio's 8-bit block sum lets two
  // changes that cancel pass; two equal readings do not.
  void SetVerifyAfterRead(bool on) { verifyAfterRead_ = on; }
  bool VerifyAfterRead() const { return verifyAfterRead_; }
  // Where every successful read keeps its backup (core/radio_backup.h). The
  // programs set the per-user backups folder; empty, the default, keeps none
  // (test rigs and fault campaigns that read thousands of times).
  void SetBackupFolder(const QString& folder) { backupFolder_ = folder; }
  const QString& KeptBackupsFolder() const { return backupFolder_; }
  // Read the model information block. Returns at once; the main window stays
  // usable while the engine's handlers finish the transfer.
  void ReadRMGDataFromRadio();

  // TransferSeat: the open document, and the engine behind the progress window.
  RadioData& Data() override;
  void Start(const TransferRequest& request,
             std::function<void(const TransferResult&)> finished) override;

 private:
  class WindowReport;
  // Runs the job to its end; `confirm`: Read and Write ask their confirmation
  // once the port is open.
  void RunJob(const JobPlan& plan, WindowReport& report, bool confirm);
  // Runs the prepared transfer and returns how it ended.
  const TransferResult& RunTransfer();
  void KeepBackup();
  // Shows a box and notes it in the transfer log.
  void Say(const QString& text, UiIcon icon = UiIcon::None);
  void SayAll(const std::vector<EndText>& texts);
  void InfoReadEnded();

  AppContext& app_;
  TransferEngine& engine_;
  std::function<void()> runTransfer_;
  QMetaObject::Connection infoEnded_;
  bool confirm_ = false;
  bool verifyAfterWrite_ = false;
  bool verifyAfterRead_ = false;
  QString backupFolder_;
};

}  // namespace kd52l
