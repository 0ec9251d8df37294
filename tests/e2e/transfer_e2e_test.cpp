// End to end: the program's read, write and information read over a real
// QSerialPort, against a simulated radio on a pseudo-terminal.
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <cmath>

#include "e2e/e2e_program.h"
#include "gtest/gtest.h"
#include "support/e2e_radio_memory.h"
#include "support/patience.h"

namespace kd52l::e2e {
namespace {

using ::kd52l::test::kGenerousMs;
// WaitTimer's period where a run must not see a resend, so the frames the
// radio logs can be compared one by one even on a busy machine; the fault
// tests keep the program's own 300 ms.
constexpr int kPatientWaitMs = 3000;

std::vector<int> WrittenBlocks(const std::vector<std::string>& log) {
  std::vector<int> blocks;
  for (const std::string& frame : log) {
    if (frame.rfind("W ", 0) == 0) blocks.push_back(std::stoi(frame.substr(2), nullptr, 16));
  }
  return blocks;
}

// The block requests of the log, without the handshake's password block
// request (the one that follows the identification).
std::vector<std::string> Requests(const std::vector<std::string>& log) {
  std::vector<std::string> r;
  for (size_t i = 0; i < log.size(); ++i) {
    const bool passwordRequest = i > 0 && log[i - 1] == "ID" && log[i] == "R 3D40";
    if (log[i].rfind("R ", 0) == 0 && !passwordRequest) r.push_back(log[i]);
  }
  return r;
}

std::string Hex4(int address) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", address);
  return text;
}

// What the program's image holds after a read: the blocks it asked for, as
// the radio holds them, and nothing anywhere else.
void ExpectImageHoldsWhatWasRead(const RadioImage& program, const RadioImage& radio) {
  std::vector<bool> read(kBlockCount, false);
  for (int address : BlocksARead(radio)) read[address / kBlockSize] = true;
  for (int a = 0; a < kImageSize; ++a) {
    const uint8_t expected = read[a / kBlockSize] ? radio[a] : 0;
    ASSERT_EQ(program[a], expected) << "at " << Hex4(a);
  }
}

TEST(EndToEnd, ReadAndWriteWithTheRadioSimProgram) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const RadioImage memory = EditionAMemory();
  const QString image = dir.filePath("radio.img");
  const QString saved = dir.filePath("saved.img");
  {
    QFile f(image);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(memory.bytes.data()), kImageSize);
  }

  // radio-sim enters itself into the program's port map.
  ProgramUnderTest program(kEditionA, QString(), kPatientWaitMs);
  const QString simulator = QStringLiteral(KD52L_BIN_DIR "/radio-sim");
  ASSERT_TRUE(QFile::exists(simulator)) << "radio-sim is built with the tests";
  QProcess sim;
  sim.start(simulator, {"--edition", "a", "--image", image, "--save", saved, "--no-timing",
                        "--add-to-port-map", program.SettingsFile(), "COM99"});
  ASSERT_TRUE(sim.waitForStarted(kGenerousMs));
  while (!sim.canReadLine()) ASSERT_TRUE(sim.waitForReadyRead(kGenerousMs));
  const QString device = QString::fromLocal8Bit(sim.readLine()).trimmed();
  ASSERT_TRUE(device.startsWith("/dev/")) << device.toStdString();
  EXPECT_EQ(ReadSetting(program.SettingsFile(), "ports", "COM99"), device);

  program.commands->mnuProRead_Click();
  EXPECT_EQ(program.ui.Texts().last(), "READ OK") << program.ui.Texts().join(" | ").toStdString();
  EXPECT_FALSE(program.link.IsOpen());
  ExpectImageHoldsWhatWasRead(program.app->data.image, memory);
  // The records were decoded from what arrived.
  const ChannelTable& channels = program.app->data.channels;
  EXPECT_EQ(channels.records[1].Valid, 1);
  EXPECT_DOUBLE_EQ(channels.records[1].RxFre, 149.025);
  EXPECT_EQ(channels.records[1].Name, "FREE1 ");
  EXPECT_EQ(channels.records[17].RxCodeType, 2);
  EXPECT_EQ(channels.records[17].RxDcs, 0x113);
  EXPECT_EQ(channels.records[17].Scan, 0);
  EXPECT_EQ(channels.records[199].Name, "LAST  ");
  EXPECT_EQ(channels.records[3].Valid, 0);
  EXPECT_EQ(program.app->data.band.variant, 0);

  // Writing the same data back: radio-sim keeps its memory after the write.
  program.commands->MnuProWrite_Click();
  EXPECT_EQ(program.ui.Texts().last(), "WRITE OK") << program.ui.Texts().join(" | ").toStdString();
  QFile after(saved);
  ASSERT_TRUE(after.open(QIODevice::ReadOnly));
  EXPECT_EQ(after.readAll(),
            QByteArray(reinterpret_cast<const char*>(memory.bytes.data()), kImageSize));

  sim.terminate();
  ASSERT_TRUE(sim.waitForFinished(kGenerousMs));
  EXPECT_EQ(sim.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(sim.exitCode(), 0);
  // The port map entry goes with the simulated radio.
  EXPECT_EQ(ReadSetting(program.SettingsFile(), "ports", "COM99"), "");
}

