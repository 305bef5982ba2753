/*
 * Adapts a queued request to lab::Prove, whose callback reports when the job is overtaken.
 */
#include "coach/prover.h"

namespace gravlet::coach {

std::optional<lab::Proof> Prover::LabProof(const ProofRequest& request, const Job& job) {
  return lab::Prove(request.gravlets, request.observations, request.sector,
                    [&job] { return job.overtaken(); });
}

}  // namespace gravlet::coach
