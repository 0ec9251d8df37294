// A save that must write into the existing file (several hard links) on a
// disk without room for the new size: it is refused before the first old
// byte changes, with both ways of proving the room, on a real small file
// system the test mounts (a tmpfs in a mount namespace of a forked child, so
// nothing stays mounted). A failure after the first byte changed says the old
// contents are lost. And which paths name the same file, existing or not.

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <string>
#include <vector>

#include "files/safe_file.h"

namespace kd52l {
namespace {

std::vector<uint8_t> Filled(size_t n, char c) {
  return std::vector<uint8_t>(n, static_cast<uint8_t>(c));
}

std::string Read(const std::string& path) {
  QFile f(QString::fromStdString(path));
  return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("<unreadable>");
}

bool Put(const std::string& path, const std::vector<uint8_t>& bytes) {
  QFile f(QString::fromStdString(path));
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  return f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) ==
         static_cast<qint64>(bytes.size());
}

// Writes a filler file until the file system is full.
bool FillDisk(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  const std::vector<uint8_t> block(1024, 0x55);
  while (::write(fd, block.data(), block.size()) > 0) {
  }
  const bool full = errno == ENOSPC;
  // What is left of the last page too.
  while (::write(fd, block.data(), 1) > 0) {
  }
  ::close(fd);
  return full;
}

constexpr int kCannotMount = 97;

// Runs `body` in a forked child with its own mount namespace and a tmpfs of
// `kib` KiB mounted on `folder`. The child's exit code is body's result;
// kCannotMount where the file system cannot be made (no privilege).
int OnSmallFileSystem(const std::string& folder, int kib, const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::unshare(CLONE_NEWNS) != 0) ::_exit(kCannotMount);
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) ::_exit(kCannotMount);
    const std::string size = "size=" + std::to_string(kib) + "k";
    if (::mount("kd52l-test", folder.c_str(), "tmpfs", 0, size.c_str()) != 0) {
      ::_exit(kCannotMount);
    }
    ::_exit(body());
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Exit codes of the child's checks.
enum Check : int {
  kPassed = 0,
  kSetUpFailed,
  kSavedOnAFullDisk,
  kWrongCause,
  kSaidLost,
  kOldContentsChanged,
  kSecondNameDiffers,
  kNotSaved,
  kWrongContents,
  kTailLost,
};

const char* CheckName(int code) {
  static const char* const names[] = {"passed",
                                      "set-up failed",
                                      "saved on a full disk",
                                      "wrong cause",
                                      "said the old contents were lost",
                                      "the old contents changed",
                                      "the second name differs",
                                      "not saved with room",
                                      "wrong contents after the save",
                                      "the tail beyond the head was lost"};
  if (code == kCannotMount) return "cannot mount";
  return code >= 0 && code < static_cast<int>(std::size(names)) ? names[code] : "child died";
}

TEST(SafeSaveFullDisk, AnInPlaceSaveOnAFullDiskLeavesTheOldFileWhole) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string folder = dir.path().toStdString();
  for (const SpaceReservation reservation :
       {SpaceReservation::Allocate, SpaceReservation::WriteAhead}) {
    for (const bool wholeFile : {true, false}) {
      SCOPED_TRACE(
          std::string(reservation == SpaceReservation::Allocate ? "allocate" : "write ahead") +
          (wholeFile ? ", whole file" : ", head"));
      const int code = OnSmallFileSystem(folder, 64, [&]() -> int {
        const std::string a = folder + "/a.dat", b = folder + "/b.dat";
        const std::vector<uint8_t> old = Filled(3000, 'o');
        if (!Put(a, old) || ::link(a.c_str(), b.c_str()) != 0) return kSetUpFailed;
        if (!FillDisk(folder + "/filler")) return kSetUpFailed;

        // Longer than the old file: it needs room the disk does not have.
        const std::vector<uint8_t> longer = Filled(20000, 'n');
        FileFailure failure;
        const bool saved = wholeFile ? ReplaceFile(a, longer, &failure, {}, reservation)
                                     : ReplaceFileHead(a, longer, &failure, {}, reservation);
        if (saved) return kSavedOnAFullDisk;
        if (failure.cause != FileCause::DiskFull) return kWrongCause;
        if (failure.oldContentsLost) return kSaidLost;
        if (Read(a) != std::string(old.begin(), old.end())) return kOldContentsChanged;
        if (Read(b) != Read(a)) return kSecondNameDiffers;

        // A head no longer than the old file needs no room: it is saved even
        // now, and the old bytes beyond it stay (or go, for a whole file).
        const std::vector<uint8_t> shorter = Filled(1000, 's');
        failure = {};
        if (!(wholeFile ? ReplaceFile(a, shorter, &failure, {}, reservation)
                        : ReplaceFileHead(a, shorter, &failure, {}, reservation))) {
          return kNotSaved;
        }
        const std::string expected =
            std::string(1000, 's') + (wholeFile ? std::string() : std::string(2000, 'o'));
        if (Read(b) != expected) return wholeFile ? kWrongContents : kTailLost;

        // With room again the longer save goes through, through both names.
        ::unlink((folder + "/filler").c_str());
        failure = {};
        if (!(wholeFile ? ReplaceFile(a, longer, &failure, {}, reservation)
                        : ReplaceFileHead(a, longer, &failure, {}, reservation))) {
          return kNotSaved;
        }
        if (Read(b) != std::string(longer.begin(), longer.end())) return kWrongContents;
        return kPassed;
      });
      if (code == kCannotMount) {
        GTEST_SKIP() << "cannot mount a small tmpfs here (needs the right to make a mount "
                        "namespace and mount, as root in CI)";
      }
      EXPECT_EQ(code, kPassed) << CheckName(code);
    }
  }
}

