#pragma once
// The user of a benchmark: OK to every question, Cancel to "Retry or
// Cancel" (a transfer that fails ends instead of trying for ever), no file
// chosen. The last text shown is kept for a benchmark that checks it.

#include <QString>
#include <optional>

#include "core/ui.h"

namespace kd52l {

class AgreeingUi : public Ui {
 public:
  UiAnswer Show(const QString& text, UiButtons buttons, UiIcon, const QString&) override {
    last = text;
    return buttons == UiButtons::RetryCancel ? UiAnswer::Cancel : UiAnswer::Ok;
  }
  std::optional<QString> ChooseOpenFile(const QString&, const QString&, const QString&) override {
    return std::nullopt;
  }
  std::optional<QString> ChooseSaveFile(const QString&, const QString&, const QString&,
                                        const QString&) override {
    return std::nullopt;
  }
  QString last;
};

}  // namespace kd52l
