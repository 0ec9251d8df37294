// The progress window a Read or Write runs behind: its texts in either
// language, the percent it shows, and that only the transfer closes it.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QTest>

#include "dialogs/frm_progress.h"
#include "support/transfer_engine_fixture.h"

namespace kd52l::test {
namespace {

TEST(FrmProgressWindow, ShowsTheTitleOfTheTransferInTheCurrentLanguage) {
  struct Case {
    int mode;
    int language;
    QString title;
    QString label;
  };
  for (const Case& c : {Case{kTransferRead, 1, "Read data from radio", "Completion percentage:"},
                        Case{kTransferWrite, 1, "Write data to radio", "Completion percentage:"},
                        Case{kTransferRead, 2, "从对讲机读取数据", "完成进度:"},
                        Case{kTransferWrite, 2, "向对讲机写入数据", "完成进度:"}}) {
    EngineRig rig;
    rig.app->messages.SetLanguageNumber(c.language);
    int sent = 0;
    FrmProgress window(rig.app->messages, rig.ui, c.mode, [&] { ++sent; });
    window.show();
    EXPECT_EQ(window.windowTitle(), c.title);
    EXPECT_EQ(window.Label1->text(), c.label);
    EXPECT_EQ(window.Label2->text(), "0%");
    EXPECT_EQ(window.ProgressBar1->value(), 0);
    EXPECT_LT(window.Label1->geometry().right(), window.Label2->geometry().left());
    // "PROGRAM" goes out from the window's event loop, once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return sent == 1; }, 5000));
    window.hide();
    window.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(sent, 1);
    window.Unload();
  }
}

TEST(FrmProgressWindow, SetProgressValueShowsPercentAndRejectsWhatTheBarCannotShow) {
  EngineRig rig;
  FrmProgress window(rig.app->messages, rig.ui, kTransferWrite, nullptr);
  window.show();
  EXPECT_TRUE(window.SetProgressValue(42));
  EXPECT_EQ(window.ProgressBar1->value(), 42);
  EXPECT_EQ(window.Label2->text(), "42%");
  EXPECT_FALSE(window.SetProgressValue(101));
  EXPECT_EQ(rig.Texts(), QStringList{"SetProgressValueError"});
  EXPECT_EQ(window.Label2->text(), "42%");
  window.Unload();
}

TEST(FrmProgressWindow, OnlyTheTransferCanCloseIt) {
  EngineRig rig;
  FrmProgress window(rig.app->messages, rig.ui, kTransferRead, nullptr);
  window.show();
  EXPECT_FALSE(window.close());
  QTest::keyClick(&window, Qt::Key_Escape);
  EXPECT_TRUE(window.isVisible());
  window.Unload();
  EXPECT_FALSE(window.isVisible());
}

}  // namespace
}  // namespace kd52l::test
