// The fault campaign: thousands of complete reads and writes between the
// transfer engine and the simulated radio, each under its own seeded mix of
// faults on the line — dropped and garbled replies, bad checksums, 0x0A
// resend requests, replies in pieces, slow replies, replies so late that the
// request has already been sent again, stray bytes, a radio that stops in the
// middle — on a driven clock, so the whole campaign takes seconds. Whatever
// happens, every transfer must end (no hang), a success must mean the data are
// exactly the radio's (read) or the radio holds exactly what was written
// (write), and a failure must be reported with the transfer's own message.
//
// KD52L_CAMPAIGN_RUNS sets the number of transfers (default below);
// KD52L_CAMPAIGN_SEED the first seed. Each failed assertion names the seed,
// so a run can be repeated alone with KD52L_CAMPAIGN_SEED=<seed> and
// KD52L_CAMPAIGN_RUNS=1.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <random>

#include "core/app_context.h"
#include "core/message_table.h"
#include "core/ui.h"
#include "link/radio_commands.h"
#include "link/transfer_engine.h"
#include "model/band_plan.h"
#include "model/channel_table.h"
#include "model/comm_data.h"
#include "model/edition_profile.h"
#include "radio-sim/simulated_radio.h"
#include "support/driven_link.h"
#include "support/transfer_engine_fixture.h"

namespace kd52l::test {
namespace {

constexpr int kWaitMs = 300;  // the programs' WaitTimer period
constexpr int64_t kMaxSteps = 2'000'000;

bool EnvNumberText(const char* name) {
  const char* text = std::getenv(name);
  return text && *text && std::strtoll(text, nullptr, 10) != 0;
}

// KD52L_CAMPAIGN_TRACE=1 prints every exchange and every read of the line
// (for looking into one seed).
bool Trace() {
  static const bool on = EnvNumberText("KD52L_CAMPAIGN_TRACE");
  return on;
}

int64_t EnvNumber(const char* name, int64_t fallback) {
  const char* text = std::getenv(name);
  if (!text || !*text) return fallback;
  return std::strtoll(text, nullptr, 10);
}

// Every block a transfer of `mode` moves, in order: a read, from a radio
// whose memory is `image`; a write, those the encoder marked in `map`.
std::vector<int> BlocksOf(int mode, const RadioImage& image, BlockMap map = {}) {
  if (mode == kTransferRead) map.ResetBlockMap(mode);
  std::vector<int> blocks;
  for (int a = map.NextBlock(mode, image); a != kNoBlock; a = map.NextBlock(mode, image)) {
    blocks.push_back(a);
  }
  return blocks;
}

// A user who confirms the transfer and answers the "does not answer" question
// with Retry up to `retriesLeft` times, then Cancel. Any other question is a
// fault; every text shown is kept.
class CampaignUi : public Ui {
 public:
  UiAnswer Show(const QString& text, UiButtons buttons, UiIcon, const QString&) override {
    shown.push_back(text);
    if (text == confirmRead || text == confirmWrite) return UiAnswer::Ok;
    // The question's own text comes first; lines below it may say more.
    if (buttons == UiButtons::RetryCancel &&
        text.split(QStringLiteral("\r\n")).first() == notAnswering) {
      if (retriesLeft > 0) {
        --retriesLeft;
        return UiAnswer::Retry;
      }
      return UiAnswer::Cancel;
    }
    if (buttons != UiButtons::Ok) unexpected.push_back(text);
    return UiAnswer::Ok;
  }
  std::optional<QString> ChooseOpenFile(const QString&, const QString&, const QString&) override {
    unexpected.push_back(QStringLiteral("file dialog"));
    return std::nullopt;
  }
  std::optional<QString> ChooseSaveFile(const QString&, const QString&, const QString&,
                                        const QString&) override {
    unexpected.push_back(QStringLiteral("file dialog"));
    return std::nullopt;
  }

