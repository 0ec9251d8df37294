#include "files/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace kd52l {

namespace {

std::string ErrnoText(const char* what, const std::string& path) {
  return std::string(what) + " " + path + ": " + std::strerror(errno);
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

}  // namespace

std::optional<std::vector<uint8_t>> ReadWholeFile(const std::string& path, std::string* error,
                                                  size_t maxBytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (error) *error = ErrnoText("cannot open", path);
    return std::nullopt;
  }
  std::vector<uint8_t> bytes;
  uint8_t buffer[65536];
  while (bytes.size() < maxBytes) {
    const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, maxBytes - bytes.size()));
    if (n < 0) {
      if (errno == EINTR) continue;
      if (error) *error = ErrnoText("cannot read", path);
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  ::close(fd);
  return bytes;
}

namespace {

// Writes `head` then `tail` to a temporary file beside `path`, flushes it and
// renames it over `path`; the old file stays as it was until the rename.
bool WriteTempAndRename(const std::string& path, std::span<const uint8_t> head,
                        std::span<const uint8_t> tail, bool existed, mode_t mode,
                        std::string* error, const WriteFaultHook& fault) {
  std::string temp = path + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    if (error) *error = ErrnoText("cannot create a file in", FolderOf(path));
    return false;
  }
  auto fail = [&](const char* what) {
    if (error) *error = ErrnoText(what, path);
    ::close(fd);
    ::unlink(temp.c_str());
    return false;
  };
  if (existed) {
    ::fchmod(fd, mode);
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, mode & ~mask);
  }
  size_t written = 0;
  if (!WriteAll(fd, head, written, fault)) return fail("cannot write");
  if (!WriteAll(fd, tail, written, fault)) return fail("cannot write");
  if (::fsync(fd) != 0) return fail("cannot flush");
  if (::close(fd) != 0) {
    if (error) *error = ErrnoText("cannot close", path);
    ::unlink(temp.c_str());
    return false;
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    if (error) *error = ErrnoText("cannot replace", path);
    ::unlink(temp.c_str());
    return false;
  }
  // Make the rename itself durable.
  const int dir = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

}  // namespace

bool ReplaceFileHead(const std::string& path, std::span<const uint8_t> head, std::string* error,
                     const WriteFaultHook& fault) {
  // What the old file holds beyond the new head stays in place.
  std::vector<uint8_t> tail;
  mode_t mode = 0666;
  bool existed = false;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    existed = true;
    mode = st.st_mode & 07777;
    if (static_cast<size_t>(st.st_size) > head.size()) {
      auto old = ReadWholeFile(path, error);  // the whole file, its tail included
      if (!old) return false;
      if (old->size() > head.size()) tail.assign(old->begin() + head.size(), old->end());
    }
  }
  return WriteTempAndRename(path, head, tail, existed, mode, error, fault);
}

bool ReplaceFile(const std::string& path, std::span<const uint8_t> contents, std::string* error,
                 const WriteFaultHook& fault) {
  mode_t mode = 0666;
  bool existed = false;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    existed = true;
    mode = st.st_mode & 07777;
  }
  return WriteTempAndRename(path, contents, {}, existed, mode, error, fault);
}

}  // namespace kd52l
