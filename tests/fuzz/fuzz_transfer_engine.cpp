// Fuzz target: the transfer engine's reply dispatcher. The input decides,
// exchange by exchange, what comes back on the receive line — the simulated
// radio's proper answer, nothing, a changed byte, a reply in pieces or late,
// stray bytes, or raw bytes from the input — and how the user answers "the
// radio does not answer". Once the input is used up the radio answers
// properly. Whatever arrives, the transfer must end (no hang), and a read or
// information read may only keep, for any block, the radio's own data or
// data that arrived as a complete, well-formed block reply for that address:
// never bytes no well-formed radio would have sent for it.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <set>

#include "core/app_context.h"
#include "core/message_table.h"
#include "core/ui.h"
#include "fuzz_support.h"
#include "link/transfer_engine.h"
#include "model/comm_data.h"
#include "model/edition_profile.h"
#include "radio-sim/simulated_radio.h"
#include "support/driven_link.h"

using namespace kd52l;
using kd52l::fuzz::Fail;
using kd52l::fuzz::InputReader;

namespace {

constexpr int kWaitMs = 300;

// Answers every question from the input: Retry while the input says so
// (nothing left: Cancel).
class InputUi : public Ui {
 public:
  explicit InputUi(InputReader& in) : in_(in) {}
  UiAnswer Show(const QString&, UiButtons buttons, UiIcon, const QString&) override {
    switch (buttons) {
      case UiButtons::RetryCancel:
        return (in_.Byte() & 3) == 1 ? UiAnswer::Retry : UiAnswer::Cancel;
      case UiButtons::OkCancel:
        return UiAnswer::Ok;
      case UiButtons::YesNo:
      case UiButtons::YesNoCancel:
        return UiAnswer::No;
      default:
        return UiAnswer::Ok;
    }
  }
  std::optional<QString> ChooseOpenFile(const QString&, const QString&, const QString&) override {
    return std::nullopt;
  }
  std::optional<QString> ChooseSaveFile(const QString&, const QString&, const QString&,
                                        const QString&) override {
    return std::nullopt;
  }

 private:
  InputReader& in_;
};

QByteArray ToBytes(const std::vector<uint8_t>& v) {
  return QByteArray(reinterpret_cast<const char*>(v.data()), static_cast<qsizetype>(v.size()));
}

// Adds every complete block reply with a right checksum anywhere in `stream`
// (address and its 16 data bytes) to `found`.
void FindWellFormedBlocks(const QByteArray& stream, std::multimap<int, QByteArray>& found) {
  constexpr int kReply = 4 + kBlockSize + 2;
  for (qsizetype i = 0; i + kReply <= stream.size(); ++i) {
    const auto b = [&](qsizetype k) { return static_cast<uint8_t>(stream.at(i + k)); };
    if (b(0) != 'W' || b(3) != kBlockSize || b(kReply - 1) != 0x06) continue;
    unsigned sum = 0;
    for (int k = 1; k < 4 + kBlockSize; ++k) sum += b(k);
    if ((sum & 0xFF) != b(4 + kBlockSize)) continue;
    found.emplace(b(1) << 8 | b(2), stream.mid(i + 4, kBlockSize));
  }
}

// KD52L_FUZZ_TRACE=1 prints every exchange (for looking into a finding).
bool Trace() {
  static const bool on = qEnvironmentVariableIntValue("KD52L_FUZZ_TRACE") != 0;
  return on;
}

QString& Folder() {
  static QString folder;
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static QCoreApplication app(*argc, *argv);
  Folder() = QString::fromStdString(fuzz::ScratchFolder());
  QDir(Folder()).mkpath("language");
  QFile file(Folder() + "/language/english.ini");
  if (!file.open(QIODevice::WriteOnly)) Fail("cannot write the language file");
  file.write(
      "[OTHER]\n2002=port\n2003=no answer\n2004=read done\n2005=write done\n"
      "2006=read failed\n2007=write failed\n2008=info failed\n");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InputReader in(data, size);
  const uint8_t setup = in.Byte();
  const EditionProfile& profile = (setup & 1) ? kEditionB : kEditionA;
  const int mode = 1 + (setup >> 1) % 3;  // read, write, information read

  // A radio holding a few channels, so a read is short; every other byte
  // scrambled from its address (a regular pattern would let replies spliced
  // from two blocks keep a right sum checksum far more often than real data).
  SimulatedRadio radio(SimulatedRadio::OptionsFor(profile));
  for (uint32_t a = 0; a < kImageSize; ++a) {
    uint32_t x = a * 2654435761u;
    x ^= x >> 15;
    radio.memory()[static_cast<int>(a)] = static_cast<uint8_t>(x ^ (x >> 8));
  }
  for (int a = kValidBitmapAddress; a < kValidBitmapAddress + 32; ++a) radio.memory()[a] = 0;
  radio.memory()[kValidBitmapAddress] = 0x13;
  radio.SetPassword((setup & 0x80) ? "1234" : "");

  InputUi ui(in);
  AppContext app(profile, Folder(), ui);
  app.comPort = 1;
  DrivenLink* linkPointer = nullptr;
  const auto link_now = [&linkPointer] { return linkPointer ? linkPointer->Now() : int64_t{0}; };
  DrivenLink link([&](const QByteArray& sent) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(sent.constData());
    const RadioOutput out =
        radio.Respond(std::span<const uint8_t>(bytes, static_cast<size_t>(sent.size())));
    const QByteArray echo = ToBytes(out.echo);
    QByteArray reply = ToBytes(out.reply);
    QList<DrivenLink::Arrival> arrivals;
    const uint8_t op = in.Empty() ? 0 : in.Byte();
    switch (op & 7) {
      case 1:  // the reply is lost
        arrivals = {{echo, 1}};
        break;
      case 2: {  // one byte changes
        if (!reply.isEmpty()) {
          const qsizetype at = in.Byte() % reply.size();
          reply[at] = static_cast<char>(reply.at(at) ^ (in.Byte() | 1));
        }
        arrivals = {{echo + reply, 1}};
        break;
      }
      case 3: {  // in two pieces
        const QByteArray all = echo + reply;
        const qsizetype cut = all.isEmpty() ? 0 : in.Byte() % all.size();
        arrivals = {{all.left(cut), 1}, {all.mid(cut), 1 + in.Byte() * 2}};
        break;
      }
      case 4:  // late, perhaps after the time-out
        arrivals = {{echo, 1}, {reply, in.Byte() * 4}};
        break;
      case 5:  // stray bytes after the reply
        arrivals = {{echo + reply + QByteArray::fromStdString(in.Bytes(in.Byte() % 8)), 1}};
        break;
      case 6:  // the echo, then raw bytes from the input instead of the reply
        arrivals = {{echo + QByteArray::fromStdString(in.Bytes(in.Byte() % 40)), 1}};
        break;
      case 7:  // only raw bytes
        arrivals = {{QByteArray::fromStdString(in.Bytes(in.Byte() % 40)), in.Byte()}};
        break;
      default:
        arrivals = {{echo + reply, 1}};
        break;
    }
    if (Trace()) {
      std::fprintf(stderr, "t=%lld sent %s op %d ->", static_cast<long long>(link_now()),
                   sent.toHex(' ').constData(), op & 7);
      for (const auto& a : arrivals) {
        std::fprintf(stderr, " +%lld[%s]", static_cast<long long>(a.delayMs),
                     a.bytes.toHex(' ').constData());
      }
      std::fprintf(stderr, "\n");
    }
    return arrivals;
  });
  linkPointer = &link;
  // What the engine took from the line, one ReadAll at a time: a reply can
  // only be judged within one such piece.
  std::multimap<int, QByteArray> wellFormed;
  link.onRead = [&wellFormed](const QByteArray& bytes) { FindWellFormedBlocks(bytes, wellFormed); };
  TransferEngine engine(
      app, link, [](int) { return QStringLiteral("fuzz"); }, kDrivenTimerPeriodMs);
  engine.SetPasswordPrompt([&] {
    app.data.password = (in.Byte() & 1) ? "1234" : "9999";
    return true;
  });

