// File > Recent Files: the last 8 data files opened or saved, newest first,
// kept in the per-user store (not the settings file), each edition its own;
// a file that is gone leaves the list with a note.
#include <gtest/gtest.h>

#include <QFile>
#include <QMenu>
#include <QTemporaryDir>

#include "app/app_messages.h"
#include "app/frm_main.h"
#include "app/window_position.h"
#include "core/file_commands.h"
#include "core/recent_files.h"
#include "core/settings_file.h"
#include "files/data_file.h"
#include "support/main_window_fixture.h"

namespace kd52l::test {
namespace {

class RecentFiles : public ::testing::Test, public MainWindowFixture {
 protected:
  void SetUp() override {
    for (char e : {'A', 'B'}) SaveRecentFiles(*OpenUserSettings(), e, {});
  }
  void TearDown() override {
    main.reset();
    for (char e : {'A', 'B'}) SaveRecentFiles(*OpenUserSettings(), e, {});
  }
  // The entries as the menu shows them when it opens.
  QStringList Entries() const {
    emit main->mnuFileRecentMenu->aboutToShow();
    QStringList paths;
    for (QAction* a : main->mnuFileRecentMenu->actions()) paths << a->data().toString();
    return paths;
  }
  QString DataFile(const QString& name) {
    RadioData d(kEditionA);
    d.dataFileName = dir.filePath(name).toStdString();
    EXPECT_EQ(WriteDataFile(d), DataFileResult::Ok);
    return dir.filePath(name);
  }
  QTemporaryDir dir;
};

TEST_F(RecentFiles, OpenedAndSavedFilesNewestFirstAtMostEight) {
  Start(kEditionA);
  // Placed with the other added entries after Save As; Exit stays last.
  const QList<QAction*> file = main->mnuFile->actions();
  const qsizetype at = file.indexOf(main->mnuFileRecent);
  ASSERT_GE(at, 0);
  EXPECT_GT(at, file.indexOf(main->mnuFileSaveAs));
  EXPECT_LT(at, file.indexOf(main->mnuFileBar1));
  EXPECT_EQ(file.back(), main->mnuFileExit);
  EXPECT_EQ(main->mnuFileRecent->text(), Msg(kMsgRecentFilesMenu));
  EXPECT_FALSE(main->mnuFileRecent->isEnabled()) << "an empty list";

  QStringList opened;
  for (int i = 1; i <= 9; ++i) {
    opened.prepend(DataFile(QStringLiteral("site%1.dat").arg(i)));
    ASSERT_TRUE(main->Files().OpenFile(opened.front()));
  }
  EXPECT_TRUE(main->mnuFileRecent->isEnabled());
  EXPECT_EQ(Entries(), opened.mid(0, 8));
  // Saved under a new name: first. Opened again: first, once.
  ui.files.push_back(dir.filePath("saved.dat"));
  Action("mnuFileSaveAs")->trigger();
  EXPECT_EQ(Entries().value(0), dir.filePath("saved.dat"));
  ASSERT_TRUE(main->Files().OpenFile(opened[3]));
  EXPECT_EQ(Entries().value(0), opened[3]);
  EXPECT_EQ(Entries().count(opened[3]), 1);
  EXPECT_EQ(Entries().size(), 8);

  // Kept per user, not in the settings file; the other edition has its own.
  EXPECT_EQ(LoadRecentFiles(*OpenUserSettings(), 'A'), Entries());
  EXPECT_TRUE(LoadRecentFiles(*OpenUserSettings(), 'B').isEmpty());
  QFile settings(SettingsFilePath(app->folder));
  if (settings.open(QIODevice::ReadOnly)) {
    EXPECT_FALSE(settings.readAll().contains("site"));
  }

  // A new window lists them too; choosing one opens it as Open does.
  const QStringList listed = Entries();
  Start(kEditionA);
  EXPECT_EQ(Entries(), listed);
  main->mnuFileRecentMenu->actions().at(2)->trigger();
  EXPECT_EQ(QString::fromStdString(data().dataFileName), listed[2]);
  EXPECT_FALSE(data().untitled);
  EXPECT_EQ(Entries().value(0), listed[2]);
}

TEST_F(RecentFiles, AFileThatIsGoneLeavesTheListWithANote) {
  Start(kEditionA);
  const QString kept = DataFile("kept.dat");
  const QString gone = DataFile("gone.dat");
  ASSERT_TRUE(main->Files().OpenFile(kept));
  ASSERT_TRUE(main->Files().OpenFile(gone));
  const std::string before = data().dataFileName;
  ASSERT_TRUE(QFile::remove(gone));
  ui.shown.clear();
  emit main->mnuFileRecentMenu->aboutToShow();
  main->mnuFileRecentMenu->actions().at(0)->trigger();
  ASSERT_EQ(ui.shown.size(), 1u);
  EXPECT_EQ(ui.shown[0].text, Msg(kMsgRecentFileGone).arg(gone));
  EXPECT_EQ(Entries(), QStringList{kept});
  EXPECT_EQ(data().dataFileName, before);
}

}  // namespace
}  // namespace kd52l::test
