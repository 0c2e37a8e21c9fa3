#pragma once
// Math types and helpers for the whole game, over GLM.
// Axes: +Y up, +Z forward, +X right. A positive yaw turns forward toward right, so heading 0
// faces +Z and 90 faces +X. Euler angles are degrees, applied z, then x, then y.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <string_view>

namespace pt {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

inline const Vec3 kUp{0, 1, 0};
inline const Vec3 kForward{0, 0, 1};
inline const Vec3 kRight{1, 0, 0};
inline const Quat kIdentity{1, 0, 0, 0};

// Sine, cosine, arc tangents and powers of our own (platform/core/FixedMath.cpp), for everything
// the game's play depends on: the same bits on every target and C library, within a float step
// of the exact value (Pow: two steps). Radians. Drawing and sound may use the standard ones.
float Sin(float x);
float Cos(float x);
float Atan2(float y, float x);
float Asin(float x);  // NaN outside [-1, 1]
float Acos(float x);
float Pow(float x, float y);

// Unclamped linear interpolation a + (b - a) * t.
float LerpUnclamped(float a, float b, float t);
Vec3 LerpUnclamped(const Vec3& a, const Vec3& b, float t);
// Interpolation with t clamped to [0, 1].
float Lerp(float a, float b, float t);
Vec3 Lerp(const Vec3& a, const Vec3& b, float t);
Vec4 Lerp(const Vec4& a, const Vec4& b, float t);
float Clamp01(float v);
float InverseLerp(float a, float b, float v);
// Angle interpolation along the shortest way, degrees.
float LerpAngle(float a, float b, float t);
// Signed shortest difference b - a in (-180, 180], degrees.
float DeltaAngle(float a, float b);
// Wraps degrees into [0, 360).
float WrapDegrees(float deg);

// Spherical interpolation of rotations (t clamped; the unclamped form runs on past either end),
// and normalised lerp of vectors.
Quat Slerp(const Quat& a, const Quat& b, float t);
Quat SlerpUnclamped(const Quat& a, const Quat& b, float t);
Vec3 Nlerp(const Vec3& a, const Vec3& b, float t);
// Spherical interpolation of directions: rotates a toward b and blends the lengths.
Vec3 SlerpVector(const Vec3& a, const Vec3& b, float t);

// Rotation from Euler degrees (x pitch, y yaw, z roll), applied z, then x, then y.
Quat FromEuler(const Vec3& degrees);
// Euler degrees of a rotation, each in [0, 360).
Vec3 ToEuler(const Quat& q);
// Rotation of `degrees` about `axis` (axis need not be normalised).
Quat AngleAxis(float degrees, const Vec3& axis);
// Rotation whose forward (+Z) is `forward` and whose up is as close to `up` as possible.
// A zero forward gives the identity.
Quat LookRotation(const Vec3& forward, const Vec3& up = kUp);
// Rotates `from` toward `to` by at most maxDegrees.
Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);
// Angle between two rotations, degrees.
float Angle(const Quat& a, const Quat& b);
// Angle between two vectors, degrees, in [0, 180].
float Angle(const Vec3& a, const Vec3& b);

// Projection of v onto the line along axis (axis need not be normalised; zero axis gives zero).
Vec3 Project(const Vec3& v, const Vec3& axis);
// v with its component along the plane normal removed.
Vec3 ProjectOnPlane(const Vec3& v, const Vec3& normal);
// Normalised v, or zero when v is (nearly) zero.
Vec3 SafeNormalize(const Vec3& v);
Vec3 ClampMagnitude(const Vec3& v, float maxLength);
float Distance(const Vec3& a, const Vec3& b);
float SqrDistance(const Vec3& a, const Vec3& b);
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta);
float MoveTowards(float current, float target, float maxDelta);

// Critically damped spring toward target. velocity is carried between calls; smoothTime in
// seconds (clamped to at least 1e-4); dt the frame time; maxSpeed limits the change rate. The
// vector form springs the whole offset at once and never passes the target.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt, float maxSpeed = 1e30f);
Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime, float dt,
                float maxSpeed = 1e30f);

// Ease functions on t in [0, 1].
enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InSine,
  OutSine,
  InOutSine,
  OutBack,
  InBack,
  OutBounce,
  OutElastic
};
float Evaluate(Ease ease, float t);

// An RGBA colour with components in [0, 1].
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  bool operator==(const Color&) const = default;
  static Color FromHSV(float h, float s, float v, float a = 1);  // h, s, v in [0, 1]
  // "#RRGGBB" or "#RRGGBBAA"; false on anything else.
  static bool FromHex(const std::string_view& text, Color& out);
  // Six upper-case hexadecimal digits of r, g, b.
  std::string ToHex6() const;
};
Color Lerp(const Color& a, const Color& b, float t);

}  // namespace pt
