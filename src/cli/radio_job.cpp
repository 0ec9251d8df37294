#include "cli/radio_job.h"

#include <QEventLoop>
#include <algorithm>

#include "cli/cli_commands.h"
#include "model/comm_data.h"
#include "model/document_compare.h"
#include "model/write_check.h"

namespace kd52l::cli {

RadioJob::RadioJob(JobPlan plan, JobReport& report,
                   std::function<std::unique_ptr<RadioSession>()> makeSession)
    : plan_(std::move(plan)), report_(report), makeSession_(std::move(makeSession)) {}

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

RadioSession& RadioJob::NewSession() {
  retired_ = std::move(session_);
  session_ = makeSession_();
  return *session_;
}

bool RadioJob::Heard(RadioSession::Outcome outcome, JobStep step) {
  RadioSession& s = *session_;
  if (report_.Unanswered(s)) {
    End();
    return false;
  }
  report_.Answered(s);
  if (outcome != RadioSession::Outcome::Done) {
    report_.Failed(step, s, outcome, 0);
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
  RadioSession& s = NewSession();
  StartAsTheProgram(s.data(), plan_.dataFolder);
  const JobStep step = plan_.goal == JobPlan::Goal::Write ? JobStep::Look : JobStep::Read;
  s.Start(kTransferRead, ReadLabel(), {}, [this, step](RadioSession::Outcome outcome) {
    if (!Heard(outcome, step)) return;
    RadioSession& s = *session_;
    switch (plan_.goal) {
      case JobPlan::Goal::Read:
        report_.Read(s);
        End();
        return;
      case JobPlan::Goal::Check:
        report_.Compared(JobStep::Read, s, CompareDocuments(s.data(), *plan_.loaded));
        End();
        return;
      case JobPlan::Goal::Write:
        if (!report_.Compared(JobStep::Look, s, CompareDocuments(s.data(), *plan_.loaded))) {
          End();
          return;
        }
        AfterLook();
        return;
    }
  });
}

void RadioJob::AfterLook() {
  if (plan_.backup) {
    StartBackup();
  } else {
    StartWrite();
  }
}

void RadioJob::StartBackup() {
  RadioSession& s = NewSession();
  s.Start(
      kTransferRead, QStringLiteral("Backup: ") + ReadLabel(),
      [&s] {
        MarkWholeImage(s.data().blocks);
        return true;
      },
      [this](RadioSession::Outcome outcome) {
        if (!Heard(outcome, JobStep::Backup)) return;
        if (!report_.BackedUp(*session_)) {
          End();
          return;
        }
        StartWrite();
      });
}

void RadioJob::StartWrite() {
  RadioSession& s = NewSession();
  RadioData& data = s.data();
  data = *plan_.loaded;
  report_.WriteStarting(s);
  s.Start(
      kTransferWrite, Builtin(BuiltinText::WriteTitle, 1),
      [this, &data] {
        // The Write command's encode: opening the port has reset the block
        // map for a write and the image is cleared.
        const EncodeResult encoded = SetCommData(data);
        if (!encoded.ok) {
          report_.EncodeFailed(encoded);
          return false;
        }
        written_ = data.image;
        sent_ = WriteOrder(data);
        return true;
      },
      [this](RadioSession::Outcome outcome) {
        report_.WriteEnded();
        RadioSession& s = *session_;
        if (report_.Unanswered(s)) {
          End();
          return;
        }
        report_.Answered(s);
        if (outcome != RadioSession::Outcome::Done) {
          // The blocks before the one the radio stopped at were taken.
          const auto at = std::find(sent_.begin(), sent_.end(), s.data().blocks.cursor);
          const int taken = at == sent_.end() ? 0 : static_cast<int>(at - sent_.begin());
          report_.Failed(JobStep::Write, s, outcome, taken);
          End();
          return;
        }
        if (plan_.verify) {
          StartVerify();
        } else {
          report_.Written(static_cast<int>(sent_.size()), false, {});
          End();
        }
      });
}

// The radio's one-byte acknowledge names no block, so a late or doubled one
// can make a block count as written that was not: only reading the blocks
// back tells.
void RadioJob::StartVerify() {
  RadioSession& s = NewSession();
  s.Start(
      kTransferRead, QStringLiteral("Verify: ") + ReadLabel(),
      [this, &s] {
        MarkBlocksToCheck(s.data().blocks, sent_);
        return true;
      },
      [this](RadioSession::Outcome outcome) {
        RadioSession& s = *session_;
        if (outcome != RadioSession::Outcome::Done) {
          report_.Failed(JobStep::Verify, s, outcome, static_cast<int>(sent_.size()));
          End();
          return;
        }
        report_.Written(static_cast<int>(sent_.size()), true,
                        CompareWrittenBlocks(written_, s.data().image, sent_));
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
  // Every step reports from the event loop, never from inside Start.
  if (!ended) loop.exec();
}

}  // namespace kd52l::cli
