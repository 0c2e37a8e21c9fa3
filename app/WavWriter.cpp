/*
 * Streams samples to disk behind a 44-byte header whose sizes are known only at the end. Open
 * writes the header for zero bytes of data, Append converts and counts samples, and Close writes
 * the header again over the first one. A failed write sets a flag that stops later appends and
 * turns up in Close's result.
 */
#include "app/WavWriter.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

namespace pt {
namespace {
// Lowest byte first on any machine, as WAV requires: 0x01020304 is stored as 04 03 02 01.
void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void Put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
}  // namespace

std::unique_ptr<WavWriter> WavWriter::Open(const std::string& path, int sampleRate, std::string& error) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    error = "--audio-out: cannot create " + path + " (" + std::strerror(errno) + ")";
    return nullptr;
  }
  std::unique_ptr<WavWriter> w(new WavWriter(f, path, sampleRate));
  w->Header(0);
  return w;
}

// Without a Close before it, the header still states zero bytes of data.
WavWriter::~WavWriter() {
  if (file_) std::fclose(file_);
}

void WavWriter::Header(uint32_t dataBytes) {
  uint8_t h[44] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
  // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus the data.
  Put32(h + 4, 36 + dataBytes);
  Put32(h + 16, 16);  // PCM format chunk
  Put16(h + 20, 1);
  Put16(h + 22, 1);   // mono
  Put32(h + 24, static_cast<uint32_t>(rate_));
  // Bytes per second, two for each sample: 48000 Hz gives 96000.
  Put32(h + 28, static_cast<uint32_t>(rate_) * 2);
  Put16(h + 32, 2);
  Put16(h + 34, 16);
  std::memcpy(h + 36, "data", 4);
  Put32(h + 40, dataBytes);
  if (std::fseek(file_, 0, SEEK_SET) != 0 || std::fwrite(h, 1, sizeof h, file_) != sizeof h) failed_ = true;
  std::fseek(file_, 0, SEEK_END);
}

void WavWriter::Append(const float* samples, size_t n) {
  if (!file_ || failed_) return;
  std::vector<uint8_t> bytes(n * 2);
  for (size_t i = 0; i < n; ++i) {
    // NaN and infinities become silence, as lround has no usable result for them; 1 maps to 32767
    // and -1 to -32767.
    float x = std::isfinite(samples[i]) ? std::clamp(samples[i], -1.0f, 1.0f) : 0.0f;
    Put16(bytes.data() + 2 * i, static_cast<uint16_t>(static_cast<int16_t>(std::lround(x * 32767))));
  }
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) failed_ = true;
  samples_ += n;
}

bool WavWriter::Close(std::string& error) {
  if (!file_) return true;
  // A WAV's sizes are 32-bit: a recording stops growing its header past 4 GB.
  Header(static_cast<uint32_t>(std::min<uint64_t>(samples_ * 2, 0xFFFFFFD0u)));
  bool ok = !failed_ && std::fclose(file_) == 0;
  file_ = nullptr;
  if (!ok) error = "--audio-out: cannot write " + path_;
  return ok;
}

}  // namespace pt
