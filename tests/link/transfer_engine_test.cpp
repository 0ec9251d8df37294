// The transfer engine against a simulated radio: the whole exchange of a read,
// a write and a model-information read, and every fault the program must
// survive on the way.

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <algorithm>

#include "model/band_plan.h"
#include "model/channel_table.h"
#include "model/comm_data.h"
#include "model/model_information_record.h"
#include "support/transfer_engine_fixture.h"

namespace kd52l::test {
namespace {

using Log = std::vector<std::string>;

Log Requests(const std::vector<int>& blocks, char kind) {
  Log log;
  for (int b : blocks) log.push_back(FrameName(Bytes({kind, b >> 8, b & 0xFF, 16})));
  return log;
}

Log Concat(std::initializer_list<Log> parts) {
  Log all;
  for (const Log& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

const Log kHandshake = {"PROGRAM", "ID", "R 3D40"};
const Log kBitmaps = {"R 3240", "R 3250", "R 3260", "R 3270"};

// The read blocks of the second pass: everything marked except the bitmaps.
std::vector<int> SecondPass(const std::vector<int>& blocks) {
  std::vector<int> rest;
  for (int b : blocks)
    if (b < kValidBitmapAddress || b >= kValidBitmapAddress + 64) rest.push_back(b);
  return rest;
}

void ExpectImageIsRadioMemory(const RadioImage& image, const SimulatedRadio& radio,
                              const std::vector<int>& blocks) {
  for (int k = 0; k < kBlockCount; ++k) {
    const int a = k * kBlockSize;
    const bool read = std::find(blocks.begin(), blocks.end(), a) != blocks.end();
    for (int i = 0; i < kBlockSize; ++i) {
      ASSERT_EQ(image[a + i], read ? radio.memory()[a + i] : 0)
          << "address 0x" << std::hex << a + i << (read ? " (read)" : " (not read)");
    }
  }
}

TEST(TransferEngineRead, ReadsBitmapsFirstThenEveryMarkedBlockAndTakesTheDataOver) {
  EngineRig rig;
  const auto blocks = LoadRadio(rig.radio, kEditionA, 1, {{2, 150.0}, {17, 160.5}, {199, 170.0}});
  rig.radio.options().bandVariant = 1;
  rig.data().dataFileName = "mine.dat";
  rig.data().untitled = false;

  rig.commands->mnuProRead_Click();

  // Both bitmap blocks first, then the marked blocks in ascending order, the
  // option blocks included; the information block and free channels never.
  EXPECT_EQ(rig.Log(), Concat({kHandshake, kBitmaps, Requests(SecondPass(blocks), 'R'), {"END"}}));
  EXPECT_EQ(SecondPass(blocks).size(), 2u * 4 + 2 + 4u);
  ExpectImageIsRadioMemory(rig.data().image, rig.radio, blocks);

  // The radio's band is taken over, its channels decoded, the data renamed.
  EXPECT_EQ(rig.data().band.variant, 1);
  EXPECT_EQ(rig.data().band.bandString, "Rx(136 - 174 MHz) Tx(136 - 174 MHz)");
  for (const auto& [n, fre] :
       std::vector<std::pair<int, double>>{{2, 150.0}, {17, 160.5}, {199, 170.0}}) {
    EXPECT_EQ(rig.data().channels[n].Valid, 1) << n;
    EXPECT_DOUBLE_EQ(rig.data().channels[n].RxFre, fre) << n;
  }
  EXPECT_EQ(rig.data().channels[3].Valid, 0);
  EXPECT_EQ(rig.data().dataFileName, "new.dat");
  EXPECT_TRUE(rig.data().untitled);
  EXPECT_EQ(rig.data().transferMode, kTransferIdle);
  EXPECT_FALSE(rig.link.IsOpen());
  EXPECT_EQ(rig.link.OpenedDevice(), "mem3");

  const std::string confirm = rig.app->messages.Builtin(BuiltinText::ReadConfirm).toStdString();
  EXPECT_EQ(rig.calls, (Log{"saveOldGridData", "askUnsavedChanges", "box:" + confirm,
                            "takeSnapshot", "showListByData", "box:Read finished."}));
  EXPECT_EQ(rig.ui.shown.front().buttons, UiButtons::OkCancel);
  EXPECT_EQ(rig.ui.shown.front().icon, UiIcon::Question);
  // The bar starts at 0 and moves only in the second pass, up to 100 %.
  ASSERT_FALSE(rig.progressValues.empty());
  EXPECT_EQ(rig.progressValues.front(), 0);
  EXPECT_EQ(rig.progressValues.back(), 100);
  EXPECT_TRUE(std::is_sorted(rig.progressValues.begin(), rig.progressValues.end()));
}

TEST(TransferEngineRead, AnEmptyBitmapReadsOnlyTenBlocks) {
  EngineRig rig;
  LoadRadio(rig.radio, kEditionA, 0, {});
  for (int i = 0; i < 32; ++i) rig.radio.memory()[kValidBitmapAddress + i] = 0;

  rig.commands->mnuProRead_Click();

  EXPECT_EQ(rig.Log(), Concat({kHandshake,
                               kBitmaps,
                               {"R 1900", "R 1910", "R 3300", "R 3310", "R 3340", "R 3380"},
                               {"END"}}));
  EXPECT_EQ(rig.Texts().back(), "Read finished.");
}

TEST(TransferEngineWrite, SendsTheTwelveMarkedBlocksInOrderWithTheirProgress) {
  EngineRig rig;
  // Fresh data: the VFO and channel 1 in use.
  rig.commands->MnuProWrite_Click();

  const Log written = {"W 0000", "W 0010", "W 1900", "W 1910", "W 3240", "W 3250",
                       "W 3260", "W 3270", "W 3300", "W 3310", "W 3340", "W 3380"};
  EXPECT_EQ(rig.Log(), Concat({kHandshake, written, {"END"}}));
  EXPECT_EQ(rig.progressValues,
            (std::vector<int>{0, 8, 17, 25, 33, 42, 50, 58, 67, 75, 83, 92, 100}));
  for (const std::string& w : written) {
    const int a = std::stoi(w.substr(2), nullptr, 16);
    for (int i = 0; i < kBlockSize; ++i)
      ASSERT_EQ(rig.radio.memory()[a + i], rig.data().image[a + i]) << w;
  }
  // The frame of the VFO's first block: "W", address, length, data, checksum, 06.
  QByteArray vfo;
  for (const QByteArray& f : rig.link.Written())
    if (f.startsWith(Bytes({'W', 0x19, 0x00, 0x10}))) vfo = f;
  ASSERT_EQ(vfo.size(), 22);
  unsigned sum = 0x19 + 0x00 + 0x10;
  for (int i = 0; i < 16; ++i) sum += rig.data().image[0x1900 + i];
  EXPECT_EQ(static_cast<uint8_t>(vfo.at(20)), sum % 256);
  EXPECT_EQ(vfo.at(21), 0x06);

  EXPECT_EQ(rig.Texts().back(), "Write finished.");
  EXPECT_EQ(rig.data().dataFileName, "new.dat");
  EXPECT_EQ(rig.calls.front(), "saveOldGridData");
  EXPECT_EQ(std::count(rig.calls.begin(), rig.calls.end(), "takeSnapshot"), 0);
}

TEST(TransferEngineInfo, ReadsTheSixteenInformationBlocksAndDecodesThem) {
  EngineRig rig;
  for (int i = 0; i < kInfoBlockSize; ++i)
    rig.radio.memory()[kInfoBlock + i] = static_cast<uint8_t>('A' + i % 26);
  rig.radio.SetPassword("");
  const RadioData before = rig.data();

  ASSERT_TRUE(rig.ReadInfo());

  Log blocks;
  for (int a = kInfoBlock; a < kInfoBlock + kInfoBlockSize; a += 16)
    blocks.push_back(FrameName(Bytes({'R', a >> 8, a & 0xFF, 16})));
  EXPECT_EQ(rig.Log(), Concat({kHandshake, blocks, {"END"}}));
  EXPECT_EQ(rig.finished, 1);
  for (int a = kInfoBlock; a < kInfoBlock + kInfoBlockSize; ++a)
    ASSERT_EQ(rig.data().image[a], rig.radio.memory()[a]);
  ModelInformationRecord expected;
  GetModelInfo(rig.radio.memory(), expected);
  EXPECT_EQ(rig.data().modelInfo, expected);
  // No message, no progress window; the dialog hook opens; the data stay.
  EXPECT_EQ(rig.calls, Log{"showModelInfo"});
  EXPECT_EQ(rig.progressWatcher.shown, 0);
  EXPECT_EQ(rig.data().channels, before.channels);
  EXPECT_EQ(rig.data().dataFileName, before.dataFileName);
}

// ------------------------------------------------------------ identity

struct IdentityCase {
  const char* name;
  const EditionProfile* profile;
  int mode;
  std::string model;
  uint8_t filler;
  std::string version;
  int bandOffset;                  // radio band = program band + offset
  std::vector<std::string> boxes;  // after the confirmation; "" ends the list
  bool passes;
};

class TransferEngineIdentity : public ::testing::TestWithParam<IdentityCase> {};

TEST_P(TransferEngineIdentity, ChecksModelVersionAndWriteBand) {
  const IdentityCase& c = GetParam();
  EngineRig rig(*c.profile);
  rig.radio.options().model = c.model;
  rig.radio.options().modelFiller = c.filler;
  rig.radio.options().version = c.version;
  rig.radio.options().bandVariant = static_cast<uint8_t>(rig.data().band.variant + c.bandOffset);
  rig.radio.SetPassword("");

  if (c.mode == kTransferRead) {
    rig.commands->mnuProRead_Click();
  } else {
    rig.commands->MnuProWrite_Click();
  }

  QStringList boxes = rig.Texts();
  boxes.removeFirst();  // the confirmation
  QStringList expected;
  for (const auto& b : c.boxes) expected << QString::fromStdString(b);
  EXPECT_EQ(boxes, expected);
  if (c.passes) {
    EXPECT_EQ(rig.Log().back(), "END");
  } else {
    // Refused right after the identification: no password block, no blocks.
    EXPECT_EQ(rig.Log(), (Log{"PROGRAM", "ID"}));
  }
  // The reported model stays the program's model string either way.
  EXPECT_EQ(rig.data().modelString, c.model);
  EXPECT_EQ(rig.data().transferMode, kTransferIdle);
  EXPECT_FALSE(rig.link.IsOpen());
}

const std::string kModelA = "Model type is wrong. Overwrite?\r\nPC is KD52L\r\nRadio is MR-412K";
const std::string kModelB = "Model type is wrong. Overwrite?\r\nPC is MR-412K\r\nRadio is KD52L";
const std::string kVersion = "Version is wrong. Overwrite?";
const std::string kBand = "Frequencys is wrong!";

INSTANTIATE_TEST_SUITE_P(
    Cases, TransferEngineIdentity,
    ::testing::Values(
        IdentityCase{"ReadA", &kEditionA, 1, "KD52L", 0xFF, "V100", 0, {"Read finished."}, true},
        IdentityCase{
            "ReadAZeroFiller", &kEditionA, 1, "KD52L", 0x00, "V100", 0, {"Read finished."}, true},
        IdentityCase{"ReadB", &kEditionB, 1, "MR-412K", 0xFF, "V100", 0, {"Read finished."}, true},
        IdentityCase{
            "ReadOtherBand", &kEditionA, 1, "KD52L", 0xFF, "V100", 1, {"Read finished."}, true},
        IdentityCase{"WrongModelA",
                     &kEditionA,
                     1,
                     "MR-412K",
                     0xFF,
                     "V100",
                     0,
                     {kModelA, "Read failed."},
                     false},
        IdentityCase{"WrongModelB",
                     &kEditionB,
                     2,
                     "KD52L",
                     0xFF,
                     "V100",
                     0,
                     {kModelB, "Write failed."},
                     false},
        IdentityCase{"WrongVersion",
                     &kEditionA,
                     1,
                     "KD52L",
                     0xFF,
                     "V101",
                     0,
                     {kVersion, "Read failed."},
                     false},
        IdentityCase{"VersionWithFiller",
                     &kEditionA,
                     1,
                     "KD52L",
                     0xFF,
                     "V10",
                     0,
                     {kVersion, "Read failed."},
                     false},
        IdentityCase{"WriteOtherBand",
                     &kEditionA,
                     2,
                     "KD52L",
                     0xFF,
                     "V100",
                     1,
                     {kBand, "Write failed."},
                     false},
        IdentityCase{"WriteWrongModelAndBand",
                     &kEditionB,
                     2,
                     "KD52L",
                     0xFF,
                     "V100",
                     1,
                     {kModelB, kBand, "Write failed."},
                     false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TransferEngineIdentityBoxes, BandBoxCarriesTheExclamationIcon) {
  EngineRig rig;
  rig.radio.options().bandVariant = 2;
  rig.commands->MnuProWrite_Click();
  ASSERT_EQ(rig.ui.shown.size(), 3u);
  EXPECT_EQ(rig.ui.shown[1].icon, UiIcon::Warning);
  EXPECT_EQ(rig.ui.shown[1].buttons, UiButtons::Ok);
}

// A byte no model or version text can hold is a garbled line, not another
// radio: the identification is asked again and the model string stays; a
// readable mismatch keeps its described messages (the table above).
TEST(TransferEngineIdentityBoxes, AGarbledIdentificationIsAskedAgain) {
  struct Case {
    const char* name;
    int offset;  // in the identification reply
    int byte;
  } const cases[] = {
      {"non-ASCII in the model", 2, 0x98},
      {"a control byte in the model", 3, 0x07},
      {"non-ASCII in the version", 10, 0xB1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EngineRig rig;
    LoadRadio(rig.radio, kEditionA, 0, {{5, 149.1}});
    auto garbled = std::make_shared<bool>(false);
    rig.link.SetDeliveryPlan(
        [garbled, c](const QByteArray& sent, const QByteArray& echo, QByteArray reply) {
          if (FrameName(sent) == "ID" && !*garbled && reply.size() == 16) {
            *garbled = true;
            reply[c.offset] = static_cast<char>(c.byte);
          }
          return QList<MemoryLink::Chunk>{{echo + reply, 0}};
        });
    rig.commands->mnuProRead_Click();
    EXPECT_TRUE(*garbled);
    EXPECT_EQ(rig.Count("ID"), 2);
    EXPECT_EQ(rig.Texts().back(), "Read finished.");
    EXPECT_EQ(rig.data().modelString, "KD52L");
  }
}

// ------------------------------------------------------------ time-outs

TEST(TransferEngineTimeouts, ASilentRadioGetsThreeProgramFramesPerAttempt) {
  EngineRig rig;
  rig.radio.options().silent = true;
  rig.ui.answers = {UiAnswer::Ok, UiAnswer::Retry, UiAnswer::Cancel};

  rig.commands->mnuProRead_Click();

  EXPECT_EQ(rig.Log(), Log(6, "PROGRAM"));
  const std::string confirm = rig.app->messages.Builtin(BuiltinText::ReadConfirm).toStdString();
  EXPECT_EQ(rig.Texts(), (QStringList{QString::fromStdString(confirm), "The radio does not answer.",
                                      "The radio does not answer.", "Read failed."}));
  EXPECT_EQ(rig.ui.shown[1].buttons, UiButtons::RetryCancel);
  // The port is closed while the question is open, and opened again for Retry.
  EXPECT_EQ(rig.portOpenAtBox, (std::vector<bool>{true, false, false, false}));
  EXPECT_EQ(rig.link.OpenCount(), 2);
  EXPECT_EQ(rig.data().transferMode, kTransferIdle);
}

TEST(TransferEngineTimeouts, GivingUpShowsTheFailureOfEachMode) {
  for (int mode : {kTransferRead, kTransferWrite, kTransferInfo}) {
    EngineRig rig;
    rig.radio.options().silent = true;
    rig.ui.answers = {UiAnswer::Ok, UiAnswer::Cancel};
    rig.Run(mode);
    EXPECT_EQ(rig.Count("PROGRAM"), 3) << mode;
    // The information read asks nothing: it ends at once.
    EXPECT_EQ(rig.Texts().back(), mode == kTransferRead    ? "Read failed."
                                  : mode == kTransferWrite ? "Write failed."
                                                           : "Information read failed.")
        << mode;
    EXPECT_EQ(rig.Texts().size(), mode == kTransferInfo ? 1 : 3) << mode;
  }
}

TEST(TransferEngineTimeouts, EachHandshakeStepHasThreeTriesOfItsOwn) {
  EngineRig rig;
  LoadRadio(rig.radio, kEditionA, 0, {});
  rig.link.SetDeliveryPlan(DropReplies({{"PROGRAM", 2}, {"ID", 2}, {"R 3D40", 2}}));

  rig.commands->mnuProRead_Click();

  EXPECT_EQ(rig.Count("PROGRAM"), 3);
  EXPECT_EQ(rig.Count("ID"), 3);
  EXPECT_EQ(rig.Count("R 3D40"), 3);
  EXPECT_EQ(rig.Texts().back(), "Read finished.");
  EXPECT_EQ(rig.Texts().size(), 2);
}

TEST(TransferEngineTimeouts, ThePasswordStepAsksWithThePortLeftOpen) {
  EngineRig rig;
  LoadRadio(rig.radio, kEditionA, 0, {});
  rig.link.SetDeliveryPlan(DropReplies({{"R 3D40", 3}}));
  rig.ui.answers = {UiAnswer::Ok, UiAnswer::Retry};

  rig.commands->mnuProRead_Click();

  // Retry in the password step runs the handshake again on the open port.
  EXPECT_EQ(rig.portOpenAtBox[1], true);
  EXPECT_EQ(rig.link.OpenCount(), 1);
  EXPECT_EQ(rig.Count("PROGRAM"), 2);
  EXPECT_EQ(rig.Count("R 3D40"), 4);
  EXPECT_EQ(rig.Texts().back(), "Read finished.");
}

TEST(TransferEngineTimeouts, BadChecksumsAreResentAtMostThreeTimesPerBlock) {
  EngineRig rig;
  const auto blocks = LoadRadio(rig.radio, kEditionA, 0, {});
  // The password block twice, then the first bitmap block twice.
  rig.radio.options().badChecksums = 2;
  int corrupt = 2;
  rig.link.SetDeliveryPlan([&](const QByteArray& sent, const QByteArray& echo, QByteArray reply) {
    if (FrameName(sent) == "R 3250" && corrupt > 0) {
      --corrupt;
      reply[20] = static_cast<char>(reply.at(20) + 1);
    }
    return QList<MemoryLink::Chunk>{{echo + reply, 0}};
  });

  rig.commands->mnuProRead_Click();

  EXPECT_EQ(rig.Count("R 3D40"), 3);
  EXPECT_EQ(rig.Count("R 3250"), 3);
  EXPECT_EQ(rig.Count("R 3240"), 1);
  EXPECT_EQ(rig.Texts().back(), "Read finished.");
  ExpectImageIsRadioMemory(rig.data().image, rig.radio, blocks);
}

TEST(TransferEngineTimeouts, RetryInTheBlockPhaseResumesWithTheBlockThatTimedOut) {
  for (int mode : {kTransferRead, kTransferWrite, kTransferInfo}) {
    EngineRig rig;
    const auto blocks = LoadRadio(rig.radio, kEditionA, 0, {});
    const std::string stuck = mode == kTransferRead    ? "R 0010"
                              : mode == kTransferWrite ? "W 1900"
                                                       : "R 3D50";
    rig.link.SetDeliveryPlan(DropReplies({{stuck, 3}}));
    rig.ui.answers = {UiAnswer::Ok, UiAnswer::Retry};
    if (mode == kTransferInfo) rig.ui.answers = {UiAnswer::Retry};

    rig.Run(mode);

    // Three sends, the question, the handshake again, then that same block.
    const Log log = rig.Log();
    const auto first = std::find(log.begin(), log.end(), stuck);
    ASSERT_NE(first, log.end()) << mode;
    EXPECT_EQ(Log(first, first + 7), (Log{stuck, stuck, stuck, "PROGRAM", "ID", "R 3D40", stuck}))
        << mode;
    EXPECT_EQ(log.back(), "END") << mode;
    // A write that met a time-out is read back before it reports: its
    // closing message starts with the described one.
    EXPECT_EQ(rig.Texts().last().section("\r\n", 0, 0), mode == kTransferRead ? "Read finished."
                                                        : mode == kTransferWrite
                                                            ? "Write finished."
                                                            : "The radio does not answer.")
        << mode;
    if (mode == kTransferRead) ExpectImageIsRadioMemory(rig.data().image, rig.radio, blocks);
    if (mode == kTransferInfo) {
      for (int a = kInfoBlock; a < kInfoBlock + kInfoBlockSize; ++a)
        ASSERT_EQ(rig.data().image[a], rig.radio.memory()[a]) << std::hex << a;
      EXPECT_EQ(rig.calls.back(), "showModelInfo");
    }
  }
}

TEST(TransferEngineTimeouts, AnInformationBlockThatNeverArrivesEndsLikeAFailedRead) {
  EngineRig rig;
  rig.link.SetDeliveryPlan(DropReplies({{"R 3D80", 3}}));
  rig.ui.answers = {UiAnswer::Cancel};

  ASSERT_TRUE(rig.ReadInfo());

  EXPECT_EQ(rig.Count("R 3D80"), 3);
  EXPECT_EQ(rig.Texts(), (QStringList{"The radio does not answer.", "Information read failed."}));
  EXPECT_EQ(rig.finished, -1);
  EXPECT_FALSE(rig.link.IsOpen());
}

TEST(TransferEngineTimeouts, ARadioThatDoesNotAnswerEndStillSucceeds) {
  for (int mode : {kTransferRead, kTransferWrite}) {
    EngineRig rig;
    LoadRadio(rig.radio, kEditionA, 0, {});
    rig.radio.options().answerEnd = false;
    rig.Run(mode);
    EXPECT_EQ(rig.Count("END"), 1) << mode;
    EXPECT_EQ(rig.Texts().back(), mode == kTransferRead ? "Read finished." : "Write finished.");
  }
}

// ------------------------------------------------------------ replies

TEST(TransferEngineReplies, AReplyInTwoPartsIsReadWhole) {
  EngineRig plain(kEditionA, kPatientWaitMs);
  const auto blocks = LoadRadio(plain.radio, kEditionA, 0, {{5, 149.1}});
  plain.commands->mnuProRead_Click();

  EngineRig rig(kEditionA, kPatientWaitMs);
  LoadRadio(rig.radio, kEditionA, 0, {{5, 149.1}});
  int splits = 0;
  rig.link.SetDeliveryPlan([&](const QByteArray&, const QByteArray& echo, const QByteArray& reply) {
    ++splits;
    const qsizetype half = reply.size() / 2;
    return QList<MemoryLink::Chunk>{{echo + reply.left(half), 0}, {reply.mid(half), 5}};
  });
  rig.commands->mnuProRead_Click();

  EXPECT_GT(splits, 10);
  // The same requests as without the split: nothing was dropped or resent.
  EXPECT_EQ(rig.Log(), plain.Log());
  EXPECT_EQ(rig.Texts().back(), "Read finished.");
  ExpectImageIsRadioMemory(rig.data().image, rig.radio, blocks);
}

TEST(TransferEngineReplies, ResendRequestsDoNotUseUpTheTries) {
  EngineRig rig;
  // Five "send it again" for the first block: more than three tries.
  rig.radio.options().resendRequests = 5;
  // The next block still has all its three tries.
  rig.link.SetDeliveryPlan(DropReplies({{"W 0010", 2}}));

  rig.commands->MnuProWrite_Click();

  EXPECT_EQ(rig.Count("W 0000"), 6);
  EXPECT_EQ(rig.Count("W 0010"), 3);
  // Read back after the trouble, then reported.
  EXPECT_EQ(rig.Texts().back().section("\r\n", 0, 0), "Write finished.");
  EXPECT_EQ(rig.Texts().size(), 2);
  for (int a : {0x0000, 0x0010})
    for (int i = 0; i < 16; ++i) ASSERT_EQ(rig.radio.memory()[a + i], rig.data().image[a + i]);
}

// A radio that asks for every block again, for ever: a run of ten requests
// counts as one unanswered send, so the block's three tries end in the
// Retry/Cancel question, and Retry gives the block the same bounded run again.
TEST(TransferEngineReplies, ARadioThatAlwaysAsksAgainEndsInRetryOrCancel) {
  struct Case {
    const char* name;
    std::vector<UiAnswer> answers;  // to each "does not answer" question
  };
  for (const Case& c : {Case{"cancel", {UiAnswer::Cancel}},
                        Case{"retry then cancel", {UiAnswer::Retry, UiAnswer::Cancel}}}) {
    SCOPED_TRACE(c.name);
    EngineRig rig;
    const RadioImage before = rig.radio.memory();
    rig.radio.options().resendRequests = 1 << 30;
    // The described question first, unchanged; below it, that the radio
    // answered, asking for the block again and again. The write's failure
    // says the same.
    const QString askedAgain = rig.Msg(7755).arg(QStringLiteral("0000"));
    const QString question = rig.Msg(2003) + QStringLiteral("\r\n") + askedAgain;
    size_t asked = 0;
    rig.onBox = [&](const ShownBox& box) {
      if (box.text == question && asked < c.answers.size())
        rig.ui.answers.push_back(c.answers[asked++]);
    };

    rig.commands->MnuProWrite_Click();

    EXPECT_EQ(asked, c.answers.size());
    EXPECT_EQ(rig.Texts().count(question), static_cast<qsizetype>(c.answers.size()));
    EXPECT_EQ(rig.Texts().back(), QStringLiteral("Write failed.\r\n") + askedAgain);
    // Ten sends per try, three tries per round; nothing else was sent.
    EXPECT_EQ(rig.Count("W 0000"), 30 * static_cast<int>(c.answers.size()));
    EXPECT_EQ(rig.Count("W 0010"), 0);
    EXPECT_TRUE(rig.engine->Result().trouble);
    EXPECT_FALSE(rig.engine->Busy());
    for (int a = 0; a < kImageSize; ++a) ASSERT_EQ(rig.radio.memory()[a], before[a]) << a;
  }
}

// A write the radio stops answering: where it had already taken blocks, the
// failure says that it now holds part of the new data and part of the old,
// and to write again; a radio that took nothing is not said to hold anything
// new. Silence is no resend request, so the question stays as described.
TEST(TransferEngineReplies, AWriteThatEndsPartWaySaysWhatTheRadioNowHolds) {
  struct Case {
    const char* silentAt;
    QString failure;
  };
  for (const Case& c : {Case{"W 0000", QStringLiteral("Write failed.")},
                        Case{"W 0010", QStringLiteral("Write failed.\r\nThe radio holds part of "
                                                      "each: write again.")}}) {
    SCOPED_TRACE(c.silentAt);
    EngineRig rig;
    rig.link.SetDeliveryPlan(DropReplies({{c.silentAt, 3}}));
    rig.onBox = [&](const ShownBox& box) {
      if (box.text == rig.Msg(2003)) rig.ui.answers.push_back(UiAnswer::Cancel);
    };

    rig.commands->MnuProWrite_Click();

    EXPECT_EQ(rig.Texts().count(rig.Msg(2003)), 1);
    EXPECT_EQ(rig.Texts().back(), c.failure);
  }
}

// Where the bound lies: each full run of ten requests costs the block one of
// its three tries; the third full run is the question.
TEST(TransferEngineReplies, EachRunOfTenResendRequestsCostsOneTry) {
  struct Case {
    int requests;  // the first block is answered 0A this many times
    int sends;     // sends of the first block
    bool finished;
  };
  for (const Case& c : {Case{9, 10, true}, Case{10, 11, true}, Case{19, 20, true},
                        Case{29, 30, true}, Case{30, 30, false}}) {
    SCOPED_TRACE(c.requests);
    EngineRig rig;
    rig.radio.options().resendRequests = c.requests;
    const QString question =
        rig.Msg(2003) + QStringLiteral("\r\n") + rig.Msg(7755).arg(QStringLiteral("0000"));
    rig.ui.always[question] = UiAnswer::Cancel;

    rig.commands->MnuProWrite_Click();

    EXPECT_EQ(rig.Count("W 0000"), c.sends);
    EXPECT_EQ(rig.Texts().contains(question), !c.finished);
    EXPECT_EQ(rig.Texts().back().section("\r\n", 0, 0),
              c.finished ? "Write finished." : "Write failed.");
  }
}

TEST(TransferEngineReplies, ResendRequestOutsideAWriteIsIgnored) {
  EngineRig rig;
  LoadRadio(rig.radio, kEditionA, 0, {});
  // A 0A answer to "END" of a read: there is no write block to send again.
  rig.link.SetDeliveryPlan(
      [](const QByteArray& sent, const QByteArray& echo, const QByteArray& reply) {
        if (sent == "END") return QList<MemoryLink::Chunk>{{echo + Bytes({0x0A}), 0}};
        return QList<MemoryLink::Chunk>{{echo + reply, 0}};
      });

  rig.commands->mnuProRead_Click();

  for (const QByteArray& f : rig.link.Written()) EXPECT_NE(f.at(0), 'W');
  EXPECT_EQ(rig.Count("END"), 1);
  EXPECT_EQ(rig.Texts().back(), "Read finished.");
}

TEST(TransferEngineReplies, ALateByteBeforeTheEchoIsNotTakenForTheAcknowledge) {
  EngineRig rig;
  for (int i = 0; i < 16; ++i) rig.radio.memory()[0x0010 + i] = 0x5A;
  bool stray = true;
  rig.link.SetDeliveryPlan(
      [&](const QByteArray& sent, const QByteArray& echo, const QByteArray& reply) {
        if (FrameName(sent) == "W 0000") {
          // The radio will refuse the next block once ("send it again")...
          rig.radio.options().resendRequests = 1;
        }
        if (FrameName(sent) == "W 0010" && stray) {
          stray = false;
          // ...while a late acknowledge of the block before lands in front of the
          // echo. The write frame ends in 06 itself, so the bytes now end in an
          // 06 exactly where the radio's answer would be.
          return QList<MemoryLink::Chunk>{{Bytes({0x06}) + echo, 0}, {reply, 5}};
        }
        return QList<MemoryLink::Chunk>{{echo + reply, 0}};
      });

  rig.commands->MnuProWrite_Click();

  // The block was sent again after the time-out and is in the radio.
  EXPECT_EQ(rig.Count("W 0010"), 2);
  for (int i = 0; i < 16; ++i)
    ASSERT_EQ(rig.radio.memory()[0x0010 + i], rig.data().image[0x0010 + i]) << i;
  // The stray byte made the program read the write back before reporting.
  EXPECT_EQ(rig.Texts().back().section("\r\n", 0, 0), "Write finished.");
  EXPECT_EQ(rig.Count("END"), 2);
}

TEST(TransferEngineReplies, BytesArrivingDuringTheRetryQuestionDoNotMoveTheTransfer) {
  EngineRig rig;
  LoadRadio(rig.radio, kEditionA, 0, {});
  rig.link.SetDeliveryPlan(DropReplies({{"R 3250", 3}}));
  rig.onBox = [&](const ShownBox& box) {
    if (box.text != "The radio does not answer.") return;
    // The answer to the request that timed out comes in while the user looks
    // at the question (the box runs its own event loop meanwhile).
    QByteArray reply = Bytes({'R', 0x32, 0x50, 0x10, 'W', 0x32, 0x50, 0x10});
    unsigned sum = 0x32 + 0x50 + 0x10;
    for (int i = 0; i < 16; ++i) {
      reply.append(static_cast<char>(rig.radio.memory()[0x3250 + i]));
      sum += rig.radio.memory()[0x3250 + i];
    }
    reply += Bytes({static_cast<int>(sum & 0xFF), 0x06});
    rig.link.Inject(reply);
    QEventLoop box_loop;
    QTimer::singleShot(0, &box_loop, &QEventLoop::quit);
    box_loop.exec();
    rig.ui.answers = {UiAnswer::Cancel};
  };

  rig.commands->mnuProRead_Click();

  EXPECT_EQ(rig.Count("R 3260"), 0);
  EXPECT_EQ(rig.Texts().back(), "Read failed.");
}

// ------------------------------------------------------------ the port

TEST(TransferEnginePort, APortThatCannotBeOpenedShowsTheReason) {
  struct Case {
    int comPort;
    QString failure;
    QString expected;
  };
  for (const Case& c :
       {Case{3, "Access denied: another program uses the port.",
             "The serial port cannot be opened.\r\nAccess denied: another program uses the port."},
        Case{0, "", "The serial port cannot be opened.\r\nThe serial port does not exist."}}) {
    for (int mode : {kTransferRead, kTransferWrite, kTransferInfo}) {
      EngineRig rig;
      rig.app->comPort = static_cast<int16_t>(c.comPort);
      rig.link.SetOpenFailure(c.failure);
      if (mode == kTransferRead) rig.commands->mnuProRead_Click();
      if (mode == kTransferWrite) rig.commands->MnuProWrite_Click();
      if (mode == kTransferInfo) rig.commands->ReadRMGDataFromRadio();
      EXPECT_EQ(rig.Texts(), QStringList{c.expected}) << mode;
      EXPECT_TRUE(rig.Log().empty());
      EXPECT_EQ(rig.data().transferMode, kTransferIdle);
      EXPECT_FALSE(rig.engine->Busy());
    }
  }
}

TEST(TransferEnginePort, APortLostBeforeRetryEndsTheTransfer) {
  EngineRig rig;
  rig.radio.options().silent = true;
  rig.ui.answers = {UiAnswer::Ok, UiAnswer::Retry};
  rig.onBox = [&](const ShownBox& box) {
    if (box.text == "The radio does not answer.") rig.link.SetOpenFailure("The cable was pulled.");
  };

  rig.commands->mnuProRead_Click();

  EXPECT_EQ(
      rig.Texts().mid(1),
      (QStringList{"The radio does not answer.",
                   "The serial port cannot be opened.\r\nThe cable was pulled.", "Read failed."}));
  EXPECT_EQ(rig.data().transferMode, kTransferIdle);
}

TEST(TransferEnginePort, TheTimerIsNamedAndHasTheGivenPeriod) {
  // Real time: the period handed to the engine's own timer is what is checked,
  // and a driven rig gives the timer one it never reaches.
  EngineRig rig(kEditionA, 123, RigClock::Real);
  auto* timer = rig.engine->findChild<QTimer*>("WaitTimer");
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(timer, rig.engine->WaitTimer);
  EXPECT_EQ(timer->interval(), 123);
  EXPECT_FALSE(timer->isActive());
}

}  // namespace
}  // namespace kd52l::test
