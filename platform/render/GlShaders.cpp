/*
 * Holds GLSL ES 3.0 source text and joins it into complete shaders. The depth, screen, line and
 * full-screen vertex strings carry their own version line and stand alone. The remaining strings
 * are fragments: Vertex and Fragment look up the shader's entry and put a header, a common block
 * and the shader's own code together, in that order. The halves meet by name, so a varying renamed
 * in a vertex string must be renamed in the matching fragment string too. Attribute locations are
 * fixed in the text and have to agree with the vertex layouts bound for drawing.
 */
#include "platform/render/GlShaders.h"

#include <string>

namespace pt::glsl {

namespace {

// The lit shaders' vertex half: the sun's diffuse light, the hemisphere ambient, the shadow map
// coordinate and the fog are worked out per vertex (the meshes are boxes, planes and fine grids,
// so the faces light alike; the sun's projection is orthographic, so its coordinate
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

// A registered shader's prelude that defines WORLD_UV supplies WorldUV(world position) for v_UV.
const char* const kLitMeshVertex = R"(
out float v_Up;  // how much the surface faces up (the Standard shader's cover)
void main() {
  vec4 wp = a_World * vec4(a_Position, 1.0);
  vec3 n = normalize(NormalMatrix(mat3(a_World)) * a_Normal);
  LightVertex(wp.xyz, n);
#ifdef WORLD_UV
  v_UV = WorldUV(wp);
#else
  v_UV = a_UV;
#endif
  v_Up = smoothstep(0.45, 0.75, n.y);
  v_Color = a_Color * a_Tint;
  gl_Position = u_ViewProj * wp;
}
)";

}  // namespace

// Needs no vertex buffer. IDs 0, 1 and 2 give p = (0,0), (2,0) and (0,2), so the clip positions
// are (-1,-1), (3,-1) and (-1,3). That one triangle covers the whole viewport, and v_UV runs from
// 0 to 1 over its visible part.
const char* const kFullScreenVertex = R"(#version 300 es
out vec2 v_UV;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  v_UV = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The attributes sit at the same locations as in the lit vertex shader, so the same buffers can
// feed both. a_World is a mat4 and takes locations 4 to 7, one per column.
const char* const kDepthVertex = R"(#version 300 es
layout(location = 0) in vec3 a_Position;
layout(location = 4) in mat4 a_World;
uniform mat4 u_ViewProj;
void main() { gl_Position = u_ViewProj * (a_World * vec4(a_Position, 1.0)); }
)";

// Writes no colour; the depth comes from the rasteriser. The empty main is still needed, because
// an ES program does not link without a fragment shader.
const char* const kDepthFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

// Positions share the unit of u_ScreenSize, with (0,0) at clip (-1,-1) and y growing upward. With
// a width of 720, x = 360 lands on clip x = 0.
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

// Positions are already in world space, so there is no a_World. The colour stays at location 3, as
// in the lit vertex shader.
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

}  // namespace

// Cover is mixed in before Lit, so it is lit and shadowed like the surface, while emission is
// added afterwards and is dimmed by fog only. At n.y = 0.6 the vertex half gives v_Up = 0.5, so a
// _CoverAmount of 0.8 mixes in 40% cover. Alpha takes no part in cover, light or fog.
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

// Leaves out Lit but still goes through Fogged, so unlit surfaces fade into the distance with the
// lit ones.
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

namespace {

// Takes the place of kLitCommon for full-screen shaders. The precision line has to precede the
// float declarations, since ES fragment shaders have no default float precision.
const char* const kFullScreenCommon = R"(
precision highp float;
in vec2 v_UV;
out vec4 o_Color;
uniform sampler2D _MainTex;
uniform sampler2D _CameraDepthTexture;
uniform vec4 u_CameraParams;
)";

}  // namespace

const char* const kBlit = R"(
uniform vec4 _Color;
void main() { o_Color = texture(_MainTex, v_UV) * _Color; }
)";

namespace {
// The version line must be the very first text of a shader, and the defines must precede the
// blocks that test them, so this result always goes in front. LOCAL_LIGHTS needs both the caller's
// request and the shader's own flag.
std::string Header(const ShaderInfo& info, bool textured, bool lamps = false) {
  std::string h = "#version 300 es\n";
  if (textured) h += "#define TEXTURED 1\n";
  if (lamps && info.lamps) h += "#define LOCAL_LIGHTS 1\n";
  return h;
}
}  // namespace

// When this is false, Fragment returns the same text whether lamps is set or not, so one program
// serves both cases.
bool UsesLamps(ShaderId id) { return GetShaderInfo(id).lamps; }

std::string Vertex(ShaderId id, bool textured) {
  const ShaderInfo& info = GetShaderInfo(id);
  // Returned as it is, because kFullScreenVertex already has a version line and a second one would
  // not compile. The textured flag makes no difference here.
  if (info.fullScreen) return kFullScreenVertex;
  // A vertexMain replaces both the prelude and kLitMeshVertex, so it must write every varying its
  // fragment half reads, v_Up included. Otherwise the prelude is used without a test and must not
  // be null; it comes before kLitMeshVertex so that its WORLD_UV and WorldUV are known there.
  return Header(info, textured) + kLitVertexCommon +
         (info.vertexMain ? std::string(info.vertexMain) : std::string(info.vertexPrelude) + kLitMeshVertex);
}

std::string Fragment(ShaderId id, bool textured, bool lamps) {
  const ShaderInfo& info = GetShaderInfo(id);
  // The common block goes before info.fragment because that code uses its inputs, o_Color and
  // helpers without declaring them.
  return Header(info, textured, lamps) + (info.fullScreen ? kFullScreenCommon : kLitCommon) + info.fragment;
}

}  // namespace pt::glsl
