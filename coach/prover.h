// Works out why a sector is certain off the window's thread, as the Analyst
// does the odds: the newest request only (see LatestOnly), so a proof in
// flight is stopped by a newer request (or by Cancel, as a new game does)
// and never delivered.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "coach/latest_only.h"
#include "lab/proof.h"

namespace gravlet::coach {

struct ProofRequest {
  int gravlets = 5;
  std::vector<lab::Observation> observations;
  int sector = 0;
  bool operator==(const ProofRequest&) const = default;
};

class Prover {
  using Worker = LatestOnly<ProofRequest, lab::Proof>;

 public:
  using Job = Worker::Job;
  using Post = Worker::Post;
  using Counts = Worker::Counts;
  // Runs on the owner's thread (through `post`) with the ticket of the
  // request answered, while it is still the newest.
  using Deliver = Worker::Deliver;
  // What answers a request in tests; by default the lab's proof.
  using Work = Worker::Work;
  static std::optional<lab::Proof> LabProof(const ProofRequest& request, const Job& job);

  // Closing stops the proof in flight and drops what waits.
  explicit Prover(Post post, Deliver deliver, Work work = LabProof)
      : worker_(std::move(work), std::move(post), std::move(deliver)) {}

  // Queues `request` in place of any still waiting; returns its ticket.
  std::uint64_t Request(ProofRequest request) { return worker_.Request(std::move(request)); }
  // Drops what waits and stops the proof in flight.
  void Cancel() { worker_.Cancel(); }
  Counts counts() const { return worker_.counts(); }

 private:
  Worker worker_;
};

}  // namespace gravlet::coach
