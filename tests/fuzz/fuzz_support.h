#pragma once
// Shared by the fuzz targets: a scratch folder for the readers that take a
// path, and a stop that libFuzzer (and the replay program) report as a crash
// with the input that caused it.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace kd52l::fuzz {

// A folder of this process, made once and removed when the process ends
// normally; the files in it are rewritten by every input.
const std::string& ScratchFolder();

// Writes `size` bytes to `path`, replacing what it held.
void WriteWholeFile(const std::string& path, const uint8_t* data, size_t size);

// A property the target checks does not hold: print why and abort, so the
// fuzzer keeps the input.
[[noreturn]] inline void Fail(const char* what) {
  std::fprintf(stderr, "fuzz target property broken: %s\n", what);
  std::abort();
}

// Reads the input from the front, one piece at a time; past the end every
// read gives zeros.
class InputReader {
 public:
  InputReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool Empty() const { return pos_ >= size_; }
  uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  std::string Bytes(size_t n) {
    std::string out;
    while (n-- > 0 && pos_ < size_) out.push_back(static_cast<char>(data_[pos_++]));
    return out;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

}  // namespace kd52l::fuzz
