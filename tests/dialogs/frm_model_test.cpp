// The model and band dialog offscreen: the lists of each edition, the current
// band, the warning before a band change and the data reset after it.
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "dialogs/dialog_fixture.h"
#include "dialogs/frm_model.h"
#include "files/snapshot.h"

namespace kd52l::test {
namespace {

class FrmModelTest : public ::testing::Test, public DialogFixture {
 protected:
  // A dialog whose reset hook resets the data (without initial data files,
  // so the result does not depend on the build's Init folder) and counts.
  std::unique_ptr<FrmModel> Open() {
    auto dlg = std::make_unique<FrmModel>(*app, [this] {
      ++resets;
      variantAtReset = data().band.variant;
      NewData(data(), "/nonexistent-program-folder");
    });
    dlg->show();
    if (!QTest::qWaitForWindowExposed(dlg.get(), 5000)) ADD_FAILURE() << "dialog not shown";
    return dlg;
  }
  // Edits that a reset would undo.
  void Edit() const {
    Use({5});
    option().Volume = 9;
  }
  bool Edited() const { return data().channels[5].Valid == 1 && option().Volume == 9; }

  int resets = 0;
  int variantAtReset = -1;
};

TEST_F(FrmModelTest, EditionAListsModelBandAndMode) {
  Start(kEditionA, 1);
  data().identity.model = std::string("XR-9\0\0\0", 7);  // as the radio pads it
  auto dlg = Open();
  EXPECT_EQ(dlg->windowTitle(), Msg(2300));
  EXPECT_EQ(dlg->Label1[0]->text(), Msg(2301));
  EXPECT_EQ(dlg->Label1[1]->text(), Msg(2302));
  EXPECT_EQ(dlg->Label1[2]->text(), Msg(2303));
  EXPECT_EQ(dlg->CommandOK->text(), Msg(101));
  EXPECT_EQ(dlg->CommandCancel->text(), Msg(102));
  EXPECT_EQ(Items(dlg->Combo1[0]), QStringList({"XR-9"}));
  EXPECT_EQ(Items(dlg->Combo1[1]), QStringList({"Rx(149 - 149.2 MHz) Tx(149 - 149.2 MHz)",
                                                "Rx(136 - 174 MHz) Tx(136 - 174 MHz)",
                                                "Rx(147 - 174 MHz) Tx(147 - 174 MHz)"}));
  EXPECT_EQ(Items(dlg->Combo1[2]), QStringList({"FreeNet", "COM", "COMII"}));
  EXPECT_FALSE(dlg->Combo1[0]->isEnabled());
  EXPECT_FALSE(dlg->Combo1[1]->isEnabled());
  EXPECT_TRUE(dlg->Combo1[2]->isEnabled());
  EXPECT_EQ(dlg->Combo1[0]->currentIndex(), 0);
  EXPECT_EQ(dlg->Combo1[2]->currentIndex(), 1);
  EXPECT_EQ(dlg->Combo1[1]->currentIndex(), 1);
  EXPECT_TRUE(dlg->CommandOK->isDefault());
  EXPECT_EQ(dlg->font().family(), Msg(20));
}

TEST_F(FrmModelTest, EditionBListsTheFiveBands) {
  Start(kEditionB, 3, 2);
  auto dlg = Open();
  EXPECT_EQ(dlg->Label1[0]->text(), Msg(2301));
  EXPECT_EQ(dlg->Label1[1]->text(), Msg(2302));
  EXPECT_EQ(dlg->Combo1[2], nullptr);
  EXPECT_EQ(dlg->findChild<QComboBox*>("Combo1(2)"), nullptr);
  EXPECT_EQ(Items(dlg->Combo1[0]), QStringList({"KD52L"}));
  EXPECT_EQ(Items(dlg->Combo1[1]), QStringList({"Rx(136 - 173.9975 MHz) Tx(144 - 145.9975 MHz)",
                                                "Rx(136 - 173.9975 MHz) Tx(136 - 173.9975 MHz)",
                                                "Rx(144 - 145.9975 MHz) Tx(144 - 145.9975 MHz)",
                                                "Rx(136 - 173.9975 MHz) Tx(144 - 147.9975 MHz)",
                                                "Rx(144 - 147.9975 MHz) Tx(144 - 147.9975 MHz)"}));
  EXPECT_FALSE(dlg->Combo1[0]->isEnabled());
  EXPECT_TRUE(dlg->Combo1[1]->isEnabled());
  EXPECT_EQ(dlg->Combo1[1]->currentIndex(), 3);
}

TEST_F(FrmModelTest, TheCurrentBandClosesWithoutQuestionOrChange) {
  for (const EditionProfile* p : {&kEditionA, &kEditionB}) {
    Start(*p);
    Edit();
    const BandState band = data().band;
    auto dlg = Open();
    dlg->CommandOK->click();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(resets, 0);
    EXPECT_TRUE(Edited());
    EXPECT_EQ(data().band.variant, band.variant);
  }
}

TEST_F(FrmModelTest, AnsweringCancelKeepsBandAndData) {
  Start(kEditionB, 1);
  Edit();
  ui.answers = {UiAnswer::Cancel};
  auto dlg = Open();
  Choose(dlg->Combo1[1], 2);
  dlg->CommandOK->click();
  ASSERT_EQ(ui.shown.size(), 1u);
  EXPECT_FALSE(dlg->isVisible());
  EXPECT_EQ(data().band.variant, 1);
  EXPECT_EQ(data().band.bandString, "Rx(136 - 173.9975 MHz) Tx(136 - 173.9975 MHz)");
  EXPECT_EQ(resets, 0);
  EXPECT_TRUE(Edited());
}

TEST_F(FrmModelTest, AConfirmedChangeSetsTheBandAndResetsTheData) {
  struct Case {
    int language;
    QString text, title;
  };
  for (const Case& c : {Case{1, "Frequency data will be cleared.", "Warning"},
                        Case{2, "频率数据将被清除。", "警告"}}) {
    Start(kEditionB, 1, c.language);
    Edit();
    resets = 0;
    ui.shown.clear();
    auto dlg = Open();
    Choose(dlg->Combo1[1], 2);
    ui.answers = {UiAnswer::Ok};
    dlg->CommandOK->click();
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text, c.text);
    EXPECT_EQ(ui.shown[0].title, c.title);
    EXPECT_EQ(ui.shown[0].buttons, UiButtons::OkCancel);
    EXPECT_EQ(ui.shown[0].icon, UiIcon::Warning);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(data().band.variant, 2);
    EXPECT_EQ(data().band.bandString, "Rx(144 - 145.9975 MHz) Tx(144 - 145.9975 MHz)");
    EXPECT_DOUBLE_EQ(data().band.rxMin, 144);
    EXPECT_DOUBLE_EQ(data().band.txMax, 145.9975);
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(variantAtReset, 2);  // the reset builds the data of the new band
    EXPECT_FALSE(Edited());
    EXPECT_EQ(data().header.Band, 2);
  }
}

TEST_F(FrmModelTest, EditionAChoosesTheBandThroughTheModeList) {
  Start(kEditionA, 0);
  auto dlg = Open();
  Choose(dlg->Combo1[2], 1);
  EXPECT_EQ(dlg->Combo1[1]->currentText(), "Rx(136 - 174 MHz) Tx(136 - 174 MHz)");
  ui.answers = {UiAnswer::Ok};
  dlg->CommandOK->click();
  EXPECT_EQ(data().band.variant, 1);
  EXPECT_DOUBLE_EQ(data().band.rxMax, 174);
  EXPECT_EQ(resets, 1);
}

TEST_F(FrmModelTest, ABandOutsideTheList) {
  // Edition A shows the first mode; OK then offers to change to it.
  Start(kEditionA, 1);
  SetBand(data(), 5);
  {
    auto dlg = Open();
    EXPECT_EQ(dlg->Combo1[2]->currentIndex(), 0);
    EXPECT_EQ(dlg->Combo1[1]->currentIndex(), 0);
    ui.answers = {UiAnswer::Cancel};
    dlg->CommandOK->click();
    EXPECT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(data().band.variant, 5);
  }
  // Edition B selects nothing, and OK with nothing selected changes nothing.
  Start(kEditionB, 1);
  SetBand(data(), 7);
  Edit();
  ui.shown.clear();
  auto dlg = Open();
  EXPECT_EQ(dlg->Combo1[1]->currentIndex(), -1);
  dlg->CommandOK->click();
  EXPECT_TRUE(ui.shown.empty());
  EXPECT_EQ(data().band.variant, 7);
  EXPECT_TRUE(Edited());
  EXPECT_FALSE(dlg->isVisible());
}

TEST_F(FrmModelTest, CancelEscapeAndTheCloseBoxChangeNothing) {
  Start(kEditionB, 1);
  for (int how = 0; how < 3; ++how) {
    auto dlg = Open();
    Choose(dlg->Combo1[1], 4);
    if (how == 0) dlg->CommandCancel->click();
    if (how == 1) QTest::keyClick(dlg->Combo1[1], Qt::Key_Escape);
    if (how == 2) dlg->close();
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(dlg->result(), QDialog::Rejected);
  }
  EXPECT_TRUE(ui.shown.empty());
  EXPECT_EQ(data().band.variant, 1);
}

TEST_F(FrmModelTest, WithoutAHookTheDataAreResetAsNew) {
  Start(kEditionB, 1);
  data().dataFileName = "/tmp/somewhere.dat";
  data().untitled = false;
  FrmModel dlg(*app, {});
  dlg.Combo1[1]->setCurrentIndex(4);
  ui.answers = {UiAnswer::Ok};
  dlg.CommandOK->click();
  EXPECT_EQ(data().band.variant, 4);
  EXPECT_EQ(data().dataFileName, "new.dat");
  EXPECT_TRUE(data().untitled);
  EXPECT_EQ(data().header.Band, 4);
}

}  // namespace
}  // namespace kd52l::test
