// The function options dialog offscreen, both editions: captions and lists,
// what the record shows, values the lists cannot show, the display-mode
// dependency, the power-on text boxes, OK, Cancel and the close box.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "dialogs/dialog_fixture.h"
#include "dialogs/frm_option.h"
#include "model/option_record.h"

namespace kd52l::test {
namespace {

class FrmOptionTest : public ::testing::Test, public DialogFixture {
 protected:
  // Opens the dialog over the current data, shown and active like a real one.
  std::unique_ptr<FrmOption> Open() {
    auto dlg = std::make_unique<FrmOption>(*app);
    dlg->show();
    dlg->activateWindow();
    if (!QTest::qWaitForWindowActive(dlg.get(), 5000)) ADD_FAILURE() << "dialog not active";
    return dlg;
  }
  // Chooses the entry a list already shows (a click on the shown entry).
  static void ChooseShown(QComboBox* c) { emit c->activated(c->currentIndex()); }
  // Types one character as the keyboard delivers it (also beyond Latin-1).
  static void TypeChar(QWidget* w, const QString& text) {
    QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, text, Qt::NoModifier);
  }
};

TEST_F(FrmOptionTest, CaptionsComeFromTheirMessages) {
  for (int language : {1, 2}) {
    Start(kEditionB, -1, language);
    auto dlg = Open();
    EXPECT_EQ(dlg->windowTitle(), Msg(1701));
    for (int i = 0; i < 16; ++i) EXPECT_EQ(dlg->Label1[i]->text(), Msg(1702 + i)) << i;
    for (int i = 0; i < 6; ++i) EXPECT_EQ(dlg->Frame2[i]->title(), Msg(5400 + i)) << i;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(dlg->Check1[i]->text(), Msg(1730 + i)) << i;
    EXPECT_EQ(dlg->Label2->text(), Msg(1739));
    EXPECT_EQ(dlg->CommandOK->text(), Msg(101));
    EXPECT_EQ(dlg->CommandCancel->text(), Msg(102));
    EXPECT_TRUE(dlg->CommandOK->isDefault());
    // The language's font, as the main window uses it.
    EXPECT_EQ(dlg->font().family(), Msg(20));
    // Controls are found by their names.
    EXPECT_EQ(dlg->findChild<QComboBox*>("Combo1(8)"), dlg->Combo1[8]);
    EXPECT_EQ(dlg->findChild<QLineEdit*>("Text1(5)"), dlg->Text1[5]);
    // Present but never shown.
    EXPECT_TRUE(dlg->Check2->isHidden());
    EXPECT_TRUE(dlg->Text2->isHidden());
    EXPECT_TRUE(dlg->Label3->isHidden());
    EXPECT_TRUE(dlg->Label1[13]->isHidden());
  }
}

TEST_F(FrmOptionTest, ListsHoldTheirEntries) {
  for (int language : {1, 2}) {
    Start(kEditionB, -1, language);
    Use({3, 7});
    auto dlg = Open();
    const QString off = Msg(1755), min = Msg(1782), h = Msg(1783);
    auto numbers = [](int from, int to) {
      QStringList l;
      for (int i = from; i <= to; ++i) l << QString::number(i);
      return l;
    };
    QStringList tot = {off};
    for (int i = 1; i <= 30; ++i) tot << QString::number(i) + min;
    const std::vector<std::pair<int, QStringList>> expected = {
        {0, {"1", "3", "7"}},
        {1, {"2.5K", "5K", "6.25K", "10K", "12.5K", "20K", "25K", "30K", "50K"}},
        {2, tot},
        {3, numbers(1, 16)},
        {4, {off, "30 " + min, "1 " + h, "2 " + h}},
        {5, numbers(0, 9)},
        {6, numbers(1, 30)},
        {7, {Msg(1747), Msg(1748), Msg(1749)}},
        {8, {Msg(1751), Msg(1750), Msg(1752)}},
        {9, {off, Msg(5302), Msg(3010), Msg(3011), Msg(3012)}},
        {10, {off, "55.2Hz", "259.2Hz"}},
        {11, {Msg(1794), Msg(1795)}},
        {12, {Msg(1754), Msg(1753)}},
        {13, {Msg(1796), Msg(1797)}},
        {14, {off, Msg(1756)}},
        {15, {Msg(5300), Msg(5301)}},
    };
    for (const auto& [i, items] : expected) EXPECT_EQ(Items(dlg->Combo1[i]), items) << i;
    EXPECT_EQ(Items(dlg->Combo2), QStringList({"1" + min, "2" + min, "3" + min}));
  }
}

TEST_F(FrmOptionTest, ListsShowTheRecord) {
  Start(kEditionB);
  Use({2, 5});
  OptionRecord& o = option();
  o.MemChannel = 4;  // channel 5
  o.StepIndex = 6;
  o.Tot = 12;
  o.MicGain = 9;
  o.AutoPowerOff = 3;
  o.SqlLevel = 7;
  o.Volume = 22;
  o.ScanMethod = 2;
  o.DisplayMode = 1;
  o.TailMode = 4;
  o.TailFreq = 2;
  o.SqlKey = 1;
  o.BandMemoryA = 1;
  o.BandMemoryB = 0;
  o.KeyTone = 1;
  o.PowerOnMode = 1;
  auto dlg = Open();
  EXPECT_EQ(dlg->Combo1[0]->currentText(), "5");
  EXPECT_EQ(dlg->Combo1[3]->currentText(), "9");
  EXPECT_EQ(dlg->Combo1[6]->currentText(), "22");
  const std::pair<int, int> positions[] = {{1, 6},  {2, 12}, {4, 3},  {5, 7},  {7, 2},
                                           {8, 1},  {9, 4},  {10, 2}, {11, 1}, {12, 1},
                                           {13, 0}, {14, 1}, {15, 1}};
  for (auto [i, pos] : positions) EXPECT_EQ(dlg->Combo1[i]->currentIndex(), pos) << i;
  EXPECT_EQ(dlg->WorkingCopy(), o);
}

TEST_F(FrmOptionTest, ValuesTheListsCannotShowStayUntilTheUserChooses) {
  Start(kEditionB);
  OptionRecord& o = option();
  o.MicGain = 0;  // after a reset
  o.Volume = 31;
  o.TailMode = 9;
  o.MemChannel = 40;  // channel 41 is not in use
  o.SpareOption = 77;
  o.ScanSettings[3] = 12;
  o.ScanSettings[50] = 99;
  const OptionRecord before = o;
  {
    auto dlg = Open();
    for (int i : {0, 3, 6, 9}) EXPECT_EQ(dlg->Combo1[i]->currentIndex(), 0) << i;
    dlg->CommandOK->click();
  }
  EXPECT_EQ(option(), before);  // nothing was chosen, so nothing changed

  // Choosing the entry that is shown stores it.
  auto dlg = Open();
  ChooseShown(dlg->Combo1[3]);
  ChooseShown(dlg->Combo1[9]);
  ChooseShown(dlg->Combo1[0]);
  dlg->CommandOK->click();
  EXPECT_EQ(option().MicGain, 1);
  EXPECT_EQ(option().TailMode, 0);
  EXPECT_EQ(option().MemChannel, 0);
  EXPECT_EQ(option().Volume, 31);
}

TEST_F(FrmOptionTest, ChosenEntriesAreStoredOnOkOnly) {
  Start(kEditionB);
  Use({4});
  const OptionRecord before = option();
  {
    auto dlg = Open();
    Choose(dlg->Combo1[0], 1);   // channel 4
    Choose(dlg->Combo1[3], 11);  // 12
    Choose(dlg->Combo1[6], 4);   // 5
    Choose(dlg->Combo1[1], 8);
    Choose(dlg->Combo1[2], 30);
    dlg->Check1[1]->click();
    EXPECT_EQ(dlg->WorkingCopy().MemChannel, 3);
    dlg->CommandCancel->click();
    EXPECT_EQ(dlg->result(), QDialog::Rejected);
  }
  EXPECT_EQ(option(), before);
  {
    auto dlg = Open();
    Choose(dlg->Combo1[5], 3);
    dlg->close();  // the close box
  }
  EXPECT_EQ(option(), before);

  auto dlg = Open();
  Choose(dlg->Combo1[0], 1);
  Choose(dlg->Combo1[3], 11);
  Choose(dlg->Combo1[6], 4);
  Choose(dlg->Combo1[1], 8);
  Choose(dlg->Combo1[2], 30);
  dlg->CommandOK->click();
  EXPECT_EQ(dlg->result(), QDialog::Accepted);
  EXPECT_EQ(option().MemChannel, 3);
  EXPECT_EQ(option().MicGain, 12);
  EXPECT_EQ(option().Volume, 5);
  EXPECT_EQ(option().StepIndex, 8);
  EXPECT_EQ(option().Tot, 30);
}

TEST_F(FrmOptionTest, NoChannelInUseLeavesTheMemoryChannelAlone) {
  Start(kEditionB);
  for (int ch = 1; ch < kChannelCount; ++ch) Unuse(ch);
  option().MemChannel = 17;
  auto dlg = Open();
  EXPECT_EQ(dlg->Combo1[0]->count(), 0);
  EXPECT_EQ(dlg->Combo1[0]->currentIndex(), -1);
  dlg->CommandOK->click();
  EXPECT_EQ(option().MemChannel, 17);
}

TEST_F(FrmOptionTest, CheckBoxesAndTheInvertedInitialisationBox) {
  Start(kEditionA, 1);
  option().RealtimeSave = 1;
  option().InitEnable = 1;
  auto dlg = Open();
  EXPECT_TRUE(dlg->Check1[0]->isChecked());
  EXPECT_FALSE(dlg->Check1[1]->isChecked());
  EXPECT_FALSE(dlg->Check1[2]->isChecked());  // initialisation allowed
  EXPECT_FALSE(dlg->Check1[3]->isChecked());
  dlg->Check1[2]->click();
  dlg->Check1[3]->click();
  dlg->Check1[0]->click();
  dlg->CommandOK->click();
  EXPECT_EQ(option().InitEnable, 0);
  EXPECT_EQ(option().FunctionLock, 1);
  EXPECT_EQ(option().RealtimeSave, 0);
  EXPECT_EQ(option().ChannelMenuOff, 0);
}

TEST_F(FrmOptionTest, EditionBDisplayModeSharesItsRowWithChannelMemory) {
  Start(kEditionB);
  option().DisplayMode = 0;
  option().BandMemoryB = 1;
  auto dlg = Open();
  QComboBox* mode = dlg->Combo1[8];
  QComboBox* memory = dlg->Combo1[13];
  QComboBox* band = dlg->Combo1[12];
  EXPECT_TRUE(memory->isVisible());
  EXPECT_FALSE(band->isEnabled());
  EXPECT_TRUE(dlg->Combo1[7]->isVisible());
  EXPECT_TRUE(band->isVisible());
  EXPECT_EQ(memory->currentIndex(), 1);
  // Side by side they take the width of the list below them (once the
  // dialog's layout has settled, which a busy machine may delay).
  (void)QTest::qWaitFor([&] { return mode->width() == band->width() - memory->width() - 3; }, 5000);
  EXPECT_EQ(mode->width(), band->width() - memory->width() - 3);
  EXPECT_EQ(mode->x(), band->x());

  Choose(mode, 2);
  QApplication::processEvents();
  EXPECT_FALSE(memory->isVisible());
  EXPECT_TRUE(band->isEnabled());
  EXPECT_EQ(memory->currentIndex(), 0);
  EXPECT_EQ(dlg->WorkingCopy().BandMemoryB, 0);
  EXPECT_EQ(mode->width(), band->width());

  Choose(mode, 0);
  QApplication::processEvents();
  EXPECT_TRUE(memory->isVisible());
  EXPECT_FALSE(band->isEnabled());
  dlg->CommandOK->click();
  EXPECT_EQ(option().DisplayMode, 0);
  EXPECT_EQ(option().BandMemoryB, 0);
}

TEST_F(FrmOptionTest, EditionAHidesItsUnusedListsButCopiesThemBack) {
  Start(kEditionA, 1);
  option().ScanMethod = 2;
  option().BandMemoryA = 1;
  option().BandMemoryB = 1;
  option().DisplayMode = 0;
  auto dlg = Open();
  for (int i : {7, 12, 13}) {
    EXPECT_FALSE(dlg->Combo1[i]->isVisible()) << i;
    EXPECT_FALSE(dlg->Label1[i]->isVisible()) << i;
  }
  EXPECT_EQ(dlg->Combo1[7]->currentIndex(), 2);
  EXPECT_EQ(dlg->Combo1[12]->currentIndex(), 1);
  EXPECT_FALSE(dlg->Combo1[12]->isEnabled());
  EXPECT_TRUE(dlg->Combo1[2]->isVisible());  // not the 149 MHz band
  EXPECT_FALSE(dlg->Combo2->isVisible());
  dlg->CommandOK->click();
  EXPECT_EQ(option().ScanMethod, 2);
  EXPECT_EQ(option().BandMemoryA, 1);
  EXPECT_EQ(option().BandMemoryB, 1);

  // Another display mode enables the band memory list and clears the
  // channel memory choice.
  auto again = Open();
  Choose(again->Combo1[8], 1);
  EXPECT_TRUE(again->Combo1[12]->isEnabled());
  EXPECT_EQ(again->WorkingCopy().BandMemoryB, 0);
}

TEST_F(FrmOptionTest, FreeNetBandOffersTheShortTimeoutList) {
  Start(kEditionA, 0);
  option().Tot = 10;
  {
    auto dlg = Open();
    EXPECT_FALSE(dlg->Combo1[2]->isVisible());
    EXPECT_TRUE(dlg->Combo2->isVisible());
    EXPECT_TRUE(dlg->Label1[2]->isVisible());
    EXPECT_EQ(dlg->Combo1[2]->currentIndex(), 10);
    EXPECT_EQ(dlg->Combo2->currentIndex(), 0);  // "10min" is not in the short list
    dlg->CommandOK->click();
  }
  EXPECT_EQ(option().Tot, 10);
  {
    option().Tot = 2;
    auto dlg = Open();
    EXPECT_EQ(dlg->Combo2->currentIndex(), 1);  // the same text as Combo1(2) shows
    Choose(dlg->Combo2, 2);
    EXPECT_EQ(dlg->Combo1[2]->currentIndex(), 3);
    dlg->CommandOK->click();
  }
  EXPECT_EQ(option().Tot, 3);
  // Edition B has no short list.
  Start(kEditionB, 0);
  auto dlg = Open();
  EXPECT_TRUE(dlg->Combo1[2]->isVisible());
  EXPECT_FALSE(dlg->Combo2->isVisible());
}

TEST_F(FrmOptionTest, PowerOnTextShowsTheRecord) {
  Start(kEditionB);
  option().PowerOnText = "AB CD ";
  auto dlg = Open();
  const QStringList shown = {"A", "B", "", "C", "D", ""};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(dlg->Text1[i]->text(), shown[i]) << i;
  dlg->CommandOK->click();
  EXPECT_EQ(option().PowerOnText, "AB CD ");  // the inner blank remains

  option().PowerOnText = std::string("XY\0Z  ", 6);
  auto again = Open();
  EXPECT_EQ(again->Text1[1]->text(), "Y");
  EXPECT_EQ(again->Text1[2]->text(), "");
  again->CommandOK->click();
  EXPECT_EQ(option().PowerOnText, "XY    ");
}

TEST_F(FrmOptionTest, TypingFillsTheBoxesOneAfterAnother) {
  Start(kEditionB);
  auto dlg = Open();
  dlg->Text1[0]->setFocus();
  QApplication::processEvents();
  QTest::keyClicks(QApplication::focusWidget(), "a");
  QTest::keyClicks(QApplication::focusWidget(), "1");
  QTest::keyClicks(QApplication::focusWidget(), "-");
  QTest::keyClicks(QApplication::focusWidget(), "b");
  EXPECT_EQ(dlg->Text1[0]->text(), "A");
  EXPECT_EQ(dlg->Text1[1]->text(), "1");
  EXPECT_EQ(dlg->Text1[2]->text(), "-");
  EXPECT_EQ(dlg->Text1[3]->text(), "B");
  ASSERT_EQ(QApplication::focusWidget(), dlg->Text1[4]);

  // Swallowed: the space, other signs, characters beyond ASCII, paste.
  QApplication::clipboard()->setText(QStringLiteral("Q"));
  for (const QString& key : {QStringLiteral(" "), QStringLiteral("!"), QStringLiteral("é"),
                             QStringLiteral("中"), QStringLiteral("_")}) {
    TypeChar(dlg->Text1[4], key);
    EXPECT_EQ(dlg->Text1[4]->text(), "") << key.toStdString();
    EXPECT_EQ(QApplication::focusWidget(), dlg->Text1[4]) << key.toStdString();
  }
  QTest::keyClick(dlg->Text1[4], Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(dlg->Text1[4]->text(), "");
  dlg->Text1[3]->selectAll();
  QTest::keyClick(dlg->Text1[3], Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(dlg->Text1[3]->text(), "B");

  // Backspace is the box's own: it clears the character.
  QTest::keyClick(dlg->Text1[3], Qt::Key_End);
  QTest::keyClick(dlg->Text1[3], Qt::Key_Backspace);
  EXPECT_EQ(dlg->Text1[3]->text(), "");

  // Enter moves on without closing the dialog.
  dlg->Text1[4]->setFocus();
  QTest::keyClick(dlg->Text1[4], Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), dlg->Text1[5]);
  EXPECT_TRUE(dlg->isVisible());

  dlg->CommandOK->click();
  EXPECT_EQ(option().PowerOnText, "A1-   ");
}

TEST_F(FrmOptionTest, EnterInAListOrBoxMovesOnAsTab) {
  Start(kEditionB);
  auto dlg = Open();
  dlg->Combo1[3]->setFocus();
  QTest::keyClick(dlg->Combo1[3], Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), dlg->Combo1[6]);
  dlg->Check1[0]->setFocus();
  QTest::keyClick(dlg->Check1[0], Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(QApplication::focusWidget(), dlg->Check1[1]);
  EXPECT_TRUE(dlg->isVisible());
  // A box receiving the focus offers its character for overtyping.
  dlg->Text1[0]->setText("Z");
  dlg->Text1[0]->setFocus();
  EXPECT_TRUE(QTest::qWaitFor([&] { return dlg->Text1[0]->hasSelectedText(); }, 5000))
      << "the box's character is not selected for overtyping";
  // Escape is Cancel.
  QTest::keyClick(dlg->Combo1[0], Qt::Key_Escape);
  EXPECT_EQ(dlg->result(), QDialog::Rejected);
  EXPECT_FALSE(dlg->isVisible());
}

}  // namespace
}  // namespace kd52l::test
