// Preloaded into a program (LD_PRELOAD) to report when its first frame
// reaches the screen, with no change to the program itself: it stands in
// for QBackingStore::flush, which Qt Widgets calls to put a painted frame on
// the window, and after the first one writes the CLOCK_MONOTONIC time in
// nanoseconds, as one line, to the file descriptor in FIRST_FRAME_FD. With
// FIRST_FRAME_EXIT set the program then ends at once, so that a profiler run
// over it counts the start-up alone.
#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <QBackingStore>

void QBackingStore::flush(const QRegion& region, QWindow* window, const QPoint& offset) {
  using Flush = void (*)(QBackingStore*, const QRegion&, QWindow*, const QPoint&);
  static const auto real = reinterpret_cast<Flush>(
      dlsym(RTLD_NEXT, "_ZN13QBackingStore5flushERK7QRegionP7QWindowRK6QPoint"));
  if (real == nullptr) std::abort();
  real(this, region, window, offset);

  static bool reported = false;
  if (reported) return;
  reported = true;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const bool exitNow = std::getenv("FIRST_FRAME_EXIT") != nullptr;
  const char* fd = std::getenv("FIRST_FRAME_FD");
  if (fd == nullptr) {
    if (exitNow) _exit(0);
    return;
  }
  char line[32];
  const int n = std::snprintf(line, sizeof line, "%lld\n",
                              static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
  if (write(std::atoi(fd), line, n) != n) std::abort();
  if (exitNow) _exit(0);
}
