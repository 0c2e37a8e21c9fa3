#pragma once
// Procedural low-poly, flat-shaded primitives: every face has its own vertices and face normal.
// All fit the unit cube centred at the origin unless said otherwise; templates scale them.
#include <string_view>

#include "platform/render/MeshData.h"

namespace pt {

enum class PrimitiveType { Box, Sphere, Cylinder, Cone, Wedge, Plane, Prism };
inline constexpr int kPrimitiveTypeCount = 7;

// "Box", "Sphere", ... as used in scene data.
std::string_view PrimitiveName(PrimitiveType type);

// 1 x 1 x 1 box; 12 triangles.
MeshData BuildBox();
// Sphere of diameter 1 from `segments` slices around Y (at least 3) and `rings` bands (at
// least 2); 2 * segments * (rings - 1) triangles.
MeshData BuildSphere(int segments = 12, int rings = 8);
// Cylinder of diameter 1 and height 1 along Y; 4 * segments triangles.
MeshData BuildCylinder(int segments = 16);
// Cone with a base of diameter 1 at y = -0.5 and its apex at y = +0.5; 2 * segments triangles.
MeshData BuildCone(int segments = 16);
// Ramp in the unit cube: full height at the back (z = -0.5), sloping down to the front bottom
// edge (z = +0.5); 8 triangles.
MeshData BuildWedge();
// 1 x 1 square in XZ at y = 0 facing +Y, u along +X and v along +Z, split into
// subdivisions x subdivisions quads (at least 1); one-sided.
MeshData BuildPlane(int subdivisions = 1);
// Triangular prism in the unit cube: a ridge along X at the top (y = +0.5, z = 0), two slopes
// down to the bottom edges at z = -0.5 and +0.5, triangular ends facing -X and +X; 8 triangles.
MeshData BuildPrism();
// The primitive with its default detail.
MeshData BuildPrimitive(PrimitiveType type);

}  // namespace pt
