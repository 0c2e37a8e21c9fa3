/*
 * Turns a level description in JSON into the objects and the text of a scene file.
 * BuildLevelScene() runs one Builder over the description, and Builder::Build() calls the steps,
 * which read their part through Entry, add objects and leave ids, roads, footprints and names
 * behind for later steps. The order of the steps therefore decides which ids are known when they
 * are needed and which ids the objects get. Problems in the description are thrown as exceptions,
 * which BuildLevelScene() turns into an error string. WriteSceneText() prints the finished scene.
 */
#include "tools/level_tool/LevelBuilder.h"

#include "platform/scene/Layers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "game/util/GameLayers.h"
#include "tools/level_tool/LookContrast.h"

namespace pt::levels {
namespace {

// Thrown for a mistake in the description; what() is the whole message, starting with the file.
// BuildLevelScene() catches it and hands the text to its caller.
struct LevelError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

constexpr float kPi = 3.14159265358979f;
// A cell's square and the snow rule of the fields (see game/snow/SnowGrid.h).
constexpr int kMaxCellsPerLevel = 20000;

// A ground position or a ground size. Height is passed separately where it matters.
struct V2 {
  float x = 0, z = 0;
};

Json Vec3J(float x, float y, float z) { return Json::array({x, y, z}); }

// One entry of the description, read field by field; unknown fields are an error, so a typo
// never goes unnoticed.
class Entry {
 public:
  // Keeps references to the JSON and to the file name instead of copies, so both must outlive the
  // entry. Anything but an object is refused here, which lets the other methods look up keys
  // without testing for one.
  Entry(const Json& j, std::string where, const std::string* file) : j_(j), where_(std::move(where)), file_(file) {
    if (!j_.is_object()) Fail("", "expected an object");
  }

  [[noreturn]] void Fail(const std::string& field, const std::string& what) const {
    std::string s = *file_ + ": " + where_;
    if (!field.empty()) s += ", field \"" + field + "\"";
    throw LevelError(s + ": " + what);
  }
  // Asking counts as reading: the key is recorded even when it is absent. A field that belongs to
  // a branch not taken stays unrecorded and is reported by Done(), so a prop with both "at" and
  // "count" fails on "count".
  bool Has(const char* key) {
    used_.insert(key);
    return j_.contains(key);
  }
  // Hands out the value unchecked, for fields with a shape of their own. When the key is missing,
  // at() throws a JSON exception rather than a LevelError; BuildLevelScene() reports that too,
  // which is how a level without "sell" or "truck" is refused.
  const Json& Raw(const char* key) {
    used_.insert(key);
    return j_.at(key);
  }
  // Without a default the field is required. A default is returned as it is, without the checks a
  // written value goes through.
  float Num(const char* key, std::optional<float> def = std::nullopt) {
    if (!Has(key)) {
      if (!def) Fail(key, "missing");
      return *def;
    }
    const Json& v = j_.at(key);
    if (!v.is_number()) Fail(key, "expected a number, got " + v.dump());
    float f = v.get<float>();
    // A JSON number can be too large for a float, such as 1e39, and end up infinite. It would then
    // spread into positions and sizes.
    if (!std::isfinite(f)) Fail(key, "expected a finite number");
    return f;
  }
  // Checks the default as well, because it comes back through Num().
  float Positive(const char* key, std::optional<float> def = std::nullopt) {
    float f = Num(key, def);
    if (!(f > 0)) Fail(key, "must be greater than 0");
    return f;
  }
  int Int(const char* key, std::optional<int> def = std::nullopt) {
    if (!Has(key)) {
      if (!def) Fail(key, "missing");
      return *def;
    }
    const Json& v = j_.at(key);
    // The JSON library treats 3.0 as a floating-point number, so it is refused and a count must be
    // written as 3.
    if (!v.is_number_integer()) Fail(key, "expected a whole number, got " + v.dump());
    return v.get<int>();
  }
  bool Bool(const char* key, bool def) {
    if (!Has(key)) return def;
    const Json& v = j_.at(key);
    if (!v.is_boolean()) Fail(key, "expected true or false, got " + v.dump());
    return v.get<bool>();
  }
  std::string Str(const char* key, std::optional<std::string> def = std::nullopt) {
    if (!Has(key)) {
      if (!def) Fail(key, "missing");
      return *def;
    }
    const Json& v = j_.at(key);
    if (!v.is_string()) Fail(key, "expected a string, got " + v.dump());
    return v.get<std::string>();
  }
  std::string Color(const char* key, std::optional<std::string> def = std::nullopt) {
    std::string c = Str(key, def);
    // The length is tested first, so c[0] is read only from a string that has it. isxdigit() needs
    // the cast: a negative char would be undefined behaviour.
    bool ok = (c.size() == 7 || c.size() == 9) && c[0] == '#' &&
              std::all_of(c.begin() + 1, c.end(), [](char ch) { return std::isxdigit(static_cast<unsigned char>(ch)); });
    if (!ok) Fail(key, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + c + "\"");
    return c;
  }
  // A ground point: [x, z] (or [x, y, z], y ignored).
  V2 Point(const char* key, std::optional<V2> def = std::nullopt) {
    if (!Has(key)) {
      if (!def) Fail(key, "missing");
      return *def;
    }
    return PointOf(j_.at(key), key);
  }
  V2 PointOf(const Json& v, const std::string& field) const {
    if (!v.is_array() || (v.size() != 2 && v.size() != 3)) Fail(field, "expected a point [x, z], got " + v.dump());
    for (auto& n : v)
      if (!n.is_number()) Fail(field, "expected numbers in [x, z], got " + v.dump());
    // The last element is z in both forms: [3, 7] and [3, 0, 7] give x 3 and z 7.
    return {v[0].get<float>(), v[v.size() - 1].get<float>()};
  }
  // A rectangle [x0, z0, x1, z1] with x0 < x1 and z0 < z1.
  std::array<float, 4> Rect(const char* key) {
    if (!Has(key)) Fail(key, "missing");
    const Json& v = j_.at(key);
    if (!v.is_array() || v.size() != 4) Fail(key, "expected a rectangle [x0, z0, x1, z1], got " + v.dump());
    for (auto& n : v)
      if (!n.is_number()) Fail(key, "expected numbers in [x0, z0, x1, z1]");
    std::array<float, 4> r{v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>()};
    // Guarantees a positive width and depth, which ImprintRect() divides by and BuildSnow() counts
    // cells with. A flat rectangle such as [0, 0, 0, 10] is refused.
    if (!(r[0] < r[2] && r[1] < r[3])) Fail(key, "needs x0 < x1 and z0 < z1, got " + v.dump());
    return r;
  }
  // An absent field gives the default, which may be empty, as with the waypoints' "spawn". A list
  // that is written out must hold at least one name.
  std::vector<std::string> Strings(const char* key, std::vector<std::string> def) {
    if (!Has(key)) return def;
    const Json& v = j_.at(key);
    if (!v.is_array() || v.empty()) Fail(key, "expected a non-empty list of names");
    std::vector<std::string> out;
    for (auto& s : v) {
      if (!s.is_string()) Fail(key, "expected names, got " + s.dump());
      out.push_back(s.get<std::string>());
    }
    return out;
  }
  // Points into the description, so the result is valid as long as that is. nullptr means the
  // field is absent, which differs from an empty list; roads, snow and objectives refuse both.
  const Json* List(const char* key) {
    if (!Has(key)) return nullptr;
    const Json& v = j_.at(key);
    if (!v.is_array()) Fail(key, "expected a list");
    return &v;
  }
  // Every field was read: anything else is a typo or a field this tool does not know.
  void Done() const {
    // Covers this object's own keys only; a nested object is checked by the entry made for it. It
    // has to run after the last new field is read, or that field would be reported. A key named
    // "comment" is let through.
    for (auto it = j_.begin(); it != j_.end(); ++it)
      if (!used_.count(it.key()) && it.key() != "comment") Fail(it.key(), "unknown field");
  }
  const std::string& Where() const { return where_; }

 private:
  const Json& j_;
  std::string where_;
  const std::string* file_;
  std::set<std::string> used_;
};

// Footprints of the kit templates (width along local x, depth along local z), for the snow
// masks and the checks; a prop of another template gives its own "footprint".
const std::map<std::string, V2>& KitFootprints() {
  // Sizes are full widths and depths; BuildProps() halves them. {0, 0} means the template covers
  // no ground: no footprint is recorded, so snow may lie under a runway or a plane. The map is
  // built once, on the first call.
  static const std::map<std::string, V2> m = {
      {"kit_house_red", {8, 7}},      {"kit_house_blue", {8, 7}},   {"kit_house_yellow", {8, 7}},
      {"kit_house_green", {9, 8}},    {"kit_house_tall", {7, 7}},   {"kit_shop_building", {10, 8}},
      {"kit_sell_building", {10, 8}}, {"kit_garage", {8, 7}},       {"kit_tree", {1, 1}},
      {"kit_tree_round", {1, 1}},     {"kit_fence", {6, 0.4f}},     {"kit_lamp_post", {0.4f, 0.4f}},
      {"kit_lamp_post_lit", {0.4f, 0.4f}}, {"kit_toll_booth", {3, 3}}, {"kit_terminal", {24, 10}},
      {"kit_runway", {0, 0}},         {"kit_hangar", {16, 12}},     {"kit_market_stall", {4, 3}},
      {"kit_fountain", {6, 6}},       {"kit_dog_house", {2, 2}},    {"kit_bench", {2.4f, 0.8f}},
      {"kit_control_tower", {4, 4}},  {"supply_van", {2.2f, 4.5f}}, {"plane", {0, 0}},
      {"plane_red", {0, 0}},
  };
  return m;
}

// A turned rectangle on the ground. It holds half sizes, so a building 10 wide and 8 deep has half
// {5, 4}.
struct Footprint {
  V2 c;
  float yaw = 0;  // degrees
  V2 half;
};

// Turns the offset from the centre back by the yaw and compares it with the half sizes, widened by
// `margin` on all sides. With yaw 90 and the centre at the origin, the point [3, 0] becomes lx 0
// and lz 3: it lies ahead of the footprint, not beside it.
bool InsideFootprint(const Footprint& f, V2 p, float margin) {
  float a = -f.yaw * kPi / 180;
  float dx = p.x - f.c.x, dz = p.z - f.c.z;
  // Into the footprint's frame: yaw turns +z toward +x.
  float lx = dx * std::cos(a) + dz * std::sin(a);
  float lz = -dx * std::sin(a) + dz * std::cos(a);
  return std::abs(lx) <= f.half.x + margin && std::abs(lz) <= f.half.z + margin;
}

// A straight strip; a and b are the ends of its centre line.
struct Road {
  V2 a, b;
  float width = 10;
  bool caps = true;  // square ends half the width long, so crossings close
};

// Whether p lies on the road, counting the square caps that make crossings close.
bool OnRoad(const Road& r, V2 p) {
  // Splits the offset from a into a part along the road and a part across it. A road from [0, 0]
  // to [0, 40], 10 wide with caps, takes in z from -5 to 45 and x from -5 to 5; without caps z
  // runs from 0 to 40. The 1e-3 keeps points exactly on an edge inside despite rounding.
  float dx = r.b.x - r.a.x, dz = r.b.z - r.a.z;
  float len = std::sqrt(dx * dx + dz * dz);
  // A road of no length has no direction, and dividing by len would give NaN.
  if (len <= 0) return false;
  float ux = dx / len, uz = dz / len;
  float px = p.x - r.a.x, pz = p.z - r.a.z;
  float along = px * ux + pz * uz;
  float across = -px * uz + pz * ux;
  float h = r.width / 2, cap = r.caps ? h : 0;
  return along >= -cap - 1e-3f && along <= len + cap + 1e-3f && std::abs(across) <= h + 1e-3f;
}

// Yaw (degrees) that turns +z toward the direction d.
float YawOf(float dx, float dz) { return std::atan2(dx, dz) * 180 / kPi; }

// One level being built. The steps share results through the members: an id is kept when a later
// step has to refer to the object, roads and footprints decide where snow lies, and traffic points
// limit where exit roads may end. An instance is good for one scene, since Build() does not reset
// its counters and lists.
class Builder {
 public:
  // desc is held by reference and has to outlive the builder. file is copied, and the entries keep
  // a pointer to that copy.
  Builder(const Json& desc, const std::string& file) : desc_(desc), file_(file) {}

