#pragma once
#include <QPointer>
#include <QWidget>

#include "core/ui.h"

namespace kd52l {

// Message boxes and file dialogs of the desktop. Boxes carry the program title
// unless a title is given.
class QtUi : public Ui {
 public:
  explicit QtUi(QString defaultTitle) : defaultTitle_(std::move(defaultTitle)) {}
  void SetParent(QWidget* parent) { parent_ = parent; }

  UiAnswer Show(const QString& text, UiButtons buttons, UiIcon icon, const QString& title) override;
  std::optional<QString> ChooseOpenFile(const QString& title, const QString& filter,
                                        const QString& directory) override;
  std::optional<QString> ChooseSaveFile(const QString& title, const QString& filter,
                                        const QString& directory,
                                        const QString& suggestedName) override;

 private:
  QWidget* Parent() const;
  QString defaultTitle_;
  QPointer<QWidget> parent_;
};

}  // namespace kd52l
