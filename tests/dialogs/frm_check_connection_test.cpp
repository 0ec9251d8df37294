// The Check Connection window against the simulated radio on a real
// pseudo-terminal: it shows each step as it is found, stays usable while
// the line is tried, and Cancel or Escape stops the check.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "dialog_fixture.h"
#include "dialogs/frm_check_connection.h"
#include "link/link_messages.h"
#include "radio-sim/pty_endpoint.h"
#include "radio-sim/simulated_radio.h"

namespace kd52l::test {
namespace {

class CheckConnectionWindowTest : public ::testing::Test, public DialogFixture {
 protected:
  void StartRadio(bool silent) {
    radio_.options() = SimulatedRadio::OptionsFor(kEditionA);
    radio_.options().silent = silent;
    endpoint_ = std::make_unique<PtyEndpoint>([this](uint8_t byte) {
      const RadioOutput out = radio_.Respond(std::span<const uint8_t>(&byte, 1));
      return PtyAnswer{out.echo, out.reply};
    });
    std::string error;
    ASSERT_TRUE(endpoint_->Start(&error)) << error;
  }
  ConnectionCheckSetup Setup() const {
    ConnectionCheckSetup setup;
    setup.port = {99, QString::fromStdString(endpoint_->DevicePath()), {}};
    setup.profile = &kEditionA;
    return setup;
  }
  // Runs the window's check to its end.
  static void WaitForEnd(FrmCheckConnection& window) {
    QSignalSpy finished(&window.check(), &ConnectionCheck::Finished);
    if (window.check().Running()) {
      ASSERT_TRUE(finished.wait(10000));
    }
  }

  SimulatedRadio radio_;
  std::unique_ptr<PtyEndpoint> endpoint_;
};

TEST_F(CheckConnectionWindowTest, ShowsEveryStepWithItsMarkAndLines) {
  struct Case {
    bool silent;
    QString lastMark;  // the radio's row
    bool adviceShown;
  };
  for (const Case& c : {Case{false, "✔", true}, Case{true, "✘", true}}) {
    SCOPED_TRACE(c.silent ? "silent radio" : "good radio");
    Start(kEditionA, -1, 1);
    StartRadio(c.silent);
    FrmCheckConnection window(app->messages, Setup());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    WaitForEnd(window);
    ASSERT_EQ(window.ListSteps->count(), 7);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(window.ListSteps->item(i)->text().startsWith("✔")) << i;
    const QString radioRow = window.ListSteps->item(6)->text();
    EXPECT_TRUE(radioRow.startsWith(c.lastMark)) << radioRow.toStdString();
    EXPECT_EQ(radioRow.count('\n'), 2) << radioRow.toStdString();  // found and what to do
    EXPECT_TRUE(radioRow.contains(c.silent ? Msg(kMsgCheckRadioSilentAdvice) : "KD52L"));
    // Finished: Close is offered and has the focus; Check Again runs anew.
    EXPECT_FALSE(window.CommandCancel->isVisible());
    EXPECT_TRUE(window.CommandClose->isVisible());
    EXPECT_TRUE(window.CommandAgain->isEnabled());
    EXPECT_FALSE(window.BarBusy->isVisible());
    EXPECT_FALSE(window.ListSteps->item(6)->data(Qt::AccessibleTextRole).toString().isEmpty());
    // Close, which has the focus, tells the result: a failed step first.
    const QString result = window.CommandClose->accessibleDescription();
    const QString radioHeard =
        window.ListSteps->item(6)->data(Qt::AccessibleTextRole).toString().trimmed();
    const QString firstHeard =
        window.ListSteps->item(0)->data(Qt::AccessibleTextRole).toString().trimmed();
    EXPECT_EQ(window.focusWidget(), window.CommandClose);
    EXPECT_TRUE(result.startsWith(c.silent ? radioHeard : firstHeard)) << result.toStdString();
    EXPECT_TRUE(result.contains(radioHeard));
    endpoint_->Stop();
  }
}

// The failed step, selected, is still drawn in its red; the lines under a
// title, wrapped or not, start where the title's words start, in both
// languages.
TEST_F(CheckConnectionWindowTest, AFailedStepStaysRedWhenSelectedAndWrappedLinesKeepTheIndent) {
  for (int language : {1, 2}) {
    SCOPED_TRACE(language);
    Start(kEditionA, -1, language);
    StartRadio(true);
    FrmCheckConnection window(app->messages, Setup());
    window.resize(300, 600);  // narrow: the advice wraps
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    WaitForEnd(window);
    window.ListSteps->setCurrentRow(6);
    ASSERT_TRUE(window.ListSteps->item(6)->isSelected());
    QApplication::processEvents();
    const QRect row = window.ListSteps->visualItemRect(window.ListSteps->item(6));
    const QImage image = window.ListSteps->viewport()->grab(row).toImage();
    const QFontMetrics metrics(window.ListSteps->font());
    const int indent = metrics.horizontalAdvance(window.ListSteps->item(6)->text().left(3));
    int red = 0;
    int leftmostBelowTitle = image.width();
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        const bool isRed = c.red() > 120 && c.green() < 90 && c.blue() < 90;
        red += isRed ? 1 : 0;
        if (isRed && y > metrics.height() + 4) leftmostBelowTitle = std::min(leftmostBelowTitle, x);
      }
    }
    EXPECT_GT(red, 50) << "the selected failed step is not drawn in red";
    // Three lines or more: the advice wrapped at this width.
    EXPECT_GE(row.height(), 4 * metrics.height()) << row.height();
    EXPECT_GE(leftmostBelowTitle, indent) << "a line under the title starts left of its words";
    endpoint_->Stop();
  }
}

TEST_F(CheckConnectionWindowTest, CancelAndEscapeStopTheCheck) {
  Start(kEditionA, -1, 1);
  StartRadio(true);
  FrmCheckConnection window(app->messages, Setup());
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // The check runs on the event loop: the window answers meanwhile.
  if (!window.check().Running()) window.StartCheck();
  ASSERT_TRUE(window.check().Running());
  EXPECT_TRUE(window.CommandCancel->isVisible());
  EXPECT_FALSE(window.CommandAgain->isEnabled());
  QTest::mouseClick(window.CommandCancel, Qt::LeftButton);
  EXPECT_FALSE(window.check().Running());
  EXPECT_TRUE(window.ListSteps->item(6)->text().contains(Msg(kMsgCheckCancelled)));

  window.StartCheck();
  ASSERT_TRUE(window.check().Running());
  QTest::keyClick(&window, Qt::Key_Escape);
  EXPECT_FALSE(window.check().Running());
  EXPECT_FALSE(window.isVisible());
}

TEST_F(CheckConnectionWindowTest, Screenshots) {
  const QByteArray shots = qgetenv("KD52L_SCREENSHOT_DIR");
  if (shots.isEmpty()) GTEST_SKIP() << "KD52L_SCREENSHOT_DIR not set";
  for (int language : {1, 2}) {
    Start(kEditionA, -1, language);
    StartRadio(true);
    FrmCheckConnection window(app->messages, Setup());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    WaitForEnd(window);
    EXPECT_TRUE(
        window.grab().save(QStringLiteral("%1/check-connection-%2.png")
                               .arg(QString::fromLocal8Bit(shots), language == 1 ? "en" : "zh")));
    endpoint_->Stop();
  }
}

}  // namespace
}  // namespace kd52l::test
