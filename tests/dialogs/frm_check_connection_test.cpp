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
#include "dialogs/accessibility.h"
#include "dialogs/frm_check_connection.h"
#include "link/link_messages.h"
#include "radio-sim/pty_endpoint.h"
#include "radio-sim/simulated_radio.h"
#include "support/terminal_holder.h"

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

// The menu path the program's window gives, from the language's own menu
// texts ("Setup > Serial Port", "设置 > 串口设置").
QString PortMenuPath(const MessageTable& messages) {
  return PlainCaption(messages.Message(1030)) + QStringLiteral(" > ") +
         PlainCaption(messages.Message(1031));
}

// A COM number no port has is named as not there (never "COM99 ()"), with
// the way to choose a port; Check Again looks the port up again and finds the
// simulated radio started since on a new terminal.
TEST_F(CheckConnectionWindowTest, AMissingPortIsNamedAndCheckAgainLooksItUpAgain) {
  for (int language : {1, 2}) {
    SCOPED_TRACE(language);
    Start(kEditionA, -1, language);
    endpoint_.reset();
    ConnectionCheckSetup setup;
    setup.lookUpPort = [this] {
      return ComPort{
          99, endpoint_ ? QString::fromStdString(endpoint_->DevicePath()) : QString(), {}};
    };
    setup.choosePort = PortMenuPath(app->messages);
    setup.profile = &kEditionA;
    FrmCheckConnection window(app->messages, setup);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    WaitForEnd(window);
    EXPECT_EQ(window.LabelPort->text(), QStringLiteral("COM99"));
    const QString portRow = window.ListSteps->item(0)->text();
    EXPECT_TRUE(portRow.startsWith("✘")) << portRow.toStdString();
    EXPECT_TRUE(portRow.contains(Msg(kMsgCheckNoSuchPort).arg("COM99"))) << portRow.toStdString();
    EXPECT_TRUE(portRow.contains(Msg(kMsgCheckChooseThePort).arg(PortMenuPath(app->messages))))
        << portRow.toStdString();

    StartRadio(false);
    QTest::mouseClick(window.CommandAgain, Qt::LeftButton);
    WaitForEnd(window);
    EXPECT_EQ(window.LabelPort->text(),
              QStringLiteral("COM99 (%1)").arg(QString::fromStdString(endpoint_->DevicePath())));
    for (int i = 0; i < 7; ++i)
      EXPECT_TRUE(window.ListSteps->item(i)->text().startsWith("✔"))
          << window.ListSteps->item(i)->text().toStdString();
    endpoint_->Stop();
  }
}

// A program that reads the port without a lock is named in the holder's row
// with its process number; the line is not tried.
TEST_F(CheckConnectionWindowTest, AProgramThatHasThePortOpenIsNamedInItsRow) {
  Start(kEditionA, -1, 1);
  StartRadio(false);
  TerminalHolder holder(QString::fromStdString(endpoint_->DevicePath()));
  ASSERT_TRUE(holder.ok);
  FrmCheckConnection window(app->messages, Setup());
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  WaitForEnd(window);
  const QString holderRow = window.ListSteps->item(2)->text();
  EXPECT_TRUE(holderRow.startsWith("✘")) << holderRow.toStdString();
  EXPECT_TRUE(holderRow.contains(QStringLiteral("sleep (process %1)").arg(holder.Pid())))
      << holderRow.toStdString();
  EXPECT_TRUE(window.ListSteps->item(5)->text().startsWith("–"));
  endpoint_->Stop();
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
    endpoint_.reset();
    const QString suffix = language == 1 ? "en" : "zh";
    {
      // A number no port has.
      ConnectionCheckSetup missing;
      missing.port = {99, QString(), {}};
      missing.choosePort = PortMenuPath(app->messages);
      missing.profile = &kEditionA;
      FrmCheckConnection shot(app->messages, missing);
      shot.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&shot));
      WaitForEnd(shot);
      EXPECT_TRUE(shot.grab().save(QStringLiteral("%1/check-connection-missing-%2.png")
                                       .arg(QString::fromLocal8Bit(shots), suffix)));
    }
    {
      // Another program has the port open.
      StartRadio(false);
      TerminalHolder holder(QString::fromStdString(endpoint_->DevicePath()));
      ASSERT_TRUE(holder.ok);
      FrmCheckConnection shot(app->messages, Setup());
      shot.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&shot));
      WaitForEnd(shot);
      EXPECT_TRUE(shot.grab().save(QStringLiteral("%1/check-connection-held-%2.png")
                                       .arg(QString::fromLocal8Bit(shots), suffix)));
      endpoint_->Stop();
    }
  }
}

}  // namespace
}  // namespace kd52l::test
