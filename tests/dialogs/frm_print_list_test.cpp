// The print selection form offscreen: fixed captions, the boxes it shows, and
// that nothing but the close box closes it.
#include <QCheckBox>
#include <QPushButton>
#include <QTest>

#include "dialogs/dialog_fixture.h"
#include "dialogs/frm_print_list.h"

namespace kd52l::test {
namespace {

class FrmPrintListTest : public ::testing::Test, public DialogFixture {
 protected:
  std::unique_ptr<FrmPrintList> Open() {
    auto dlg = std::make_unique<FrmPrintList>(app->messages);
    dlg->show();
    if (!QTest::qWaitForWindowExposed(dlg.get(), 5000)) ADD_FAILURE() << "dialog not shown";
    return dlg;
  }
};

TEST_F(FrmPrintListTest, FixedCaptionsInEitherLanguage) {
  for (int language : {1, 2}) {
    Start(kEditionB, -1, language);
    auto dlg = Open();
    EXPECT_EQ(dlg->windowTitle(), "打印列表");
    const QStringList captions = {"UHF信道信息", "VHF信道信息", "收音机信道信息", "功能设定",
                                  "DTMF",        "2Tone",       "5Tone",          "通信簿",
                                  "嵌入信息",    "紧急报警信息"};
    for (int i = 0; i < 10; ++i) {
      EXPECT_EQ(dlg->Check1[i]->text(), captions[i]) << i;
      EXPECT_FALSE(dlg->Check1[i]->isChecked()) << i;
      EXPECT_EQ(dlg->Check1[i]->isVisible(), i != 1 && i != 2) << i;
    }
    EXPECT_EQ(dlg->CommandSelAll->text(), "选择所有");
    EXPECT_EQ(dlg->CommandClrAll->text(), "清除所有");
    EXPECT_EQ(dlg->Command1->text(), "确定(&O)");
    EXPECT_EQ(dlg->Command2->text(), "取消(&C)");
    EXPECT_EQ(dlg->CommandSet->text(), "设置(&S)");
    EXPECT_EQ(dlg->font().family(), Msg(20));
  }
}

TEST_F(FrmPrintListTest, ButtonsAndKeysDoNothingTheCloseBoxCloses) {
  Start(kEditionA);
  auto dlg = Open();
  const RadioData before = data();
  dlg->Check1[0]->click();
  dlg->Check1[8]->click();
  for (QPushButton* b :
       {dlg->CommandSelAll, dlg->CommandClrAll, dlg->Command1, dlg->Command2, dlg->CommandSet}) {
    b->click();
    EXPECT_TRUE(dlg->isVisible()) << b->objectName().toStdString();
  }
  QTest::keyClick(dlg.get(), Qt::Key_Escape);
  QTest::keyClick(dlg.get(), Qt::Key_Return);
  EXPECT_TRUE(dlg->isVisible());
  // The ticks are the user's; no button changed them.
  EXPECT_TRUE(dlg->Check1[0]->isChecked());
  EXPECT_TRUE(dlg->Check1[8]->isChecked());
  EXPECT_FALSE(dlg->Check1[3]->isChecked());
  EXPECT_TRUE(data().header == before.header);
  EXPECT_TRUE(data().channels == before.channels);

  EXPECT_TRUE(dlg->close());
  EXPECT_FALSE(dlg->isVisible());

  // A new form starts unticked.
  auto again = Open();
  EXPECT_FALSE(again->Check1[0]->isChecked());
}

}  // namespace
}  // namespace kd52l::test
