#pragma once
// The steps one radio goes through for a command, each a transfer of its
// own started from the end of the one before, without waiting in between:
//
//   write:  [look] -> [backup] -> write -> [verify]
//   read:   read
//   check:  read, compared with the data to write
//
// `write`, `read` and the batch commands run the same job; what each makes
// of a step (the notes of a single write, the status line and result row of
// one port of a batch, the exit status) is its `JobReport`. Several jobs on
// different ports run side by side in one event loop.

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "cli/radio_session.h"
#include "model/radio_data.h"
#include "model/radio_image.h"

namespace kd52l {
struct DocumentComparison;
struct EncodeResult;
struct BlockDifference;
}  // namespace kd52l

namespace kd52l::cli {

struct CliEnvironment;

enum class JobStep {
  Look,    // write: what the radio holds now, read as the program's Read reads it
  Backup,  // write: the whole memory before the write
  Write,
  Verify,  // write: the written blocks read back
  Read,    // read, and the read of a check
};

struct JobPlan {
  enum class Goal { Write, Read, Check };
  Goal goal = Goal::Write;
  bool look = false;    // write: read and compare first (the report decides whether to go on)
  bool backup = false;  // write: save the memory first (the report saves it)
  bool verify = false;  // write: read the written blocks back
  const RadioData* loaded = nullptr;  // write, check: the data
  QString dataFolder;                 // a read starts from the program's start-up data
};

// What a command makes of the job's steps; a command overrides what its
// steps reach. Each method that ends the job is called once, last.
class JobReport {
 public:
  virtual ~JobReport() = default;

  // After each transfer but the verify's, before its result counts: true
  // ends the job without a word (a watched port where no radio answered).
  virtual bool Unanswered(RadioSession&) { return false; }
  // After each transfer but the verify's that a radio took part in.
  virtual void Answered(RadioSession&) {}

  // A step's transfer failed: the port, the radio, or (NotStarted) the data
  // could not be encoded. `blocksTaken`: the write's blocks the radio took
  // before it stopped. Ends the job.
  virtual void Failed(JobStep, RadioSession&, RadioSession::Outcome, int /*blocksTaken*/) {}

  // Look and Check: the radio as read, compared with the data. For Look,
  // true goes on to the backup and the write; false ends the job. A Check
  // always ends with it.
  virtual bool Compared(JobStep, RadioSession&, const DocumentComparison&) { return false; }
  // Backup: the memory is read; true (it is saved) goes on to the write.
  virtual bool BackedUp(RadioSession&) { return false; }
  // The write's encode refused the data (its Failed follows).
  virtual void EncodeFailed(const EncodeResult&) {}
  // The write's transfer is about to start, and has ended.
  virtual void WriteStarting(RadioSession&) {}
  virtual void WriteEnded() {}
  // The end of a write: without verify, `differences` is empty and
  // `verified` false. Ends the job.
  virtual void Written(int /*blocks*/, bool /*verified*/,
                       const std::vector<BlockDifference>& /*differences*/) {}
  // The end of a read. Ends the job.
  virtual void Read(RadioSession&) {}
};

class RadioJob {
 public:
  // `makeSession` opens a new transfer on the job's port.
  RadioJob(JobPlan plan, JobReport& report,
           std::function<std::unique_ptr<RadioSession>()> makeSession);
  ~RadioJob();

  // Starts the first step; `ended` is called once the last has reported.
  void Start(std::function<void()> ended);
  bool Running() const { return running_; }
  // The transfer of the current (or last) step; null before the first.
  RadioSession* Session() const { return session_.get(); }

 private:
  RadioSession& NewSession();
  void StartBackup();
  void StartWrite();
  void StartVerify();
  void StartRead();  // also the look before a write
  void AfterLook();
  // The common start of a step's end: false when the job ends here.
  bool Heard(RadioSession::Outcome outcome, JobStep step);
  void End();

  JobPlan plan_;
  JobReport& report_;
  std::function<std::unique_ptr<RadioSession>()> makeSession_;
  std::function<void()> ended_;
  // A step is started from the callback of the one before, which is still
  // on the stack: that session is kept until the step after.
  std::unique_ptr<RadioSession> session_, retired_;
  RadioImage written_;
  std::vector<int> sent_;
  bool running_ = false;
};

// Runs `job` to its end in a local event loop (a single command's one port).
void RunToEnd(RadioJob& job);

}  // namespace kd52l::cli
