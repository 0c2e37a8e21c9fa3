/*
 * Interpolation, angle, rotation, vector, spring, easing and colour helpers, all free of shared
 * state; the scalar SmoothDamp and its vector form carry motion between calls only through the
 * caller's velocity. Clamped forms mostly limit t and pass it to an unclamped one, and the angle
 * code goes through WrapDegrees. Rotations built from an angle go through AxisRotation, and
 * rotation blends go through SlerpShorter and are normalised afterwards. Degenerate input such as
 * a zero axis or coinciding points is caught by small thresholds before a division, and yields a
 * fixed fallback instead of NaN.
 */
#include "platform/core/Math.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace pt {

float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
Vec3 LerpUnclamped(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float Lerp(float a, float b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
Vec4 Lerp(const Vec4& a, const Vec4& b, float t) { return a + (b - a) * Clamp01(t); }
float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }

// fmod keeps the sign of deg, so -30 gives -30 and then 330. A tiny negative remainder plus 360
// can round to exactly 360, which the last test turns into 0 to keep the range half open.
float WrapDegrees(float deg) {
  float r = std::fmod(deg, 360.0f);
  if (r < 0) r += 360.0f;
  if (r >= 360.0f) r = 0.0f;
  return r;
}

// From 350 to 10 the raw difference -340 wraps to 20; from 10 to 350 it is 340, which becomes -20.
// Exactly 180 stays positive.
float DeltaAngle(float a, float b) {
  float d = WrapDegrees(b - a);
  return d > 180.0f ? d - 360.0f : d;
}

// The result is not wrapped: from 350 to 10 at t = 0.5 it is 360, not 0.
float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

namespace {

// Rotation of `radians` about the unit axis n.
Quat AxisRotation(float radians, const Vec3& n) {
  const float s = Sin(radians * 0.5f);
  return {Cos(radians * 0.5f), n.x * s, n.y * s, n.z * s};
}

// Spherical interpolation along the shorter arc (what glm::slerp does, with our own sine).
Quat SlerpShorter(const Quat& a, Quat b, float t) {
  float c = glm::dot(a, b);
  // b and -b are the same rotation; a negative dot product means -b lies nearer to a, so the blend
  // takes the short way round.
  if (c < 0) {
    b = -b;
    c = -c;
  }
  // Sin(angle) would be close to zero as a divisor here. A dot product that rounding pushed above
  // 1 also ends here, so it does not reach Acos.
  if (c > 1.0f - 1.1920929e-7f) return a * (1.0f - t) + b * t;  // nearly equal: linear
  const float angle = Acos(c);
  return (a * Sin((1.0f - t) * angle) + b * Sin(t * angle)) / Sin(angle);
}

}  // namespace

Quat Slerp(const Quat& a, const Quat& b, float t) { return glm::normalize(SlerpShorter(a, b, Clamp01(t))); }
Quat SlerpUnclamped(const Quat& a, const Quat& b, float t) { return glm::normalize(SlerpShorter(a, b, t)); }

Vec3 Nlerp(const Vec3& a, const Vec3& b, float t) { return SafeNormalize(Lerp(a, b, t)); }

Vec3 SlerpVector(const Vec3& a, const Vec3& b, float t) {
  t = Clamp01(t);
  float la = glm::length(a), lb = glm::length(b);
  // A near-zero vector has no direction to turn, so plain interpolation stands in.
  if (la < 1e-6f || lb < 1e-6f) return Lerp(a, b, t);
  Vec3 na = a / la, nb = b / lb;
  float dot = std::clamp(glm::dot(na, nb), -1.0f, 1.0f);
  float theta = Acos(dot) * t;
  Vec3 ortho = nb - na * dot;
  float ol = glm::length(ortho);
  Vec3 dir;
  // ortho, the part of nb across na, vanishes both for equal and for opposite directions; the sign
  // of dot tells them apart.
  if (ol < 1e-6f) {
    if (dot > 0) {
      dir = na;
    } else {  // opposite: turn about any perpendicular axis
      // The cross product with kUp shrinks to nothing when na is nearly vertical, hence the switch
      // to kRight. For a = (1,0,0), b = (-3,0,0), t = 0.5 the axis is +Z, the quarter turn gives
      // (0,1,0), and the blended length 2 makes the result (0,2,0).
      Vec3 axis = std::abs(na.y) < 0.99f ? glm::cross(na, kUp) : glm::cross(na, kRight);
      dir = AxisRotation(kPi * t, glm::normalize(axis)) * na;
    }
  } else {
    dir = na * Cos(theta) + (ortho / ol) * Sin(theta);
  }
  return dir * LerpUnclamped(la, lb, t);
}

Quat AngleAxis(float degrees, const Vec3& axis) {
  Vec3 n = SafeNormalize(axis);
  if (n == Vec3(0)) return kIdentity;
  return AxisRotation(degrees * kDeg2Rad, n);
}

Quat FromEuler(const Vec3& d) {
  // Applied z first, then x, then y: q = qy * qx * qz.
  return AngleAxis(d.y, kUp) * AngleAxis(d.x, kRight) * AngleAxis(d.z, kForward);
}

Vec3 ToEuler(const Quat& qIn) {
  Quat q = glm::normalize(qIn);
  // Rotation matrix of qy*qx*qz; read pitch from the forward axis' y.
  Mat4 m = glm::mat4_cast(q);
  // Column-major: m[c][r]. Forward = column 2, up = column 1, right = column 0.
  float sx = -m[2][1];
  // Rounding can carry the matrix entry just past 1, where Asin returns NaN.
  sx = std::clamp(sx, -1.0f, 1.0f);
  float x = Asin(sx);
  float y, z;
  // Both arguments of each Atan2 carry the cosine of the pitch as a factor. It cancels in the
  // ratio but nears zero as the pitch nears 90 degrees, so from about 89.2 degrees on the other
  // branch is used.
  if (std::abs(sx) < 0.9999f) {
    y = Atan2(m[2][0], m[2][2]);
    z = Atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: put all the turn into yaw.
    y = Atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  return {WrapDegrees(x * kRad2Deg), WrapDegrees(y * kRad2Deg), WrapDegrees(z * kRad2Deg)};
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
  Vec3 f = SafeNormalize(forward);
  if (f == Vec3(0)) return kIdentity;
  Vec3 r = glm::cross(up, f);
  // A zero up vector ends here too, since its cross product is also zero.
  if (glm::length(r) < 1e-6f) {
    // Forward parallel to up: pick any right axis.
    r = glm::cross(std::abs(f.x) < 0.9f ? kRight : kForward, f);
    // This leaves the part of the helper axis that is perpendicular to f. Looking straight up, f =
    // (0,1,0), gives right = +X and then up = -Z.
    r = glm::cross(f, r);
  }
  r = glm::normalize(r);
  Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: right, up, forward
  return glm::normalize(glm::quat_cast(m));
}

float Angle(const Quat& a, const Quat& b) {
  // The dot product is the cosine of half the angle, hence the doubling below. Its absolute value
  // makes q and -q count as equal, and the cap at 1 absorbs rounding before Acos.
  float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
  return 2.0f * Acos(d) * kRad2Deg;
}

float Angle(const Vec3& a, const Vec3& b) {
  float la = glm::length(a), lb = glm::length(b);
  if (la < 1e-8f || lb < 1e-8f) return 0;
  return Acos(std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f)) * kRad2Deg;
}

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
  float angle = Angle(from, to);
  if (angle < 1e-5f) return to;
  // The step becomes a fraction of the arc: 30 degrees of a 90 degree gap is t = 1/3. The cap at 1
  // stops at the target, and the early return above keeps the divisor from being zero.
  return glm::normalize(SlerpShorter(from, to, std::min(1.0f, maxDegrees / angle)));
}

