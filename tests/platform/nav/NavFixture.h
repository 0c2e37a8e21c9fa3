#pragma once
// A headless engine with navigation and a small road grid: 40 x 40 m of ground, two solid
// blocks leaving a 10 m road across z in [-5, 5], and two rows of four snow cells (2.5 m
// squares) across the road at z = 0 and z = 2.5. Cell index = row * 4 + column, columns from
// x = -3.75 to 3.75.
#include <vector>

#include "platform/nav/NavAgent.h"
#include "platform/nav/NavModule.h"
#include "platform/nav/NavObstacle.h"
#include "platform/nav/NavSurface.h"
#include "platform/nav/NavSystem.h"
#include "support/EngineFixture.h"

namespace pt::test {

class NavTest : public EngineTest {
 protected:
  NavTest() : nav(InstallNav(*engine)) { RegisterNavComponents(); }

  GameObject& Surface(NavSurfaceShape shape, const Vec3& pos, const Vec3& size, bool walkable = true) {
    auto& o = scene().CreateObject("Surface");
    o.transform().Position(pos);
    auto& s = o.AddComponent<NavSurface>();
    s.shape = shape;
    s.size = size;
    s.walkable = walkable;
    // Surfaces register in OnCreate, which ran inside AddComponent with the defaults: the
    // fields above apply at the build, which reads them then.
    return o;
  }
  NavObstacle& Cell(const Vec3& pos, float side = 2.5f, float yaw = 0) {
    auto& o = scene().CreateObject("Cell");
    o.transform().Position(pos);
    o.transform().EulerAngles({0, yaw, 0});
    o.SetActive(false);  // fields first, then OnCreate registers the cell
    auto& c = o.AddComponent<NavObstacle>();
    c.size = {side, 1, side};
    o.SetActive(true);
    return c;
  }
  NavAgent& Agent(const Vec3& pos, float speed = 4, float stopping = 0) {
    auto& o = scene().CreateObject("Agent");
    o.transform().Position(pos);
    auto& a = o.AddComponent<NavAgent>();
    a.speed = speed;
    a.stoppingDistance = stopping;
    return a;
  }

  void RoadGrid() {
    Surface(NavSurfaceShape::Plane, {0, 0, 0}, {40, 1, 40});
    Surface(NavSurfaceShape::Box, {-12.5f, 2, 0}, {15, 4, 10}, false);
    Surface(NavSurfaceShape::Box, {12.5f, 2, 0}, {15, 4, 10}, false);
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 4; ++c) cells.push_back(&Cell({-3.75f + 2.5f * c, 0, 2.5f * r}));
  }
  // Bit i set: cell i blocked.
  void Block(unsigned mask) {
    for (size_t i = 0; i < cells.size(); ++i) cells[i]->Enabled(((mask >> i) & 1) != 0);
  }

  NavSystem& nav;
  std::vector<NavObstacle*> cells;
};

}  // namespace pt::test
