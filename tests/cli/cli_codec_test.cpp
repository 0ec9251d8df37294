// kd52l-cli encode and decode against the program itself: the program's
// Open, Write, Read and Save As commands, run over the in-memory link to a
// simulated radio, must give the same bytes as the tool.

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <memory>

#include "cli/cli_fixtures.h"
#include "cli/cli_process.h"
#include "core/app_context.h"
#include "core/file_commands.h"
#include "link/radio_commands.h"
#include "link/transfer_engine.h"
#include "radio-sim/simulated_radio.h"
#include "support/driven_clock.h"
#include "support/driven_link.h"
#include "support/memory_link.h"
#include "support/scripted_ui.h"

namespace kd52l::cli::test {
namespace {

// The program as a user starts it (new data from the initial data files of
// the build), wired to a simulated radio of band variant `band`. Its radio
// commands run each transfer in an event loop of their own, where the
// program shows its progress window, and on a driven clock.
class Program {
 public:
  Program(const EditionProfile& profile, uint8_t band) : radio_(Options(profile, band)) {
    app = std::make_unique<AppContext>(profile, QStringLiteral(KD52L_BIN_DIR), ui);
    ui.ConfirmTransfers(app->messages);
    engine = std::make_unique<TransferEngine>(
        *app, link_, [](int) { return QStringLiteral("radio"); }, kDrivenTimerPeriodMs);
    clock_.Drive(*engine, 300);
    link_.UseClock(&clock_);
    commands = std::make_unique<RadioCommands>(*app, *engine);
    files = std::make_unique<FileCommands>(*app);
    files->ResetData();
  }

  SimulatedRadio& radio() { return radio_; }
  // Runs a radio command; true when its transfer ended successfully.
  template <typename Command>
  bool Transfer(Command command) {
    QSignalSpy finished(engine.get(), &TransferEngine::TransferFinished);
    command(*commands);
    return finished.size() == 1 && finished.at(0).at(1).toBool();
  }
  void Open(const QString& path) {
    ui.files.push_back(path);
    files->mnuFileOpen_Click();
  }
  void SaveAs(const QString& path) {
    ui.files.push_back(path);
    files->mnuFileSaveAs_Click();
  }

  kd52l::test::ScriptedUi ui;
  std::unique_ptr<AppContext> app;
  std::unique_ptr<TransferEngine> engine;
  std::unique_ptr<RadioCommands> commands;
  std::unique_ptr<FileCommands> files;

 private:
  static SimulatedRadioOptions Options(const EditionProfile& profile, uint8_t band) {
    SimulatedRadioOptions o = SimulatedRadio::OptionsFor(profile);
    o.bandVariant = band;
    return o;
  }
  SimulatedRadio radio_;
  DrivenClock clock_;
  MemoryLink link_{radio_};
};

QStringList SentBlocks(const SimulatedRadio& radio) {
  QStringList blocks;
  for (const std::string& frame : radio.log()) {
    if (frame.rfind("W ", 0) == 0) blocks << QString::fromStdString(frame.substr(2));
  }
  return blocks;
}

struct Case {
  const char* name;
  const EditionProfile* profile;
  uint8_t band;
  RadioImage (*memory)();
};

// Channel settings the 149 MHz band variant does not allow, so edition A's
// encode step that clears them shows.
void WideHighPowerRepeater(RadioData& d) {
  for (int n : {0, 1, 2}) {
    ChannelRecord& r = d.channels[n];
    r.WN = 2;
    r.Power = 1;
    r.ShiftDir = 1;
    r.Net = 1;
    r.Reverse = 1;
  }
}

class Codec : public ::testing::TestWithParam<Case> {};

TEST_P(Codec, EncodeGivesTheImageAndBlocksOfTheProgramsWrite) {
  const Case& c = GetParam();
  QTemporaryDir dir;
  const QString data = dir.filePath("fleet.dat");
  ASSERT_TRUE(WriteDataFileOf(*c.profile, c.memory(), c.band, data, WideHighPowerRepeater));

  Program program(*c.profile, c.band);
  program.Open(data);
  ASSERT_EQ(program.app->data.band.variant, c.band);
  ASSERT_TRUE(program.Transfer([](RadioCommands& r) { r.MnuProWrite_Click(); }));

  const QString image = dir.filePath("fleet.img");
  const CliRun run = RunCli({"encode", "--edition", c.profile->edition == 'B' ? "b" : "a", data,
                             "-o", image, "--blocks"});
  ASSERT_EQ(run.exitCode, 0) << Describe(run);
  EXPECT_EQ(run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts), SentBlocks(program.radio()));
  EXPECT_EQ(ReadBytes(image), ImageBytes(program.app->data.image));
  // A radio that was blank holds exactly the image now.
  EXPECT_EQ(ReadBytes(image), ImageBytes(program.radio().memory()));
  if (c.profile->freeNetEncodeStep && c.band == 0) {
    EXPECT_EQ(ImageOf(ReadBytes(image))[ChannelAddress(1) + 9], 0) << "the 149 MHz step";
  } else {
    EXPECT_NE(ImageOf(ReadBytes(image))[ChannelAddress(1) + 9], 0);
  }
}

TEST_P(Codec, DecodeGivesTheDataFileOfTheProgramsReadAndSaveAs) {
  const Case& c = GetParam();
  QTemporaryDir dir;
  Program program(*c.profile, c.band);
  program.radio().memory() = c.memory();
  ASSERT_TRUE(program.Transfer([](RadioCommands& r) { r.mnuProRead_Click(); }));
  const QString saved = dir.filePath("program.dat");
  program.SaveAs(saved);
  ASSERT_EQ(ReadBytes(saved).size(), static_cast<qsizetype>(kDataFileSize));

  // The radio's whole memory and the image the program's read filled both
  // decode to the program's file.
  const QString whole = dir.filePath("whole.img"), asRead = dir.filePath("read.img");
  ASSERT_TRUE(WriteBytes(whole, ImageBytes(program.radio().memory())));
  ASSERT_TRUE(WriteBytes(asRead, ImageBytes(program.app->data.image)));
  for (const QString& image : {whole, asRead}) {
    const QString decoded = dir.filePath("decoded.dat");
    QFile::remove(decoded);
    const CliRun run = RunCli({"decode", "--edition", c.profile->edition == 'B' ? "b" : "a", image,
                               "--band", QString::number(c.band), "-o", decoded});
    ASSERT_EQ(run.exitCode, 0) << Describe(run);
    EXPECT_TRUE(ReadBytes(decoded) == ReadBytes(saved))
        << image.toStdString() << ": " << FirstDifference(ReadBytes(decoded), ReadBytes(saved));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Editions, Codec,
    ::testing::Values(Case{"EditionAFreeNet", &kEditionA, 0, &e2e::EditionAMemory},
                      Case{"EditionACom", &kEditionA, 1, &e2e::EditionAMemory},
                      Case{"EditionAEverythingSet", &kEditionA, 2, &EveryByteSetMemory},
                      Case{"EditionBFull", &kEditionB, 1, &e2e::FullEditionBMemory}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kd52l::cli::test