Vec3 Project(const Vec3& v, const Vec3& axis) {
  float l2 = glm::dot(axis, axis);
  if (l2 < 1e-12f) return Vec3(0);
  // Dividing by the squared length makes the axis length cancel: v = (3,4,0) on axis (2,0,0) gives
  // 6 / 4 = 1.5, so (3,0,0).
  return axis * (glm::dot(v, axis) / l2);
}

Vec3 ProjectOnPlane(const Vec3& v, const Vec3& normal) { return v - Project(v, normal); }

Vec3 SafeNormalize(const Vec3& v) {
  float l = glm::length(v);
  return l > 1e-6f ? v / l : Vec3(0);
}

Vec3 ClampMagnitude(const Vec3& v, float maxLength) {
  float l = glm::length(v);
  return l > maxLength && l > 0 ? v * (maxLength / l) : v;
}

float Distance(const Vec3& a, const Vec3& b) { return glm::length(a - b); }
float SqrDistance(const Vec3& a, const Vec3& b) {
  Vec3 d = a - b;
  return glm::dot(d, d);
}

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
  Vec3 d = target - current;
  float l = glm::length(d);
  if (l <= maxDelta || l < 1e-9f) return target;
  return current + d / l * maxDelta;
}

float MoveTowards(float current, float target, float maxDelta) {
  if (std::abs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt, float maxSpeed) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * dt;
  // A rational approximation of exp(-x), the spring's decay over this step; it stays between 0 and
  // 1 for any x from 0 up.
  float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float original = target;
  float maxChange = maxSpeed * smoothTime;
  // The speed limit acts by shortening the offset: with maxSpeed 10 and smoothTime 0.5, an offset
  // of 20 is treated as 5. The working target moves to match, so the overshoot test needs the
  // saved original.
  change = std::clamp(change, -maxChange, maxChange);
  target = current - change;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  // Do not overshoot the original target.
  if ((original - current > 0.0f) == (out > original)) {
    out = original;
    velocity = dt > 0 ? (out - original) / dt : 0;
  }
  return out;
}

Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime, float dt, float maxSpeed) {
  // The vector form: one spring on the whole offset, the speed limit on its length, and the
  // overshoot test on the whole step, so the path stays straight toward the target.
  smoothTime = std::max(1e-4f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * dt;
  float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  // Clamping the length keeps the direction; clamping each component would bend the path.
  Vec3 change = ClampMagnitude(current - target, maxSpeed * smoothTime);
  Vec3 goal = current - change;
  Vec3 temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  Vec3 out = goal + (change + temp) * e;
  // Positive once out lies beyond the target in the direction of travel.
  if (glm::dot(target - current, out - target) > 0) {
    out = target;
    velocity = Vec3(0);
  }
  return out;
}

float Evaluate(Ease ease, float t) {
  // Input outside the range holds at the end values. Results can still leave [0, 1]: OutBack rises
  // to about 1.1 and InBack dips to about -0.1.
  t = Clamp01(t);
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - (2 - 2 * t) * (2 - 2 * t) / 2;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1 - (1 - t) * (1 - t) * (1 - t);
    case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - (2 - 2 * t) * (2 - 2 * t) * (2 - 2 * t) / 2;
    case Ease::InSine: return 1 - Cos(t * kPi / 2);
    case Ease::OutSine: return Sin(t * kPi / 2);
    case Ease::InOutSine: return -(Cos(kPi * t) - 1) / 2;
    case Ease::OutBack: {
      const float c1 = 1.70158f, c3 = c1 + 1;
      const float u = t - 1;
      return 1 + c3 * u * u * u + c1 * u * u;
    }
    case Ease::InBack: {
      const float c1 = 1.70158f, c3 = c1 + 1;
      return c3 * t * t * t - c1 * t * t;
    }
    case Ease::OutBounce: {
      // Four parabolas that meet at height 1. The first reaches it at t = 1 / 2.75, as 7.5625 is
      // 2.75 squared; each later one shifts t to its own centre and adds its lowest height.
      const float n1 = 7.5625f, d1 = 2.75f;
      if (t < 1 / d1) return n1 * t * t;
      if (t < 2 / d1) {
        t -= 1.5f / d1;
        return n1 * t * t + 0.75f;
      }
      if (t < 2.5f / d1) {
        t -= 2.25f / d1;
        return n1 * t * t + 0.9375f;
      }
      t -= 2.625f / d1;
      return n1 * t * t + 0.984375f;
    }
    case Ease::OutElastic: {
      // At t = 1 the formula gives about 1.0005, so the ends are returned exactly.
      if (t == 0 || t == 1) return t;
      const float c4 = (2 * kPi) / 3;
      return Pow(2.0f, -10 * t) * Sin((t * 10 - 0.75f) * c4) + 1;
    }
  }
  return t;
}

