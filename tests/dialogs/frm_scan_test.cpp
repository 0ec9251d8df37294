// The scan list dialog offscreen: lists, the priority channels, the revert
// list per priority mode, the enabling rule, the write-back on opening, OK and
// Cancel.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "dialogs/dialog_fixture.h"
#include "dialogs/frm_scan.h"

namespace kd52l::test {
namespace {

class FrmScanTest : public ::testing::Test, public DialogFixture {
 protected:
  std::unique_ptr<FrmScan> Open() {
    auto dlg = std::make_unique<FrmScan>(*app);
    dlg->show();
    if (!QTest::qWaitForWindowExposed(dlg.get(), 5000)) ADD_FAILURE() << "dialog not shown";
    return dlg;
  }
  std::array<uint8_t, 9> Bytes() const {
    std::array<uint8_t, 9> b{};
    std::copy_n(option().ScanSettings.begin(), 9, b.begin());
    return b;
  }
  void SetBytes(std::array<uint8_t, 9> b) const {
    std::copy(b.begin(), b.end(), option().ScanSettings.begin());
  }
  // The master list entries at the given positions.
  QStringList Master(std::initializer_list<int> positions) const {
    const QString p = Msg(2403), talkback = " + " + Msg(2433);
    const QStringList m = {Msg(2432), Msg(2432) + talkback, p + "1",           p + "2", Msg(2434),
                           Msg(2435), p + "1" + talkback,   p + "2" + talkback};
    QStringList out;
    for (int i : positions) out << m[i];
    return out;
  }
};

TEST_F(FrmScanTest, CaptionsAndHiddenControls) {
  for (int language : {1, 2}) {
    Start(kEditionB, -1, language);
    auto dlg = Open();
    EXPECT_EQ(dlg->windowTitle(), Msg(2400));
    const std::pair<int, int> labels[] = {{0, 2402},  {1, 2403},  {2, 2404}, {4, 2405},
                                          {6, 2406},  {7, 2407},  {8, 2408}, {9, 2409},
                                          {10, 2410}, {11, 2411}, {12, 2412}};
    for (auto [i, n] : labels) EXPECT_EQ(dlg->Label1[i]->text(), Msg(n)) << i;
    EXPECT_EQ(dlg->Label1[3]->text(), "-");
    EXPECT_EQ(dlg->Label1[5]->text(), "-");
    EXPECT_EQ(dlg->Check1->text(), Msg(2413));
    EXPECT_EQ(dlg->CommandOK->text(), Msg(101));
    EXPECT_EQ(dlg->CommandCancel->text(), Msg(102));
    for (int i : {3, 5, 11, 12}) {
      EXPECT_FALSE(dlg->Combo1[i]->isVisible()) << i;
      EXPECT_FALSE(dlg->Label1[i]->isVisible()) << i;
    }
    for (int i : {0, 1, 2, 4, 6, 7, 8, 9, 10}) EXPECT_TRUE(dlg->Combo1[i]->isVisible()) << i;
    EXPECT_FALSE(dlg->Combo2->isVisible());
    EXPECT_FALSE(dlg->Check1->isVisible());
    EXPECT_EQ(dlg->font().family(), Msg(20));
  }
}

TEST_F(FrmScanTest, ListsHoldTheirEntries) {
  Start(kEditionB);
  Use({150, 9, 3});
  auto dlg = Open();
  const QString p = Msg(2403);
  EXPECT_EQ(Items(dlg->Combo1[0]), QStringList({Msg(2430), Msg(2431)}));
  EXPECT_EQ(Items(dlg->Combo1[1]),
            QStringList({Msg(2430), p + "1", p + "2", p + "1 + " + p + "2"}));
  // By number, not by text.
  EXPECT_EQ(Items(dlg->Combo1[2]), QStringList({"1", "3", "9", "150"}));
  EXPECT_EQ(Items(dlg->Combo1[4]), Items(dlg->Combo1[2]));
  const QStringList back = Items(dlg->Combo1[7]);
  ASSERT_EQ(back.size(), 46);
  EXPECT_EQ(back.front(), "0.5");
  EXPECT_EQ(back[5], "1.0");
  EXPECT_EQ(back.back(), "5.0");
  EXPECT_EQ(Items(dlg->Combo1[8]), back);
  const QStringList resume = Items(dlg->Combo1[9]);
  ASSERT_EQ(resume.size(), 50);
  EXPECT_EQ(resume.front(), "0.1");
  EXPECT_EQ(resume.back(), "5.0");
  EXPECT_EQ(Items(dlg->Combo1[10]), resume);
  EXPECT_EQ(Items(dlg->Combo1[11]), QStringList({Msg(2436), Msg(2437), Msg(2438), Msg(2439)}));
  const QStringList wait = Items(dlg->Combo1[12]);
  ASSERT_EQ(wait.size(), 254);
  EXPECT_EQ(wait.front(), "50");
  EXPECT_EQ(wait[1], "75");
  EXPECT_EQ(wait.back(), "6375");
  EXPECT_EQ(Items(dlg->Combo2), Master({0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(FrmScanTest, ListsShowTheStoredBytes) {
  Start(kEditionB);
  Use({9, 20});
  SetBytes({1, 3, 8, 19, 7, 0, 45, 49, 0});
  auto dlg = Open();
  EXPECT_EQ(dlg->Combo1[0]->currentIndex(), 1);
  EXPECT_EQ(dlg->Combo1[1]->currentIndex(), 3);
  EXPECT_EQ(dlg->Combo1[2]->currentText(), "9");
  EXPECT_EQ(dlg->Combo1[4]->currentText(), "20");
  EXPECT_EQ(dlg->Combo1[6]->currentText(), Master({7}).front());
  EXPECT_EQ(dlg->Combo1[7]->currentText(), "0.5");
  EXPECT_EQ(dlg->Combo1[8]->currentText(), "5.0");
  EXPECT_EQ(dlg->Combo1[9]->currentText(), "5.0");
  EXPECT_EQ(dlg->Combo1[10]->currentText(), "0.1");
  dlg->CommandOK->click();
  EXPECT_EQ(Bytes(), (std::array<uint8_t, 9>{1, 3, 8, 19, 7, 0, 45, 49, 0}));
}

struct RevertCase {
  int mode;
  std::vector<int> offered;
};

class RevertList : public FrmScanTest, public ::testing::WithParamInterface<RevertCase> {};

TEST_P(RevertList, OffersTheChoicesOfThePriorityMode) {
  Start(kEditionB);
  SetBytes({1, static_cast<uint8_t>(GetParam().mode), 0, 0, 0, 0, 0, 0, 0});
  auto dlg = Open();
  QStringList expected;
  for (int k : GetParam().offered) expected << Master({k});
  EXPECT_EQ(Items(dlg->Combo1[6]), expected);
  // Choosing the last entry stores its place in the master list.
  Choose(dlg->Combo1[6], dlg->Combo1[6]->count() - 1);
  dlg->CommandOK->click();
  EXPECT_EQ(option().ScanSettings[kRevertChannel], GetParam().offered.back());
}

INSTANTIATE_TEST_SUITE_P(Modes, RevertList,
                         ::testing::Values(RevertCase{0, {0, 1, 4, 5}},
                                           RevertCase{1, {0, 1, 2, 4, 5, 6}},
                                           RevertCase{2, {0, 1, 3, 4, 5, 7}},
                                           RevertCase{3, {0, 1, 2, 3, 4, 5, 6, 7}}));

TEST_F(FrmScanTest, OpeningDropsARevertChoiceTheModeDoesNotOffer) {
  Start(kEditionB);
  SetBytes({1, 0, 0, 0, 2, 3, 4, 5, 6});
  {
    auto dlg = Open();
    EXPECT_EQ(option().ScanSettings[kRevertChannel], 0);  // already on opening
    EXPECT_EQ(dlg->Combo1[6]->currentText(), Master({0}).front());
    dlg->CommandCancel->click();
  }
  EXPECT_EQ(Bytes(), (std::array<uint8_t, 9>{1, 0, 0, 0, 0, 3, 4, 5, 6}));

  // A choice the mode offers stays, and so does one beyond the master list's
  // numbering only until the dialog opens.
  SetBytes({0, 0, 0, 0, 5, 0, 0, 0, 0});
  Open()->CommandCancel->click();
  EXPECT_EQ(option().ScanSettings[kRevertChannel], 5);
  SetBytes({0, 3, 0, 0, 200, 0, 0, 0, 0});
  Open()->CommandCancel->click();
  EXPECT_EQ(option().ScanSettings[kRevertChannel], 0);
}

TEST_F(FrmScanTest, ChangingThePriorityModeKeepsTheRevertChoiceWhereOffered) {
  Start(kEditionB);
  SetBytes({1, 3, 0, 0, 7, 0, 0, 0, 0});
  {
    auto dlg = Open();
    Choose(dlg->Combo1[1], 1);
    EXPECT_EQ(dlg->Combo1[6]->currentText(), Master({0}).front());
    dlg->CommandOK->click();
  }
  EXPECT_EQ(option().ScanSettings[kRevertChannel], 0);
  EXPECT_EQ(option().ScanSettings[kPriorityMode], 1);

  SetBytes({1, 3, 0, 0, 5, 0, 0, 0, 0});
  auto dlg = Open();
  Choose(dlg->Combo1[1], 1);
  EXPECT_EQ(dlg->Combo1[6]->currentText(), Master({5}).front());
  dlg->CommandOK->click();
  EXPECT_EQ(option().ScanSettings[kRevertChannel], 5);
}

struct EnablingCase {
  int scanOn;
  int mode;
  bool ch1;
  bool ch2;
};

class EnablingRule : public FrmScanTest, public ::testing::WithParamInterface<EnablingCase> {};

TEST_P(EnablingRule, FollowsScanModeAndPriorityMode) {
  const EnablingCase c = GetParam();
  Start(kEditionB);
  SetBytes({1, 0, 0, 0, 0, 0, 0, 0, 0});
  auto dlg = Open();
  Choose(dlg->Combo1[1], c.mode);
  Choose(dlg->Combo1[0], c.scanOn);
  const bool on = c.scanOn == 1;
  for (int i : {1, 6, 7, 8, 9, 10, 11, 12}) EXPECT_EQ(dlg->Combo1[i]->isEnabled(), on) << i;
  EXPECT_EQ(dlg->Check1->isEnabled(), on);
  EXPECT_EQ(dlg->Combo1[2]->isEnabled(), c.ch1);
  EXPECT_EQ(dlg->Combo1[3]->isEnabled(), c.ch1);
  EXPECT_EQ(dlg->Combo1[4]->isEnabled(), c.ch2);
  EXPECT_EQ(dlg->Combo1[5]->isEnabled(), c.ch2);
  EXPECT_TRUE(dlg->Combo1[0]->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Modes, EnablingRule,
    ::testing::Values(EnablingCase{1, 0, false, false}, EnablingCase{1, 1, true, false},
                      EnablingCase{1, 2, false, true}, EnablingCase{1, 3, true, true},
                      EnablingCase{0, 3, false, false}, EnablingCase{0, 1, false, false}));

TEST_F(FrmScanTest, ScanOffStillStoresEveryListOnOk) {
  Start(kEditionB);
  Use({4, 6});
  SetBytes({0, 2, 3, 5, 3, 10, 11, 12, 13});
  auto dlg = Open();
  for (int i = 1; i <= 12; ++i) EXPECT_FALSE(dlg->Combo1[i]->isEnabled()) << i;
  Choose(dlg->Combo1[0], 1);
  Choose(dlg->Combo1[9], 20);
  Choose(dlg->Combo1[0], 0);
  dlg->CommandOK->click();
  EXPECT_EQ(Bytes(), (std::array<uint8_t, 9>{0, 2, 3, 5, 3, 10, 11, 20, 13}));
}

TEST_F(FrmScanTest, ValuesOutsideTheListsBecomeTheShownEntryOnOkOnly) {
  Start(kEditionB);
  SetBytes({7, 9, 100, 150, 0, 46, 99, 50, 200});
  {
    auto dlg = Open();
    for (int i : {0, 1, 7, 8, 9, 10}) EXPECT_EQ(dlg->Combo1[i]->currentIndex(), 0) << i;
    EXPECT_EQ(dlg->Combo1[2]->currentText(), "1");  // channel 101 is not in use
    dlg->CommandCancel->click();
  }
  EXPECT_EQ(Bytes(), (std::array<uint8_t, 9>{7, 9, 100, 150, 0, 46, 99, 50, 200}));
  Open()->CommandOK->click();
  EXPECT_EQ(Bytes(), (std::array<uint8_t, 9>{0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(FrmScanTest, NoChannelInUseStoresZeroPriorityChannels) {
  Start(kEditionB);
  for (int ch = 1; ch < kChannelCount; ++ch) Unuse(ch);
  SetBytes({1, 3, 40, 41, 0, 0, 0, 0, 0});
  auto dlg = Open();
  EXPECT_EQ(dlg->Combo1[2]->count(), 0);
  EXPECT_EQ(dlg->Combo1[2]->currentIndex(), -1);
  EXPECT_EQ(dlg->Combo1[4]->currentIndex(), -1);
  dlg->CommandOK->click();
  EXPECT_EQ(option().ScanSettings[kPriorityCh1], 0);
  EXPECT_EQ(option().ScanSettings[kPriorityCh2], 0);
}

TEST_F(FrmScanTest, EscapeAndTheCloseBoxCancel) {
  Start(kEditionB);
  SetBytes({1, 1, 0, 0, 0, 0, 0, 0, 0});
  {
    auto dlg = Open();
    Choose(dlg->Combo1[7], 9);
    QTest::keyClick(dlg->Combo1[7], Qt::Key_Escape);
    EXPECT_EQ(dlg->result(), QDialog::Rejected);
  }
  {
    auto dlg = Open();
    Choose(dlg->Combo1[1], 2);
    dlg->close();
  }
  EXPECT_EQ(Bytes(), (std::array<uint8_t, 9>{1, 1, 0, 0, 0, 0, 0, 0, 0}));
  // Enter is OK.
  auto dlg = Open();
  Choose(dlg->Combo1[8], 3);
  QTest::keyClick(dlg->Combo1[8], Qt::Key_Return);
  EXPECT_EQ(dlg->result(), QDialog::Accepted);
  EXPECT_EQ(option().ScanSettings[kScanBackB], 3);
}

}  // namespace
}  // namespace kd52l::test
