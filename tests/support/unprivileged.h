#pragma once
// Permission cases need a user the file modes apply to, and CI runs the
// suite as root, for whom they do not: these run a piece of a test as
// "nobody" when the test runs as root, and as the test's own (already
// unprivileged) user otherwise.

#include <grp.h>
#include <pwd.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace kd52l::test {

inline bool RunningAsRoot() {
  return ::geteuid() == 0;
}

// In a child process just started: drops to "nobody" when running as root.
// False when that failed (the child should exit with kCannotDropPrivileges).
inline bool DropToNobody() {
  if (!RunningAsRoot()) return true;
  const passwd* nobody = ::getpwnam("nobody");
  const uid_t uid = nobody ? nobody->pw_uid : 65534;
  const gid_t gid = nobody ? nobody->pw_gid : 65534;
  return ::setgroups(0, nullptr) == 0 && ::setgid(gid) == 0 && ::setuid(uid) == 0;
}

// The exit code of a child that could not drop its privileges.
inline constexpr int kCannotDropPrivileges = 99;

// Runs `body` in a forked child as the unprivileged user; the child's exit
// code is body's result (keep it below kCannotDropPrivileges). -1 when the
// child could not drop privileges or died.
inline int RunUnprivileged(const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (!DropToNobody()) ::_exit(kCannotDropPrivileges);
    ::_exit(body());
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status) == kCannotDropPrivileges ? -1 : WEXITSTATUS(status);
}

}  // namespace kd52l::test
