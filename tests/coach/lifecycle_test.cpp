// The odds and the proofs are worked out on a thread of their own, for the
// newest request only. Here the test is the window's thread: it runs what
// the worker posts when it chooses, and holds each job mid-flight, so that
// answers can finish after newer requests on purpose.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "coach/analyst.h"
#include "coach/prover.h"
#include "owner_thread.h"

namespace gravlet::coach {
namespace {

using namespace std::chrono_literals;
using testing::Gate;
using testing::OwnerThread;
using testing::WaitUntil;

// The two workers of the coach, each made with the test's owner thread and
// gate, asked for distinct requests by number.
struct TheAnalyst {
  static std::unique_ptr<Analyst> Make(OwnerThread& owner, Gate& gate) {
    return std::make_unique<Analyst>(
        owner.Post(), [&owner](std::uint64_t ticket, auto) { owner.delivered.push_back(ticket); },
        1,
        [&gate](const AnalysisRequest&, unsigned,
                const Analyst::Job& job) -> std::optional<lab::Analysis> {
          if (!gate.Hold(job)) return std::nullopt;
          return lab::Analysis{};
        });
  }
  static AnalysisRequest Question(int n) { return {5, {{n, lab::OutcomeHit}}}; }
};

struct TheProver {
  static std::unique_ptr<Prover> Make(OwnerThread& owner, Gate& gate) {
    return std::make_unique<Prover>(
        owner.Post(), [&owner](std::uint64_t ticket, auto) { owner.delivered.push_back(ticket); },
        [&gate](const ProofRequest&, const Prover::Job& job) -> std::optional<lab::Proof> {
          if (!gate.Hold(job)) return std::nullopt;
          return lab::Proof{};
        });
  }
  static ProofRequest Question(int n) { return {5, {}, n}; }
};

template <typename Subject>
class Lifecycle : public ::testing::Test {};
using Subjects = ::testing::Types<TheAnalyst, TheProver>;
TYPED_TEST_SUITE(Lifecycle, Subjects);

// Answers that finish after a newer request was made are never handed
// over: one finished while the next was asked for, one already posted to
// the owner when the next came. Only the newest arrives.
TYPED_TEST(Lifecycle, OvertakenAnswersAreNeverDelivered) {
  OwnerThread owner;
  Gate gate(false);  // each job runs to its answer, overtaken or not
  auto worker = TypeParam::Make(owner, gate);

  worker->Request(TypeParam::Question(1));
  ASSERT_TRUE(gate.WaitEntered(1));
  worker->Request(TypeParam::Question(2));
  gate.Release();  // the first answers after the second was asked for
  ASSERT_TRUE(gate.WaitEntered(2));
  ASSERT_TRUE(WaitUntil([&] { return owner.waiting() == 1; }));
  owner.RunPosted();
  EXPECT_EQ(owner.delivered, std::vector<std::uint64_t>{});

  gate.Release();  // the second answers while nothing newer is asked for...
  ASSERT_TRUE(WaitUntil([&] { return owner.waiting() == 1; }));
  const std::uint64_t third = worker->Request(TypeParam::Question(3));  // ...and is overtaken
  owner.RunPosted();
  EXPECT_EQ(owner.delivered, std::vector<std::uint64_t>{});

  ASSERT_TRUE(gate.WaitEntered(3));
  gate.Release();
  ASSERT_TRUE(WaitUntil([&] { return owner.waiting() == 1; }));
  owner.RunPosted();
  EXPECT_EQ(owner.delivered, std::vector<std::uint64_t>{third});
  const auto counts = worker->counts();
  EXPECT_EQ(counts.started, 3u);
  EXPECT_EQ(counts.delivered, 1u);
  EXPECT_EQ(counts.dropped, 2u);
}

// Cancel stops the job in flight at its next look (no answer, nothing
// posted); so does closing.
TYPED_TEST(Lifecycle, CancelStopsTheJobInFlight) {
  OwnerThread owner;
  Gate gate(true);
  auto worker = TypeParam::Make(owner, gate);
  worker->Request(TypeParam::Question(1));
  ASSERT_TRUE(gate.WaitEntered(1));
  worker->Cancel();
  EXPECT_TRUE(WaitUntil([&] { return worker->counts().stopped == 1; }));

  worker->Request(TypeParam::Question(2));
  ASSERT_TRUE(gate.WaitEntered(2));
  const auto start = std::chrono::steady_clock::now();
  worker.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s) << "closing waited for the job";
  owner.RunPosted();
  EXPECT_EQ(owner.waiting(), 0u);
  EXPECT_EQ(owner.delivered, std::vector<std::uint64_t>{});
}

}  // namespace
}  // namespace gravlet::coach
