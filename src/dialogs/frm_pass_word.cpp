#include "dialogs/frm_pass_word.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>

#include "core/file_problem_texts.h"
#include "core/message_table.h"
#include "core/programming_password.h"
#include "dialogs/apply_language.h"
#include "dialogs/dialog_messages.h"

namespace kd52l {

namespace {

// Takes only characters the radio can store, so a typed password can match;
// anything else (text from an input method, a pasted symbol) is not taken.
class RadioPasswordValidator : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int&) const override {
    return FitsRadioPassword(input) ? Acceptable : Invalid;
  }
};

}  // namespace

FrmPassWord::FrmPassWord(const MessageTable& messages, std::string& password, QWidget* parent)
    : QDialog(parent), password_(password) {
  setObjectName("FrmPassWord");
  Label1 = new QLabel(this);
  Label1->setObjectName("Label1");
  Text1 = new QLineEdit(this);
  Text1->setObjectName("Text1");
  Text1->setEchoMode(QLineEdit::Password);
  // Every character shows as "*", whatever the style would draw.
  Text1->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
  Text1->setMaxLength(kPasswordLength);
  Text1->setValidator(new RadioPasswordValidator(Text1));

  auto* grid = new QGridLayout(this);
  grid->addWidget(Label1, 0, 0, Qt::AlignRight);
  // The caption names the field for a screen reader.
  Label1->setBuddy(Text1);
  grid->addWidget(Text1, 0, 1);
  auto* buttons = MakeOkCancelRow(this, &CommandOK, &CommandCancel);
  grid->addLayout(buttons, 1, 0, 1, 2);
  grid->setColumnStretch(1, 1);

  connect(CommandOK, &QPushButton::clicked, this, &FrmPassWord::CommandOK_Click);

  Form_Load(messages);
}

void FrmPassWord::Form_Load(const MessageTable& messages) {
  loaded_ = false;
  setWindowTitle(messages.Message(kMsgPasswordTitle));
  Label1->setText(messages.Message(kMsgPasswordLabel));
  Text1->setToolTip(messages.Message(kMsgPasswordLatin1));
  SetOkCancelCaptions(this, messages);
  Text1->setText(QString::fromUtf8(password_));
  Text1->selectAll();
  setMinimumWidth(280);
  loaded_ = true;
}

void FrmPassWord::CommandOK_Click() {
  password_ = PasswordFromTyped(Text1->text());
  accept();
}

}  // namespace kd52l
