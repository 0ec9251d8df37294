#pragma once
// The first record of a data file: model, band variant, version and the
// option record.

#include <cstdint>
#include <string>

#include "model/option_record.h"

namespace kd52l {

inline constexpr int kHeaderModelLength = 8;
inline constexpr int kHeaderVersionLength = 4;
inline constexpr const char* kHeaderVersion = "V100";

struct RadioHeaderRecord {
  std::string Model = std::string(kHeaderModelLength, ' ');  // space-padded to 8
  int16_t Band = 0;                                          // band variant
  std::string Version = kHeaderVersion;                      // 4 characters
  OptionRecord Option;

  bool operator==(const RadioHeaderRecord&) const = default;
};

}  // namespace kd52l
