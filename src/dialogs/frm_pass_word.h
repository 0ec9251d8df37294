#pragma once
// The programming password dialog. A protected radio only accepts a transfer
// when the password the user entered equals the one it keeps; the user enters
// it here, from the menu before a transfer or when a transfer finds it wrong.

#include <QDialog>
#include <QString>
#include <string>

#include "core/programming_password.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace kd52l {

class MessageTable;

class FrmPassWord : public QDialog {
  Q_OBJECT
 public:
  // Shows `password` and replaces it with the entered text on OK; Cancel and the
  // close box leave it unchanged.
  FrmPassWord(const MessageTable& messages, std::string& password, QWidget* parent = nullptr);

  // True once the dialog has finished loading; a transfer that opened the
  // dialog treats anything else as a failed password step.
  bool Loaded() const { return loaded_; }

  QLabel* Label1;
  QLineEdit* Text1;
  QPushButton* CommandOK;
  QPushButton* CommandCancel;

 private:
  void Form_Load(const MessageTable& messages);
  void CommandOK_Click();

  std::string& password_;
  bool loaded_ = false;
};

}  // namespace kd52l
