#pragma once
// The commands that talk to the radio: Read, Write and the model-information
// read. Each prepares the data, opens the port through the transfer engine
// and starts the exchange; the engine's handlers do the rest.

#include <QMetaObject>
#include <QString>
#include <functional>
#include <vector>

#include "core/message_table.h"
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

class RadioCommands {
 public:
  // `runTransfer` starts a prepared read or write and returns when it has
  // ended: the programs show the modal progress window, which starts the
  // transfer once it is on screen. Without one the transfer is started and
  // waited for in a local event loop.
  RadioCommands(AppContext& app, TransferEngine& engine, std::function<void()> runTransfer = {});
  ~RadioCommands();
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
  // (and, with the check on, once the written blocks were read back).
  void MnuProWrite_Click();

  // "Verify after write": after a write that ended well, read back every
  // block written and compare. A difference is reported with the blocks'
  // addresses and the write is not reported as a success.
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

 private:
  // The start of a command's transfer: the mode, the port opened (message
  // 2002 when it cannot be) and, for Read and Write, the user's OK to the
  // confirmation; a declined one closes the port again. False when the
  // command stops here.
  bool OpenPort(int16_t mode);
  bool OpenPortAndConfirm(int16_t mode, BuiltinText confirmation);
  // Runs the prepared transfer; true when it ended successfully.
  bool RunTransfer();
  void KeepBackup();
  void CheckWrite(const RadioImage& written, const std::vector<int>& sent);
  // Reads the blocks of the read just made again until each reads the same
  // twice; false (and the failure said) when one never does.
  bool ConfirmRead(const RadioImage& first);
  // Reads `addresses` back into the transfer buffer; false when that read failed.
  bool ReadBlocksAgain(const std::vector<int>& addresses);

  AppContext& app_;
  TransferEngine& engine_;
  std::function<void()> runTransfer_;
  QMetaObject::Connection readApplied_, modelInfoRead_;
  bool verifyAfterWrite_ = false;
  bool verifyAfterRead_ = false;
  QString backupFolder_;
};

}  // namespace kd52l
