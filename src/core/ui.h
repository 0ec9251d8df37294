#pragma once
// Every message box, question and file dialog goes through this seam, so the
// commands can be driven by tests with scripted answers.

#include <QString>
#include <optional>

namespace kd52l {

enum class UiButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class UiIcon { None, Information, Question, Warning, Critical };
enum class UiAnswer { Ok, Cancel, Yes, No, Retry };

class Ui {
 public:
  virtual ~Ui() = default;
  // Shows `text` and returns the button the user chose. A box closed without a
  // choice answers Cancel (or No for Yes/No, Ok for Ok).
  virtual UiAnswer Show(const QString& text, UiButtons buttons = UiButtons::Ok,
                        UiIcon icon = UiIcon::None, const QString& title = QString()) = 0;
  // File dialogs: the chosen path, or nothing when the user cancelled.
  virtual std::optional<QString> ChooseOpenFile(const QString& title, const QString& filter,
                                                const QString& directory) = 0;
  virtual std::optional<QString> ChooseSaveFile(const QString& title, const QString& filter,
                                                const QString& directory,
                                                const QString& suggestedName) = 0;
};

}  // namespace kd52l
