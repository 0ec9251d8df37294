#pragma once
// Whole-file reads and the one routine every save goes through (data files,
// memory images, the factory export), in standard C++ and POSIX so the
// command-line tool uses it too.
//
// A save keeps the file's identity: what the user sees as "the file" after a
// save is the same file, with its permissions, owner, group and other names.
//   - A symbolic link is followed: its target is saved, the link stays.
//   - Ordinary case (a regular file with one name, in a folder the user may
//     write, whose owner and group the user can keep): the new contents go to
//     a temporary file beside it, are flushed to the disk and renamed over
//     the old file, so a crash at any moment leaves the old or the new
//     contents, never a mix.
//   - Where a rename would change the file's identity (more than one hard
//     link, an owner or group the user cannot give a new file, a folder the
//     user cannot write but a file the user may), the new contents are
//     prepared completely first and then written into the existing file.
//   - A file the user may not write is refused and nothing changes.
//   - A target that is not a regular file (a FIFO, a device such as
//     /dev/null) is written to as it is and never replaced.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kd52l {

// Why a file could not be used, for a message the user can act on.
enum class FileCause {
  None,
  Missing,       // the file (or its folder) does not exist
  Folder,        // a folder, not a file
  NoPermission,  // the user may not read / write it (or its folder)
  TooShort,      // shorter than the file must be (set by the callers that know the size)
  NotRegular,    // a FIFO, device or socket where a file is read
  DiskFull,      // no space left (or over the user's quota)
  Other,         // anything else the system reports; see FileFailure::text
};

// What an error number of the system means for the user: the one list of
// causes every file operation of the program reports.
FileCause CauseOfErrno(int err);

struct FileFailure {
  FileCause cause = FileCause::None;
  std::string text;  // what failed and the system's own words, for logs and the CLI
};

// Test hook: called with the number of bytes about to be written; returning
// false makes that write fail as a full disk would (ENOSPC).
using WriteFaultHook = std::function<bool(size_t bytesWrittenSoFar)>;

// Reads a regular file, at most `maxBytes` of it. A FIFO, device or folder is
// refused at once (a FIFO nobody writes to would otherwise wait for ever).
// Nothing when it cannot be read; `failure` then says why.
std::optional<std::vector<uint8_t>> ReadWholeFile(const std::string& path, FileFailure* failure,
                                                  size_t maxBytes = SIZE_MAX);

// Saves `head` into `path`, keeping any bytes the existing file holds beyond
// them (a data file written over a longer file keeps its tail).
bool ReplaceFileHead(const std::string& path, std::span<const uint8_t> head, FileFailure* failure,
                     const WriteFaultHook& fault = {});

// Saves `contents` as the whole file: an old longer file leaves no tail.
bool ReplaceFile(const std::string& path, std::span<const uint8_t> contents, FileFailure* failure,
                 const WriteFaultHook& fault = {});

// True when both paths name the same existing file (after links), so a
// command does not overwrite its own input.
bool IsSameFile(const std::string& a, const std::string& b);

}  // namespace kd52l
