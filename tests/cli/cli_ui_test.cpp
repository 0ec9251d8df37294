// Message boxes and progress of kd52l-cli on standard error.

#include <gtest/gtest.h>

#include "cli/cli_ui.h"

namespace kd52l::cli::test {
namespace {

struct Captured {
  QByteArray bytes;
  CliUi::Sink Sink() {
    return [this](const QByteArray& b) { bytes += b; };
  }
};

TEST(CliUi, BoxesBecomePlainLinesAndQuestionsGetBatchAnswers) {
  Captured err;
  CliUi ui(false, 1, err.Sink());
  EXPECT_EQ(ui.Show("Model type is wrong. Overwrite?\r\nPC is KD52L\r\nRadio is X"), UiAnswer::Ok);
  // A confirmation asks nothing: the command line was the answer.
  EXPECT_EQ(ui.Show("Read data from radio.\r\nDo you wish continue?", UiButtons::OkCancel,
                    UiIcon::Question),
            UiAnswer::Ok);
  // What only a window asks is left out: the command answers itself.
  EXPECT_EQ(ui.Show("No answer. Check the cable, then click Retry, or click Cancel to stop.",
                    UiButtons::RetryCancel),
            UiAnswer::Retry);
  EXPECT_EQ(ui.Show("No answer.", UiButtons::RetryCancel), UiAnswer::Cancel);
  EXPECT_EQ(ui.Show("Save it now?", UiButtons::YesNoCancel), UiAnswer::Cancel);
  EXPECT_EQ(ui.Show("Sure?", UiButtons::YesNo), UiAnswer::No);
  EXPECT_EQ(ui.RetriesLeft(), 0);
  EXPECT_EQ(err.bytes,
            "Model type is wrong.\nPC is KD52L\nRadio is X\n"
            "No answer. Check the cable.\nkd52l-cli: retrying (0 more automatic retries left)\n"
            "No answer.\nkd52l-cli: giving up (--retries N retries N times)\n"
            "Save it now?\nkd52l-cli: answered Cancel\n"
            "Sure?\nkd52l-cli: answered No\n");
}

TEST(CliUi, ALogGetsOneProgressLinePerTenPercent) {
  Captured err;
  CliUi ui(false, 0, err.Sink());
  ui.BeginProgress("Write data to radio");
  // The percentages of a twelve-block write, with a restart at 0 % after a
  // Retry in the middle.
  for (int p : {0, 8, 17, 25, 33, 42, 50, 0, 50, 58, 67, 75, 83, 92, 100}) ui.Progress(p);
  ui.EndProgress();
  EXPECT_EQ(err.bytes,
            "Write data to radio: 17%\nWrite data to radio: 25%\nWrite data to radio: 33%\n"
            "Write data to radio: 42%\nWrite data to radio: 50%\nWrite data to radio: 67%\n"
            "Write data to radio: 75%\nWrite data to radio: 83%\nWrite data to radio: 92%\n"
            "Write data to radio: 100%\n");
}

TEST(CliUi, ATerminalSeesOneLineUpdatedInPlace) {
  Captured err;
  CliUi ui(true, 0, err.Sink());
  ui.BeginProgress("Read");
  ui.Progress(0);
  ui.Progress(5);
  ui.Progress(100);
  ui.Progress(100);  // nothing new
  ui.Progress(7);    // a restart: the longer text is blanked out
  ui.Show("The radio does not answer.", UiButtons::Ok);
  ui.Progress(9);
  ui.EndProgress();
  EXPECT_EQ(err.bytes,
            "\rRead: 0%\rRead: 5%\rRead: 100%\rRead: 7%  \n"
            "The radio does not answer.\n"
            "\rRead: 9%\n");
}

}  // namespace
}  // namespace kd52l::cli::test
