#include "files/safe_file.h"

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace kd52l {

FileCause CauseOfErrno(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      return FileCause::Missing;
    case EISDIR:
      return FileCause::Folder;
    case EACCES:
    case EPERM:
    case EROFS:
      return FileCause::NoPermission;
    case ENOSPC:
    case EDQUOT:
      return FileCause::DiskFull;
    case ENXIO:  // a FIFO nobody reads from, a device that is not there
      return FileCause::NotRegular;
    default:
      return FileCause::Other;
  }
}

namespace {

// Records the failure of `what` on `path` with the system's error; returns false.
bool Fail(FileFailure* failure, const char* what, const std::string& path, int err) {
  if (failure) {
    failure->cause = CauseOfErrno(err);
    failure->text = std::string(what) + " " + path + ": " + std::strerror(err);
  }
  return false;
}

bool FailWith(FileFailure* failure, FileCause cause, std::string text) {
  if (failure) {
    failure->cause = cause;
    failure->text = std::move(text);
  }
  return false;
}

std::string FolderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool WriteAll(int fd, std::span<const uint8_t> bytes, size_t& written,
              const WriteFaultHook& fault) {
  size_t done = 0;
  while (done < bytes.size()) {
    if (fault && !fault(written)) {
      errno = ENOSPC;
      return false;
    }
    const ssize_t n = ::write(fd, bytes.data() + done, std::min<size_t>(bytes.size() - done, 4096));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
    written += static_cast<size_t>(n);
  }
  return true;
}

// fsync where the file kind has a disk behind it; pipes and character
// devices answer EINVAL and have nothing to flush.
bool Flush(int fd) {
  if (::fsync(fd) == 0) return true;
  return errno == EINVAL || errno == EROFS || errno == ENOTSUP;
}

// A dangling symbolic link (its target not there yet): the path the save
// creates, following the chain of links as the system would.
std::string FollowDanglingLinks(const std::string& path) {
  std::string current = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    char target[PATH_MAX];
    const ssize_t n = ::readlink(current.c_str(), target, sizeof target - 1);
    if (n <= 0) return current;
    std::string next(target, static_cast<size_t>(n));
    current = next.front() == '/' ? next : FolderOf(current) + "/" + next;
  }
  return current;
}

// ---- Unfinished saves and stop signals ---------------------------------------
//
// The temporary files being written now, by name, where a signal handler can
// reach them without allocating or locking: fixed slots, each claimed by an
// atomic flag. Signals are held back while a slot and its file come and go
// together, so no file exists unnamed and no name outlives its file.

constexpr int kSaveSlots = 8;
constexpr size_t kSlotPath = PATH_MAX + 16;
char saveNames[kSaveSlots][kSlotPath];
std::atomic<bool> saveUsed[kSaveSlots];
std::atomic<void (*)(int)> stopBefore{nullptr};

// Holds back the stop signals for its lifetime.
class StopSignalsHeld {
 public:
  StopSignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&held, s);
    pthread_sigmask(SIG_BLOCK, &held, &old_);
  }
  ~StopSignalsHeld() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
  StopSignalsHeld(const StopSignalsHeld&) = delete;
  StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

 private:
  sigset_t old_;
};

// Makes the temporary file from `temp` (a mkstemp pattern) and names it in a
// slot; -1 and errno as mkstemp's when it cannot. `slot` is -1 when every
// slot is taken (the file is made all the same).
int MakeNamedTemp(std::string& temp, int& slot) {
  const StopSignalsHeld held;
  const int fd = ::mkstemp(temp.data());
  slot = -1;
  if (fd < 0 || temp.size() >= kSlotPath) return fd;
  for (int i = 0; i < kSaveSlots; ++i) {
    bool expected = false;
    if (saveUsed[i].load()) continue;
    std::memcpy(saveNames[i], temp.c_str(), temp.size() + 1);
    if (saveUsed[i].compare_exchange_strong(expected, true)) {
      slot = i;
      break;
    }
  }
  return fd;
}

