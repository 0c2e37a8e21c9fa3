#include "game/snow/SnowShaders.h"

namespace pt {
namespace {

constexpr Vec4 kWhite{1, 1, 1, 1};

const ShaderProperty kSurfaceProps[] = {
    {"_TopColor", PropertyType::Color, {0.93f, 0.96f, 1.0f, 1}},
    {"_BottomColor", PropertyType::Color, {0.24f, 0.25f, 0.28f, 1}},
    {"_ImprintTex", PropertyType::Texture, {}},
    {"_Color", PropertyType::Color, kWhite},
    // World x, z of the imprint's corner and 1 / its width, 1 / its depth; zero: the mesh's UVs.
    {"_ImprintRect", PropertyType::Vector, {0, 0, 0, 0}},
};
const ShaderProperty kFieldProps[] = {
    {"_Color", PropertyType::Color, kWhite},                         // deep snow
    {"_ThinColor", PropertyType::Color, {0.72f, 0.78f, 0.88f, 1}},   // thin, refilling snow
    {"_WetColor", PropertyType::Color, {0.2f, 0.22f, 0.26f, 1}},     // cleared, wet road
    {"_TrackColor", PropertyType::Color, {0.62f, 0.66f, 0.76f, 1}},  // multiplies snow along tracks
    {"_ImprintTex", PropertyType::Texture, {}},
    {"_ImprintRect", PropertyType::Vector, {0, 0, 0, 0}},
    {"_AmountTex", PropertyType::Texture, {}},  // set by the field's surface
    {"_AmountTexel", PropertyType::Vector, {1, 1, 1, 0}},
    {"_Heights", PropertyType::Vector, {0.6f, 0.05f, 0, 0}},
};
const ShaderProperty kDepthProps[] = {
    {"_MainTex", PropertyType::Texture, {}},
    // Distance from the depth camera up to the snow surface, world units.
    {"_GroundDistance", PropertyType::Float, {10, 0, 0, 0}},
    // Anything lower than this above the surface leaves a track, world units.
    {"_TrackHeight", PropertyType::Float, {0.5f, 0, 0, 0}},
    // Mirrors the image into the surface's texture space: x flips u, y flips v. A camera
    // looking straight up (rotation [-90, 0, 0]) sees +Z at the bottom: flip v.
    {"_Flip", PropertyType::Vector, {0, 1, 0, 0}},
};
const ShaderProperty kAggregateProps[] = {
    {"_MainTex", PropertyType::Texture, {}},
    {"_MarkTex", PropertyType::Texture, {}},
    // Brightness regained per blit, 0..1.
    {"_RegrowRate", PropertyType::Float, {0.002f, 0, 0, 0}},
};
const ShaderProperty kPaintProps[] = {
    {"_MainTex", PropertyType::Texture, {}},
    {"_UVCoordinate", PropertyType::Vector, {0.5f, 0.5f, 0, 0}},
    {"_Radius", PropertyType::Float, {0.03f, 0, 0, 0}},  // in texture space
    {"_Strength", PropertyType::Float, {1, 0, 0, 0}},
};

// The snow surface's v_UV: the imprint's coordinate from the world position where _ImprintRect
// is set, else the mesh's own.
const char* const kSurfaceVertexPrelude = R"(
#define WORLD_UV 1
uniform vec4 _ImprintRect;
vec2 WorldUV(vec4 wp) { return _ImprintRect.z > 0.0 ? (wp.xz - _ImprintRect.xy) * _ImprintRect.zw : a_UV; }
)";

// The snow field's grid: a_UV is the vertex's place in the amount texture (one texel per cell,
// the amount in red); a_Color and a_Normal.x say which of the texels it reads (itself, +x, -x,
// +z, -z) have a cell, so the surface meets the ground wherever the grid borders no cell. The
// surface rises by the filtered amount; the lighting and the wet road's glint are worked out per
// vertex. v_UV is the imprint's coordinate, v_Color.x the amount (0..1).
const char* const kSnowFieldVertexBody = R"(
uniform sampler2D _AmountTex;
uniform vec4 _AmountTexel;   // 1 / columns, 1 / rows of the texture, cell size, unused
uniform vec4 _Heights;       // full height, base height
uniform vec4 _ImprintRect;   // world x, z of the imprint's corner, 1 / width, 1 / depth
out float v_Glint;
float Lift(vec2 uv, float present) { return present > 0.5 ? texture(_AmountTex, uv).r : 0.0; }
void main() {
  float a = Lift(a_UV, a_Color.x);
  float hx = Lift(a_UV + vec2(_AmountTexel.x, 0.0), a_Color.y) - Lift(a_UV - vec2(_AmountTexel.x, 0.0), a_Color.z);
  float hz = Lift(a_UV + vec2(0.0, _AmountTexel.y), a_Color.w) - Lift(a_UV - vec2(0.0, _AmountTexel.y), a_Normal.x);
  float k = _Heights.x / (2.0 * _AmountTexel.z);
  vec4 wp = a_World * vec4(a_Position + vec3(0.0, _Heights.y + a * _Heights.x, 0.0), 1.0);
  vec3 n = normalize(mat3(a_World) * vec3(-hx * k, 1.0, -hz * k));
  LightVertex(wp.xyz, n);
  v_UV = (wp.xz - _ImprintRect.xy) * _ImprintRect.zw;
  v_Color = vec4(a, 0.0, 0.0, 1.0);
  // The wet road glints in the sun.
  vec3 v = normalize(u_CameraPos - wp.xyz);
  float wet = 1.0 - smoothstep(0.02, 0.12, a);
  v_Glint = pow(max(dot(reflect(-u_SunDir, n), v), 0.0), 24.0) * wet * 0.35;
  gl_Position = u_ViewProj * wp;
}
)";

