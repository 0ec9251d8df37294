// File > Repeaters Near… on the main window: the checked repeaters land in
// the free channels as one undo step, and the window remembers the last
// file, place and radius in the per-user store.
#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QUndoStack>
#include <functional>

#include "dialogs/frm_repeaters_near.h"
#include "editor/document_history.h"
#include "model/value_codecs.h"
#include "support/main_window_fixture.h"

namespace kd52l::test {
namespace {

class RepeatersNearMenu : public ::testing::Test, public MainWindowFixture {
 protected:
  void WithWindow(const std::function<void(FrmRepeatersNear&)>& drive) {
    bool ran = false;
    QTimer::singleShot(0, [&] {
      auto* window = dynamic_cast<FrmRepeatersNear*>(QApplication::activeModalWidget());
      if (!window) return;
      ran = true;
      drive(*window);
      if (window->isVisible()) window->CommandCancel->click();
    });
    Action("mnuFileNear")->trigger();
    EXPECT_TRUE(ran) << "the Repeaters Near window did not open";
  }
  QTemporaryDir dir;
};

TEST_F(RepeatersNearMenu, AddingIsOneUndoStepAndTheLastChoicesAreRemembered) {
  Start(kEditionB, 1);
  const QString path = dir.filePath(QStringLiteral("rptrs.csv"));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(
      "\"CALL\",\"BAND\",\"CHAN\",\"txMHz\",\"rxMHz\",\"CTCSS\",\"QTHR\",\"NGR\",\"WHERE\",\n"
      "\"GB3AA\",\"2M\",\"RV58\",\"145.7250\",\"145.1250\",\"77.0\",\"IO91wm\",\"\",\"LONDON\",\n"
      "\"GB3BB\",\"2M\",\"RV50\",\"145.6250\",\"145.0250\",\"1750\",\"IO91vl\",\"\",\"BRENT\",");
  f.close();
  const int steps = main->History().Stack()->count();
  const ChannelRecord before = data().channels[2];
  WithWindow([&](FrmRepeatersNear& w) {
    w.SetLast(path, QStringLiteral("IO91wm"), QStringLiteral("20km"));
    ASSERT_TRUE(w.Search());
    w.CommandAdd->click();
  });
  EXPECT_EQ(main->History().Stack()->count(), steps + 1);
  EXPECT_EQ(TrimName(data().channels[2].Name), "GB3AA");
  EXPECT_EQ(TrimName(data().channels[3].Name), "GB3BB");
  EXPECT_EQ(data().channels[3].TxCodeType, 0);  // a tone burst is no CTCSS tone
  main->History().Undo();
  EXPECT_EQ(data().channels[2], before);
  EXPECT_EQ(data().channels[3].Valid, 0);
  main->History().Redo();
  EXPECT_EQ(TrimName(data().channels[3].Name), "GB3BB");

  WithWindow([&](FrmRepeatersNear& w) {
    EXPECT_EQ(w.EditFile->text(), path);
    EXPECT_EQ(w.EditPlace->text(), QStringLiteral("IO91wm"));
    EXPECT_EQ(w.EditRadius->text(), QStringLiteral("20km"));
  });
  // Cancel changes nothing.
  EXPECT_EQ(main->History().Stack()->count(), steps + 1);
}

}  // namespace
}  // namespace kd52l::test
