#include "coach/analyst.h"

#include <algorithm>

#include "lab/signature.h"

namespace gravlet::coach {

std::optional<lab::Analysis> Analyst::LabAnalysis(const AnalysisRequest& request, unsigned threads,
                                                  const Job& job) {
  return lab::Analyze(request.gravlets, request.observations, threads,
                      [&job] { return job.overtaken(); });
}

Analyst::Analyst(Post post, Deliver deliver, unsigned threads, Work work)
    : threads_(threads),
      work_(std::move(work)),
      worker_(
          [this](const AnalysisRequest& request, const Job& job) { return Answer(request, job); },
          std::move(post), std::move(deliver)) {}

std::optional<std::shared_ptr<const lab::Analysis>> Analyst::Answer(const AnalysisRequest& request,
                                                                    const Job& job) {
  if (lastAnswer_ && request == lastRequest_) return lastAnswer_;
  std::optional<lab::Analysis> result =
      work_ ? work_(request, threads_, job) : Deduce(request, job);
  if (!result) return std::nullopt;
  lastRequest_ = request;
  lastAnswer_ = std::make_shared<const lab::Analysis>(std::move(*result));
  return lastAnswer_;
}

std::optional<lab::Analysis> Analyst::Deduce(const AnalysisRequest& request, const Job& job) {
  const std::vector<lab::Observation>& seen = request.observations;
  const bool narrows = deduction_ && deduction_->gravlets() == request.gravlets &&
                       deduction_->observations().size() <= seen.size() &&
                       std::equal(deduction_->observations().begin(),
                                  deduction_->observations().end(), seen.begin());
  if (!narrows) deduction_.emplace(request.gravlets);
  // Stopped between observations, the deduction still holds a prefix.
  for (std::size_t i = deduction_->observations().size(); i < seen.size(); ++i) {
    if (job.overtaken()) return std::nullopt;
    deduction_->Observe(seen[i], threads_);
  }
  if (job.overtaken()) return std::nullopt;
  if (sharesWanted_) job.Early(std::make_shared<const lab::Analysis>(deduction_->Shares()));
  return deduction_->Analyze(threads_, [&job] { return job.overtaken(); });
}

Verdict Judge(const lab::Analysis& atDone, lab::Layout marked,
              const std::vector<lab::Observation>& observations) {
  Verdict verdict;
  verdict.layouts = atDone.layouts;
  verdict.forced = atDone.layouts == 1;
  verdict.markingFitted = __builtin_popcountll(marked) == atDone.gravlets;
  if (verdict.markingFitted) {
    const lab::Signature signature = lab::SignatureOf(marked);
    for (const lab::Observation& seen : observations) {
      if (signature[seen.position] != seen.outcome) verdict.markingFitted = false;
    }
  }
  if (atDone.layouts == 0) return verdict;
  const double total = static_cast<double>(atDone.layouts);
  verdict.chanceRight = verdict.markingFitted ? 1.0 / total : 0.0;
  for (int k = 0; k < 64; ++k) {
    if (marked >> k & 1) verdict.expectedCorrect += static_cast<double>(atDone.sectors[k]) / total;
  }
  return verdict;
}

}  // namespace gravlet::coach
