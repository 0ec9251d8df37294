// The list of recent files: newest first, each file once whatever the
// spelling of its path, at most eight; each edition its own.
#include "core/recent_files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace kd52l {
namespace {

TEST(RecentFileList, NewestFirstOnceAtMostEight) {
  QTemporaryDir dir;
  QStringList list;
  for (int i = 1; i <= 10; ++i) list = AddRecentFile(list, dir.filePath(QString("f%1.dat").arg(i)));
  ASSERT_EQ(list.size(), kRecentFilesKept);
  EXPECT_EQ(list.front(), dir.filePath("f10.dat"));
  EXPECT_EQ(list.back(), dir.filePath("f3.dat"));
  // The same file under another spelling moves up, once.
  list = AddRecentFile(list, dir.path() + "/./sub/../f5.dat");
  EXPECT_EQ(list.front(), dir.filePath("f5.dat"));
  EXPECT_EQ(list.count(dir.filePath("f5.dat")), 1);
  EXPECT_EQ(list.size(), kRecentFilesKept);
  list = RemoveRecentFile(list, dir.filePath("f5.dat"));
  EXPECT_FALSE(list.contains(dir.filePath("f5.dat")));

  QSettings store(dir.filePath("store.ini"), QSettings::IniFormat);
  SaveRecentFiles(store, 'A', list);
  EXPECT_EQ(LoadRecentFiles(store, 'A'), list);
  EXPECT_TRUE(LoadRecentFiles(store, 'B').isEmpty());
}

}  // namespace
}  // namespace kd52l
