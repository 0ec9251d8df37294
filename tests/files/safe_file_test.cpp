// The save routine keeps the file's identity (links, permissions, owner, other
// names), refuses what the user may not write, writes devices and FIFOs as
// they are, and stays crash-safe in the ordinary case. Permission cases run
// as an unprivileged user: a root test process drops to "nobody" in a forked
// child, since root may write anything.

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <poll.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "files/safe_file.h"
#include "support/save_loop/save_loop_contents.h"
#include "support/unprivileged.h"

extern char** environ;

namespace kd52l {
namespace {

using test::RunUnprivileged;

// The unprivileged user RunUnprivileged becomes as root.
constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;

std::vector<uint8_t> Bytes(const std::string& text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

std::string Read(const std::string& path) {
  QFile f(QString::fromStdString(path));
  return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("<unreadable>");
}

struct stat Stat(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st;
}

void Put(const std::string& path, const std::string& text, mode_t mode) {
  QFile f(QString::fromStdString(path));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path;
  f.write(text.data(), static_cast<qint64>(text.size()));
  f.close();
  ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

bool IsRoot() {
  return ::geteuid() == 0;
}

// The exit code of a save in the child: 0 saved, else 10 + the cause.
int SaveCode(bool ok, const FileFailure& failure) {
  return ok ? 0 : 10 + static_cast<int>(failure.cause);
}
int CodeOf(FileCause cause) {
  return 10 + static_cast<int>(cause);
}

class SafeSave : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // The unprivileged user must reach the test's folder.
    ASSERT_EQ(::chmod(dir_.path().toLocal8Bit().constData(), 0777), 0);
  }
  std::string Path(const std::string& name) const { return dir_.path().toStdString() + "/" + name; }
  // A file of the user the saves run as.
  void PutOwn(const std::string& path, const std::string& text, mode_t mode) {
    Put(path, text, mode);
    if (IsRoot()) {
      ASSERT_EQ(::chown(path.c_str(), kNobody, kNoGroup), 0);
    }
  }
  int SaveAsUser(const std::string& path, const std::string& text, bool head = false) {
    return RunUnprivileged([&] {
      FileFailure failure;
      const bool ok = head ? ReplaceFileHead(path, Bytes(text), &failure)
                           : ReplaceFile(path, Bytes(text), &failure);
      return SaveCode(ok, failure);
    });
  }
  // Names in the folder, to see that no temporary file was left behind.
  QStringList Entries() const {
    return QDir(dir_.path())
        .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
  }

  QTemporaryDir dir_;
};

TEST_F(SafeSave, AFileTheUserMayNotWriteIsRefusedAndStaysAsItWas) {
  const std::string path = Path("locked.dat");
  PutOwn(path, "old contents", 0444);
  const struct stat before = Stat(path);
  EXPECT_EQ(SaveAsUser(path, "new"), CodeOf(FileCause::NoPermission));
  EXPECT_EQ(SaveAsUser(path, "new", true), CodeOf(FileCause::NoPermission));
  EXPECT_EQ(Read(path), "old contents");
  const struct stat after = Stat(path);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(Entries(), QStringList{"locked.dat"});
}

TEST_F(SafeSave, ASymbolicLinkIsFollowedAndStays) {
  ASSERT_TRUE(QDir(dir_.path()).mkdir("data"));
  ASSERT_EQ(::chmod(Path("data").c_str(), 0777), 0);
  const std::string target = Path("data/site.dat");
  PutOwn(target, "old contents", 0640);
  ASSERT_EQ(::symlink("data/site.dat", Path("link.dat").c_str()), 0);
  // A link to a link, and a link whose target is not there yet.
  ASSERT_EQ(::symlink("link.dat", Path("link2.dat").c_str()), 0);
  ASSERT_EQ(::symlink("data/later.dat", Path("dangling.dat").c_str()), 0);

  EXPECT_EQ(SaveAsUser(Path("link2.dat"), "new contents"), 0);
  EXPECT_TRUE(S_ISLNK(Stat(Path("link.dat")).st_mode));
  EXPECT_TRUE(S_ISLNK(Stat(Path("link2.dat")).st_mode));
  EXPECT_EQ(Read(target), "new contents");
  EXPECT_EQ(Stat(target).st_mode & 07777, 0640u);

  EXPECT_EQ(SaveAsUser(Path("dangling.dat"), "created"), 0);
  EXPECT_TRUE(S_ISLNK(Stat(Path("dangling.dat")).st_mode));
  EXPECT_EQ(Read(Path("data/later.dat")), "created");
  EXPECT_EQ(QDir(dir_.path() + "/data").entryList(QDir::Files, QDir::Name),
            QStringList({"later.dat", "site.dat"}));
}

TEST_F(SafeSave, HardLinkedNamesStayOneFile) {
  const std::string a = Path("a.dat");
  PutOwn(a, "old contents, longer than the new ones", 0644);
  ASSERT_EQ(::link(a.c_str(), Path("b.dat").c_str()), 0);
  const ino_t inode = Stat(a).st_ino;
  EXPECT_EQ(SaveAsUser(a, "new contents"), 0);
  EXPECT_EQ(Read(Path("b.dat")), "new contents");  // the whole-file save cut the old tail
  EXPECT_EQ(Stat(a).st_ino, inode);
  EXPECT_EQ(Stat(Path("b.dat")).st_nlink, 2u);
  // A data-file save keeps what lies beyond the head, through every name.
  EXPECT_EQ(SaveAsUser(Path("b.dat"), "NEW", true), 0);
  EXPECT_EQ(Read(a), "NEW contents");
  EXPECT_EQ(Entries(), QStringList({"a.dat", "b.dat"}));
}

TEST_F(SafeSave, AWritableFileInAFolderTheUserMayNotWriteIsWrittenInPlace) {
  ASSERT_TRUE(QDir(dir_.path()).mkdir("shared"));
  const std::string path = Path("shared/site.dat");
  PutOwn(path, "old contents", 0666);
  ASSERT_EQ(::chmod(Path("shared").c_str(), 0555), 0);
  const ino_t inode = Stat(path).st_ino;
  EXPECT_EQ(SaveAsUser(path, "new"), 0);
  EXPECT_EQ(Read(path), "new");
  EXPECT_EQ(Stat(path).st_ino, inode);
  // A new file cannot be made there: refused with the cause.
  EXPECT_EQ(SaveAsUser(Path("shared/other.dat"), "x"), CodeOf(FileCause::NoPermission));
  EXPECT_EQ(QDir(dir_.path() + "/shared").entryList(QDir::Files), QStringList{"site.dat"});
  ::chmod(Path("shared").c_str(), 0755);
}

TEST_F(SafeSave, AnotherUsersFileInASharedFolderKeepsItsOwner) {
  if (!IsRoot()) GTEST_SKIP() << "needs root to make a file of another user";
  // A folder every user may write, with the sticky bit, as shared folders are.
  ASSERT_EQ(::chmod(dir_.path().toLocal8Bit().constData(), 01777), 0);
  const std::string path = Path("team.dat");
  Put(path, "old contents", 0666);
  ASSERT_EQ(::chown(path.c_str(), 0, 0), 0);
  EXPECT_EQ(SaveAsUser(path, "new contents"), 0);
  const struct stat st = Stat(path);
  EXPECT_EQ(st.st_uid, 0u);
  EXPECT_EQ(st.st_gid, 0u);
  EXPECT_EQ(st.st_mode & 07777, 0666u);
  EXPECT_EQ(Read(path), "new contents");
  EXPECT_EQ(Entries(), QStringList{"team.dat"});
}

TEST_F(SafeSave, TheOrdinaryCaseReplacesTheFileWithItsModeOwnerAndGroup) {
  const std::string path = Path("site.dat");
  PutOwn(path, "old contents", 0604);
  const struct stat before = Stat(path);
  EXPECT_EQ(SaveAsUser(path, "new contents"), 0);
  const struct stat after = Stat(path);
  EXPECT_NE(after.st_ino, before.st_ino);  // renamed into place: crash-safe
  EXPECT_EQ(after.st_mode & 07777, 0604u);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
  EXPECT_EQ(Read(path), "new contents");
  EXPECT_EQ(Entries(), QStringList{"site.dat"});

  if (IsRoot()) {
    // Root saving a user's file leaves it the user's.
    FileFailure failure;
    ASSERT_TRUE(ReplaceFile(path, Bytes("by root"), &failure)) << failure.text;
    EXPECT_EQ(Stat(path).st_uid, kNobody);
    EXPECT_EQ(Stat(path).st_gid, kNoGroup);
    EXPECT_EQ(Stat(path).st_mode & 07777, 0604u);
  }
}

TEST(SafeSaveSpecialFiles, DevicesAreWrittenAsTheyAreNeverReplaced) {
  FileFailure failure;
  EXPECT_TRUE(ReplaceFile("/dev/null", Bytes("discarded"), &failure)) << failure.text;
  EXPECT_TRUE(ReplaceFileHead("/dev/null", Bytes("discarded"), &failure)) << failure.text;
  struct stat st {};
  ASSERT_EQ(::stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));

