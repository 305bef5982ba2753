// The rules and About windows and every example screen, opened and closed
// over and over: the heap must not grow once the toolkit's caches are warm,
// and in the sanitizer build LeakSanitizer must find nothing at exit.
//
// GRAVLET_OPEN_CLOSE_ROUNDS sets the number of rounds (1000 by default);
// fewer make a run under valgrind bearable.
#include <gtest/gtest.h>

#include <malloc.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>

#include <QAction>
#include <QApplication>
#include <QPixmapCache>
#include <QTest>

#include "core/random_source.h"
#include "side/side_window_set.h"
#include "support/feedback.h"
#include "window/radar.h"

#if defined(__SANITIZE_ADDRESS__)
#define GRAVLET_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GRAVLET_ASAN 1
#endif
#endif
#ifdef GRAVLET_ASAN
// From the sanitizer runtime (g++ ships no header for it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace gravlet {
namespace {

// Bytes the program holds on the heap right now. Under AddressSanitizer
// freed blocks wait in a quarantine, so ask its allocator, not malloc.
std::size_t HeapInUse() {
#ifdef GRAVLET_ASAN
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
#endif
}

long ResidentKiB() {
  long pages = 0, resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Valgrind keeps its own heap and memory: then its leak report is the check.
bool UnderValgrind() {
  const char* preload = std::getenv("LD_PRELOAD");
  return preload && std::strstr(preload, "vgpreload");
}

void Flush() {
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(OpenAndClose, SideWindowsAndExampleScreensLeaveNothingBehind) {
  const char* setting = std::getenv("GRAVLET_OPEN_CLOSE_ROUNDS");
  const int rounds = setting && *setting ? std::atoi(setting) : 1000;
  // The style keeps scroll bar pictures in the toolkit's pixmap cache under
  // the palette's key, and every new rules window has a palette of its own;
  // the toolkit trims that cache on its own timers, long after this test.
  // Without the cache what stays behind is the program's.
  QPixmapCache::setCacheLimit(0);
  Radar radar(std::make_unique<testing::SilentFeedback>(), std::make_unique<ClockRandom>(1));
  radar.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&radar));

  const auto choose = [&radar](const char* name) {
    QAction* action = radar.findChild<QAction*>(QString::fromLatin1(name));
    ASSERT_NE(action, nullptr) << name;
    action->trigger();
    QCoreApplication::processEvents();  // shown, so painted
  };
  // Each window opened and closed by its close box; each example screen
  // shown and left again for a new game.
  const auto round = [&] {
    choose("mnuRules");
    ASSERT_NE(RulesWindow(), nullptr);
    RulesWindow()->close();
    choose("mnuAbout");
    ASSERT_NE(AboutWindow(), nullptr);
    AboutWindow()->close();
    Flush();
    ASSERT_EQ(RulesWindow(), nullptr);
    ASSERT_EQ(AboutWindow(), nullptr);
    for (const char* example : {"mnuDirect", "mnuIndirect", "mnuEdge", "mnuDiversion", "mnuOrigin",
                                "mnuMiss", "mnuHidden", "mnuSample"}) {
      choose(example);
      choose("mnuNew");
    }
  };

  // Fonts, glyphs, pixmaps and the side windows' resources are cached on
  // first use; only what comes after that counts.
  for (int i = 0; i < 20; ++i) round();
  const std::size_t heapBefore = HeapInUse();
  const long residentBefore = ResidentKiB();
  for (int i = 0; i < rounds; ++i) {
    round();
    if (::testing::Test::HasFatalFailure()) return;
  }
  const long heapGrowth = static_cast<long>(HeapInUse()) - static_cast<long>(heapBefore);
  const long residentGrowth = ResidentKiB() - residentBefore;
  std::printf(
      "open and close: %d rounds of 2 side windows and 8 example screens; heap %+ld "
      "bytes, resident %+ld KiB\n",
      rounds, heapGrowth, residentGrowth);

  if (UnderValgrind()) return;
  // A leak of even one small object a round would add tens of KiB. (malloc
  // counts the blocks its per-thread cache holds as in use, hundreds of KiB
  // of them; CTest turns that cache off for this test.)
  EXPECT_LT(heapGrowth, 16 * 1024);
#ifndef GRAVLET_ASAN
  // The quarantine of the sanitizer build swells the resident size; only
  // the plain build can say something about it, and only roughly.
  EXPECT_LT(residentGrowth, 4 * 1024);
#endif
}

}  // namespace
}  // namespace gravlet
