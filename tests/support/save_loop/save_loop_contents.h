#pragma once
// The two contents the save loop alternates between: of different lengths
// and patterns, so a mix of them or a cut-off file is told apart from both.

#include <cstdint>
#include <vector>

namespace kd52l::test {

inline std::vector<uint8_t> SaveLoopOld() {
  std::vector<uint8_t> bytes(19362);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 % 251);
  return bytes;
}

inline std::vector<uint8_t> SaveLoopNew() {
  std::vector<uint8_t> bytes(25000);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(255 - i * 13 % 241);
  return bytes;
}

}  // namespace kd52l::test