  QString confirmRead, confirmWrite, notAnswering;
  int retriesLeft = 0;
  QStringList shown;
  QStringList unexpected;
};

// How often each fault strikes in one run (per exchange), and when the radio
// stops. Drawn per run from the seed, so runs range from a clean line to a
// very bad one.
struct FaultMix {
  double drop = 0, garble = 0, badChecksum = 0, resend = 0, split = 0, slow = 0, late = 0,
         stray = 0;
  int stopAtWrite = -1;       // the link's write from which the radio hears nothing
  int stopWrites = 0;         // for how many writes (a huge number: for good)
  int dropReplyAt = -1;       // the link's write whose reply is lost
  bool alwaysResend = false;  // the radio answers every write block 0A
};

FaultMix DrawMix(std::mt19937& rng) {
  auto rate = [&rng](double max) {
    // A third of the runs leave a fault out altogether.
    if (std::uniform_int_distribution<int>(0, 2)(rng) == 0) return 0.0;
    return std::uniform_real_distribution<double>(0.0, max)(rng);
  };
  FaultMix m;
  m.drop = rate(0.08);
  m.garble = rate(0.08);
  m.badChecksum = rate(0.08);
  m.resend = rate(0.15);
  m.split = rate(0.6);
  m.slow = rate(0.3);
  m.late = rate(0.03);
  m.stray = rate(0.05);
  if (std::uniform_int_distribution<int>(0, 3)(rng) == 0) {
    m.stopAtWrite = std::uniform_int_distribution<int>(0, 500)(rng);
    switch (std::uniform_int_distribution<int>(0, 2)(rng)) {
      case 0:
        m.stopWrites = std::uniform_int_distribution<int>(1, 2)(rng);
        break;  // a hiccup
      case 1:
        m.stopWrites = std::uniform_int_distribution<int>(3, 12)(rng);
        break;  // needs Retry
      default:
        m.stopWrites = 1 << 30;
        break;  // gone
    }
  }
  return m;
}

struct Figures {
  int64_t runs = 0, reads = 0, writes = 0, successes = 0, reportedFailures = 0,
          silentCorruptions = 0, hangs = 0, wrongMessages = 0, exchanges = 0, ambiguousRuns = 0,
          readBacks = 0;
  void Print(const char* title) const {
    std::cout << "[campaign] " << title << ": transfers " << runs << " (reads " << reads
              << ", writes " << writes << "), successes " << successes << ", reported failures "
              << reportedFailures << ", silent corruptions " << silentCorruptions << ", hangs "
              << hangs << ", wrong or missing messages " << wrongMessages << ", exchanges "
              << exchanges << ", runs with undetectable faults " << ambiguousRuns
              << ", writes read back after trouble " << readBacks << std::endl;
  }
};

// One program (document, engine, commands) and one radio behind a driven link
// whose faults come from the run's seed.
class CampaignRig {
 public:
  // `folder` holds the language file (shared by all runs).
  CampaignRig(const EditionProfile& profile, uint32_t seed, const QString& folder)
      : rng_(seed),
        radio_(SimulatedRadio::OptionsFor(profile)),
        link_([this](const QByteArray& sent) { return Respond(sent); }) {
    app_ = std::make_unique<AppContext>(profile, folder, ui_);
    app_->comPort = 1;
    ui_.confirmRead = app_->messages.Builtin(BuiltinText::ReadConfirm);
    ui_.confirmWrite = app_->messages.Builtin(BuiltinText::WriteConfirm);
    ui_.notAnswering = app_->messages.Message(2003);
    engine_ = std::make_unique<TransferEngine>(
        *app_, link_, [](int port) { return QStringLiteral("driven%1").arg(port); },
        kDrivenTimerPeriodMs);
    QObject::connect(engine_.get(), &TransferEngine::TransferFinished,
                     [this](int, bool success) { reported_ = success ? 1 : -1; });
    commands_ = std::make_unique<RadioCommands>(*app_, *engine_, [this] { Drive(); });
    if (Trace()) {
      link_.onRead = [this](const QByteArray& bytes) {
        std::cerr << "t=" << link_.Now() << " engine reads [" << bytes.toHex(' ').toStdString()
                  << "]" << std::endl;
      };
    }
  }

  FaultMix mix;
  // Whether faults no program can detect on this protocol may be injected,
  // and whether one was.
  bool ambiguousFaults = false;
  bool ambiguousInjected = false;
  int64_t steps = 0;
  DrivenEnd end = DrivenEnd::Finished;
  RadioImage sentImage;     // the document's image as the write started
  BlockMap sentBlocks;      // the blocks the write is to move, as it started
  RadioImage clearedImage;  // the transfer buffer as the read started
  int readBacks = 0;        // writes read back after trouble

