/*
 * Builds the byte frames the program sends to the radio and checks the replies it gets back, with
 * no state shared between calls. Requests and write frames share one layout: a command letter, the
 * address high byte first, the length, then for a write the data, the checksum and the ack. A
 * reply is first taken out from behind the cable's echo with AfterEcho, then its shape and
 * checksum are checked, and only then is it parsed.
 */
#include "link/radio_frames.h"

namespace kd52l::frames {

namespace {

// Reads the byte as unsigned, so comparisons with 0xFF and the sums never see a negative char.
uint8_t At(const QByteArray& bytes, qsizetype i) {
  return static_cast<uint8_t>(bytes.at(i));
}

}  // namespace

const QByteArray& ProgramFrame() {
  // Built once, on the first call, and returned by reference.
  static const QByteArray frame("PROGRAM");
  return frame;
}

const QByteArray& ProgramAnswer() {
  static const QByteArray answer("KD\x06", 3);
  return answer;
}

QByteArray IdentRequest() {
  return QByteArray(1, '\x02');
}

QByteArray EndFrame() {
  return QByteArrayLiteral("END");
}

QByteArray ReadRequest(int address) {
  QByteArray frame(4, '\0');
  frame[0] = 'R';
  // High byte first: 0x3D40 gives 3D then 40; any bits above 16 are dropped.
  frame[1] = static_cast<char>((address >> 8) & 0xFF);
  frame[2] = static_cast<char>(address & 0xFF);
  frame[3] = static_cast<char>(kBlockLength);
  return frame;
}

QByteArray PasswordRequest() {
  return ReadRequest(kPasswordBlock);
}

QByteArray WriteFrame(int address, const QByteArray& data) {
  QByteArray frame(4 + kBlockLength + 2, '\0');
  frame[0] = 'W';
  frame[1] = static_cast<char>((address >> 8) & 0xFF);
  frame[2] = static_cast<char>(address & 0xFF);
  frame[3] = static_cast<char>(kBlockLength);
  // Data shorter than 16 bytes leaves zero bytes behind it; any byte past 16 is ignored.
  for (int i = 0; i < kBlockLength && i < data.size(); ++i) frame[4 + i] = data.at(i);
  // The sum runs from the address (index 1) to the end of the data, so the "W" is not counted.
  frame[4 + kBlockLength] = static_cast<char>(Checksum(frame, 1, 4 + kBlockLength));
  frame[5 + kBlockLength] = kAck;
  return frame;
}

uint8_t Checksum(const QByteArray& bytes, qsizetype from, qsizetype to) {
  unsigned sum = 0;
  for (qsizetype i = from; i < to; ++i) sum += At(bytes, i);
  return static_cast<uint8_t>(sum & 0xFF);
}

std::optional<QByteArray> AfterEcho(const QByteArray& received, const QByteArray& sent) {
  // The whole echo must come first: if 4 bytes were sent and 26 received, the reply is the last
  // 22.
  if (received.size() < sent.size() || !received.startsWith(sent)) return std::nullopt;
  return received.mid(sent.size());
}

bool IsBlockReply(const QByteArray& reply, int address) {
  const qsizetype n = reply.size();
  if (n < kBlockReplyLength || At(reply, 0) != 'W') return false;
  if ((At(reply, 1) << 8 | At(reply, 2)) != address) return false;
  const int length = At(reply, 3);
  // The length comes from the reply itself, and the size must match it exactly: a length of 16
  // needs 22 bytes.
  if (n != length + 6 || At(reply, n - 1) != static_cast<uint8_t>(kAck)) return false;
  return Checksum(reply, 1, 4 + length) == At(reply, 4 + length);
}

bool IsIdentReply(const QByteArray& reply) {
  return reply.size() == kIdentReplyLength && At(reply, 0) == 'I' &&
         At(reply, kIdentReplyLength - 1) == static_cast<uint8_t>(kAck);
}

bool IdentTextsReadable(const QByteArray& reply) {
  // Offsets 1..7 the model, 9..12 the version; 8 is the band variant.
  for (int i = 1; i <= 12; ++i) {
    // The band variant may hold any value.
    if (i == 8) continue;
    const uint8_t b = At(reply, i);
    if (b == 0x00 || b == 0xFF) continue;
    if (b < 0x20 || b > 0x7E) return false;
  }
  return true;
}

Identification ParseIdentification(const QByteArray& reply) {
  Identification id;
  for (int i = 1; i <= 7; ++i) {
    const uint8_t b = At(reply, i);
    if (b == 0x00 || b == 0xFF) break;
    id.model.push_back(static_cast<char>(b));
  }
  id.bandVariant = At(reply, 8);
  for (int i = 9; i <= 12; ++i) {
    const uint8_t b = At(reply, i);
    if (b != 0x00 && b != 0xFF) id.version.push_back(static_cast<char>(b));
  }
  return id;
}

QByteArray PasswordBytes(const QByteArray& reply) {
  QByteArray stored;
  for (int i = kPasswordOffset; i < kPasswordOffset + kPasswordLength; ++i) {
    // The 4 skips the "W", the address and the length, so offsets 12..15 are reply bytes 16..19.
    const uint8_t b = At(reply, 4 + i);
    if (b == 0x00 || b == 0xFF) break;
    stored.append(static_cast<char>(b));
  }
  return stored;
}

QString EscapedText(const std::string& text) {
  QString shown;
  for (const char c : text) {
    const auto b = static_cast<uint8_t>(c);
    if (b >= 0x20 && b <= 0x7E) {
      shown += QLatin1Char(c);
    } else {
      // Byte 0A is shown as \x0a, in lowercase hex with two digits.
      shown += QStringLiteral("\\x%1").arg(b, 2, 16, QLatin1Char('0'));
    }
  }
  return shown;
}

QString Hex(const QByteArray& bytes) {
  return QString::fromLatin1(bytes.toHex(' ')).toUpper();
}

}  // namespace kd52l::frames
