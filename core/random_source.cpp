#include "core/random_source.h"

#include <chrono>

namespace gravlet {

int RandomBelow(RandomSource& random, int n) {
  const int value = static_cast<int>(n * random.Next());
  // A source that breaks its promise and returns 1.0 must not reach past n - 1.
  return value < n ? value : n - 1;
}

std::uint64_t ClockSeed() {
  // The wall clock differs between runs, the steady one between runs started
  // within the wall clock's resolution.
  return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
         static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

ClockRandom::ClockRandom() : engine_(ClockSeed()) {}

double ClockRandom::Next() {
  // 53 random bits scaled into [0, 1): never reaches 1.
  return static_cast<double>(engine_() >> 11) * 0x1.0p-53;
}

}  // namespace gravlet
