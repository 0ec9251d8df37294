// The radio's framing: the frames sent, the replies taken, the checksum and
// the echo, as the engine and the connection check both use them.

#include "link/radio_frames.h"

#include <gtest/gtest.h>

namespace kd52l::frames {
namespace {

QByteArray Bytes(std::initializer_list<int> values) {
  QByteArray b;
  for (int v : values) b.append(static_cast<char>(v));
  return b;
}

// A block reply as the radio sends it, with data 0, 1, 2, ... 15 unless given.
QByteArray BlockReply(int address, QByteArray data = {}) {
  if (data.isEmpty())
    for (int i = 0; i < kBlockLength; ++i) data.append(static_cast<char>(i));
  QByteArray reply = Bytes({'W', address >> 8, address & 0xFF, static_cast<int>(data.size())});
  reply += data;
  reply.append(static_cast<char>(Checksum(reply, 1, reply.size())));
  reply.append(kAck);
  return reply;
}

TEST(RadioFrames, RequestsHaveTheirFixedBytes) {
  EXPECT_EQ(ProgramFrame(), QByteArray("PROGRAM"));
  EXPECT_EQ(ReadRequest(0x1230), Bytes({'R', 0x12, 0x30, 0x10}));
  EXPECT_EQ(PasswordRequest(), Bytes({'R', 0x3D, 0x40, 0x10}));
  EXPECT_EQ(EndFrame(), QByteArray("END"));
  const QByteArray frame = WriteFrame(0x0010, QByteArray(16, '\x01'));
  ASSERT_EQ(frame.size(), 22);
  // 0x00 + 0x10 + 0x10 + sixteen 0x01.
  EXPECT_EQ(static_cast<uint8_t>(frame[20]), 0x30);
  EXPECT_EQ(frame[21], kAck);
}

TEST(RadioFrames, ABlockReplyIsTakenOnlyWhole) {
  const QByteArray good = BlockReply(0x3D40);
  QByteArray badSum = good;
  badSum[20] = static_cast<char>(badSum[20] + 1);
  QByteArray noAck = good;
  noAck[21] = 0x00;
  struct Case {
    const char* name;
    QByteArray reply;
    int address;
    bool taken;
  } const cases[] = {
      {"good", good, 0x3D40, true},
      {"another address", good, 0x3D50, false},
      {"a wrong checksum", badSum, 0x3D40, false},
      {"no acknowledge", noAck, 0x3D40, false},
      {"cut short", good.left(21), 0x3D40, false},
      {"a byte too many", good + '\x06', 0x3D40, false},
      {"not a block", QByteArray(22, 'R'), 0x3D40, false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsBlockReply(c.reply, c.address), c.taken) << c.name;
}

TEST(RadioFrames, TheEchoMustComeFirst) {
  EXPECT_EQ(AfterEcho(QByteArray("END\x06"), "END"), QByteArray("\x06"));
  EXPECT_EQ(AfterEcho(QByteArray("END"), "END"), QByteArray());
  // A stray byte in front shifts everything: no reply.
  EXPECT_FALSE(AfterEcho(QByteArray("\x06"
                                    "END"),
                         "END")
                   .has_value());
  EXPECT_FALSE(AfterEcho(QByteArray("EN"), "END").has_value());
}

TEST(RadioFrames, IdentificationAndPasswordFields) {
  QByteArray ident =
      Bytes({'I', 'K', 'D', '5', '2', 'L', 0xFF, 0xFF, 2, 'V', '1', 0xFF, '0', 0x33, 0x44, kAck});
  ASSERT_TRUE(IsIdentReply(ident));
  const Identification id = ParseIdentification(ident);
  EXPECT_EQ(id.model, "KD52L");
  EXPECT_EQ(id.bandVariant, 2);
  // The filler inside the version is skipped, the rest keeps its order.
  EXPECT_EQ(id.version, "V10");
  EXPECT_FALSE(IsIdentReply(ident.left(15)));

  QByteArray data(16, '\xFF');
  data.replace(12, 3, "12\0", 3);
  EXPECT_EQ(PasswordBytes(BlockReply(0x3D40, data)), QByteArray("12"));
  EXPECT_TRUE(PasswordBytes(BlockReply(0x3D40, QByteArray(16, '\xFF'))).isEmpty());
}

}  // namespace
}  // namespace kd52l::frames
