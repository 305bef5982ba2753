// Waiting with a deadline where no event loop runs: a test of the session
// steps its posted work itself (support/wait.h runs the event loop instead).
#pragma once

#include <chrono>

#include "support/layouts.h"  // LayoutOf, for the tests that include this

namespace gravlet::testing {

// Calls `step` (which lets the awaited thing happen and may block a little)
// until `done` holds; false when `deadline` passes first.
template <typename Done, typename Step>
bool WaitFor(Done done, Step step, std::chrono::milliseconds deadline = std::chrono::seconds(30)) {
  const auto until = std::chrono::steady_clock::now() + deadline;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return done();
    step();
  }
  return true;
}

}  // namespace gravlet::testing
