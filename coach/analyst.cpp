#include "coach/analyst.h"

#include <algorithm>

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

}  // namespace gravlet::coach
