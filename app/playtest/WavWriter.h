#pragma once
// Writes mono float samples to a 16-bit PCM WAV file as they come (the --audio-out recording).
// To a file, the header's sizes are filled in at Close; to a pipe or device, whose start cannot
// be rewritten, the header goes out first with the sizes unknown (0xFFFFFFFF, which players
// read as "to the end of the stream").
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/SafeFile.h"

namespace pt {

class WavWriter {
 public:
  // Null with a message naming the file when it cannot be created.
  static std::unique_ptr<WavWriter> Open(const std::string& path, int sampleRate, std::string& error);
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  // Samples in [-1, 1]; outside values are clamped.
  void Append(const float* samples, size_t n);
  // Completes the header and the file; false with a message naming it when a write failed.
  bool Close(std::string& error);
  uint64_t Samples() const { return samples_; }

 private:
  explicit WavWriter(int rate) : rate_(rate) {}
  void Header(uint8_t (&h)[44], uint32_t dataBytes) const;
  OutputFile file_;
  int rate_;
  uint64_t samples_ = 0;
};

}  // namespace pt
