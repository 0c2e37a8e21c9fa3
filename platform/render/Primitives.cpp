/*
 * Generates vertex and index data for the built-in shapes in code. BuildPrimitive picks a builder
 * by type; each builder starts from an empty MeshData and appends quads and triangles whose
 * corners run clockwise as seen from outside, and that order decides which way a face points.
 * Flat-faced shapes share AddBoxFace, while the cylinder and cone walk around the Y axis with
 * SegmentAt. Nothing is kept between calls, so the result depends on the arguments alone.
 */
#include "platform/render/Primitives.h"

#include <algorithm>
#include <cmath>

namespace pt {
namespace {

constexpr float kHalf = 0.5f;

// A face of the box: its centre, outward normal and the up direction of a viewer facing it.
void AddBoxFace(MeshData& m, const Vec3& normal, const Vec3& up) {
  // `up` must be a unit vector perpendicular to `normal`, or the cross product shrinks and the
  // face collapses. For normal +Z and up +Y, `right` is -X, so the corners run bottom left, top
  // left, top right, bottom right for a viewer in front of the face.
  Vec3 c = normal * kHalf;
  Vec3 right = glm::cross(up, -normal);
  Vec3 r = right * kHalf, u = up * kHalf;
  m.AddQuad(c - r - u, c - r + u, c + r + u, c + r - u);
}

// Point on a unit-diameter ring at height y; heading 0 is +Z, 90 degrees is +X.
Vec3 RingPoint(float radius, float y, float angle) { return {radius * std::sin(angle), y, radius * std::cos(angle)}; }

// One side segment of a round primitive: its angles, texture u range and bottom-ring corners.
struct Segment {
  float a0, a1, u0, u1;
  Vec3 b0, b1;
};
Segment SegmentAt(int s, int segments) {
  Segment g;
  // The last segment ends at u = 1 instead of wrapping to 0, so the texture does not run backwards
  // across it. With 16 segments, s = 4 gives u 0.25 to 0.3125 and a0 of 90 degrees, so b0 is about
  // (0.5, -0.5, 0).
  g.u0 = static_cast<float>(s) / static_cast<float>(segments);
  g.u1 = static_cast<float>(s + 1) / static_cast<float>(segments);
  g.a0 = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
  g.a1 = 2.0f * kPi * static_cast<float>(s + 1) / static_cast<float>(segments);
  g.b0 = RingPoint(kHalf, -kHalf, g.a0);
  g.b1 = RingPoint(kHalf, -kHalf, g.a1);
  return g;
}
// Cap texture coordinates: the unit disc seen from above.
Vec2 CapUv(const Vec3& p) { return Vec2(p.x + kHalf, p.z + kHalf); }

}  // namespace

// The same strings stand in EnumNames<PrimitiveType> in RenderCodecs.h, so a new primitive has to
// be added in both. The views point at literals and stay valid.
std::string_view PrimitiveName(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Box: return "Box";
    case PrimitiveType::Sphere: return "Sphere";
    case PrimitiveType::Cylinder: return "Cylinder";
    case PrimitiveType::Cone: return "Cone";
    case PrimitiveType::Wedge: return "Wedge";
    case PrimitiveType::Plane: return "Plane";
    case PrimitiveType::Prism: return "Prism";
  }
  return "";
}

MeshData BuildBox() {
  MeshData m;
  AddBoxFace(m, {0, 0, 1}, kUp);
  AddBoxFace(m, {0, 0, -1}, kUp);
  AddBoxFace(m, {1, 0, 0}, kUp);
  AddBoxFace(m, {-1, 0, 0}, kUp);
  // The top and bottom faces need another up direction, because one parallel to the normal gives a
  // zero cross product.
  AddBoxFace(m, {0, 1, 0}, kForward);
  AddBoxFace(m, {0, -1, 0}, kForward);
  return m;
}

MeshData BuildSphere(int segments, int rings) {
  segments = std::max(segments, 3);
  // Two rings are the minimum because the first and last ring are each a fan of triangles around a
  // pole; a single ring would have to be both.
  rings = std::max(rings, 2);
  MeshData m;
  auto point = [&](int ring, int seg) {
    float lat = -0.5f * kPi + kPi * static_cast<float>(ring) / static_cast<float>(rings);
    float lon = 2.0f * kPi * static_cast<float>(seg) / static_cast<float>(segments);
    // The poles are returned exactly, since the cosine of a rounded quarter turn is not quite zero
    // and would give each segment a slightly different tip.
    if (ring == 0) return Vec3(0, -kHalf, 0);
    if (ring == rings) return Vec3(0, kHalf, 0);
    return RingPoint(kHalf * std::cos(lat), kHalf * std::sin(lat), lon);
  };
  for (int r = 0; r < rings; ++r) {
    float v0 = static_cast<float>(r) / static_cast<float>(rings);
    float v1 = static_cast<float>(r + 1) / static_cast<float>(rings);
    for (int s = 0; s < segments; ++s) {
      float u0 = static_cast<float>(s) / static_cast<float>(segments);
      float u1 = static_cast<float>(s + 1) / static_cast<float>(segments);
      // Seen from outside, increasing heading runs to the viewer's left.
      Vec3 bl = point(r, s + 1), tl = point(r + 1, s + 1), tr = point(r + 1, s), br = point(r, s);
      // At a pole two corners of the quad coincide, so one triangle is enough. The defaults give
      // 24 pole triangles and 6 * 12 quads, 168 triangles in all.
      if (r == 0)
        m.AddTriangle(bl, tl, tr, {u1, v0}, {u1, v1}, {u0, v1});
      else if (r == rings - 1)
        m.AddTriangle(bl, tr, br, {u1, v0}, {u0, v1}, {u0, v0});
      else
        m.AddQuad(bl, tl, tr, br, {u1, v0, u0, v1});
    }
  }
  return m;
}

