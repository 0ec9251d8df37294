#include "link/radio_job.h"

#include <QEventLoop>
#include <algorithm>

#include "model/band_plan.h"
#include "model/comm_data.h"
#include "model/document_compare.h"
#include "model/write_check.h"

namespace kd52l {

namespace {

// The second reading of every block, then two more for those that differ:
// noise that hits the same block three times over is no noise.
constexpr int kReadings = 4;

}  // namespace

struct RadioJob::Agreement {
  explicit Agreement(const RadioImage& first) : agreement(first) {}
  ReadAgreement agreement;
};

void MarkWholeImage(BlockMap& blocks) {
  blocks.MarkBlocks(0, kImageSize, 1);
  blocks.MarkBlocks(kValidBitmapAddress, 64, 2);
}

void DecodeRead(RadioData& data) {
  SetBand(data, data.identity.bandVariant);
  GetCommData(data);
}

RadioJob::RadioJob(JobPlan plan, JobReport& report, std::function<TransferSeat&(JobStep)> seatFor)
    : plan_(std::move(plan)), report_(report), seatFor_(std::move(seatFor)) {}

RadioJob::~RadioJob() = default;

void RadioJob::Start(std::function<void()> ended) {
  ended_ = std::move(ended);
  running_ = true;
  switch (plan_.goal) {
    case JobPlan::Goal::Read:
    case JobPlan::Goal::Check:
      StartRead();
      break;
    case JobPlan::Goal::Write:
      if (plan_.look) {
        StartRead();
      } else {
        AfterLook();
      }
      break;
  }
}

bool RadioJob::Heard(const TransferResult& result, JobStep step) {
  if (report_.Unanswered(*seat_, result)) {
    End();
    return false;
  }
  report_.Answered(*seat_, result);
  if (!result.Succeeded()) {
    report_.Failed(step, *seat_, result, 0);
    End();
    return false;
  }
  return true;
}

void RadioJob::End() {
  running_ = false;
  if (ended_) ended_();
}

// The read of Read, a check and a look: what the program's Read would show.
void RadioJob::StartRead() {
  const JobStep step = plan_.goal == JobPlan::Goal::Write ? JobStep::Look : JobStep::Read;
  seat_ = &seatFor_(step);
  readSeat_ = seat_;
  seat_->Start({.step = step, .mode = kTransferRead, .prepare = {}},
               [this, step](const TransferResult& result) {
                 if (!Heard(result, step)) return;
                 if (plan_.agree) {
                   agreement_ = std::make_unique<Agreement>(result.image);
                   readings_ = 1;
                   StartAgreement();
                   return;
                 }
                 AfterRead();
               });
}

void RadioJob::StartAgreement() {
  const std::vector<int>& doubtful = agreement_->agreement.Doubtful();
  if (doubtful.empty() || readings_ >= kReadings) {
    AfterAgreement();
    return;
  }
  doubtful_ = doubtful;
  seat_ = &seatFor_(JobStep::Agree);
  seat_->Start({.step = JobStep::Agree,
                .mode = kTransferVerify,
                .prepare =
                    [this](RadioData& data) {
                      MarkBlocksToCheck(data.blocks, doubtful_);
                      return true;
                    }},
               [this](const TransferResult& result) {
                 if (!result.Succeeded()) {
                   report_.Failed(JobStep::Agree, *seat_, result, 0);
                   End();
                   return;
                 }
                 agreement_->agreement.Add(result.image);
                 ++readings_;
                 StartAgreement();
               });
}

void RadioJob::AfterAgreement() {
  const std::vector<int> doubtful = agreement_->agreement.Doubtful();
  RadioData& data = readSeat_->Data();
  data.image = agreement_->agreement.Image();
  agreement_.reset();
  seat_ = readSeat_;
  if (!doubtful.empty()) {
    report_.NeverAgreed(*seat_, doubtful);
    End();
    return;
  }
  AfterRead();
}

void RadioJob::AfterRead() {
  seat_ = readSeat_;
  RadioData& data = seat_->Data();
  DecodeRead(data);
  switch (plan_.goal) {
    case JobPlan::Goal::Read:
      report_.Read(*seat_);
      End();
      return;
    case JobPlan::Goal::Check:
      report_.Compared(JobStep::Read, *seat_, CompareWithData(data));
      End();
      return;
    case JobPlan::Goal::Write:
      if (!report_.Compared(JobStep::Look, *seat_, CompareWithData(data))) {
        End();
        return;
      }
      AfterLook();
      return;
  }
}

// Against what the radio can hold of the data (names and texts as it gives
// them back): a radio that took them all holds nothing to change.
DocumentComparison RadioJob::CompareWithData(const RadioData& radio) const {
  return CompareDocuments(radio, AsTheRadioHoldsIt(*plan_.loaded));
}

void RadioJob::AfterLook() {
  if (plan_.backup) {
    StartBackup();
  } else {
    StartWrite();
  }
}

void RadioJob::StartBackup() {
  seat_ = &seatFor_(JobStep::Backup);
  seat_->Start({.step = JobStep::Backup,
                .mode = kTransferRead,
                .prepare =
                    [](RadioData& data) {
                      MarkWholeImage(data.blocks);
                      return true;
                    }},
               [this](const TransferResult& result) {
                 if (!Heard(result, JobStep::Backup)) return;
                 if (!report_.BackedUp(*seat_)) {
                   End();
                   return;
                 }
                 StartWrite();
               });
}

void RadioJob::StartWrite() {
  seat_ = &seatFor_(JobStep::Write);
  RadioData& data = seat_->Data();
  if (&data != plan_.loaded) data = *plan_.loaded;
  report_.WriteStarting(*seat_);
  seat_->Start({.step = JobStep::Write,
                .mode = kTransferWrite,
                .prepare =
                    [this](RadioData& data) {
                      // Opening the port has reset the block map for a write and the
                      // image is cleared.
                      const EncodeResult encoded = SetCommData(data);
                      if (!encoded.ok) {
                        report_.EncodeFailed(encoded);
                        return false;
                      }
                      written_ = data.image;
                      sent_ = BlocksToWrite(data.blocks, data.image);
                      return true;
                    }},
               [this](const TransferResult& result) {
                 report_.WriteEnded();
                 if (report_.Unanswered(*seat_, result)) {
                   End();
                   return;
                 }
                 report_.Answered(*seat_, result);
                 if (!result.Succeeded()) {
                   // The blocks before the one the radio stopped at were taken.
                   const auto at = std::find(sent_.begin(), sent_.end(), result.stoppedAt);
                   const int taken = at == sent_.end() ? 0 : static_cast<int>(at - sent_.begin());
                   report_.Failed(JobStep::Write, *seat_, result, taken);
                   End();
                   return;
                 }
                 // The radio's one-byte acknowledge names no block: after a resend, a
                 // time-out or stray bytes a late or doubled acknowledge may have
                 // counted a block as written that was not. Such a write is read back
                 // before it is called a success, whatever the plan says.
                 if (plan_.readBack || result.trouble) {
                   StartReadBack(result);
                 } else {
                   report_.Written(result, static_cast<int>(sent_.size()), false, {});
                   End();
                 }
               });
}

void RadioJob::StartReadBack(const TransferResult& write) {
  seat_ = &seatFor_(JobStep::ReadBack);
  seat_->Start({.step = JobStep::ReadBack,
                .mode = kTransferVerify,
                .prepare =
                    [this](RadioData& data) {
                      MarkBlocksToCheck(data.blocks, sent_);
                      return true;
                    }},
               [this, write](const TransferResult& result) {
                 if (!result.Succeeded()) {
                   report_.Failed(JobStep::ReadBack, *seat_, result,
                                  static_cast<int>(sent_.size()));
                   End();
                   return;
                 }
                 // The transfer buffer holds the data written again, as after
                 // any write.
                 seat_->Data().image = written_;
                 report_.Written(write, static_cast<int>(sent_.size()), true,
                                 CompareWrittenBlocks(written_, result.image, sent_));
                 End();
               });
}

void RunToEnd(RadioJob& job) {
  QEventLoop loop;
  bool ended = false;
  job.Start([&] {
    ended = true;
    loop.quit();
  });
  if (!ended) loop.exec();
}

}  // namespace kd52l
