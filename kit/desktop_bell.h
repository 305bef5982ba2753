// The desktop's bell: the sound theme's "bell" event played through
// libcanberra, for platforms whose toolkit back end has no beep (Qt's Wayland
// one). The library is opened on the first ring, not at start-up, so a game
// that never beeps, or a desktop without the library or a sound server,
// pays nothing for it; every failure is silent.
#pragma once

#include <string>

namespace gravlet {

class DesktopBell {
 public:
  // `library` is what dlopen is given; tests pass a recording stand-in.
  explicit DesktopBell(std::string library = "libcanberra.so.0");
  ~DesktopBell();
  DesktopBell(const DesktopBell&) = delete;
  DesktopBell& operator=(const DesktopBell&) = delete;

  // Hands the sound to the sound server; false when it could not. After the
  // library or its context failed once, it is not tried again.
  bool Ring();

 private:
  bool Open();

  std::string library_;
  void* handle_ = nullptr;
  struct Calls;
  Calls* calls_ = nullptr;
  void* context_ = nullptr;
  bool failed_ = false;
};

}  // namespace gravlet
