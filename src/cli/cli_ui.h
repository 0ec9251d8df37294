#pragma once
// What the program shows in message boxes, the command-line companion writes
// to standard error as plain lines. Questions get the answer a batch run can
// live with: a confirmation is taken as given (the command line is the user's
// confirmation), and "the radio does not answer, Retry or Cancel?" is answered
// Retry only as often as --retries allows, then Cancel.
//
// The transfer's progress goes to standard error too: one line updated in
// place on a terminal, otherwise one line per 10 % so a log stays short.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

#include "core/ui.h"

namespace kd52l {
class TransferObserver;
}

namespace kd52l::cli {

// A message box's text without what only a window can ask ("click Retry",
// "Overwrite?" on a box that has only OK).
QString WithoutWindowPrompts(const QString& text);

// Text for the terminal: a control character (C0, DEL, C1) a name or a
// reply may hold is shown as "\x1B" instead of reaching the terminal, where
// it could move the cursor, change colours or clear the screen. Line ends
// stay when `keepLineEnds`. Data files, images and the grid keep the bytes.
QString TerminalText(const QString& text, bool keepLineEnds = false);

class CliUi : public Ui {
 public:
  using Sink = std::function<void(const QByteArray&)>;

  // `terminal`: standard error is a terminal. `retries`: how many times the
  // Retry/Cancel question is answered Retry. `sink` receives every byte meant
  // for standard error (default: standard error itself).
  CliUi(bool terminal, int retries, Sink sink = {});

  UiAnswer Show(const QString& text, UiButtons buttons = UiButtons::Ok, UiIcon icon = UiIcon::None,
                const QString& title = QString()) override;
  // Nothing here ever asks for a file name.
  std::optional<QString> ChooseOpenFile(const QString&, const QString&, const QString&) override {
    return std::nullopt;
  }
  std::optional<QString> ChooseSaveFile(const QString&, const QString&, const QString&,
                                        const QString&) override {
    return std::nullopt;
  }

  // A line of the tool's own, "kd52l-cli: " in front.
  void Note(const QString& text);
  // Text as it stands, one line per line of `text`.
  void Lines(const QString& text);

  // Progress of one transfer phase, shown as "<label>: <n>%". A batch of
  // radios shows it in its own way, one status line per port.
  virtual void BeginProgress(const QString& label);
  virtual void Progress(int percent);
  virtual void EndProgress();
  // Ends the progress line on a terminal (before a prompt); the next
  // percentage starts a new one.
  void BreakProgressLine();

  // --quiet: no progress at all; messages and results still.
  void SetQuiet(bool quiet) { quiet_ = quiet; }
  bool Quiet() const { return quiet_; }

  int RetriesLeft() const { return retriesLeft_; }

  // The texts of the message boxes shown since ForgetShownTexts, in order:
  // what a summary line draws the reason of a failure from.
  const QStringList& ShownTexts() const { return shownTexts_; }
  void ForgetShownTexts() { shownTexts_.clear(); }

  // --trace: where the transfers run through this Ui report their bytes and
  // events; nullptr: nowhere.
  TransferObserver* trace = nullptr;

  // Sees every text a message box would show, once it is written out; the
  // commands add what a batch user needs to know after it.
  std::function<void(const QString& text)> onShow;

 private:
  UiAnswer Answer(const QString& text, UiButtons buttons, UiIcon icon);
  void Emit(const QByteArray& bytes);

  bool terminal_;
  bool quiet_ = false;
  int retriesLeft_;
  Sink sink_;
  QStringList shownTexts_;
  QString label_;
  int lastPercent_ = -1;
  int lastTenth_ = 0;      // 10 % steps already reported (not a terminal)
  bool lineOpen_ = false;  // a progress line on the terminal awaits its end
  int lineLength_ = 0;     // characters of that line, to blank out a longer one
};

}  // namespace kd52l::cli
