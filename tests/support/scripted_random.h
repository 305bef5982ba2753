// A random source that replays a fixed list of numbers, then repeats a
// filler, so that tests can say exactly where Gravlets and stars land.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <vector>

#include "core/random_source.h"

namespace gravlet::testing {

class ScriptedRandom final : public RandomSource {
 public:
  explicit ScriptedRandom(std::vector<double> script, double filler = 0.5)
      : script_(std::move(script)), filler_(filler) {}

  double Next() override {
    ++taken_;
    return next_ < script_.size() ? script_[next_++] : filler_;
  }
  std::size_t taken() const { return taken_; }

  // The two draws that put Int(8 x r) on the given column, then row.
  static std::vector<double> Cell(int col, int row) {
    return {(col + 0.5) / 8.0, (row + 0.5) / 8.0};
  }

 private:
  std::vector<double> script_;
  double filler_;
  std::size_t next_ = 0;
  std::size_t taken_ = 0;
};

}  // namespace gravlet::testing
