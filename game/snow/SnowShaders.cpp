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
const ShaderProperty kFlakeProps[] = {
    {"_Color", PropertyType::Color, kWhite},
    // Distances from the camera, world units: a flake is invisible nearer than x, whole past y.
    {"_NearFade", PropertyType::Vector, {1.5f, 4, 0, 0}},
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
// vertex. v_UV is the imprint's coordinate; v_Color: x the amount (0..1), y how far the vertex
// lies at the foot of a higher neighbour (the bank's shadow), z the rim light of a bank's slope.
const char* const kSnowFieldVertexBody = R"(
uniform sampler2D _AmountTex;
uniform vec4 _AmountTexel;   // 1 / columns, 1 / rows of the texture, cell size, unused
uniform vec4 _Heights;       // full height, base height
uniform vec4 _ImprintRect;   // world x, z of the imprint's corner, 1 / width, 1 / depth
out float v_Glint;
float Lift(vec2 uv, float present) { return present > 0.5 ? texture(_AmountTex, uv).r : 0.0; }
void main() {
  float a = Lift(a_UV, a_Color.x);
  float ax = Lift(a_UV + vec2(_AmountTexel.x, 0.0), a_Color.y), bx = Lift(a_UV - vec2(_AmountTexel.x, 0.0), a_Color.z);
  float az = Lift(a_UV + vec2(0.0, _AmountTexel.y), a_Color.w), bz = Lift(a_UV - vec2(0.0, _AmountTexel.y), a_Normal.x);
  float k = _Heights.x / (2.0 * _AmountTexel.z);
  vec4 wp = a_World * vec4(a_Position + vec3(0.0, _Heights.y + a * _Heights.x, 0.0), 1.0);
  // The banks are low (0.6 over a cell); their slope is shaded steeper than it is so it reads.
  vec3 n = normalize(mat3(a_World) * vec3(-(ax - bx) * k * 2.5, 1.0, -(az - bz) * k * 2.5));
  LightVertex(wp.xyz, n);
  v_UV = (wp.xz - _ImprintRect.xy) * _ImprintRect.zw;
  vec3 v = normalize(u_CameraPos - wp.xyz);
  float foot = clamp(max(max(ax, bx), max(az, bz)) - a, 0.0, 1.0) * (1.0 - a);
  float slope = clamp(length(vec2(ax - bx, az - bz)), 0.0, 1.0);
  float rim = pow(1.0 - max(dot(n, v), 0.0), 2.0) * slope * smoothstep(0.3, 0.7, a);
  v_Color = vec4(a, foot, rim, 1.0);
  // The wet road glints in the sun.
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

// A snow field's grid, per pixel: where the amount passes a threshold that a grain noise of the
// world position varies, the road gives way to snow with a crisp, slightly ragged edge (the
// bank's edge in a plowed lane); a refilling lane is a white dusting that thickens (fresh snow
// settling in clumps), never a grey film. The bank's foot is a little darker, its slope's rim a
// little brighter, deep snow glitters faintly. On the cleared road the tracks read as dark wet
// ruts, the plow's scrape as a lighter trace; in the snow as dents; settling snow covers both.
const char* const kSnowField = R"(
uniform vec4 _Color;
uniform vec4 _ThinColor;
uniform vec4 _WetColor;
uniform vec4 _TrackColor;
uniform sampler2D _ImprintTex;
uniform vec3 u_SunColor;
uniform vec3 u_CameraPos;
in float v_Glint;
// A hash without sines (cheap on every GPU, exact enough for world coordinates of a level).
float Hash(vec2 p) {
  vec3 q = fract(vec3(p.xyx) * 0.1031);
  q += dot(q, q.yzx + 33.33);
  return fract((q.x + q.y) * q.z);
}
float Grain(vec2 p) {
  vec2 i = floor(p), f = fract(p);
  f = f * f * (3.0 - 2.0 * f);
  return mix(mix(Hash(i), Hash(i + vec2(1.0, 0.0)), f.x), mix(Hash(i + vec2(0.0, 1.0)), Hash(i + vec2(1.0, 1.0)), f.x), f.y);
}
void main() {
  float a = v_Color.x;
  // Grains of about half a unit read as clumps from the play camera; the edge's width follows the
  // amount's change across a pixel, so a thin, refilling lane blends rather than flickering as
  // pixel-sized noise.
  float edge = 0.03 + 0.16 * Grain(v_WorldPos.xz * 2.5);
  float width = max(0.012, fwidth(a - edge));
  float cover = smoothstep(edge - width, edge + width, a);
  float track = texture(_ImprintTex, v_UV).r;
  // Fresh snow is nearly white; deep snow a little under white, so the sun still shades the banks.
  vec3 snow = mix(mix(_Color.rgb, _ThinColor.rgb, 0.3), _Color.rgb, smoothstep(0.3, 0.8, a)) * 0.88;
  snow *= mix(vec3(1.0), _TrackColor.rgb, (1.0 - track) * (1.0 - 0.6 * smoothstep(0.45, 0.95, a)));
  // The tyres (black in the imprint) leave dark wet ruts on the road, the plow's scrape (grey) a
  // lighter wet trace; both fade evenly back to the road as the imprint regrows (a brightness
  // band on the way back drew every fading track as a ring); between the clumps the first flakes
  // veil the road.
  float rut = 1.0 - smoothstep(0.0, 1.0, track);
  vec3 wet = _WetColor.rgb * (1.0 - 0.35 * rut);
  vec3 road = mix(wet, snow * 0.8, smoothstep(0.0, 0.2, a) * 0.45);
  // The bank's foot: the road beside it lies in its shadow, the snow's own slope only a little.
  vec3 albedo = mix(road * (1.0 - 0.4 * v_Color.y), snow * (1.0 - 0.08 * v_Color.y), cover);
  // Glitter: a rare texel of deep snow catches the sun, and which one changes as the view moves.
  vec2 cell = floor(v_WorldPos.xz * 7.0);
  float glitter = step(0.992, Hash(cell + floor(u_CameraPos.xz * 1.5) * 17.0)) * smoothstep(0.6, 0.9, a);
  vec3 c = Lit(albedo) + u_SunColor * (v_Glint * (1.0 - cover) + v_Color.z * 0.3 + glitter * 0.6);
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

// Regrows the imprint toward white and stamps the new marks of _MarkTex into it. Red holds the
// brightness, green the fraction of red's next 8-bit step, so a regrowth far below 1/255 a blit
// (tracks that fade over half a minute) is not lost to rounding; readers look at red alone.
const char* const kImprintAggregate = R"(
uniform sampler2D _MarkTex;
uniform float _RegrowRate;
void main() {
  vec2 old = texture(_MainTex, v_UV).rg;
  float v = min(min(old.r + old.g / 255.0, 1.0) + _RegrowRate, texture(_MarkTex, v_UV).r);
  float steps = clamp(v, 0.0, 1.0) * 255.0;
  float whole = floor(steps + 1e-3);
  o_Color = vec4(whole / 255.0, clamp(steps - whole, 0.0, 1.0), whole / 255.0, 1.0);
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

// A particle as a soft round flake: the quad's corners are transparent, so a flake is a dot of
// its world size, never a square; flakes about to pass the camera fade out instead of filling a
// close-up. Unlit (the colour comes from the particle), fogged like the scene.
const char* const kSnowFlake = R"(
uniform vec4 _Color;
uniform vec4 _NearFade;
uniform vec3 u_CameraPos;
void main() {
  vec2 d = v_UV * 2.0 - 1.0;
  float disc = 1.0 - smoothstep(0.15, 1.0, dot(d, d));
  float near = smoothstep(_NearFade.x, _NearFade.y, distance(v_WorldPos, u_CameraPos));
  vec4 c = _Color * v_Color;
  o_Color = vec4(Fogged(c.rgb), c.a * disc * near);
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
      Register({"SnowFlake", kFlakeProps, false, false, kSnowFlake}),
  };
  return ids;
}

}  // namespace pt
