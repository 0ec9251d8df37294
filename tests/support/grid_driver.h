#pragma once
// Driving the channel grid as a user does, with the keys and the editors:
// shared by the fixtures that build the grid on its own and inside the main
// window. Each fixture says which grid, over which data.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <memory>

#include "core/app_context.h"
#include "editor/channel_cell_editing.h"
#include "editor/channel_grid.h"
#include "model/band_plan.h"
#include "model/channel_table.h"
#include "model/value_codecs.h"
// GCC 12 sees a moved-from std::optional<QString> in the scripted Ui as
// possibly uninitialised once everything is inlined; it is not.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include "support/scripted_ui.h"
#pragma GCC diagnostic pop

namespace kd52l::test {

class GridDriver {
 public:
  virtual ~GridDriver() = default;
  virtual ChannelGrid* grid() const = 0;

  RadioData& data() const { return app->data; }
  ChannelRecord& rec(int ch) const { return app->data.channels[ch]; }
  QString Msg(int n) const { return app->messages.Message(n); }
  QString Cell(int ch, int col) const { return grid()->CellText(ch + 1, col); }

  // Gives the grid the focus: commits an open edit, as a click on the grid does.
  void Focus() const {
    grid()->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
  }
  // Puts channel `ch` into use at `fre` and shows it.
  void Use(int ch, double fre) const {
    SetChannelDefaults(app->data, ch, fre);
    grid()->ShowCH_Data(ch);
  }
  // Moves to the cell and presses Enter, as a user opens an editor.
  void Open(int ch, int col) const {
    Focus();
    grid()->SetCurrentCell(ch + 1, col);
    QTest::keyClick(grid(), Qt::Key_Return);
  }
  QWidget* Editor() const { return grid()->OpenEditor(); }
  // Where cell (ch, col) lies in the coordinates of the editors: they are
  // children of the grid, the cells are drawn on its viewport.
  QRect CellUnderEditor(int ch, int col) const {
    return grid()
        ->visualRect(grid()->model()->index(ch, col - 1))
        .translated(grid()->viewport()->pos());
  }
  QString EditorName() const { return Editor() ? Editor()->objectName() : QString(); }
  // Replaces the text of the open text box by typing.
  void Type(const QString& text) const {
    auto* line = qobject_cast<QLineEdit*>(Editor());
    ASSERT_NE(line, nullptr);
    line->selectAll();
    QTest::keyClick(line, Qt::Key_Backspace);
    QTest::keyClicks(line, text);
  }
  // Chooses a position in the open drop-down list as the user does, with the keys.
  void Choose(int position) const {
    auto* combo = qobject_cast<QComboBox*>(Editor());
    ASSERT_NE(combo, nullptr);
    QTest::keyClick(combo, Qt::Key_Home);
    for (int i = 0; i < position; ++i) QTest::keyClick(combo, Qt::Key_Down);
    ASSERT_EQ(combo->currentIndex(), position);
  }
  // Chooses an entry of the open list's drop-down, as a click in its popup does.
  void Pick(int position) const {
    auto* combo = qobject_cast<QComboBox*>(Editor());
    ASSERT_NE(combo, nullptr);
    combo->setCurrentIndex(position);
    emit combo->activated(position);
  }
  void PressEnter() const {
    QWidget* e = Editor();
    ASSERT_NE(e, nullptr);
    QTest::keyClick(e, Qt::Key_Return);
  }
  // Channels 1..n in use with names C1..Cn.
  void Fill(int n) const {
    for (int ch = 1; ch <= n; ++ch) {
      SetChannelDefaults(app->data, ch, 145.0 + 0.025 * ch);
      rec(ch).Name = PadRight("C" + std::to_string(ch), kNameLength);
    }
    grid()->ShowAll_CH_Data();
  }
  void ClickLabel(int ch, Qt::KeyboardModifiers mods) const {
    QHeaderView* labels = grid()->verticalHeader();
    const int y = labels->sectionViewportPosition(ch) + labels->sectionSize(ch) / 2;
    QTest::mouseClick(labels->viewport(), Qt::LeftButton, mods, QPoint(labels->width() / 2, y));
  }
  void ShiftDown(int times) const {
    for (int i = 0; i < times; ++i) QTest::keyClick(grid(), Qt::Key_Down, Qt::ShiftModifier);
  }
  int Warnings() const {
    int n = 0;
    for (const auto& box : ui.shown) n += box.text == Msg(2001) ? 1 : 0;
    return n;
  }

  ScriptedUi ui;
  std::unique_ptr<AppContext> app;
};

}  // namespace kd52l::test
