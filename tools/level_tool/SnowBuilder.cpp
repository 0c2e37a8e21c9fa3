// The snow: the "snow" areas as snow fields (their grid masks, cells on the roads outside the
// buildings) and the imprint that shows the tracks in them and in the ground.
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>

#include "platform/scene/Layers.h"
#include "tools/level_tool/LevelParts.h"

namespace pt::levels {

namespace {

// A cell's square and the snow rule of the fields (see game/snow/SnowGrid.h).
constexpr int kMaxCellsPerLevel = 20000;
constexpr float kImprintTexelsPerUnit = 3;
constexpr int kImprintMaxSide = 512;
// The tracks' fade back to white a frame: a rut stays about half a minute (the regrowing snow
// covers it sooner where it thickens). The imprint keeps steps below 1/255 (see ImprintAggregate).
constexpr float kImprintRegrowPerFrame = 0.0006f;

// The tracks: one imprint over the level's bounds, shared by the ground and every snow area. A
// depth camera under the ground looking up sees only the wheels, plow edges and pets' legs (on
// the truck's, the vehicles' and the pets' layers, never the cells' layer) and writes marks;
// the aggregation keeps them and lets them fade back to white; the clearing starts it white.
Json ImprintTexture(const Level& lv, const std::string& which) {
  const auto& bounds = lv.bounds;
  float w = bounds[2] - bounds[0], d = bounds[3] - bounds[1];
  // Three texels a unit: a tyre (0.35 wide) leaves a rut of its own, a texel or two wide, inside
  // the plowed lane, and the imprint's passes a frame (depth, marks, fold) stay a small share of
  // the frame (see docs/snow.md).
  int tw = std::clamp(static_cast<int>(std::lround(w * kImprintTexelsPerUnit)), 16, kImprintMaxSide);
  int th = std::clamp(static_cast<int>(std::lround(d * kImprintTexelsPerUnit)), 16, kImprintMaxSide);
  std::string stem = lv.file.substr(lv.file.find_last_of('/') + 1);
  stem = stem.substr(0, stem.find('.'));
  return Json{{"name", which + " " + stem}, {"width", tw}, {"height", th}, {"depthBits", 0}};
}

Json ImprintRect(const Level& lv) {
  const auto& bounds = lv.bounds;
  return Json::array({bounds[0], bounds[1], 1 / (bounds[2] - bounds[0]), 1 / (bounds[3] - bounds[1])});
}

Json SnowFieldMaterial(const Level& lv, const std::string& color) {
  return Json{
      {"shader", "SnowField"},          {"_Color", color},          {"_ThinColor", lv.look.refillColor},
      {"_WetColor", "#3E4651"},         {"_TrackColor", "#8792A8"}, {"_ImprintTex", ImprintTexture(lv, "Imprint")},
      {"_ImprintRect", ImprintRect(lv)}};
}

// Which field owns the cell centred on a spot (tenths of a unit): two fields on one spot would
// stack two cells there.
using CellOwners = std::map<std::pair<long, long>, std::string>;

// A field's grid over the rectangle r: snapped to multiples of `space`, so fields and roads laid
// on round numbers line up and no strip of road is left uncovered between two fields; a cell
// ('#' in the mask) where its centre lies on a road (or anywhere, `onAll`) outside the
// buildings and zones and off the destination markers' discs.
struct CellGrid {
  float x0 = 0, z0 = 0;
  int cols = 0, rows = 0, count = 0;
  std::vector<std::string> mask;
};

CellGrid LayCells(const Level& lv, Entry& e, const std::array<float, 4>& r, float space, bool onAll,
                  const std::string& name, CellOwners& owners) {
  CellGrid g;
  g.x0 = std::floor(r[0] / space + 1e-4f) * space;
  g.z0 = std::floor(r[1] / space + 1e-4f) * space;
  g.cols = static_cast<int>(std::ceil((r[2] - g.x0) / space - 1e-4f));
  g.rows = static_cast<int>(std::ceil((r[3] - g.z0) / space - 1e-4f));
  if (static_cast<long>(g.cols) * g.rows > kMaxCellsPerLevel) e.Fail("rect", "too many cells for one field");
  g.mask.assign(static_cast<size_t>(g.rows), std::string(static_cast<size_t>(g.cols), '.'));
  for (int rr = 0; rr < g.rows; ++rr)
    for (int cc = 0; cc < g.cols; ++cc) {
      V2 p{g.x0 + (static_cast<float>(cc) + 0.5f) * space, g.z0 + (static_cast<float>(rr) + 0.5f) * space};
      bool keep = onAll;
      if (!keep)
        for (auto& road : lv.roads)
          if (OnRoad(road, p)) keep = true;
      if (keep)
        for (auto& f : lv.footprints)
          if (InsideFootprint(f, p, 0.5f)) keep = false;
      // A cell reaches half its spacing (and its drawn edge a little more) round its centre.
      for (const V2& d : lv.markerDiscs)
        if (std::hypot(p.x - d.x, p.z - d.z) < Level::kMarkerDiscRadius + space) keep = false;
      if (keep) {
        auto key = std::make_pair(static_cast<long>(std::lround(p.x * 10)), static_cast<long>(std::lround(p.z * 10)));
        auto [it, fresh] = owners.emplace(key, name);
        if (!fresh) e.Fail("rect", "overlaps the snow area \"" + it->second + "\"");
        g.mask[static_cast<size_t>(rr)][static_cast<size_t>(cc)] = '#';
        ++g.count;
      }
    }
  return g;
}

}  // namespace

void BuildSnow(Level& lv, Entry& root) {
  const Json* list = root.List("snow");
  if (!list || list->empty()) root.Fail("snow", "a level needs at least one snow area");
  int cells = 0;
  CellOwners cellOwners;
  lv.ForEachEntry(list, "snow", [&](Entry& e, size_t i) {
    std::string name = e.Str("name", "Snow " + std::to_string(i + 1));
    lv.Unique(e, name);
    auto r = e.Rect("rect");
    float space = e.Positive("space", 2.5f);
    float scale = e.Positive("triggerScale", 2);
    float amount = e.Num("amount", 0.5f);
    float maxAmount = e.Positive("maxSnowAmount", 0.5f);
    float hardness = e.Num("hardness", 2);
    float regen = e.Num("regenerationSpeed", 0.004f);
    std::string on = e.Str("on", "roads");
    std::string color = e.Color("color", lv.look.snowColor);
    e.Done();
    if (on != "roads" && on != "all") e.Fail("on", "expected \"roads\" (cells on roads only) or \"all\"");
    if (amount < 0 || amount > maxAmount) e.Fail("amount", "expected 0 to maxSnowAmount");
    if (hardness < 1) e.Fail("hardness", "must be at least 1");
    if (regen < 0) e.Fail("regenerationSpeed", "must not be negative");
    const CellGrid g = LayCells(lv, e, r, space, on == "all", name, cellOwners);
    if (g.count == 0) e.Fail("rect", "no cell of this area lies on a road outside the buildings");
    cells += g.count;
    if (cells > kMaxCellsPerLevel)
      e.Fail("rect", "the level has more than " + std::to_string(kMaxCellsPerLevel) + " snow cells");
    Json grid = Json::object();
    bool full = std::all_of(g.mask.begin(), g.mask.end(),
                            [](const std::string& s) { return s.find('.') == std::string::npos; });
    if (!full) grid["mask"] = g.mask;
    if (amount < maxAmount) grid["amounts"] = std::vector<float>(static_cast<size_t>(g.count), amount);
    Json f = lv.Object(name, {g.x0 + space / 2, g.z0 + space / 2}, 0);
    f["components"] =
        Json::array({Comp("SnowTriggersManagerPathfinding", Json{{"maxSnowAmount", maxAmount},
                                                                 {"maxSnowHardness", hardness},
                                                                 {"regenerationSpeed", regen},
                                                                 {"areaWidth", g.cols},
                                                                 {"areaLength", g.rows},
                                                                 {"triggerScale", scale},
                                                                 {"space", space},
                                                                 {"grid", grid}}),
                     Comp("SnowFieldSurface", Json{{"material", SnowFieldMaterial(lv, color)}, {"fullHeight", 0.6f}})});
    lv.Add(f);
  });
}

void BuildImprint(Level& lv) {
  const auto& bounds = lv.bounds;
  const float depthBelow = 10;
  V2 c{(bounds[0] + bounds[2]) / 2, (bounds[1] + bounds[3]) / 2};
  Json cam = lv.Object("Imprint Depth Camera", c, 0, -depthBelow);
  cam["rotation"] = Vec3J(-90, 0, 0);
  const int mask =
      (1 << Layers::IndexOf("Player")) | (1 << Layers::IndexOf("NPCVehicle")) | (1 << Layers::IndexOf("Pet"));
  cam["components"] = Json::array({Comp("Camera", Json{{"orthographic", true},
                                                       {"orthographicSize", (bounds[3] - bounds[1]) / 2},
                                                       {"nearClipPlane", 1},
                                                       {"farClipPlane", depthBelow + 6},
                                                       {"depth", -10},
                                                       {"clearFlags", "Color"},
                                                       {"backgroundColor", "#FFFFFF"},
                                                       {"shadows", false},
                                                       {"cullingMask", mask},
                                                       {"targetTexture", ImprintTexture(lv, "Imprint Marks")}}),
                                   Comp("RenderDepth", Json{{"depthRenderMat", Json{{"shader", "ImprintDepth"},
                                                                                    {"_GroundDistance", depthBelow},
                                                                                    {"_TrackHeight", 0.35f}}}})});
  lv.Add(cam);
  Json agg = lv.Object("Imprint", c, 0);
  agg["components"] =
      Json::array({Comp("ImprintTextureAggregation",
                        Json{{"imprintTexture", ImprintTexture(lv, "Imprint")},
                             {"imprintAggregationMat", Json{{"shader", "ImprintAggregate"},
                                                            {"_MarkTex", ImprintTexture(lv, "Imprint Marks")},
                                                            {"_RegrowRate", kImprintRegrowPerFrame}}}}),
                   Comp("ClearImprintTexture", Json{{"imprintTexture", ImprintTexture(lv, "Imprint")}})});
  lv.Add(agg);
  // The ground shows the tracks too, where vehicles leave the roads.
  for (Json& o : lv.objects)
    if (o["id"].get<uint64_t>() == lv.refs.groundRenderer) {
      Json& mat = o["components"][0]["fields"]["material"];
      mat["_ImprintTex"] = ImprintTexture(lv, "Imprint");
      mat["_ImprintRect"] = ImprintRect(lv);
    }
}

}  // namespace pt::levels
