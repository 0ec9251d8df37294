#pragma once
// What kd52l-cli says and ends when SIGINT or SIGTERM stops it part-way
// (the temporary files of saves under way are removed by the save routine's
// own handler, files/safe_file.h): a write that has begun leaves the radio
// holding part of the new data, which the user must be told before the
// program is gone, and a PDF maker started for the print command must not
// go on and write the PDF afterwards.

#include <QString>
#include <cstdint>

namespace kd52l::cli {

// The line said when a signal stops the program from now on (replacing
// the one before); empty: none.
void SetStopNote(const QString& text);
inline void ClearStopNote() {
  SetStopNote(QString());
}

// A child process the program waits for, ended with it (0: none).
void SetChildToStop(int64_t pid);

// Installs the handling of SIGINT, SIGTERM and SIGHUP: the unfinished saves
// removed, the note said, the child ended, then the program ends as the
// signal ends it.
void StopCleanlyWithNotes();
// The same, for a handler of the program's own that ends on the signal.
[[noreturn]] void StopWithNotes(int signal);

}  // namespace kd52l::cli
