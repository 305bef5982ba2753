// The coach's session without a window: the test's thread stands for the
// window's, running what the analysis and proof threads post when it
// chooses, and saying when the "working out" delay has passed, so that
// nothing here waits on the clock.
#include "coach/session.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include <QLocale>

#include "lab/proof.h"
#include "owner_thread.h"

namespace gravlet::coach {
namespace {

using testing::Gate;
using testing::OwnerThread;
using testing::WaitUntil;

// A session fed by the test: what the workers post, the working delay and
// the player's answers to its question.
struct Rig {
  explicit Rig(GameNumber number, int gravlets, Analyst::Work work = {},
               Prover::Work proofs = Prover::LabProof) {
    SessionOptions options;
    options.number = number;
    options.threads = 1;
    options.work = std::move(work);
    options.proofs = std::move(proofs);
    options.post = owner.Post();
    options.later = [this](std::function<void()> call) { due.push_back(std::move(call)); };
    session = std::make_unique<CoachSession>(std::move(options));
    session->SetAsk([this](const QString& question) {
      asked << question;
      return answer;
    });
    QObject::connect(session.get(), &CoachSession::Refused, [this] { ++refused; });
    session->StartGame(number, gravlets);
  }
  // The working delay has passed for everything asked so far.
  void Elapse() {
    std::vector<std::function<void()>> now;
    now.swap(due);
    for (const auto& call : now) call();
  }
  // Runs what the analysis thread posts until no analysis is to come.
  bool Settle() {
    return owner.RunUntil([this] { return !session->analysisPending(); });
  }
  QString Odds() const { return session->presenter().OddsText(); }

