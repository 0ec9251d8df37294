// The keyboard focus comes back to where the user had it once a menu, a
// dialog or a file dialog closes: the grid takes the arrow keys and Ctrl+C
// again, and its row commands are enabled, without a click.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "app/qt_ui.h"
#include "support/dialog_closer.h"
#include "support/main_window_fixture.h"

namespace kd52l::test {
namespace {

std::string FocusName() {
  QWidget* w = QApplication::focusWidget();
  if (!w) return "nothing";
  return (QString::fromLatin1(w->metaObject()->className()) + " " + w->objectName()).toStdString();
}

class FocusAfterClosing : public ::testing::Test, public MainWindowFixture {
 protected:
  void SetUp() override {
    Start(kEditionA);
    grid()->SetCurrentCell(3, 2);
    ASSERT_TRUE(grid()->hasFocus());
  }
  // The grid has the focus, and its row commands are enabled again.
  void ExpectGridHasFocus() const {
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid()->hasFocus(); }, 5000))
        << "focus on " << FocusName();
    EXPECT_TRUE(Action("MnuCHCopy")->isEnabled());
    EXPECT_TRUE(main->ToolbarButton(QStringLiteral("CHCopy"))->isEnabled());
  }
};

TEST_F(FocusAfterClosing, MenusOpenedFromTheKeyboardAndClosedWithEscape) {
  // Alt+E, Esc, Alt+F, Esc: the menu bar leaves the focus where it was.
  for (Qt::Key key : {Qt::Key_E, Qt::Key_F}) {
    QTest::keyClick(main.get(), key, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }, 5000));
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([] { return !QApplication::activePopupWidget(); }, 5000));
  }
  ExpectGridHasFocus();
}

TEST_F(FocusAfterClosing, DialogsOpenedFromMenuToolbarAndKeyboard) {
  // A dialog from a menu entry, the same from the toolbar, and one opened
  // through the menus with the keyboard.
  DialogCloser closer;
  Action("MnuHelpAbout")->trigger();
  ExpectGridHasFocus();
  main->tbToolBar_ButtonClick(QStringLiteral("TOpt"));
  ExpectGridHasFocus();
  QTest::keyClick(main.get(), Qt::Key_H, Qt::AltModifier);
  ASSERT_TRUE(QTest::qWaitFor(
      [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }, 5000));
  QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_A);  // "&About KD52L"
  ASSERT_TRUE(QTest::qWaitFor([&] { return closer.shown == 3; }, 5000)) << closer.shown;
  ExpectGridHasFocus();
}

TEST(FocusAfterFileDialog, OpenCancelledGivesTheGridItsFocusBack) {
  // The program's own dialogs: a real file dialog, closed with Cancel.
  QtUi ui(QStringLiteral("KD52L"));
  AppContext app(kEditionA, QStringLiteral(KD52L_BIN_DIR), ui);
  FrmMain main(app);
  ui.SetParent(&main);
  main.resize(1000, 600);
  main.show();
  main.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&main, 5000));
  main.MSFlexGrid1->setFocus(Qt::MouseFocusReason);
  int fileDialogs = 0;
  DialogCloser closer([&](QDialog* d) { fileDialogs += qobject_cast<QFileDialog*>(d) ? 1 : 0; });
  QTest::keyClick(&main, Qt::Key_F, Qt::AltModifier);
  ASSERT_TRUE(QTest::qWaitFor(
      [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }, 5000));
  QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_O);  // "&Open"
  ASSERT_TRUE(QTest::qWaitFor([&] { return fileDialogs == 1; }, 5000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return main.MSFlexGrid1->hasFocus(); }, 5000))
      << "focus on " << FocusName();
  EXPECT_TRUE(main.ToolbarButton(QStringLiteral("CHCopy"))->isEnabled());
}

}  // namespace
}  // namespace kd52l::test
