// The port dialog offscreen: captions, list contents, selection rules, the
// one-second refresh, OK and Cancel.
#include <sys/stat.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

#include "core/app_context.h"
#include "core/settings_file.h"
#include "dialogs/frm_com_set.h"
#include "gtest/gtest.h"
#include "support/scripted_ui.h"

namespace kd52l {
namespace {

class PortDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    ASSERT_TRUE(QDir().mkpath(dir_.filePath("language")));
    QFile language(dir_.filePath("language/english.ini"));
    ASSERT_TRUE(language.open(QIODevice::WriteOnly));
    language.write("[OTHER]\r\n101=Okay\r\n102=Never mind\r\n1401=Serial port\r\n1402=Port:\r\n");
    language.close();
    settings_ = SettingsFilePath(dir_.path());
    QFile file(settings_);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[language]\r\nIsFirstRun=0\r\ncomPort=5\r\n");
    file.close();
    app_ = std::make_unique<AppContext>(kEditionA, dir_.path(), ui_);
  }

  // A dialog over the ports in `system_`, which a test may change meanwhile.
  std::unique_ptr<FrmComSet> Open(int16_t comPort, bool osFlag = false) {
    app_->comPort = comPort;
    app_->osFlag = osFlag;
    auto* system = &system_;
    auto* count = &enumerations_;
    return std::make_unique<FrmComSet>(*app_, PortList(settings_, [system, count] {
      ++*count;
      return *system;
    }));
  }

  static QStringList Items(const QComboBox* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
    return items;
  }

  QTemporaryDir dir_;
  QString settings_;
  test::ScriptedUi ui_;
  std::unique_ptr<AppContext> app_;
  int enumerations_ = 0;
  QList<SystemPort> system_ = {{"ttyS2", "/dev/ttyS2", ""}, {"ttyUSB1", "/dev/ttyUSB1", "cable"}};
};

TEST_F(PortDialog, LoadShowsCaptionsPortsAndTheConfiguredPort) {
  auto dlg = Open(34);
  EXPECT_EQ(dlg->objectName(), "FrmComSet");
  EXPECT_EQ(dlg->windowTitle(), "Serial port");
  EXPECT_EQ(dlg->findChild<QLabel*>("Label1")->text(), "Port:");
  EXPECT_EQ(dlg->findChild<QPushButton*>("CommandOK")->text(), "Okay");
  EXPECT_EQ(dlg->findChild<QPushButton*>("CommandCancel")->text(), "Never mind");

  auto* list = dlg->findChild<QComboBox*>("Combo1");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(Items(list), QStringList({"COM3", "COM34"}));
  EXPECT_EQ(list->currentText(), "COM34");
  EXPECT_EQ(dlg->PortID(), 34);
  // The device behind the chosen text is shown beside the list.
  EXPECT_EQ(dlg->findChild<QLabel*>("LabelDevice")->text(), "/dev/ttyUSB1 (cable)");

  auto* timer = dlg->findChild<QTimer*>("ReShowComPortTimer");
  ASSERT_NE(timer, nullptr);
  EXPECT_TRUE(timer->isActive());
  EXPECT_EQ(timer->interval(), 1000);
}

TEST_F(PortDialog, AConfiguredPortThatIsGoneShowsTheFirstPort) {
  system_ = {{"ttyS2", "/dev/ttyS2", ""}};
  auto dlg = Open(5);
  EXPECT_EQ(dlg->Combo1->currentText(), "COM3");
  EXPECT_EQ(dlg->PortID(), 3);
}

TEST_F(PortDialog, TheRefreshFollowsPortsThatComeAndGo) {
  auto dlg = Open(34);
  // The real timer drives the refresh: a cable plugged in shows up within a second.
  system_.append({"ttyACM0", "/dev/ttyACM0", ""});
  QSignalSpy ticks(dlg->ReShowComPortTimer, &QTimer::timeout);
  ASSERT_TRUE(ticks.wait(5000));
  EXPECT_EQ(Items(dlg->Combo1), QStringList({"COM3", "COM34", "COM65"}));
  EXPECT_EQ(dlg->Combo1->currentText(), "COM34");  // the shown port stays chosen
  EXPECT_EQ(dlg->PortID(), 34);

  // The chosen port goes away: the first port is shown instead.
  system_ = {{"ttyS2", "/dev/ttyS2", ""}, {"ttyACM0", "/dev/ttyACM0", ""}};
  dlg->ReShowComPortTimer_Timer();
  EXPECT_EQ(Items(dlg->Combo1), QStringList({"COM3", "COM65"}));
  EXPECT_EQ(dlg->Combo1->currentText(), "COM3");
  EXPECT_EQ(dlg->PortID(), 3);
  EXPECT_EQ(dlg->LabelDevice->text(), "/dev/ttyS2");

  // Every port goes away.
  system_.clear();
  dlg->ReShowComPortTimer_Timer();
  EXPECT_EQ(dlg->Combo1->count(), 0);
  EXPECT_EQ(dlg->Combo1->currentIndex(), -1);
  EXPECT_EQ(dlg->PortID(), 0);
  EXPECT_EQ(dlg->LabelDevice->text(), "");
}

