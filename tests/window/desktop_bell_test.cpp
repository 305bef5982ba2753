// The desktop bell against a recording stand-in for libcanberra
// (fake_canberra.cpp), and which beep SystemFeedback sounds on which platform.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <cstring>
#include <memory>
#include <string>

#include "kit/desktop_bell.h"
#include "kit/feedback.h"

namespace gravlet {
namespace {

struct FakeCanberraRecord {
  int creates = 0;
  int opens = 0;
  int plays = 0;
  int openResult = 0;
  char lastEvent[64] = {};
  char applicationId[64] = {};
  char driver[64] = {};
};

class DesktopBellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Held open for the test, so the bell's own dlopen shares its record.
    handle_ = dlopen(FAKE_CANBERRA, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle_, nullptr) << dlerror();
    record_ = static_cast<FakeCanberraRecord*>(dlsym(handle_, "fake_canberra_record"));
    ASSERT_NE(record_, nullptr);
    *record_ = FakeCanberraRecord{};
  }
  void TearDown() override {
    if (handle_ != nullptr) dlclose(handle_);
  }

  void* handle_ = nullptr;
  FakeCanberraRecord* record_ = nullptr;
};

TEST_F(DesktopBellTest, RingsTheBellEventThroughOneContextOpenedOnTheFirstRing) {
  QGuiApplication::setDesktopFileName(QStringLiteral("org.example.gravlet"));
  DesktopBell bell(FAKE_CANBERRA);
  EXPECT_EQ(record_->creates, 0) << "nothing is opened before the first ring";
  EXPECT_TRUE(bell.Ring());
  EXPECT_TRUE(bell.Ring());
  EXPECT_EQ(record_->creates, 1);
  EXPECT_EQ(record_->opens, 1);
  EXPECT_EQ(record_->plays, 2);
  EXPECT_STREQ(record_->lastEvent, "bell");
  EXPECT_STREQ(record_->applicationId, "org.example.gravlet");
  EXPECT_STREQ(record_->driver, "pulse") << "no fallback to ALSA and its messages";
}

TEST_F(DesktopBellTest, NoSoundServerIsAskedForOnceAndThenLeftAlone) {
  record_->openResult = -1;  // CA_ERROR_NOTSUPPORTED, as with no server and no device
  DesktopBell bell(FAKE_CANBERRA);
  EXPECT_FALSE(bell.Ring());
  EXPECT_FALSE(bell.Ring());
  EXPECT_EQ(record_->opens, 1);
  EXPECT_EQ(record_->plays, 0);
}

TEST(DesktopBellMissingTest, NoLibraryIsSilent) {
  DesktopBell bell("libcanberra-not-installed.so.0");
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  EXPECT_FALSE(bell.Ring());
  EXPECT_FALSE(bell.Ring());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// The real library, here with no sound server and no sound card: the bell
// may or may not sound (a desktop running the tests has a server), but
// nothing is printed either way.
TEST(DesktopBellMissingTest, TheRealLibraryWithoutASoundServerPrintsNothing) {
  DesktopBell bell;
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  bell.Ring();
  bell.Ring();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// Qt's Wayland back ends (wayland, wayland-egl, ...) have no beep; X11 keeps
// the toolkit's.
TEST_F(DesktopBellTest, OnlyWaylandSoundsTheDesktopBell) {
  const struct {
    const char* platform;
    int plays;
  } cases[] = {{"wayland", 1}, {"wayland-egl", 1}, {"xcb", 0}, {"offscreen", 0}};
  for (const auto& c : cases) {
    *record_ = FakeCanberraRecord{};
    SystemFeedback feedback(QString::fromLatin1(c.platform),
                            std::make_unique<DesktopBell>(FAKE_CANBERRA));
    feedback.Beep();
    EXPECT_EQ(record_->plays, c.plays) << c.platform;
  }
}

}  // namespace
}  // namespace gravlet