  Json Build();

 private:
  // Ids are handed out on request, not when an object is stored. One more call shifts the ids of
  // the objects made after it, and with them the scene file.
  uint64_t NextId() { return nextId_++; }
  // Makes the entry but does not put it in the scene: the caller passes it to Add() or places it
  // in a parent's "children".
  Json Object(const std::string& name, V2 at, float yaw, float y = 0) {
    Json o = Json::object();
    o["id"] = NextId();
    o["name"] = name;
    o["position"] = Vec3J(at.x, y, at.z);
    if (yaw != 0) o["rotation"] = Vec3J(0, yaw, 0);
    return o;
  }
  // Leaves "fields" out when there are none, so a component such as CameraBrain is written as its
  // type alone.
  static Json Comp(const std::string& type, Json fields = Json::object()) {
    Json c = Json::object();
    c["type"] = type;
    if (!fields.empty()) c["fields"] = std::move(fields);
    return c;
  }
  static Json Material(const std::string& color) {
    return Json{{"shader", "Standard"}, {"_Color", color}};
  }
  // The centre is raised by half the height, so the box stands on the object's position: a height
  // of 3 spans y 0 to 3.
  static Json Trigger(float w, float h, float d) {
    return Comp("BoxCollider", Json{{"center", Vec3J(0, h / 2, 0)}, {"size", Vec3J(w, h, d)}, {"isTrigger", true}});
  }
  // Returns the id so that the caller can keep it for references. It is read first because o is
  // then moved into the list.
  uint64_t Add(Json o) {
    uint64_t id = o["id"].get<uint64_t>();
    objects_.push_back(std::move(o));
    return id;
  }
  // One set serves props, spawners, waypoints and snow areas. Spawners and waypoints register with
  // a prefix, so traffic "A" and waypoint "A" do not collide.
  void Unique(Entry& e, const std::string& name) {
    if (!names_.insert(name).second) e.Fail("name", "the name \"" + name + "\" is used twice in this level");
  }
  // Local offset (x along the object's right, z along its forward) to world.
  static V2 Local(V2 at, float yaw, float lx, float lz) {
    // The opposite of the turn in InsideFootprint(). At yaw 90 forward is +x and right is -z: from
    // [0, 0], lz 9.5 gives [9.5, 0] and lx 1 gives [0, -1].
    float a = yaw * kPi / 180;
    return {at.x + lx * std::cos(a) + lz * std::sin(a), at.z - lx * std::sin(a) + lz * std::cos(a)};
  }
  // Points exactly on the bounds pass. `field` only tells the message which field to name.
  void CheckInBounds(Entry& e, const char* field, V2 p) {
    if (p.x < bounds_[0] || p.x > bounds_[2] || p.z < bounds_[1] || p.z > bounds_[3])
      e.Fail(field, "point [" + Fmt(p.x) + ", " + Fmt(p.z) + "] lies outside the level's bounds");
  }
  // Stream formatting drops trailing zeros, so 2.5 reads as 2.5 and not as the 2.500000 of
  // std::to_string().
  static std::string Fmt(float f) {
    std::ostringstream s;
    s << f;
    return s.str();
  }
  // `what` becomes the new entry's name in messages. The key counts as read on the parent, so only
  // the fields inside are left to check.
  Entry Sub(Entry& parent, const char* key, const std::string& what) {
    return Entry(parent.Raw(key), what, &file_);
  }

  void ReadLook(Entry& root);
  void CheckContrast(Entry& root);
  void BuildEnvironment();
  void BuildGroundAndWalls();
  void BuildRoads(Entry& root);
  void BuildProps(Entry& root);
  void BuildBase(Entry& root);
  void BuildExit(Entry& root);
  void BuildTraffic(Entry& root);
  void BuildWaypoints(Entry& root);
  void BuildGates(Entry& root);
  void BuildVehicleExits();
  void BuildPets(Entry& root);
  void BuildPassengers(Entry& root);
  void BuildSnow(Entry& root);
  void BuildRegenAreas(Entry& root);
  void BuildImprint();
  Json ImprintTexture(const std::string& which) const;
  Json ImprintRect() const;
  Json SnowFieldMaterial(const std::string& color) const;
  Json GuidanceArrowFollow() const;
  void BuildAirport(Entry& root);
  void BuildTruckCameraHud(Entry& root);
  void BuildNotices();
  void BuildManagers(Entry& root);
  Json UpgradeManager() const;

  // Not a copy: the entries and the list pointers made from it refer into the caller's JSON.
  const Json& desc_;
  std::string file_;
  // Starts at 1 because 0 stands for "not made" in the id members and in the tests on destId,
  // pointId, startHint_ and baseLock_.
  uint64_t nextId_ = 1;
  // Top-level objects in the order they were added; children live inside their parent's JSON.
  // BuildAirport() and BuildImprint() search it by id.
  std::vector<Json> objects_;
  // Holds the names passed to Unique(), not those of all objects. BuildAirport() looks up the
  // runways' snow areas here.
  std::set<std::string> names_;
  std::array<float, 4> bounds_{-60, -60, 60, 60};
  // Filled by BuildRoads() before anything calls OnRoad(): snow cells and the ends of exit roads
  // are both worked out from it.
  std::vector<Road> roads_;
  std::vector<Footprint> footprints_;  // buildings and zones: no snow under them

  // Look.
  std::string sky_ = "#8CB8E6", fogColor_ = "#C9DCEF", ambientSky_ = "#707C90", ambientGround_ = "#404858";
  std::string sunColor_ = "#FFF4E0", groundTop_ = "#97AFC6", groundBottom_ = "#6C7E8F", snowColor_ = "#FFFFFF";
  std::string refillColor_ = "#C4D3E4";
  float sunIntensity_ = 0.9f, fogStart_ = 70, fogEnd_ = 220;
  Json sunRotation_ = Vec3J(55, 30, 0);
  // The random grounds after the tutorial: mid tones the white snow stands out of.
  Json snowSurfaceColors_ = Json::array({"#97AFC6", "#A7A0BC", "#9CB39A", "#A9A39A"});
  bool night_ = false;
  float musicVolume_ = -1, windVolume_ = -1;  // negative: the look's default (quieter at night)

