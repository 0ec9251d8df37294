// Saves two contents in turn into one file, for ever, through the program's
// save routine. The crash-safety test kills it at random moments and checks
// that the file always holds one of the two contents whole.
//
//   save_loop FILE    writes "r" on standard output once the first save is done

#include <unistd.h>

#include <cstdio>
#include <string>

#include "files/safe_file.h"
#include "support/save_loop/save_loop_contents.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: save_loop FILE\n", stderr);
    return 2;
  }
  const std::string path = argv[1];
  const std::vector<uint8_t> contents[2] = {kd52l::test::SaveLoopOld(), kd52l::test::SaveLoopNew()};
  for (unsigned long n = 1;; ++n) {
    kd52l::FileFailure failure;
    if (!kd52l::ReplaceFile(path, contents[n % 2], &failure)) {
      std::fprintf(stderr, "save_loop: %s\n", failure.text.c_str());
      return 1;
    }
    if (n == 1 && ::write(STDOUT_FILENO, "r", 1) != 1) return 1;
  }
}