Color Color::FromHSV(float h, float s, float v, float a) {
  // Hue is cyclic: 1.25 becomes 0.25 and 1 becomes 0, both red.
  h = h - std::floor(h);
  // hp picks one of six sectors, c is the strongest channel, x the middle one, and m lifts all
  // three to reach v. For h = 0.25 with s = v = 1, hp is 1.5 and x is 0.5, giving (0.5, 1, 0).
  float c = v * s, hp = h * 6.0f, x = c * (1 - std::abs(std::fmod(hp, 2.0f) - 1)), m = v - c;
  float r = 0, g = 0, b = 0;
  if (hp < 1) {
    r = c;
    g = x;
  } else if (hp < 2) {
    r = x;
    g = c;
  } else if (hp < 3) {
    g = c;
    b = x;
  } else if (hp < 4) {
    g = x;
    b = c;
  } else if (hp < 5) {
    r = x;
    b = c;
  } else {
    r = c;
    b = x;
  }
  return {r + m, g + m, b + m, a};
}

static int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool Color::FromHex(const std::string_view& text, Color& out) {
  // These two lengths leave whole digit pairs after the '#', so text[i + 1] stays in bounds. Alpha
  // keeps its 1 when only six digits are given, and out is written only after every digit has
  // parsed.
  if (text.size() != 7 && text.size() != 9) return false;
  if (text[0] != '#') return false;
  float comps[4] = {1, 1, 1, 1};
  for (size_t i = 1, k = 0; i < text.size(); i += 2, ++k) {
    int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
    if (hi < 0 || lo < 0) return false;
    comps[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  out = {comps[0], comps[1], comps[2], comps[3]};
  return true;
}

std::string Color::ToHex6() const {
  // Clamping keeps each channel to two digits, so the text fits buf; 0.5 gives 127.5, rounds to
  // 128 and prints as 80. Alpha is dropped and there is no '#', which FromHex requires.
  auto byte = [](float f) { return static_cast<int>(std::lround(Clamp01(f) * 255.0f)); };
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02X%02X%02X", byte(r), byte(g), byte(b));
  return buf;
}

Color Lerp(const Color& a, const Color& b, float t) {
  t = Clamp01(t);
  return {LerpUnclamped(a.r, b.r, t), LerpUnclamped(a.g, b.g, t), LerpUnclamped(a.b, b.b, t),
          LerpUnclamped(a.a, b.a, t)};
}

}  // namespace pt
