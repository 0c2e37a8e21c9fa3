#pragma once
// GLSL ES 3.0 sources of the built-in shaders (private to the GL backend).
#include <string>

#include "platform/render/ShaderLibrary.h"

namespace pt::glsl {

// Vertex shader of every mesh shader: world matrix and tint per instance.
extern const char* const kMeshVertex;
// Vertex shader of the snow field grid (ShaderId::SnowField).
extern const char* const kSnowFieldVertex;
// Vertex shader of full-screen passes: one triangle from gl_VertexID.
extern const char* const kFullScreenVertex;
extern const char* const kDepthFragment;
extern const char* const kScreenVertex;
extern const char* const kScreenFragment;
extern const char* const kLinesVertex;
extern const char* const kLinesFragment;
// The fragment shader of a built-in shader.
std::string Fragment(ShaderId id);

}  // namespace pt::glsl
