// The town's layout: the ground and the walls round the bounds, "roads" and "props".
#include <cmath>
#include <optional>

#include "tools/level_tool/LevelParts.h"

namespace pt::levels {

// Bounds are read as min x, min z, max x, max z. The ground and its collider are centred on them,
// while the walls are placed from the edges.
void BuildGroundAndWalls(Level& lv) {
  const auto& bounds = lv.bounds;
  float w = bounds[2] - bounds[0], d = bounds[3] - bounds[1];
  V2 c{(bounds[0] + bounds[2]) / 2, (bounds[1] + bounds[3]) / 2};
  // The snowy ground reaches past the walls so the fog, not an edge, ends the view.
  Json ground = lv.Object("Ground", c, 0);
  // The extra 160 is split over both sides, so the ground reaches 80 units past each edge.
  ground["scale"] = Vec3J(w + 160, 1, d + 160);
  // Flat on the ground, it shades nothing: kept out of the shadow map.
  ground["components"] =
      Json::array({Comp("MeshRenderer", Json{{"mesh", "Plane"},
                                             {"castShadows", false},
                                             {"material", Json{{"shader", "SnowSurface"},
                                                               {"_TopColor", lv.look.groundTop},
                                                               {"_BottomColor", lv.look.groundBottom}}}})});
  // BuildManagers hands this renderer to GameManager as the surface to recolour.
  lv.refs.groundRenderer = lv.Add(ground);
  // The box is 1 unit high and centred at -0.5, so its top lies exactly at height 0, level with
  // the visible ground.
  Json floor = lv.Object("Ground Collider", c, 0, -0.5f);
  floor["layer"] = "Ground";
  floor["components"] = Json::array({Comp("BoxCollider", Json{{"size", Vec3J(w + 40, 1, d + 40)}})});
  lv.Add(floor);

  Json walls = lv.Object("Walls", {0, 0}, 0);
  walls["children"] = Json::array();
  // Each wall is 2 thick and centred 1 unit outside its edge, so its inner face lies on the bound:
  // with max z at 100, the north wall covers 100 to 102. The extra 4 in length carries it 2 units
  // past each corner, so the walls overlap there and leave no gap.
  struct W {
    const char* name;
    V2 at;
    float sx, sz;
  } sides[] = {{"North", {c.x, bounds[3] + 1}, w + 4, 2},
               {"South", {c.x, bounds[1] - 1}, w + 4, 2},
               {"East", {bounds[2] + 1, c.z}, 2, d + 4},
               {"West", {bounds[0] - 1, c.z}, 2, d + 4}};
  for (auto& s : sides) {
    Json o = lv.Object(std::string("Wall ") + s.name, s.at, 0);
    o["layer"] = "Obstacle";
    // Centred at 3 and 6 high, the box stands on the ground.
    o["components"] =
        Json::array({Comp("BoxCollider", Json{{"center", Vec3J(0, 3, 0)}, {"size", Vec3J(s.sx, 6, s.sz)}})});
    walls["children"].push_back(o);
  }
  lv.refs.walls = lv.Add(walls);
}

// Draws each road as a flat plane and also stores it in lv.roads, which the builders that run
// later can test with OnRoad.
void BuildRoads(Level& lv, Entry& root) {
  const Json* list = root.List("roads");
  if (!list || list->empty()) root.Fail("roads", "a level needs at least one road");
  Json parent = lv.Object("Roads", {0, 0}, 0);
  parent["children"] = Json::array();
  lv.ForEachEntry(list, "roads", [&](Entry& e, size_t i) {
    Road r;
    r.a = e.Point("from");
    r.b = e.Point("to");
    r.width = e.Positive("width", 10);
    r.caps = e.Bool("caps", true);
    e.Done();
    lv.CheckInBounds(e, "from", r.a);
    lv.CheckInBounds(e, "to", r.b);
    float dx = r.b.x - r.a.x, dz = r.b.z - r.a.z;
    float len = std::sqrt(dx * dx + dz * dz);
    // Besides ruling out stubs, this ensures the road has a direction for YawOf to turn into a
    // yaw.
    if (len < 1) e.Fail("to", "a road must be at least 1 unit long");
    lv.roads.push_back(r);
    // Each road a hair above the last so crossings never flicker.
    Json o = lv.Object("Road " + std::to_string(i + 1), {(r.a.x + r.b.x) / 2, (r.a.z + r.b.z) / 2}, YawOf(dx, dz),
                       0.02f + 0.002f * static_cast<float>(i));
    // The plane is centred on the midpoint, so the added width falls half on each end: a road 40
    // long and 10 wide becomes 50 long, 5 past either end. OnRoad counts the same caps, and the
    // two must stay in step.
    o["scale"] = Vec3J(r.width, 1, len + (r.caps ? r.width : 0));
    o["components"] =
        Json::array({Comp("MeshRenderer", Json{{"mesh", "Plane"}, {"castShadows", false}, {"material", "Road"}}),
                     Comp("NavSurface", Json{{"shape", "Plane"}, {"size", Vec3J(1, 1, 1)}})});
    parent["children"].push_back(o);
  });
  lv.Add(parent);
}

// Handles single props and rows through one helper, so both get the same bounds check, footprint
// and lit kit.
void BuildProps(Level& lv, Entry& root) {
  Json parent = lv.Object("Props", {0, 0}, 0);
  parent["children"] = Json::array();
  auto place = [&](Entry& e, const std::string& kit, V2 at, float yaw, std::optional<V2> fp, const std::string& name) {
    lv.CheckInBounds(e, "at", at);
    auto it = KitFootprints().find(kit);
    // The entry's own footprint wins over the table; a kit with neither gets {0, 0} and leaves no
    // footprint.
    V2 size = fp ? *fp : (it != KitFootprints().end() ? it->second : V2{0, 0});
    if (size.x > 0 && size.z > 0) lv.footprints.push_back({at, yaw, {size.x / 2, size.z / 2}});
    // The lit twin is chosen only after the size lookup, because the table lists the buildings
    // under their plain names.
    Json o = lv.TemplateObject(name, LitKit(kit, lv.look.lit), at, yaw);
    parent["children"].push_back(o);
  };
  // One counter runs through all props, so default names differ even between entries: "kit_tree"
  // and then "kit_bench" give "tree 1" and "bench 2".
  int n = 0;
  lv.ForEachEntry(root.List("props"), "props", [&](Entry& e, size_t) {
    std::string kit = e.Str("kit");
    std::optional<V2> fp;
    if (e.Has("footprint")) fp = e.Point("footprint");
    float yaw = e.Num("yaw", 0);
    if (e.Has("at")) {
      V2 at = e.Point("at");
      std::string name = e.Str("name", kit.substr(kit.rfind('_') + 1) + " " + std::to_string(++n));
      e.Done();
      lv.Unique(e, name);
      place(e, kit, at, yaw, fp, name);
    } else {
      // A row: `count` copies evenly from `from` to `to`.
      V2 a = e.Point("from"), b = e.Point("to");
      int count = e.Int("count");
      e.Done();
      if (count < 1 || count > 200) e.Fail("count", "expected 1 to 200");
      for (int k = 0; k < count; ++k) {
        // A single copy goes to the middle of the row, which also avoids dividing by zero. Five
        // copies get t = 0, 0.25, 0.5, 0.75 and 1, so both ends are filled.
        float t = count == 1 ? 0.5f : static_cast<float>(k) / static_cast<float>(count - 1);
        std::string name = kit.substr(kit.rfind('_') + 1) + " " + std::to_string(++n);
        lv.Unique(e, name);
        place(e, kit, {a.x + (b.x - a.x) * t, a.z + (b.z - a.z) * t}, yaw, fp, name);
      }
    }
  });
  lv.Add(parent);
}

}  // namespace pt::levels