  std::mt19937& rng() { return rng_; }
  SimulatedRadio& radio() { return radio_; }
  RadioData& data() { return app_->data; }
  CampaignUi& ui() { return ui_; }
  DrivenLink& link() { return link_; }
  QString Msg(int n) const { return app_->messages.Message(n); }
  int Reported() const { return reported_; }
  const TransferResult& Result() const { return engine_->Result(); }

  void Read() { commands_->mnuProRead_Click(); }
  void Write() { commands_->MnuProWrite_Click(); }

 private:
  bool Roll(double p) { return p > 0 && std::bernoulli_distribution(p)(rng_); }
  int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

  void Drive() {
    // The read-back after a write that met trouble is a transfer of its own:
    // what the write sent stays the reference.
    if (app_->data.transferMode != kTransferVerify) {
      sentImage = app_->data.image;
      sentBlocks = app_->data.blocks;
      clearedImage = app_->data.image;
    } else {
      ++readBacks;
    }
    engine_->SendProgram();
    end = RunDrivenTransfer(*engine_, link_, kWaitMs, kMaxSteps, &steps);
  }

  // The far end of the cable for one write: the cable's echo at once, the
  // radio's reply with this run's faults.
  QList<DrivenLink::Arrival> Respond(const QByteArray& sent) {
    const int index = writes_++;
    const bool isWrite = app_->data.transferMode == kTransferWrite;
    const bool stopped = mix.stopAtWrite >= 0 && index >= mix.stopAtWrite &&
                         index - mix.stopAtWrite < mix.stopWrites;
    QByteArray reply;
    bool badChecksum = false;
    if (stopped) {
      // A radio switched off or with the cable pulled hears nothing; the
      // cable still echoes. Coming back, it has forgotten any half frame.
      radioWasStopped_ = true;
    } else {
      if (radioWasStopped_) {
        radio_.DropPartialFrame();
        radioWasStopped_ = false;
      }
      if (!sent.isEmpty() && sent.at(0) == 'W' && (mix.alwaysResend || Roll(mix.resend))) {
        radio_.options().resendRequests = 1;
      }
      if (!sent.isEmpty() && sent.at(0) == 'R' && Roll(mix.badChecksum)) {
        radio_.options().badChecksums = 1;
        badChecksum = true;
      }
      const auto* bytes = reinterpret_cast<const uint8_t*>(sent.constData());
      const RadioOutput out =
          radio_.Respond(std::span<const uint8_t>(bytes, static_cast<size_t>(sent.size())));
      reply = QByteArray(reinterpret_cast<const char*>(out.reply.data()),
                         static_cast<qsizetype>(out.reply.size()));
      radio_.options().resendRequests = 0;
      radio_.options().badChecksums = 0;
    }
    if (Roll(mix.drop) || index == mix.dropReplyAt) reply.clear();
    if (!reply.isEmpty() && !badChecksum && Roll(mix.garble)) {
      // One byte changes on the line: what the sum checksum always detects
      // (two changes in one reply can cancel out, so a reply that already
      // carries a wrong checksum is left alone). A single acknowledge byte is
      // never turned into an acknowledge (from a resend request): nothing in
      // this protocol could tell those apart, so no program could notice.
      const qsizetype at = Uniform(0, static_cast<int>(reply.size()) - 1);
      char changed = static_cast<char>(reply.at(at) ^ Uniform(1, 255));
      if (reply.size() == 1 && changed == 0x06) changed = 0x55;
      reply[at] = changed;
    }

    QList<DrivenLink::Arrival> arrivals;
    int64_t t = 0;
    // The echo comes back from the cable itself, at once, perhaps in pieces.
    QByteArray rest = sent + reply;
    const qsizetype echoSize = sent.size();
    int64_t replyStart = 1;
    // A reply after the time-out, when the request has been sent again. In a
    // write that is ambiguous on this protocol: every reply ends in the
    // acknowledge 06, and a late one (or its last piece) pairs with whatever
    // write frame was sent last, which no program can tell from the real
    // answer (Verify after write can). Such faults run only where asked for.
    if (Roll(mix.late) && (!isWrite || ambiguousFaults)) {
      replyStart = Uniform(kWaitMs, 3 * kWaitMs);
      if (isWrite) ambiguousInjected = true;
    } else if (Roll(mix.slow)) {
      replyStart = Uniform(1, kWaitMs - 1);
    }
    qsizetype done = 0;
    while (done < rest.size()) {
      qsizetype piece = rest.size() - done;
      if (Roll(mix.split)) piece = Uniform(1, static_cast<int>(piece));
      // The reply does not start before its time.
      if (done < echoSize && done + piece > echoSize && replyStart > 1) piece = echoSize - done;
      if (done >= echoSize && t < replyStart) t = replyStart;
      arrivals.push_back({rest.mid(done, piece), t});
      done += piece;
      t += Roll(mix.split) ? Uniform(0, 40) : 0;
    }
    if (Roll(mix.stray)) {
      // Line noise: a few bytes from nowhere. In a write, a stray 06 or 0A
      // is one of the two one-byte answers to a write frame and cannot be
      // told from the radio's own (a 0A also makes the block go again while
      // the radio's answer is still on its way): ambiguous, as above.
      QByteArray noise;
      for (int i = Uniform(1, 4); i > 0; --i) {
        char c = static_cast<char>(Uniform(0, 255));
        if (isWrite && (c == 0x06 || c == 0x0A)) {
          if (ambiguousFaults) {
            ambiguousInjected = true;
          } else {
            c = 0x07;
          }
        }
        noise.append(c);
      }
      arrivals.push_back({noise, Uniform(0, 2 * kWaitMs)});
    }
    if (Trace()) {
      std::cerr << "t=" << link_.Now() << " #" << index << " sent "
                << sent.left(4).toHex(' ').toStdString() << (stopped ? " (radio stopped)" : "")
                << " ->";
      for (const auto& a : arrivals) {
        std::cerr << " +" << a.delayMs << "[" << a.bytes.toHex(' ').toStdString() << "]";
      }
      std::cerr << std::endl;
    }
    return arrivals;
  }

