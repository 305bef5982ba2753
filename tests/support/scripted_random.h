// A random source that replays a fixed list of numbers, so that tests can say
// exactly where Gravlets and stars land; after the list it repeats a filler,
// or carries on from a seeded generator so that any number of new games can
// follow. It counts what was taken.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "core/random_source.h"

namespace gravlet::testing {

// After the script, numbers from a generator with this seed.
struct SeededAfter {
  std::uint64_t seed = 7;
};

class ScriptedRandom final : public RandomSource {
 public:
  explicit ScriptedRandom(std::vector<double> script = {}, double filler = 0.5)
      : script_(std::move(script)), filler_(filler) {}
  ScriptedRandom(std::vector<double> script, SeededAfter rest)
      : script_(std::move(script)), rest_(ClockRandom(rest.seed)) {}

  double Next() override {
    ++taken_;
    if (next_ < script_.size()) return script_[next_++];
    return rest_ ? rest_->Next() : filler_;
  }
  std::size_t taken() const { return taken_; }

  // The two draws that put Int(8 x r) on the given column, then row.
  static std::vector<double> Cell(int col, int row) {
    return {(col + 0.5) / 8.0, (row + 0.5) / 8.0};
  }

 private:
  std::vector<double> script_;
  double filler_ = 0.5;
  std::optional<ClockRandom> rest_;
  std::size_t next_ = 0;
  std::size_t taken_ = 0;
};

}  // namespace gravlet::testing