// Renames (or removes) the temporary file and frees its slot, as one step
// for the stop signals; a failed rename removes the file. Returns what rename
// or unlink returned, errno theirs.
int EndNamedTemp(const std::string& temp, int slot, const std::string* renameTo) {
  const StopSignalsHeld held;
  int result = renameTo ? ::rename(temp.c_str(), renameTo->c_str()) : ::unlink(temp.c_str());
  const int err = errno;
  if (result != 0 && renameTo) ::unlink(temp.c_str());
  if (slot >= 0) saveUsed[slot].store(false);
  errno = err;
  return result;
}

void OnStopSignal(int signal) {
  StopOnSignal(signal);
}

}  // namespace

void StopOnSignal(int signal) {
  for (int i = 0; i < kSaveSlots; ++i) {
    if (saveUsed[i].load()) ::unlink(saveNames[i]);
  }
  if (auto before = stopBefore.load()) before(signal);
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(signal, &fallback, nullptr);
  sigset_t self;
  sigemptyset(&self);
  sigaddset(&self, signal);
  pthread_sigmask(SIG_UNBLOCK, &self, nullptr);
  ::raise(signal);
  ::_exit(128 + signal);
}

void StopCleanlyOnSignals(void (*before)(int)) {
  stopBefore.store(before);
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&action.sa_mask, s);
  action.sa_flags = SA_RESETHAND;
  for (int s : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(s, &action, nullptr);
}

namespace {

enum class RenameOutcome { Saved, Failed, WriteInPlace };

// The ordinary save: the new contents (`head` then `tail`) go to a temporary
// file beside `path`, get the old file's owner, group and permissions, are
// flushed and renamed over `path`. WriteInPlace when the file's identity
// cannot be kept that way (the folder is not writable, the owner or group
// cannot be given, the rename is not allowed); nothing has changed then.
RenameOutcome WriteTempAndRename(const std::string& path, std::span<const uint8_t> head,
                                 std::span<const uint8_t> tail, const struct stat* old,
                                 FileFailure* failure, const WriteFaultHook& fault) {
  std::string temp = path + ".XXXXXX";
  int slot = -1;
  const int fd = MakeNamedTemp(temp, slot);
  if (fd < 0) {
    const int err = errno;
    if (old && (err == EACCES || err == EPERM || err == EROFS)) return RenameOutcome::WriteInPlace;
    Fail(failure, "cannot create a file in", FolderOf(path), err);
    return RenameOutcome::Failed;
  }
  auto discard = [&] {
    ::close(fd);
    EndNamedTemp(temp, slot, nullptr);
  };
  auto fail = [&](const char* what) {
    const int err = errno;
    discard();
    Fail(failure, what, path, err);
    return RenameOutcome::Failed;
  };
  if (old) {
    struct stat mine {};
    if (::fstat(fd, &mine) != 0) return fail("cannot save");
    // Owner and group first: a change of owner clears the set-id bits the
    // mode then restores.
    if ((mine.st_uid != old->st_uid || mine.st_gid != old->st_gid) &&
        ::fchown(fd, old->st_uid, old->st_gid) != 0) {
      discard();
      return RenameOutcome::WriteInPlace;
    }
    if (::fchmod(fd, old->st_mode & 07777) != 0) return fail("cannot save");
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
  }
  size_t written = 0;
  if (!WriteAll(fd, head, written, fault)) return fail("cannot write");
  if (!WriteAll(fd, tail, written, fault)) return fail("cannot write");
  if (::fsync(fd) != 0) return fail("cannot flush");
  if (::close(fd) != 0) {
    const int err = errno;
    EndNamedTemp(temp, slot, nullptr);
    Fail(failure, "cannot close", path, err);
    return RenameOutcome::Failed;
  }
  if (EndNamedTemp(temp, slot, &path) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    // A sticky folder lets only the owner replace a file.
    if (old && (err == EPERM || err == EACCES)) return RenameOutcome::WriteInPlace;
    Fail(failure, "cannot replace", path, err);
    return RenameOutcome::Failed;
  }
  // Make the rename itself durable.
  const int dir = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return RenameOutcome::Saved;
}

// Makes sure the disk holds room for all of `contents` before any old byte
// changes. `headLength` is what is left to write from the start: all of it,
// or, after a write-ahead, the part up to the old end. On failure the file is
// as it was (a partly made reservation is cut off again) and errno says why.
bool ReserveRoom(int fd, off_t oldSize, std::span<const uint8_t> contents,
                 SpaceReservation reservation, const WriteFaultHook& fault, size_t& headLength) {
  const auto newEnd = static_cast<off_t>(contents.size());
  headLength = contents.size();
  if (newEnd <= oldSize) return true;  // the bytes go where bytes already are
  auto undo = [&] {
    const int err = errno;
    [[maybe_unused]] const int cut = ::ftruncate(fd, oldSize);
    errno = err;
    return false;
  };
  if (reservation == SpaceReservation::Allocate) {
    if (::fallocate(fd, 0, 0, newEnd) == 0) return true;
    if (errno != EOPNOTSUPP && errno != ENOSYS && errno != EINVAL) return undo();
    // The file system cannot reserve: prove the room by writing it.
  }
  if (::lseek(fd, oldSize, SEEK_SET) != oldSize) return false;
  size_t written = 0;
  if (!WriteAll(fd, contents.subspan(static_cast<size_t>(oldSize)), written, fault)) return undo();
  if (::fsync(fd) != 0) return undo();
  headLength = static_cast<size_t>(oldSize);
  return true;
}

// Writes the prepared contents into the open file from its start; the whole
// file's save cuts what lies beyond. The room is reserved first, so a full
// disk changes nothing; should a later step still fail, the failure says the
// old contents are lost.
bool WriteInPlace(int fd, const std::string& path, std::span<const uint8_t> contents,
                  bool wholeFile, FileFailure* failure, const WriteFaultHook& fault,
                  SpaceReservation reservation) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return Fail(failure, "cannot write", path, errno);
  const off_t oldSize = st.st_size;
  size_t head = 0;
  if (!ReserveRoom(fd, oldSize, contents, reservation, fault, head)) {
    return Fail(failure, "cannot write", path, errno);
  }
  auto lost = [&](const char* what) {
    Fail(failure, what, path, errno);
    if (failure) failure->oldContentsLost = true;
    return false;
  };
  size_t written = 0;
  if (::lseek(fd, 0, SEEK_SET) != 0) return Fail(failure, "cannot write", path, errno);
  if (!WriteAll(fd, contents.first(head), written, fault)) {
    if (written == 0) {
      // Not a byte changed; only a reservation beyond the old end is undone.
      const int err = errno;
      [[maybe_unused]] const int cut = ::ftruncate(fd, oldSize);
      return Fail(failure, "cannot write", path, err);
    }
    return lost("cannot write");
  }
  if (wholeFile && ::ftruncate(fd, static_cast<off_t>(contents.size())) != 0) {
    return lost("cannot write");
  }
  if (::fsync(fd) != 0) return lost("cannot flush");
  return true;
}

