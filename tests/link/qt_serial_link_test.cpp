// The QSerialPort adapter on a pseudo-terminal: bytes both ways, buffers,
// exclusive use, and the reasons given for a port that will not open.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "gtest/gtest.h"
#include "link/qt_serial_link.h"
#include "radio-sim/pty_endpoint.h"

namespace kd52l {
namespace {

// A cable end that echoes every byte and answers "?" with "!!".
PtyAnswer EchoAndAnswer(uint8_t byte) {
  PtyAnswer a{{byte}, {}};
  if (byte == '?') a.reply = {'!', '!'};
  return a;
}

class QtSerialLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    endpoint_ = std::make_unique<PtyEndpoint>(EchoAndAnswer, PtyEndpointOptions{false, 9600, 0});
    std::string error;
    ASSERT_TRUE(endpoint_->Start(&error)) << error;
    device_ = QString::fromStdString(endpoint_->DevicePath());
  }

  // Waits until `link` holds at least `count` bytes, on BytesArrived.
  static bool WaitForBytes(QtSerialLink& link, qint64 count) {
    QSignalSpy spy(&link, &SerialLink::BytesArrived);
    QElapsedTimer clock;
    clock.start();
    while (link.BytesAvailable() < count && clock.elapsed() < 5000) spy.wait(5000);
    return link.BytesAvailable() >= count;
  }

  std::unique_ptr<PtyEndpoint> endpoint_;
  QString device_;
};

TEST_F(QtSerialLinkTest, BytesGoOutAndTheEchoAndReplyComeBackOnTheEventLoop) {
  QtSerialLink link;
  QString reason;
  ASSERT_TRUE(link.Open(device_, &reason)) << reason.toStdString();
  EXPECT_TRUE(link.IsOpen());
  EXPECT_EQ(link.port().baudRate(), 9600);
  EXPECT_EQ(link.port().dataBits(), QSerialPort::Data8);
  EXPECT_EQ(link.port().parity(), QSerialPort::NoParity);
  EXPECT_EQ(link.port().stopBits(), QSerialPort::OneStop);
  EXPECT_EQ(link.port().flowControl(), QSerialPort::NoFlowControl);

  link.Write(QByteArray("AB?"));
  ASSERT_TRUE(WaitForBytes(link, 5));
  EXPECT_EQ(link.ReadAll(), QByteArray("AB?!!"));
  EXPECT_EQ(link.BytesAvailable(), 0);
  EXPECT_EQ(endpoint_->BytesFromProgram(), 3u);
}

// The low-latency request goes to every port opened; a pseudo-terminal's
// driver does not know it, which is no error: the port works as before, and
// opens again after closing.
TEST_F(QtSerialLinkTest, ADriverWithoutLowLatencyModeIsNoError) {
  QtSerialLink link;
  for (int round = 0; round < 2; ++round) {
    QString reason;
    ASSERT_TRUE(link.Open(device_, &reason)) << reason.toStdString();
    EXPECT_TRUE(reason.isEmpty());
    EXPECT_FALSE(link.LowLatency());
    link.Write(QByteArray("x?"));
    ASSERT_TRUE(WaitForBytes(link, 4));
    EXPECT_EQ(link.ReadAll(), QByteArray("x?!!"));
    link.Close();
    EXPECT_FALSE(link.IsOpen());
  }
}

TEST_F(QtSerialLinkTest, ClearBuffersDropsWhatHasArrived) {
  QtSerialLink link;
  ASSERT_TRUE(link.Open(device_, nullptr));
  link.Write(QByteArray("xyz"));
  ASSERT_TRUE(WaitForBytes(link, 3));
  link.ClearBuffers();
  EXPECT_EQ(link.BytesAvailable(), 0);
  link.Write(QByteArray("?"));
  ASSERT_TRUE(WaitForBytes(link, 3));
  EXPECT_EQ(link.ReadAll(), QByteArray("?!!"));
}

