#pragma once
// A sound: mono float samples in [-1, 1] at a sample rate.
#include <string>
#include <vector>

namespace pt {

struct AudioClip {
  std::string name;
  int sampleRate = 22050;
  std::vector<float> samples;
  float Seconds() const { return sampleRate > 0 ? static_cast<float>(samples.size()) / sampleRate : 0.0f; }
};

}  // namespace pt