  std::mt19937 rng_;
  CampaignUi ui_;
  std::unique_ptr<AppContext> app_;
  SimulatedRadio radio_;
  DrivenLink link_;
  std::unique_ptr<TransferEngine> engine_;
  std::unique_ptr<RadioCommands> commands_;
  int writes_ = 0;
  int reported_ = 0;
  bool radioWasStopped_ = false;
};

// A channel frequency on a 12.5 kHz step that the band allows for receiving
// and transmitting.
double RandomFrequency(std::mt19937& rng, const BandState& band) {
  const double low = std::max(band.rxMin, band.txMin);
  const double high = std::min(band.rxMax, band.txMax);
  const int steps = static_cast<int>((high - low) / 0.0125 + 1e-6);
  return low + 0.0125 * std::uniform_int_distribution<int>(0, steps)(rng);
}

// A radio holding random channels; every byte no encoder writes is random
// too, so a block read by mistake or left out shows in the image.
void LoadRandomRadio(CampaignRig& rig, const EditionProfile& profile) {
  RadioData source(profile);
  SetBand(source, profile.startBandVariant);
  DefaultChannelTable(source);
  std::mt19937& rng = rig.rng();
  const int count = std::uniform_int_distribution<int>(0, 199)(rng);
  for (int i = 0; i < count; ++i) {
    SetChannelDefaults(source, std::uniform_int_distribution<int>(1, 199)(rng),
                       RandomFrequency(rng, source.band));
  }
  source.transferMode = kTransferWrite;
  source.blocks.ResetBlockMap(kTransferWrite);
  ClearCommData(source);
  ASSERT_TRUE(SetCommData(source).ok);
  RadioImage& memory = rig.radio().memory();
  memory = source.image;
  for (int k = 0; k < kBlockCount; ++k) {
    if (source.blocks.marks[static_cast<size_t>(k)] == 1) continue;
    for (int i = 0; i < kBlockSize; ++i) {
      memory[k * kBlockSize + i] = static_cast<uint8_t>(rng());
    }
  }
  rig.radio().SetPassword("");
}

// A document with random channels, and a radio whose memory is random.
void LoadRandomDocument(CampaignRig& rig) {
  RadioData& data = rig.data();
  DefaultChannelTable(data);
  std::mt19937& rng = rig.rng();
  const int count = std::uniform_int_distribution<int>(0, 199)(rng);
  for (int i = 0; i < count; ++i) {
    SetChannelDefaults(data, std::uniform_int_distribution<int>(1, 199)(rng),
                       RandomFrequency(rng, data.band));
  }
  for (uint8_t& b : rig.radio().memory().bytes) b = static_cast<uint8_t>(rng());
  rig.radio().SetPassword("");
}

// One transfer under the run's faults; checks it and counts it.
void RunOne(uint32_t seed, const QString& folder, Figures& figures, bool ambiguousFaults = false) {
  const bool editionB = seed % 2 == 1;
  const bool write = ambiguousFaults || (seed / 2) % 2 == 1;
  const EditionProfile& profile = editionB ? kEditionB : kEditionA;
  CampaignRig rig(profile, seed, folder);
  rig.mix = DrawMix(rig.rng());
  rig.ambiguousFaults = ambiguousFaults;
  rig.ui().retriesLeft = std::uniform_int_distribution<int>(0, 3)(rig.rng());
  const std::string where = "seed " + std::to_string(seed) + (write ? " write" : " read");

  RadioImage radioBefore;
  if (write) {
    LoadRandomDocument(rig);
    radioBefore = rig.radio().memory();
    rig.Write();
  } else {
    LoadRandomRadio(rig, profile);
    if (::testing::Test::HasFatalFailure()) return;
    // The document holds channels of its own before the read.
    SetChannelDefaults(rig.data(), 1, RandomFrequency(rig.rng(), rig.data().band));
  }
  const ChannelTable channelsBefore = rig.data().channels;
  if (!write) rig.Read();
  ++figures.runs;
  ++(write ? figures.writes : figures.reads);
  if (rig.ambiguousInjected) ++figures.ambiguousRuns;
  figures.exchanges += rig.link().Writes();

  if (rig.end != DrivenEnd::Finished) {
    ++figures.hangs;
    ADD_FAILURE() << where << ": the transfer never ended ("
                  << (rig.end == DrivenEnd::Stuck ? "waiting for nothing" : "endless") << ")";
    return;
  }
  EXPECT_TRUE(rig.ui().unexpected.isEmpty())
      << where << ": " << rig.ui().unexpected.join("|").toStdString();
  // The closing message's first line says how it ended: a write read back
  // after trouble adds the outcome of the check below it.
  const QString last = rig.ui().shown.isEmpty()
                           ? QString()
                           : rig.ui().shown.back().section(QStringLiteral("\r\n"), 0, 0);
  const bool success = write ? last == rig.Msg(2005) : rig.Reported() == 1;
  const QString expected = rig.Msg(write ? (success ? 2005 : 2007) : (success ? 2004 : 2006));
  if (rig.readBacks > 0) ++figures.readBacks;
  if (rig.Reported() == 0 || last != expected) {
    ++figures.wrongMessages;
    ADD_FAILURE() << where << ": ended with \"" << last.toStdString() << "\", expected \""
                  << expected.toStdString() << "\"";
  }
  if (!success) {
    ++figures.reportedFailures;
    // A failed read decodes nothing: the document keeps its channels.
    if (!write && !(rig.data().channels == channelsBefore)) {
      ADD_FAILURE() << where << ": a failed read changed the document's channels";
    }
    return;
  }
  ++figures.successes;

  // A success: compare every byte.
  RadioImage expectedImage;
  const RadioImage* actual = nullptr;
  if (write) {
    expectedImage = radioBefore;
    for (int a : BlocksOf(kTransferWrite, rig.sentImage, rig.sentBlocks)) {
      for (int i = 0; i < kBlockSize; ++i) expectedImage[a + i] = rig.sentImage[a + i];
    }
    actual = &rig.radio().memory();
  } else {
    expectedImage = rig.clearedImage;
    for (int a : BlocksOf(kTransferRead, rig.radio().memory())) {
      for (int i = 0; i < kBlockSize; ++i) expectedImage[a + i] = rig.radio().memory()[a + i];
    }
    actual = &rig.data().image;
  }
  if (actual->bytes != expectedImage.bytes) {
    ++figures.silentCorruptions;
    // Counted, and allowed only where a fault no program can detect struck.
    if (rig.ambiguousInjected) return;
    int first = 0;
    while ((*actual)[first] == expectedImage[first]) ++first;
    const FaultMix& m = rig.mix;
    ADD_FAILURE() << where << " (faults: drop " << m.drop << ", garble " << m.garble
                  << ", bad checksum " << m.badChecksum << ", resend " << m.resend << ", split "
                  << m.split << ", slow " << m.slow << ", late " << m.late << ", stray " << m.stray
                  << ", stop at " << m.stopAtWrite << " for " << m.stopWrites
                  << "): reported success, but the " << (write ? "radio's memory" : "data read")
                  << " differ from 0x" << std::hex << first;
  }
}

// A program folder holding the language file with the link's messages.
class FaultCampaign : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    QDir(dir_.path()).mkpath("language");
    QFile file(dir_.filePath("language/english.ini"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kLanguageFile);
  }
  QString Folder() const { return dir_.path(); }

