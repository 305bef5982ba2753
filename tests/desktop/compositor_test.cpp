// Whether the compositor draws title bars, asked of a compositor of our own:
// a Wayland server in a thread that offers the globals each case names.
#include <gtest/gtest.h>
#include <wayland-server.h>

#include <QTemporaryDir>
#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "desktop/title_bar.h"

namespace gravlet {
namespace {

class FakeCompositor {
 public:
  FakeCompositor(const char* socket, const std::vector<const char*>& globals)
      : display_(wl_display_create()) {
    for (const char* name : globals) {
      interfaces_.push_back(wl_interface{name, 1, 0, nullptr, 0, nullptr});
    }
    for (const wl_interface& interface : interfaces_) {
      wl_global_create(display_, &interface, 1, nullptr,
                       [](wl_client*, void*, uint32_t, uint32_t) {});
    }
    EXPECT_EQ(wl_display_add_socket(display_, socket), 0);
    loop_ = std::thread([this] {
      while (!stop_) {
        wl_event_loop_dispatch(wl_display_get_event_loop(display_), 10);
        wl_display_flush_clients(display_);
      }
    });
  }
  ~FakeCompositor() {
    stop_ = true;
    loop_.join();
    // A client whose hang-up was not dispatched yet is still ours to free.
    wl_display_destroy_clients(display_);
    wl_display_destroy(display_);
  }

 private:
  wl_display* display_;
  std::vector<wl_interface> interfaces_;
  std::atomic<bool> stop_{false};
  std::thread loop_;
};

TEST(CompositorTitleBarsTest, OnlyACompositorOfferingDecorationsDrawsThem) {
  QTemporaryDir runtime;
  ASSERT_TRUE(runtime.isValid());
  setenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit().constData(), 1);
  setenv("WAYLAND_DISPLAY", "gravlet-test", 1);
  const struct {
    std::vector<const char*> globals;
    bool drawn;
  } cases[] = {
      {{"wl_compositor", "xdg_wm_base", "zxdg_decoration_manager_v1"}, true},
      {{"zxdg_decoration_manager_v1"}, true},
      {{"wl_compositor", "xdg_wm_base", "zwp_text_input_manager_v3"}, false},
      {{}, false},
  };
  for (const auto& test : cases) {
    FakeCompositor compositor("gravlet-test", test.globals);
    EXPECT_EQ(CompositorDrawsTitleBars(), test.drawn) << test.globals.size() << " globals";
  }
  // No compositor there at all.
  EXPECT_FALSE(CompositorDrawsTitleBars());
}

}  // namespace
}  // namespace gravlet