// A FIFO, a terminal or a device: written to as it is, never replaced.
bool WriteToSpecialFile(const std::string& path, std::span<const uint8_t> contents,
                        FileFailure* failure, const WriteFaultHook& fault) {
  // Without O_NONBLOCK, a FIFO nobody reads from would hold the save for ever.
  const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENXIO) {
      return FailWith(failure, FileCause::NotRegular,
                      "cannot write " + path + ": not a regular file, and nothing reads from it");
    }
    return Fail(failure, "cannot open", path, errno);
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  size_t written = 0;
  const bool ok = WriteAll(fd, contents, written, fault) && Flush(fd);
  const int err = errno;
  ::close(fd);
  return ok || Fail(failure, "cannot write", path, err);
}

bool Save(const std::string& path, std::span<const uint8_t> contents, bool wholeFile,
          FileFailure* failure, const WriteFaultHook& fault, SpaceReservation reservation) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    const int err = errno;
    if (err != ENOENT) return Fail(failure, "cannot save", path, err);
    // A new file (or the missing target of a link): nothing to keep.
    const std::string target = FollowDanglingLinks(path);
    return WriteTempAndRename(target, contents, {}, nullptr, failure, fault) ==
           RenameOutcome::Saved;
  }
  if (S_ISDIR(st.st_mode)) {
    return FailWith(failure, FileCause::Folder, "cannot save " + path + ": it is a folder");
  }
  if (!S_ISREG(st.st_mode)) return WriteToSpecialFile(path, contents, failure, fault);

  // The file the path names after every link: that one is saved.
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (!resolved) return Fail(failure, "cannot save", path, errno);
  const std::string target(resolved);
  std::free(resolved);

  // Opening it for writing is the permission check, as the user's own tools
  // make it: a file the user may not write is refused and stays as it is.
  const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return Fail(failure, "cannot open", path, errno);
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int err = errno;
    ::close(fd);
    return Fail(failure, "cannot save", path, err);
  }

  // Other names of the file must see the new contents too.
  bool inPlace = st.st_nlink > 1;
  std::vector<uint8_t> tail;
  if (!inPlace && !wholeFile && static_cast<size_t>(st.st_size) > contents.size()) {
    // What the old file holds beyond the new head stays.
    if (auto old = ReadWholeFile(target, nullptr)) {
      if (old->size() > contents.size()) tail.assign(old->begin() + contents.size(), old->end());
    } else {
      inPlace = true;  // a file the user may write but not read: the head alone is written
    }
  }
  bool ok = true;
  if (!inPlace) {
    switch (WriteTempAndRename(target, contents, tail, &st, failure, fault)) {
      case RenameOutcome::Saved:
        break;
      case RenameOutcome::Failed:
        ok = false;
        break;
      case RenameOutcome::WriteInPlace:
        inPlace = true;
        break;
    }
  }
  if (inPlace) ok = WriteInPlace(fd, path, contents, wholeFile, failure, fault, reservation);
  ::close(fd);
  return ok;
}

}  // namespace