 private:
  QTemporaryDir dir_;
};

TEST_F(FaultCampaign, EveryTransferEndsAndNoSuccessHidesWrongData) {
  const int64_t runs = EnvNumber("KD52L_CAMPAIGN_RUNS", 2000);
  const auto firstSeed = static_cast<uint32_t>(EnvNumber("KD52L_CAMPAIGN_SEED", 1));
  Figures figures;
  for (int64_t i = 0; i < runs; ++i) {
    RunOne(firstSeed + static_cast<uint32_t>(i), Folder(), figures);
    if (::testing::Test::HasFatalFailure() || figures.hangs + figures.silentCorruptions > 20) break;
  }
  figures.Print("random faults");
  ::testing::Test::RecordProperty("transfers", std::to_string(figures.runs));
  ::testing::Test::RecordProperty("silent_corruptions", std::to_string(figures.silentCorruptions));
  EXPECT_EQ(figures.silentCorruptions, 0);
  EXPECT_EQ(figures.hangs, 0);
  // The mix must really exercise both outcomes, or the campaign proves nothing.
  if (runs >= 200) {
    EXPECT_GT(figures.successes, runs / 4);
    EXPECT_GT(figures.reportedFailures, runs / 50);
  }
}

// The same mix in writes, now with the faults the protocol cannot tell from
// proper answers — stray 06/0A bytes, write replies after the time-out. Their
// effect is measured and printed, not hidden: every run must still end with
// the right message, and a write reported as done with wrong data is allowed
// only in a run where such a fault struck.
TEST_F(FaultCampaign, UndetectableFaultsAreMeasured) {
  const int64_t runs = EnvNumber("KD52L_CAMPAIGN_RUNS", 2000) / 3;
  const auto firstSeed = static_cast<uint32_t>(EnvNumber("KD52L_CAMPAIGN_SEED", 1));
  Figures figures;
  for (int64_t i = 0; i < runs; ++i) {
    RunOne(firstSeed + static_cast<uint32_t>(i), Folder(), figures, true);
    if (::testing::Test::HasFatalFailure() || figures.hangs > 20) break;
  }
  figures.Print("writes with undetectable faults too");
  EXPECT_EQ(figures.hangs, 0);
  EXPECT_EQ(figures.wrongMessages, 0);
}

// A radio that asks for every write block again, for ever, under the
// campaign's other faults: each write must still end, as a failure with the
// write's own message, whatever the user answers to "does not answer", and the
// radio's memory stays as it was.
TEST_F(FaultCampaign, ARadioThatAlwaysAsksAgainEndsEveryWrite) {
  const int64_t runs = std::max<int64_t>(EnvNumber("KD52L_CAMPAIGN_RUNS", 2000) / 40, 1);
  const auto firstSeed = static_cast<uint32_t>(EnvNumber("KD52L_CAMPAIGN_SEED", 1));
  Figures figures;
  int64_t namedTheBlock = 0;
  for (int64_t i = 0; i < runs; ++i) {
    const uint32_t seed = firstSeed + static_cast<uint32_t>(i);
    CampaignRig rig(seed % 2 == 1 ? kEditionB : kEditionA, seed, Folder());
    rig.mix = DrawMix(rig.rng());
    rig.mix.alwaysResend = true;
    rig.ui().retriesLeft = std::uniform_int_distribution<int>(0, 2)(rig.rng());
    LoadRandomDocument(rig);
    const RadioImage before = rig.radio().memory();
    rig.Write();
    ++figures.runs;
    ++figures.writes;
    figures.exchanges += rig.link().Writes();
    const std::string where = "seed " + std::to_string(seed);
    if (rig.end != DrivenEnd::Finished) {
      ++figures.hangs;
      ADD_FAILURE() << where << ": the write never ended";
      continue;
    }
    ++figures.reportedFailures;
    EXPECT_EQ(rig.Reported(), -1) << where;
    ASSERT_FALSE(rig.ui().shown.isEmpty()) << where;
    // The write's own message first; below it, the block the radio kept
    // asking for (nothing was taken, so nothing was written part-way).
    const QStringList lines = rig.ui().shown.back().split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.first(), rig.Msg(2007)) << where;
    const int stoppedAt = rig.Result().stoppedAt;
    const QString askedAgain =
        rig.Msg(7755).arg(QString::number(stoppedAt, 16).toUpper().rightJustified(4, '0'));
    for (qsizetype i = 1; i < lines.size(); ++i) EXPECT_EQ(lines[i], askedAgain) << where;
    if (lines.size() == 2) ++namedTheBlock;
    EXPECT_TRUE(rig.ui().unexpected.isEmpty()) << where;
    EXPECT_TRUE(rig.radio().memory().bytes == before.bytes) << where;
  }
  figures.Print("a radio that always asks again");
  EXPECT_EQ(figures.hangs, 0);
  // The line faults may turn a request into silence now and then, but a
  // radio that refuses every block is named as such in most runs.
  EXPECT_GT(namedTheBlock * 2, figures.runs);
}

