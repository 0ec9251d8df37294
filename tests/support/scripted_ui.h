#pragma once
// A Ui that records every text shown and answers from a queue.

#include <gtest/gtest.h>

#include <QStringList>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "core/message_table.h"
#include "core/ui.h"

namespace kd52l::test {

struct ShownBox {
  QString text;
  UiButtons buttons;
  UiIcon icon;
  QString title;
};

class ScriptedUi : public Ui {
 public:
  UiAnswer Show(const QString& text, UiButtons buttons, UiIcon icon,
                const QString& title) override {
    shown.push_back({text, buttons, icon, title});
    if (onShow) onShow(shown.back());
    if (!answers.empty()) {
      const UiAnswer a = answers.front();
      answers.pop_front();
      return a;
    }
    if (const auto it = always.find(text); it != always.end()) return it->second;
    if (otherwise) return *otherwise;
    // A message needs no answer; a question the test did not expect is a
    // fault of the test or of the code, never answered silently.
    if (buttons == UiButtons::Ok) return UiAnswer::Ok;
    ADD_FAILURE() << "unscripted question: " << text.toStdString();
    return buttons == UiButtons::YesNo ? UiAnswer::No : UiAnswer::Cancel;
  }
  std::optional<QString> ChooseOpenFile(const QString&, const QString& filter,
                                        const QString&) override {
    lastFilter = filter;
    if (onChoose) onChoose();
    return NextFile();
  }
  std::optional<QString> ChooseSaveFile(const QString&, const QString& filter, const QString&,
                                        const QString&) override {
    lastFilter = filter;
    if (onChoose) onChoose();
    return NextFile();
  }

  // The user says OK to "Read (Write) data from radio. Do you wish continue?".
  void ConfirmTransfers(const MessageTable& messages) {
    always[messages.Builtin(BuiltinText::ReadConfirm)] = UiAnswer::Ok;
    always[messages.Builtin(BuiltinText::WriteConfirm)] = UiAnswer::Ok;
  }

  QStringList Texts() const {
    QStringList t;
    for (const auto& b : shown) t << b.text;
    return t;
  }

  // Answers in the order the questions come; then the standing answer to a
  // question of that text; then the test's declared answer to anything else.
  std::deque<UiAnswer> answers;
  std::map<QString, UiAnswer> always;
  std::optional<UiAnswer> otherwise;
  std::deque<std::optional<QString>> files;  // nullopt = the user cancelled
  std::vector<ShownBox> shown;
  std::function<void(const ShownBox&)> onShow;
  std::function<void()> onChoose;  // a file dialog is about to answer
  QString lastFilter;

 private:
// GCC 12 sees the moved-from std::optional<QString> as possibly
// uninitialised once everything is inlined; it is not.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
  std::optional<QString> NextFile() {
    if (files.empty()) return std::nullopt;
    auto f = files.front();
    files.pop_front();
    return f;
  }
#pragma GCC diagnostic pop
};

}  // namespace kd52l::test
