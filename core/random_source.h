// The program's one source of uniform random numbers. The board painting and
// the hiding of Gravlets share it; tests give it a script of numbers.
#pragma once

#include <cstdint>
#include <random>

namespace gravlet {

class RandomSource {
 public:
  virtual ~RandomSource() = default;
  // A uniform number in [0, 1).
  virtual double Next() = 0;
};

// Int(n x r): a whole number from 0 to n - 1, each with equal chance.
int RandomBelow(RandomSource& random, int n);

// A seed from the clock, different for every run: the one place where the
// programs turn time into a seed.
std::uint64_t ClockSeed();

class ClockRandom final : public RandomSource {
 public:
  ClockRandom();  // seeded from the clock, so no two runs repeat
  explicit ClockRandom(std::uint64_t seed) : engine_(seed) {}
  double Next() override;

 private:
  std::mt19937_64 engine_;
};

}  // namespace gravlet
