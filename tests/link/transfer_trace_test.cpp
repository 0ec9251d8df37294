// The transfer log: what a trace of a transfer with faults shows, that the
// programming password never appears in it, and that it stays bounded.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <memory>
#include <span>

#include "core/app_context.h"
#include "link/radio_commands.h"
#include "link/transfer_engine.h"
#include "link/transfer_trace.h"
#include "model/edition_profile.h"
#include "radio-sim/simulated_radio.h"
#include "support/driven_link.h"
#include "support/scripted_ui.h"

namespace kd52l::test {
namespace {

constexpr int kWaitMs = 300;

QByteArray Frame(std::initializer_list<int> values) {
  QByteArray b;
  for (int v : values) b.append(static_cast<char>(v));
  return b;
}

// A block frame "W", address, 16 data bytes, checksum, 06 with `fill` as data.
QByteArray BlockFrame(int address, char fill) {
  QByteArray f = Frame({'W', address >> 8, address & 0xFF, 16});
  f += QByteArray(16, fill);
  f += Frame({0x5A, 0x06});
  return f;
}

std::vector<int> Marked(const std::vector<bool>& mask) {
  std::vector<int> at;
  for (size_t i = 0; i < mask.size(); ++i)
    if (mask[i]) at.push_back(static_cast<int>(i));
  return at;
}

TEST(PasswordBytes, OnlyThePasswordFieldAndItsChecksumAreMarked) {
  const QByteArray readRequest = Frame({'R', 0x3D, 0x40, 16});
  struct Case {
    const char* what;
    QByteArray bytes;
    std::vector<int> marked;
  } cases[] = {
      {"the password block", BlockFrame(0x3D40, 'x'), {16, 17, 18, 19, 20}},
      {"echo of its request, then the block",
       readRequest + BlockFrame(0x3D40, 'x'),
       {20, 21, 22, 23, 24}},
      {"a block that ends inside the field", BlockFrame(0x3D3E, 'x'), {18, 19, 20}},
      {"the block before", BlockFrame(0x3D30, 'x'), {}},
      {"the block after", BlockFrame(0x3D50, 'x'), {}},
      {"a frame cut off inside the field", BlockFrame(0x3D40, 'x').left(18), {16, 17}},
      {"a header without data yet", Frame({'W', 0x3D, 0x40}), {}},
      {"no frame at all", QByteArray("PROGRAM"), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Marked(PasswordBytes(c.bytes)), c.marked);
  }
}

// A reply that arrives in pieces, or whose header a bad line garbled, is
// masked all the same: the request says where the reply's data lie.
TEST(TransferTrace, MasksThePasswordInPiecesAndBehindAGarbledHeader) {
  const QByteArray request = Frame({'R', 0x3D, 0x40, 16});
  QByteArray reply = BlockFrame(0x3D40, 0);
  reply.replace(16, 4, "7391");
  QByteArray garbled = reply;
  garbled[0] = 'Q';
  for (const QByteArray& answer : {reply, garbled}) {
    for (int cut : {0, 5, 17, 19}) {
      SCOPED_TRACE(cut);
      TransferTrace trace(QStringLiteral("read"), QStringLiteral("/dev/x"), {});
      trace.Sent(request);
      const QByteArray line = request + answer;
      if (cut > 0) trace.Received(line.left(4 + cut));
      trace.Received(line.mid(cut > 0 ? 4 + cut : 0));
      const QString text = trace.Text();
      EXPECT_FALSE(text.contains(QStringLiteral("7391"))) << text.toStdString();
      EXPECT_FALSE(text.contains(QStringLiteral("37 33 39 31"))) << text.toStdString();
      EXPECT_FALSE(text.contains(QStringLiteral("33 39"))) << text.toStdString();
      EXPECT_TRUE(text.contains(QStringLiteral("**"))) << text.toStdString();
    }
  }
}

// The log kept in a file: a new run (a new log on the same file) holds the
// last transfers of the run before, the password still masked, within the
// log's capacity and ahead of its own transfers.
TEST(TransferLog, AKeptLogOutlivesTheProgram) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("per-user/connection-log-a.json"));
  const QByteArray request = Frame({'R', 0x3D, 0x40, 16});
  QByteArray reply = BlockFrame(0x3D40, 0);
  reply.replace(16, 4, "7391");
  QStringList before;
  {
    TransferLog log(3);
    log.KeepIn(path);
    EXPECT_EQ(log.Count(), 0);
    for (int i = 1; i <= 4; ++i) {
      log.TransferStarted(QStringLiteral("read %1").arg(i), QStringLiteral("/dev/ttyUSB0"));
      log.BytesSent(request);
      // The reply in two pieces, split inside the password field.
      log.BytesReceived((request + reply).left(22));
      log.BytesReceived((request + reply).mid(22));
      log.Event(QStringLiteral("time-out"));
      log.TransferEnded(false);
    }
    // A message shown after the end belongs to the last transfer, and is kept too.
    log.Event(QStringLiteral("message \"Read failed.\""));
    for (const QString& piece : log.Text().split(QStringLiteral("\n\n"))) before << piece;
  }
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray stored = file.readAll();
  EXPECT_FALSE(stored.contains("7391"));
  EXPECT_FALSE(stored.contains("37 33 39 31"));
  file.close();

