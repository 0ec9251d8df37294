#pragma once
// The steps one radio goes through for a command, each a transfer of its own
// started from the end of the one before:
//
//   write:  [look] -> [backup] -> write -> [read back]
//   read:   read -> [agree]
//   check:  read -> compared with the data to write
//
// The program's Read, Write and Compare with Radio, the command line's read,
// write and info, and every port of a batch run this one job, so they follow
// the same rules: a write that met trouble on the line is always read back
// (the radio's one-byte acknowledge names no block), and a read that must be
// sure reads every block again until two readings agree. What each makes of
// a step (message boxes, lines on a terminal, a batch's result row) is its
// `JobReport`; where the transfers run (the program's engine behind its
// progress window, or a command-line session per step) is its `TransferSeat`.

#include <functional>
#include <memory>
#include <vector>

#include "link/transfer_result.h"
#include "model/radio_data.h"
#include "model/radio_image.h"

namespace kd52l {

struct DocumentComparison;
struct EncodeResult;
struct BlockDifference;

enum class JobStep {
  Look,    // write: what the radio holds now, read as Read reads it
  Backup,  // write: the whole memory before the write
  Write,
  ReadBack,  // write: the written blocks read back and compared
  Read,      // read, and the read of a check
  Agree,     // read: the blocks in doubt read again
};

struct JobPlan {
  enum class Goal { Write, Read, Check };
  Goal goal = Goal::Write;
  bool look = false;    // write: read and compare first (the report decides whether to go on)
  bool backup = false;  // write: save the memory first (the report saves it)
  // write: read the written blocks back after a clean write too (one that
  // met trouble always is).
  bool readBack = false;
  // read: every block read again; one that differs is read until two
  // readings agree, four readings at most.
  bool agree = false;
  const RadioData* loaded = nullptr;  // write, check: the data
};

// One transfer as a step asks for it.
struct TransferRequest {
  JobStep step = JobStep::Read;
  int16_t mode = kTransferRead;
  // Runs once the port is open and the image cleared: encodes, or chooses
  // the blocks. False: nothing is sent (the seat ends with NotStarted).
  std::function<bool(RadioData&)> prepare;
};

// Where a job's transfers run, one at a time.
class TransferSeat {
 public:
  virtual ~TransferSeat() = default;
  // The data the transfer reads into or writes from.
  virtual RadioData& Data() = 0;
  // Opens the port, clears the image, runs `prepare`, then the exchange;
  // `finished` is called once with the result when it has ended (from the
  // event loop or, where the seat waits for the transfer itself, at once).
  virtual void Start(const TransferRequest& request,
                     std::function<void(const TransferResult&)> finished) = 0;
};

// What a command makes of the job's steps; a command overrides what its
// steps reach. Each method that ends the job is said so; one of them is
// called once, last.
class JobReport {
 public:
  virtual ~JobReport() = default;

  // After each transfer but a read-back's or an agreement's, before its
  // result counts: true ends the job without a word (a watched port where
  // no radio answered).
  virtual bool Unanswered(TransferSeat&, const TransferResult&) { return false; }
  // After each such transfer that a radio took part in.
  virtual void Answered(TransferSeat&, const TransferResult&) {}

  // A step's transfer did not finish; the result says why. For Write and
  // ReadBack `blocksTaken` counts the write's blocks the radio took before it
  // stopped. Ends the job.
  virtual void Failed(JobStep, TransferSeat&, const TransferResult&, int /*blocksTaken*/) {}

  // Look and Check: the radio as read, compared with the data. For Look,
  // true goes on to the backup and the write; false ends the job. A Check
  // always ends with it.
  virtual bool Compared(JobStep, TransferSeat&, const DocumentComparison&) { return false; }
  // Backup: the memory is read; true (it is saved) goes on to the write.
  virtual bool BackedUp(TransferSeat&) { return false; }
  // The write's encode refused the data (its Failed follows).
  virtual void EncodeFailed(const EncodeResult&) {}
  // The write's transfer is about to start, and has ended.
  virtual void WriteStarting(TransferSeat&) {}
  virtual void WriteEnded() {}
  // The end of a write: `readBack` says whether its blocks were read back
  // (`differences` is then what differs). Ends the job.
  virtual void Written(const TransferResult& /*write*/, int /*blocks*/, bool /*readBack*/,
                       const std::vector<BlockDifference>& /*differences*/) {}
  // Agree: these blocks never read the same twice. Ends the job.
  virtual void NeverAgreed(TransferSeat&, const std::vector<int>& /*doubtful*/) {}
  // The end of a read, its bytes decoded into the seat's data. Ends the job.
  virtual void Read(TransferSeat&) {}
};

class RadioJob {
 public:
  // `seatFor` gives the seat of each step's transfer.
  RadioJob(JobPlan plan, JobReport& report, std::function<TransferSeat&(JobStep)> seatFor);
  ~RadioJob();
  RadioJob(const RadioJob&) = delete;
  RadioJob& operator=(const RadioJob&) = delete;

  // Starts the first step; `ended` is called once the last has reported.
  void Start(std::function<void()> ended);
  bool Running() const { return running_; }
  // The seat of the current (or last) step; null before the first.
  TransferSeat* Seat() const { return seat_; }

 private:
  void StartRead();  // also the look before a write
  void AfterRead();
  void StartAgreement();
  void AfterAgreement();
  void AfterLook();
  DocumentComparison CompareWithData(const RadioData& radio) const;
  void StartBackup();
  void StartWrite();
  void StartReadBack(const TransferResult& write);
  // The common start of a step's end: false when the job ends here.
  bool Heard(const TransferResult& result, JobStep step);
  void End();

  JobPlan plan_;
  JobReport& report_;
  std::function<TransferSeat&(JobStep)> seatFor_;
  std::function<void()> ended_;
  TransferSeat* seat_ = nullptr;
  TransferSeat* readSeat_ = nullptr;  // where the read's data are
  RadioImage written_;
  std::vector<int> sent_;
  std::vector<int> doubtful_;
  struct Agreement;
  std::unique_ptr<Agreement> agreement_;
  int readings_ = 0;
  bool running_ = false;
};

// The whole memory, for a backup: the channel bitmaps first, as a read takes
// them, then every other block in address order.
void MarkWholeImage(BlockMap& blocks);

// What a read does with the bytes it took: the radio's band variant, then
// the records decoded from the image.
void DecodeRead(RadioData& data);

// Runs `job` to its end in a local event loop.
void RunToEnd(RadioJob& job);

}  // namespace kd52l
