#include "fuzz_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace kd52l::fuzz {

const std::string& ScratchFolder() {
  // Never destroyed, so the clean-up at exit can still read it.
  static const std::string* const folder = [] {
    const char* tmp = std::getenv("TMPDIR");
    auto* path = new std::string(std::string(tmp && *tmp ? tmp : "/tmp") + "/kd52l-fuzz-XXXXXX");
    if (!mkdtemp(path->data())) Fail("cannot make a scratch folder");
    return path;
  }();
  static const bool cleanUp = std::atexit([] {
                                std::error_code ignored;
                                std::filesystem::remove_all(*folder, ignored);
                              }) == 0;
  (void)cleanUp;
  return *folder;
}

void WriteWholeFile(const std::string& path, const uint8_t* data, size_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) Fail("cannot write a scratch file");
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n <= 0) Fail("cannot write a scratch file");
    done += static_cast<size_t>(n);
  }
  ::close(fd);
}

}  // namespace kd52l::fuzz
