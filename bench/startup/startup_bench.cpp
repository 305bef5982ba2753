// Start-up of the game against the least a Qt Widgets program can show: the
// real gravlet and bare_window (one window, one label) start in turn on the
// same display, each with first_frame preloaded to report its first frame.
// Both meet the same session bus: where the environment names none, the bare
// window is told there is none, as the game tells itself, so that neither
// has D-Bus start one for the display; the run fails if a bus was started.
// Prints, for each, the median and fastest time from process start to the
// first frame on screen and the median peak memory (resident set up to a
// short settle after that frame), then the ratio of the times and the
// difference in memory against their limits. It exits with status 1, naming
// the figure, when either is past its limit.
//   startup_bench [runs] [settle-ms]
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

// The game's start-up against the bare window's, medians, with a session bus
// running (named in the environment, as on a desktop) and without one.
constexpr double TimeLimit = 1.15;
constexpr double MemoryLimitMb = 3;  // the game's peak memory above the bare window's

struct Run {
  double firstFrameMs;
  double peakMb;
};

long long Now() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

[[noreturn]] void Die(const std::string& what) {
  std::fprintf(stderr, "startup_bench: %s\n", what.c_str());
  std::exit(1);
}

// Whether the environment names a session bus, by the game's own rule: the
// address, or the user's bus in the runtime directory.
bool BusNamed() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address != nullptr && *address != '\0') return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr || *runtime == '\0') return false;
  struct stat bus {};
  return stat((std::string(runtime) + "/bus").c_str(), &bus) == 0 && S_ISSOCK(bus.st_mode) &&
         bus.st_uid == getuid();
}

// The session bus daemons running for this display, whoever started them.
int BusDaemonsOnDisplay() {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr) return 0;
  const std::string wanted = std::string("DISPLAY=") + display;
  int count = 0;
  std::error_code error;  // a process may end while it is looked at
  for (auto entry = std::filesystem::directory_iterator("/proc", error);
       !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
    const std::string name = entry->path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream cmdline(entry->path() / "cmdline");
    std::string program;
    std::getline(cmdline, program, '\0');
    if (std::filesystem::path(program).filename() != "dbus-daemon") continue;
    std::ifstream variables(entry->path() / "environ");
    std::string variable;
    while (std::getline(variables, variable, '\0')) {
      if (variable == wanted) {
        ++count;
        break;
      }
    }
  }
  return count;
}

// Starts `program`, waits for its first frame, lets it settle, ends it and
// reads its peak memory. `extraEnv` is added to the environment.
Run Measure(const char* program, int settleMs, const char* extraEnv = nullptr) {
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) Die("no pipe");

  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    if (std::strncmp(*e, "LD_PRELOAD=", 11) != 0 && std::strncmp(*e, "FIRST_FRAME_FD=", 15) != 0)
      env.emplace_back(*e);
  }
  env.emplace_back(std::string("LD_PRELOAD=") + GRAVLET_FIRST_FRAME);
  env.emplace_back("FIRST_FRAME_FD=3");
  if (extraEnv != nullptr) env.emplace_back(extraEnv);
  std::vector<char*> envp;
  for (auto& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, report[1], 3);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  char* argv[] = {const_cast<char*>(program), nullptr};

  const long long start = Now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program, &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(report[1]);
  if (spawned != 0) Die(std::string("cannot start ") + program + ": " + std::strerror(spawned));

  char line[64] = {};
  pollfd wait{report[0], POLLIN, 0};
  const bool framed = poll(&wait, 1, 20000) == 1 && read(report[0], line, sizeof line - 1) > 0;
  close(report[0]);
  if (framed) usleep(settleMs * 1000);
  kill(pid, SIGTERM);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  if (!framed) Die(std::string(program) + " showed no frame within 20 s (is there a display?)");
  return {(std::atoll(line) - start) / 1e6, usage.ru_maxrss * 1024 / 1e6};
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Summary {
  double medianMs, fastestMs, peakMb;
};

Summary Summarise(const std::vector<Run>& runs) {
  std::vector<double> times, peaks;
  for (const Run& run : runs) {
    times.push_back(run.firstFrameMs);
    peaks.push_back(run.peakMb);
  }
  return {Median(times), *std::min_element(times.begin(), times.end()), Median(peaks)};
}

}  // namespace

int main(int argc, char* argv[]) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 20;
  const int settleMs = argc > 2 ? std::atoi(argv[2]) : 300;
  if (runs < 1 || settleMs < 0) Die("usage: startup_bench [runs] [settle-ms]");
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  const bool withBus = BusNamed();
  // The game tells itself this where no bus is named; the bare window is told.
  const char* bareEnv = withBus ? nullptr : "DBUS_SESSION_BUS_ADDRESS=disabled:";
  std::printf("%d runs each on %s, alternating; peak memory includes %d ms after the frame\n", runs,
              platform ? platform : "the default platform", settleMs);
  std::printf("%s\n", withBus ? "a session bus named in the environment, used by both"
                              : "no session bus: neither may start one");
  const int busesBefore = BusDaemonsOnDisplay();

  Measure(GRAVLET_BARE, 0, bareEnv);  // warm the file cache for both
  Measure(GRAVLET_GAME, 0);
  std::vector<Run> bare, game;
  for (int i = 0; i < runs; ++i) {
    // Alternate which goes first so that neither always follows the other.
    if (i % 2 == 0) {
      bare.push_back(Measure(GRAVLET_BARE, settleMs, bareEnv));
      game.push_back(Measure(GRAVLET_GAME, settleMs));
    } else {
      game.push_back(Measure(GRAVLET_GAME, settleMs));
      bare.push_back(Measure(GRAVLET_BARE, settleMs, bareEnv));
    }
  }
  const int busesAfter = BusDaemonsOnDisplay();

  const Summary b = Summarise(bare), g = Summarise(game);
  std::printf("%-12s %14s %14s %14s\n", "", "first frame", "fastest", "peak memory");
  std::printf("%-12s %11.1f ms %11.1f ms %11.1f MB\n", "bare window", b.medianMs, b.fastestMs,
              b.peakMb);
  std::printf("%-12s %11.1f ms %11.1f ms %11.1f MB\n", "gravlet", g.medianMs, g.fastestMs,
              g.peakMb);
  const double ratio = g.medianMs / b.medianMs;
  const double extra = g.peakMb - b.peakMb;
  double load[3] = {0, 0, 0};
  getloadavg(load, 3);
  std::printf("start-up ratio %.2f of the medians (%.2f of the fastest), limit %.2f: %s\n", ratio,
              g.fastestMs / b.fastestMs, TimeLimit, ratio <= TimeLimit ? "within" : "OVER");
  std::printf("extra peak memory %.1f MB (limit %.0f MB): %s\n", extra, MemoryLimitMb,
              extra <= MemoryLimitMb ? "within" : "OVER");
  std::printf("load average %.2f when done\n", load[0]);
  int status = 0;
  if (busesAfter != busesBefore) {
    std::printf("startup_bench: %d session bus(es) started for the display during the runs\n",
                busesAfter - busesBefore);
    status = 1;
  }
  if (ratio > TimeLimit) {
    std::printf("startup_bench: the start-up ratio is past its limit\n");
    status = 1;
  }
  if (extra > MemoryLimitMb) {
    std::printf("startup_bench: the extra peak memory is past its limit\n");
    status = 1;
  }
  return status;
}
