#include "coach/analyst.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

namespace gravlet::coach {
namespace {

using namespace std::chrono_literals;

struct Deliveries {
  std::mutex mutex;
  std::condition_variable arrived;
  std::vector<std::pair<std::uint64_t, std::shared_ptr<const lab::Analysis>>> answers;

  Analyst::Deliver Sink() {
    return [this](std::uint64_t ticket, std::shared_ptr<const lab::Analysis> analysis) {
      std::lock_guard lock(mutex);
      answers.push_back({ticket, std::move(analysis)});
      arrived.notify_all();
    };
  }
  bool WaitFor(std::uint64_t ticket) {
    std::unique_lock lock(mutex);
    return arrived.wait_for(lock, 20s,
                            [&] { return !answers.empty() && answers.back().first == ticket; });
  }
};

const std::vector<lab::Observation> Stages[] = {
    {},
    {{30, lab::OutcomeHit}},
    {{30, lab::OutcomeHit}, {25, lab::OutcomeHit}},
    {{30, lab::OutcomeHit}, {25, lab::OutcomeHit}, {6, lab::OutcomeHit}},
    {{30, lab::OutcomeHit}, {25, lab::OutcomeHit}, {6, lab::OutcomeHit}, {27, lab::OutcomeHit}},
};

// Requests in quick succession, as a player clicks: answers come in order,
// none after a newer request, and the last is the newest state's.
TEST(Analyst, NewestRequestWins) {
  Deliveries deliveries;
  std::uint64_t last = 0;
  {
    Analyst analyst(Analyst::CallHere, deliveries.Sink(), 1);
    for (const auto& stage : Stages) last = analyst.Request({5, stage});
    ASSERT_TRUE(deliveries.WaitFor(last));
    EXPECT_EQ(analyst.latest(), last);
  }
  std::lock_guard lock(deliveries.mutex);
  for (std::size_t i = 1; i < deliveries.answers.size(); ++i) {
    EXPECT_LT(deliveries.answers[i - 1].first, deliveries.answers[i].first);
  }
  const lab::Analysis direct = lab::Analyze(5, Stages[4], 1);
  const lab::Analysis& answered = *deliveries.answers.back().second;
  EXPECT_EQ(answered.layouts, direct.layouts);
  EXPECT_EQ(answered.sectors, direct.sectors);
  EXPECT_EQ(answered.outcomes, direct.outcomes);
}

// A stand-in for the lab: an analysis for 3 Gravlets runs until it is
// cancelled, one for 4 answers at once.
struct Stalling {
  std::promise<void> started;
  std::atomic<int> cancelled{0};

