// The look: "look" read into the level, the contrast check over it, the environment and sun.
#include <cmath>

#include "tools/level_tool/LevelParts.h"
#include "tools/level_tool/LookContrast.h"

namespace pt::levels {

void ReadLook(Level& lv, Entry& root) {
  if (!root.Has("look")) return;
  Entry e = lv.Sub(root, "look", "look");
  Look& l = lv.look;
  l.sky = e.Color("sky", l.sky);
  l.fogColor = e.Color("fogColor", l.fogColor);
  if (e.Has("fog")) {
    const Json& f = e.Raw("fog");
    if (!f.is_array() || f.size() != 2 || !f[0].is_number() || !f[1].is_number() ||
        f[0].get<float>() >= f[1].get<float>())
      e.Fail("fog", "expected [start, end] with start < end");
    l.fogStart = f[0].get<float>();
    l.fogEnd = f[1].get<float>();
  }
  l.ambientSky = e.Color("ambientSky", l.ambientSky);
  l.ambientGround = e.Color("ambientGround", l.ambientGround);
  l.sunColor = e.Color("sunColor", l.sunColor);
  l.sunIntensity = e.Num("sunIntensity", l.sunIntensity);
  if (e.Has("sunRotation")) {
    const Json& r = e.Raw("sunRotation");
    if (!r.is_array() || r.size() != 3) e.Fail("sunRotation", "expected [pitch, yaw, roll]");
    l.sunRotation = r;
  }
  l.groundTop = e.Color("ground", l.groundTop);
  l.groundBottom = e.Color("groundShade", l.groundBottom);
  l.snowColor = e.Color("snow", l.snowColor);
  l.refillColor = e.Color("snowRefill", l.refillColor);
  if (e.Has("snowSurfaceColors")) {
    const Json& c = e.Raw("snowSurfaceColors");
    if (!c.is_array() || c.empty()) e.Fail("snowSurfaceColors", "expected a non-empty list of colours");
    for (auto& x : c)
      if (!x.is_string() || x.get<std::string>().empty() || x.get<std::string>()[0] != '#')
        e.Fail("snowSurfaceColors", "expected colours \"#RRGGBB\", got " + x.dump());
    l.snowSurfaceColors = c;
  }
  l.night = e.Bool("night", false);
  l.lit = e.Bool("lit", l.night);
  for (auto [key, value] : {std::pair{"music", &l.musicVolume}, std::pair{"wind", &l.windVolume}})
    if (e.Has(key)) {
      *value = e.Num(key, 0);
      if (*value < 0 || *value > 1) e.Fail(key, "expected a volume in [0, 1]");
    }
  e.Done();
}

// Snow, ground and road must read apart in the level's colours and in every random ground the
// game may pick after the tutorial. Runs once the snow areas (and their colours) are read.
void CheckContrast(Level& lv, Entry& root) {
  LookColors look;
  look.ground = lv.look.groundTop;
  look.shade = lv.look.groundBottom;
  look.refill = lv.look.refillColor;
  for (const Json& c : lv.look.snowSurfaceColors) look.randomGrounds.push_back(c.get<std::string>());
  look.snow.push_back({"look", "snow", lv.look.snowColor});
  if (const Json* list = root.List("snow"))
    for (size_t i = 0; i < list->size(); ++i)
      if (const Json& area = (*list)[i]; area.contains("color") && area["color"].is_string())
        look.snow.push_back({"snow[" + std::to_string(i) + "]", "color", area["color"].get<std::string>()});
  LookProblem p = CheckLookContrast(look);
  if (!p.entry.empty()) lv.Fail(p.entry + ", field \"" + p.field + "\": " + p.what);
}

namespace {
// A volume as the scene file shows it: three decimals, or the default when unset.
double Volume(float set, double fallback) {
  return set >= 0 ? std::round(static_cast<double>(set) * 1000) / 1000 : fallback;
}
}  // namespace

void BuildEnvironment(Level& lv) {
  const Look& l = lv.look;
  Json env = lv.Object("Environment", {0, 0}, 0);
  env["components"] =
      Json::array({Comp("RenderEnvironment", Json{{"skyColor", l.sky},
                                                  {"ambientSkyColor", l.ambientSky},
                                                  {"ambientGroundColor", l.ambientGround},
                                                  {"fog", true},
                                                  {"fogColor", l.fogColor},
                                                  {"fogStart", l.fogStart},
                                                  {"fogEnd", l.fogEnd},
                                                  {"shadowDistance", 120}}),
                   // The soundscape: the night is calmer (softer music, less wind).
                   Comp("LevelAmbience", Json{{"music", "Music"},
                                              {"ambience", "Wind"},
                                              {"musicVolume", Volume(l.musicVolume, l.night ? 0.28 : 0.4)},
                                              {"ambienceVolume", Volume(l.windVolume, l.night ? 0.25 : 0.5)}})});
  lv.Add(env);
  Json sun = lv.Object("Sun", {0, 0}, 0);
  sun["rotation"] = l.sunRotation;
  sun["components"] = Json::array(
      // At night the lamps and headlights carry the scene: the faint moon casts no shadows.
      {Comp(
          "Light",
          Json{{"type", "Directional"}, {"color", l.sunColor}, {"intensity", l.sunIntensity}, {"shadows", !l.night}})});
  lv.Add(sun);
}

}  // namespace pt::levels
