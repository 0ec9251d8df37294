#pragma once
#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QPushButton;

namespace kd52l {

class MessageTable;

// Lets the user switch between English and Chinese while the program runs.
// On OK it calls `apply` with the chosen language number; the choice is not stored.
class FrmLanguage : public QDialog {
  Q_OBJECT
 public:
  FrmLanguage(const MessageTable& messages, std::function<void(int)> apply,
              QWidget* parent = nullptr);

  QLabel* Label1;
  QComboBox* Combo1;
  QPushButton* CommandOK;
  QPushButton* CommandCancel;

 private:
  void CommandOK_Click();
  std::function<void(int)> apply_;
};

}  // namespace kd52l
