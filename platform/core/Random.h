#pragma once
// Seeded random numbers. Integer ranges exclude their upper bound; float ranges include both ends.
#include <cstdint>

namespace pt {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { Seed(seed); }
  void Seed(uint64_t seed);
  uint64_t NextU64();
  // Uniform integer in [min, max); returns min when max <= min.
  int32_t Range(int32_t min, int32_t maxExclusive);
  // Uniform float in [min, max], both ends reachable.
  float Range(float min, float max);
  // Uniform float in [0, 1].
  float Value();

  // The game-wide generator; the app seeds it from --seed.
  static Random& Global();

 private:
  uint64_t s_[4];
};

}  // namespace pt
