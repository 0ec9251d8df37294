/*
 * Records each radio transfer as a bounded, time-stamped text trace in which the programming
 * password's bytes are masked, and keeps a bounded log of such traces that it stores as JSON and
 * reloads. TransferTrace stamps each line with milliseconds since its start and keeps the first
 * kHeadLines and the last kTailLines, counting the lines in between. Sent and Received hide the
 * password field in three ways: in write frames by their address, in a read reply by the request
 * sent just before it, and wholesale while a password-block reply is still arriving. TransferLog,
 * and LabelChannel per label, act as observers: they start a trace per transfer, or an "exchange"
 * trace for stray traffic, drop the oldest beyond capacity and rewrite the file at each end.
 */
#include "link/transfer_trace.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSysInfo>
#include <QtGlobal>
#include <algorithm>

#include "core/address_text.h"
#include "core/program_version.h"
#include "files/safe_file.h"
#include "model/radio_image.h"

namespace kd52l {

namespace {

// The password field: radio addresses 0x3D4C..0x3D4F, inside the 16-byte
// block at kPasswordAddress that every transfer reads.
constexpr int kPasswordFirst = kPasswordAddress + 12;
// The end is exclusive, so the field covers four addresses.
constexpr int kPasswordEnd = kPasswordFirst + 4;
// A reply is looked at whole for the password; beyond this much since the
// last send the bytes are no reply any more, only noise.
constexpr qsizetype kReplyWindow = 4096;

// The byte is read as unsigned, so values of 0x80 and above do not turn negative when shifted into
// an address.
uint8_t At(const QByteArray& bytes, qsizetype i) {
  return static_cast<uint8_t>(bytes.at(i));
}

// Marks the password bytes of a block of `length` bytes for `address` whose
// data start at `dataAt` in a buffer of `size` bytes, and the checksum after
// them.
void MarkBlock(int address, int length, qsizetype dataAt, std::vector<bool>& mask) {
  // Marks are set only inside the buffer, so a block cut short hides just the bytes that are
  // present. Example: a 16-byte block at kPasswordAddress with its data at offset 4 marks
  // mask[16..19], and its checksum at mask[20].
  const qsizetype size = static_cast<qsizetype>(mask.size());
  bool covers = false;
  for (int k = 0; k < length; ++k) {
    const int a = address + k;
    if (a < kPasswordFirst || a >= kPasswordEnd) continue;
    covers = true;
    if (dataAt + k < size) mask[static_cast<size_t>(dataAt + k)] = true;
  }
  // The checksum after the data is hidden only when the block overlaps the field.
  if (covers && dataAt + length < size) mask[static_cast<size_t>(dataAt + length)] = true;
}

// A read request ("R", address, length) names where its reply's data lie,
// whatever the reply's own header looks like after a garbled line.
void MarkReplyToRequest(const QByteArray& request, std::vector<bool>& mask) {
  // A read request is four bytes: 'R', then the address high and low, then the length.
  if (request.size() != 4 || request.at(0) != 'R') return;
  const int address = At(request, 1) << 8 | At(request, 2);
  // In the received buffer the data start at offset 8: after the 4-byte echo and a 4-byte reply
  // header.
  MarkBlock(address, At(request, 3), request.size() + 4, mask);
}

// A read request whose block holds the password field.
bool ReadsPassword(const QByteArray& request) {
  if (request.size() != 4 || request.at(0) != 'R') return false;
  const int address = At(request, 1) << 8 | At(request, 2);
  // This is the overlap test of [address, address+length) with [kPasswordFirst, kPasswordEnd).
  return address < kPasswordEnd && address + At(request, 3) > kPasswordFirst;
}

// The caller keeps from+count within both `bytes` and `mask`.
QString Printable(const QByteArray& bytes, const std::vector<bool>& mask, qsizetype from,
                  qsizetype count, bool asText) {
  QString out;
  out.reserve(static_cast<int>(count * 3));
  for (qsizetype i = from; i < from + count; ++i) {
    const bool hidden = mask[static_cast<size_t>(i)];
    const uint8_t b = At(bytes, i);
    if (asText) {
      // The text column shows printable ASCII as itself, any other byte as '.', and a hidden byte
      // as '*'.
      const char shown = hidden ? '*' : (b >= 0x20 && b < 0x7F ? static_cast<char>(b) : '.');
      out += QLatin1Char(shown);
    } else {
      if (i > from) out += QLatin1Char(' ');
      // The hex column shows two digits per byte, separated by spaces, with a hidden byte shown as
      // "**".
      out += hidden ? QStringLiteral("**") : Hex(b, 2);
    }
  }
  return out;
}

// "50 52 4F  |PRO|", at most kBytesPerLine bytes of them.
QString BytesText(const QByteArray& bytes, const std::vector<bool>& mask, qsizetype from) {
  // Only the bytes from `from` onward are shown, but the mask was computed over the whole buffer.
  // A header that arrived earlier therefore still hides data arriving now.
  const qsizetype count = bytes.size() - from;
  const qsizetype shown = std::min<qsizetype>(count, TransferTrace::kBytesPerLine);
  QString line = Printable(bytes, mask, from, shown, false) + QStringLiteral("  |") +
                 Printable(bytes, mask, from, shown, true) + QLatin1Char('|');
  // Bytes past kBytesPerLine are counted but not shown.
  if (shown < count) line += QStringLiteral(" (and %1 more bytes)").arg(count - shown);
  return line;
}

}  // namespace

// Any 'W' followed by three more bytes is taken as a write header, including a 'W' inside data.
// Marks are only ever set, so this can hide more bytes but never fewer.
std::vector<bool> PasswordBytes(const QByteArray& bytes) {
  std::vector<bool> mask(static_cast<size_t>(bytes.size()), false);
  for (qsizetype i = 0; i + 3 < bytes.size(); ++i) {
    if (bytes.at(i) != 'W') continue;
    MarkBlock(At(bytes, i + 1) << 8 | At(bytes, i + 2), At(bytes, i + 3), i + 4, mask);
  }
  return mask;
}

QString ConnectionLogHeader(const QString& program, char edition, const QString& port) {
  QString text;
  text += QStringLiteral("KD52L connection log\n");
  text += QStringLiteral("Program: %1 %2, edition %3\n")
              .arg(program, ProgramVersion(), QString(QLatin1Char(edition)));
  text += QStringLiteral("Qt: %1 (built with %2)\n")
              .arg(QString::fromLatin1(qVersion()), QStringLiteral(QT_VERSION_STR));
  text += QStringLiteral("System: %1, kernel %2 %3, %4\n")
              .arg(QSysInfo::prettyProductName(), QSysInfo::kernelType(), QSysInfo::kernelVersion(),
                   QSysInfo::currentCpuArchitecture());
  text += QStringLiteral("Port: %1\n").arg(port.isEmpty() ? QStringLiteral("none chosen") : port);
  text +=
      QStringLiteral("Written: %1\n").arg(QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
  text += QStringLiteral("The programming password's bytes are shown as ** wherever they pass.\n");
  return text;
}

// ---------------------------------------------------------------- one transfer

TransferTrace::TransferTrace(QString what, QString device, QString label)
    : what_(std::move(what)),
      device_(std::move(device)),
      label_(std::move(label)),
      startedAt_(QDateTime::currentDateTimeUtc().toString(Qt::ISODate)) {
  // The clock starts before the first line, so the start line reads close to 0 ms.
  clock_.start();
  Add(Stamp() +
      QStringLiteral("start  %1 on %2 (%3)")
          .arg(what_, device_.isEmpty() ? QStringLiteral("no port") : device_, startedAt_));
}

// Wraps a trace text reloaded from the stored log. Text returns it as it is, and the trace counts
// as ended, so End ignores it and no "not ended" line is added.
std::shared_ptr<TransferTrace> TransferTrace::Earlier(QString text) {
  auto trace = std::make_shared<TransferTrace>(QString(), QString(), QString());
  trace->earlierText_ = std::move(text);
  if (!trace->earlierText_.endsWith(QLatin1Char('\n'))) trace->earlierText_ += QLatin1Char('\n');
  trace->ended_ = true;
  return trace;
}

QString TransferTrace::Stamp() const {
  // The elapsed milliseconds are right-aligned in 8 characters, so the columns line up.
  return QStringLiteral("%1 ms  ").arg(clock_.elapsed(), 8);
}

// lineCount_ counts every line. The head fills first, after which the tail keeps only the newest
// kTailLines, and Text derives from the count how many lines were dropped.
void TransferTrace::Add(QString line) {
  ++lineCount_;
  if (head_.size() < kHeadLines) {
    head_.append(std::move(line));
    return;
  }
  tail_.push_back(std::move(line));
  if (static_cast<int>(tail_.size()) > kTailLines) tail_.pop_front();
}

void TransferTrace::Sent(const QByteArray& bytes) {
  // The echo and the whole reply of a password read: 4 + 22 bytes.
  const qsizetype answered = lastSent_.size() + kBlockSize + 6;
  const bool unanswered = receivedSinceSend_.size() < answered;
  // Judged on the previous request. If that request read the password block and its reply had not
  // fully arrived, the reply stays open, so late bytes after this send are hidden entirely. A
  // fully answered request closes it.
  if (ReadsPassword(lastSent_)) {
    passwordReplyOpen_ = unanswered;
  } else if (!unanswered) {
    passwordReplyOpen_ = false;
  }
  lastSent_ = bytes;
  receivedSinceSend_.clear();
  // An outgoing frame is masked on its own, through its write headers.
  Add(Stamp() + QStringLiteral("out    ") + BytesText(bytes, PasswordBytes(bytes), 0));
}

void TransferTrace::Received(const QByteArray& bytes) {
  if (bytes.isEmpty()) return;
  // Past 4096 bytes since the send, the buffer starts over: `from` becomes 0 and the offsets are
  // counted afresh.
  if (receivedSinceSend_.size() + bytes.size() > kReplyWindow) receivedSinceSend_.clear();
  const qsizetype from = receivedSinceSend_.size();
  receivedSinceSend_ += bytes;
  std::vector<bool> mask = PasswordBytes(receivedSinceSend_);
  // Behind the cable's echo of the request comes its reply.
  MarkReplyToRequest(lastSent_, mask);
  // While a password reply is open, every byte received so far is hidden.
  if (passwordReplyOpen_) std::fill(mask.begin(), mask.end(), true);
  Add(Stamp() + QStringLiteral("in     ") + BytesText(receivedSinceSend_, mask, from));
}

void TransferTrace::Note(const QString& text) {
  // Line breaks are flattened, so each event stays one line of the trace.
  QString flat = text;
  flat.replace(QStringLiteral("\r\n"), QStringLiteral(" / "));
  flat.replace(QLatin1Char('\n'), QStringLiteral(" / "));
  Add(Stamp() + QStringLiteral("event  ") + flat);
}

void TransferTrace::End(bool success) {
  // Only the first End counts.
  if (ended_) return;
  ended_ = true;
  Add(Stamp() + QStringLiteral("end    ") +
      (success ? QStringLiteral("success") : QStringLiteral("failure")));
}

QString TransferTrace::Text() const {
  if (!earlierText_.isEmpty()) return earlierText_;
  const QString mark = label_.isEmpty() ? QString() : QLatin1Char('[') + label_ + "] ";
  QString text;
  for (const QString& line : head_) text += mark + line + QLatin1Char('\n');
  // The dropped lines are the total less those kept in the head and the tail.
  const qint64 omitted = lineCount_ - head_.size() - static_cast<qint64>(tail_.size());
  if (omitted > 0) {
    text += mark + QStringLiteral("... %1 lines left out to keep the log short ...\n").arg(omitted);
  }
  for (const QString& line : tail_) text += mark + line + QLatin1Char('\n');
  if (!ended_) text += mark + QStringLiteral("(the transfer had not ended yet)\n");
  return text;
}

// ---------------------------------------------------------------- the log

class TransferLog::LabelChannel : public TransferObserver {
 public:
  LabelChannel(TransferLog& log, QString label) : log_(log), label_(std::move(label)) {}

  void TransferStarted(const QString& what, const QString& device) override {
    current_ = log_.Start(what, device, label_);
  }
  void BytesSent(const QByteArray& bytes) override { Current().Sent(bytes); }
  void BytesReceived(const QByteArray& bytes) override { Current().Received(bytes); }
  void Event(const QString& text) override {
    // Unlike Current, an event goes into the current trace even after it has ended, and this does
    // not store the log.
    if (!current_) current_ = log_.Start(QStringLiteral("exchange"), {}, label_);
    current_->Note(text);
  }
  void TransferEnded(bool success) override {
    Current().End(success);
    log_.Store();
  }

 private:
  // Bytes before any start still belong somewhere.
  TransferTrace& Current() {
    if (!current_ || current_->Ended())
      current_ = log_.Start(QStringLiteral("exchange"), {}, label_);
    return *current_;
  }

  TransferLog& log_;
  QString label_;
  std::shared_ptr<TransferTrace> current_;
};

// A capacity below 1 is raised to 1.
TransferLog::TransferLog(int capacity) : capacity_(std::max(1, capacity)) {}

TransferLog::~TransferLog() = default;

std::shared_ptr<TransferTrace> TransferLog::Start(const QString& what, const QString& device,
                                                  const QString& label) {
  auto trace = std::make_shared<TransferTrace>(what, device, label);
  transfers_.push_back(trace);
  // Dropped traces are counted for the note that Text writes.
  while (static_cast<int>(transfers_.size()) > capacity_) {
    transfers_.pop_front();
    ++dropped_;
  }
  return trace;
}

TransferObserver* TransferLog::Channel(const QString& label) {
  // One channel per label, created on first use and owned by the log, so the returned pointer
  // lives as long as the log.
  auto& channel = channels_[label];
  if (!channel) channel = std::make_unique<LabelChannel>(*this, label);
  return channel.get();
}

void TransferLog::TransferStarted(const QString& what, const QString& device) {
  current_ = Start(what, device, {});
}

void TransferLog::BytesSent(const QByteArray& bytes) {
  if (!current_ || current_->Ended()) current_ = Start(QStringLiteral("exchange"), {}, {});
  current_->Sent(bytes);
}

void TransferLog::BytesReceived(const QByteArray& bytes) {
  if (!current_ || current_->Ended()) current_ = Start(QStringLiteral("exchange"), {}, {});
  current_->Received(bytes);
}

void TransferLog::Event(const QString& text) {
  // What is shown after the end (the message of a read applied later)
  // still belongs to the transfer just ended.
  if (!current_) current_ = Start(QStringLiteral("exchange"), {}, {});
  current_->Note(text);
  // A note that comes after the end is stored again, so it reaches the file.
  if (current_->Ended()) Store();
}

void TransferLog::TransferEnded(bool success) {
  // The log is stored even when no trace is current.
  if (current_) current_->End(success);
  Store();
}

void TransferLog::KeepIn(const QString& path) {
  store_ = path;
  // An empty path switches storing off.
  if (path.isEmpty()) return;
  // Twice the bound: a file a little over it (written by another version)
  // is still read; anything larger is no log of ours.
  const auto bytes =
      ReadWholeFile(QFile::encodeName(path).toStdString(), nullptr, 2 * kStoredBytes);
  // An unreadable or oversized file loads nothing, but the path is still kept for Store.
  if (!bytes) return;
  const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(
      reinterpret_cast<const char*>(bytes->data()), static_cast<qsizetype>(bytes->size())));
  // Malformed JSON gives an empty array, so nothing is loaded.
  const QJsonArray kept = doc.object().value(QStringLiteral("transfers")).toArray();
  std::deque<std::shared_ptr<TransferTrace>> earlier;
  for (const QJsonValue& v : kept) {
    const QString text = v.toString();
    if (!text.isEmpty()) earlier.push_back(TransferTrace::Earlier(text));
  }
  // The earlier run's transfers come before this run's, within the capacity.
  while (!earlier.empty() && static_cast<int>(earlier.size() + transfers_.size()) > capacity_)
    earlier.pop_front();
  transfers_.insert(transfers_.begin(), earlier.begin(), earlier.end());
}

void TransferLog::Store() const {
  if (store_.isEmpty()) return;
  // The newest transfers first, as many as fit the bound.
  QJsonArray kept;
  qint64 size = 0;
  std::vector<QString> texts;
  // Traces are walked from newest to oldest, adding up their UTF-8 size. The walk stops once
  // kStoredBytes is exceeded, but the newest trace is always kept, even if it alone is larger.
  for (auto it = transfers_.rbegin(); it != transfers_.rend(); ++it) {
    QString text = (*it)->Text();
    size += text.toUtf8().size();
    if (size > kStoredBytes && !texts.empty()) break;
    texts.push_back(std::move(text));
  }
  // The list is reversed, so the file holds the oldest first, as transfers_ does.
  for (auto it = texts.rbegin(); it != texts.rend(); ++it) kept.append(*it);
  const QByteArray bytes = QJsonDocument(QJsonObject{{QStringLiteral("transfers"), kept}})
                               .toJson(QJsonDocument::Indented);
  QDir().mkpath(QFileInfo(store_).absolutePath());
  ReplaceFile(QFile::encodeName(store_).toStdString(),
              std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                       static_cast<size_t>(bytes.size())),
              nullptr);
}

QString TransferLog::Text() const {
  QString text;
  if (dropped_ > 0) {
    text += QStringLiteral("(%1 earlier transfer(s) left out; the last %2 are kept)\n\n")
                .arg(dropped_)
                .arg(capacity_);
  }
  int number = 0;
  for (const auto& trace : transfers_) {
    // A blank line separates the traces.
    if (number++ > 0) text += QLatin1Char('\n');
    text += trace->Text();
  }
  return text;
}

void TransferLog::Clear() {
  transfers_.clear();
  current_.reset();
  dropped_ = 0;
}

}  // namespace kd52l
