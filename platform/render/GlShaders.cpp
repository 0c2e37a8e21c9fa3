#include "platform/render/GlShaders.h"

#include <string>

namespace pt::glsl {

namespace {

// The lit shaders' vertex half: the sun's diffuse light, the hemisphere ambient, the shadow map
// coordinate and the fog are worked out per vertex (the meshes are boxes, planes and a fine snow
// grid, so the faces light alike; the sun's projection is orthographic, so its coordinate
// interpolates exactly, and the fog grows with the depth along the view, which is linear in the
// position, so even a wide plane's corners interpolate it exactly) and only interpolated per
// pixel; the shadow test, local lights and textures stay per pixel.
const char* const kLitVertexCommon = R"(
precision highp float;
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_UV;
layout(location = 3) in vec4 a_Color;
layout(location = 4) in mat4 a_World;
layout(location = 8) in vec4 a_Tint;
uniform mat4 u_ViewProj;
uniform vec3 u_SunDir;
uniform vec3 u_SunColor;
uniform vec3 u_AmbientSky;
uniform vec3 u_AmbientGround;
uniform mat4 u_ShadowMatrix;
uniform vec3 u_CameraPos;
uniform vec3 u_CameraForward;
uniform vec3 u_FogParams;  // start, end, on
out vec3 v_WorldPos;
out vec3 v_Normal;
out vec2 v_UV;
out vec4 v_Color;
out vec3 v_Ambient;    // hemisphere ambient
out vec3 v_Sun;        // sun colour x n.l, shadowed per pixel
out vec3 v_ShadowPos;  // place in the shadow map
out float v_Fog;       // the fog's share, clamped per pixel
// The normal matrix, the inverse transpose up to scale: its columns are the cofactors, three
// cross products instead of a full inverse in every vertex; the sign keeps mirrored meshes' normals
// outward.
mat3 NormalMatrix(mat3 m) {
  mat3 c = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
  return dot(m[0], c[0]) < 0.0 ? -c : c;
}
void LightVertex(vec3 wp, vec3 n) {
  v_WorldPos = wp;
  v_Normal = n;
  float depth = dot(wp - u_CameraPos, u_CameraForward);
  v_Fog = u_FogParams.z > 0.5 ? (depth - u_FogParams.x) / max(u_FogParams.y - u_FogParams.x, 1e-3) : 0.0;
  v_Ambient = mix(u_AmbientGround, u_AmbientSky, n.y * 0.5 + 0.5);
  v_Sun = u_SunColor * max(dot(n, u_SunDir), 0.0);
  vec4 sp = u_ShadowMatrix * vec4(wp + n * 0.05, 1.0);
  v_ShadowPos = sp.xyz / sp.w;
}
)";

const char* const kLitMeshVertex = R"(
#ifdef SNOW_SURFACE
uniform vec4 _ImprintRect;
#endif
out float v_Up;  // how much the surface faces up (the Standard shader's snow cover)
void main() {
  vec4 wp = a_World * vec4(a_Position, 1.0);
  vec3 n = normalize(NormalMatrix(mat3(a_World)) * a_Normal);
  LightVertex(wp.xyz, n);
#ifdef SNOW_SURFACE
  v_UV = _ImprintRect.z > 0.0 ? (wp.xz - _ImprintRect.xy) * _ImprintRect.zw : a_UV;
#else
  v_UV = a_UV;
#endif
  v_Up = smoothstep(0.45, 0.75, n.y);
  v_Color = a_Color * a_Tint;
  gl_Position = u_ViewProj * wp;
}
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

}  // namespace

const char* const kFullScreenVertex = R"(#version 300 es
out vec2 v_UV;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  v_UV = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kDepthVertex = R"(#version 300 es
layout(location = 0) in vec3 a_Position;
layout(location = 4) in mat4 a_World;
uniform mat4 u_ViewProj;
void main() { gl_Position = u_ViewProj * (a_World * vec4(a_Position, 1.0)); }
)";

const char* const kDepthFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

const char* const kScreenVertex = R"(#version 300 es
layout(location = 0) in vec2 a_Position;
layout(location = 1) in vec2 a_UV;
layout(location = 2) in vec4 a_Color;
uniform vec2 u_ScreenSize;
out vec2 v_UV;
out vec4 v_Color;
void main() {
  v_UV = a_UV;
  v_Color = a_Color;
  gl_Position = vec4(a_Position / u_ScreenSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kScreenFragment = R"(#version 300 es
precision mediump float;
in vec2 v_UV;
in vec4 v_Color;
uniform sampler2D _MainTex;
out vec4 o_Color;
void main() { o_Color = texture(_MainTex, v_UV) * v_Color; }
)";

const char* const kLinesVertex = R"(#version 300 es
layout(location = 0) in vec3 a_Position;
layout(location = 3) in vec4 a_Color;
uniform mat4 u_ViewProj;
out vec4 v_Color;
void main() {
  v_Color = a_Color;
  gl_Position = u_ViewProj * vec4(a_Position, 1.0);
}
)";

const char* const kLinesFragment = R"(#version 300 es
precision mediump float;
in vec4 v_Color;
out vec4 o_Color;
void main() { o_Color = v_Color; }
)";

