#pragma once
// How long a test waits for what normally takes moments (a program to run, a
// transfer to end, a window to appear) before it calls it hung. Generous on
// purpose: CI runs the whole suite twice on a loaded two-core machine, once
// under the sanitizers, and a bound is there to end a hang, not to time.

namespace kd52l::test {

inline constexpr int kGenerousMs = 60000;
// Building and installing the package, several programs in a row.
inline constexpr int kGenerousInstallMs = 120000;

}  // namespace kd52l::test