// A radio that stops for good after storing block k of a write — for every k,
// with the acknowledge of block k arriving or lost, the user trying Retry once
// — must never have the write reported as a success unless it holds every
// block; the blocks after k stay as they were.
TEST_F(FaultCampaign, WriteCutOffAfterAnyBlockIsNeverASuccess) {
  const uint32_t seed = 7;
  CampaignRig probe(kEditionB, seed, Folder());
  LoadRandomDocument(probe);
  for (int n = 1; n <= 199; ++n)
    SetChannelDefaults(probe.data(), n, RandomFrequency(probe.rng(), probe.data().band));
  RadioData document = probe.data();
  // The handshake takes three exchanges (PROGRAM, identification, password
  // block); write block k is the link's exchange 3 + k.
  probe.Write();
  const std::vector<int> blocks = BlocksOf(kTransferWrite, probe.sentImage, probe.sentBlocks);
  ASSERT_EQ(probe.Reported(), 1);
  ASSERT_GT(blocks.size(), 100u);

  Figures figures;
  for (size_t k = 0; k < blocks.size(); ++k) {
    for (const bool ackLost : {false, true}) {
      CampaignRig rig(kEditionB, seed, Folder());
      rig.data() = document;
      for (uint8_t& b : rig.radio().memory().bytes) b = 0xA5;
      rig.radio().SetPassword("");
      const RadioImage before = rig.radio().memory();
      rig.mix.stopAtWrite = 4 + static_cast<int>(k);
      rig.mix.stopWrites = 1 << 30;
      if (ackLost) rig.mix.dropReplyAt = 3 + static_cast<int>(k);
      rig.ui().retriesLeft = 1;
      rig.Write();
      ++figures.runs;
      ++figures.writes;
      figures.exchanges += rig.link().Writes();
      const std::string where =
          "cut after block " + std::to_string(k) + (ackLost ? ", its acknowledge lost" : "");
      ASSERT_EQ(rig.end, DrivenEnd::Finished) << where;
      ASSERT_NE(rig.Reported(), 0) << where;
      const RadioImage& memory = rig.radio().memory();
      for (size_t j = 0; j < blocks.size(); ++j) {
        const int a = blocks[j];
        const RadioImage& want = j <= k ? rig.sentImage : before;
        for (int i = 0; i < kBlockSize; ++i) {
          ASSERT_EQ(memory[a + i], want[a + i]) << where << ", block 0x" << std::hex << a;
        }
      }
      if (rig.ui().shown.back().section(QStringLiteral("\r\n"), 0, 0) == rig.Msg(2005)) {
        ++figures.successes;
        EXPECT_EQ(k, blocks.size() - 1) << where << ": reported as written";
      } else {
        ++figures.reportedFailures;
        EXPECT_EQ(rig.ui().shown.back().section(QStringLiteral("\r\n"), 0, 0), rig.Msg(2007))
            << where;
      }
    }
  }
  figures.Print("write cut off after each block");
}

}  // namespace
}  // namespace kd52l::test
