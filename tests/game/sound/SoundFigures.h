#pragma once
// Figures of rendered sound, as a listener's measurement takes them: levels of 50 ms windows in
// dB, the band above 4 kHz, and the normalised correlation of a level curve with itself later
// (a loop shows up as a correlation near 1 at its length).
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace pt::test {

inline constexpr float kWindowSeconds = 0.05f;

inline float Rms(const float* s, size_t n) {
  double e = 0;
  for (size_t i = 0; i < n; ++i) e += static_cast<double>(s[i]) * s[i];
  return n ? static_cast<float>(std::sqrt(e / static_cast<double>(n))) : 0.0f;
}
inline float Rms(const std::vector<float>& s) { return Rms(s.data(), s.size()); }
inline float Db(float rms) { return 20 * std::log10(std::max(rms, 1e-6f)); }

// The part above `hz`: two second-order Butterworth high-pass sections (24 dB an octave).
inline std::vector<float> HighBand(const std::vector<float>& x, int rate, float hz = 4000) {
  const double w = 2 * std::numbers::pi * hz / rate, alpha = std::sin(w) / std::sqrt(2.0), c = std::cos(w);
  const double a0 = 1 + alpha, b0 = (1 + c) / 2 / a0, b1 = -(1 + c) / a0, a1 = -2 * c / a0, a2 = (1 - alpha) / a0;
  std::vector<float> y(x);
  for (int pass = 0; pass < 2; ++pass) {
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (float& v : y) {
      const double in = v, out = b0 * in + b1 * x1 + b0 * x2 - a1 * y1 - a2 * y2;
      x2 = x1, x1 = in, y2 = y1, y1 = out;
      v = static_cast<float>(out);
    }
  }
  return y;
}

// The level of each whole 50 ms window, in dB.
inline std::vector<float> WindowLevels(const std::vector<float>& x, int rate) {
  const auto n = static_cast<size_t>(kWindowSeconds * static_cast<float>(rate));
  std::vector<float> levels;
  for (size_t k = 0; k + n <= x.size(); k += n) levels.push_back(Db(Rms(x.data() + k, n)));
  return levels;
}

// Pearson correlation of the curve with itself `lag` entries later.
inline float Correlation(const std::vector<float>& a, size_t lag) {
  if (lag >= a.size()) return 0;
  const size_t n = a.size() - lag;
  double mx = 0, my = 0;
  for (size_t i = 0; i < n; ++i) mx += a[i], my += a[i + lag];
  mx /= static_cast<double>(n), my /= static_cast<double>(n);
  double sxy = 0, sxx = 0, syy = 0;
  for (size_t i = 0; i < n; ++i) {
    const double x = a[i] - mx, y = a[i + lag] - my;
    sxy += x * y, sxx += x * x, syy += y * y;
  }
  return sxx > 0 && syy > 0 ? static_cast<float>(sxy / std::sqrt(sxx * syy)) : 0.0f;
}

// The highest correlation of a curve of 50 ms windows at lags from `from` to `to` seconds, and
// the lag where it is.
struct Repetition {
  float correlation = 0;
  float lagSeconds = 0;
};
inline Repetition HighestCorrelation(const std::vector<float>& levels, float from, float to) {
  Repetition best{-1, 0};
  for (auto lag = static_cast<size_t>(std::lround(from / kWindowSeconds));
       lag <= static_cast<size_t>(std::lround(to / kWindowSeconds)); ++lag)
    if (float c = Correlation(levels, lag); c > best.correlation) best = {c, static_cast<float>(lag) * kWindowSeconds};
  return best;
}

// The spread of a level curve: the 95th percentile less the 5th, in dB.
inline float Swing(std::vector<float> levels) {
  if (levels.empty()) return 0;
  std::sort(levels.begin(), levels.end());
  auto at = [&](double q) { return levels[static_cast<size_t>(q * static_cast<double>(levels.size() - 1))]; };
  return at(0.95) - at(0.05);
}

}  // namespace pt::test