// The write fails after the first bytes changed (a disk error, simulated):
// the failure says so. Failing before any byte changed, it does not.
TEST(SafeSaveFullDisk, AFailureAfterTheFirstChangedByteSaysTheOldContentsAreLost) {
  QTemporaryDir dir;
  const std::string a = dir.path().toStdString() + "/a.dat";
  const std::string b = dir.path().toStdString() + "/b.dat";
  const std::vector<uint8_t> old = Filled(12000, 'o');
  ASSERT_TRUE(Put(a, old));
  ASSERT_EQ(::link(a.c_str(), b.c_str()), 0);

  struct Case {
    size_t failAt;  // bytes written before the write fails
    bool lost;
  };
  for (const Case& c : {Case{0, false}, Case{4096, true}}) {
    SCOPED_TRACE(c.failAt);
    ASSERT_TRUE(Put(a, old));
    FileFailure failure;
    EXPECT_FALSE(ReplaceFile(a, Filled(12000, 'n'), &failure,
                             [&](size_t written) { return written < c.failAt; }));
    EXPECT_EQ(failure.cause, FileCause::DiskFull);
    EXPECT_EQ(failure.oldContentsLost, c.lost);
    EXPECT_EQ(Read(b) == std::string(old.begin(), old.end()), !c.lost);
    EXPECT_EQ(Read(b).size(), old.size());
  }
}

TEST(SafeSaveCommands, PathsNameTheSameFileExistingOrNot) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string d = dir.path().toStdString();
  ASSERT_TRUE(Put(d + "/a.dat", Filled(4, 'x')));
  ASSERT_TRUE(Put(d + "/other.dat", Filled(4, 'y')));
  ASSERT_EQ(::link((d + "/a.dat").c_str(), (d + "/hard.dat").c_str()), 0);
  ASSERT_EQ(::symlink((d + "/a.dat").c_str(), (d + "/soft.dat").c_str()), 0);
  ASSERT_EQ(::symlink("new.img", (d + "/dangling.img").c_str()), 0);
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(d + "/sub")));
  ASSERT_EQ(::symlink(d.c_str(), (d + "/sub/up").c_str()), 0);
  const std::string here = QDir::currentPath().toStdString();
  ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(d)));

  struct Case {
    std::string a, b;
    bool same;
  };
  const Case cases[] = {
      {"a.dat", "a.dat", true},
      {"a.dat", "./a.dat", true},
      {"a.dat", d + "/sub/../a.dat", true},
      {"a.dat", "hard.dat", true},
      {"a.dat", "soft.dat", true},
      {"a.dat", "sub/up/a.dat", true},
      {"a.dat", "other.dat", false},
      // Files still to be made.
      {"new.img", "./new.img", true},
      {"new.img", d + "/new.img", true},
      {"new.img", "sub/up/new.img", true},
      {"new.img", "dangling.img", true},
      {"new.img", "sub/new.img", false},
      {"new.img", "new.IMG", false},
      // An existing file and a name still free are different files.
      {"a.dat", "new.img", false},
      {"missing/x.img", "missing/x.img", true},
      {"missing/x.img", "./missing/x.img", false},  // no folder to tell by
      {"", "a.dat", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PathsNameSameFile(c.a, c.b), c.same) << c.a << " / " << c.b;
    EXPECT_EQ(PathsNameSameFile(c.b, c.a), c.same) << c.b << " / " << c.a;
  }
  QDir::setCurrent(QString::fromStdString(here));
}

}  // namespace
}  // namespace kd52l
