#pragma once
// A Ui that records every text shown and answers from a queue.

#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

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
    // Unscripted questions take the default a user would press with Enter.
    switch (buttons) {
      case UiButtons::Ok:
        return UiAnswer::Ok;
      case UiButtons::OkCancel:
        return UiAnswer::Ok;
      case UiButtons::YesNo:
        return UiAnswer::Yes;
      case UiButtons::YesNoCancel:
        return UiAnswer::Yes;
      case UiButtons::RetryCancel:
        return UiAnswer::Cancel;
    }
    return UiAnswer::Ok;
  }
  std::optional<QString> ChooseOpenFile(const QString&, const QString& filter,
                                        const QString&) override {
    lastFilter = filter;
    return NextFile();
  }
  std::optional<QString> ChooseSaveFile(const QString&, const QString& filter, const QString&,
                                        const QString&) override {
    lastFilter = filter;
    return NextFile();
  }

  QStringList Texts() const {
    QStringList t;
    for (const auto& b : shown) t << b.text;
    return t;
  }

  std::deque<UiAnswer> answers;
  std::deque<std::optional<QString>> files;  // nullopt = the user cancelled
  std::vector<ShownBox> shown;
  std::function<void(const ShownBox&)> onShow;
  QString lastFilter;

 private:
  std::optional<QString> NextFile() {
    if (files.empty()) return std::nullopt;
    auto f = files.front();
    files.pop_front();
    return f;
  }
};

}  // namespace kd52l::test
