/*
 * Streams 16-bit mono samples behind a 44-byte header that goes out before the length is known.
 * Open writes it with provisional sizes, and each Append converts a block and adds to the running
 * sample count. Close turns that count into final sizes when the output can seek, then commits, so
 * it comes last.
 */
#include "app/playtest/WavWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace pt {
namespace {
void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void Put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
constexpr uint32_t kUnknownSize = 0xFFFFFFFFu;
}  // namespace

std::unique_ptr<WavWriter> WavWriter::Open(const std::string& path, int sampleRate, std::string& error) {
  std::unique_ptr<WavWriter> w(new WavWriter(sampleRate));
  if (!w->file_.Open(path, error)) {
    error = "--audio-out: " + error;
    return nullptr;
  }
  uint8_t h[44];
  w->Header(h, w->file_.Seekable() ? 0 : kUnknownSize);
  w->file_.Write(h, sizeof h);
  return w;
}

void WavWriter::Header(uint8_t (&h)[44], uint32_t dataBytes) const {
  static const uint8_t start[16] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
  std::memcpy(h, start, sizeof start);
  // The RIFF size leaves out the first 8 bytes: 44 - 8 = 36, so 100 data bytes give 136.
  Put32(h + 4, dataBytes == kUnknownSize ? kUnknownSize : 36 + dataBytes);
  Put32(h + 16, 16);  // PCM format chunk
  Put16(h + 20, 1);
  Put16(h + 22, 1);  // mono
  Put32(h + 24, static_cast<uint32_t>(rate_));
  Put32(h + 28, static_cast<uint32_t>(rate_) * 2);
  Put16(h + 32, 2);
  Put16(h + 34, 16);
  std::memcpy(h + 36, "data", 4);
  Put32(h + 40, dataBytes);
}

void WavWriter::Append(const float* samples, size_t n) {
  std::vector<uint8_t> bytes(n * 2);
  for (size_t i = 0; i < n; ++i) {
    // NaN and infinities become silence; clamp alone would let NaN through to lround.
    float x = std::isfinite(samples[i]) ? std::clamp(samples[i], -1.0f, 1.0f) : 0.0f;
    Put16(bytes.data() + 2 * i, static_cast<uint16_t>(static_cast<int16_t>(std::lround(x * 32767))));
  }
  file_.Write(bytes.data(), bytes.size());
  samples_ += n;
}

bool WavWriter::Close(std::string& error) {
  if (file_.Seekable()) {
    // A WAV's sizes are 32-bit: a recording stops growing its header past 4 GB.
    uint8_t h[44];
    // The cap leaves room for the 36 Header adds: 0xFFFFFFD0 + 36 = 0xFFFFFFF4, which neither
    // wraps nor equals kUnknownSize.
    Header(h, static_cast<uint32_t>(std::min<uint64_t>(samples_ * 2, 0xFFFFFFD0u)));
    file_.WriteAt(0, h, sizeof h);
  }
  if (file_.Commit(error)) return true;
  error = "--audio-out: " + error;
  return false;
}

}  // namespace pt