std::optional<std::vector<uint8_t>> ReadWholeFile(const std::string& path, FileFailure* failure,
                                                  size_t maxBytes) {
  // O_NONBLOCK: a FIFO opens at once and is then refused below.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    Fail(failure, "cannot open", path, errno);
    return std::nullopt;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    Fail(failure, "cannot read", path, errno);
    ::close(fd);
    return std::nullopt;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    if (S_ISDIR(st.st_mode)) {
      FailWith(failure, FileCause::Folder, "cannot read " + path + ": it is a folder");
    } else {
      FailWith(failure, FileCause::NotRegular, "cannot read " + path + ": not a regular file");
    }
    return std::nullopt;
  }
  std::vector<uint8_t> bytes;
  uint8_t buffer[65536];
  while (bytes.size() < maxBytes) {
    const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, maxBytes - bytes.size()));
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(failure, "cannot read", path, errno);
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  ::close(fd);
  return bytes;
}

bool ReplaceFileHead(const std::string& path, std::span<const uint8_t> head, FileFailure* failure,
                     const WriteFaultHook& fault, SpaceReservation reservation) {
  return Save(path, head, false, failure, fault, reservation);
}

bool ReplaceFile(const std::string& path, std::span<const uint8_t> contents, FileFailure* failure,
                 const WriteFaultHook& fault, SpaceReservation reservation) {
  return Save(path, contents, true, failure, fault, reservation);
}

bool IsSameFile(const std::string& a, const std::string& b) {
  struct stat sa {
  }, sb{};
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace kd52l

namespace kd52l {

namespace {

// Where a path leads once every link is followed: the real folder (its
// links and "." / ".." resolved) and the final name. Empty when the folder
// does not exist.
std::string ResolvedPlace(const std::string& path) {
  const std::string target = FollowDanglingLinks(path);
  if (char* whole = ::realpath(target.c_str(), nullptr)) {
    std::string resolved(whole);
    std::free(whole);
    return resolved;
  }
  const auto slash = target.find_last_of('/');
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  if (name.empty() || name == "." || name == "..") return {};
  char* folder = ::realpath(FolderOf(target).c_str(), nullptr);
  if (!folder) return {};
  std::string resolved(folder);
  std::free(folder);
  return (resolved == "/" ? resolved : resolved + "/") + name;
}

}  // namespace

bool PathsNameSameFile(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  if (a == b || IsSameFile(a, b)) return true;
  struct stat st {};
  // An existing file and one still to be made are never the same.
  if (::stat(a.c_str(), &st) == 0 || ::stat(b.c_str(), &st) == 0) return false;
  const std::string placeA = ResolvedPlace(a);
  return !placeA.empty() && placeA == ResolvedPlace(b);
}

}  // namespace kd52l