  TransferLog again(3);
  again.KeepIn(path);
  ASSERT_EQ(again.Count(), 3);
  const QString text = again.Text();
  EXPECT_FALSE(text.contains(QStringLiteral("read 1 on")));
  for (int i = 2; i <= 4; ++i) EXPECT_TRUE(text.contains(QStringLiteral("read %1 on").arg(i)));
  EXPECT_TRUE(text.contains(QStringLiteral("**")));
  EXPECT_TRUE(text.endsWith(QStringLiteral("message \"Read failed.\"\n"))) << text.toStdString();
  // Exactly what the run before showed of those transfers.
  EXPECT_TRUE(text.contains(before.last())) << text.toStdString();
  // This run's transfer follows them; the oldest kept one makes room.
  again.TransferStarted(QStringLiteral("write"), QStringLiteral("/dev/ttyUSB0"));
  again.TransferEnded(true);
  EXPECT_EQ(again.Count(), 3);
  EXPECT_FALSE(again.Text().contains(QStringLiteral("read 2 on")));
  EXPECT_TRUE(again.Text().trimmed().endsWith(QStringLiteral("success")));

  // A file that is no kept log (damaged, or a folder) starts an empty log.
  QFile damaged(dir.filePath(QStringLiteral("damaged.json")));
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
  damaged.write("\x01\x02 not a log");
  damaged.close();
  for (const QString& other : {damaged.fileName(), dir.path()}) {
    TransferLog empty(3);
    empty.KeepIn(other);
    EXPECT_EQ(empty.Count(), 0);
  }
}

TEST(TransferTrace, StaysBoundedAndSaysWhatWasLeftOut) {
  TransferTrace trace(QStringLiteral("read"), QString(), QStringLiteral("ttyUSB0"));
  const int notes = TransferTrace::kHeadLines + TransferTrace::kTailLines + 1000;
  for (int i = 0; i < notes; ++i) trace.Note(QStringLiteral("note %1").arg(i));
  trace.Received(QByteArray(5000, 'A'));
  trace.End(false);
  EXPECT_EQ(trace.LineCount(), notes + 3);  // with the start, the bytes and the end
  const QStringList lines = trace.Text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  EXPECT_EQ(lines.size(), TransferTrace::kHeadLines + TransferTrace::kTailLines + 1);
  for (const QString& line : lines) EXPECT_TRUE(line.startsWith(QStringLiteral("[ttyUSB0] ")));
  EXPECT_TRUE(trace.Text().contains(QStringLiteral("1003 lines left out")));
  EXPECT_TRUE(trace.Text().contains(QStringLiteral("note 0\n")));
  EXPECT_TRUE(trace.Text().contains(QStringLiteral("note %1\n").arg(notes - 1)));
  EXPECT_TRUE(trace.Text().contains(
      QStringLiteral("(and %1 more bytes)").arg(5000 - TransferTrace::kBytesPerLine)));

  TransferLog log(3);
  for (int i = 0; i < 5; ++i) {
    log.TransferStarted(QStringLiteral("read %1").arg(i), QStringLiteral("/dev/x"));
    log.TransferEnded(true);
  }
  EXPECT_EQ(log.Count(), 3);
  EXPECT_EQ(log.Dropped(), 2);
  EXPECT_FALSE(log.Text().contains(QStringLiteral("read 1 ")));
  EXPECT_TRUE(log.Text().contains(QStringLiteral("read 4 ")));
  EXPECT_TRUE(log.Text().contains(QStringLiteral("2 earlier transfer(s) left out")));
}

