#pragma once
// Repeater directories as people download them (CSV exports of directories
// and national lists, memory lists, this program's channel CSV with
// coordinates), read into plain records (model/repeater_entry.h). The layout
// is told from the header row's column names, never from the file's name;
// columns are found by name in any case and order, and columns a layout does
// not use are ignored. The JSON layouts are read in core/ (the JSON parser
// is Qt's), which also decides between the two.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "files/safe_file.h"
#include "model/repeater_entry.h"

namespace kd52l {

// Larger than any directory's export of a whole country; a file beyond it
// is refused before it is read.
inline constexpr size_t kMaxDirectorySize = 64u * 1024 * 1024;

// Reads a CSV directory; an unknown layout is refused, naming the columns
// found and the layouts known.
RepeaterDirectory ReadRepeaterCsv(std::string_view text);

// The file's bytes, refused before reading when it is larger than
// kMaxDirectorySize (`tooLarge` then set and `failure` says so).
std::optional<std::vector<uint8_t>> ReadDirectoryFile(const std::string& path, FileFailure* failure,
                                                      bool* tooLarge);

// The directories' own words for a repeater's state, shared by the CSV and
// JSON readers: "On-Air", "Unknown", "Testing" (on the air), "Off-Air",
// "OPERATIONAL", "NOT OPERATIONAL", "CLOSED DOWN"; "OPEN", "CLOSED",
// "PRIVATE"; a mode such as "FM", "Analog/analog", "YSF/analog", "DMR".
bool OnAirStatus(std::string_view text);
bool OpenUse(std::string_view text);
bool AnalogMode(std::string_view text);

}  // namespace kd52l
