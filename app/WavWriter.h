#pragma once
// Writes mono float samples to a 16-bit PCM WAV file as they come (the --audio-out recording).
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace pt {

class WavWriter {
 public:
  // Null with a message naming the file when it cannot be created.
  static std::unique_ptr<WavWriter> Open(const std::string& path, int sampleRate, std::string& error);
  ~WavWriter();
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  // Samples in [-1, 1]; outside values are clamped.
  void Append(const float* samples, size_t n);
  // Completes the header; false with a message when a write failed.
  bool Close(std::string& error);
  uint64_t Samples() const { return samples_; }

 private:
  WavWriter(std::FILE* f, std::string path, int rate) : file_(f), path_(std::move(path)), rate_(rate) {}
  void Header(uint32_t dataBytes);
  std::FILE* file_;
  std::string path_;
  int rate_;
  uint64_t samples_ = 0;
  bool failed_ = false;
};

}  // namespace pt