  Analyst::Work Work() {
    return [this](const AnalysisRequest& request, unsigned,
                  const Analyst::Job& job) -> std::optional<lab::Analysis> {
      lab::Analysis answer;
      answer.gravlets = request.gravlets;
      if (request.gravlets == 4) return answer;
      started.set_value();
      for (auto until = std::chrono::steady_clock::now() + 20s; !job.overtaken();) {
        if (std::chrono::steady_clock::now() > until) return answer;  // never cancelled
        std::this_thread::sleep_for(1ms);
      }
      ++cancelled;
      return std::nullopt;
    };
  }
  void WaitStarted() {
    ASSERT_EQ(started.get_future().wait_for(20s), std::future_status::ready);
    started = {};
  }
  bool WaitCancelled(int count) const {
    for (auto until = std::chrono::steady_clock::now() + 20s; cancelled != count;) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(1ms);
    }
    return true;
  }
};

// A newer request cancels the analysis in flight, whose answer never comes;
// so do Cancel and closing.
TEST(Analyst, NewerRequestCancelsTheOneInFlight) {
  Deliveries deliveries;
  Stalling work;
  {
    Analyst analyst(Analyst::CallHere, deliveries.Sink(), 1, work.Work());
    analyst.Request({3, Stages[1]});
    work.WaitStarted();
    const std::uint64_t newer = analyst.Request({4, Stages[1]});
    ASSERT_TRUE(deliveries.WaitFor(newer));
    EXPECT_EQ(work.cancelled, 1);

    analyst.Request({3, Stages[2]});
    work.WaitStarted();
    analyst.Cancel();
    EXPECT_TRUE(work.WaitCancelled(2));
    analyst.Request({3, Stages[3]});
    work.WaitStarted();
  }  // closed with the third in flight
  EXPECT_EQ(work.cancelled, 3);
  std::lock_guard lock(deliveries.mutex);
  ASSERT_EQ(deliveries.answers.size(), 1u);
  EXPECT_EQ(deliveries.answers[0].second->gravlets, 4);
}

// Asking again for what was just answered costs no second analysis.
TEST(Analyst, RepeatIsAnsweredFromMemory) {
  Deliveries deliveries;
  Analyst analyst(Analyst::CallHere, deliveries.Sink(), 1);
  const std::uint64_t first = analyst.Request({4, Stages[2]});
  ASSERT_TRUE(deliveries.WaitFor(first));
  const std::uint64_t again = analyst.Request({4, Stages[2]});
  ASSERT_TRUE(deliveries.WaitFor(again));
  std::lock_guard lock(deliveries.mutex);
  EXPECT_EQ(deliveries.answers.front().second, deliveries.answers.back().second);
  EXPECT_EQ(deliveries.answers.back().second->gravlets, 4);
}

// The deduction is kept between requests: one that adds probes narrows it,
// one that drops probes or changes the count starts again. Every answer, and
// the count and shares sent ahead of it, equal the lab's worked out afresh.
TEST(Analyst, NarrowsOrStartsAgainAndSendsTheSharesFirst) {
  Deliveries deliveries;
  Deliveries shares;
  Analyst analyst(Analyst::CallHere, deliveries.Sink(), 1);
  analyst.OnShares(shares.Sink());
  const AnalysisRequest requests[] = {{5, Stages[0]}, {5, Stages[1]}, {5, Stages[3]},
                                      {5, Stages[2]}, {4, Stages[4]}, {5, Stages[4]}};
  for (const AnalysisRequest& request : requests) {
    SCOPED_TRACE(::testing::Message()
                 << request.gravlets << " Gravlets, " << request.observations.size() << " probes");
    const std::uint64_t ticket = analyst.Request(request);
    ASSERT_TRUE(deliveries.WaitFor(ticket));
    const lab::Analysis direct = lab::Analyze(request.gravlets, request.observations, 1);
    std::scoped_lock lock(deliveries.mutex, shares.mutex);
    const lab::Analysis& full = *deliveries.answers.back().second;
    EXPECT_TRUE(full.outcomesCounted);
    EXPECT_EQ(full.layouts, direct.layouts);
    EXPECT_EQ(full.sectors, direct.sectors);
    EXPECT_EQ(full.outcomes, direct.outcomes);
    // From the same thread, before the full answer.
    ASSERT_FALSE(shares.answers.empty());
    ASSERT_EQ(shares.answers.back().first, ticket);
    const lab::Analysis& early = *shares.answers.back().second;
    EXPECT_FALSE(early.outcomesCounted);
    EXPECT_EQ(early.layouts, direct.layouts);
    EXPECT_EQ(early.sectors, direct.sectors);
  }
}

// The kept deduction is narrowed only by probes that continue the ones it
// was made for. After a replay, a typed number or a new game whose probes
// start alike but then differ (or have as many, or more), every answer is
// the new game's own, worked out afresh by the lab.
TEST(Analyst, NarrowsOnlyAGameThatContinuesTheOneBefore) {
  using Probes = std::vector<lab::Observation>;
  const Probes played = {{30, lab::OutcomeHit}, {25, lab::OutcomeHit}};
  struct Case {
    const char* name;
    int gravlets;
    Probes next;
  };
  const Case cases[] = {
      {"another first probe, then more",
       5,
       {{30, lab::OutcomeBack}, {25, lab::OutcomeHit}, {6, lab::OutcomeHit}}},
      {"the same first probe, another second, then more",
       5,
       {{30, lab::OutcomeHit}, {12, lab::OutcomeHit}, {6, lab::OutcomeHit}}},
      {"as many probes, the last one other", 5, {{30, lab::OutcomeHit}, {25, lab::OutcomeBack}}},
      {"the same probes and more, with another count",
       4,
       {{30, lab::OutcomeHit}, {25, lab::OutcomeHit}, {6, lab::OutcomeHit}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Deliveries deliveries;
    Analyst analyst(Analyst::CallHere, deliveries.Sink(), 1);
    for (const AnalysisRequest& request :
         {AnalysisRequest{5, {played.front()}}, AnalysisRequest{5, played},
          AnalysisRequest{c.gravlets, c.next}}) {
      const std::uint64_t ticket = analyst.Request(request);
      ASSERT_TRUE(deliveries.WaitFor(ticket));
    }
    const lab::Analysis direct = lab::Analyze(c.gravlets, c.next, 1);
    std::lock_guard lock(deliveries.mutex);
    const lab::Analysis& answered = *deliveries.answers.back().second;
    EXPECT_EQ(answered.layouts, direct.layouts);
    EXPECT_EQ(answered.sectors, direct.sectors);
    EXPECT_EQ(answered.outcomes, direct.outcomes);
  }
}

}  // namespace
}  // namespace gravlet::coach
