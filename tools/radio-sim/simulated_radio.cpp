#include "radio-sim/simulated_radio.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "model/edition_profile.h"

namespace kd52l {

namespace {

constexpr std::string_view kProgram = "PROGRAM";
constexpr std::string_view kEnd = "END";
constexpr uint8_t kAck = 0x06;
constexpr uint8_t kResend = 0x0A;
constexpr uint8_t kIdentRequest = 0x02;

std::string Hex4(int address) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", address & 0xFFFF);
  return text;
}

// True while the bytes seen so far could still become `word`.
bool StartsLike(std::span<const uint8_t> bytes, std::string_view word) {
  const size_t n = std::min(bytes.size(), word.size());
  for (size_t i = 0; i < n; ++i) {
    if (bytes[i] != static_cast<uint8_t>(word[i])) return false;
  }
  return true;
}

uint8_t Checksum(std::span<const uint8_t> bytes) {
  unsigned sum = 0;
  for (uint8_t b : bytes) sum += b;
  return static_cast<uint8_t>(sum & 0xFF);
}

}  // namespace

SimulatedRadio::SimulatedRadio(SimulatedRadioOptions options) : options_(std::move(options)) {}

SimulatedRadioOptions SimulatedRadio::OptionsFor(const EditionProfile& profile) {
  SimulatedRadioOptions o;
  o.model = std::string(profile.modelString);
  o.bandVariant = static_cast<uint8_t>(profile.startBandVariant);
  return o;
}

void SimulatedRadio::SetPassword(const std::string& password) {
  for (int i = 0; i < 4; ++i) {
    memory_[kPasswordAddress + 12 + i] =
        i < static_cast<int>(password.size()) ? static_cast<uint8_t>(password[i]) : 0xFF;
  }
}

std::vector<uint8_t> SimulatedRadio::Feed(std::span<const uint8_t> bytes) {
  RadioOutput out = Respond(bytes);
  out.echo.insert(out.echo.end(), out.reply.begin(), out.reply.end());
  return out.echo;
}

RadioOutput SimulatedRadio::Respond(std::span<const uint8_t> bytes) {
  RadioOutput out;
  if (options_.noEcho) return out;
  if (options_.garbageEcho) {
    // Every byte comes back with bits flipped; the radio gets nothing whole.
    for (const uint8_t b : bytes) out.echo.push_back(static_cast<uint8_t>(b ^ 0xA5));
    return out;
  }
  out.echo.assign(bytes.begin(), bytes.end());
  pending_.insert(pending_.end(), bytes.begin(), bytes.end());
  for (;;) {
    const int length = FrameLength();
    if (length == 0) break;
    if (length < 0) {
      pending_.erase(pending_.begin());
      continue;
    }
    const std::vector<uint8_t> frame(pending_.begin(), pending_.begin() + length);
    pending_.erase(pending_.begin(), pending_.begin() + length);
    HandleFrame(frame, out.reply);
  }
  return out;
}

int SimulatedRadio::FrameLength() const {
  if (pending_.empty()) return 0;
  const std::span<const uint8_t> p(pending_);
  const uint8_t first = p[0];
  if (first == 'P') {
    if (!StartsLike(p, kProgram)) return -1;
    return p.size() >= kProgram.size() ? static_cast<int>(kProgram.size()) : 0;
  }
  // A radio outside programming mode listens for nothing but "PROGRAM".
  if (!programming_) return -1;
  switch (first) {
    case kIdentRequest:
      return 1;
    case 'R':
      return p.size() >= 4 ? 4 : 0;
    case 'W': {
      if (p.size() < 4) return 0;
      const int length = 4 + p[3] + 2;
      return static_cast<int>(p.size()) >= length ? length : 0;
    }
    case 'E':
      if (!StartsLike(p, kEnd)) return -1;
      return p.size() >= kEnd.size() ? static_cast<int>(kEnd.size()) : 0;
    default:
      return -1;
  }
}

void SimulatedRadio::SendReply(std::vector<uint8_t>& out, const std::vector<uint8_t>& reply) {
  if (options_.silent) return;
  if (options_.dropReplies > 0) {
    --options_.dropReplies;
    return;
  }
  out.insert(out.end(), reply.begin(), reply.end());
}

void SimulatedRadio::HandleFrame(std::span<const uint8_t> frame, std::vector<uint8_t>& out) {
  const uint8_t first = frame[0];
  if (first == 'P') {
    log_.emplace_back("PROGRAM");
    programming_ = true;
    std::vector<uint8_t> reply(options_.makerCode.begin(), options_.makerCode.end());
    reply.push_back(kAck);
    SendReply(out, reply);
    return;
  }
  if (first == kIdentRequest) {
    log_.emplace_back("ID");
    std::vector<uint8_t> reply{'I'};
    for (size_t i = 0; i < 7; ++i) {
      reply.push_back(i < options_.model.size() ? static_cast<uint8_t>(options_.model[i])
                                                : options_.modelFiller);
    }
    reply.push_back(options_.bandVariant);
    for (size_t i = 0; i < 4; ++i) {
      reply.push_back(i < options_.version.size() ? static_cast<uint8_t>(options_.version[i])
                                                  : 0xFF);
    }
    reply.push_back(0x00);
    reply.push_back(0x00);
    reply.push_back(kAck);
    SendReply(out, reply);
    return;
  }
  if (first == 'R') {
    const int address = frame[1] << 8 | frame[2];
    const int length = frame[3];
    log_.push_back("R " + Hex4(address));
    std::vector<uint8_t> reply{'W', frame[1], frame[2], frame[3]};
    for (int i = 0; i < length; ++i) {
      const int a = address + i;
      reply.push_back(a < kImageSize ? memory_[a] : 0xFF);
    }
    uint8_t sum = Checksum(std::span<const uint8_t>(reply).subspan(1));
    if (options_.badChecksums > 0) {
      --options_.badChecksums;
      sum = static_cast<uint8_t>(sum + 1);
    }
    reply.push_back(sum);
    reply.push_back(kAck);
    SendReply(out, reply);
    return;
  }
  if (first == 'W') {
    const int address = frame[1] << 8 | frame[2];
    const int length = frame[3];
    log_.push_back("W " + Hex4(address));
    const auto covered = frame.subspan(1, static_cast<size_t>(3 + length));
    const bool intact = Checksum(covered) == frame[static_cast<size_t>(4 + length)] &&
                        frame[static_cast<size_t>(5 + length)] == kAck;
    if (!intact) {
      SendReply(out, {kResend});
      return;
    }
    if (options_.alwaysResend) {
      SendReply(out, {kResend});
      return;
    }
    if (options_.resendRequests > 0) {
      --options_.resendRequests;
      SendReply(out, {kResend});
      return;
    }
    if (options_.ignoreWriteBlocks > 0) {
      --options_.ignoreWriteBlocks;
    } else {
      for (int i = 0; i < length; ++i) {
        const int a = address + i;
        if (a < kImageSize) memory_[a] = frame[static_cast<size_t>(4 + i)];
      }
    }
    SendReply(out, {kAck});
    return;
  }
  if (first == 'E') {
    log_.emplace_back("END");
    programming_ = false;
    if (options_.answerEnd) SendReply(out, {kAck});
    return;
  }
}

}  // namespace kd52l
