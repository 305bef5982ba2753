// One worker thread that answers only the newest of a stream of requests, as
// the coach's odds and proofs need: the player moves on faster than the
// answers come, and only the state on the board matters.
//
// - A request still waiting is replaced by a newer one.
// - The work in flight is told to stop (Job::overtaken) as soon as a newer
//   request, Cancel or the end comes.
// - Results go to the owner's thread through `post`, and are handed over
//   there only if no newer request or Cancel came since theirs: an answer
//   that finishes just after the next request is made is dropped on arrival.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace gravlet::coach {

template <typename Question, typename Answer>
class LatestOnly {
  struct Shared;

 public:
  // What the work on one request may ask and send.
  class Job {
   public:
    std::uint64_t ticket() const { return ticket_; }
    // A newer request, Cancel or the end came: the answer is not wanted.
    bool overtaken() const { return shared_->ticket != ticket_; }
    // Sends part of the answer ahead of the whole, to `early`.
    void Early(Answer part) const { owner_.Send(owner_.early_, ticket_, std::move(part)); }

   private:
    friend class LatestOnly;
    Job(const LatestOnly& owner, std::uint64_t ticket)
        : owner_(owner), shared_(owner.shared_.get()), ticket_(ticket) {}
    const LatestOnly& owner_;
    const Shared* shared_;
    std::uint64_t ticket_;
  };

  // Runs on the worker thread; nothing when it stopped, overtaken.
  using Work = std::function<std::optional<Answer>(const Question&, const Job&)>;
  // Runs on the owner's thread with an answer still current.
  using Deliver = std::function<void(std::uint64_t ticket, Answer answer)>;
  // Runs `call` on the owner's thread (or at once, where the owner does not
  // mind being called on the worker thread).
  using Post = std::function<void(std::function<void()> call)>;

  // What became of the requests so far, for tests and figures.
  struct Counts {
    std::uint64_t started = 0;    // jobs begun
    std::uint64_t stopped = 0;    // jobs that gave up, overtaken, with no answer
    std::uint64_t delivered = 0;  // answers (and parts) handed over
    std::uint64_t dropped = 0;    // answers (and parts) that arrived overtaken
  };

  LatestOnly(Work work, Post post, Deliver deliver)
      : work_(std::move(work)),
        post_(std::move(post)),
        deliver_(std::move(deliver)),
        worker_([this] { Run(); }) {}
  ~LatestOnly() {
    {
      std::lock_guard lock(mutex_);
      closing_ = true;
      ++shared_->ticket;  // stops the job in flight; drops what is posted
      waiting_.reset();
    }
    wake_.notify_all();
    worker_.join();
  }
  LatestOnly(const LatestOnly&) = delete;
  LatestOnly& operator=(const LatestOnly&) = delete;

  // Where Job::Early sends; set before the first request.
  void OnEarly(Deliver early) {
    std::lock_guard lock(mutex_);
    early_ = std::move(early);
  }

  // Queues `question` in place of any still waiting; returns its ticket.
  std::uint64_t Request(Question question) {
    std::uint64_t ticket;
    {
      std::lock_guard lock(mutex_);
      ticket = ++shared_->ticket;
      waiting_ = std::move(question);
    }
    wake_.notify_all();
    return ticket;
  }
  // Drops what waits and stops the job in flight: nothing more is delivered
  // until the next request.
  void Cancel() {
    std::lock_guard lock(mutex_);
    ++shared_->ticket;
    waiting_.reset();
  }
  // The ticket of the newest request (or cancellation).
  std::uint64_t latest() const { return shared_->ticket; }
  Counts counts() const {
    return {shared_->started, shared_->stopped, shared_->delivered, shared_->dropped};
  }

 private:
  // Outlives this object in what is still posted to the owner's thread.
  struct Shared {
    std::atomic<std::uint64_t> ticket = 0;  // written under the mutex
    std::atomic<std::uint64_t> started = 0, stopped = 0, delivered = 0, dropped = 0;
  };

  void Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return closing_ || waiting_.has_value(); });
      if (closing_) return;
      const Question question = std::move(*waiting_);
      waiting_.reset();
      const Job job(*this, shared_->ticket);
      lock.unlock();
      ++shared_->started;
      std::optional<Answer> answer = work_(question, job);
      if (answer) {
        Send(deliver_, job.ticket(), std::move(*answer));
      } else {
        ++shared_->stopped;
      }
      lock.lock();
    }
  }

  void Send(const Deliver& to, std::uint64_t ticket, Answer answer) const {
    if (!to) return;
    post_([shared = shared_, to, ticket, answer = std::move(answer)]() mutable {
      if (shared->ticket != ticket) {
        ++shared->dropped;
        return;
      }
      ++shared->delivered;
      to(ticket, std::move(answer));
    });
  }

  const Work work_;
  const Post post_;
  const Deliver deliver_;
  Deliver early_;
  const std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
  std::mutex mutex_;
  std::condition_variable wake_;
  std::optional<Question> waiting_;
  bool closing_ = false;
  std::thread worker_;  // last: starts once the rest is ready
};

}  // namespace gravlet::coach
