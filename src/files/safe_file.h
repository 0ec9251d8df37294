#pragma once
// Whole-file reads and crash-safe replacement of a file, in standard C++ and
// POSIX so the command-line tools can use them too.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kd52l {

// Test hook: called with the number of bytes about to be written; returning
// false makes that write fail as a full disk would (ENOSPC).
using WriteFaultHook = std::function<bool(size_t bytesWrittenSoFar)>;

// Reads the file, at most `maxBytes` of it. Nothing when it cannot be opened
// or read.
std::optional<std::vector<uint8_t>> ReadWholeFile(const std::string& path, std::string* error,
                                                  size_t maxBytes = SIZE_MAX);

// Replaces the first head.size() bytes of `path` with `head`, keeping any bytes
// the existing file holds beyond them. The new contents go to a temporary file
// in the same folder, are flushed to the disk and only then renamed over the
// old file, so a failure or a crash at any moment leaves the old file as it
// was. No temporary file remains after a failure.
bool ReplaceFileHead(const std::string& path, std::span<const uint8_t> head, std::string* error,
                     const WriteFaultHook& fault = {});

// Replaces the whole file with `contents`, as safely as ReplaceFileHead: the
// old file, however long, is gone only once the new contents are on the disk.
bool ReplaceFile(const std::string& path, std::span<const uint8_t> contents, std::string* error,
                 const WriteFaultHook& fault = {});

}  // namespace kd52l
