// Works out the odds off the window's thread, the newest request only (see
// LatestOnly). The lab's deduction for the last request is kept: a request
// that adds probes to it narrows it by those alone, and the count and the
// shares are handed over (OnShares) before the outcomes and the ranking are
// worked out.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "coach/latest_only.h"
#include "lab/analysis.h"

namespace gravlet::coach {

struct AnalysisRequest {
  int gravlets = 5;
  std::vector<lab::Observation> observations;
  bool operator==(const AnalysisRequest&) const = default;
};

class Analyst {
  using Worker = LatestOnly<AnalysisRequest, std::shared_ptr<const lab::Analysis>>;

 public:
  using Job = Worker::Job;
  using Post = Worker::Post;
  using Counts = Worker::Counts;
  // Runs on the owner's thread (through `post`) with the ticket of the
  // request answered, while it is still the newest.
  using Deliver = Worker::Deliver;

  // What answers a request in tests (it may send the shares ahead by
  // job.Early); none: the lab's deduction, kept between requests.
  using Work = std::function<std::optional<lab::Analysis>(const AnalysisRequest&, unsigned threads,
                                                          const Job&)>;
  static std::optional<lab::Analysis> LabAnalysis(const AnalysisRequest& request, unsigned threads,
                                                  const Job& job);
  // Calls at once, on the worker thread: for owners with no thread of their own.
  static void CallHere(std::function<void()> call) { call(); }

  // Closing stops the analysis in flight and drops what waits.
  Analyst(Post post, Deliver deliver, unsigned threads = 0, Work work = {});
  Analyst(const Analyst&) = delete;
  Analyst& operator=(const Analyst&) = delete;

  // Queues `request` in place of any still waiting; returns its ticket. The
  // same request as the last one answered is answered again from memory.
  std::uint64_t Request(AnalysisRequest request) { return worker_.Request(std::move(request)); }
  // Drops what waits and stops the analysis in flight: nothing more is
  // delivered until the next request.
  void Cancel() { worker_.Cancel(); }
  // The ticket of the newest request (or cancellation).
  std::uint64_t latest() const { return worker_.latest(); }
  Counts counts() const { return worker_.counts(); }
  // Also hands over the layout count and the sectors' shares of each request
  // (an analysis with outcomesCounted false), as soon as they are known and
  // before the full analysis goes to `deliver`. Call before the first
  // request. A request answered from memory gets the full analysis alone.
  void OnShares(Deliver shares) {
    sharesWanted_ = static_cast<bool>(shares);
    worker_.OnEarly(std::move(shares));
  }

 private:
  // On the worker thread.
  std::optional<std::shared_ptr<const lab::Analysis>> Answer(const AnalysisRequest& request,
                                                             const Job& job);
  // The lab's answer, narrowing the kept deduction; the shares go out first.
  std::optional<lab::Analysis> Deduce(const AnalysisRequest& request, const Job& job);

  const unsigned threads_;
  const Work work_;
  bool sharesWanted_ = false;  // set before the first request
  // Used by the worker thread alone: the last answer, kept for a request
  // that repeats it (switching the odds off and on, pointing elsewhere), and
  // the deduction for the observations it last narrowed to.
  AnalysisRequest lastRequest_;
  std::shared_ptr<const lab::Analysis> lastAnswer_;
  std::optional<lab::Deduction> deduction_;
  Worker worker_;  // last: its thread uses the members above
};

}  // namespace gravlet::coach
