#pragma once
// GLSL ES 3.0 sources of the engine's shaders and how a shader's halves are put together
// (private to the render layer).
#include <string>

#include "platform/render/ShaderLibrary.h"

namespace pt::glsl {

// Vertex shader of the shadow pass: the position only, world matrix per instance.
extern const char* const kDepthVertex;
// Vertex shader of full-screen passes: one triangle from gl_VertexID.
extern const char* const kFullScreenVertex;
extern const char* const kDepthFragment;
extern const char* const kScreenVertex;
extern const char* const kScreenFragment;
extern const char* const kLinesVertex;
extern const char* const kLinesFragment;
// The fragment halves of the engine's own mesh and full-screen shaders (see ShaderLibrary.h).
extern const char* const kStandard;
extern const char* const kUnlit;
extern const char* const kBlit;
// The vertex and fragment shaders of a registered shader; `textured` (Standard and Unlit) samples
// "_MainTex", the untextured form skips the lookup. `lamps` adds the local lights to the shaders
// that light (see UsesLamps); a draw no lamp reaches uses the form without them.
std::string Vertex(ShaderId id, bool textured);
std::string Fragment(ShaderId id, bool textured, bool lamps);
// Whether the shader's light sums the local lamps (and so has a form with and one without).
bool UsesLamps(ShaderId id);

}  // namespace pt::glsl