TEST_F(PortDialog, OkWritesTheChosenPortAndSetsItAtOnce) {
  system_ = {{"ttyS2", "/dev/ttyS2", ""}, {"ttyS9", "/dev/ttyS9", ""}};
  auto dlg = Open(3);
  ASSERT_EQ(Items(dlg->Combo1), QStringList({"COM3", "COM10"}));
  dlg->Combo1->setFocus();
  QTest::keyClick(dlg->Combo1, Qt::Key_Down);  // the user picks COM10
  EXPECT_EQ(dlg->PortID(), 10);
  QTest::mouseClick(dlg->CommandOK, Qt::LeftButton);
  EXPECT_EQ(dlg->result(), QDialog::Accepted);
  EXPECT_EQ(app_->comPort, 10);
  EXPECT_EQ(ReadSetting(settings_, "language", "comPort"), "10");
  EXPECT_EQ(ReadSetting(settings_, "language", "IsFirstRun"), "0");
  EXPECT_FALSE(dlg->ReShowComPortTimer->isActive());
}

// A settings file the port cannot be kept in: the port serves this session,
// and the user is told it will be forgotten.
TEST_F(PortDialog, AChosenPortThatCannotBeKeptIsSaid) {
  {
    QFile language(dir_.filePath("language/english.ini"));
    ASSERT_TRUE(language.open(QIODevice::Append));
    language.write(
        "6001=It is a folder.\r\n6004=Not a regular file.\r\n"
        "7044=Not kept: %1 %2\r\n");
  }
  for (const bool folder : {true, false}) {
    SCOPED_TRACE(folder ? "folder" : "FIFO");
    ASSERT_TRUE(QFile::remove(settings_) || QDir(settings_).removeRecursively());
    if (folder) {
      ASSERT_TRUE(QDir().mkpath(settings_));
    } else {
      ASSERT_EQ(::mkfifo(QFile::encodeName(settings_).constData(), 0666), 0);
    }
    ui_.shown.clear();
    system_ = {{"ttyS2", "/dev/ttyS2", ""}, {"ttyS9", "/dev/ttyS9", ""}};
    auto dlg = Open(3);
    dlg->Combo1->setFocus();
    QTest::keyClick(dlg->Combo1, Qt::Key_Down);
    QTest::mouseClick(dlg->CommandOK, Qt::LeftButton);
    EXPECT_EQ(app_->comPort, 10);
    ASSERT_EQ(ui_.shown.size(), 1u);
    EXPECT_EQ(ui_.shown[0].text, "Not kept: " + QDir::toNativeSeparators(settings_) +
                                     (folder ? " It is a folder." : " Not a regular file."));
    EXPECT_EQ(QFileInfo(settings_).isDir(), folder);
    EXPECT_FALSE(QFileInfo(settings_).isFile());
  }
}

TEST_F(PortDialog, CancelAfterChoosingAnotherPortChangesNothing) {
  auto dlg = Open(3);
  QTest::keyClick(dlg->Combo1, Qt::Key_Down);
  EXPECT_EQ(dlg->PortID(), 34);
  QTest::mouseClick(dlg->CommandCancel, Qt::LeftButton);
  EXPECT_EQ(dlg->result(), QDialog::Rejected);
  EXPECT_EQ(app_->comPort, 3);
  EXPECT_EQ(ReadSetting(settings_, "language", "comPort"), "5");
  EXPECT_FALSE(dlg->ReShowComPortTimer->isActive());
}

TEST_F(PortDialog, WithoutAnyPortOkSetsPortZeroAndWritesNothing) {
  system_.clear();
  auto dlg = Open(5);
  EXPECT_EQ(dlg->Combo1->count(), 0);
  EXPECT_EQ(dlg->Combo1->currentIndex(), -1);
  EXPECT_EQ(dlg->PortID(), 0);
  QTest::mouseClick(dlg->CommandOK, Qt::LeftButton);
  EXPECT_EQ(app_->comPort, 0);
  EXPECT_EQ(ReadSetting(settings_, "language", "comPort"), "5");
}

TEST_F(PortDialog, ThePortMapIsPartOfTheList) {
  QFile device(dir_.filePath("pts9"));
  ASSERT_TRUE(device.open(QIODevice::WriteOnly));
  ASSERT_TRUE(WritePortMapEntry(settings_, 99, device.fileName()));
  auto dlg = Open(99);
  EXPECT_EQ(Items(dlg->Combo1), QStringList({"COM3", "COM34", "COM99"}));
  EXPECT_EQ(dlg->Combo1->currentText(), "COM99");
  EXPECT_EQ(dlg->LabelDevice->text(), device.fileName() + " (port map entry)");
  dlg.reset();
  // In Chinese the program's own description is Chinese too.
  app_->messages.SetLanguageNumber(2);
  auto chinese = Open(99);
  EXPECT_EQ(chinese->LabelDevice->text(),
            device.fileName() + " (" + app_->messages.Message(6917) + ")");
  EXPECT_NE(app_->messages.Message(6917), "port map entry");
  app_->messages.SetLanguageNumber(1);
}

TEST_F(PortDialog, OnTheSystemWithTheFlagEveryNumberIsOfferedAndNotRefreshed) {
  auto dlg = Open(200, true);
  EXPECT_EQ(enumerations_, 0);  // the system's port list is not asked
  ASSERT_EQ(dlg->Combo1->count(), 255);
  EXPECT_EQ(dlg->Combo1->itemText(0), "COM1");
  EXPECT_EQ(dlg->Combo1->itemText(254), "COM255");
  EXPECT_EQ(dlg->Combo1->currentText(), "COM200");
  EXPECT_EQ(dlg->PortID(), 200);
  EXPECT_FALSE(dlg->ReShowComPortTimer->isActive());
  QTest::mouseClick(dlg->CommandOK, Qt::LeftButton);
  EXPECT_EQ(app_->comPort, 200);
  EXPECT_EQ(ReadSetting(settings_, "language", "comPort"), "200");
}

}  // namespace
}  // namespace kd52l
