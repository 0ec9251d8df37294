#pragma once
// The transfer log: what went over the cable and what the transfer made of
// it, for the user who has to tell someone why the radio does not answer.
//
// Anything that talks to the radio reports to a `TransferObserver`: the start
// of an exchange, every frame sent, every byte received, its own events
// (time-outs, resends, questions and their answers) and the end. A
// `TransferLog` keeps the last few transfers in memory, each bounded, and
// writes them out as text:
//
//       0 ms  start  read on /dev/ttyUSB0
//       3 ms  out    50 52 4F 47 52 41 4D                 "PROGRAM"
//      41 ms  in     50 52 4F 47 52 41 4D 4B 44 06        "PROGRAMKD."
//     343 ms  event  time-out waiting for ...
//
// The radio's programming password never reaches a log: the bytes of the
// password field (and the checksum that would give their sum away) are
// masked as "**" wherever a block frame carries them, sent or received.

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <vector>

namespace kd52l {

class TransferObserver {
 public:
  virtual ~TransferObserver() = default;
  // A new exchange begins: `what` says which ("read", "connection check"),
  // `device` the port it runs on.
  virtual void TransferStarted(const QString& what, const QString& device) = 0;
  virtual void BytesSent(const QByteArray& bytes) = 0;
  virtual void BytesReceived(const QByteArray& bytes) = 0;
  // Something the exchange did or decided, in a few words.
  virtual void Event(const QString& text) = 0;
  virtual void TransferEnded(bool success) = 0;
};

// Which bytes of `bytes` belong to the radio's password field: every block
// frame in them ("W", address, length, data, checksum) whose data cover the
// field has those data bytes and its checksum marked. Frames cut off at the
// end are marked as far as they reach.
std::vector<bool> PasswordBytes(const QByteArray& bytes);

// One transfer as it happened, bounded: the first kHeadLines lines and the
// last kTailLines are kept, with a note of how many were left out between.
class TransferTrace {
 public:
  static constexpr int kHeadLines = 400;
  static constexpr int kTailLines = 4000;
  // Bytes shown of one send or arrival; a flood of garbage says how much more.
  static constexpr int kBytesPerLine = 96;

  TransferTrace(QString what, QString device, QString label);
  // A transfer of an earlier run of the program, as its text was kept.
  static std::shared_ptr<TransferTrace> Earlier(QString text);

  void Sent(const QByteArray& bytes);
  void Received(const QByteArray& bytes);
  void Note(const QString& text);
  void End(bool success);

  bool Ended() const { return ended_; }
  const QString& What() const { return what_; }
  const QString& Device() const { return device_; }
  const QString& Label() const { return label_; }
  // Lines written so far (kept or left out).
  qint64 LineCount() const { return lineCount_; }
  // The transfer as text, one line per entry, each ending in "\n"; with a
  // label, every line starts with it in square brackets.
  QString Text() const;

 private:
  void Add(QString line);
  QString Stamp() const;

  QString what_, device_, label_;
  QString startedAt_;    // wall-clock time of the start, UTC
  QString earlierText_;  // Earlier: the text as it was kept
  QElapsedTimer clock_;
  QStringList head_;
  std::deque<QString> tail_;
  qint64 lineCount_ = 0;
  bool ended_ = false;
  // What went out last and what came back since: the password can only be
  // found in whole frames, and a reply may arrive in pieces.
  QByteArray lastSent_;
  QByteArray receivedSinceSend_;
  // A read of the password's block was sent and its reply had not all come
  // when the next request went out: the rest may still arrive, before or
  // after that request's echo, where no position names it. Everything
  // received until a request is answered in full is masked.
  bool passwordReplyOpen_ = false;
};

// The head of a log file a user attaches to a bug report: the program and
// its version, the edition, the Qt and system versions, the port (`port`:
// what the user chose and what the system says of it) and the time written.
QString ConnectionLogHeader(const QString& program, char edition, const QString& port);

// The last few transfers. It is itself the observer of an exchange without a
// label; `Channel(label)` gives an observer whose transfers are marked with
// the label (one per port when several radios are served at once).
class TransferLog : public TransferObserver {
 public:
  explicit TransferLog(int capacity = 5);
  ~TransferLog() override;

  void TransferStarted(const QString& what, const QString& device) override;
  void BytesSent(const QByteArray& bytes) override;
  void BytesReceived(const QByteArray& bytes) override;
  void Event(const QString& text) override;
  void TransferEnded(bool success) override;

  TransferObserver* Channel(const QString& label);

  // Keeps the log in the file `path` too, so a restart does not lose it: the
  // transfers an earlier run kept there are taken in now as the oldest, and
  // the file is written again whenever a transfer ends (and when a message
  // shown at its end is noted). The file holds only what the log shows — the
  // password masked — and at most kStoredBytes of it, the newest transfers
  // first. A file that cannot be read starts an empty log; one that cannot
  // be written is no error (the log in memory is whole).
  static constexpr qint64 kStoredBytes = 4 * 1024 * 1024;
  void KeepIn(const QString& path);
  const QString& StoredIn() const { return store_; }

  int Count() const { return static_cast<int>(transfers_.size()); }
  // Transfers dropped to keep within the capacity.
  qint64 Dropped() const { return dropped_; }
  // Every kept transfer, oldest first, a blank line between them.
  QString Text() const;
  void Clear();

 private:
  class LabelChannel;
  std::shared_ptr<TransferTrace> Start(const QString& what, const QString& device,
                                       const QString& label);

  void Store() const;

  int capacity_;
  QString store_;
  qint64 dropped_ = 0;
  std::deque<std::shared_ptr<TransferTrace>> transfers_;
  std::shared_ptr<TransferTrace> current_;  // the unlabelled exchange
  std::map<QString, std::unique_ptr<LabelChannel>> channels_;
};

}  // namespace kd52l