TEST_F(QtSerialLinkTest, ThePortIsClaimedForExclusiveUseWhileOpen) {
  QtSerialLink link;
  ASSERT_TRUE(link.Open(device_, nullptr));
  const int probe = ::open(QFile::encodeName(device_).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (probe >= 0) {
    // Only a privileged user gets this far; the flag is still visible.
    int exclusive = 0;
    ASSERT_EQ(::ioctl(probe, TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive, 1);
    ::close(probe);
  } else {
    EXPECT_EQ(errno, EBUSY);
  }

  // A second user of the port is refused, and told who holds it.
  QtSerialLink second;
  QString reason;
  EXPECT_FALSE(second.Open(device_, &reason));
  EXPECT_TRUE(reason.contains(device_)) << reason.toStdString();
  EXPECT_TRUE(reason.contains(QStringLiteral("already open in this program")))
      << reason.toStdString();

  link.Close();
  EXPECT_FALSE(link.IsOpen());
  EXPECT_TRUE(second.Open(device_, &reason)) << reason.toStdString();
}

// The folder where serial programs keep their lock files (the first one this
// user may write to, as QSerialPort chooses it).
QString LockFolder() {
  for (const char* folder : {"/var/lock", "/etc/locks", "/var/spool/locks", "/var/spool/uucp"}) {
    const QFileInfo info(QString::fromLatin1(folder));
    if (info.isDir() && info.isWritable() && info.isExecutable()) return info.filePath();
  }
  return QDir::tempPath();
}

TEST_F(QtSerialLinkTest, APortLockedByAnotherProgramNamesThatProgram) {
  QProcess holder;
  holder.start(QStringLiteral("sleep"), {QStringLiteral("60")});
  ASSERT_TRUE(holder.waitForStarted(10000));
  const qint64 holderPid = holder.processId();
  // A terminal program's lock file: the process number, right-aligned in ten places.
  QString name = device_.mid(5);
  name.replace(QLatin1Char('/'), QLatin1Char('_'));
  QFile lock(LockFolder() + QStringLiteral("/LCK..") + name);
  ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
  lock.write(QStringLiteral("%1\n").arg(holderPid, 10).toLatin1());
  lock.close();

  QtSerialLink link;
  QString reason;
  const bool opened = link.Open(device_, &reason);
  lock.remove();
  holder.kill();
  holder.waitForFinished(10000);
  EXPECT_FALSE(opened);
  EXPECT_TRUE(reason.contains(
      QStringLiteral("in use by another program: sleep (process %1)").arg(holderPid)))
      << reason.toStdString();
}

TEST_F(QtSerialLinkTest, ADeviceThatIsNotThereIsReportedAsGone) {
  QtSerialLink link;
  QString reason;
  EXPECT_FALSE(link.Open(QStringLiteral("/dev/ttyUSB-kd52l-missing"), &reason));
  EXPECT_FALSE(link.IsOpen());
  EXPECT_TRUE(reason.contains(QStringLiteral("/dev/ttyUSB-kd52l-missing is not there")))
      << reason.toStdString();

  EXPECT_FALSE(link.Open(QString(), &reason));
  EXPECT_TRUE(reason.contains(QStringLiteral("No serial port"))) << reason.toStdString();
}

TEST_F(QtSerialLinkTest, AFileThatIsNoTerminalIsNotTakenForAPort) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("not-a-port"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  const PortOpenFacts facts = GatherOpenFacts(path, QSerialPort::UnsupportedOperationError, "x");
  EXPECT_TRUE(facts.exists);
  EXPECT_FALSE(facts.isCharacterDevice);
  EXPECT_EQ(DescribeOpenFailure(facts), path + QStringLiteral(" is not a serial port device."));
}

TEST_F(QtSerialLinkTest, ACableThatGoesAwayWhileOpenClosesThePort) {
  QtSerialLink link;
  ASSERT_TRUE(link.Open(device_, nullptr));
  QSignalSpy errors(&link.port(), &QSerialPort::errorOccurred);
  endpoint_->Stop();
  QElapsedTimer clock;
  clock.start();
  while (link.IsOpen() && clock.elapsed() < 5000) errors.wait(1000);
  EXPECT_FALSE(link.IsOpen());
}

struct ReasonCase {
  const char* name;
  PortOpenFacts facts;
  std::vector<const char*> mustContain;
};

class OpenFailureReason : public ::testing::TestWithParam<ReasonCase> {};

TEST_P(OpenFailureReason, NamesTheCauseAndTheRemedy) {
  const QString text = DescribeOpenFailure(GetParam().facts);
  for (const char* piece : GetParam().mustContain)
    EXPECT_TRUE(text.contains(QString::fromUtf8(piece)))
        << text.toStdString() << "\nlacks: " << piece;
}

PortOpenFacts Facts(std::function<void(PortOpenFacts&)> change) {
  PortOpenFacts f;
  f.device = QStringLiteral("/dev/ttyUSB0");
  f.ownerGroup = QStringLiteral("dialout");
  f.systemText = QStringLiteral("Unknown error");
  change(f);
  return f;
}

INSTANTIATE_TEST_SUITE_P(
    Causes, OpenFailureReason,
    ::testing::Values(ReasonCase{"Gone",
                                 Facts([](PortOpenFacts& f) { f.exists = false; }),
                                 {"/dev/ttyUSB0 is not there", "unplugged"}},
                      ReasonCase{"NoPermission",
                                 Facts([](PortOpenFacts& f) { f.permissionDenied = true; }),
                                 {"not allowed to use /dev/ttyUSB0", "group \"dialout\"",
                                  "usermod -aG dialout", "log out and in again",
                                  "60-kd52l-cable.rules", "unplugged and plugged in again"}},
                      ReasonCase{
                          "JoinedButNotLoggedInAgain",
                          Facts([](PortOpenFacts& f) {
                            f.permissionDenied = true;
                            f.userInGroupDatabase = true;
                          }),
                          {"group \"dialout\"", "has been added", "logging out and in again"}},
                      ReasonCase{"LockedByAnotherProgram",
                                 Facts([](PortOpenFacts& f) {
                                   f.lockPid = 4242424;
                                   f.lockProgram = QStringLiteral("minicom");
                                 }),
                                 {"/dev/ttyUSB0 is in use by another program",
                                  "minicom (process 4242424)", "Close that program"}},
                      ReasonCase{"BusyWithUser",
                                 Facts([](PortOpenFacts& f) {
                                   f.busy = true;
                                   f.busyPid = 777;
                                   f.busyProgram = QStringLiteral("screen");
                                 }),
                                 {"in use by another program: screen (process 777)"}},
                      ReasonCase{"BusyUnknownUser",
                                 Facts([](PortOpenFacts& f) { f.busy = true; }),
                                 {"/dev/ttyUSB0 is in use by another program."}},
                      ReasonCase{"Other",
                                 Facts([](PortOpenFacts&) {}),
                                 {"/dev/ttyUSB0 could not be opened: Unknown error"}}),
    [](const ::testing::TestParamInfo<ReasonCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kd52l
