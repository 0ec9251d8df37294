// End to end: "Verify after write" in the program, over a real QSerialPort,
// against the radio-sim program (a radio that acknowledges write blocks
// without storing them) and a faithful simulated radio on a pseudo-terminal.
#include <QProcess>
#include <QTemporaryDir>

#include "e2e/e2e_program.h"
#include "gtest/gtest.h"
#include "support/e2e_radio_memory.h"
#include "support/patience.h"
#include "support/transfer_windows_fixture.h"

namespace kd52l::e2e {
namespace {

using ::kd52l::test::kGenerousMs;
constexpr int kPatientWaitMs = 3000;

// radio-sim with `options`, holding `memory`, entered in the program's port map.
class RadioSimProcess {
 public:
  RadioSimProcess(const RadioImage& memory, const QString& settingsFile, QStringList options) {
    image_ = dir_.filePath("radio.img");
    saved_ = dir_.filePath("saved.img");
    QFile f(image_);
    if (f.open(QIODevice::WriteOnly)) {
      f.write(reinterpret_cast<const char*>(memory.bytes.data()), kImageSize);
    }
    f.close();
    process_.start(QStringLiteral(KD52L_BIN_DIR "/radio-sim"),
                   QStringList{"--edition", "a", "--image", image_, "--save", saved_, "--no-timing",
                               "--add-to-port-map", settingsFile, "COM99"} +
                       options);
  }
  ~RadioSimProcess() {
    process_.terminate();
    process_.waitForFinished(kGenerousMs);
  }
  // The device once radio-sim has said it; empty when it did not.
  QString Device() {
    if (!process_.waitForStarted(kGenerousMs)) return {};
    while (!process_.canReadLine()) {
      if (!process_.waitForReadyRead(kGenerousMs)) return {};
    }
    return QString::fromLocal8Bit(process_.readLine()).trimmed();
  }
  // The radio's memory as radio-sim saves it when it ends.
  QByteArray Finish() {
    process_.terminate();
    process_.waitForFinished(kGenerousMs);
    QFile f(saved_);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

 private:
  QTemporaryDir dir_;
  QString image_, saved_;
  QProcess process_;
};

// The titles of the progress windows shown, in order.
struct ProgressTitles {
  ProgressTitles() {
    // The window takes its title as it loads, right after it shows.
    watcher.onShow = [this](QWidget* w) {
      QObject::connect(w, &QWidget::windowTitleChanged, w,
                       [this](const QString& title) { titles << title; });
    };
  }
  test::ShowWatcher watcher{"FrmProgress"};
  QStringList titles;
};

// Channels 1 and 2 changed where their first three blocks lie (frequency of
// channel 1 at 0x0000, its name at 0x0010, frequency of channel 2 at 0x0020):
// the first three blocks of the write differ from what the radio holds.
void EditTheFirstThreeBlocks(RadioData& data) {
  data.channels.records[1].RxFre = 149.1;
  data.channels.records[1].Name = "NEW1  ";
  data.channels.records[2].RxFre = 149.1125;
}

TEST(VerifyAfterWrite, CatchesARadioThatAcknowledgesBlocksWithoutStoringThem) {
  const RadioImage memory = EditionAMemory();
  ProgramUnderTest program(kEditionA, QString(), kPatientWaitMs);
  RadioSimProcess sim(memory, program.SettingsFile(), {"--ignore-write-blocks", "3"});
  ASSERT_TRUE(sim.Device().startsWith("/dev/"));
  program.commands->mnuProRead_Click();
  ASSERT_EQ(program.ui.Texts().last(), "READ OK") << program.ui.Texts().join(" | ").toStdString();
  EditTheFirstThreeBlocks(program.app->data);

  program.commands->SetVerifyAfterWrite(true);
  ProgressTitles progress;
  const size_t before = program.ui.shown.size();
  program.commands->MnuProWrite_Click();

  // The write confirmation, then one message: failed, with the blocks.
  ASSERT_EQ(program.ui.shown.size(), before + 2) << program.ui.Texts().join(" | ").toStdString();
  // Below the blocks, what they hold and what to do.
  EXPECT_EQ(program.ui.shown.back().text,
            QStringLiteral("WRITE FAILED\r\nBLOCKS DIFFER:\r\n0x0000\r\n0x0010\r\n0x0020\r\n"
                           "THEY HOLD: CHANNELS 1\u20132\r\nWRITE AGAIN"));
  EXPECT_EQ(program.ui.shown.back().icon, UiIcon::Critical);
  EXPECT_FALSE(program.ui.Texts().mid(static_cast<int>(before)).join("|").contains("WRITE OK"));
  // The check has a progress window of its own after the write's.
  EXPECT_EQ(progress.titles,
            QStringList({program.app->messages.Builtin(BuiltinText::WriteTitle), "VERIFY"}));
  EXPECT_FALSE(program.link.IsOpen());
  EXPECT_EQ(program.app->data.transferMode, kTransferIdle);

  // The radio indeed holds its old bytes there, and the new ones elsewhere.
  const QByteArray radio = sim.Finish();
  ASSERT_EQ(radio.size(), kImageSize);
  for (int a = 0; a < 0x30; ++a) ASSERT_EQ(static_cast<uint8_t>(radio[a]), memory[a]) << a;
}

TEST(VerifyAfterWrite, OffTheSameRadioIsReportedAsWrittenAsBefore) {
  const RadioImage memory = EditionAMemory();
  ProgramUnderTest program(kEditionA, QString(), kPatientWaitMs);
  RadioSimProcess sim(memory, program.SettingsFile(), {"--ignore-write-blocks", "3"});
  ASSERT_TRUE(sim.Device().startsWith("/dev/"));
  program.commands->mnuProRead_Click();
  ASSERT_EQ(program.ui.Texts().last(), "READ OK");
  EditTheFirstThreeBlocks(program.app->data);

  ASSERT_FALSE(program.commands->VerifyAfterWrite());  // off unless the user turns it on
  ProgressTitles progress;
  program.commands->MnuProWrite_Click();
  EXPECT_EQ(program.ui.Texts().last(), "WRITE OK");
  EXPECT_EQ(progress.titles.size(), 1);
  // Nothing was read back: the bytes the radio dropped go unnoticed.
  const QByteArray radio = sim.Finish();
  ASSERT_EQ(radio.size(), kImageSize);
  EXPECT_EQ(static_cast<uint8_t>(radio[0x11]), memory[0x11]);
}

TEST(VerifyAfterWrite, AFaithfulRadioGivesBackEveryWrittenBlockAndTheWriteSucceeds) {
  PtyRadio radio(SimulatedRadio::OptionsFor(kEditionA));
  radio.radio.memory() = EditionAMemory();
  std::string error;
  ASSERT_TRUE(radio.Start(&error)) << error;
  ProgramUnderTest program(kEditionA, radio.Device(), kPatientWaitMs);
  program.commands->mnuProRead_Click();
  ASSERT_EQ(program.ui.Texts().last(), "READ OK");
  EditTheFirstThreeBlocks(program.app->data);
  {
    const auto lock = radio.Lock();
    radio.radio.ClearLog();
  }

  program.commands->SetVerifyAfterWrite(true);
  program.commands->MnuProWrite_Click();

  const auto lock = radio.Lock();
  const std::vector<std::string> log = radio.radio.log();
  std::vector<std::string> written, readBack;
  bool writeEnded = false;
  for (const std::string& frame : log) {
    if (frame == "END") writeEnded = true;
    if (frame.rfind("W ", 0) == 0) written.push_back("R " + frame.substr(2));
    if (writeEnded && frame.rfind("R ", 0) == 0 && frame != "R 3D40") readBack.push_back(frame);
  }
  ASSERT_FALSE(written.empty());
  // Exactly the blocks written, in the order written, each once.
  EXPECT_EQ(readBack, written);
  EXPECT_EQ(program.ui.Texts().last(),
            QStringLiteral("WRITE OK\r\nALL %1 MATCH").arg(written.size()));
  EXPECT_EQ(log.back(), "END");
}

}  // namespace
}  // namespace kd52l::e2e