TEST(EndToEnd, ReadThenWriteBackGivesTheRadioTheSameBytesAtTheLinesSpeed) {
  PtyRadio radio(SimulatedRadio::OptionsFor(kEditionB), /*lineTiming=*/true);
  RadioImage memory = FullEditionBMemory();
  // Only a few channels, so the run at 9600 baud stays short.
  for (int a = kValidBitmapAddress + 1; a < kValidBitmapAddress + 25; ++a) memory[a] = 0;
  for (int a = kScanBitmapAddress + 1; a < kScanBitmapAddress + 25; ++a) memory[a] = 0;
  radio.radio.memory() = memory;
  std::string error;
  ASSERT_TRUE(radio.Start(&error)) << error;

  ProgramUnderTest program(kEditionB, radio.Device(), kPatientWaitMs);
  program.commands->mnuProRead_Click();
  ASSERT_EQ(program.ui.Texts().last(), "READ OK") << program.ui.Texts().join(" | ").toStdString();
  ExpectImageHoldsWhatWasRead(program.app->data.image, memory);
  {
    const auto lock = radio.Lock();
    std::vector<std::string> expected;
    for (int address : BlocksARead(memory)) expected.push_back("R " + Hex4(address));
    EXPECT_EQ(Requests(radio.radio.log()), expected);
    radio.radio.ClearLog();
  }

  program.commands->MnuProWrite_Click();
  ASSERT_EQ(program.ui.Texts().last(), "WRITE OK") << program.ui.Texts().join(" | ").toStdString();
  const auto lock = radio.Lock();
  const std::vector<int> written = WrittenBlocks(radio.radio.log());
  EXPECT_EQ(written, BlocksAWrite(memory));
  for (int address : written) {
    for (int i = 0; i < kBlockSize; ++i)
      ASSERT_EQ(radio.radio.memory()[address + i], memory[address + i]) << Hex4(address + i);
  }
  EXPECT_EQ(radio.radio.memory().bytes, memory.bytes);
  EXPECT_EQ(radio.radio.log().front(), "PROGRAM");
  EXPECT_EQ(radio.radio.log().back(), "END");
}

TEST(EndToEnd, AnEditedChannelIsWhatTheRadioGetsAfterAWrite) {
  PtyRadio radio(SimulatedRadio::OptionsFor(kEditionA));
  const RadioImage memory = EditionAMemory();
  radio.radio.memory() = memory;
  std::string error;
  ASSERT_TRUE(radio.Start(&error)) << error;

  ProgramUnderTest program(kEditionA, radio.Device(), kPatientWaitMs);
  program.commands->mnuProRead_Click();
  ASSERT_EQ(program.ui.Texts().last(), "READ OK");
  program.app->data.channels.records[2].Name = "NEW2  ";
  program.app->data.channels.records[2].RxFre = 149.1;
  program.commands->MnuProWrite_Click();
  ASSERT_EQ(program.ui.Texts().last(), "WRITE OK");

  const auto lock = radio.Lock();
  const RadioImage& now = radio.radio.memory();
  const int base = ChannelAddress(2);
  EXPECT_EQ(now[base + 0], 0x14);
  EXPECT_EQ(now[base + 1], 0x91);
  EXPECT_EQ(now[base + 2], 0x00);
  EXPECT_EQ(now[base + 3], 0x00);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&now.bytes[base + 17]), 6), "NEW2  ");
  for (int a = 0; a < kImageSize; ++a) {
    if ((a >= base && a < base + 4) || (a >= base + 17 && a < base + 23)) continue;
    ASSERT_EQ(now[a], memory[a]) << Hex4(a);
  }
}

