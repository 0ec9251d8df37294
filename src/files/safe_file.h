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
//     The room for the new size is reserved before the first old byte
//     changes, so a full disk refuses the save and leaves the old file whole.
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
  TooLarge,      // far larger than such a file can be (set by the callers that know the size)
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
  // An in-place save failed after it had begun to change the file: the old
  // contents are no longer whole, which the user must be told plainly.
  bool oldContentsLost = false;
};

// How an in-place save proves there is room before it changes the first
// byte. `Allocate` asks the file system to reserve the new size (and falls
// back to `WriteAhead` where the file system cannot); `WriteAhead` first
// writes the part that lies beyond the old end, and cuts it off again when
// the disk is full. Tests choose `WriteAhead` to exercise the fallback.
enum class SpaceReservation { Allocate, WriteAhead };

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
                     const WriteFaultHook& fault = {},
                     SpaceReservation reservation = SpaceReservation::Allocate);

// Saves `contents` as the whole file: an old longer file leaves no tail.
bool ReplaceFile(const std::string& path, std::span<const uint8_t> contents, FileFailure* failure,
                 const WriteFaultHook& fault = {},
                 SpaceReservation reservation = SpaceReservation::Allocate);

// A program stopped by SIGINT, SIGTERM or SIGHUP while a save is writing its
// temporary file would leave "name.XXXXXX" beside the file. After this call
// those signals first remove the temporary file of every save under way,
// then call `before` (when set; it must do only what a signal handler may:
// write(2), kill(2)), then end the program as the signal does by default. A
// second signal ends it at once. Call again to change `before`.
void StopCleanlyOnSignals(void (*before)(int signal) = nullptr);
// What those signals do, for a program that catches one of them itself and
// still ends on it: removes the unfinished saves, calls `before` and ends.
// Safe in a signal handler.
[[noreturn]] void StopOnSignal(int signal);

// True when both paths name the same existing file (after links), so a
// command does not overwrite its own input.
bool IsSameFile(const std::string& a, const std::string& b);

// True when both paths name the same file, whether it exists yet or not: the
// same existing file by device and inode (symbolic and hard links, "./" and
// "../" spellings), or, for a file still to be made, the same place once
// every link (a dangling one included) and the folder's spelling are
// resolved. Two outputs of one command, or an output and an input, must
// never meet here.
bool PathsNameSameFile(const std::string& a, const std::string& b);

}  // namespace kd52l
