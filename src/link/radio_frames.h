#pragma once
// The radio's framing, once for everything that talks to it (the transfer
// engine, the connection check): the frames the program sends, the replies it
// takes, the block checksum and the cable's echo. Pure functions on bytes.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>

namespace kd52l::frames {

constexpr char kAck = 0x06;
constexpr char kResend = 0x0A;
// Data bytes per read request and per write frame.
constexpr int kBlockLength = 16;
// "W", the address (2 bytes), the length, the data, the checksum, 06.
constexpr int kBlockReplyLength = kBlockLength + 6;
constexpr int kIdentReplyLength = 16;
// Where the programming password is: the block at 0x3D40, data bytes 12..15.
constexpr int kPasswordBlock = 0x3D40;
constexpr int kPasswordOffset = 12;
constexpr int kPasswordLength = 4;

// "PROGRAM" and the radio family's answer to it: its maker code, then 06.
const QByteArray& ProgramFrame();
const QByteArray& ProgramAnswer();
QByteArray IdentRequest();
QByteArray EndFrame();
// "R", the address high byte first, the read length.
QByteArray ReadRequest(int address);
QByteArray PasswordRequest();
// "W", the address, the length, `data` (16 bytes), the checksum, 06.
QByteArray WriteFrame(int address, const QByteArray& data);

// The sum of bytes [from, to) modulo 256: the radio's block checksum.
uint8_t Checksum(const QByteArray& bytes, qsizetype from, qsizetype to);

// The reply behind the cable's echo of `sent`: nullopt when `received` does
// not start with the echo (a late answer or a stray byte in front would shift
// every byte after it).
std::optional<QByteArray> AfterEcho(const QByteArray& received, const QByteArray& sent);

// A block reply for `address`: "W", the address, a length n, n data bytes,
// the right checksum and 06, exactly n + 6 bytes, at least a whole block.
bool IsBlockReply(const QByteArray& reply, int address);
// An identification reply: 16 bytes, "I" first, 06 last.
bool IsIdentReply(const QByteArray& reply);

struct Identification {
  std::string model;  // up to the first 00 or FF
  uint8_t bandVariant = 0;
  std::string version;  // 00 and FF skipped wherever they stand
};
// Whether the model and version fields hold only what a model or version text
// can: printable ASCII, or the fillers 00 and FF. A control or non-ASCII byte
// there is a line fault, not another radio.
bool IdentTextsReadable(const QByteArray& reply);
// What an identification reply says (IsIdentReply must hold).
Identification ParseIdentification(const QByteArray& reply);

// The programming password held in a password-block reply (IsBlockReply
// must hold), up to the first 00 or FF, as raw bytes.
QByteArray PasswordBytes(const QByteArray& reply);

// Text from the radio as it can be shown: printable ASCII as it is, any
// other byte as \xNN.
QString EscapedText(const std::string& text);
// Bytes as "50 52 4F": the hex the logs and messages show.
QString Hex(const QByteArray& bytes);

}  // namespace kd52l::frames
