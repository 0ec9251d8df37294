// The embedded message dialog offscreen: bilingual captions, the band and mode
// lists of each edition, the record's texts cleaned and read-only.
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <cstring>

#include "dialogs/dialog_fixture.h"
#include "dialogs/frm_emg.h"
#include "model/model_information_record.h"
#include "model/radio_image.h"

namespace kd52l::test {
namespace {

class FrmEMGTest : public ::testing::Test, public DialogFixture {
 protected:
  // The information block as the radio sends it, decoded as after a read.
  ModelInformationRecord Decode() const {
    ModelInformationRecord info;
    GetModelInfo(image, info);
    return info;
  }
  void Put(int address, const char* text) {
    std::memcpy(image.bytes.data() + address, text, std::strlen(text));
  }
  std::unique_ptr<FrmEMG> Open(const ModelInformationRecord& info) {
    auto dlg = std::make_unique<FrmEMG>(info, app->messages, app->profile);
    dlg->show();
    if (!QTest::qWaitForWindowExposed(dlg.get(), 5000)) ADD_FAILURE() << "dialog not shown";
    return dlg;
  }
  RadioImage image;
};

TEST_F(FrmEMGTest, CaptionsAreTheDialogsOwnInBothLanguages) {
  struct Case {
    int language;
    QString title, area, radioType, mode, description, dealer, close, help;
  };
  const Case cases[] = {
      {1, "Embedded Message", "Area Code", "Radio Type", "Mode", "Description",
       "Dealer Information", "&Close", "&Help"},
      {2, "嵌入信息", "销售区号", "机型", "模式", "", "经销商信息", "关闭(&C)", "帮助(&H)"},
  };
  for (const Case& c : cases) {
    Start(kEditionA, 1, c.language);
    auto dlg = Open(Decode());
    EXPECT_EQ(dlg->windowTitle(), c.title);
    EXPECT_EQ(dlg->Label2->text(), c.area);
    EXPECT_EQ(dlg->Label1[1]->text(), c.radioType);
    EXPECT_EQ(dlg->Label1[15]->text(), c.mode);
    EXPECT_EQ(dlg->Label1[7]->text(), c.description);
    EXPECT_EQ(dlg->Frame1->title(), c.dealer);
    EXPECT_EQ(dlg->CommandClose->text(), c.close);
    EXPECT_EQ(dlg->CommandHelp->text(), c.help);
    EXPECT_FALSE(dlg->CommandHelp->isVisible());
    EXPECT_EQ(dlg->font().family(), Msg(20));
  }
  Start(kEditionB, -1, 1);
  auto dlg = Open(Decode());
  const QStringList english = {
      "Manufacture Code", "Radio Type",      "Frequency",   "Serial Number",
      "Producted Date",   "Maintained Date", "Maintained",  "Description",
      "MCU Version",      "User Code",       "Dealer Code", "Stock Date",
      "Sell Date",        "Seller",          "FW Version",  "Mode"};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(dlg->Label1[i]->text(), english[i]) << i;
}

TEST_F(FrmEMGTest, AnAllZeroBlockShowsEmptyTextsAndTheFirstEntries) {
  for (const EditionProfile* p : {&kEditionA, &kEditionB}) {
    Start(*p, -1, 1);
    auto dlg = Open(Decode());
    for (int i = 0; i < 13; ++i) {
      if (i == 4 || i == 5 || i == 12) continue;
      EXPECT_EQ(dlg->Text1[i]->text(), "") << i;
    }
    EXPECT_EQ(dlg->Text1_4->toPlainText(), "");
    EXPECT_EQ(dlg->Text1[5]->text(), "");
    EXPECT_EQ(dlg->Text1[12]->text(), "V0.00");
    EXPECT_EQ(dlg->Combo1[1]->currentIndex(), 0);
    EXPECT_EQ(dlg->Combo1[1]->currentText(), FrmEMG::BandList(*p).front());
    EXPECT_EQ(dlg->Combo1[0]->count(), 1);
    if (p == &kEditionA) {
      EXPECT_EQ(dlg->Combo1[0]->currentText(), "");
      EXPECT_EQ(dlg->Combo1[2]->currentText(), "FreeNet");
    } else {
      EXPECT_EQ(dlg->Combo1[0]->currentText(), "KD52L");
    }
  }
}

TEST_F(FrmEMGTest, BandListsAndModeRowPerEdition) {
  Start(kEditionA, 1);
  EXPECT_EQ(FrmEMG::BandList(kEditionA), QStringList({"Rx(446 - 446.2 MHz) Tx(446 - 446.2 MHz)",
                                                      "Rx(400 - 470 MHz) Tx(400 - 470 MHz)",
                                                      "Rx(450 - 470 MHz) Tx(450 - 470 MHz)"}));
  EXPECT_EQ(FrmEMG::BandList(kEditionB),
            QStringList({"Rx(136 - 173.9975 MHz) Tx(144 - 145.9975 MHz)",
                         "Rx(136 - 173.9975 MHz) Tx(136 - 173.9975 MHz)",
                         "Rx(144 - 145.9975 MHz) Tx(144 - 145.9975 MHz)",
                         "Rx(136 - 173.9975 MHz) Tx(144 - 147.9975 MHz)",
                         "Rx(144 - 147.9975 MHz) Tx(144 - 147.9975 MHz)"}));
  struct Case {
    const EditionProfile* profile;
    uint8_t code;
    int band;
    QString mode;  // empty: no mode row
  };
  const Case cases[] = {
      {&kEditionA, 2, 2, "COMII"}, {&kEditionA, 7, 0, "FreeNet"}, {&kEditionA, 1, 1, "COM"},
      {&kEditionB, 2, 2, ""},      {&kEditionB, 7, 0, ""},        {&kEditionB, 4, 4, ""},
  };
  for (const Case& c : cases) {
    Start(*c.profile);
    image.bytes.fill(0);
    image[0x3D0D] = c.code;
    auto dlg = Open(Decode());
    EXPECT_EQ(dlg->Combo1[1]->currentIndex(), c.band) << int(c.code);
    EXPECT_EQ(Items(dlg->Combo1[1]), FrmEMG::BandList(*c.profile));
    if (c.mode.isEmpty()) {
      EXPECT_FALSE(dlg->Combo1[2]->isVisible());
      EXPECT_FALSE(dlg->Label1[15]->isVisible());
    } else {
      EXPECT_TRUE(dlg->Combo1[2]->isVisible());
      EXPECT_EQ(Items(dlg->Combo1[2]), QStringList({"FreeNet", "COM", "COMII"}));
      EXPECT_EQ(dlg->Combo1[2]->currentText(), c.mode);
    }
  }
}

TEST_F(FrmEMGTest, ShowsTheRecordCleanedAndReadOnly) {
  Put(0x3D00, "XR-77  ");
  Put(0x3D07, "0102");
  image[0x3D0B] = 0x01;
  image[0x3D0C] = 0x05;
  Put(0x3D19, "0755");
  Put(0x3D20, "2024051500000001");
  Put(0x3D30, "2024-05-15      ");
  Put(0x3D40, "05-1-E-1");
  Put(0x3D48, "U7  ");
  Put(0x3D50, "2024-06-01");
  Put(0x3D60, "DEALER 12");
  Put(0x3D70, "2024-05-20");
  Put(0x3D80, "2024-05-28");
  Put(0x3D90, "Li Ming");
  Put(0x3DA0, "Replaced the antenna");
  for (const EditionProfile* p : {&kEditionA, &kEditionB}) {
    Start(*p);
    const ModelInformationRecord info = Decode();
    const ModelInformationRecord before = info;
    auto dlg = Open(info);
    EXPECT_EQ(dlg->Combo1[0]->currentText(), p == &kEditionA ? "XR-77" : "KD52L");
    EXPECT_EQ(dlg->Text1[0]->text(), "0755");
    EXPECT_EQ(dlg->Text1[1]->text(), "2024051500000001");
    EXPECT_EQ(dlg->Text1[2]->text(), "2024-05-15");
    EXPECT_EQ(dlg->Text1[3]->text(), "2024-06-01");
    EXPECT_EQ(dlg->Text1_4->toPlainText(), "Replaced the antenna");
    EXPECT_EQ(dlg->Text1[5]->text(), "01.02");
    EXPECT_EQ(dlg->Text1[6]->text(), "05-1-E-1");
    EXPECT_EQ(dlg->Text1[7]->text(), "U7");
    EXPECT_EQ(dlg->Text1[8]->text(), "DEALER 12");
    EXPECT_EQ(dlg->Text1[9]->text(), "2024-05-20");
    EXPECT_EQ(dlg->Text1[10]->text(), "2024-05-28");
    EXPECT_EQ(dlg->Text1[11]->text(), "Li Ming");
    EXPECT_EQ(dlg->Text1[12]->text(), "V1.05");
    EXPECT_EQ(info, before);
    // The MCU version sits on the window's own colour.
    EXPECT_EQ(dlg->Text1[5]->palette().color(QPalette::Disabled, QPalette::Base),
              dlg->palette().color(QPalette::Disabled, QPalette::Window));
    // Display only.
    for (QComboBox* c : dlg->Combo1) EXPECT_FALSE(c->isEnabled());
    for (QLineEdit* t : dlg->Text1) {
      if (t) {
        EXPECT_FALSE(t->isEnabled());
      }
    }
    EXPECT_FALSE(dlg->Text1_4->isEnabled());
    EXPECT_EQ(dlg->Text1[0]->maxLength(), 4);
    EXPECT_EQ(dlg->Text1[1]->maxLength(), 16);
    EXPECT_EQ(dlg->findChild<QPlainTextEdit*>("Text1(4)"), dlg->Text1_4);
    EXPECT_EQ(dlg->findChild<QLineEdit*>("Text1(12)"), dlg->Text1[12]);
  }
}

TEST_F(FrmEMGTest, CloseButtonEscapeAndTheCloseBoxClose) {
  Start(kEditionB);
  {
    auto dlg = Open(Decode());
    EXPECT_TRUE(dlg->CommandClose->isDefault());
    dlg->CommandClose->click();
    EXPECT_FALSE(dlg->isVisible());
  }
  {
    auto dlg = Open(Decode());
    QTest::keyClick(dlg.get(), Qt::Key_Escape);
    EXPECT_FALSE(dlg->isVisible());
  }
  // From the program's own record.
  app->data.modelInfo.SerialNumber = "ABC             ";
  FrmEMG dlg(*app);
  EXPECT_EQ(dlg.Text1[1]->text(), "ABC");
  dlg.show();
  EXPECT_TRUE(dlg.close());
}

}  // namespace
}  // namespace kd52l::test