namespace {

// Shared by the lit shaders: the interpolated sun, ambient and fog, one shadow-map comparison,
// the local lights that reach the draw (in the lamps form).
const char* const kLitCommon = R"(

precision highp float;
precision highp sampler2DShadow;
in vec3 v_WorldPos;
in vec3 v_Normal;
in vec2 v_UV;
in vec4 v_Color;
in vec3 v_Ambient;
in vec3 v_Sun;
in vec3 v_ShadowPos;
in float v_Fog;
out vec4 o_Color;
uniform vec3 u_FogColor;
uniform vec3 u_ShadowParams;
uniform sampler2DShadow u_ShadowMap;
uniform int u_LightCount;
uniform vec4 u_LightPos[4];
uniform vec4 u_LightDir[4];
uniform vec4 u_LightColor[4];

float SunShadow() {
  if (u_ShadowParams.z < 0.5) return 1.0;
  vec3 p = v_ShadowPos;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  // One comparison sample: the map's linear filter gives a 2 x 2 soft edge for free.
  return 1.0 - u_ShadowParams.x * (1.0 - texture(u_ShadowMap, p));
}

vec3 Lit(vec3 albedo) {
  vec3 light = v_Ambient;
  if (v_Sun.r + v_Sun.g + v_Sun.b > 0.0) light += v_Sun * SunShadow();
#ifdef LOCAL_LIGHTS
  // Only in the form for draws a lamp reaches: the software GL runs every step of the loop for
  // every pixel whatever the count, which doubled the cost of a daylight frame.
  if (u_LightCount > 0) {
    vec3 n = normalize(v_Normal);
    for (int i = 0; i < 4; ++i) {
      if (i >= u_LightCount) break;
      vec3 d = u_LightPos[i].xyz - v_WorldPos;
      float dist = length(d);
      vec3 l = d / max(dist, 1e-4);
      float fall = clamp(1.0 - dist / u_LightPos[i].w, 0.0, 1.0);
      fall *= fall;
      if (u_LightDir[i].w > -1.5) {
        float c = dot(-l, u_LightDir[i].xyz);
        fall *= smoothstep(u_LightDir[i].w, u_LightColor[i].w, c);
      }
      light += u_LightColor[i].rgb * fall * max(dot(n, l), 0.0);
    }
  }
#endif
  return albedo * light;
}

vec3 Fogged(vec3 c) { return mix(c, u_FogColor, clamp(v_Fog, 0.0, 1.0)); }
)";

const char* const kStandard = R"(
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform vec4 _EmissionColor;
uniform vec4 _CoverColor;
uniform float _CoverAmount;
in float v_Up;
void main() {
  vec4 albedo = _Color * v_Color;
#ifdef TEXTURED
  albedo *= texture(_MainTex, v_UV);
#endif
  albedo.rgb = mix(albedo.rgb, _CoverColor.rgb, _CoverAmount * v_Up);
  vec3 c = Lit(albedo.rgb) + _EmissionColor.rgb;
  o_Color = vec4(Fogged(c), albedo.a);
}
)";

const char* const kUnlit = R"(
uniform vec4 _Color;
uniform sampler2D _MainTex;
void main() {
  vec4 c = _Color * v_Color;
#ifdef TEXTURED
  c *= texture(_MainTex, v_UV);
#endif
  o_Color = vec4(Fogged(c.rgb), c.a);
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

const char* const kFullScreenCommon = R"(
precision highp float;
in vec2 v_UV;
out vec4 o_Color;
uniform sampler2D _MainTex;
uniform sampler2D _CameraDepthTexture;
uniform vec4 u_CameraParams;
)";

const char* const kBlit = R"(
uniform vec4 _Color;
void main() { o_Color = texture(_MainTex, v_UV) * _Color; }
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

}  // namespace

namespace {
std::string Header(ShaderId id, bool textured, bool lamps = false) {
  std::string h = "#version 300 es\n";
  if (textured) h += "#define TEXTURED 1\n";
  if (lamps && UsesLamps(id)) h += "#define LOCAL_LIGHTS 1\n";
  if (id == ShaderId::SnowSurface) h += "#define SNOW_SURFACE 1\n";
  return h;
}
bool IsLit(ShaderId id) {
  return id == ShaderId::Standard || id == ShaderId::Unlit || id == ShaderId::SnowSurface || id == ShaderId::SnowField;
}
}  // namespace

bool UsesLamps(ShaderId id) {
  return id == ShaderId::Standard || id == ShaderId::SnowSurface || id == ShaderId::SnowField;
}

std::string Vertex(ShaderId id, bool textured) {
  if (GetShaderInfo(id).fullScreen) return kFullScreenVertex;
  return Header(id, textured) + kLitVertexCommon + (id == ShaderId::SnowField ? kSnowFieldVertexBody : kLitMeshVertex);
}

std::string Fragment(ShaderId id, bool textured, bool lamps) {
  const char* body = kBlit;
  switch (id) {
    case ShaderId::Standard: body = kStandard; break;
    case ShaderId::Unlit: body = kUnlit; break;
    case ShaderId::SnowSurface: body = kSnowSurface; break;
    case ShaderId::Blit: body = kBlit; break;
    case ShaderId::ImprintDepth: body = kImprintDepth; break;
    case ShaderId::ImprintAggregate: body = kImprintAggregate; break;
    case ShaderId::ImprintPaint: body = kImprintPaint; break;
    case ShaderId::SnowField: body = kSnowField; break;
  }
  return Header(id, textured, lamps) + (IsLit(id) ? kLitCommon : kFullScreenCommon) + body;
}

}  // namespace pt::glsl
