// The managers every level carries: the notice banners and the fade, the "objectives", the
// "startHint", the "tutorial" wiring, and the game, objectives and hints managers with the
// physics and navigation settings.
#include <algorithm>
#include <optional>
#include <set>

#include "tools/level_tool/LevelParts.h"

namespace pt::levels {

namespace {

// Notice banners: centre this far above the canvas centre, shown this many seconds.
constexpr float kNoticeY = 270;
// The level-complete banner is the exception and passes its own 3 seconds.
constexpr float kNoticeSeconds = 6;

// A notice banner, hidden until its step shows it: a rounded panel `y` above the canvas centre
// with the text, hiding itself after `seconds`.
Json NoticeBanner(Level& lv, const std::string& name, const std::string& text, const std::string& color, float y,
                  float seconds) {
  // The id is taken here, not left to lv.Add, because the banner is added only as a child of the
  // canvas and BuildNotices must read its id back.
  Json b{{"id", lv.NextId()},
         {"name", name},
         {"active", false},
         {"components",
          Json::array({Comp("RectTransform", Json{{"anchorMin", {0.5, 0.5}},
                                                  {"anchorMax", {0.5, 0.5}},
                                                  {"pivot", {0.5, 0.5}},
                                                  {"anchoredPosition", {0, y}},
                                                  {"sizeDelta", {700, 150}}}),
                       Comp("Image", Json{{"sprite", "RoundedRect"}, {"color", color}, {"raycastTarget", false}}),
                       Comp("DeactivateOverTime", Json{{"timeLeft", seconds}})})},
         {"children",
          Json::array({Json{{"name", "Text"},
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
}

}  // namespace

// Builds two canvases and leaves the ids of the five banners and the fade image in lv.refs.
// BuildManagers copies those ids into the tutorial, hints and game managers, so this has to run
// before it.
void BuildNotices(Level& lv) {
  Json canvas = lv.Object("Notices", {0, 0}, 0);
  // The canvas is laid out by its RectTransform, so it carries no world position.
  canvas.erase("position");
  canvas["components"] = Json::array(
      {Comp("Canvas", Json{{"referenceResolution", {1080, 1920}}, {"matchWidthOrHeight", 0.5}, {"sortOrder", 20}}),
       Comp("RectTransform")});
  // The banners are collected in a local list first so that their ids can be read by index before
  // the list goes into the canvas.
  Json kids = Json::array();
  // Above the truck and below the top bar in portrait and landscape alike; long enough to read
  // twice. A step's banner gives way to the next step's (the tutorial hides it).
  const float y = kNoticeY, seconds = kNoticeSeconds;
  kids.push_back(NoticeBanner(lv, "Sell Unlocked", "SELL ZONE OPEN! Drop your snow there", "#3A7BD5EE", y, seconds));
  kids.push_back(NoticeBanner(lv, "Shop Unlocked", "SHOP OPEN! Buy an upgrade", "#3FAE5AEE", y, seconds));
  kids.push_back(NoticeBanner(lv, "Toll Unlocked", "A ROAD IS OPEN! Drive through the cones to free the car",
                              "#F29E38EE", y, seconds));
  kids.push_back(NoticeBanner(lv, "Objectives Met", "ALL DONE! Drive to the exit", "#3FAE5AEE", y, seconds));
  kids.push_back(NoticeBanner(lv, "Level Complete", "LEVEL COMPLETE!", "#F2A93BEE", y, 3));
  // The indexes follow the order of the pushes above. A banner inserted between two others shifts
  // every later index, and the managers would then show the wrong text without any error.
  lv.refs.sellNotice = kids[0]["id"].get<uint64_t>();
  lv.refs.shopNotice = kids[1]["id"].get<uint64_t>();
  lv.refs.tollNotice = kids[2]["id"].get<uint64_t>();
  lv.refs.objectivesNotice = kids[3]["id"].get<uint64_t>();
  lv.refs.completeNotice = kids[4]["id"].get<uint64_t>();
  canvas["children"] = kids;
  lv.Add(canvas);

  // By this name the testers' level switcher finds it, to fade out before it loads a level.
  Json fadeCanvas = lv.Object("Screen Fade Canvas", {0, 0}, 0);
  fadeCanvas.erase("position");
  Json fade{
      {"id", lv.NextId()},
      {"name", "Fade"},
      {"components",
       Json::array({Comp("RectTransform", Json{{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}}),
                    Comp("Image", Json{{"color", "#000000"}, {"raycastTarget", false}})})}};
  // The id is read now because the fade enters the level only as a child of its canvas, and
  // GameManager needs it as levelFadeImage.
  lv.refs.fade = fade["id"].get<uint64_t>();
  // Sort order 100 against the banners' 20 puts the fade over them, so they darken with the rest
  // of the screen.
  fadeCanvas["components"] = Json::array({Comp("Canvas", Json{{"sortOrder", 100}}), Comp("RectTransform")});
  fadeCanvas["children"] = Json::array({fade});
  lv.Add(fadeCanvas);
}

namespace {

// "objectives" as the objectives manager's list.
Json ReadObjectives(Level& lv, Entry& root) {
  // Checks the whole list before any manager is built and returns it in the form the component
  // takes. A missing list and an empty one fail alike.
  const Json* list = root.List("objectives");
  if (!list || list->empty()) root.Fail("objectives", "a level needs at least one objective");
  // The strings are written unchanged into requirementType, so a new kind has to be added here
  // before a level can use it. As a std::set it also lists the choices alphabetically in the error
  // message.
  static const std::set<std::string> kinds = {"RescueCar",     "RescueBus",   "RescuePet",    "RescuePassenger",
                                              "DeliverSupply", "LandPlane",   "DepartPlane",  "CollectMoney",
                                              "UpgradeSpeed",  "UpgradePlow", "UpgradeTruck", "ClearLevel"};
  Json objectives = Json::array();
  lv.ForEachEntry(list, "objectives", [&](Entry& e, size_t) {
    std::string type = e.Str("type");
    if (!kinds.count(type)) {
      std::string opts;
      for (auto& k : kinds) opts += (opts.empty() ? "" : ", ") + k;
      e.Fail("type", "unknown objective \"" + type + "\" (one of: " + opts + ")");
    }
    // The amount has no default, so even an objective that hides its number with showAmount false
    // must give one.
    int amount = e.Int("amount");
    if (amount < 1) e.Fail("amount", "must be at least 1");
    std::string text = e.Str("text");
    bool show = e.Bool("showAmount", true);
    e.Done();
    objectives.push_back(
        Json{{"description", text}, {"requirementType", type}, {"requiredAmount", amount}, {"showAmount", show}});
  });
  return objectives;
}

// The tutorial's wiring: the toll spawners in the order it opens them (by default, all in the
// order of "traffic") and the base-area lock.
void BuildTutorial(Level& lv, Entry& root) {
  // Holds spawner ids in opening order; the first three also supply the tollPos fields below.
  std::vector<uint64_t> tolls;
  if (root.Has("tutorial")) {
    Entry t = lv.Sub(root, "tutorial", "tutorial");
    const Json* order = t.List("tolls");
    if (order) {
      for (auto& n : *order) {
        if (!n.is_string()) t.Fail("tolls", "expected traffic names");
        // Names are matched against the spawners already in the level, so "traffic" has to be
        // built before this. A name that matches none stops the build here instead of leaving a
        // toll that never opens.
        auto it = std::find_if(lv.spawners.begin(), lv.spawners.end(),
                               [&](const Level::Spawner& s) { return s.name == n.get<std::string>(); });
        if (it == lv.spawners.end()) t.Fail("tolls", "no traffic entry named " + n.dump());
        tolls.push_back(it->id);
      }
    }
    // The lock is optional: without it refs.baseLock stays zero and baseAreaLock is written as
    // null further down.
    if (t.Has("baseLock")) {
      Entry b = lv.Sub(t, "baseLock", "tutorial.baseLock");
      V2 at = b.Point("at");
      float yaw = b.Num("yaw", 0);
      b.Done();
      lv.refs.baseLock = lv.Add(lv.TemplateObject("Base Lock", "kit_lock_base", at, yaw));
    }
    t.Done();
  } else {
    // With no "tutorial" entry every spawner becomes a toll, in the order they were added to the
    // level.
    for (auto& s : lv.spawners) tolls.push_back(s.id);
  }
  // Finds the block belonging to the i-th toll, counting from 0, or null when there are fewer
  // tolls. With two tolls, tollPos(0) and tollPos(1) give their blocks and tollPos(2) gives null,
  // so tollPos3 is written as null.
  auto tollPos = [&](size_t i) -> Json {
    if (i < tolls.size())
      for (auto& s : lv.spawners)
        if (s.id == tolls[i]) return s.block;
    return nullptr;
  };
  // Placed where the truck is, so lv.truckAt must be set by then.
  Json tut = lv.Object("Tutorial", lv.truckAt, 0);
  // Everything taken from lv.refs here is an id left by an earlier builder: the zones and their
  // locks, and the banners from BuildNotices. incomingTolls carries the full list, while positions
  // exist for the first three tolls only.
  Json tf{{"sellPos", lv.refs.sellZone},
          {"shopPos", lv.refs.shopZone},
          {"tollPos1", tollPos(0)},
          {"tollPos2", tollPos(1)},
          {"tollPos3", tollPos(2)},
          {"sellLock", lv.refs.sellLock},
          {"shopLock", lv.refs.shopLock},
          {"baseAreaLock", lv.refs.baseLock ? Json(lv.refs.baseLock) : Json(nullptr)},
          {"sellUnlockNotification", lv.refs.sellNotice},
          {"shopUnlockNotification", lv.refs.shopNotice},
          {"TollUnlockNotification", lv.refs.tollNotice},
          {"incomingTolls", tolls}};
  tut["components"] = Json::array({Comp("TutorialManager", tf)});
  lv.Add(tut);
}

}  // namespace

// Ties the level together by writing the ids gathered in lv.refs into the manager components. It
// therefore runs after the builders that fill the walls, fade, notices, arrow, exit and ground
// renderer. The start hint and tutorial are added ahead of the managers object, and since ids
// follow the order of building, swapping these steps renumbers them.
void BuildManagers(Level& lv, Entry& root) {
  Json objectives = ReadObjectives(lv, root);
  std::optional<V2> startHint;
  // An optional is used because {0, 0} is a valid place for the hint and can't stand for "not
  // given".
  if (root.Has("startHint")) startHint = root.Point("startHint");
  if (startHint) lv.refs.startHint = lv.Add(lv.Object("Start Hint", *startHint, 0));
  BuildTutorial(lv, root);

  Json m = lv.Object("Managers", {0, 0}, 0);
  // Only the ground's renderer is listed, so the colours in snowSurfaceColors are meant for that
  // one surface.
  Json surfaces = Json::array({lv.refs.groundRenderer});
  Json gm{{"levelWallColliders", lv.refs.walls},
          {"levelFadeImage", lv.refs.fade},
          {"snowSurfaceColors", lv.look.snowSurfaceColors},
          {"snowSurfaces", surfaces}};
  Json hints{{"objectivesCompletedNotification", lv.refs.objectivesNotice},
             {"levelCompletedNotification", lv.refs.completeNotice},
             {"arrow", lv.refs.arrow},
             {"exitPos", lv.refs.exit}};
  // The key is left out entirely when there is no hint, unlike baseAreaLock, which is written as
  // null.
  if (lv.refs.startHint) hints["startHintPos"] = lv.refs.startHint;
  // The HUD texts, the slider and the closed sign are given as name paths, not ids. Renaming those
  // objects, or the exit's ClosedSign child, breaks the link without an error in this function.
  m["components"] = Json::array({
      Comp("GameManager", gm),
      Comp("ObjectivesManager", Json{{"objectives", objectives},
                                     {"objectivesText", "HUD/ObjectivesText"},
                                     {"levelClearSlider", "HUD/LevelClearSlider"},
                                     {"exitRestrictSign", lv.exitName + "/ClosedSign"}}),
      Comp("HintsManager", hints),
      // Snow cells touch the ground and each other's neighbours; only movers need to meet them.
      Comp("PhysicsSettings",
           Json{{"ignoreLayerCollisions",
                 Json::array({Json::array({"SnowTrigger", "SnowTrigger"}), Json::array({"SnowTrigger", "Ground"}),
                              Json::array({"SnowTrigger", "Default"}), Json::array({"SnowTrigger", "Obstacle"}),
                              Json::array({"SnowTrigger", "Trigger"}), Json::array({"SnowTrigger", "Pickup"}),
                              Json::array({"NPCVehicle", "NPCVehicle"}), Json::array({"Trigger", "Trigger"}),
                              Json::array({"Trigger", "Ground"}), Json::array({"Debris", "Player"})})},
                {"onlyLayerCollisions", Json::array({Json::array({"VehicleExit", "NPCVehicle"})})}}),
      Comp("NavMeshSettings", Json{{"agentRadius", 0.5}, {"cellSize", 0.25}, {"tileSize", 128}}),
  });
  lv.Add(m);
}

}  // namespace pt::levels