  OwnerThread owner;
  std::vector<std::function<void()>> due;
  QStringList asked;
  bool answer = false;
  int refused = 0;
  std::unique_ptr<CoachSession> session;  // last: gone before what it calls
};

// The lab's deduction, which sends the shares at once (with `shares`) and
// then holds the full analysis until `release` (or until overtaken).
Analyst::Work Held(const std::atomic<bool>& release, bool shares) {
  return [&release, shares](const AnalysisRequest& request, unsigned threads,
                            const Analyst::Job& job) -> std::optional<lab::Analysis> {
    lab::Deduction deduction(request.gravlets);
    for (const lab::Observation& seen : request.observations) deduction.Observe(seen, threads);
    if (shares) job.Early(std::make_shared<const lab::Analysis>(deduction.Shares()));
    // Past the deadline it answers: only being overtaken stops it.
    WaitUntil([&] { return release || job.overtaken(); });
    if (job.overtaken()) return std::nullopt;
    return deduction.Analyze(threads, [&job] { return job.overtaken(); });
  };
}

QString Count(std::uint64_t n) { return QLocale(QLocale::English).toString(qulonglong(n)); }

// After a probe the tints and the count turn to the new state as soon as
// the shares come, while the outcome chances and the best positions stay,
// dimmed, until the ranking follows.
TEST(Session, CountAndTintsComeBeforeTheRanking) {
  std::atomic<bool> release = true;
  Rig rig(4242, 4, Held(release, true));
  CoachSession& session = *rig.session;
  session.SetOddsShown(true);
  ASSERT_TRUE(rig.Settle());
  const QString before = rig.Odds();
  ASSERT_TRUE(before.startsWith("Layouts that fit: ")) << before.toStdString();
  const QString ranking = before.mid(before.indexOf('\n'));
  ASSERT_TRUE(ranking.startsWith("\nBest positions:")) << before.toStdString();

  release = false;
  session.Press(Place::ButtonAt(3));
  ASSERT_EQ(session.game().probes().size(), 1u);
  EXPECT_TRUE(session.sceneState().oddsStale) << "the last tints, dimmed";

  ASSERT_TRUE(rig.owner.RunUntil([&] { return !session.presenter().oddsStale(); }))
      << "the tints waited for the ranking";
  const lab::Analysis direct = lab::Analyze(4, session.game().observations(), 1);
  const SceneState drawn = session.sceneState();
  ASSERT_NE(drawn.odds, nullptr);
  EXPECT_FALSE(drawn.oddsStale);
  EXPECT_EQ(drawn.odds->layouts, direct.layouts);
  EXPECT_EQ(drawn.odds->sectors, direct.sectors);
  EXPECT_TRUE(session.analysisPending()) << "the ranking is still to come";
  EXPECT_EQ(rig.Odds(), "Layouts that fit: " + Count(direct.layouts) + ranking);
  EXPECT_FALSE(session.panel().oddsCurrent) << "the last ranking, dimmed";

  release = true;
  ASSERT_TRUE(rig.Settle());
  EXPECT_TRUE(session.panel().oddsCurrent);
  EXPECT_TRUE(rig.Odds().startsWith("Layouts that fit: " + Count(direct.layouts) + "\n"));
  EXPECT_EQ(session.presenter().ranked().size(), lab::RankProbes(direct).size());
}

// Switching the odds off stops the analysis in flight at once, and nothing
// of it is delivered.
TEST(Session, OddsOffStopsTheAnalysisInFlight) {
  std::atomic<bool> release = false;
  Rig rig(4242, 4, Held(release, false));
  CoachSession& session = *rig.session;
  session.Press(Place::ButtonAt(3));
  session.SetOddsShown(true);
  ASSERT_TRUE(WaitUntil([&] { return session.analysisCounts().started == 1; }));
  session.SetOddsShown(false);
  EXPECT_FALSE(session.analysisPending());
  EXPECT_TRUE(WaitUntil([&] { return session.analysisCounts().stopped == 1; }))
      << "still running with the odds off";
  release = true;
  rig.owner.RunPosted();
  EXPECT_EQ(session.analysis(), nullptr);
  const auto counts = session.analysisCounts();
  EXPECT_EQ(counts.started, 1u);
  EXPECT_EQ(counts.delivered, 0u);
}

// A quick answer shows no "working out" text; one that keeps the player
// waiting past the delay says so above the odds it will replace, and the
// verdict after DONE does the same.
TEST(Session, WorkingOutIsSaidOnlyOnceTheDelayHasPassed) {
  std::atomic<bool> release = true;
  Rig rig(4242, 4, Held(release, false));
  CoachSession& session = *rig.session;
  session.SetOddsShown(true);
  ASSERT_TRUE(rig.Settle());
  rig.Elapse();  // after the answer: nothing to say
  EXPECT_TRUE(rig.Odds().startsWith("Layouts that fit: "));

  release = false;
  session.Press(Place::ButtonAt(3));
  ASSERT_EQ(rig.due.size(), 1u);
  EXPECT_FALSE(rig.Odds().contains("Working out"));
  rig.Elapse();
  EXPECT_TRUE(rig.Odds().startsWith("Working out the odds...\nLayouts that fit: "))
      << rig.Odds().toStdString();
  EXPECT_TRUE(session.panel().odds.contains("Working out the odds..."));
  release = true;
  ASSERT_TRUE(rig.Settle());
  EXPECT_FALSE(rig.Odds().contains("Working out"));

  // A quick answer, and the delay passing after it, say nothing.
  session.Press(Place::ButtonAt(17));
  ASSERT_TRUE(rig.Settle());
  rig.Elapse();
  EXPECT_FALSE(rig.Odds().contains("Working out"));

  // The verdict: nothing until it comes, "working out" once the delay
  // passed. With the odds off, DONE asks for the analysis anew.
  session.SetOddsShown(false);
  release = false;
  for (int k = 0; k < 4; ++k) session.Press(Place::SectorAt(k));
  session.Press(Place::DoneButton());
  ASSERT_TRUE(session.game().finished());
  EXPECT_EQ(session.panel().verdict, QString());
  rig.Elapse();
  EXPECT_EQ(session.panel().verdict, "Working out the verdict...");
  release = true;
  ASSERT_TRUE(rig.Settle());
  EXPECT_TRUE(session.panel().verdict.startsWith("At DONE"));
  session.Press(Place::ButtonAt(30));  // free, after DONE: nothing new to work out
  EXPECT_FALSE(session.analysisPending());
  EXPECT_TRUE(session.panel().verdict.startsWith("At DONE"));
}

// The lab's proof, each held at the gate until the test lets it go, then
// worked out to the end even when overtaken meanwhile.
Prover::Work GatedProof(Gate& gate) {
  return [&gate](const ProofRequest& request, const Prover::Job& job) -> std::optional<lab::Proof> {
    if (!gate.Hold(job)) return std::nullopt;
    return lab::Prove(request.gravlets, request.observations, request.sector);
  };
}

// "Why certain?": a slow answer says it is being worked out; a newer
// question overtakes the old one; a new probe or game drops the answer and
// any question still on its way, and nothing of it arrives later.
TEST(Session, WhyAnswersTheNewestQuestionOnly) {
  Gate gate(false);  // each proof runs to its answer, overtaken or not
  Rig rig(4711, 3, {}, GatedProof(gate));
  CoachSession& session = *rig.session;
  for (const int p : {0, 4, 9, 13, 18, 22, 27}) session.Press(Place::ButtonAt(p));
  rig.due.clear();  // the odds are off: the presses asked for nothing

  session.AskWhy();  // nothing pointed at yet: the cursor is on the ring
  EXPECT_EQ(session.panel().why, why::NoSectorText());

  session.Point(Place::SectorAt(10));
  session.AskWhy();
  ASSERT_TRUE(gate.WaitEntered(1));
  session.Point(Place::SectorAt(20));
  session.AskWhy();
  EXPECT_EQ(session.panel().why, why::NoSectorText()) << "the last answer stays until the next";
  rig.Elapse();  // the first question's delay finds it overtaken
  ASSERT_EQ(session.panel().why, why::PendingText(20));
  gate.Release();
  gate.Release();
  ASSERT_TRUE(rig.owner.RunUntil([&] { return !session.proofPending(); }));
  const auto counts = session.proofCounts();
  EXPECT_EQ(counts.started, 2u);
  EXPECT_EQ(counts.delivered, 1u);
  EXPECT_EQ(counts.dropped, 1u) << "the first proof, finished after the second question";
  const std::optional<lab::Proof> proof = lab::Prove(3, session.game().observations(), 20);
  ASSERT_TRUE(proof);
  EXPECT_EQ(session.panel().why, why::ProofText(session.game(), 20, *proof));

  // A new game while a proof is in flight: the question goes, and its
  // answer, finished after, is dropped.
  session.AskWhy();
  ASSERT_TRUE(gate.WaitEntered(3));
  session.StartGame(4712);
  EXPECT_FALSE(session.proofPending());
  EXPECT_TRUE(session.panel().why.isEmpty());
  EXPECT_TRUE(session.sceneState().proof.empty());
  gate.Release();
  ASSERT_TRUE(rig.owner.RunUntil([&] { return session.proofCounts().dropped == 2; }));
  EXPECT_EQ(session.proofCounts().delivered, 1u);
  EXPECT_TRUE(session.panel().why.isEmpty());

  // A probe after the answer drops it from the panel and the ring.
  session.StartGame(4711, 3);
  for (const int p : {0, 4, 9, 13, 18, 22, 27}) session.Press(Place::ButtonAt(p));
  session.Point(Place::SectorAt(20));
  session.AskWhy();
  gate.Release();
  ASSERT_TRUE(rig.owner.RunUntil([&] { return !session.proofPending(); }));
  ASSERT_FALSE(session.panel().why.isEmpty());
  int free = 0;
  while (session.game().board().BorderUsed[free] != 0) ++free;
  session.Press(Place::ButtonAt(free));
  EXPECT_TRUE(session.panel().why.isEmpty());
  EXPECT_TRUE(session.sceneState().proof.empty());
  EXPECT_FALSE(session.sceneState().provedSector);
}

// A game with probes is thrown away only when the player says Yes; one with
// none, or finished, goes without asking; with nobody to ask, it stays.
TEST(Session, AsksBeforeThrowingAGameAway) {
  Rig rig(4711, 4);
  CoachSession& session = *rig.session;
  session.StartNewGame(3);
  EXPECT_TRUE(rig.asked.isEmpty()) << "nothing to lose yet";
  ASSERT_EQ(session.game().gravlets(), 3);
  session.StartGame(4711, 4);
  session.Press(Place::ButtonAt(5));
  const GameNumber number = session.game().number();

  rig.answer = false;
  session.StartNewGame();
  session.StartNewGame(5);
  EXPECT_TRUE(session.EnterGameName("3-77"));
  session.Replay(77, 3);
  EXPECT_EQ(rig.asked, QStringList(4, QStringLiteral("Throw away this game and its probe?")));
  EXPECT_EQ(session.game().number(), number);
  EXPECT_EQ(session.game().probes().size(), 1u);

  rig.answer = true;
  EXPECT_TRUE(session.EnterGameName(" 3-77 "));
  EXPECT_EQ(rig.asked.size(), 5);
  EXPECT_EQ(session.game().number(), 77u);
  EXPECT_EQ(session.game().gravlets(), 3);
  EXPECT_TRUE(session.game().probes().empty());

  // A typed name that is no game is refused and changes nothing.
  for (const char* text : {"2-12", "5-", "4294967296"}) {
    EXPECT_FALSE(session.EnterGameName(text)) << text;
  }
  EXPECT_EQ(rig.refused, 3);
  EXPECT_EQ(session.game().number(), 77u);

  session.SetAsk({});
  session.Press(Place::ButtonAt(0));
  session.StartNewGame();
  EXPECT_EQ(session.game().number(), 77u) << "thrown away with nobody asked";
}

}  // namespace
}  // namespace gravlet::coach
