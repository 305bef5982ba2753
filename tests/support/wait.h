// Waiting for what a test needs to see: the event loop runs until it is
// there, and a deadline ends the wait when it never comes. No test waits a
// fixed time.
#pragma once

#include <chrono>

#include <QTest>

namespace gravlet::testing {

// Far past any wait on a loaded machine: a hang fails here, with the test's
// own message, rather than at ctest's time-out.
inline constexpr std::chrono::milliseconds Deadline{30000};

// Runs the event loop until `done()` holds; false when the deadline came
// first. Callers assert on the result, naming what never came.
template <typename Done>
bool WaitUntil(Done done, std::chrono::milliseconds deadline = Deadline) {
  return QTest::qWaitFor(done, static_cast<int>(deadline.count()));
}

}  // namespace gravlet::testing
