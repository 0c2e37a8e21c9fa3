// Camera projection maths, primitives and bounds.
#include <gtest/gtest.h>

#include "platform/render/Bounds.h"
#include "platform/render/CameraView.h"
#include "platform/render/Primitives.h"

namespace pt {
namespace {

void ExpectNear(const Vec3& a, const Vec3& b, float tol, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

TEST(CameraViewTest, WorldToScreenAndScreenPointRayAgree) {
  struct Case {
    const char* name;
    Projection projection;
    Vec3 position;
    Vec3 euler;
  } cases[] = {
      {"perspective from behind and above", Projection::Perspective, {0, 40, -15}, {70, 0, 0}},
      {"perspective turned and rolled", Projection::Perspective, {3, 2, 1}, {10, 135, 20}},
      {"orthographic top-down", Projection::Orthographic, {5, 30, 5}, {90, 0, 0}},
  };
  const Vec3 points[] = {{0, 0, 0}, {4, 1, 7}, {-6, 0.5f, 12}, {2, -1, 3}};
  for (const Case& c : cases) {
    CameraView v;
    v.projection = c.projection;
    v.orthographicSize = 12;
    v.position = c.position;
    v.rotation = FromEuler(c.euler);
    v.pixelWidth = 720;
    v.pixelHeight = 1280;
    for (const Vec3& p : points) {
      Vec3 s = v.WorldToScreenPoint(p);
      if (s.z <= v.nearClip) continue;  // behind the camera: no ray through it
      std::string what = std::string(c.name) + " point " + std::to_string(p.x) + "," + std::to_string(p.z);
      // Inverse mapping returns the point.
      ExpectNear(v.ScreenToWorldPoint(s), p, 1e-3f, what);
      // The screen-point ray passes through the point, at the distance along the ray.
      Ray r = v.ScreenPointToRay({s.x, s.y});
      float along = glm::dot(p - r.origin, r.direction);
      EXPECT_GT(along, 0) << what;
      ExpectNear(r.GetPoint(along), p, 1e-3f, what);
    }
  }
}

TEST(CameraViewTest, ScreenConventions) {
  CameraView v;
  v.position = {0, 0, 0};
  v.pixelWidth = 100;
  v.pixelHeight = 200;
  // Straight ahead is the centre; right of the camera is right on screen, up is up.
  ExpectNear(v.WorldToScreenPoint({0, 0, 10}), {50, 100, 10}, 1e-3f, "ahead");
  EXPECT_GT(v.WorldToScreenPoint({1, 0, 10}).x, 50);
  EXPECT_GT(v.WorldToScreenPoint({0, 1, 10}).y, 100);
  EXPECT_LT(v.WorldToScreenPoint({0, 0, -10}).z, 0);  // behind
  // The GL matrices put a visible point inside clip space, a point behind outside.
  Vec4 c = v.ViewProjection() * Vec4(1, 1, 10, 1);
  EXPECT_GT(c.w, 0);
  EXPECT_LT(std::abs(c.x / c.w), 1);
  EXPECT_LT(std::abs(c.z / c.w), 1);
  EXPECT_LT((v.ViewProjection() * Vec4(0, 0, -10, 1)).w, 0);
}

TEST(PrimitivesTest, FlatFacesPointOutwardAndFitTheUnitCube) {
  for (int i = 0; i < kPrimitiveTypeCount; ++i) {
    auto type = static_cast<PrimitiveType>(i);
    MeshData m = BuildPrimitive(type);
    std::string name(PrimitiveName(type));
    ASSERT_GT(m.TriangleCount(), 0) << name;
    Bounds b = m.ComputeBounds();
    ExpectNear(b.min, type == PrimitiveType::Plane ? Vec3(-0.5f, 0, -0.5f) : Vec3(-0.5f), 1e-4f, name);
    ExpectNear(b.max, type == PrimitiveType::Plane ? Vec3(0.5f, 0, 0.5f) : Vec3(0.5f), 1e-4f, name);
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
      const Vertex& a = m.vertices[m.indices[t]];
      const Vertex& bb = m.vertices[m.indices[t + 1]];
      const Vertex& c = m.vertices[m.indices[t + 2]];
      Vec3 n = glm::cross(bb.position - a.position, c.position - a.position);
      if (glm::length(n) < 1e-8f) continue;
      n = glm::normalize(n);
      // Winding agrees with the stored (flat) normal.
      EXPECT_GT(glm::dot(n, a.normal), 0.99f) << name << " triangle " << t / 3;
      // Convex shapes: the face does not look toward the centre (the plane faces up).
      Vec3 centre = (a.position + bb.position + c.position) / 3.0f;
      Vec3 out = type == PrimitiveType::Plane ? kUp : centre;
      EXPECT_GE(glm::dot(n, out), -1e-5f) << name << " triangle " << t / 3;
    }
  }
}

TEST(BoundsTest, TransformedBoxCoversTheTurnedCorners) {
  Bounds unit{Vec3(-0.5f), Vec3(0.5f)};
  Mat4 m =
      glm::translate(Mat4(1), Vec3(10, 0, 0)) * glm::mat4_cast(AngleAxis(45, kUp)) * glm::scale(Mat4(1), Vec3(2, 1, 2));
  Bounds b = unit.Transformed(m);
  float h = std::sqrt(2.0f);  // half-diagonal of a 2 x 2 square
  ExpectNear(b.min, {10 - h, -0.5f, -h}, 1e-4f, "min");
  ExpectNear(b.max, {10 + h, 0.5f, h}, 1e-4f, "max");
}

}  // namespace
}  // namespace pt