// A program (document, engine, commands) and a simulated radio behind a
// driven link: the clock is the test's, so time-outs cost nothing.
class TracedRig {
 public:
  TracedRig()
      : radio_(SimulatedRadio::OptionsFor(kEditionA)),
        link_([this](const QByteArray& s) { return Respond(s); }) {
    QDir(dir_.path()).mkpath(QStringLiteral("language"));
    QFile language(dir_.filePath(QStringLiteral("language/english.ini")));
    EXPECT_TRUE(language.open(QIODevice::WriteOnly));
    language.write(
        "[OTHER]\n2002=PORT CANNOT OPEN\n2003=RADIO DOES NOT ANSWER\n2004=READ OK\n"
        "2005=WRITE OK\n2006=READ FAILED\n2007=WRITE FAILED\n2008=INFO FAILED\n");
    language.close();
    app = std::make_unique<AppContext>(kEditionA, dir_.path(), ui);
    ui.ConfirmTransfers(app->messages);
    app->comPort = 7;
    engine = std::make_unique<TransferEngine>(
        *app, link_, [](int port) { return QStringLiteral("/dev/driven%1").arg(port); },
        kDrivenTimerPeriodMs);
    engine->SetTraceObserver(&log);
    commands = std::make_unique<RadioCommands>(*app, *engine, [this] {
      engine->SendProgram();
      Drive();
    });
  }

  SimulatedRadio& radio() { return radio_; }
  DrivenLink& link() { return link_; }
  // Drives a transfer started without the commands' runner.
  void Drive() { end = RunDrivenTransfer(*engine, link_, kWaitMs, 100000); }
  // Called with each frame the radio gets, before it answers.
  std::function<void(const QByteArray& sent, SimulatedRadio& radio)> beforeAnswer;

  QTemporaryDir dir_;
  ScriptedUi ui;
  std::unique_ptr<AppContext> app;
  TransferLog log{5};
  std::unique_ptr<TransferEngine> engine;
  std::unique_ptr<RadioCommands> commands;
  DrivenEnd end = DrivenEnd::Stuck;

 private:
  QList<DrivenLink::Arrival> Respond(const QByteArray& sent) {
    if (beforeAnswer) beforeAnswer(sent, radio_);
    const auto* bytes = reinterpret_cast<const uint8_t*>(sent.constData());
    const RadioOutput out =
        radio_.Respond(std::span<const uint8_t>(bytes, static_cast<size_t>(sent.size())));
    QList<DrivenLink::Arrival> arrivals{{QByteArray(reinterpret_cast<const char*>(out.echo.data()),
                                                    static_cast<qsizetype>(out.echo.size())),
                                         1}};
    if (!out.reply.empty()) {
      arrivals.push_back({QByteArray(reinterpret_cast<const char*>(out.reply.data()),
                                     static_cast<qsizetype>(out.reply.size())),
                          30});
    }
    return arrivals;
  }

  SimulatedRadio radio_;
  DrivenLink link_;
};

int Count(const QString& text, const QString& what) {
  return static_cast<int>(text.count(what));
}

// The password "Qz!k" as the log could show it: text, hex, or any two of its
// bytes side by side.
void ExpectNoPassword(const QString& text) {
  for (const char* leak : {"Qz!k", "z!", "51 7A", "7A 21", "21 6B"})
    EXPECT_FALSE(text.contains(QLatin1String(leak))) << leak << "\n" << text.toStdString();
}

