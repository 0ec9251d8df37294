// What a screen reader is told after a row command, an undo and a redo: the
// step's name, briefly, on the cell the user is on; a cell's own edit is
// heard as its new value instead. Both languages.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QUndoStack>
#include <vector>

#include "dialogs/accessibility.h"
#include "editor/channel_grid_accessible.h"
#include "editor/channel_table_model.h"
#include "editor/editor_messages.h"
#include "support/channel_editor_fixture.h"

namespace kd52l::test {
namespace {

class RowCommandNotices : public ::testing::TestWithParam<int>, public ChannelEditorFixture {
 protected:
  RowCommandNotices() {
    listener_ = AddGridNoticeListener([this](QAccessibleEvent* e) {
      if (e->type() != QAccessible::DescriptionChanged) return;
      if (QAccessibleInterface* iface = e->accessibleInterface())
        told_.push_back(iface->text(QAccessible::Description));
    });
  }
  ~RowCommandNotices() override { RemoveGridNoticeListener(listener_); }

  // The last description told, or an empty text.
  QString LastTold() const { return told_.empty() ? QString() : told_.back(); }

  std::vector<QString> told_;
  int listener_ = 0;
};

TEST_P(RowCommandNotices, RowCommandsUndoAndRedoAreToldByTheStepsName) {
  Start(kEditionB);
  app->messages.SetLanguageNumber(GetParam());
  Refresh();
  for (int ch : {3, 4, 5}) Use(ch, 145.5 + ch);
  Focus();
  grid()->SetCurrentCell(RowOfChannel(4), kColName);

  told_.clear();
  rows->Run(RowCommand::Delete);
  ASSERT_EQ(rec(4).Valid, 0);
  const QString step = history->Stack()->undoText();
  ASSERT_FALSE(step.isEmpty());
  EXPECT_TRUE(LastTold().endsWith(QStringLiteral(", ") + step)) << LastTold().toStdString();

  told_.clear();
  history->Undo();
  ASSERT_EQ(rec(4).Valid, 1);
  const QString undone = PlainCaption(Msg(kMsgUndoCaption)).replace(QLatin1String("%1"), step);
  EXPECT_TRUE(LastTold().endsWith(undone)) << LastTold().toStdString();
  EXPECT_FALSE(undone.contains(QLatin1Char('&')));

  told_.clear();
  history->Redo();
  const QString redone = PlainCaption(Msg(kMsgRedoCaption)).replace(QLatin1String("%1"), step);
  EXPECT_TRUE(LastTold().endsWith(redone)) << LastTold().toStdString();

  // The notice stays with the cell it was told on.
  QTest::keyClick(grid(), Qt::Key_Down);
  QAccessibleInterface* table = QAccessible::queryAccessibleInterface(grid());
  auto* gridTable = static_cast<ChannelGridAccessible*>(table);
  const QModelIndex current = grid()->currentIndex();
  EXPECT_FALSE(gridTable->CellOfModel(current.row(), current.column())
                   ->text(QAccessible::Description)
                   .contains(redone));
}

TEST_P(RowCommandNotices, ACellsOwnEditIsNotToldAsAStep) {
  Start(kEditionB);
  app->messages.SetLanguageNumber(GetParam());
  Refresh();
  Use(4, 145.5);
  Open(4, kColName);
  Type(QStringLiteral("HOME"));
  told_.clear();
  PressEnter();
  ASSERT_EQ(rec(4).Name, std::string("HOME  "));
  for (const QString& text : told_)
    EXPECT_FALSE(text.contains(history->Stack()->undoText())) << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, RowCommandNotices, ::testing::Values(1, 2));

}  // namespace
}  // namespace kd52l::test