// v_UV is the imprint's coordinate (from the world position where _ImprintRect is set).
const char* const kSnowSurface = R"(
uniform vec4 _TopColor;
uniform vec4 _BottomColor;
uniform vec4 _Color;
uniform sampler2D _ImprintTex;
void main() {
  float t = texture(_ImprintTex, v_UV).r;
  vec4 albedo = mix(_BottomColor, _TopColor, t) * _Color * v_Color;
  o_Color = vec4(Fogged(Lit(albedo.rgb)), albedo.a);
}
)";

// A snow field's grid: lifted by the cell amounts (bilinear, so lanes get soft banks), white
// where deep, thin and grey while refilling, dark and wet where cleared (per pixel, so the banks
// keep a crisp edge), darkened along the imprint's tracks; lit and glinting per vertex.
const char* const kSnowField = R"(
uniform vec4 _Color;
uniform vec4 _ThinColor;
uniform vec4 _WetColor;
uniform vec4 _TrackColor;
uniform sampler2D _ImprintTex;
uniform vec3 u_SunColor;
in float v_Glint;
void main() {
  float a = v_Color.x;
  // A little under white, so the sun still shades the banks instead of clipping them.
  vec3 snow = mix(_ThinColor.rgb, _Color.rgb, smoothstep(0.35, 0.9, a)) * 0.86;
  vec3 albedo = mix(_WetColor.rgb, snow, smoothstep(0.02, 0.3, a));
  float track = texture(_ImprintTex, v_UV).r;
  // Ruts on the wet road, dents in the snow; thickening snow covers them.
  albedo *= mix(vec3(1.0), _TrackColor.rgb, (1.0 - track) * (1.0 - 0.6 * smoothstep(0.5, 1.0, a)));
  vec3 c = Lit(albedo) + u_SunColor * v_Glint;
  o_Color = vec4(Fogged(c), 1.0);
}
)";

// Depth camera under the snow looking up: black where something touches the surface (within
// 0.1: tyres, paws), grey where it hangs a little higher, up to _TrackHeight (the plow's edge
// scrapes a lighter mark, so the ruts inside the plowed lane read), white elsewhere (and where
// nothing is seen).
const char* const kImprintDepth = R"(
uniform float _GroundDistance;
uniform float _TrackHeight;
uniform vec4 _Flip;
void main() {
  vec2 uv = mix(v_UV, 1.0 - v_UV, _Flip.xy);
  float z = texture(_CameraDepthTexture, uv).r;
  float n = u_CameraParams.x, f = u_CameraParams.y;
  float d = u_CameraParams.z > 0.5 ? mix(n, f, z) : (2.0 * n * f) / (f + n - (z * 2.0 - 1.0) * (f - n));
  float above = d - _GroundDistance;
  float mark = 1.0;
  if (z < 1.0 && above > -0.05 && above < _TrackHeight)
    mark = above < 0.1 ? 0.0 : mix(0.4, 0.8, (above - 0.1) / max(_TrackHeight - 0.1, 1e-3));
  o_Color = vec4(vec3(mark), 1.0);
}
)";

// Regrows the imprint toward white and stamps the new marks of _MarkTex into it.
const char* const kImprintAggregate = R"(
uniform sampler2D _MarkTex;
uniform float _RegrowRate;
void main() {
  float v = min(texture(_MainTex, v_UV).r + _RegrowRate, texture(_MarkTex, v_UV).r);
  o_Color = vec4(vec3(clamp(v, 0.0, 1.0)), 1.0);
}
)";

// Darkens a round spot of radius _Radius around _UVCoordinate.
const char* const kImprintPaint = R"(
uniform vec4 _UVCoordinate;
uniform float _Radius;
uniform float _Strength;
void main() {
  vec4 c = texture(_MainTex, v_UV);
  float d = distance(v_UV, _UVCoordinate.xy);
  float k = (1.0 - smoothstep(_Radius * 0.6, _Radius, d)) * _Strength;
  o_Color = vec4(c.rgb * (1.0 - k), c.a);
}
)";

// A full registry has logged its error; the material then draws as Standard.
ShaderId Register(const ShaderInfo& info) { return RegisterShader(info).value_or(ShaderId::Standard); }

}  // namespace

const SnowShaderIds& SnowShaders() {
  static const SnowShaderIds ids{
      Register({"SnowSurface", kSurfaceProps, false, true, kSnowSurface, nullptr, kSurfaceVertexPrelude}),
      Register({"ImprintDepth", kDepthProps, true, false, kImprintDepth}),
      Register({"ImprintAggregate", kAggregateProps, true, false, kImprintAggregate}),
      Register({"ImprintPaint", kPaintProps, true, false, kImprintPaint}),
      Register({"SnowField", kFieldProps, false, true, kSnowField, kSnowFieldVertexBody}),
  };
  return ids;
}

}  // namespace pt