// A read from a radio with a password, with a reply dropped at each stage of
// the handshake, a block reply with a wrong checksum, and a block whose
// replies stop until the Retry question: each time-out and resend is in the
// trace, with the question, its answer, the message and the end.
TEST(TransferTraceOfARead, ShowsEveryTimeOutResendAndQuestionButNeverThePassword) {
  TracedRig rig;
  rig.radio().SetPassword("Qz!k");
  rig.app->data.password = "Qz!k";
  int vfoRequests = 0;
  int bitmapRequests = 0;
  rig.beforeAnswer = [&](const QByteArray& sent, SimulatedRadio& radio) {
    const QByteArray vfo = Frame({'R', 0x19, 0x00, 16});
    if (sent == "PROGRAM" && rig.radio().log().empty()) radio.options().dropReplies = 1;
    if (sent == Frame({'R', 0x32, 0x40, 16}) && ++bitmapRequests == 1)
      radio.options().badChecksums = 1;
    if (sent == vfo && ++vfoRequests <= 3) radio.options().dropReplies = 1;
  };
  rig.ui.always[rig.app->messages.Message(2003)] = UiAnswer::Retry;
  rig.commands->mnuProRead_Click();
  ASSERT_EQ(rig.end, DrivenEnd::Finished);

  const QString text = rig.log.Text();
  SCOPED_TRACE(text.toStdString());
  EXPECT_TRUE(text.contains(QStringLiteral("start  read on /dev/driven7")));
  // "PROGRAM" went out twice: its first reply was dropped.
  EXPECT_GE(Count(text, QStringLiteral("out    50 52 4F 47 52 41 4D  |PROGRAM|")), 2);
  EXPECT_TRUE(text.contains(
      QStringLiteral("time-out: no usable reply while waiting for the answer to \"PROGRAM\"")));
  EXPECT_TRUE(text.contains(QStringLiteral(
      "no usable reply while waiting for the answer for the block at 0x3240: dropped")));
  EXPECT_TRUE(text.contains(QStringLiteral("resend of the block at 0x3240, try 2 of 3")));
  EXPECT_TRUE(text.contains(QStringLiteral(
      "time-out: no usable reply while waiting for the answer for the block at 0x1900")));
  EXPECT_TRUE(text.contains(QStringLiteral("resend of the block at 0x1900, try 3 of 3")));
  EXPECT_TRUE(text.contains(QStringLiteral("resend, try 2 of 3")));
  EXPECT_TRUE(text.contains(QStringLiteral("question \"RADIO DOES NOT ANSWER\", answered Retry")));
  EXPECT_TRUE(text.contains(QStringLiteral("message \"READ OK\"")));
  EXPECT_TRUE(text.contains(QStringLiteral("end    success")));
  // The password block went by, masked.
  EXPECT_TRUE(text.contains(QStringLiteral("** ** ** ** **")));
  ExpectNoPassword(text);
  // Times run forward from the start.
  static const QRegularExpression stamp(QStringLiteral("^ *(\\d+) ms  "),
                                        QRegularExpression::MultilineOption);
  qint64 last = -1;
  for (auto it = stamp.globalMatch(text); it.hasNext();) {
    const qint64 ms = it.next().captured(1).toLongLong();
    EXPECT_GE(ms, last);
    last = ms;
  }
}

// The tail of an earlier transfer's reply still coming in when a read
// starts (a read stopped part-way while the radio answered): the engine
// listens until the line is quiet and throws those bytes away, visibly, so
// the new echo is the first thing after "PROGRAM" and nothing is resent.
// A line that never falls quiet delays "PROGRAM" only a little.
TEST(TransferTraceOfARead, BytesLeftOnTheLineAreHeardOutBeforeProgram) {
  {
    TracedRig rig;
    const QByteArray tail = QByteArray("\x00\x00\x00\x00\x00\x00\x43\x06", 8);
    for (int i = 0; i < 4; ++i)
      rig.link().Inject(tail.mid(i * 2, 2), i * (TransferEngine::kQuietMs / 3));
    int64_t programAt = -1;
    rig.beforeAnswer = [&](const QByteArray& sent, SimulatedRadio&) {
      if (sent == "PROGRAM" && programAt < 0) programAt = rig.link().Now();
    };
    rig.commands->mnuProRead_Click();
    ASSERT_EQ(rig.end, DrivenEnd::Finished);
    const QString text = rig.log.Text();
    SCOPED_TRACE(text.toStdString());
    EXPECT_TRUE(text.contains(QStringLiteral("message \"READ OK\"")));
    EXPECT_EQ(Count(text, QStringLiteral("left on the line before \"PROGRAM\": discarded")), 4);
    EXPECT_TRUE(text.contains(QStringLiteral("in     43 06  |C.|")));
    EXPECT_EQ(Count(text, QStringLiteral("out    50 52 4F 47 52 41 4D  |PROGRAM|")), 1);
    EXPECT_FALSE(text.contains(QStringLiteral("resend")));
    EXPECT_FALSE(text.contains(QStringLiteral("no usable reply")));
    // Quiet for the whole period after the last leftover.
    EXPECT_EQ(programAt, 3 * (TransferEngine::kQuietMs / 3) + TransferEngine::kQuietMs);
  }
  {
    TracedRig rig;
    for (int t = 0; t < 2000; t += 10) rig.link().Inject(QByteArray(1, '\x55'), t);
    int64_t programAt = -1;
    rig.beforeAnswer = [&](const QByteArray& sent, SimulatedRadio&) {
      if (sent == "PROGRAM" && programAt < 0) programAt = rig.link().Now();
    };
    rig.ui.always[rig.app->messages.Message(2003)] = UiAnswer::Cancel;
    rig.commands->mnuProRead_Click();
    ASSERT_EQ(rig.end, DrivenEnd::Finished);
    const QString text = rig.log.Text();
    EXPECT_TRUE(text.contains(
        QStringLiteral("the line did not fall quiet: \"PROGRAM\" goes out all the same")))
        << text.toStdString();
    EXPECT_GE(programAt, 0);
    EXPECT_LE(programAt, (TransferEngine::kQuietRestarts + 1) * TransferEngine::kQuietMs);
  }
}

