// Sine, cosine, arc tangent and powers in our own code. Every C library rounds these its own way
// (glibc, musl in the browser, bionic on phones), so the same seed would play apart from one
// target to the next. Here each result is a fixed sequence of IEEE double operations (no fused
// multiply-add: the build turns contraction off), rounded once to float at the end: the same
// bits everywhere, within a float step of the exact value.
#include <cmath>
#include <cstdint>

#include "platform/core/Math.h"

namespace pt {
namespace {

// pi/2 in two parts: the high part has its low 20 bits zero, so k * kPio2Hi is exact for
// |k| < 2^20 and the reduction below loses nothing for arguments up to about a million.
constexpr double kPio2Hi = 1.57079632673412561417e+00;
constexpr double kPio2Lo = 6.07710050650619224932e-11;
constexpr double kTwoOverPi = 6.36619772367581382433e-01;
constexpr double kExactTurns = 1048576.0 * kPio2Hi;  // 2^20 quarter turns
constexpr double kPiD = 3.14159265358979311600e+00;
constexpr double kPio2D = 1.57079632679489655800e+00;
constexpr double kPio4D = 7.85398163397448278999e-01;
constexpr double kLn2 = 6.93147180559945286227e-01;

// Taylor series on |r| <= pi/4 (r^2 <= 0.617), enough terms that the double result is good to
// well below a float step.
double SinKernel(double r) {
  const double z = r * r;
  double p = -1.0 / 1307674368000.0;  // -1/15!
  p = p * z + 1.0 / 6227020800.0;     // 1/13!
  p = p * z - 1.0 / 39916800.0;       // -1/11!
  p = p * z + 1.0 / 362880.0;         // 1/9!
  p = p * z - 1.0 / 5040.0;           // -1/7!
  p = p * z + 1.0 / 120.0;            // 1/5!
  p = p * z - 1.0 / 6.0;              // -1/3!
  return r + r * z * p;
}

double CosKernel(double r) {
  const double z = r * r;
  double p = 1.0 / 20922789888000.0;  // 1/16!
  p = p * z - 1.0 / 87178291200.0;    // -1/14!
  p = p * z + 1.0 / 479001600.0;      // 1/12!
  p = p * z - 1.0 / 3628800.0;        // -1/10!
  p = p * z + 1.0 / 40320.0;          // 1/8!
  p = p * z - 1.0 / 720.0;            // -1/6!
  p = p * z + 1.0 / 24.0;             // 1/4!
  return 1.0 - 0.5 * z + z * z * p;
}

// x = k * pi/2 + r with |r| <= pi/4. The two-part pi/2 is exact for k below 2^20; beyond that
// (angles no play makes, but scene data may hold) x is first brought within a turn by an exact
// remainder, which keeps the result in range though no longer the exact sine.
double Reduce(double x, int& quadrant) {
  quadrant = 0;
  if (std::fabs(x) <= kPio4D) return x;
  if (std::fabs(x) > kExactTurns) x = std::fmod(x, 4 * (kPio2Hi + kPio2Lo));
  const double k = std::nearbyint(x * kTwoOverPi);
  // k's last two bits by an exact remainder: k may lie beyond any integer type (angles read
  // from scene data).
  double m = std::fmod(k, 4.0);
  if (m < 0) m += 4.0;
  quadrant = static_cast<int>(m);
  return (x - k * kPio2Hi) - k * kPio2Lo;
}

double SinD(double x) {
  int q = 0;
  const double r = Reduce(x, q);
  switch (q) {
    case 0: return SinKernel(r);
    case 1: return CosKernel(r);
    case 2: return -SinKernel(r);
    default: return -CosKernel(r);
  }
}

// atan on |u| <= tan(pi/8): u^2 <= 0.172, the odd series to u^29 leaves under 1e-12 of u.
double AtanSeries(double u) {
  const double z = u * u;
  double p = 1.0 / 29.0;
  for (int n = 27; n >= 3; n -= 2) p = p * -z + 1.0 / n;
  // p now holds 1/3 - z/5 + ... with alternating signs; the leading term is u.
  return u - u * z * p;
}

// atan of t >= 0.
double AtanPositive(double t) {
  constexpr double kTanPi8 = 4.14213562373095145475e-01;  // sqrt(2) - 1
  bool invert = false;
  if (t > 1.0) {
    t = 1.0 / t;
    invert = true;
  }
  double a = t > kTanPi8 ? kPio4D + AtanSeries((t - 1.0) / (t + 1.0)) : AtanSeries(t);
  return invert ? kPio2D - a : a;
}

double Atan2D(double y, double x) {
  if (std::isnan(x) || std::isnan(y)) return x + y;
  if (y == 0) {
    if (std::signbit(x)) return std::signbit(y) ? -kPiD : kPiD;
    return y;  // keeps the sign of zero
  }
  if (x == 0) return y > 0 ? kPio2D : -kPio2D;
  if (std::isinf(x) || std::isinf(y)) {
    const double a = std::isinf(x) ? (std::isinf(y) ? (x > 0 ? kPio4D : 3 * kPio4D) : (x > 0 ? 0.0 : kPiD)) : kPio2D;
    return y < 0 ? -a : a;
  }
  double a = AtanPositive(std::fabs(y) / std::fabs(x));
  if (x < 0) a = kPiD - a;
  return y < 0 ? -a : a;
}

// Natural log of x > 0 (finite): x = m * 2^e with m in [sqrt(1/2), sqrt(2)), then
// ln m = 2 atanh(s), s = (m - 1) / (m + 1), |s| <= 0.172.
double LogD(double x) {
  int e = 0;
  double m = std::frexp(x, &e);  // m in [0.5, 1)
  if (m < 7.07106781186547524401e-01) {
    m *= 2;
    --e;
  }
  const double s = (m - 1.0) / (m + 1.0), z = s * s;
  double p = 1.0 / 25.0;
  for (int n = 23; n >= 1; n -= 2) p = p * z + 1.0 / n;
  return e * kLn2 + 2.0 * s * p;
}

// e^x for |x| below the float range's logs: x = k ln2 + g with |g| <= ln2 / 2.
double ExpD(double x) {
  const double k = std::nearbyint(x / kLn2);
  const double g = x - k * kLn2;
  double p = 1.0;
  for (int n = 18; n >= 1; --n) p = p * g / n + 1.0;  // 1 + g(1 + g/2(1 + g/3(...)))
  return std::ldexp(p, static_cast<int>(k));
}

}  // namespace

float Sin(float x) {
  if (!std::isfinite(x)) return x - x;  // NaN for infinities, as libm
  if (x == 0) return x;                 // keeps the sign of -0
  return static_cast<float>(SinD(x));
}

float Cos(float x) {
  if (!std::isfinite(x)) return x - x;
  int q = 0;
  const double r = Reduce(x, q);
  double c = 0;
  switch (q) {
    case 0: c = CosKernel(r); break;
    case 1: c = -SinKernel(r); break;
    case 2: c = -CosKernel(r); break;
    default: c = SinKernel(r); break;
  }
  return static_cast<float>(c);
}

float Atan2(float y, float x) { return static_cast<float>(Atan2D(y, x)); }

float Asin(float x) {
  if (!(std::fabs(x) <= 1.0f)) return std::nanf("");
  const double d = x;
  return static_cast<float>(Atan2D(d, std::sqrt((1.0 - d) * (1.0 + d))));
}

float Acos(float x) {
  if (!(std::fabs(x) <= 1.0f)) return std::nanf("");
  const double d = x;
  return static_cast<float>(Atan2D(std::sqrt((1.0 - d) * (1.0 + d)), d));
}

float Pow(float x, float y) {
  if (y == 0 || x == 1) return 1;
  if (std::isnan(x) || std::isnan(y)) return x + y;
  const bool integral = std::trunc(y) == y;
  if (x == 0) return y > 0 ? 0.0f : INFINITY;
  double base = x;
  bool negate = false;
  if (x < 0) {
    if (!integral) return std::nanf("");
    negate = std::fmod(y, 2.0f) != 0;  // odd integer exponent
    base = -base;
  }
  if (std::isinf(x) || std::isinf(y)) return static_cast<float>(negate ? -std::pow(base, y) : std::pow(base, y));
  const double l = y * LogD(base);
  double r = 0;
  if (l > 128 * kLn2)
    r = INFINITY;
  else if (l < -160 * kLn2)
    r = 0;
  else
    r = ExpD(l);
  return static_cast<float>(negate ? -r : r);
}

}  // namespace pt