  app.data.transferMode = static_cast<int16_t>(mode);
  if (!engine.OpenCommPort()) Fail("the port did not open");
  ClearCommData(app.data);
  if (mode == kTransferWrite && !SetCommData(app.data).ok) return 0;
  const RadioImage cleared = app.data.image;
  bool succeeded = false;
  QObject::connect(&engine, &TransferEngine::TransferFinished,
                   [&succeeded](int, bool success) { succeeded = success; });
  engine.SendProgram();
  // Bounded: the input is finite, and once it is used up the radio answers.
  const DrivenEnd end = RunDrivenTransfer(engine, link, kWaitMs, 200000);
  if (end == DrivenEnd::Stuck) Fail("the transfer waits for nothing");
  if (end == DrivenEnd::TooLong) Fail("the transfer does not end");

  // With nothing but the set-up byte (and no password to ask for) the line
  // is clean: the transfer must succeed (this keeps the harness honest).
  const bool clean = size == 1 && !(setup & 0x80);
  if (clean && !succeeded) Fail("a transfer on a clean line failed");
  if (clean && mode == kTransferRead &&
      !std::equal(app.data.image.bytes.begin() + kValidBitmapAddress,
                  app.data.image.bytes.begin() + kValidBitmapAddress + 32,
                  radio.memory().bytes.begin() + kValidBitmapAddress)) {
    Fail("a clean read did not fetch the channel bitmap");
  }
  if (mode != kTransferWrite) {
    // Every block the transfer buffer holds came from the radio or from a
    // well-formed reply for that address.
    for (int a = 0; a < kImageSize; a += kBlockSize) {
      const auto got = app.data.image.Span(a, kBlockSize);
      const QByteArray block(reinterpret_cast<const char*>(got.data()), kBlockSize);
      const auto was = cleared.Span(a, kBlockSize);
      const auto radioBlock = radio.memory().Span(a, kBlockSize);
      if (std::equal(got.begin(), got.end(), was.begin())) continue;
      if (std::equal(got.begin(), got.end(), radioBlock.begin())) continue;
      bool carried = false;
      for (auto [it, last] = wellFormed.equal_range(a); it != last && !carried; ++it) {
        carried = it->second == block;
      }
      if (!carried) {
        if (Trace()) {
          std::fprintf(stderr, "block %04x holds %s\n", a, block.toHex(' ').constData());
        }
        Fail("the transfer buffer holds bytes no well-formed reply carried");
      }
    }
  }
  return 0;
}