  // A full device: the save fails with the cause, the node stays.
  failure = {};
  EXPECT_FALSE(ReplaceFile("/dev/full", Bytes("data"), &failure));
  EXPECT_EQ(failure.cause, FileCause::DiskFull);
  ASSERT_EQ(::stat("/dev/full", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
}

TEST(SafeSaveSpecialFiles, AFifoIsWrittenToAndStaysAFifo) {
  QTemporaryDir dir;
  const std::string fifo = dir.path().toStdString() + "/pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

  // Nobody reads: refused at once instead of waiting for a reader.
  FileFailure failure;
  EXPECT_FALSE(ReplaceFile(fifo, Bytes("data"), &failure));
  EXPECT_EQ(failure.cause, FileCause::NotRegular);

  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  failure = {};
  EXPECT_TRUE(ReplaceFile(fifo, Bytes("through the pipe"), &failure)) << failure.text;
  char buffer[64] = {};
  const ssize_t n = ::read(reader, buffer, sizeof buffer);
  ::close(reader);
  EXPECT_EQ(std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0), "through the pipe");
  struct stat st {};
  ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST(SafeRead, WhatIsNoRegularFileIsRefusedAtOnceWithItsCause) {
  QTemporaryDir dir;
  const std::string folder = dir.path().toStdString();
  const std::string fifo = folder + "/pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
  const std::string secret = folder + "/secret.dat";
  Put(secret, "private", 0600);
  ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);

  struct Case {
    std::string path;
    FileCause cause;
  };
  for (const Case& c :
       {Case{fifo, FileCause::NotRegular}, Case{folder, FileCause::Folder},
        Case{"/dev/null", FileCause::NotRegular}, Case{folder + "/none.dat", FileCause::Missing}}) {
    FileFailure failure;
    EXPECT_FALSE(ReadWholeFile(c.path, &failure)) << c.path;
    EXPECT_EQ(failure.cause, c.cause) << c.path;
  }
  // Not the user's: refused for want of permission.
  if (IsRoot()) {
    ASSERT_EQ(::chown(secret.c_str(), 0, 0), 0);
  }
  const int code = RunUnprivileged([&] {
    FileFailure failure;
    return ReadWholeFile(secret, &failure) ? 0 : 10 + static_cast<int>(failure.cause);
  });
  if (IsRoot()) {
    EXPECT_EQ(code, CodeOf(FileCause::NoPermission));
  }
}

TEST(SafeSaveCommands, SameFileSeesThroughLinks) {
  QTemporaryDir dir;
  const std::string a = dir.path().toStdString() + "/a.dat";
  Put(a, "x", 0644);
  ASSERT_EQ(::symlink(a.c_str(), (dir.path().toStdString() + "/l.dat").c_str()), 0);
  ASSERT_EQ(::link(a.c_str(), (dir.path().toStdString() + "/h.dat").c_str()), 0);
  EXPECT_TRUE(IsSameFile(a, dir.path().toStdString() + "/l.dat"));
  EXPECT_TRUE(IsSameFile(a, dir.path().toStdString() + "/h.dat"));
  EXPECT_TRUE(IsSameFile(a, dir.path().toStdString() + "/./a.dat"));
  EXPECT_FALSE(IsSameFile(a, dir.path().toStdString() + "/none.dat"));
}

// Killed at any moment, an ordinary save leaves the old or the new contents
// whole. A child process saves the two contents in turn; it is killed with
// SIGKILL at 200 random moments and the file is checked after each.
TEST(SafeSaveCrash, KilledAtRandomMomentsTheFileIsOldOrNewNeverAMix) {
  QTemporaryDir dir;
  const std::string path = dir.path().toStdString() + "/site.dat";
  const std::vector<uint8_t> oldBytes = test::SaveLoopOld();
  const std::vector<uint8_t> newBytes = test::SaveLoopNew();
  FileFailure failure;
  ASSERT_TRUE(ReplaceFile(path, oldBytes, &failure)) << failure.text;
  const std::string helper = KD52L_BIN_DIR "/save_loop";

  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  // Up to a few saves' time: each moment falls anywhere in a save (writing,
  // flushing, renaming) or between saves.
  std::uniform_int_distribution<int> delayMicroseconds(0, 20000);
  int sawOld = 0, sawNew = 0;
  for (int kill = 0; kill < 200; ++kill) {
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    char* argv[] = {const_cast<char*>(helper.c_str()), const_cast<char*>(path.c_str()), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, helper.c_str(), &actions, nullptr, argv, environ), 0) << helper;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    // Wait (with a generous bound) until the child is saving.
    pollfd ready{out[0], POLLIN, 0};
    ASSERT_EQ(::poll(&ready, 1, 60000), 1) << "the save loop did not start";
    char r = 0;
    ASSERT_EQ(::read(out[0], &r, 1), 1);
    ::close(out[0]);
    // The kill moment is chosen at random; the check below does not depend on it.
    std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the save loop stopped by itself";

    const auto bytes = ReadWholeFile(path, &failure);
    ASSERT_TRUE(bytes) << failure.text;
    const bool isOld = *bytes == oldBytes;
    const bool isNew = *bytes == newBytes;
    ASSERT_TRUE(isOld || isNew) << "kill " << kill << ": " << bytes->size() << " bytes, a mix";
    sawOld += isOld;
    sawNew += isNew;
  }
  // How often each was found depends on the machine's speed, so it is only told.
  std::printf("[          ] after 200 kills: %d times the old, %d times the new contents\n", sawOld,
              sawNew);
  RecordProperty("old", sawOld);
  RecordProperty("new", sawNew);
}

}  // namespace
}  // namespace kd52l
