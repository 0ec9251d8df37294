// Start-up of edition A beside a bare Qt window with a 200 x 15 table: time
// from starting the program to "main window shown" and the peak resident
// memory until then. Both run offscreen (or on the X display in DISPLAY with
// "xcb" as the second argument), interleaved, several times; the
// medians are printed with their ratios, and then the program's start-up
// phases as they arrived (time since the launch, median).
//
//   build/bin/startup_bench [runs [xcb]]      (default 9, offscreen)
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Run {
  double seconds = 0;
  double peakMb = 0;
  bool ok = false;
  std::vector<std::pair<std::string, double>> phases;  // name, seconds since launch
};

// "kd52l.startup: 12.3 ms: grid" -> "grid"
std::string PhaseOf(const std::string& line) {
  const std::string mark = " ms: ";
  const size_t at = line.find(mark);
  return at == std::string::npos ? std::string() : line.substr(at + mark.size());
}

const char* platform = "offscreen";

// Starts `program` on `platform` with a fresh home, waits for "main window shown"
// on its standard error, then ends it and reads its peak memory.
Run Launch(const std::string& program, const std::string& home) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return {};
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    dup2(pipeFds[1], STDERR_FILENO);
    close(pipeFds[0]);
    close(pipeFds[1]);
    setenv("QT_QPA_PLATFORM", platform, 1);
    setenv("QT_LOGGING_RULES", "kd52l.startup.info=true", 1);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(pipeFds[1]);
  Run run;
  std::string seen;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    seen.append(buffer, static_cast<size_t>(n));
    const double now =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (size_t end; (end = seen.find('\n')) != std::string::npos; seen.erase(0, end + 1)) {
      const std::string line = seen.substr(0, end);
      if (const std::string phase = PhaseOf(line); !phase.empty())
        run.phases.emplace_back(phase, now);
      if (line.find("main window shown") != std::string::npos) {
        run.seconds = now;
        run.ok = true;
      }
    }
    if (run.ok) break;
  }
  kill(child, SIGKILL);
  close(pipeFds[0]);
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  run.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
  return run;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  if (argc > 2 && std::strcmp(argv[2], "xcb") == 0) platform = "xcb";
  const std::string bin = KD52L_BIN_DIR;
  const std::string program = bin + "/kd52l-a";
  const std::string bare = BARE_WINDOW_PROGRAM;
  char pattern[] = "/tmp/kd52l-startup-XXXXXX";
  const char* home = mkdtemp(pattern);
  if (!home) return 1;
  std::vector<double> programTime, programMemory, bareTime, bareMemory;
  std::vector<std::string> phaseOrder;
  std::map<std::string, std::vector<double>> phaseTimes;
  std::vector<double> bareApplication;
  // One of each first, not counted: the libraries come into the page cache.
  Launch(program, home);
  Launch(bare, home);
  for (int i = 0; i < runs; ++i) {
    const Run a = Launch(program, home);
    const Run b = Launch(bare, home);
    if (!a.ok || !b.ok) {
      std::fprintf(stderr, "a program did not show its window (%s)\n",
                   a.ok ? bare.c_str() : program.c_str());
      return 1;
    }
    programTime.push_back(a.seconds);
    for (const auto& [phase, at] : a.phases) {
      if (!phaseTimes.count(phase)) phaseOrder.push_back(phase);
      phaseTimes[phase].push_back(at);
    }
    programMemory.push_back(a.peakMb);
    bareTime.push_back(b.seconds);
    for (const auto& [phase, at] : b.phases)
      if (phase == "application") bareApplication.push_back(at);
    bareMemory.push_back(b.peakMb);
  }
  const double t = Median(programTime), tb = Median(bareTime);
  const double m = Median(programMemory), mb = Median(bareMemory);
  std::printf("start-up to \"main window shown\", median of %d interleaved runs (%s)\n", runs,
              platform);
  std::printf("  kd52l-a      %7.3f s  %6.1f MB peak\n", t, m);
  std::printf("  bare window  %7.3f s  %6.1f MB peak\n", tb, mb);
  std::printf("  ratio        %7.2f x  %6.2f x\n", t / tb, m / mb);
  // The fastest run of each is the least disturbed by the rest of the machine.
  const double fa = *std::min_element(programTime.begin(), programTime.end());
  const double fb = *std::min_element(bareTime.begin(), bareTime.end());
  std::printf("fastest run    %7.3f s  against %.3f s: %.2f x\n", fa, fb, fa / fb);
  std::printf("bare window's application at %.1f ms\n", Median(bareApplication) * 1000);
  std::printf("kd52l-a's phases, time since launch (median)\n");
  for (const std::string& phase : phaseOrder)
    std::printf("  %7.1f ms  %s\n", Median(phaseTimes[phase]) * 1000, phase.c_str());
  return 0;
}
