// The music score reader: any text is either refused with a message naming the file, or read
// into a score whose synthesis (at a low rate, to keep runs quick) is finite and within 0.8.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/audio/ScoreSynth.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  pt::Score score;
  std::string error;
  if (!pt::ParseScore(text, "fuzz.json", score, error)) {
    if (error.rfind("fuzz.json: ", 0) != 0) std::abort();
    return 0;
  }
  auto clip = pt::SynthesizeScore(score, "Music", 1000);
  for (float s : clip->samples)
    if (!std::isfinite(s) || std::fabs(s) > 0.8001f) std::abort();
  return 0;
}
