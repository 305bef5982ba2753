// The coach's worker threads as tests drive them: the test's thread stands
// for the window's, running what the workers post when it chooses, and a
// gate holds each job mid-flight until the test lets it go.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "support/test_support.h"

namespace gravlet::coach::testing {

// Waits, with a deadline, for what another thread does: it gives the other
// thread the processor between looks, and waits no fixed time.
template <typename Condition>
bool WaitUntil(Condition condition) {
  return gravlet::testing::WaitFor(condition, [] { std::this_thread::yield(); });
}

// The owner's thread: what the worker posts waits here until run.
class OwnerThread {
 public:
  std::function<void(std::function<void()>)> Post() {
    return [this](std::function<void()> call) {
      std::lock_guard lock(mutex_);
      posted_.push_back(std::move(call));
    };
  }
  std::size_t waiting() {
    std::lock_guard lock(mutex_);
    return posted_.size();
  }
  void RunPosted() {
    std::deque<std::function<void()>> calls;
    {
      std::lock_guard lock(mutex_);
      calls.swap(posted_);
    }
    for (auto& call : calls) call();
  }
  // Runs what is posted until `condition` holds; false at the deadline.
  template <typename Condition>
  bool RunUntil(Condition condition) {
    return WaitUntil([&] {
      RunPosted();
      return condition();
    });
  }
  std::vector<std::uint64_t> delivered;  // tickets, in the order handed over

 private:
  std::mutex mutex_;
  std::deque<std::function<void()>> posted_;
};

// Holds each job until the test releases it; one that `heeds` also ends,
// with no answer, once it is overtaken.
class Gate {
 public:
  explicit Gate(bool heeds) : heeds_(heeds) {}
  template <typename Job>
  bool Hold(const Job& job) {
    std::unique_lock lock(mutex_);
    const int mine = ++entered_;
    changed_.notify_all();
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
         released_ < mine;) {
      if (heeds_ && job.overtaken()) return false;
      if (std::chrono::steady_clock::now() > until) break;  // nobody stopped it
      changed_.wait_for(lock, std::chrono::milliseconds(1));
    }
    return true;
  }
  bool WaitEntered(int jobs) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(30), [&] { return entered_ >= jobs; });
  }
  void Release() {
    std::lock_guard lock(mutex_);
    ++released_;
    changed_.notify_all();
  }

 private:
  const bool heeds_;
  std::mutex mutex_;
  std::condition_variable changed_;
  int entered_ = 0, released_ = 0;
};

}  // namespace gravlet::coach::testing
