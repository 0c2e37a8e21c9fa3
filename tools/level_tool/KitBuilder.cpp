#include "tools/level_tool/KitBuilder.h"

#include <set>

#include "tools/level_tool/KitParts.h"

namespace pt::levels {
namespace {

using kits::P;
using kits::Parts;

Json Capsule(double y, double radius, double height) {
  return Json{
      {"type", "CapsuleCollider"},
      {"fields",
       Json{{"center", P(0, y, 0)}, {"radius", radius}, {"height", height}, {"direction", 1}, {"friction", 0}}}};
}

Json Root(const std::string& name, Json collider, Parts& p) {
  return Json{{"name", name}, {"components", Json::array({std::move(collider)})}, {"children", p.Take()}};
}

// A fir: cones stacked on a trunk, each carrying a snow cone on its upper half, so seen from
// above it reads as rings of green round white. Solid at the trunk, slippery (the truck slides by).
Json Fir(Entry& e) {
  const double width = e.Positive("width", 3.2), top = e.Positive("height", 5.5);
  const std::vector<std::string> tiers = e.Strings("tiers", {"#1F6B4A", "#287A55", "#31895F"});
  Parts p;
  p.Add("Trunk", "Cylinder", P(0, 0.6, 0), P(0.5, 1.2, 0.5), e.Color("trunk", "#6B4A2F"));
  const size_t n = tiers.size();
  for (size_t i = 0; i < n; ++i) {
    const double t = n > 1 ? static_cast<double>(i) / static_cast<double>(n - 1) : 1;
    const double apex = top * (0.58 + 0.42 * t), h = 2.4 - 0.6 * t, w = width * (1 - 0.5 * t);
    const std::string id = std::to_string(i + 1);
    p.Add("Branches" + id, "Cone", P(0, apex - h / 2, 0), P(w, h, w), tiers[i]);
    // Slightly wider than the branches where it ends, so its rim stands out of them.
    const double sh = 0.55 * h;
    p.Add("BranchSnow" + id, "Cone", P(0, apex + 0.08 - sh / 2, 0), P(0.6 * w, sh, 0.6 * w), kits::kSnow,
          {.shadow = false});
  }
  return Root("Tree", Capsule(1.5, 0.5, 3), p);
}

// A round tree: a crown on a trunk with a cap of snow.
Json RoundTree(Entry& e) {
  const double width = e.Positive("width", 3.0), height = e.Positive("height", 2.6);
  Parts p;
  p.Add("Trunk", "Cylinder", P(0, 1.0, 0), P(0.5, 2.0, 0.5), e.Color("trunk", "#7A5236"));
  p.Add("Crown", "Sphere", P(0, 3.0, 0), P(width, height, width), e.Color("color"));
  p.Add("CrownSnow", "Sphere", P(0, 3.0 + height * 0.3, 0), P(width * 0.82, height * 0.5, width * 0.82), kits::kSnow,
        {.shadow = false});
  return Root("Tree", Capsule(1.5, 0.5, 3), p);
}

// A fence along local x: posts with snow caps and two rails, snow along the top one. Its
// collider stands well above the rails so the truck, pushing into it, cannot ride up and over.
Json Fence(Entry& e) {
  const double length = e.Positive("length", 6);
  const int posts = e.Int("posts", 4);
  if (posts < 2) e.Fail("posts", "a fence needs at least 2 posts");
  const std::string wood = e.Color("color", "#8A5A3B");
  Parts p;
  for (double y : {0.45, 0.9})
    p.Add(y < 0.5 ? "RailLow" : "RailTop", "Box", P(0, y, 0), P(length, 0.14, 0.1), wood, {.shadow = y > 0.5});
  p.Add("RailSnow", "Box", P(0, 1.01, 0), P(length - 0.1, 0.08, 0.16), kits::kSnow, {.shadow = false});
  for (int i = 0; i < posts; ++i) {
    const double x = -length / 2 + 0.1 + i * (length - 0.2) / (posts - 1);
    const std::string id = std::to_string(i + 1);
    p.Add("Post" + id, "Box", P(x, 0.6, 0), P(0.22, 1.2, 0.22), wood);
    p.Add("PostSnow" + id, "Box", P(x, 1.27, 0), P(0.3, 0.14, 0.3), kits::kSnow, {.shadow = false});
  }
  Json box{{"type", "BoxCollider"},
           {"fields", Json{{"size", P(length, 3, 0.6)}, {"center", P(0, 1.5, 0)}, {"friction", 0}}}};
  return Root("Fence", box, p);
}

// A street lamp; the pole is solid. A lit one has its point light and, under the lamp, a warm
// pool of light on the ground (additive discs of the "LampPool" material, one draw for all).
Json Lamp(Entry& e) {
  const bool lit = e.Bool("lit", false);
  Parts p;
  p.Add("Pole", "Cylinder", P(0, 2.5, 0), P(0.25, 5, 0.25), "#3B4048");
  p.Add("Arm", "Box", P(0, 5, 0.5), P(0.15, 0.15, 1.2), "#3B4048", {.shadow = false});
  p.Add("Lamp", "Box", P(0, 4.85, 1.0), P(0.6, 0.25, 0.6), kits::kLitPane, {.glow = true, .shadow = false});
  p.Add("LampSnow", "Box", P(0, 5.03, 1.0), P(0.66, 0.1, 0.66), kits::kSnow, {.shadow = false});
  if (lit) {
    p.AddObject(Json{
        {"name", "Glow"},
        {"position", P(0, 4.6, 1.0)},
        {"components",
         Json::array(
             {Json{{"type", "Light"},
                   {"fields", Json{{"type", "Point"}, {"color", "#FFD58A"}, {"intensity", 2.2}, {"range", 14}}}}})}});
    const kits::PartStyle pool{.shadow = false, .material = "LampPool"};
    p.Add("Pool", "Cylinder", P(0, 0.04, 1.0), P(9, 0.02, 9), "", pool);
    p.Add("PoolCore", "Cylinder", P(0, 0.05, 1.0), P(5, 0.02, 5), "", pool);
  }
  return Root("Lamp", Capsule(2.5, 0.2, 5), p);
}

kits::Building ReadBuilding(Entry& e, bool pitched) {
  kits::Building b;
  const V2 f = e.Point("footprint");
  if (!(f.x > 0 && f.z > 0)) e.Fail("footprint", "expected a size [w, d] greater than 0");
  b.w = f.x;
  b.d = f.z;
  b.height = e.Positive("height");
  b.wallHeight = e.Positive("wallHeight");
  if (pitched) b.roofRise = e.Positive("roofRise", 2.4);
  b.floors = e.Int("floors", 1);
  if (b.floors < 1) e.Fail("floors", "expected at least 1 row of windows");
  b.chimney = e.Bool("chimney", false);
  b.walls = e.Color("walls");
  b.roof = e.Color("roof");
  b.door = e.Color("door", b.door);
  return b;
}

}  // namespace

bool BuildKitTemplates(const Json& description, const std::string& file, std::vector<KitTemplate>& out,
                       std::string& error) {
  out.clear();
  try {
    Entry root(description, "kits", &file);
    const Json* list = root.List("kits");
    if (!list || list->empty()) root.Fail("kits", "expected a non-empty list of kits");
    std::set<std::string> names;
    for (size_t i = 0; i < list->size(); ++i) {
      Entry e((*list)[i], "kits[" + std::to_string(i) + "]", &file);
      const std::string name = e.Str("kit"), type = e.Str("type"), comment = e.Str("comment", "");
      if (name.rfind("kit_", 0) != 0) e.Fail("kit", "a kit's name starts with \"kit_\"");
      bool twin = false;
      auto add = [&](const std::string& n, Json object) {
        if (!names.insert(n).second) e.Fail("kit", "the kit \"" + n + "\" is made twice");
        out.push_back({n, Json{{"comment", comment + " Generated by tools/level_tool from assets/levels/kits.json."},
                               {"object", std::move(object)}}});
      };
      if (type == "house" || type == "shop" || type == "sell") {
        kits::Building b = ReadBuilding(e, type != "shop");
        twin = e.Bool("litTwin", false);
        auto build = [&](const kits::Building& x) {
          return type == "house" ? kits::BuildHouse(x) : type == "shop" ? kits::BuildShop(x) : kits::BuildSell(x);
        };
        add(name, build(b));
        if (twin) {
          b.lit = true;
          add(name + "_lit", build(b));
        }
      } else if (type == "fir") {
        add(name, Fir(e));
      } else if (type == "roundTree") {
        add(name, RoundTree(e));
      } else if (type == "fence") {
        add(name, Fence(e));
      } else if (type == "lamp") {
        add(name, Lamp(e));
      } else {
        e.Fail("type", "expected \"house\", \"shop\", \"sell\", \"fir\", \"roundTree\", \"fence\" or \"lamp\", got \"" +
                           type + "\"");
      }
      e.Done();
    }
    root.Done();
    return true;
  } catch (const LevelError& x) {
    error = x.what();
    out.clear();
    return false;
  }
}

std::string WriteTemplateText(const Json& document) {
  // One line per part, so a diff of two builds shows which parts changed.
  Json head = document["object"];
  head.erase("children");
  std::string h = head.dump();
  h.pop_back();  // reopen the object for its children
  std::string out = "{\"comment\": " + document["comment"].dump() + ",\n \"object\": " + h + ", \"children\": [\n";
  const Json& kids = document["object"]["children"];
  for (size_t i = 0; i < kids.size(); ++i) out += "  " + kids[i].dump() + (i + 1 < kids.size() ? ",\n" : "\n");
  return out + " ]}\n}\n";
}

}  // namespace pt::levels
