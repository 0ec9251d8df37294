#pragma once
// Standard error of a batch, and the Ui each port's transfers talk to.

#include <QByteArray>
#include <QString>
#include <functional>
#include <map>
#include <vector>

#include "cli/batch_report.h"
#include "cli/cli_ui.h"

namespace kd52l::cli {

// Where a batch writes: standard error (progress, messages), standard output
// (the results).
struct BatchOutput {
  bool terminal = false;  // standard error is a terminal: one status line per port
  std::function<void(const QByteArray&)> err;
  std::function<void(const QByteArray&)> out;
  int width = 100;  // characters a status line may take on the terminal
};

// Standard error of a batch. On a terminal, a block of status lines at the
// bottom, one per port, redrawn in place; what a port has to say is printed
// above it. Otherwise plain lines, each starting with its port, and progress
// every 10 %.
class BatchConsole {
 public:
  explicit BatchConsole(const BatchOutput& output) : output_(output) {}

  void AddPort(const QString& port) {
    if (rowOf_.count(port) > 0) return;
    rowOf_[port] = rows_.size();
    rows_.push_back({port, QString()});
    portWidth_ = std::max(portWidth_, static_cast<int>(port.size()));
  }

  // A state worth a line in a log too ("waiting for a radio", "done").
  void Status(const QString& port, const QString& status) {
    Row& row = rows_.at(rowOf_.at(port));
    if (row.status == status) return;
    row.status = status;
    if (output_.terminal) {
      Redraw();
    } else {
      Emit(port + QStringLiteral(": ") + status + QLatin1Char('\n'));
    }
  }

  void Progress(const QString& port, const QString& label, int percent, int& lastTenth) {
    const QString text = label + QStringLiteral(": ") + QString::number(percent) + QLatin1Char('%');
    if (output_.terminal) {
      rows_.at(rowOf_.at(port)).status = text;
      Redraw();
      return;
    }
    const int tenth = percent / 10;
    if (tenth <= lastTenth) return;
    lastTenth = tenth;
    Emit(port + QStringLiteral(": ") + text + QLatin1Char('\n'));
  }

  // Lines a port's transfer has to say (its messages and notes).
  void PortText(const QString& port, const QByteArray& bytes) {
    QString text = QString::fromUtf8(bytes);
    if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
    QString prefixed;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
      prefixed += port + QStringLiteral(": ") + line + QLatin1Char('\n');
    }
    Above(prefixed);
  }

  // A line of the batch's own.
  void Note(const QString& text) {
    Above(QStringLiteral("kd52l-cli: ") + text + QLatin1Char('\n'));
  }

  // Leaves the status block where it is: what follows starts below it.
  void Close() { drawn_ = 0; }

 private:
  struct Row {
    QString port;
    QString status;
  };

  void Emit(const QString& text) { output_.err(text.toUtf8()); }

  void Above(const QString& text) {
    if (!output_.terminal) {
      Emit(text);
      return;
    }
    Emit(Erase() + text);
    drawn_ = 0;
    Redraw();
  }

  QString Erase() const {
    // Up to the first status line, then clear to the end of the screen.
    return drawn_ > 0 ? QStringLiteral("\x1b[%1F\x1b[J").arg(drawn_) : QString();
  }

  void Redraw() {
    QString text = Erase();
    for (const Row& row : rows_) {
      QString line = row.port.leftJustified(portWidth_) + QStringLiteral("  ") + row.status;
      if (line.size() > output_.width) line.truncate(output_.width);
      text += line + QLatin1Char('\n');
    }
    drawn_ = static_cast<int>(rows_.size());
    Emit(text);
  }

  const BatchOutput& output_;
  std::vector<Row> rows_;
  std::map<QString, size_t> rowOf_;
  int portWidth_ = 4;
  int drawn_ = 0;  // status lines on the screen below the last message
};

// The Ui of one port's transfers: its messages go to the console with the
// port in front, its progress into the port's status line, its retries are
// its own. While a watched port only listens for a radio, the engine's
// questions are answered without a word: "does not answer" is the normal
// state of a cable without a radio, and is retried until one answers.
class PortUi : public CliUi {
 public:
  PortUi(BatchConsole& console, QString port, int retries)
      : CliUi(false, retries, [this](const QByteArray& bytes) { console_.PortText(port_, bytes); }),
        console_(console),
        port_(std::move(port)) {}

  // While this says so, questions get their quiet answer.
  std::function<bool()> listening;
  // Asked while listening: true ends the listening (Ctrl+C).
  std::function<bool()> stopping;
  // The last text shown while listening (a port that would not open).
  QString quietText;

  UiAnswer Show(const QString& text, UiButtons buttons, UiIcon icon,
                const QString& title) override {
    if (listening && listening()) {
      quietText = text;
      if (buttons != UiButtons::RetryCancel) return UiAnswer::Ok;
      return stopping && stopping() ? UiAnswer::Cancel : UiAnswer::Retry;
    }
    if (buttons == UiButtons::RetryCancel && stopping && stopping()) {
      // After Ctrl+C a radio in trouble is given up instead of tried again,
      // so the batch ends soon with its table and report.
      CliUi::Show(text, UiButtons::Ok, icon, title);
      return UiAnswer::Cancel;
    }
    return CliUi::Show(text, buttons, icon, title);
  }

  void BeginProgress(const QString& label) override {
    label_ = label;
    lastTenth_ = 0;
  }
  void Progress(int percent) override {
    if (!label_.isEmpty() && !Quiet()) console_.Progress(port_, label_, percent, lastTenth_);
  }
  void EndProgress() override { label_.clear(); }

  const QString& Port() const { return port_; }

 private:
  BatchConsole& console_;
  QString port_;
  QString label_;
  int lastTenth_ = 0;
};

}  // namespace kd52l::cli