TEST(EndToEnd, InformationRead) {
  PtyRadio radio(SimulatedRadio::OptionsFor(kEditionA));
  radio.radio.memory() = EditionAMemory();
  std::string error;
  ASSERT_TRUE(radio.Start(&error)) << error;

  ProgramUnderTest program(kEditionA, radio.Device(), kPatientWaitMs);
  QSignalSpy finished(program.engine.get(), &TransferEngine::TransferFinished);
  program.commands->ReadRMGDataFromRadio();
  ASSERT_TRUE(finished.count() > 0 || finished.wait(kGenerousMs));
  EXPECT_EQ(finished.first().at(0).toInt(), kTransferInfo);
  EXPECT_TRUE(finished.first().at(1).toBool());
  EXPECT_TRUE(program.ui.Texts().isEmpty()) << program.ui.Texts().join(" | ").toStdString();

  const ModelInformationRecord& info = program.app->data.modelInfo;
  EXPECT_EQ(info.ModelText, "KD52L");
  EXPECT_EQ(info.McuVersion, "01.02");
  EXPECT_EQ(info.FwVersion, "V1.05");
  EXPECT_EQ(info.BandCode, 2);
  EXPECT_EQ(info.SerialNumber, "2026011500000042");
  EXPECT_EQ(info.ManufactureCode, "01-1-E-1");
  EXPECT_EQ(info.DealerCode, "DEALER 7        ");
  const auto lock = radio.Lock();
  std::vector<std::string> expected;
  for (int a = kInfoBlock; a < kInfoBlock + kInfoBlockSize; a += kBlockSize)
    expected.push_back("R " + Hex4(a));
  EXPECT_EQ(Requests(radio.radio.log()), expected);
}

TEST(EndToEnd, ASilentRadioEndsTheReadAfterRetryOrCancel) {
  SimulatedRadioOptions options = SimulatedRadio::OptionsFor(kEditionA);
  options.silent = true;
  PtyRadio radio(options);
  std::string error;
  ASSERT_TRUE(radio.Start(&error)) << error;

  ProgramUnderTest program(kEditionA, radio.Device());
  // The read is confirmed; "does not answer" is answered Cancel.
  program.ui.answers = {UiAnswer::Ok, UiAnswer::Cancel};
  program.commands->mnuProRead_Click();

  ASSERT_EQ(program.ui.shown.size(), 3u) << program.ui.Texts().join(" | ").toStdString();
  EXPECT_EQ(program.ui.shown[1].text, "RADIO DOES NOT ANSWER");
  EXPECT_EQ(program.ui.shown[1].buttons, UiButtons::RetryCancel);
  EXPECT_EQ(program.ui.shown[2].text, "READ FAILED");
  EXPECT_FALSE(program.link.IsOpen());
  const auto lock = radio.Lock();
  EXPECT_EQ(radio.radio.log(), std::vector<std::string>({"PROGRAM", "PROGRAM", "PROGRAM"}));
}

TEST(EndToEnd, GarbledRepliesAreAskedForAgainAndRetryFinishesTheRead) {
  SimulatedRadioOptions options = SimulatedRadio::OptionsFor(kEditionA);
  options.badChecksums = 3;  // the password block, three times
  PtyRadio radio(options);
  const RadioImage memory = EditionAMemory();
  radio.radio.memory() = memory;
  std::string error;
  ASSERT_TRUE(radio.Start(&error)) << error;

  ProgramUnderTest program(kEditionA, radio.Device());
  program.ui.answers = {UiAnswer::Ok, UiAnswer::Retry};
  program.commands->mnuProRead_Click();

  EXPECT_TRUE(program.ui.Texts().contains("RADIO DOES NOT ANSWER"));
  EXPECT_EQ(program.ui.Texts().last(), "READ OK") << program.ui.Texts().join(" | ").toStdString();
  ExpectImageHoldsWhatWasRead(program.app->data.image, memory);
}

TEST(EndToEnd, ARadioThatHasGoneIsReportedWithItsDevice) {
  PtyRadio radio(SimulatedRadio::OptionsFor(kEditionA));
  std::string error;
  ASSERT_TRUE(radio.Start(&error)) << error;
  const QString device = radio.Device();
  radio.Stop();

  ProgramUnderTest program(kEditionA, device);
  program.commands->mnuProRead_Click();
  ASSERT_EQ(program.ui.shown.size(), 1u) << program.ui.Texts().join(" | ").toStdString();
  EXPECT_TRUE(program.ui.shown[0].text.startsWith("PORT CANNOT OPEN\r\n"));
  EXPECT_TRUE(program.ui.shown[0].text.contains(device + " is not there"))
      << program.ui.shown[0].text.toStdString();
  EXPECT_EQ(program.app->data.transferMode, kTransferIdle);
}

}  // namespace
}  // namespace kd52l::e2e