// The model-information read fetches the password's block as data, and a
// silent radio (the echo comes, no answer) shows its echo in the trace
// before each time-out: where the chain breaks is there to see.
TEST(TransferTraceOfARead, InformationReadAndSilentRadio) {
  {
    TracedRig rig;
    rig.radio().SetPassword("Qz!k");
    rig.app->data.password = "Qz!k";
    rig.commands->ReadRMGDataFromRadio();
    rig.Drive();
    ASSERT_EQ(rig.end, DrivenEnd::Finished);
    const QString text = rig.log.Text();
    EXPECT_TRUE(text.contains(QStringLiteral("start  model information read")));
    // The handshake's request for the password block and the block phase's.
    EXPECT_EQ(Count(text, QStringLiteral("out    52 3D 40 10  |R=@.|")), 2) << text.toStdString();
    ExpectNoPassword(text);
  }
  {
    TracedRig rig;
    rig.radio().options().silent = true;
    rig.ui.always[rig.app->messages.Message(2003)] = UiAnswer::Cancel;
    rig.commands->mnuProRead_Click();
    ASSERT_EQ(rig.end, DrivenEnd::Finished);
    const QString text = rig.log.Text();
    SCOPED_TRACE(text.toStdString());
    EXPECT_EQ(Count(text, QStringLiteral("in     50 52 4F 47 52 41 4D  |PROGRAM|")), 3);
    EXPECT_EQ(Count(text, QStringLiteral("time-out: no usable reply")), 3);
    EXPECT_TRUE(
        text.contains(QStringLiteral("question \"RADIO DOES NOT ANSWER\", answered Cancel")));
    EXPECT_TRUE(text.contains(QStringLiteral("message \"READ FAILED\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("end    failure")));
  }
}

// A write whose blocks the radio asks for again (0A).
TEST(TransferTraceOfAWrite, ShowsTheRadiosRequestsToSendAgain) {
  TracedRig rig;
  rig.radio().options().resendRequests = 2;
  rig.commands->MnuProWrite_Click();
  ASSERT_EQ(rig.end, DrivenEnd::Finished);
  const QString text = rig.log.Text();
  EXPECT_EQ(Count(text, QStringLiteral("the radio asks for the block again (0A)")), 2)
      << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("start  write on /dev/driven7")));
  EXPECT_TRUE(text.contains(QStringLiteral("end    success")));
}

}  // namespace
}  // namespace kd52l::test

namespace kd52l::test {
namespace {

// The password block's reply on a slow line: it arrives in two pieces split
// at every byte, and the second piece comes only after the time-out has sent
// the request again (or after a third send). Wherever the pieces fall, the
// password's bytes never show.
TEST(TransferTracePassword, ARepliesSplitAcrossTimeOutsStaysMasked) {
  const QByteArray request("R\x3D\x40\x10", 4);
  QByteArray reply("W\x3D\x40\x10", 4);
  QByteArray data(16, '\xFF');
  data.replace(12, 4, "Qz!k");
  reply += data;
  unsigned sum = 0;
  for (qsizetype i = 1; i < reply.size(); ++i) sum += static_cast<uint8_t>(reply[i]);
  reply.append(static_cast<char>(sum & 0xFF));
  reply.append('\x06');
  const QByteArray line = request + reply;  // the echo, then the reply
  for (int resends = 0; resends <= 2; ++resends) {
    for (qsizetype split = 1; split < line.size(); ++split) {
      SCOPED_TRACE(testing::Message() << "split " << split << ", resends " << resends);
      TransferTrace trace(QStringLiteral("read"), QStringLiteral("/dev/slow"), {});
      trace.Sent(request);
      trace.Received(line.left(split));
      for (int r = 0; r < resends; ++r) trace.Sent(request);
      // The rest of the first reply, then the answer to the last request
      // split at the same place.
      trace.Received(line.mid(split));
      trace.Received(line.left(split));
      trace.Received(line.mid(split));
      trace.Sent(QByteArray("END"));
      trace.Received(QByteArray("END\x06"));
      trace.End(true);
      ExpectNoPassword(trace.Text());
    }
  }
}

}  // namespace
}  // namespace kd52l::test
