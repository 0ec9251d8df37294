// The Edit menu's Undo and Redo on the main window: captions with the step's
// name in both languages, the shortcuts, every kind of document change as one
// step (cell commit, options dialog, band change), the history cleared by New,
// and the snapshot still judging "modified".
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialog>
#include <QTimer>
#include <QUndoStack>

#include "core/channel_grid_texts.h"
#include "editor/document_history.h"
#include "files/snapshot.h"
#include "support/main_window_fixture.h"

namespace kd52l::test {
namespace {

class UndoRedo : public ::testing::Test, public MainWindowFixture {
 protected:
  QUndoStack* Stack() const { return main->History().Stack(); }
  // Chooses list position `position` in the list editor of channel `ch`'s
  // column `col`, as a user does with the keyboard.
  void Choose(int ch, int col, int position) const {
    Open(ch, col);
    auto* combo = qobject_cast<QComboBox*>(Editor());
    ASSERT_NE(combo, nullptr);
    combo->setCurrentIndex(position);
    QTest::keyClick(combo, Qt::Key_Return);
  }
  // Runs `change` on the next modal dialog, then presses its OK.
  void OnDialogPressOk(std::function<void(QDialog*)> change) const {
    QTimer::singleShot(0, [change] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      change(dialog);
      dialog->findChild<QAbstractButton*>(QStringLiteral("CommandOK"))->click();
    });
  }
};

TEST_F(UndoRedo, MenuEntriesNameTheStepInEitherLanguage) {
  const struct {
    int language;
    const char* emptyUndo;
    const char* undo;
    const char* redo;
    const char* optTip;
  } cases[] = {
      {1, "&Undo", "&Undo Edit channel 5 power", "&Redo Edit channel 5 power", "Function Settings"},
      {2, "撤销(&U)", "撤销 编辑信道 5 的功率(&U)", "重做 编辑信道 5 的功率(&R)", "功能设置"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    Start(kEditionB);
    main->SetLanguage(c.language);
    Use(5, 145.5);
    EXPECT_EQ(Action("mnuEditUndo")->text(), QString::fromUtf8(c.emptyUndo));
    EXPECT_FALSE(Action("mnuEditUndo")->isEnabled());
    EXPECT_FALSE(Action("mnuEditRedo")->isEnabled());
    Choose(5, kColPower, 0);
    EXPECT_EQ(Action("mnuEditUndo")->text(), QString::fromUtf8(c.undo));
    EXPECT_TRUE(Action("mnuEditUndo")->isEnabled());
    Action("mnuEditUndo")->trigger();
    EXPECT_EQ(Action("mnuEditRedo")->text(), QString::fromUtf8(c.redo));
    // Toolbar tips are the menu captions without their access keys.
    EXPECT_EQ(main->ToolbarButton(QStringLiteral("TOpt"))->toolTip(), QString::fromUtf8(c.optTip));
  }
}

TEST_F(UndoRedo, StepNamesFollowALanguageSwitchMadeAfterTheStep) {
  Start(kEditionB);
  Use(5, 145.5);
  Choose(5, kColPower, 0);  // a step named with a field name inside
  Action("MnuCHInsert")->trigger();
  ASSERT_GE(Stack()->count(), 2);
  Stack()->undo();  // one to undo, one to redo
  EXPECT_EQ(Action("mnuEditUndo")->text(), QStringLiteral("&Undo Edit channel 5 power"));
  main->SetLanguage(2);
  EXPECT_EQ(Action("mnuEditUndo")->text(), QString::fromUtf8("撤销 编辑信道 5 的功率(&U)"));
  EXPECT_EQ(Stack()->text(Stack()->count() - 2), QString::fromUtf8("编辑信道 5 的功率"));
  EXPECT_EQ(Action("mnuEditRedo")->text(),
            Msg(6501).replace("%1", Stack()->text(Stack()->count() - 1)));
  EXPECT_TRUE(Action("mnuEditRedo")->text().contains(Msg(6517).section('%', 0, 0).trimmed()));
  main->SetLanguage(1);
  EXPECT_EQ(Action("mnuEditUndo")->text(), QStringLiteral("&Undo Edit channel 5 power"));
}

TEST_F(UndoRedo, ShortcutsUndoAndRedoACellEditAndSelectIt) {
  Start(kEditionB);
  Use(5, 145.5);
  Use(9, 146.5);
  const int16_t power = rec(5).Power;
  Choose(5, kColPower, 0);
  ASSERT_EQ(rec(5).Power, 0);
  grid()->SetCurrentCell(9 + 1, kColName);
  QTest::keyClick(grid(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(rec(5).Power, power);
  EXPECT_EQ(Cell(5, kColPower), ListItemAt(grid()->Texts().power, power));
  EXPECT_EQ(grid()->SelectedChannels(), (std::vector<int>{5}));
  QTest::keyClick(grid(), Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(rec(5).Power, 0);
  QTest::keyClick(grid(), Qt::Key_Z, Qt::ControlModifier);
  QTest::keyClick(grid(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(rec(5).Power, 0);
  EXPECT_EQ(Cell(5, kColPower), Msg(1205));
}

TEST_F(UndoRedo, UndoingBackToTheSavedStateCountsAsUnmodified) {
  Start(kEditionB);
  Use(5, 145.5);
  TakeSnapshot(data());
  ASSERT_FALSE(IsDataModified(data()));
  Open(5, kColRxFre);
  Type(QStringLiteral("146.1"));
  QTest::keyClick(Editor(), Qt::Key_Return);
  ASSERT_EQ(rec(5).RxFre, 146.1);
  EXPECT_TRUE(IsDataModified(data()));
  EXPECT_EQ(Stack()->undoText(), QStringLiteral("Edit channel 5 RX frequency"));
  Action("mnuEditUndo")->trigger();
  EXPECT_FALSE(IsDataModified(data()));
  Action("mnuEditRedo")->trigger();
  EXPECT_TRUE(IsDataModified(data()));
}

TEST_F(UndoRedo, OptionsDialogOkAndBandChangeAreSteps) {
  Start(kEditionB);
  const RadioHeaderRecord header = data().header;
  OnDialogPressOk([](QDialog* dialog) {
    // Another choice in every list of the dialog.
    for (QComboBox* combo : dialog->findChildren<QComboBox*>()) {
      if (!combo->isEnabled() || combo->count() < 2) continue;
      const int next = (combo->currentIndex() + 1) % combo->count();
      combo->setCurrentIndex(next);
      emit combo->activated(next);  // as the user's choice
    }
  });
  Action("MnuViewSetMode")->trigger();
  ASSERT_FALSE(data().header == header);
  EXPECT_EQ(Stack()->undoText(), QStringLiteral("Function settings"));
  Action("mnuEditUndo")->trigger();
  EXPECT_TRUE(data().header == header);

  // A band change resets the channels; undo brings back band and channels.
  Use(7, 145.5);
  Reactivate();
  const int16_t band = data().band.variant;
  const ChannelTable channels = data().channels;
  const int other = band == 0 ? 1 : 0;
  OnDialogPressOk([other](QDialog* dialog) {
    const auto combos = dialog->findChildren<QComboBox*>();
    // The model is fixed; the band list (or the band name list it follows) is enabled.
    for (QComboBox* combo : combos) {
      if (combo->isEnabled() && combo->count() > other) combo->setCurrentIndex(other);
    }
  });
  ui.otherwise = UiAnswer::Ok;
  Action("MnuModelInfo")->trigger();
  ui.otherwise.reset();
  if (data().band.variant == band) GTEST_SKIP() << "the model dialog offers no other band";
  EXPECT_EQ(Stack()->undoText(), QStringLiteral("Change model and band"));
  Action("mnuEditUndo")->trigger();
  EXPECT_EQ(data().band.variant, band);
  EXPECT_TRUE(data().channels == channels);
  EXPECT_EQ(Cell(7, kColRxFre), QStringLiteral("145.50000"));
}

TEST_F(UndoRedo, NewClearsTheHistory) {
  Start(kEditionB);
  Use(5, 145.5);
  Choose(5, kColPower, 0);
  ASSERT_TRUE(Action("mnuEditUndo")->isEnabled());
  ui.otherwise = UiAnswer::No;  // do not save; then confirm New
  ui.always[app->messages.Builtin(BuiltinText::NewConfirm)] = UiAnswer::Ok;
  Action("mnuFileNew")->trigger();
  EXPECT_EQ(Stack()->count(), 0);
  EXPECT_FALSE(Action("mnuEditUndo")->isEnabled());
}

}  // namespace
}  // namespace kd52l::test