  // Ids other parts refer to.
  uint64_t truck_ = 0, groundRenderer_ = 0, walls_ = 0, fade_ = 0;
  uint64_t sellZone_ = 0, shopZone_ = 0, sellAlign_ = 0, shopAlign_ = 0, snowPile_ = 0;
  uint64_t sellBuilding_ = 0, shopBuilding_ = 0, exit_ = 0, arrow_ = 0;
  uint64_t sellLock_ = 0, shopLock_ = 0, baseLock_ = 0;
  uint64_t sellNotice_ = 0, shopNotice_ = 0, tollNotice_ = 0, objectivesNotice_ = 0, completeNotice_ = 0;
  uint64_t startHint_ = 0, pickupArea_ = 0;
  std::string exitName_;
  struct Spawner {
    std::string name;
    uint64_t id = 0, block = 0;
  };
  std::vector<Spawner> spawners_;
  // Exit destinations: vehicles arriving there drive on along `yaw` and leave the world at the
  // end of that road (BuildVehicleExits).
  struct ExitRoad {
    std::string destination;
    V2 at;
    float yaw = 0;
  };
  std::vector<ExitRoad> exitRoads_;
  std::vector<V2> trafficPoints_;  // spawns, blocks, destinations and waypoints
  V2 truckAt_;
  float truckYaw_ = 0;
  // Snow cells kept so far over all areas, held against kMaxCellsPerLevel.
  int cells_ = 0;
  std::map<std::pair<long, long>, std::string> cellOwners_;  // cell centre (tenths) -> field
};

// Passes the current values as defaults, so a field that is left out keeps its value and a level
// writes only what differs. Runs before BuildEnvironment() and BuildGroundAndWalls(), which copy
// the look into their objects.
void Builder::ReadLook(Entry& root) {
  if (!root.Has("look")) return;
  Entry e = Sub(root, "look", "look");
  sky_ = e.Color("sky", sky_);
  fogColor_ = e.Color("fogColor", fogColor_);
  if (e.Has("fog")) {
    const Json& f = e.Raw("fog");
    // The type tests stand before get(), which would throw on another type. Equal values such as
    // [70, 70] are refused too.
    if (!f.is_array() || f.size() != 2 || !f[0].is_number() || !f[1].is_number() || f[0].get<float>() >= f[1].get<float>())
      e.Fail("fog", "expected [start, end] with start < end");
    fogStart_ = f[0].get<float>();
    fogEnd_ = f[1].get<float>();
  }
  ambientSky_ = e.Color("ambientSky", ambientSky_);
  ambientGround_ = e.Color("ambientGround", ambientGround_);
  sunColor_ = e.Color("sunColor", sunColor_);
  sunIntensity_ = e.Num("sunIntensity", sunIntensity_);
  if (e.Has("sunRotation")) {
    const Json& r = e.Raw("sunRotation");
    if (!r.is_array() || r.size() != 3) e.Fail("sunRotation", "expected [pitch, yaw, roll]");
    sunRotation_ = r;
  }
  groundTop_ = e.Color("ground", groundTop_);
  groundBottom_ = e.Color("groundShade", groundBottom_);
  snowColor_ = e.Color("snow", snowColor_);
  refillColor_ = e.Color("snowRefill", refillColor_);
  if (e.Has("snowSurfaceColors")) {
    const Json& c = e.Raw("snowSurfaceColors");
    if (!c.is_array() || c.empty()) e.Fail("snowSurfaceColors", "expected a non-empty list of colours");
    for (auto& x : c)
      if (!x.is_string() || x.get<std::string>().empty() || x.get<std::string>()[0] != '#')
        e.Fail("snowSurfaceColors", "expected colours \"#RRGGBB\", got " + x.dump());
    snowSurfaceColors_ = c;
  }
  night_ = e.Bool("night", false);
  // Both volumes share one loop. The default 0 is not used, since Has() was true; the range test
  // keeps a written volume from being negative, which is the mark for unset.
  for (auto [key, value] : {std::pair{"music", &musicVolume_}, std::pair{"wind", &windVolume_}})
    if (e.Has(key)) {
      *value = e.Num(key, 0);
      if (*value < 0 || *value > 1) e.Fail(key, "expected a volume in [0, 1]");
    }
  e.Done();
}

namespace {
// A volume as the scene file shows it: three decimals, or the default when unset.
double Volume(float set, double fallback) { return set >= 0 ? std::round(static_cast<double>(set) * 1000) / 1000 : fallback; }
}  // namespace

// Snow, ground and road must read apart in the level's colours and in every random ground the
// game may pick after the tutorial. Runs once the snow areas (and their colours) are read.
void Builder::CheckContrast(Entry& root) {
  // Collects the colours and leaves the judgement to CheckLookContrast(). An empty `entry` in its
  // answer means no problem; otherwise entry and field say which place in the description to name.
  LookColors look;
  look.ground = groundTop_;
  look.refill = refillColor_;
  for (const Json& c : snowSurfaceColors_) look.randomGrounds.push_back(c.get<std::string>());
  look.snow.push_back({"look", "snow", snowColor_});
  // Only areas with a colour of their own are added: the others use the look's snow colour, which
  // is already in the list. The index goes along so that a message can name "snow[2]".
  if (const Json* list = root.List("snow"))
    for (size_t i = 0; i < list->size(); ++i)
      if (const Json& area = (*list)[i]; area.contains("color") && area["color"].is_string())
        look.snow.push_back({"snow[" + std::to_string(i) + "]", "color", area["color"].get<std::string>()});
  LookProblem p = CheckLookContrast(look);
  if (!p.entry.empty()) throw LevelError(file_ + ": " + p.entry + ", field \"" + p.field + "\": " + p.what);
}

void Builder::BuildEnvironment() {
  Json env = Object("Environment", {0, 0}, 0);
  env["components"] = Json::array({Comp("RenderEnvironment", Json{{"skyColor", sky_},
                                                                  {"ambientSkyColor", ambientSky_},
                                                                  {"ambientGroundColor", ambientGround_},
                                                                  {"fog", true},
                                                                  {"fogColor", fogColor_},
                                                                  {"fogStart", fogStart_},
                                                                  {"fogEnd", fogEnd_},
                                                                  {"shadowDistance", 120}}),
                                   // The soundscape: the night is calmer (softer music, less wind).
                                   Comp("LevelAmbience", Json{{"music", "Music"},
                                                              {"ambience", "Wind"},
                                                              {"musicVolume", Volume(musicVolume_, night_ ? 0.28 : 0.4)},
                                                              {"ambienceVolume", Volume(windVolume_, night_ ? 0.25 : 0.5)}})});
  Add(env);
  Json sun = Object("Sun", {0, 0}, 0);
  // Object() can write a yaw only; the light needs a pitch as well, so the whole rotation is set
  // here.
  sun["rotation"] = sunRotation_;
  sun["components"] = Json::array(
      // At night the lamps and headlights carry the scene: the faint moon casts no shadows.
      {Comp("Light", Json{{"type", "Directional"}, {"color", sunColor_}, {"intensity", sunIntensity_}, {"shadows", !night_}})});
  Add(sun);
}

void Builder::BuildGroundAndWalls() {
  // With the default bounds w and d are 120 and c is [0, 0].
  float w = bounds_[2] - bounds_[0], d = bounds_[3] - bounds_[1];
  V2 c{(bounds_[0] + bounds_[2]) / 2, (bounds_[1] + bounds_[3]) / 2};
  // The snowy ground reaches past the walls so the fog, not an edge, ends the view.
  Json ground = Object("Ground", c, 0);
  // Planes are scaled here as squares of one unit, so the scale is the size: a level 120 wide gets
  // 280, 80 more on either side.
  ground["scale"] = Vec3J(w + 160, 1, d + 160);
  ground["components"] = Json::array({Comp(
      "MeshRenderer",
      Json{{"mesh", "Plane"},
           {"material", Json{{"shader", "SnowSurface"}, {"_TopColor", groundTop_}, {"_BottomColor", groundBottom_}}}})});
  // Kept because BuildImprint() finds the ground by this id to add the tracks, and the game
  // manager lists it as a snow surface.
  groundRenderer_ = Add(ground);
  // The box is 1 high and its centre 0.5 down, so its top is level with the ground at y 0.
  Json floor = Object("Ground Collider", c, 0, -0.5f);
  floor["layer"] = "Ground";
  floor["components"] = Json::array({Comp("BoxCollider", Json{{"size", Vec3J(w + 40, 1, d + 40)}})});
  Add(floor);

  Json walls = Object("Walls", {0, 0}, 0);
  walls["children"] = Json::array();
  struct W {
    const char* name;
    V2 at;
    float sx, sz;
  } sides[] = {{"North", {c.x, bounds_[3] + 1}, w + 4, 2},
               {"South", {c.x, bounds_[1] - 1}, w + 4, 2},
               {"East", {bounds_[2] + 1, c.z}, 2, d + 4},
               {"West", {bounds_[0] - 1, c.z}, 2, d + 4}};
  // A wall is 2 thick and centred 1 unit outside the bounds, so its inner face lies exactly on
  // them. The extra 4 in length covers the corners: with bounds of 60 the north wall runs from x
  // -62 to 62, over the ends of the side walls. The walls are children of one object, so walls_
  // stands for all four.
  for (auto& s : sides) {
    Json o = Object(std::string("Wall ") + s.name, s.at, 0);
    o["layer"] = "Obstacle";
    o["components"] = Json::array({Comp("BoxCollider", Json{{"center", Vec3J(0, 3, 0)}, {"size", Vec3J(s.sx, 6, s.sz)}})});
    walls["children"].push_back(o);
  }
  walls_ = Add(walls);
}

void Builder::BuildRoads(Entry& root) {
  const Json* list = root.List("roads");
  // Without roads an exit has nothing to run along, and snow that lies "on roads" would have no
  // cells.
  if (!list || list->empty()) root.Fail("roads", "a level needs at least one road");
  Json parent = Object("Roads", {0, 0}, 0);
  parent["children"] = Json::array();
  for (size_t i = 0; i < list->size(); ++i) {
    Entry e((*list)[i], "roads[" + std::to_string(i) + "]", &file_);
    Road r;
    r.a = e.Point("from");
    r.b = e.Point("to");
    r.width = e.Positive("width", 10);
    r.caps = e.Bool("caps", true);
    e.Done();
    CheckInBounds(e, "from", r.a);
    CheckInBounds(e, "to", r.b);
    float dx = r.b.x - r.a.x, dz = r.b.z - r.a.z;
    float len = std::sqrt(dx * dx + dz * dz);
    // Also rules out a road without a direction, for which neither the yaw nor OnRoad() would mean
    // anything.
    if (len < 1) e.Fail("to", "a road must be at least 1 unit long");
    // The index here equals the index in the description, which is why BuildVehicleExits() can
    // name "roads[i]" in its message.
    roads_.push_back(r);
    // Each road a hair above the last so crossings never flicker.
    Json o = Object("Road " + std::to_string(i + 1), {(r.a.x + r.b.x) / 2, (r.a.z + r.b.z) / 2}, YawOf(dx, dz),
                    0.02f + 0.002f * static_cast<float>(i));
    // Caps add half a width at both ends: a road from [0, 0] to [0, 40], 10 wide, is placed at [0,
    // 20] and drawn 50 long. OnRoad() has to count the same caps, or snow and pavement would not
    // match.
    o["scale"] = Vec3J(r.width, 1, len + (r.caps ? r.width : 0));
    o["components"] = Json::array({Comp("MeshRenderer", Json{{"mesh", "Plane"}, {"material", "Road"}}),
                                   Comp("NavSurface", Json{{"shape", "Plane"}, {"size", Vec3J(1, 1, 1)}})});
    parent["children"].push_back(o);
  }
  Add(parent);
}

// Puts the props under one parent and records the ground they cover. It has to run before
// BuildSnow(), which leaves out the cells on these footprints.
void Builder::BuildProps(Entry& root) {
  const Json* list = root.List("props");
  Json parent = Object("Props", {0, 0}, 0);
  parent["children"] = Json::array();
  auto place = [&](Entry& e, const std::string& kit, V2 at, float yaw, std::optional<V2> fp, const std::string& name) {
    CheckInBounds(e, "at", at);
    auto it = KitFootprints().find(kit);
    // A footprint in the description wins over the table, and a template the table does not know
    // counts as {0, 0}, which records nothing. An 8 by 7 house is stored as half {4, 3.5}.
    V2 size = fp ? *fp : (it != KitFootprints().end() ? it->second : V2{0, 0});
    if (size.x > 0 && size.z > 0) footprints_.push_back({at, yaw, {size.x / 2, size.z / 2}});
    Json o = Object(name, at, yaw);
    o["template"] = kit;
    parent["children"].push_back(o);
  };
  // Numbers the automatic names across all props. The default name is worked out even when a prop
  // brings its own, so a named prop uses up a number as well.
  int n = 0;
  if (list)
    for (size_t i = 0; i < list->size(); ++i) {
      Entry e((*list)[i], "props[" + std::to_string(i) + "]", &file_);
      std::string kit = e.Str("kit");
      std::optional<V2> fp;
      if (e.Has("footprint")) fp = e.Point("footprint");
      float yaw = e.Num("yaw", 0);
      if (e.Has("at")) {
        V2 at = e.Point("at");
        // The automatic name starts after the last underscore: "kit_tree_round" gives "round 1". A
        // template without an underscore gives its whole name, because npos + 1 is 0.
        std::string name = e.Str("name", kit.substr(kit.rfind('_') + 1) + " " + std::to_string(++n));
        e.Done();
        Unique(e, name);
        place(e, kit, at, yaw, fp, name);
      } else {
        // A row: `count` copies evenly from `from` to `to`.
        V2 a = e.Point("from"), b = e.Point("to");
        int count = e.Int("count");
        // A row has no "name" field: it is not read in this branch, so Done() refuses it.
        e.Done();
        if (count < 1 || count > 200) e.Fail("count", "expected 1 to 200");
        for (int k = 0; k < count; ++k) {
          // Runs from 0 at `from` to 1 at `to`: 5 copies from x 0 to 40 stand at 0, 10, 20, 30 and
          // 40. A single copy goes in the middle, which also avoids dividing by count - 1, here 0.
          float t = count == 1 ? 0.5f : static_cast<float>(k) / static_cast<float>(count - 1);
          std::string name = kit.substr(kit.rfind('_') + 1) + " " + std::to_string(++n);
          Unique(e, name);
          place(e, kit, {a.x + (b.x - a.x) * t, a.z + (b.z - a.z) * t}, yaw, fp, name);
        }
      }
    }
  Add(parent);
}

// Builds the sell and the shop area on one plan: a building, a zone in front, an alignment point
// and a lock. The ids kept here go to the truck, the HUD and the tutorial, so those steps come
// later.
void Builder::BuildBase(Entry& root) {
  // Sell building with its dump zone in front (local +z), the heap beside it.
  {
    Entry e = Sub(root, "sell", "sell");
    V2 at = e.Point("at");
    float yaw = e.Num("yaw", 0);
    e.Done();
    CheckInBounds(e, "at", at);
    Json b = Object("Sell Building", at, yaw);
    b["template"] = "kit_sell_building";
    sellBuilding_ = Add(b);
    footprints_.push_back({at, yaw, {5, 4}});
    // The building reaches 4 units forward and the zone's footprint 5 back from its centre, so 9.5
    // leaves half a unit between them, which the margin of 0.5 in BuildSnow() closes. For a
    // building at [0, 0] with yaw 90 the zone lies at [9.5, 0].
    V2 zc = Local(at, yaw, 0, 9.5f);
    footprints_.push_back({zc, yaw, {5, 5}});
    Json zone = Object("Sell Zone", zc, yaw);
    zone["tag"] = "SnowDump";
    zone["layer"] = "Trigger";
    zone["components"] = Json::array({Trigger(8, 3, 8)});
    // The pad has no id because nothing refers to it. It is 9 wide around a trigger of 8, and lies
    // 0.03 up so that it does not share a plane with the ground.
    zone["children"] = Json::array(
        {Json{{"name", "Pad"}, {"position", Vec3J(0, 0.03f, 0)}, {"scale", Vec3J(9, 1, 9)},
              {"components", Json::array({Comp("MeshRenderer", Json{{"mesh", "Plane"}, {"material", Material("#5B8FD9")}}),
                                           // paved: the way in is part of the navigation surface
                                           Comp("NavSurface", Json{{"shape", "Plane"}, {"size", Vec3J(1, 1, 1)}})})}}});
    sellZone_ = Add(zone);
    // Has the building's own yaw, so whatever is aligned with it faces away from the building.
    Json align = Object("Sell Align", zc, yaw);
    sellAlign_ = Add(align);
    Json pile = Object("Snow Pile", Local(at, yaw, 7.5f, 2), 0);
    pile["template"] = "kit_snow_pile";
    snowPile_ = Add(pile);
    // The lock: a barrier on the three open sides of the zone.
    Json lock = Object("Sell Lock", zc, yaw);
    // Children are placed relative to the zone's centre and turn with it. At 5.4 ahead and 5.6 to
    // either side the barriers stand outside the pad, whose edge is at 4.5.
    lock["children"] = Json::array({
        Json{{"name", "Front"}, {"template", "kit_lock_sell"}, {"position", Vec3J(0, 0, 5.4f)}},
        Json{{"name", "Left"}, {"template", "kit_lock_sell"}, {"position", Vec3J(-5.6f, 0, 0)}, {"rotation", Vec3J(0, 90, 0)}},
        Json{{"name", "Right"}, {"template", "kit_lock_sell"}, {"position", Vec3J(5.6f, 0, 0)}, {"rotation", Vec3J(0, 90, 0)}},
    });
    sellLock_ = Add(lock);
  }
  {
    Entry e = Sub(root, "shop", "shop");
    V2 at = e.Point("at");
    float yaw = e.Num("yaw", 0);
    e.Done();
    CheckInBounds(e, "at", at);
    Json b = Object("Shop Building", at, yaw);
    b["template"] = "kit_shop_building";
    shopBuilding_ = Add(b);
    footprints_.push_back({at, yaw, {5, 4}});
    V2 zc = Local(at, yaw, 0, 9.5f);
    footprints_.push_back({zc, yaw, {5, 5}});
    Json zone = Object("Shop Zone", zc, yaw);
    zone["tag"] = "Upgrades";
    zone["layer"] = "Trigger";
    zone["components"] = Json::array({Trigger(8, 3, 8)});
    zone["children"] = Json::array(
        {Json{{"name", "Pad"}, {"position", Vec3J(0, 0.03f, 0)}, {"scale", Vec3J(9, 1, 9)},
              {"components", Json::array({Comp("MeshRenderer", Json{{"mesh", "Plane"}, {"material", Material("#4CBF6B")}}),
                                           // paved: the way in is part of the navigation surface
                                           Comp("NavSurface", Json{{"shape", "Plane"}, {"size", Vec3J(1, 1, 1)}})})}}});
    shopZone_ = Add(zone);
    // Turned by 180 against the sell point: its forward direction points at the building.
    shopAlign_ = Add(Object("Shop Align", zc, yaw + 180));
    Json lock = Object("Shop Lock", zc, yaw);
    lock["children"] = Json::array({
        Json{{"name", "Front"}, {"template", "kit_lock_shop"}, {"position", Vec3J(0, 0, 5.4f)}},
        Json{{"name", "Left"}, {"template", "kit_lock_shop"}, {"position", Vec3J(-5.6f, 0, 0)}, {"rotation", Vec3J(0, 90, 0)}},
        Json{{"name", "Right"}, {"template", "kit_lock_shop"}, {"position", Vec3J(5.6f, 0, 0)}, {"rotation", Vec3J(0, 90, 0)}},
    });
    shopLock_ = Add(lock);
  }
}

void Builder::BuildExit(Entry& root) {
  Entry e = Sub(root, "exit", "exit");
  V2 at = e.Point("at");
  float yaw = e.Num("yaw", 0);
  e.Done();
  CheckInBounds(e, "at", at);
  // Kept next to the id because BuildManagers() reaches the gate's sign by a path, "Exit
  // Gate/ClosedSign", while the hints manager uses the id.
  exitName_ = "Exit Gate";
  Json g = Object(exitName_, at, yaw);
  g["template"] = "kit_exit_gate";
  exit_ = Add(g);
}

// For an entry this makes a road block, a destination marker, a destination trigger unless a
// waypoint is named, and the spawner. The spawner comes last because its fields hold the ids of
// the others.
void Builder::BuildTraffic(Entry& root) {
  const Json* list = root.List("traffic");
  if (!list) return;
  for (size_t i = 0; i < list->size(); ++i) {
    Entry e((*list)[i], "traffic[" + std::to_string(i) + "]", &file_);
    std::string name = e.Str("name", "Road " + std::to_string(i + 1));
    Unique(e, "Spawner " + name);
    std::vector<std::string> vehicles = e.Strings("vehicles", {"car"});
    V2 spawn = e.Point("spawn");
    V2 block = e.Point("block");
    V2 dest = e.Point("destination");
    float destYaw = e.Num("destinationYaw", 0);
    int payment = e.Int("payment", 150);
    bool isExit = e.Bool("exit", true);
    bool stop = e.Bool("stopAtDestination", false);
    bool active = e.Bool("active", true);
    bool immediately = e.Bool("spawnImmediately", false);
    float minDelay = e.Num("minDelay", 5), maxDelay = e.Num("maxDelay", 10);
    uint64_t destId = 0;
    std::string waypoint = e.Str("waypoint", "");
    e.Done();
    // Reads the points a second time by name, which gives CheckInBounds() the field to blame. The
    // values are the ones read above.
    for (auto* f : {"spawn", "block", "destination"}) CheckInBounds(e, f, e.Point(f));
    // Kept for BuildVehicleExits(), which refuses an exit whose end reaches onto another road
    // holding one of these points.
    trafficPoints_.insert(trafficPoints_.end(), {spawn, block, dest});
    if (minDelay < 0 || maxDelay < minDelay) e.Fail("maxDelay", "needs 0 <= minDelay <= maxDelay");
    if (payment < 0) e.Fail("payment", "must not be negative");
    for (auto& v : vehicles)
      if (v.empty() || v.find("..") != std::string::npos) e.Fail("vehicles", "bad template name \"" + v + "\"");
    // The vehicle leaves the spawn point facing the road block.
    float yaw = YawOf(block.x - spawn.x, block.z - spawn.z);
    // Straight-line distance: a spawn at [0, 0] with its block at [0, 17] is refused, and 18 is
    // just enough.
    float gap = std::hypot(block.x - spawn.x, block.z - spawn.z);
    // The block arms 2 s after a spawn: a vehicle must not be past it by then.
    if (gap < 18) e.Fail("block", "the road block must be at least 18 units ahead of the spawn point");

    Json blockObj = Object("Block " + name, block, yaw);
    blockObj["template"] = "road_block";
    uint64_t blockId = Add(blockObj);

    // Starts inactive; the spawner gets its id as "destHighLightObj".
    Json marker = Object("Marker " + name, dest, destYaw);
    marker["template"] = "destination_marker";
    marker["active"] = false;
    uint64_t markerId = Add(marker);
    // With a waypoint the vehicle heads for that instead, so no destination trigger is made and no
    // exit road is recorded. The point in "destination" then serves only the marker and the
    // traffic points.
    if (waypoint.empty()) {
      Json d = Object("Destination " + name, dest, destYaw);
      if (isExit) d["tag"] = "NPCExitTrigger";
      d["layer"] = "Trigger";
      d["components"] = Json::array({Trigger(10, 3, 4)});
      destId = Add(d);
      // An exit also needs a volume further along its road. BuildVehicleExits() makes it later,
      // when the other objects have their ids.
      if (isExit) exitRoads_.push_back({"Destination " + name, dest, destYaw});
    }

    Json s = Object("Spawner " + name, spawn, yaw);
    s["layer"] = "Trigger";
    // The spawner's object is itself the spawn point, so "instPoint" is its own id.
    Json fields{{"spawnImmediately", immediately},
                {"vehicles", vehicles},
                {"instPoint", s["id"]},
                {"roadUnlockTrigger", blockId},
                {"minInstDelay", minDelay},
                {"maxInstDelay", maxDelay},
                {"destHighLightObj", markerId},
                {"destinationPayment", payment},
                {"stopAtDestination", stop}};
    // The target is either an id or a name. Waypoints are built after the traffic and have no ids
    // yet, so they are referred to by object name, "Waypoint " plus the name in the description.
    if (destId)
      fields["destinationCollider"] = destId;
    else
      fields["destinationCollider"] = "Waypoint " + waypoint;
    Json inst = Comp("NPCVehicleInstantiator", fields);
    // Comp() has no argument for this, so the flag is set on the finished component. An active
    // spawner is written without the key.
    if (!active) inst["enabled"] = false;
    s["components"] = Json::array({Trigger(6, 3, 9), inst});
    uint64_t sid = Add(s);
    // Stores the plain name, without "Spawner ", because the tutorial's "tolls" are matched
    // against it.
    spawners_.push_back({name, sid, blockId});
  }
}

// Makes the next destination, its marker and the optional drop point before the waypoint itself,
// whose fields hold their ids. The object's name must stay "Waypoint " plus the name, since the
// spawners from BuildTraffic() refer to it that way.
void Builder::BuildWaypoints(Entry& root) {
  const Json* list = root.List("waypoints");
  if (!list) return;
  for (size_t i = 0; i < list->size(); ++i) {
    Entry e((*list)[i], "waypoints[" + std::to_string(i) + "]", &file_);
    std::string name = e.Str("name");
    Unique(e, "Waypoint " + name);
    V2 at = e.Point("at");
    float yaw = e.Num("yaw", 0);
    std::string type = e.Str("vehicleType", "Car");
    if (type != "Car" && type != "Bus") e.Fail("vehicleType", "expected \"Car\" or \"Bus\"");
    float stopDelay = e.Num("stopDelay", 3);
    std::vector<std::string> spawn = e.Strings("spawn", {});
    std::optional<V2> spawnAt;
    if (e.Has("spawnAt")) spawnAt = e.Point("spawnAt");
    V2 next = e.Point("next");
    float nextYaw = e.Num("nextYaw", 0);
    int payment = e.Int("payment", 150);
    bool isExit = e.Bool("exit", true);
    e.Done();
    CheckInBounds(e, "at", at);
    CheckInBounds(e, "next", next);
    trafficPoints_.insert(trafficPoints_.end(), {at, next});
    Json nd = Object("Next " + name, next, nextYaw);
    if (isExit) nd["tag"] = "NPCExitTrigger";
    nd["layer"] = "Trigger";
    nd["components"] = Json::array({Trigger(10, 3, 4)});
    uint64_t nextId = Add(nd);
    // The stop is not where vehicles leave; `next` is, so that point gets the exit road.
    if (isExit) exitRoads_.push_back({"Next " + name, next, nextYaw});
    Json marker = Object("Next Marker " + name, next, nextYaw);
    marker["template"] = "destination_marker";
    marker["active"] = false;
    uint64_t markerId = Add(marker);
    uint64_t pointId = 0;
    // pointId stays 0 without "spawnAt", and the field is then left out below instead of pointing
    // at id 0.
    if (spawnAt) pointId = Add(Object("Drop " + name, *spawnAt, 0));
    Json w = Object("Waypoint " + name, at, yaw);
    w["layer"] = "Trigger";
    Json fields{{"vehicleType", type},
                {"stopDelay", stopDelay},
                {"stopSpawnPrefabs", spawn},
                {"nextDestCol", nextId},
                {"nextDestHighLightObj", markerId},
                {"nextDestPayment", payment},
                {"oncePerVehicle", true}};
    if (pointId) fields["prefabSpawnPoint"] = pointId;
    w["components"] = Json::array({Trigger(10, 3, 4), Comp("NPCVehicleWaypoint", fields)});
    w["children"] = Json::array({Json{{"name", "Stop Line"}, {"position", Vec3J(0, 0.05f, 0)}, {"scale", Vec3J(10, 0.04f, 0.6f)},
                                      {"components", Json::array({Comp("MeshRenderer", Json{{"mesh", "Box"},
                                                                                             {"material", Material("#FFD23F")}})})}}});
    Add(w);
  }
}

// Beyond every exit destination, where its road ends (or just inside the walls, where the road
// runs on to them), a volume that removes the vehicles driving on from their exit: a
// DestroyTriggered on the layer "VehicleExit", which meets only the layer "NPCVehicle" (see the
// physics settings), so the truck, pets and snow never touch it.
void Builder::BuildVehicleExits() {
  // A level without exits gets no parent object, and no id is used up.
  if (exitRoads_.empty()) return;
  constexpr float kDepth = 4, kWidth = 12, kStep = 0.25f;
  constexpr float kInsideWalls = 0.5f;      // the far face stays this far inside the bounds
  constexpr float kPastDestination = 2.5f;  // the near face clears the destination trigger (4 deep)
  Json parent = Object("Vehicle Exits", {0, 0}, 0);
  parent["children"] = Json::array();
  for (const ExitRoad& x : exitRoads_) {
    const float a = x.yaw * kPi / 180;
    // The direction the exit faces: yaw 0 gives [0, 1] and yaw 90 gives [1, 0].
    const V2 f{std::sin(a), std::cos(a)};
    // Along the exit's axis: the end of the road it lies on...
    float end = 0;
    // Any road counts, so the walk goes on where one road runs into the next. If the first step of
    // 0.25 is already off all roads, `end` stays 0 and the exit is refused below.
    auto onAnyRoad = [&](float t) {
      V2 p{x.at.x + f.x * t, x.at.z + f.z * t};
      return std::any_of(roads_.begin(), roads_.end(), [&](const Road& r) { return OnRoad(r, p); });
    };
    while (end < 1000 && onAnyRoad(end + kStep)) end += kStep;
    // ...or the walls, if they come first.
    for (int axis = 0; axis < 2; ++axis) {
      // Along one axis the wall is (bound - position) / direction away; a direction near 0 runs
      // beside the wall and is skipped. An exit at [0, 50] with yaw 0 and a bound of 60 gets 10 -
      // 0.5 = 9.5, even if its road reaches 65 with its cap.
      const float d = axis == 0 ? f.x : f.z, c = axis == 0 ? x.at.x : x.at.z;
      const float lo = axis == 0 ? bounds_[0] : bounds_[1], hi = axis == 0 ? bounds_[2] : bounds_[3];
      if (d > 1e-4f) end = std::min(end, (hi - c) / d - kInsideWalls);
      if (d < -1e-4f) end = std::min(end, (lo - c) / d - kInsideWalls);
    }
    // The volume is 4 deep and stops at `end`, so its near face lies at end - 4. That must be 2.5
    // or more from the destination: 2 for half the trigger's depth and 0.5 to spare. An exit
    // therefore needs at least 6.5 units of road beyond it.
    if (end - kDepth < kPastDestination)
      throw LevelError(file_ + ": exit \"" + x.destination + "\": its road ends " + Fmt(end) +
                       " units beyond it; vehicles need at least " + Fmt(kDepth + kPastDestination) +
                       " to drive on and leave");
    // An end of 9.5 puts the centre 7.5 ahead, and the volume covers 5.5 to 9.5.
    const float centre = end - kDepth / 2;
    const V2 at{x.at.x + f.x * centre, x.at.z + f.z * centre};
    // It must not stand on another road that other traffic starts, stops or ends on: its
    // vehicles would vanish there.
    for (size_t r = 0; r < roads_.size(); ++r) {
      const Road& road = roads_[r];
      // Roads that cross or join at the destination count as its own as well.
      if (OnRoad(road, x.at)) continue;  // the exit's own road
      // Tests nine points of the volume: its corners, the middles of its sides and its centre. The
      // size is cut by half a unit, so a road that merely touches the edge does not count.
      bool overlaps = false;
      for (float u : {-0.5f, 0.0f, 0.5f})
        for (float w : {-0.5f, 0.0f, 0.5f})
          overlaps = overlaps || OnRoad(road, Local(at, x.yaw, u * (kWidth - 0.5f), w * (kDepth - 0.5f)));
      if (!overlaps) continue;
      // Overlap alone is allowed; it is a conflict only when a traffic point lies on that other
      // road.
      for (const V2& p : trafficPoints_)
        if (OnRoad(road, p))
          throw LevelError(file_ + ": exit \"" + x.destination + "\": the end of its road reaches onto roads[" +
                           std::to_string(r) + "], where other traffic drives; let the exit road end elsewhere");
    }
    Json v = Object("Vehicle Exit " + x.destination, at, x.yaw);
    v["layer"] = "VehicleExit";
    v["components"] = Json::array({Trigger(kWidth, 3, kDepth), Comp("DestroyTriggered")});
    parent["children"].push_back(v);
  }
  Add(parent);
}

void Builder::BuildGates(Entry& root) {
  const Json* list = root.List("gates");
  if (!list) return;
  for (size_t i = 0; i < list->size(); ++i) {
    Entry e((*list)[i], "gates[" + std::to_string(i) + "]", &file_);
    V2 at = e.Point("at");
    float yaw = e.Num("yaw", 0);
    bool player = e.Bool("canPlayerOpen", true);
    e.Done();
    CheckInBounds(e, "at", at);
    Json g = Object("Gate " + std::to_string(i + 1), at, yaw);
    g["template"] = "gate";
    g["components"] = Json::array({Comp("GateController", Json{{"canPlayerOpen", player}})});
    Add(g);
    // Stands 6.5 units to the gate's right and turns with it: for a gate at [0, 0] with yaw 90 the
    // booth is at [0, -6.5].
    Json booth = Object("Booth " + std::to_string(i + 1), Local(at, yaw, 6.5f, 0), yaw);
    booth["template"] = "kit_toll_booth";
    Add(booth);
  }
}

void Builder::BuildPets(Entry& root) {
  const Json* list = root.List("pets");
  if (!list) return;
  for (size_t i = 0; i < list->size(); ++i) {
    Entry e((*list)[i], "pets[" + std::to_string(i) + "]", &file_);
    V2 at = e.Point("at");
    V2 home = e.Point("home");
    float homeYaw = e.Num("homeYaw", 0);
    int reward = e.Int("reward", 500);
    e.Done();
    CheckInBounds(e, "at", at);
    CheckInBounds(e, "home", home);
    std::string n = std::to_string(i + 1);
    // The home and its marker are made before the pet, whose component needs both ids.
    Json h = Object("Pet Home " + n, home, homeYaw);
    h["template"] = "kit_dog_house";
    uint64_t homeId = Add(h);
    Json marker = Object("Pet Marker " + n, home, 0);
    marker["template"] = "destination_marker";
    marker["active"] = false;
    uint64_t markerId = Add(marker);
    Json dog = Object("Pet " + n, at, 180);
    dog["template"] = "dog";
    // Takes an id although it is a child, because PetController refers to it. Its position is
    // relative to the pet, 3 units above it.
    Json arrow{{"id", NextId()}, {"name", "Pet Arrow"}, {"template", "kit_pet_arrow"}, {"position", Vec3J(0, 3, 0)}};
    uint64_t arrowId = arrow["id"].get<uint64_t>();
    dog["children"] = Json::array({arrow});
    dog["components"] = Json::array({Comp("PetController", Json{{"destination", homeId},
                                                               {"destHighLightObj", markerId},
                                                               {"arrow", arrowId},
                                                               {"rescueReward", reward}})});
    Add(dog);
  }
}

// Reads the terminal too, which may stand in a level without passengers, while passengers without
// a terminal are refused. Runs before BuildSnow(), so that the terminal's 24 by 10 footprint keeps
// snow away.
void Builder::BuildPassengers(Entry& root) {
  if (root.Has("terminal")) {
    Entry e = Sub(root, "terminal", "terminal");
    V2 at = e.Point("at");
    float yaw = e.Num("yaw", 0);
    e.Done();
    CheckInBounds(e, "at", at);
    Json t = Object("Terminal", at, yaw);
    t["template"] = "kit_terminal";
    Add(t);
    footprints_.push_back({at, yaw, {12, 5}});
  }
  const Json* list = root.List("passengers");
  if (!list) return;
  if (!root.Has("terminal")) root.Fail("passengers", "passengers need a \"terminal\" to walk to");
  for (size_t i = 0; i < list->size(); ++i) {
    Entry e((*list)[i], "passengers[" + std::to_string(i) + "]", &file_);
    V2 at = e.Point("at");
    float speed = e.Positive("speed", 3);
    int reward = e.Int("reward", 150);
    e.Done();
    CheckInBounds(e, "at", at);
    Json p = Object("Passenger " + std::to_string(i + 1), at, 0);
    p["template"] = "passenger";
    p["components"] = Json::array(
        {Comp("PassengerController", Json{{"destinationTag", "AirportEntrance"}, {"moveSpeed", speed}, {"rescueReward", reward}})});
    Add(p);
  }
}

// Lays a grid over each rectangle, decides cell by cell whether snow lies there and writes the
// outcome as a mask. It needs the roads and the footprints, so it runs after the roads, the base,
// the props and the passengers.
void Builder::BuildSnow(Entry& root) {
  const Json* list = root.List("snow");
  if (!list || list->empty()) root.Fail("snow", "a level needs at least one snow area");
  for (size_t i = 0; i < list->size(); ++i) {
    Entry e((*list)[i], "snow[" + std::to_string(i) + "]", &file_);
    std::string name = e.Str("name", "Snow " + std::to_string(i + 1));
    Unique(e, name);
    auto r = e.Rect("rect");
    float space = e.Positive("space", 2.5f);
    float scale = e.Positive("triggerScale", 2);
    float amount = e.Num("amount", 0.5f);
    float maxAmount = e.Positive("maxSnowAmount", 0.5f);
    float hardness = e.Num("hardness", 2);
    float regen = e.Num("regenerationSpeed", 0.004f);
    std::string on = e.Str("on", "roads");
    std::string color = e.Color("color", snowColor_);
    e.Done();
    if (on != "roads" && on != "all") e.Fail("on", "expected \"roads\" (cells on roads only) or \"all\"");
    // amount may equal maxSnowAmount; no amounts for single cells are written then.
    if (amount < 0 || amount > maxAmount) e.Fail("amount", "expected 0 to maxSnowAmount");
    if (hardness < 1) e.Fail("hardness", "must be at least 1");
    if (regen < 0) e.Fail("regenerationSpeed", "must not be negative");
    // The grid snaps to multiples of `space`, so fields and roads laid on round numbers line up
    // and no strip of road is left uncovered between two fields.
    float x0 = std::floor(r[0] / space + 1e-4f) * space, z0 = std::floor(r[1] / space + 1e-4f) * space;
    // Counted from the snapped corner, so the grid may reach past the rectangle. From x 1 to 11
    // with space 2.5 it starts at 0 and gets ceil(4.4) = 5 columns, up to 12.5. The 1e-4 keeps
    // rounding noise from adding a column when the edge falls on the grid: a width of 10 gives 4,
    // not 5.
    int cols = static_cast<int>(std::ceil((r[2] - x0) / space - 1e-4f));
    int rows = static_cast<int>(std::ceil((r[3] - z0) / space - 1e-4f));
    // Tested before the mask is allocated and the cells are walked, since a small `space` makes
    // the grid grow quickly: 120 by 120 units at 0.5 would be 57600 cells.
    if (static_cast<long>(cols) * rows > kMaxCellsPerLevel) e.Fail("rect", "too many cells for one field");
    // One string for a row, from the lowest z up, and one character for a column, from the lowest
    // x up: '#' is a cell and '.' is none.
    std::vector<std::string> mask(static_cast<size_t>(rows), std::string(static_cast<size_t>(cols), '.'));
    int count = 0;
    for (int rr = 0; rr < rows; ++rr)
      for (int cc = 0; cc < cols; ++cc) {
        // The centre decides for the whole cell. In a grid that starts at 0 with space 2.5 the
        // first centre is [1.25, 1.25].
        V2 p{x0 + (static_cast<float>(cc) + 0.5f) * space, z0 + (static_cast<float>(rr) + 0.5f) * space};
        bool keep = on == "all";
        if (!keep)
          for (auto& road : roads_)
            if (OnRoad(road, p)) keep = true;
        // Footprints win over roads and also over "all". The margin keeps cell centres more than
        // half a unit away from them.
        if (keep)
          for (auto& f : footprints_)
            if (InsideFootprint(f, p, 0.5f)) keep = false;
        if (keep) {
          // Two fields on one spot would stack two cells there.
          auto key = std::make_pair(static_cast<long>(std::lround(p.x * 10)), static_cast<long>(std::lround(p.z * 10)));
          // Keys are whole tenths of a unit, so centres are compared without tiny float
          // differences: [1, 3] becomes (10, 30). emplace() leaves an existing entry alone, so its
          // value still names the area that came first.
          auto [it, fresh] = cellOwners_.emplace(key, name);
          if (!fresh) e.Fail("rect", "overlaps the snow area \"" + it->second + "\"");
          mask[static_cast<size_t>(rr)][static_cast<size_t>(cc)] = '#';
          ++count;
        }
      }
    if (count == 0) e.Fail("rect", "no cell of this area lies on a road outside the buildings");
    // This limit is for the level as a whole and counts kept cells only, so a large grid with few
    // cells on roads adds little to it.
    cells_ += count;
    if (cells_ > kMaxCellsPerLevel) e.Fail("rect", "the level has more than " + std::to_string(kMaxCellsPerLevel) + " snow cells");
    Json grid = Json::object();
    bool full = std::all_of(mask.begin(), mask.end(), [](const std::string& s) { return s.find('.') == std::string::npos; });
    // A grid without gaps is written without a mask.
    if (!full) grid["mask"] = mask;
    // Has one value for each kept cell, not for each place in the grid, so its length must equal
    // the number of '#' in the mask.
    if (amount < maxAmount) grid["amounts"] = std::vector<float>(static_cast<size_t>(count), amount);
    // The field stands at the centre of its first cell, not of its rectangle, so columns and rows
    // count in steps of `space` from its position.
    Json f = Object(name, {x0 + space / 2, z0 + space / 2}, 0);
    f["components"] = Json::array(
        {Comp("SnowTriggersManagerPathfinding", Json{{"maxSnowAmount", maxAmount},
                                                     {"maxSnowHardness", hardness},
                                                     {"regenerationSpeed", regen},
                                                     {"areaWidth", cols},
                                                     {"areaLength", rows},
                                                     {"triggerScale", scale},
                                                     {"space", space},
                                                     {"grid", grid}}),
         Comp("SnowFieldSurface", Json{{"material", SnowFieldMaterial(color)}, {"fullHeight", 0.6f}})});
    Add(f);
  }
}

void Builder::BuildRegenAreas(Entry& root) {
  const Json* list = root.List("regenAreas");
  if (!list) return;
  for (size_t i = 0; i < list->size(); ++i) {
    Entry e((*list)[i], "regenAreas[" + std::to_string(i) + "]", &file_);
    auto r = e.Rect("rect");
    e.Done();
    // A rect of [-10, 0, 10, 30] gives an object at [0, 15] with a trigger 20 wide and 30 deep.
    Json o = Object("Snowfall Area " + std::to_string(i + 1), {(r[0] + r[2]) / 2, (r[1] + r[3]) / 2}, 0);
    o["tag"] = "SnowRegenArea";
    o["layer"] = "Trigger";
    o["components"] = Json::array({Trigger(r[2] - r[0], 4, r[3] - r[1])});
    Add(o);
  }
}

// The tracks: one imprint over the level's bounds, shared by the ground and every snow area. A
// depth camera under the ground looking up sees only the wheels, plow edges and pets' legs (on
// the truck's, the vehicles' and the pets' layers, never the cells' layer) and writes marks;
// the aggregation keeps them and lets them fade back to white; the clearing starts it white.
Json Builder::ImprintTexture(const std::string& which) const {
  // The result depends only on `which`, the bounds and the file name, so the camera, the
  // aggregation, the ground and the snow areas describe the same texture when they pass the same
  // `which`. A change here has to keep that.
  float w = bounds_[2] - bounds_[0], d = bounds_[3] - bounds_[1];
  // One and a half texels a unit: a tyre leaves a track about a texel wide, and the imprint's
  // passes a frame (depth, marks, fold, copy) stay a small share of the frame.
  int tw = std::clamp(static_cast<int>(std::lround(w * 1.5f)), 16, 256);
  // A depth of 120 units gives 180 texels; 200 units would give 300 and are held to 256, so tracks
  // get coarser in very large levels.
  int th = std::clamp(static_cast<int>(std::lround(d * 1.5f)), 16, 256);
  // "levels/harbor.json" becomes "harbor", and the texture "Imprint harbor". Without a slash npos
  // + 1 is 0, so the name is taken from its start.
  std::string stem = file_.substr(file_.find_last_of('/') + 1);
  stem = stem.substr(0, stem.find('.'));
  return Json{{"name", which + " " + stem}, {"width", tw}, {"height", th}, {"depthBits", 0}};
}

Json Builder::ImprintRect() const {
  // The low corner and one over the size, enough to map a position to 0..1: with bounds from -60
  // to 60, x 0 gives (0 + 60) / 120 = 0.5.
  return Json::array({bounds_[0], bounds_[1], 1 / (bounds_[2] - bounds_[0]), 1 / (bounds_[3] - bounds_[1])});
}

Json Builder::SnowFieldMaterial(const std::string& color) const {
  // Only _Color differs between the areas of a level; the other values come from the look and the
  // shared imprint.
  return Json{{"shader", "SnowField"},      {"_Color", color},         {"_ThinColor", refillColor_},
              {"_WetColor", "#3E4651"},      {"_TrackColor", "#8792A8"}, {"_ImprintTex", ImprintTexture("Imprint")},
              {"_ImprintRect", ImprintRect()}};
}

// The guidance arrow hovers over the truck wherever it drives, trailing it a little.
Json Builder::GuidanceArrowFollow() const {
  // Reads truck_, so it must be called after the truck is added. The arrow is placed 3.5 up at the
  // truck's position, and that start is the offset to maintain.
  return Comp("SmoothFollow", Json{{"followTarget", truck_}, {"followDampSpeed", 6}, {"maintainStartOffset", true}});
}

// The camera draws into "Imprint Marks", and the aggregation takes that texture and keeps the
// result in "Imprint", which the ground and the snow read. The textures are tied together by name,
// so the strings here and in SnowFieldMaterial() have to agree.
void Builder::BuildImprint() {
  const float depthBelow = 10;
  V2 c{(bounds_[0] + bounds_[2]) / 2, (bounds_[1] + bounds_[3]) / 2};
  Json cam = Object("Imprint Depth Camera", c, 0, -depthBelow);
  cam["rotation"] = Vec3J(-90, 0, 0);
  // Turns layer names into bits, so the slots must be defined first; BuildLevelScene() calls
  // DefineGameLayers() for that.
  const int mask = (1 << Layers::IndexOf("Player")) | (1 << Layers::IndexOf("NPCVehicle")) | (1 << Layers::IndexOf("Pet"));
  // An orthographic size is half the view's height, so half the bounds' depth covers the level
  // from south to north. Seen from y -10, the clip planes at 1 and 16 take in heights from -9 to
  // 6.
  cam["components"] = Json::array(
      {Comp("Camera", Json{{"orthographic", true},
                           {"orthographicSize", (bounds_[3] - bounds_[1]) / 2},
                           {"nearClipPlane", 1},
                           {"farClipPlane", depthBelow + 6},
                           {"depth", -10},
                           {"clearFlags", "Color"},
                           {"backgroundColor", "#FFFFFF"},
                           {"shadows", false},
                           {"cullingMask", mask},
                           {"targetTexture", ImprintTexture("Imprint Marks")}}),
       Comp("RenderDepth", Json{{"depthRenderMat", Json{{"shader", "ImprintDepth"},
                                                        {"_GroundDistance", depthBelow},
                                                        {"_TrackHeight", 0.35f}}}})});
  Add(cam);
  Json agg = Object("Imprint", c, 0);
  agg["components"] = Json::array(
      {Comp("ImprintTextureAggregation",
            Json{{"imprintTexture", ImprintTexture("Imprint")},
                 {"imprintAggregationMat", Json{{"shader", "ImprintAggregate"},
                                                {"_MarkTex", ImprintTexture("Imprint Marks")},
                                                {"_RegrowRate", 0.004f}}}}),
       Comp("ClearImprintTexture", Json{{"imprintTexture", ImprintTexture("Imprint")}})});
  Add(agg);
  // The ground shows the tracks too, where vehicles leave the roads.
  for (Json& o : objects_)
    if (o["id"].get<uint64_t>() == groundRenderer_) {
      // Relies on the MeshRenderer being the ground's first component. The ground was stored by an
      // earlier step, so its JSON is changed in place through the reference.
      Json& mat = o["components"][0]["fields"]["material"];
      mat["_ImprintTex"] = ImprintTexture("Imprint");
      mat["_ImprintRect"] = ImprintRect();
    }
}

// The supply van, the departing plane and the runways are optional and independent of each other.
// The return after the first two ends the step for levels without runways.
void Builder::BuildAirport(Entry& root) {
  if (root.Has("supplyVan")) {
    Entry e = Sub(root, "supplyVan", "supplyVan");
    V2 at = e.Point("at");
    float yaw = e.Num("yaw", 0);
    e.Done();
    CheckInBounds(e, "at", at);
    Json v = Object("Supply Van", at, yaw);
    v["template"] = "supply_van";
    Add(v);
    footprints_.push_back({at, yaw, {1.5f, 2.5f}});
  }
  if (root.Has("departingPlane")) {
    // The terminal level's plane: leaves when the level is completed, watched by its own camera.
    Entry e = Sub(root, "departingPlane", "departingPlane");
    V2 at = e.Point("at");
    float yaw = e.Num("yaw", 0);
    std::string tpl = e.Str("template", "plane");
    e.Done();
    CheckInBounds(e, "at", at);
    // Stands 12 units up, 25 to the plane's right and 10 behind it. Its priority of 5 is below the
    // follow camera's 10.
    Json cam = Object("Plane Cam", Local(at, yaw, 25, -10), 0, 12);
    cam["components"] = Json::array({Comp("VirtualCamera", Json{{"priority", 5}, {"fieldOfView", 45}})});
    uint64_t camId = Add(cam);
    Json p = Object("Departing Plane", at, yaw);
    p["template"] = tpl;
    p["components"] = Json::array({Comp("PlaneDepartLvl_7", Json{{"vCam", camId}})});
    Add(p);
  }
  if (!root.Has("runways")) return;
  Entry e = Sub(root, "runways", "runways");
  // Landing and departure have the same fields, so one lambda reads both. It returns the ids of
  // the plane spawn, the exit point and the hint in this order, and the indices 0, 1 and 2 below
  // depend on it.
  auto area = [&](const char* key, const char* label) {
    Entry a = Sub(e, key, std::string("runways.") + key);
    V2 at = a.Point("at");
    float yaw = a.Num("yaw", 0);
    V2 spawn = a.Point("planeSpawn");
    // The plane faces along the runway unless "planeYaw" says otherwise.
    float spawnYaw = a.Num("planeYaw", yaw);
    V2 exitPoint = a.Point("exitPoint");
    a.Done();
    CheckInBounds(a, "at", at);
    Json rw = Object(std::string(label) + " Runway", at, yaw);
    rw["template"] = "kit_runway";
    Add(rw);
    uint64_t sp = Add(Object(std::string(label) + " Plane Spawn", spawn, spawnYaw));
    uint64_t ex = Add(Object(std::string(label) + " Exit", exitPoint, 0));
    Json hint = Object(std::string(label) + " Clear Hint", exitPoint, 0, 4);
    hint["template"] = "kit_pet_arrow";
    hint["active"] = false;
    uint64_t h = Add(hint);
    return std::array<uint64_t, 3>{sp, ex, h};
  };
  auto land = area("landing", "Landing");
  auto depart = area("departure", "Departure");
  std::string landField = e.Str("landingSnow"), departField = e.Str("departureSnow");
  std::vector<std::string> planes = e.Strings("planes", {"plane", "plane_red"});
  int reward = e.Int("reward", 200);
  e.Done();
  // The areas must be registered by now, which is why this step follows BuildSnow(). Comparing the
  // pointer with &landField picks the field the message names.
  for (auto* f : {&landField, &departField})
    if (!names_.count(*f)) e.Fail(f == &landField ? "landingSnow" : "departureSnow", "no snow area named \"" + *f + "\"");
  // The manager's own triggers sit at the two exit points: the truck touching one there starts
  // the turn's plane.
  Json m = Object("Airport Manager", {0, 0}, 0);
  m["layer"] = "Trigger";
  // Reads a point's place back from its stored object; x and z are elements 0 and 2 of the
  // position. The ids passed in come from Add(), so the fallback to the origin is not reached.
  auto at = [&](uint64_t id) {
    for (auto& o : objects_)
      if (o["id"] == id) return V2{o["position"][0].get<float>(), o["position"][2].get<float>()};
    return V2{};
  };
  V2 le = at(land[1]), de = at(depart[1]);
  // The manager stands at the origin without a rotation, so these local centres are world
  // positions. A height of 3 around y 1.5 stands on the ground.
  m["components"] = Json::array({Comp("BoxCollider", Json{{"center", Vec3J(le.x, 1.5f, le.z)}, {"size", Vec3J(8, 3, 8)}, {"isTrigger", true}}),
                                 Comp("BoxCollider", Json{{"center", Vec3J(de.x, 1.5f, de.z)}, {"size", Vec3J(8, 3, 8)}, {"isTrigger", true}}),
                                 Comp("Level_8_Manager", Json{{"planePrefabs", planes},
                                                              {"landingPlaneSpawnPoint", land[0]},
                                                              {"departingPlaneSpawnPoint", depart[0]},
                                                              {"landExitPoint", land[1]},
                                                              {"departExitPoint", depart[1]},
                                                              {"landAreaClearHint", land[2]},
                                                              {"departAreaClearHint", depart[2]},
                                                              {"landAreaTriggersManager", landField},
                                                              {"departAreaTriggersManager", departField},
                                                              {"rescueReward", reward}})});
  Add(m);
}

// Notice banners: centre this far above the canvas centre, shown this many seconds.
constexpr float kNoticeY = 270;
constexpr float kNoticeSeconds = 6;

void Builder::BuildNotices() {
  // Makes an inactive banner that takes an id but is not added to the scene; the caller has to put
  // it under a canvas.
  auto banner = [&](const std::string& name, const std::string& text, const std::string& color, float y, float seconds) {
    Json b{{"id", NextId()},
           {"name", name},
           {"active", false},
           {"components", Json::array({Comp("RectTransform", Json{{"anchorMin", {0.5, 0.5}},
                                                                  {"anchorMax", {0.5, 0.5}},
                                                                  {"pivot", {0.5, 0.5}},
                                                                  {"anchoredPosition", {0, y}},
                                                                  {"sizeDelta", {740, 150}}}),
                                       Comp("Image", Json{{"sprite", "RoundedRect"}, {"color", color}, {"raycastTarget", false}}),
                                       Comp("DeactivateOverTime", Json{{"timeLeft", seconds}})})},
           {"children", Json::array({Json{{"name", "Text"},
                                          {"components", Json::array({Comp("RectTransform", Json{{"anchorMin", {0, 0}},
                                                                                                 {"anchorMax", {1, 1}},
                                                                                                 {"sizeDelta", {-30, 0}}}),
                                                                      Comp("Text", Json{{"text", text},
                                                                                        {"fontSize", 54},
                                                                                        {"autoSize", true},
                                                                                        {"minSize", 30},
                                                                                        {"maxSize", 54},
                                                                                        {"alignment", "MiddleCenter"},
                                                                                        {"color", "#FFFFFF"},
                                                                                        {"raycastTarget", false}})})}}})}};
    return b;
  };
  Json canvas = Object("Notices", {0, 0}, 0);
  // The canvas belongs to the screen, so the ground position that Object() writes is removed.
  canvas.erase("position");
  canvas["components"] = Json::array({Comp("Canvas", Json{{"referenceResolution", {1080, 1920}}, {"matchWidthOrHeight", 0.5}, {"sortOrder", 20}}),
                                      Comp("RectTransform")});
  Json kids = Json::array();
  // Above the truck and below the top bar in portrait and landscape alike; long enough to read
  // twice. A step's banner gives way to the next step's (the tutorial hides it).
  const float y = kNoticeY, seconds = kNoticeSeconds;
  kids.push_back(banner("Sell Unlocked", "SELL ZONE OPEN! Drop your snow there", "#3A7BD5EE", y, seconds));
  kids.push_back(banner("Shop Unlocked", "SHOP OPEN! Buy an upgrade", "#3FAE5AEE", y, seconds));
  kids.push_back(banner("Toll Unlocked", "A ROAD IS OPEN! Drive through the cones to free the car", "#F29E38EE", y, seconds));
  kids.push_back(banner("Objectives Met", "ALL DONE! Drive to the exit", "#3FAE5AEE", y, seconds));
  kids.push_back(banner("Level Complete", "LEVEL COMPLETE!", "#F2A93BEE", y, 3));
  // Read by index, so this order has to match the calls above. A banner inserted between them
  // would connect the wrong notices.
  sellNotice_ = kids[0]["id"].get<uint64_t>();
  shopNotice_ = kids[1]["id"].get<uint64_t>();
  tollNotice_ = kids[2]["id"].get<uint64_t>();
  objectivesNotice_ = kids[3]["id"].get<uint64_t>();
  completeNotice_ = kids[4]["id"].get<uint64_t>();
  canvas["children"] = kids;
  Add(canvas);

  Json fadeCanvas = Object("Fade Canvas", {0, 0}, 0);
  fadeCanvas.erase("position");
  Json fade{{"id", NextId()},
            {"name", "Fade"},
            {"components", Json::array({Comp("RectTransform", Json{{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}}),
                                        Comp("Image", Json{{"color", "#000000"}, {"raycastTarget", false}})})}};
  fade_ = fade["id"].get<uint64_t>();
  // Sort order 100 against the notices' 20 puts the fade over them.
  fadeCanvas["components"] = Json::array({Comp("Canvas", Json{{"sortOrder", 100}}), Comp("RectTransform")});
  fadeCanvas["children"] = Json::array({fade});
  Add(fadeCanvas);
}

Json Builder::UpgradeManager() const {
  // The same tracks in every level: the saved indices are shared by all of them.
  Json speed = Json::array(), plow = Json::array(), truck = Json::array();
  // A saved index is a place in these lists, so inserting or reordering steps would give it
  // another meaning. The six speed steps cost 3700 together.
  for (int p : {50, 150, 300, 600, 1000, 1600})
    speed.push_back(Json{{"price", p}, {"speedGain", 0.5}, {"snowCollectionSpeedGain", 0.1}});
  for (int p : {100, 200, 400, 700, 1100, 1700})
    plow.push_back(Json{{"price", p}, {"snowCollectionSpeedGain", 0.2}, {"plowMeshSizeGain", 0.1}});
  const char* colors[] = {"#FF7A1A", "#E84A5F", "#7B4FD6"};
  const char* bodies[] = {"Player Truck/Extras_L0", "Player Truck/Extras_L2", "Player Truck/Extras_L3"};
  int prices[] = {500, 1500, 3500};
  // Reads three arrays with one index, so a new truck step needs an entry in each of them and a
  // higher limit here.
  for (int i = 0; i < 3; ++i)
    truck.push_back(Json{{"price", prices[i]},
                         {"speedGain", 0.5},
                         {"snowCollectionSpeedGain", 0.1},
                         {"maxSnowAmountGain", 10},
                         {"dumpCoinAmountGain", 50},
                         {"meshSizeGain", 0.1},
                         {"color", colors[i]},
                         {"visibleBodies", Json::array({bodies[i]})}});
  // The widgets are found by path instead of id. The paths begin with the object names "HUD" and
  // "Player Truck" given in BuildTruckCameraHud(), so those names and these strings have to change
  // together.
  const std::string p = "HUD/ShopPanel/";
  return Comp("UpgradeManager", Json{{"upgradePanel", "HUD/ShopPanel"},
                                     {"shopCam", "Player Truck/ShopCam"},
                                     {"speedUpgrades", speed},
                                     {"speedUpgradeButton", p + "Speed/UpgradeButton"},
                                     {"speedLevelText", p + "Speed/Level"},
                                     {"speedPriceText", p + "Speed/UpgradeButton/Price"},
                                     {"speedMaxedText", p + "Speed/Maxed"},
                                     {"plowUpgrades", plow},
                                     {"plowUpgradeButton", p + "Plow/UpgradeButton"},
                                     {"plowLevelText", p + "Plow/Level"},
                                     {"plowPriceText", p + "Plow/UpgradeButton/Price"},
                                     {"plowMaxedText", p + "Plow/Maxed"},
                                     {"truckUpgrades", truck},
                                     {"truckUpgradeButton", p + "Truck/UpgradeButton"},
                                     {"truckLevelText", p + "Truck/Level"},
                                     {"truckPriceText", p + "Truck/UpgradeButton/Price"},
                                     {"truckMaxedText", p + "Truck/Maxed"},
                                     {"wheels", Json::array({"Player Truck/WheelFL", "Player Truck/WheelFR",
                                                             "Player Truck/WheelBL", "Player Truck/WheelBR"})}});
}

void Builder::BuildTruckCameraHud(Entry& root) {
  Entry t = Sub(root, "truck", "truck");
  truckAt_ = t.Point("at");
  truckYaw_ = t.Num("yaw", 0);
  t.Done();
  CheckInBounds(t, "at", truckAt_);
  Json truck = Object("Player Truck", truckAt_, truckYaw_, 0.1f);
  truck["template"] = "truck";
  // These ids come from BuildBase(); if that ran later, they would be written as 0.
  truck["components"] = Json::array({Comp("PlayerCarController", Json{{"snowDumpAlignPos", sellAlign_},
                                                                      {"shopAlignPos", shopAlign_},
                                                                      {"snowDumpAccumulation", snowPile_}})});
  truck_ = Add(truck);

  // Follow camera: steep, from above and behind the truck.
  float height = 26, back = 15, fov = 50;
  if (root.Has("camera")) {
    Entry c = Sub(root, "camera", "camera");
    height = c.Positive("height", height);
    back = c.Num("back", back);
    fov = c.Positive("fieldOfView", fov);
    c.Done();
  }
  // Placed south of the truck whatever the truck's yaw is.
  Json main = Object("Main Camera", {truckAt_.x, truckAt_.z - back}, 0, height);
  main["tag"] = "MainCamera";
  // The pitch that points at the truck: height 26 and back 15 give about 60 degrees, and back 0
  // gives 90, straight down.
  main["rotation"] = Vec3J(std::atan2(height, back) * 180 / kPi, 0, 0);
  main["components"] = Json::array(
      {Comp("Camera", Json{{"fieldOfView", fov}, {"farClipPlane", 400}, {"backgroundColor", sky_}}),
       Comp("CameraBrain")});
  Add(main);
  // Starts in the same place as the main camera and repeats that place as its follow offset, so
  // the two agree at the start.
  Json follow = Object("Follow Cam", {truckAt_.x, truckAt_.z - back}, 0, height);
  follow["components"] = Json::array({Comp("VirtualCamera", Json{{"priority", 10},
                                                                 {"follow", truck_},
                                                                 {"lookAt", truck_},
                                                                 {"followOffset", Vec3J(0, height, -back)},
                                                                 {"followDamping", 0.25},
                                                                 {"lookAtOffset", Vec3J(0, 0, 5)},
                                                                 {"fieldOfView", fov}})});
  Add(follow);

  Json arrow = Object("Guidance Arrow", truckAt_, 0, 3.5f);
  arrow["template"] = "kit_guidance_arrow";
  arrow["components"] = Json::array({GuidanceArrowFollow()});
  arrow_ = Add(arrow);

  // The HUD takes its id here but is added at the end, after the pickup area that one of its
  // components refers to.
  Json hud = Object("HUD", {0, 0}, 0);
  hud.erase("position");
  hud["template"] = "hud";
  Json comps = Json::array({Comp("UIController", Json{{"sellBuilding", sellBuilding_}, {"shopBuilding", shopBuilding_}}),
                            UpgradeManager()});
  bool pickups = root.Has("pickups");
  if (pickups) {
    Entry p = Sub(root, "pickups", "pickups");
    auto r = p.Rect("rect");
    float boost = p.Positive("boostSpawnInterval", 60), crate = p.Positive("crateSpawnInterval", 60);
    p.Done();
    Json area = Object("Pickup Area", {(r[0] + r[2]) / 2, (r[1] + r[3]) / 2}, 0, 0.2f);
    area["scale"] = Vec3J(r[2] - r[0], 1, r[3] - r[1]);
    // Written out by hand because Comp() cannot set "enabled". The plane is not drawn; it gives
    // CollectiblesManager the area for "spawnBounds".
    area["components"] = Json::array({Json{{"type", "MeshRenderer"}, {"enabled", false}, {"fields", Json{{"mesh", "Plane"}}}}});
    pickupArea_ = Add(area);
    // On the HUD's root, beside the shop: the crate offer's buttons live in the HUD.
    comps.push_back(Comp("CollectiblesManager", Json{{"spawnBounds", pickupArea_},
                                                     {"speedCollectible", "pickup_speed"},
                                                     {"plowCollectible", "pickup_plow"},
                                                     {"goldCrateCollectible", "pickup_crate"},
                                                     {"boostSpawnInterval", boost},
                                                     {"crateSpawnInterval", crate},
                                                     {"collectiblesCountDown", "HUD/BoostCountDown"},
                                                     {"goldCrateOfferPanel", "HUD/GoldCrateOffer"},
                                                     {"rewardAcceptMoneyText", "HUD/GoldCrateOffer/AcceptButton/Label"},
                                                     {"rewardCancelMoneyText", "HUD/GoldCrateOffer/CancelButton/Label"}}));
  }
  hud["components"] = comps;
  Add(hud);
}

void Builder::BuildManagers(Entry& root) {
  // Objectives.
  const Json* list = root.List("objectives");
  if (!list || list->empty()) root.Fail("objectives", "a level needs at least one objective");
  static const std::set<std::string> kinds = {"RescueCar",    "RescueBus",    "RescuePet",    "RescuePassenger",
                                              "DeliverSupply", "LandPlane",   "DepartPlane",  "CollectMoney",
                                              "UpgradeSpeed", "UpgradePlow",  "UpgradeTruck", "ClearLevel"};
  Json objectives = Json::array();
  for (size_t i = 0; i < list->size(); ++i) {
    Entry e((*list)[i], "objectives[" + std::to_string(i) + "]", &file_);
    std::string type = e.Str("type");
    if (!kinds.count(type)) {
      // Walking a std::set lists the kinds in alphabetical order.
      std::string opts;
      for (auto& k : kinds) opts += (opts.empty() ? "" : ", ") + k;
      e.Fail("type", "unknown objective \"" + type + "\" (one of: " + opts + ")");
    }
    int amount = e.Int("amount");
    if (amount < 1) e.Fail("amount", "must be at least 1");
    std::string text = e.Str("text");
    bool show = e.Bool("showAmount", true);
    e.Done();
    objectives.push_back(Json{{"description", text}, {"requirementType", type}, {"requiredAmount", amount}, {"showAmount", show}});
  }
  std::optional<V2> startHint;
  if (root.Has("startHint")) startHint = root.Point("startHint");
  if (startHint) startHint_ = Add(Object("Start Hint", *startHint, 0));

  // Tutorial wiring: the toll spawners in order and the base-area lock.
  std::vector<uint64_t> tolls;
  Json baseLock;
  // With a tutorial the tolls are those it names, in its order, and none if it names none. Without
  // one all spawners are taken in the order of the traffic list.
  if (root.Has("tutorial")) {
    Entry t = Sub(root, "tutorial", "tutorial");
    const Json* order = t.List("tolls");
    if (order) {
      for (auto& n : *order) {
        if (!n.is_string()) t.Fail("tolls", "expected traffic names");
        // Matches the names from the traffic list, so BuildTraffic() has to come first. A name
        // that is not found stops the build.
        auto it = std::find_if(spawners_.begin(), spawners_.end(), [&](const Spawner& s) { return s.name == n.get<std::string>(); });
        if (it == spawners_.end()) t.Fail("tolls", "no traffic entry named " + n.dump());
        tolls.push_back(it->id);
      }
    }
    if (t.Has("baseLock")) {
      Entry b = Sub(t, "baseLock", "tutorial.baseLock");
      V2 at = b.Point("at");
      float yaw = b.Num("yaw", 0);
      b.Done();
      Json lock = Object("Base Lock", at, yaw);
      lock["template"] = "kit_lock_base";
      baseLock_ = Add(lock);
    }
    t.Done();
  } else {
    for (auto& s : spawners_) tolls.push_back(s.id);
  }
  // Gives the block of toll i, or null when there are fewer: with one toll the second and third
  // positions are null. "incomingTolls" holds the spawners' ids, while these positions are the ids
  // of their blocks.
  auto tollPos = [&](size_t i) -> Json {
    if (i < tolls.size())
      for (auto& s : spawners_)
        if (s.id == tolls[i]) return s.block;
    return nullptr;
  };
  Json tut = Object("Tutorial", truckAt_, 0);
  // An absent base lock is written as null, not as id 0.
  Json tf{{"sellPos", sellZone_},
          {"shopPos", shopZone_},
          {"tollPos1", tollPos(0)},
          {"tollPos2", tollPos(1)},
          {"tollPos3", tollPos(2)},
          {"sellLock", sellLock_},
          {"shopLock", shopLock_},
          {"baseAreaLock", baseLock_ ? Json(baseLock_) : Json(nullptr)},
          {"sellUnlockNotification", sellNotice_},
          {"shopUnlockNotification", shopNotice_},
          {"TollUnlockNotification", tollNotice_},
          {"incomingTolls", tolls}};
  tut["components"] = Json::array({Comp("TutorialManager", tf)});
  Add(tut);

  Json m = Object("Managers", {0, 0}, 0);
  Json surfaces = Json::array({groundRenderer_});
  // Gathers ids from many earlier steps. A step moved after this one would leave its member at 0
  // here, and nothing would report it.
  Json gm{{"levelWallColliders", walls_},
          {"levelFadeImage", fade_},
          {"snowSurfaceColors", snowSurfaceColors_},
          {"snowSurfaces", surfaces}};
  Json hints{{"objectivesCompletedNotification", objectivesNotice_},
             {"levelCompletedNotification", completeNotice_},
             {"arrow", arrow_},
             {"exitPos", exit_}};
  // The key is left out without a hint, since 0 is not the id of an object.
  if (startHint_) hints["startHintPos"] = startHint_;
  m["components"] = Json::array({
      Comp("GameManager", gm),
      Comp("ObjectivesManager", Json{{"objectives", objectives},
                                     {"objectivesText", "HUD/ObjectivesText"},
                                     {"levelClearSlider", "HUD/LevelClearSlider"},
                                     {"exitRestrictSign", exitName_ + "/ClosedSign"}}),
      Comp("HintsManager", hints),
      // Snow cells touch the ground and each other's neighbours; only movers need to meet them.
      Comp("PhysicsSettings", Json{{"ignoreLayerCollisions", Json::array({Json::array({"SnowTrigger", "SnowTrigger"}),
                                                                           Json::array({"SnowTrigger", "Ground"}),
                                                                           Json::array({"SnowTrigger", "Default"}),
                                                                           Json::array({"SnowTrigger", "Obstacle"}),
                                                                           Json::array({"SnowTrigger", "Trigger"}),
                                                                           Json::array({"SnowTrigger", "Pickup"}),
                                                                           Json::array({"NPCVehicle", "NPCVehicle"}),
                                                                           Json::array({"Trigger", "Trigger"}),
                                                                           Json::array({"Trigger", "Ground"}),
                                                                           Json::array({"Debris", "Player"})})},
                                   {"onlyLayerCollisions", Json::array({Json::array({"VehicleExit", "NPCVehicle"})})}}),
      Comp("NavMeshSettings", Json{{"agentRadius", 0.5}, {"cellSize", 0.25}, {"tileSize", 128}}),
  });
  Add(m);
}

// Runs the steps in the order their shared members need: bounds and look first, roads before what
// is tested against them, footprints before the snow, managers after what they refer to. The order
// also sets the ids, so swapping two steps changes the scene file even where neither needs the
// other.
Json Builder::Build() {
  Entry root(desc_, "level", &file_);
  std::string title = root.Str("title");
  // Comes before the steps because CheckInBounds(), the ground and the imprint use it. Without the
  // field the default of -60 to 60 stays.
  if (root.Has("bounds")) bounds_ = root.Rect("bounds");
  ReadLook(root);
  BuildEnvironment();
  BuildGroundAndWalls();
  BuildRoads(root);
  BuildBase(root);
  BuildExit(root);
  BuildProps(root);
  BuildPassengers(root);
  BuildNotices();
  BuildTruckCameraHud(root);
  BuildTraffic(root);
  BuildWaypoints(root);
  BuildGates(root);
  BuildPets(root);
  BuildSnow(root);
  CheckContrast(root);
  BuildAirport(root);  // after the snow: the runway manager names its fields
  BuildRegenAreas(root);
  BuildImprint();
  BuildManagers(root);
  BuildVehicleExits();  // last: the other objects keep their ids
  // The steps all read through this one root entry, so only now is it known which top-level fields
  // were not asked for.
  root.Done();
  Json scene = Json::object();
  // Uses only what follows the last slash, so the text does not depend on the folder in the given
  // path.
  scene["comment"] = "Level \"" + title + "\", generated by tools/level_tool from assets/levels/" +
                     file_.substr(file_.find_last_of('/') + 1) + "; edit the description, not this file.";
  scene["objects"] = objects_;
  return scene;
}

// Writes an object without children on one line. With children it puts the other keys on the first
// line, then the children one level further in, then a closing line, so a small change in a level
// touches few lines of the file.
void WriteObject(std::ostringstream& out, const Json& o, int indent) {
  std::string pad(static_cast<size_t>(indent), ' ');
  // A copy, so that the children can be taken out and written last, wherever they stood in o.
  Json head = o;
  head.erase("children");
  out << pad;
  if (!o.contains("children") || o["children"].empty()) {
    out << o.dump();
    return;
  }
  std::string h = head.dump();
  h.pop_back();  // reopen the object for its children
  // The comma parts the other keys from the children; an object that holds nothing but children
  // gets none.
  out << h << (head.empty() ? "" : ",") << "\"children\":[\n";
  const Json& kids = o["children"];
  for (size_t i = 0; i < kids.size(); ++i) {
    WriteObject(out, kids[i], indent + 1);
    // JSON allows no comma after the last element.
    out << (i + 1 < kids.size() ? ",\n" : "\n");
  }
  out << pad << "]}";
}

}  // namespace

// Returns false with a message in `error` when the description is wrong. `scene` is then as it
// was, because it is assigned only after Build() has returned. Other exceptions, such as running
// out of memory, pass through to the caller.
bool BuildLevelScene(const Json& description, const std::string& file, Json& scene, std::string& error) {
  DefineGameLayers();  // the imprint cameras' masks are written as numbers of the game's slots
  try {
    Builder b(description, file);
    scene = b.Build();
    return true;
  } catch (const LevelError& e) {
    error = e.what();
    return false;
  } catch (const Json::exception& e) {
    // JSON exceptions do not name the file as LevelError messages do, so it is put in front. They
    // come, for example, from a required section that is missing.
    error = file + ": " + e.what();
    return false;
  }
}

// Writes the outer object by hand so that top-level objects start on lines of their own. The scene
// must hold "objects", as Build() makes it, since a const lookup of a missing key is not allowed.
// A missing comment is written as an empty string.
std::string WriteSceneText(const Json& scene) {
  std::ostringstream out;
  out << "{\"comment\":" << scene.value("comment", Json("")).dump() << ",\n\"objects\":[\n";
  const Json& objs = scene["objects"];
  for (size_t i = 0; i < objs.size(); ++i) {
    WriteObject(out, objs[i], 0);
    out << (i + 1 < objs.size() ? ",\n" : "\n");
  }
  out << "]}\n";
  return out.str();
}

}  // namespace pt::levels
