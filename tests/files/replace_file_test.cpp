// Whole-file replacement for exports: the new contents replace the old file
// completely, and only once they are safely written.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "files/safe_file.h"

namespace kd52l {
namespace {

std::vector<uint8_t> Bytes(const char* text) {
  return std::vector<uint8_t>(text, text + std::strlen(text));
}

QByteArray Read(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

TEST(ReplaceFile, ALongerOldFileLeavesNoTail) {
  QTemporaryDir dir;
  const QString path = dir.filePath("out.EPM");
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(5000, 'x'));
  }
  ASSERT_TRUE(::chmod(QFile::encodeName(path).constData(), 0640) == 0);
  FileFailure error;
  ASSERT_TRUE(ReplaceFile(path.toStdString(), Bytes("1,9\r\n"), &error)) << error.text;
  EXPECT_EQ(Read(path), "1,9\r\n");
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);  // the old file's permissions stay
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"out.EPM"}));

  // ReplaceFileHead keeps what lies beyond the head, as data files need.
  ASSERT_TRUE(ReplaceFileHead(path.toStdString(), Bytes("AB"), &error)) << error.text;
  EXPECT_EQ(Read(path), "AB9\r\n");
}

TEST(ReplaceFile, CreatesANewFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath("new.EPM");
  FileFailure error;
  ASSERT_TRUE(ReplaceFile(path.toStdString(), Bytes("data"), &error)) << error.text;
  EXPECT_EQ(Read(path), "data");
  ASSERT_TRUE(ReplaceFile(path.toStdString(), {}, &error)) << error.text;
  EXPECT_EQ(Read(path), "");
}

TEST(ReplaceFile, AFailedWriteKeepsTheOldFileAndLeavesNoTemporary) {
  QTemporaryDir dir;
  const QString path = dir.filePath("out.EPM");
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old contents");
  }
  FileFailure error;
  std::vector<uint8_t> big(20000, 'n');
  EXPECT_FALSE(
      ReplaceFile(path.toStdString(), big, &error, [](size_t written) { return written < 8192; }));
  EXPECT_FALSE(error.text.empty());
  EXPECT_EQ(Read(path), "old contents");
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"out.EPM"}));

  error = {};
  EXPECT_FALSE(ReplaceFile(dir.filePath("missing/out.EPM").toStdString(), big, &error));
  EXPECT_FALSE(error.text.empty());
}

}  // namespace
}  // namespace kd52l
