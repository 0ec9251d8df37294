#include "files/safe_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    const int err = errno;
    if (old && (err == EACCES || err == EPERM || err == EROFS)) return RenameOutcome::WriteInPlace;
    Fail(failure, "cannot create a file in", FolderOf(path), err);
    return RenameOutcome::Failed;
  }
  auto discard = [&] {
    ::close(fd);
    ::unlink(temp.c_str());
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
    ::unlink(temp.c_str());
    Fail(failure, "cannot close", path, err);
    return RenameOutcome::Failed;
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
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

// Writes the prepared contents into the open file from its start; the whole
// file's save cuts what lies beyond.
bool WriteInPlace(int fd, const std::string& path, std::span<const uint8_t> contents,
                  bool wholeFile, FileFailure* failure, const WriteFaultHook& fault) {
  size_t written = 0;
  if (::lseek(fd, 0, SEEK_SET) != 0) return Fail(failure, "cannot write", path, errno);
  if (!WriteAll(fd, contents, written, fault)) return Fail(failure, "cannot write", path, errno);
  if (wholeFile && ::ftruncate(fd, static_cast<off_t>(contents.size())) != 0) {
    return Fail(failure, "cannot write", path, errno);
  }
  if (::fsync(fd) != 0) return Fail(failure, "cannot flush", path, errno);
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
          FileFailure* failure, const WriteFaultHook& fault) {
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
  if (inPlace) ok = WriteInPlace(fd, path, contents, wholeFile, failure, fault);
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
                     const WriteFaultHook& fault) {
  return Save(path, head, false, failure, fault);
}

bool ReplaceFile(const std::string& path, std::span<const uint8_t> contents, FileFailure* failure,
                 const WriteFaultHook& fault) {
  return Save(path, contents, true, failure, fault);
}

bool IsSameFile(const std::string& a, const std::string& b) {
  struct stat sa {
  }, sb{};
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace kd52l
