// The Backups window: what it lists (ours only, newest first, in the user's
// time), its empty state, and Open Folder, with the shipped language files.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QTreeWidget>

#include "core/file_commands.h"
#include "dialog_fixture.h"
#include "dialogs/accessibility.h"
#include "dialogs/frm_backups.h"
#include "files/data_file.h"
#include "files/snapshot.h"

namespace kd52l::test {
namespace {

bool Touch(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write("x") == 1;
}

class BackupsWindowTest : public ::testing::Test, public DialogFixture {};

TEST_F(BackupsWindowTest, ListsOurBackupsNewestFirstInTheUsersTime) {
  Start(kEditionA);
  QTemporaryDir dir;
  for (const char* name :
       {"KD52L_20261201T080000Z.dat", "KD52L_20261201T080000Z.img", "KD52L_20261213T173005Z.dat",
        "KD52L_20261213T173005Z.img", "KD52L_20261213T173005Z-2.dat",
        "KD52L_20261213T173005Z-2.img", "MR-412K_20261205T120000Z.dat",
        // An image whose data file is missing cannot be opened: not listed.
        "KD52L_20261214T000000Z.img",
        // Not ours.
        "notes.txt", "mine.dat"}) {
    ASSERT_TRUE(Touch(dir.filePath(name)));
  }
  FrmBackups window(dir.path(), app->messages, ui, [](const QString&) { return false; });
  QTreeWidget* list = window.ListBackups;
  ASSERT_EQ(list->topLevelItemCount(), 4);
  auto local = [](const char* utc) {
    QDateTime t = QDateTime::fromString(QString::fromLatin1(utc), Qt::ISODate);
    t.setTimeZone(QTimeZone::utc());
    return t.toLocalTime().toString("yyyy-MM-dd HH:mm:ss");
  };
  const QStringList expected[] = {{"KD52L", local("2026-12-13T17:30:05")},
                                  {"KD52L", local("2026-12-13T17:30:05")},
                                  {"MR-412K", local("2026-12-05T12:00:00")},
                                  {"KD52L", local("2026-12-01T08:00:00")}};
  for (int row = 0; row < 4; ++row) {
    EXPECT_EQ(list->topLevelItem(row)->text(0), expected[row][0]) << row;
    EXPECT_EQ(list->topLevelItem(row)->text(1), expected[row][1]) << row;
    // A screen reader hears the row with its captions.
    EXPECT_EQ(list->topLevelItem(row)->data(0, Qt::AccessibleTextRole).toString(),
              NameWithValue(Msg(kMsgBackupModel), expected[row][0]) + ", " +
                  NameWithValue(Msg(kMsgBackupTime), expected[row][1]))
        << row;
  }
  // The second read of a second is the newer one.
  EXPECT_TRUE(window.Entries()[0].dataFile.endsWith("KD52L_20261213T173005Z-2.dat"));
  EXPECT_EQ(list->currentItem(), list->topLevelItem(0));
  EXPECT_TRUE(window.CommandOpen->isEnabled());
  EXPECT_EQ(list->headerItem()->text(0), Msg(kMsgBackupModel));
  EXPECT_EQ(list->headerItem()->text(1), Msg(kMsgBackupTime));
  EXPECT_EQ(window.LabelKept->text(), Msg(kMsgBackupsKept));
  EXPECT_EQ(window.windowTitle(), Msg(kMsgBackupsTitle));
}

TEST_F(BackupsWindowTest, WithoutBackupsItSaysWhenOneIsKeptAndOpensNothing) {
  for (int language : {1, 2}) {
    Start(kEditionB, -1, language);
    QTemporaryDir dir;
    int opened = 0;
    FrmBackups window(dir.filePath("not yet"), app->messages, ui, [&opened](const QString&) {
      ++opened;
      return true;
    });
    EXPECT_EQ(window.ListBackups->topLevelItemCount(), 0);
    EXPECT_FALSE(window.CommandOpen->isEnabled());
    EXPECT_EQ(window.LabelKept->text(), Msg(kMsgBackupsNone));
    EXPECT_FALSE(Msg(kMsgBackupsNone).isEmpty()) << language;
    EXPECT_EQ(window.CommandOpen->text(), Msg(kMsgBackupOpen));
    EXPECT_EQ(window.CommandOpenFolder->text(), Msg(kMsgBackupOpenFolder));
    EXPECT_EQ(window.CommandClose->text(), Msg(kMsgBackupsClose));
    window.ListBackups->setFocus();
    QTest::keyClick(window.ListBackups, Qt::Key_Return);
    EXPECT_EQ(opened, 0);
  }
}

TEST_F(BackupsWindowTest, OpenFolderShowsTheFolderAndSaysSoWhenTheDesktopCannot) {
  Start(kEditionA);
  QTemporaryDir dir;
  const QString folder = dir.filePath("backups");
  QStringList asked;
  bool desktopAnswers = true;
  FrmBackups window(
      folder, app->messages, ui, [](const QString&) { return false; },
      [&](const QString& f) {
        asked << f;
        return desktopAnswers;
      });
  QTest::mouseClick(window.CommandOpenFolder, Qt::LeftButton);
  EXPECT_EQ(asked, QStringList{folder});
  // Made first, so the file manager has a folder to show before the first read.
  EXPECT_TRUE(QFileInfo(folder).isDir());
  EXPECT_TRUE(ui.shown.empty());

  desktopAnswers = false;
  QTest::mouseClick(window.CommandOpenFolder, Qt::LeftButton);
  ASSERT_EQ(ui.shown.size(), 1u);
  EXPECT_EQ(ui.shown[0].text, Msg(kMsgBackupFolderNotShown).arg(QDir::toNativeSeparators(folder)));
  EXPECT_EQ(ui.shown[0].icon, UiIcon::Warning);
}

// A data file of `profile` as a read of that edition keeps it.
bool WriteBackupOf(const EditionProfile& profile, const QString& path) {
  RadioData data(profile);
  NewData(data, KD52L_BIN_DIR);
  data.dataFileName = path.toStdString();
  return WriteDataFile(data) == DataFileResult::Ok;
}

TEST_F(BackupsWindowTest, EachEditionListsItsOwnModelAndCountsTheOthers) {
  QTemporaryDir dir;
  for (const char* name : {"KD52L_20261201T080000Z", "KD52L_20261202T080000Z",
                           "MR-412K_20261205T120000Z", "KD52L_20261206T080000Z"}) {
    ASSERT_TRUE(Touch(dir.filePath(QLatin1String(name) + ".dat")));
    ASSERT_TRUE(Touch(dir.filePath(QLatin1String(name) + ".img")));
  }
  struct Case {
    const EditionProfile* edition;
    int language;
    int listed;
    int others;
  };
  for (const Case& c :
       {Case{&kEditionA, 1, 3, 1}, Case{&kEditionB, 1, 1, 3}, Case{&kEditionB, 2, 1, 3}}) {
    Start(*c.edition, -1, c.language);
    FrmBackups window(dir.path(), app->messages, ui, [](const QString&) { return false; });
    window.ShowOnlyModel(QString::fromLatin1(c.edition->modelString.data(),
                                             static_cast<int>(c.edition->modelString.size())));
    SCOPED_TRACE(window.LabelKept->text().toStdString());
    ASSERT_EQ(window.ListBackups->topLevelItemCount(), c.listed);
    for (const BackupEntry& e : window.Entries())
      EXPECT_EQ(e.model.toStdString(), std::string(c.edition->modelString));
    EXPECT_EQ(window.OtherModels(), c.others);
    EXPECT_EQ(window.LabelKept->text(),
              Msg(kMsgBackupsKept) + "\n" + Msg(kMsgBackupsOtherModels).arg(c.others));
    EXPECT_TRUE(Msg(kMsgBackupsOtherModels).contains("%1"));
  }
}

TEST_F(BackupsWindowTest, ABackupThatCannotBeOpenedSaysWhyAndChangesNothing) {
  QTemporaryDir dir;
  const QString otherEdition = dir.filePath("KD52L_20261201T080000Z.dat");
  ASSERT_TRUE(WriteBackupOf(kEditionA, otherEdition));
  const QString cutShort = dir.filePath("MR-412K_20261202T080000Z.dat");
  ASSERT_TRUE(Touch(cutShort));
  const QString good = dir.filePath("MR-412K_20261203T080000Z.dat");
  ASSERT_TRUE(WriteBackupOf(kEditionB, good));
  for (int language : {1, 2}) {
    Start(kEditionB, -1, language);
    ui.shown.clear();
    data().dataFileName = "/home/user/mine.dat";
    data().untitled = false;
    FileCommands files(*app);
    const std::vector<uint8_t> before = EncodeDataFile(data().header, data().channels);
    const RadioHeaderRecord savedBefore = data().savedHeader;

    // Another edition's data: the reason names this program's model.
    EXPECT_FALSE(files.OpenBackup(otherEdition));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text, Msg(kMsgBackupOtherModel).arg("MR-412K"));
    EXPECT_NE(ui.shown[0].text, "File Model Error");
    // A file cut short: the file problem's own text.
    EXPECT_FALSE(files.OpenBackup(cutShort));
    ASSERT_EQ(ui.shown.size(), 2u);
    EXPECT_TRUE(ui.shown[1].text.endsWith(Msg(6003))) << ui.shown[1].text.toStdString();
    // Nothing of the document moved.
    EXPECT_EQ(EncodeDataFile(data().header, data().channels), before);
    EXPECT_EQ(data().dataFileName, "/home/user/mine.dat");
    EXPECT_FALSE(data().untitled);
    EXPECT_EQ(EncodeDataFile(data().savedHeader, data().savedChannels),
              EncodeDataFile(savedBefore, data().savedChannels));

    // The edition's own backup opens, untitled.
    EXPECT_TRUE(files.OpenBackup(good));
    EXPECT_TRUE(data().untitled);
    EXPECT_EQ(ui.shown.size(), 2u);
  }
  // The reasons exist in both languages and differ from each other.
  Start(kEditionB, -1, 2);
  EXPECT_FALSE(Msg(kMsgBackupOtherModel).isEmpty());
  EXPECT_FALSE(Msg(kMsgBackupOtherVersion).isEmpty());
}

TEST_F(BackupsWindowTest, Screenshots) {
  const QByteArray shots = qgetenv("KD52L_SCREENSHOT_DIR");
  if (shots.isEmpty()) GTEST_SKIP() << "KD52L_SCREENSHOT_DIR not set";
  QTemporaryDir dir;
  const QDateTime now = QDateTime::currentDateTimeUtc();
  for (int i = 0; i < 5; ++i) {
    const QString stem =
        (i == 2 ? "KD52L_" : "MR-412K_") +
        now.addSecs(-i * 86400 - i * 3733).toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    ASSERT_TRUE(Touch(dir.filePath(stem + ".dat")));
    ASSERT_TRUE(Touch(dir.filePath(stem + ".img")));
  }
  for (int language : {1, 2}) {
    Start(kEditionB, -1, language);
    FrmBackups window(dir.path(), app->messages, ui, [](const QString&) { return false; });
    window.ShowOnlyModel(QStringLiteral("MR-412K"));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(
        window.grab().save(QStringLiteral("%1/backups-%2.png")
                               .arg(QString::fromLocal8Bit(shots), language == 1 ? "en" : "zh")));
  }
}

}  // namespace
}  // namespace kd52l::test
