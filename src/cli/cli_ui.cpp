#include "cli/cli_ui.h"
#include "core/address_text.h"

#include <QRegularExpression>
#include <cstdio>

namespace kd52l::cli {

CliUi::CliUi(bool terminal, int retries, Sink sink)
    : terminal_(terminal), retriesLeft_(retries), sink_(std::move(sink)) {
  if (!sink_) {
    sink_ = [](const QByteArray& bytes) {
      std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
      std::fflush(stderr);
    };
  }
}

void CliUi::Emit(const QByteArray& bytes) {
  sink_(bytes);
}

void CliUi::BreakProgressLine() {
  if (!lineOpen_) return;
  Emit("\n");
  lineOpen_ = false;
  lineLength_ = 0;
}

QString TerminalText(const QString& text, bool keepLineEnds) {
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    const bool control = u < 0x20 || (u >= 0x7F && u <= 0x9F);
    if (!control || (keepLineEnds && u == u'\n') || u == u'\t') {
      out += c;
    } else {
      out += QStringLiteral("\\x") + Hex(static_cast<int>(u), 2);
    }
  }
  return out;
}

void CliUi::Lines(const QString& text) {
  if (text.isEmpty()) return;
  BreakProgressLine();
  QString t = text;
  // The boxes' texts break lines the Windows way.
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  t = TerminalText(t, true);
  if (!t.endsWith(QLatin1Char('\n'))) t += QLatin1Char('\n');
  Emit(t.toUtf8());
}

void CliUi::Note(const QString& text) {
  Lines(QStringLiteral("kd52l-cli: ") + text);
}

QString WithoutWindowPrompts(const QString& text) {
  // "…, then click Retry, or click Cancel to stop.": the command line answers
  // itself and says how (see Answer).
  static const QRegularExpression clickRetry(
      QStringLiteral(",?\\s*(then\\s+)?click Retry[^\\r\\n]*"),
      QRegularExpression::CaseInsensitiveOption);
  // "Model type is wrong. Overwrite?" has only an OK button: no question.
  static const QRegularExpression overwrite(QStringLiteral("\\s*Overwrite\\?"));
  QString t = text;
  t.replace(clickRetry, QStringLiteral("."));
  t.replace(overwrite, QString());
  return t;
}

UiAnswer CliUi::Show(const QString& text, UiButtons buttons, UiIcon icon, const QString&) {
  shownTexts_ << text;
  const UiAnswer answer = Answer(WithoutWindowPrompts(text), buttons, icon);
  if (onShow) onShow(text);
  return answer;
}

UiAnswer CliUi::Answer(const QString& text, UiButtons buttons, UiIcon icon) {
  switch (buttons) {
    case UiButtons::Ok:
      Lines(text);
      return UiAnswer::Ok;
    case UiButtons::OkCancel:
      // "Do you wish to continue?" and its kind: the command was the answer.
      if (icon != UiIcon::Question) Lines(text);
      return UiAnswer::Ok;
    case UiButtons::YesNo:
      Lines(text);
      Note(QStringLiteral("answered No"));
      return UiAnswer::No;
    case UiButtons::YesNoCancel:
      Lines(text);
      Note(QStringLiteral("answered Cancel"));
      return UiAnswer::Cancel;
    case UiButtons::RetryCancel:
      Lines(text);
      if (retriesLeft_ > 0) {
        --retriesLeft_;
        Note(QStringLiteral("retrying (%1 more automatic %2 left)")
                 .arg(retriesLeft_)
                 .arg(retriesLeft_ == 1 ? QStringLiteral("retry") : QStringLiteral("retries")));
        return UiAnswer::Retry;
      }
      Note(QStringLiteral("giving up (--retries N retries N times)"));
      return UiAnswer::Cancel;
  }
  return UiAnswer::Cancel;
}

void CliUi::BeginProgress(const QString& label) {
  BreakProgressLine();
  label_ = label;
  lastPercent_ = -1;
  lastTenth_ = 0;
}

void CliUi::Progress(int percent) {
  if (quiet_ || percent == lastPercent_) return;
  lastPercent_ = percent;
  const QString line = label_ + QStringLiteral(": ") + QString::number(percent) + QLatin1Char('%');
  if (terminal_) {
    QString text = QStringLiteral("\r") + line;
    // A shorter line (after a restart at 0 %) must not leave digits behind.
    const int length = static_cast<int>(line.size());
    if (length < lineLength_) text += QString(lineLength_ - length, QLatin1Char(' '));
    lineLength_ = length;
    lineOpen_ = true;
    Emit(text.toUtf8());
    return;
  }
  // A log gets one line per 10 % reached; a restart that goes back to 0 %
  // does not repeat the steps already reported.
  const int tenth = percent / 10;
  if (tenth <= lastTenth_) return;
  lastTenth_ = tenth;
  Emit((line + QLatin1Char('\n')).toUtf8());
}

void CliUi::EndProgress() {
  BreakProgressLine();
  label_.clear();
}

}  // namespace kd52l::cli
