// The simulated radio speaks the programming protocol byte for byte, since the
// radio-sim tool puts the same class in front of the real serial path.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/edition_profile.h"
#include "radio-sim/simulated_radio.h"

namespace kd52l {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes B(std::initializer_list<int> values) {
  Bytes b;
  for (int v : values) b.push_back(static_cast<uint8_t>(v));
  return b;
}
Bytes B(const std::string& text) {
  return Bytes(text.begin(), text.end());
}
Bytes Cat(const Bytes& a, const Bytes& b) {
  Bytes all = a;
  all.insert(all.end(), b.begin(), b.end());
  return all;
}

uint8_t Sum(const Bytes& bytes, size_t from, size_t to) {
  unsigned s = 0;
  for (size_t i = from; i < to; ++i) s += bytes[i];
  return static_cast<uint8_t>(s & 0xFF);
}

Bytes ReadFrame(int address) {
  return B({'R', address >> 8, address & 0xFF, 16});
}

Bytes WriteFrame(int address, uint8_t fill) {
  Bytes f = B({'W', address >> 8, address & 0xFF, 16});
  for (int i = 0; i < 16; ++i) f.push_back(static_cast<uint8_t>(fill + i));
  f.push_back(Sum(f, 1, f.size()));
  f.push_back(0x06);
  return f;
}

// A radio already in programming mode.
SimulatedRadio Programming(SimulatedRadioOptions options = {}) {
  SimulatedRadio radio(std::move(options));
  radio.Feed(B("PROGRAM"));
  radio.ClearLog();
  return radio;
}

std::vector<uint8_t> ReplyTo(SimulatedRadio& radio, const Bytes& frame) {
  return radio.Respond(frame).reply;
}

TEST(SimulatedRadio, EchoesEveryByteAndAcknowledgesProgramWithItsMakerCode) {
  SimulatedRadio radio;
  EXPECT_EQ(radio.Feed(B("PROGRAM")), Cat(B("PROGRAM"), B({'K', 'D', 0x06})));
  EXPECT_TRUE(radio.InProgrammingMode());
  EXPECT_EQ(radio.log(), std::vector<std::string>{"PROGRAM"});
}

TEST(SimulatedRadio, OutsideProgrammingModeOnlyEchoes) {
  SimulatedRadio radio;
  const Bytes frames = Cat(B({0x02}), Cat(ReadFrame(0x3D40), B("END")));
  EXPECT_EQ(radio.Feed(frames), frames);
  EXPECT_TRUE(radio.log().empty());
}

TEST(SimulatedRadio, IdentifiesAsARadioOfEitherEdition) {
  struct Case {
    const EditionProfile* profile;
    Bytes model;
    uint8_t band;
  };
  for (const Case& c : {Case{&kEditionA, B({'K', 'D', '5', '2', 'L', 0xFF, 0xFF}), 0},
                        Case{&kEditionB, B("MR-412K"), 1}}) {
    SimulatedRadio radio = Programming(SimulatedRadio::OptionsFor(*c.profile));
    const Bytes expected =
        Cat(Cat(B({'I'}), c.model), Cat(B({c.band}), B({'V', '1', '0', '0', 0, 0, 0x06})));
    EXPECT_EQ(ReplyTo(radio, B({0x02})), expected) << c.profile->edition;
    EXPECT_EQ(expected.size(), 16u);
  }
}

TEST(SimulatedRadio, ShortModelAndVersionAreFilled) {
  SimulatedRadioOptions o;
  o.modelFiller = 0x00;
  o.version = "V1";
  SimulatedRadio radio = Programming(o);
  EXPECT_EQ(ReplyTo(radio, B({0x02})),
            B({'I', 'K', 'D', '5', '2', 'L', 0, 0, 0, 'V', '1', 0xFF, 0xFF, 0, 0, 0x06}));
}

TEST(SimulatedRadio, AnswersAReadWithTheBlockAndItsChecksum) {
  SimulatedRadio radio = Programming();
  for (int i = 0; i < 16; ++i) radio.memory()[0x1900 + i] = static_cast<uint8_t>(0xF0 + i);
  const Bytes reply = ReplyTo(radio, ReadFrame(0x1900));
  ASSERT_EQ(reply.size(), 22u);
  EXPECT_EQ(Bytes(reply.begin(), reply.begin() + 4), B({'W', 0x19, 0x00, 0x10}));
  for (int i = 0; i < 16; ++i) EXPECT_EQ(reply[4 + i], 0xF0 + i);
  EXPECT_EQ(reply[20], Sum(reply, 1, 20));
  EXPECT_EQ(reply[21], 0x06);
  EXPECT_EQ(radio.log(), std::vector<std::string>{"R 1900"});
}

TEST(SimulatedRadio, StoresAnIntactWriteBlockAndAsksAgainForADamagedOne) {
  SimulatedRadio radio = Programming();
  EXPECT_EQ(ReplyTo(radio, WriteFrame(0x0010, 0x40)), B({0x06}));
  for (int i = 0; i < 16; ++i) EXPECT_EQ(radio.memory()[0x0010 + i], 0x40 + i);

  Bytes damaged = WriteFrame(0x0020, 0x10);
  damaged[20] ^= 0x01;
  EXPECT_EQ(ReplyTo(radio, damaged), B({0x0A}));
  EXPECT_EQ(radio.memory()[0x0020], 0);
  EXPECT_EQ(radio.log(), (std::vector<std::string>{"W 0010", "W 0020"}));
}

TEST(SimulatedRadio, FramesMayArriveInPiecesAndJunkIsSkipped) {
  SimulatedRadio pieces;
  const Bytes session = Cat(Cat(B("PROGRAM"), B({0x02})), Cat(ReadFrame(0x3240), B("END")));
  const Bytes expected = SimulatedRadio().Respond(session).reply;
  const Bytes sent = Cat(B({0x55, 'P', 'X'}), session);
  Bytes echo, reply;
  for (uint8_t b : sent) {
    const RadioOutput out = pieces.Respond(Bytes{b});
    echo.insert(echo.end(), out.echo.begin(), out.echo.end());
    reply.insert(reply.end(), out.reply.begin(), out.reply.end());
  }
  EXPECT_EQ(echo, sent);
  EXPECT_EQ(reply, expected);
  EXPECT_EQ(expected.size(), 3u + 16 + 22 + 1);
  EXPECT_EQ(pieces.log(), (std::vector<std::string>{"PROGRAM", "ID", "R 3240", "END"}));
  EXPECT_FALSE(pieces.InProgrammingMode());
}

TEST(SimulatedRadio, DropPartialFrameForgetsAnUnfinishedFrame) {
  SimulatedRadio radio = Programming();
  radio.Feed(B({'W', 0x00, 0x00}));
  radio.DropPartialFrame();
  EXPECT_EQ(ReplyTo(radio, B({0x02})).size(), 16u);
}

TEST(SimulatedRadio, PasswordFieldHoldsUpToFourCharactersThenErasedBytes) {
  SimulatedRadio radio;
  radio.SetPassword("ab");
  EXPECT_EQ(radio.memory().Span(0x3D4C, 4)[0], 'a');
  EXPECT_EQ(radio.memory()[0x3D4D], 'b');
  EXPECT_EQ(radio.memory()[0x3D4E], 0xFF);
  EXPECT_EQ(radio.memory()[0x3D4F], 0xFF);
  radio.SetPassword("");
  EXPECT_EQ(radio.memory()[0x3D4C], 0xFF);
}

TEST(SimulatedRadio, FaultsShapeTheReplies) {
  struct Case {
    const char* name;
    void (*set)(SimulatedRadioOptions&);
    std::vector<Bytes> frames;
    std::vector<Bytes> replies;  // per frame; {} = no reply
    bool blockStored;            // memory at 0x0000 after the frames
  };
  const Bytes w = WriteFrame(0x0000, 0x30);
  const Bytes ack = B({0x06});
  const Bytes again = B({0x0A});
  const std::vector<Case> cases = {
      {"silent", [](SimulatedRadioOptions& o) { o.silent = true; }, {B({0x02}), w}, {{}, {}}, true},
      {"dropReplies", [](SimulatedRadioOptions& o) { o.dropReplies = 1; }, {w, w}, {{}, ack}, true},
      {"resendRequests",
       [](SimulatedRadioOptions& o) { o.resendRequests = 2; },
       {w, w, w},
       {again, again, ack},
       true},
      {"ignoreWriteBlocks",
       [](SimulatedRadioOptions& o) { o.ignoreWriteBlocks = 1; },
       {w},
       {ack},
       false},
      {"answerEnd", [](SimulatedRadioOptions& o) { o.answerEnd = false; }, {B("END")}, {{}}, false},
  };
  for (const Case& c : cases) {
    SimulatedRadio radio = Programming();
    c.set(radio.options());
    for (size_t i = 0; i < c.frames.size(); ++i) {
      const RadioOutput out = radio.Respond(c.frames[i]);
      EXPECT_EQ(out.echo, c.frames[i]) << c.name;
      EXPECT_EQ(out.reply, c.replies[i]) << c.name << " frame " << i;
    }
    EXPECT_EQ(radio.memory()[0x0000], c.blockStored ? 0x30 : 0x00) << c.name;
  }
}

// Faults of the line itself: what the program gets back tells it where the
// chain breaks, and the radio never takes up a frame it could not hear.
TEST(SimulatedRadio, LineFaultsShapeTheEcho) {
  struct Case {
    const char* name;
    void (*set)(SimulatedRadioOptions&);
    bool echoComesBack;  // as many bytes as were sent
    bool echoIntact;
  };
  const std::vector<Case> cases = {
      {"noEcho", [](SimulatedRadioOptions& o) { o.noEcho = true; }, false, false},
      {"garbageEcho", [](SimulatedRadioOptions& o) { o.garbageEcho = true; }, true, false},
  };
  for (const Case& c : cases) {
    SimulatedRadio radio;
    c.set(radio.options());
    for (const Bytes& frame : {B("PROGRAM"), B({0x02}), ReadFrame(0x3D40), B("END")}) {
      const RadioOutput out = radio.Respond(frame);
      EXPECT_EQ(out.echo.size(), c.echoComesBack ? frame.size() : 0u) << c.name;
      if (c.echoComesBack) {
        for (size_t i = 0; i < frame.size(); ++i)
          EXPECT_EQ(out.echo[i] == frame[i], c.echoIntact) << c.name << " byte " << i;
      }
      EXPECT_TRUE(out.reply.empty()) << c.name;
    }
    EXPECT_FALSE(radio.InProgrammingMode()) << c.name;
    EXPECT_TRUE(radio.log().empty()) << c.name;
  }
}

TEST(SimulatedRadio, BadChecksumsSpoilOnlyTheNextBlockReplies) {
  SimulatedRadioOptions o;
  o.badChecksums = 1;
  SimulatedRadio radio = Programming(o);
  const Bytes bad = ReplyTo(radio, ReadFrame(0x3D40));
  const Bytes good = ReplyTo(radio, ReadFrame(0x3D40));
  EXPECT_NE(bad[20], Sum(bad, 1, 20));
  EXPECT_EQ(good[20], Sum(good, 1, 20));
  EXPECT_EQ(Bytes(bad.begin(), bad.begin() + 20), Bytes(good.begin(), good.begin() + 20));
}

}  // namespace
}  // namespace kd52l
