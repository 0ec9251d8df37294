// The transfer's password step with the program's password dialog: when the
// radio's password differs from the document's the dialog asks, once per
// transfer, and what it takes decides; and the dialog itself.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <optional>

#include "dialogs/frm_pass_word.h"
#include "support/transfer_windows_fixture.h"

namespace kd52l::test {
namespace {

struct PasswordCase {
  const char* name;
  std::string radioPassword;  // bytes at 0x3D4C..0x3D4F; shorter ones end in 0xFF
  bool nulAfter;              // a 0x00 follows the password instead of 0xFF
  std::string programPassword;
  std::optional<QString> dialogAnswer;  // nullopt: Cancel (only used when the dialog opens)
  bool dialogOpens;
  bool passes;
  std::string passwordAfter;
};

class TransferEnginePassword : public ::testing::TestWithParam<PasswordCase> {};

TEST_P(TransferEnginePassword, ComparesAndAsksOncePerTransfer) {
  const PasswordCase& c = GetParam();
  EngineRigWithWindows rig;
  LoadRadio(rig.radio, kEditionA, 0, {});
  rig.radio.SetPassword(c.radioPassword);
  if (c.nulAfter) rig.radio.memory()[0x3D4C + static_cast<int>(c.radioPassword.size())] = 0x00;
  rig.data().password = c.programPassword;
  ShowWatcher dialogs("FrmPassWord");
  dialogs.onShow = [&](QWidget* w) {
    // While the dialog is open, a reply that would let the transfer pass
    // arrives: it must not move the transfer on behind the user's back.
    rig.link.Inject(
        Bytes({'R', 0x3D, 0x40, 0x10}) +
        Bytes({'W', 0x3D, 0x40, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x8D, 0x06}));
    AnswerPasswordDialog(w, c.dialogAnswer);
  };

  rig.commands->mnuProRead_Click();

  EXPECT_EQ(dialogs.shown, c.dialogOpens ? 1 : 0);
  EXPECT_EQ(rig.Texts().back(), c.passes ? "Read finished." : "Read failed.");
  EXPECT_EQ(rig.Count("R 3240"), c.passes ? 1 : 0);
  EXPECT_EQ(rig.Count("R 3D40"), 1);
  EXPECT_EQ(rig.data().password, c.passwordAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TransferEnginePassword,
    ::testing::Values(
        PasswordCase{"BothEmpty", "", false, "", std::nullopt, false, true, ""},
        PasswordCase{"Right", "ab12", false, "ab12", std::nullopt, false, true, "ab12"},
        PasswordCase{"ThreeCharactersThenNul", "abc", true, "abc", std::nullopt, false, true,
                     "abc"},
        PasswordCase{"DialogRight", "ab12", false, "", QString("ab12"), true, true, "ab12"},
        PasswordCase{"DialogWrongCase", "ab12", false, "", QString("AB12"), true, false, "AB12"},
        PasswordCase{"DialogCancelled", "ab12", false, "xy", std::nullopt, true, false, "xy"},
        PasswordCase{"RadioEmptyProgramNot", "", false, "ab", QString(""), true, true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TransferEnginePasswordDialog, ShowsItsCaptionsAndTakesAtMostFourCharacters) {
  EngineRig rig;
  std::string password = "ab";
  FrmPassWord dialog(rig.app->messages, password);
  EXPECT_TRUE(dialog.Loaded());
  EXPECT_EQ(dialog.windowTitle(), "Radio password");
  EXPECT_EQ(dialog.Label1->text(), "Password:");
  EXPECT_EQ(dialog.CommandOK->text(), "OK");
  EXPECT_EQ(dialog.CommandCancel->text(), "Cancel");
  EXPECT_EQ(dialog.Text1->text(), "ab");
  EXPECT_EQ(dialog.Text1->echoMode(), QLineEdit::Password);
  dialog.show();
  dialog.Text1->clear();
  QTest::keyClicks(dialog.Text1, "12 3456");
  EXPECT_EQ(dialog.Text1->text(), "12 3");
  QTest::mouseClick(dialog.CommandOK, Qt::LeftButton);
  EXPECT_EQ(password, "12 3");
  dialog.show();
  dialog.Text1->setText("9 ");
  QTest::mouseClick(dialog.CommandOK, Qt::LeftButton);
  EXPECT_EQ(password, "9");  // trailing spaces are not part of a password
}

// The radio stores one byte per character: only such characters are taken,
// so a typed password can match the radio's.
TEST(TransferEnginePasswordDialog, TakesOnlyCharactersTheRadioCanStore) {
  EngineRig rig;
  std::string password;
  FrmPassWord dialog(rig.app->messages, password);
  dialog.show();
  // Typed one character at a time (as a keyboard layout or an input method
  // delivers them).
  for (const QChar c : QString::fromUtf8("a密é€1")) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(dialog.Text1, &press);
  }
  QInputMethodEvent composed;
  composed.setCommitString(QString::fromUtf8("码"));
  QApplication::sendEvent(dialog.Text1, &composed);
  EXPECT_EQ(dialog.Text1->text(), QString::fromUtf8("aé1"));
  QTest::mouseClick(dialog.CommandOK, Qt::LeftButton);
  EXPECT_EQ(QString::fromStdString(password), QString::fromUtf8("aé1"));
  // Pasted text with such a character is not taken either.
  dialog.show();
  dialog.Text1->clear();
  QApplication::clipboard()->setText(QString::fromUtf8("密码"));
  dialog.Text1->paste();
  EXPECT_EQ(dialog.Text1->text(), "");
}

}  // namespace
}  // namespace kd52l::test