MeshData BuildCylinder(int segments) {
  segments = std::max(segments, 3);
  MeshData m;
  Vec3 top(0, kHalf, 0), bottom(0, -kHalf, 0);
  for (int s = 0; s < segments; ++s) {
    Segment g = SegmentAt(s, segments);
    Vec3 t0 = RingPoint(kHalf, kHalf, g.a0), t1 = RingPoint(kHalf, kHalf, g.a1);
    // The quad starts at the segment's far angle, which is on the viewer's left, so u1 comes
    // before u0 in the texture rectangle.
    m.AddQuad(g.b1, t1, t0, g.b0, {g.u1, 0, g.u0, 1});
    m.AddTriangle(top, t0, t1, CapUv(top), CapUv(t0), CapUv(t1));
    // The rim corners are swapped compared with the top cap, which turns this face downward.
    m.AddTriangle(bottom, g.b1, g.b0, CapUv(bottom), CapUv(g.b1), CapUv(g.b0));
  }
  return m;
}

MeshData BuildCone(int segments) {
  segments = std::max(segments, 3);
  MeshData m;
  Vec3 apex(0, kHalf, 0), bottom(0, -kHalf, 0);
  for (int s = 0; s < segments; ++s) {
    Segment g = SegmentAt(s, segments);
    // Each side has its own apex vertex, with u halfway across the segment: 0.03125 for the first
    // of 16.
    m.AddTriangle(g.b1, apex, g.b0, {g.u1, 0}, {(g.u0 + g.u1) * 0.5f, 1}, {g.u0, 0});
    m.AddTriangle(bottom, g.b1, g.b0, CapUv(bottom), CapUv(g.b1), CapUv(g.b0));
  }
  return m;
}

MeshData BuildWedge() {
  MeshData m;
  const float h = kHalf;
  AddBoxFace(m, {0, 0, -1}, kUp);                               // back
  AddBoxFace(m, {0, -1, 0}, kForward);                          // bottom
  m.AddQuad({h, -h, h}, {h, h, -h}, {-h, h, -h}, {-h, -h, h});  // slope, seen from the front
  // The right-angled corner is at u = 0 on this +X end and at u = 1 on the -X end, because the
  // tall back edge is on the left from one side and on the right from the other.
  m.AddTriangle({h, -h, -h}, {h, h, -h}, {h, -h, h}, {0, 0}, {0, 1}, {1, 0});
  m.AddTriangle({-h, -h, h}, {-h, h, -h}, {-h, -h, -h}, {0, 0}, {1, 1}, {1, 0});
  return m;
}

MeshData BuildPrism() {
  MeshData m;
  const float h = kHalf;
  AddBoxFace(m, {0, -1, 0}, kForward);                          // bottom
  m.AddQuad({h, -h, h}, {h, h, 0}, {-h, h, 0}, {-h, -h, h});    // front slope
  // Seen from behind, -X is on the left, so this slope starts there while the front one starts at
  // +X.
  m.AddQuad({-h, -h, -h}, {-h, h, 0}, {h, h, 0}, {h, -h, -h});  // back slope
  m.AddTriangle({h, -h, -h}, {h, h, 0}, {h, -h, h}, {0, 0}, {0.5f, 1}, {1, 0});
  m.AddTriangle({-h, -h, h}, {-h, h, 0}, {-h, -h, -h}, {0, 0}, {0.5f, 1}, {1, 0});
  return m;
}

MeshData BuildPlane(int subdivisions) {
  int n = std::max(subdivisions, 1);
  MeshData m;
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      float u0 = static_cast<float>(i) / static_cast<float>(n);
      float u1 = static_cast<float>(i + 1) / static_cast<float>(n);
      float v0 = static_cast<float>(j) / static_cast<float>(n);
      float v1 = static_cast<float>(j + 1) / static_cast<float>(n);
      // Neighbouring cells compute their common edge with the same expression, so no cracks open
      // between them. With n = 2, i = 0 and j = 1 the cell covers x -0.5 to 0 and z 0 to 0.5.
      float x0 = u0 - kHalf, x1 = u1 - kHalf, z0 = v0 - kHalf, z1 = v1 - kHalf;
      m.AddQuad({x0, 0, z0}, {x0, 0, z1}, {x1, 0, z1}, {x1, 0, z0}, {u0, v0, u1, v1});
    }
  }
  return m;
}

MeshData BuildPrimitive(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Box: return BuildBox();
    case PrimitiveType::Sphere: return BuildSphere();
    case PrimitiveType::Cylinder: return BuildCylinder();
    case PrimitiveType::Cone: return BuildCone();
    case PrimitiveType::Wedge: return BuildWedge();
    case PrimitiveType::Plane: return BuildPlane();
    case PrimitiveType::Prism: return BuildPrism();
  }
  // Reached only by a value outside the enum, which gives an empty mesh.
  return {};
}

}  // namespace pt
