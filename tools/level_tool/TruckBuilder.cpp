// The truck and what follows it: "truck", the "camera", the guidance arrow, and the HUD with
// the upgrade shop and the boosts and crates ("pickups").
#include <cmath>

#include "tools/level_tool/LevelParts.h"

namespace pt::levels {
namespace {

// The guidance arrow hovers over the truck wherever it drives, trailing it a little.
Json GuidanceArrowFollow(const Level& lv) {
  return Comp("SmoothFollow",
              Json{{"followTarget", lv.refs.truck}, {"followDampSpeed", 6}, {"maintainStartOffset", true}});
}

// Takes no Level because nothing in it depends on one: objects are named by path, not by id. The
// paths start at "HUD" and "Player Truck", the names given in BuildHud and BuildTruck, so renaming
// either object means changing the paths here too.
Json UpgradeManager() {
  // The same tracks in every level: the saved indices are shared by all of them.
  Json speed = Json::array(), plow = Json::array(), truck = Json::array();
  // A step's position in the list is its index. Inserting or reordering prices would make a saved
  // index point at a different step, in every level at once.
  for (int p : {50, 150, 300, 600, 1000, 1600})
    speed.push_back(Json{{"price", p}, {"speedGain", 0.5}, {"snowCollectionSpeedGain", 0.1}});
  for (int p : {100, 200, 400, 700, 1100, 1700})
    plow.push_back(Json{{"price", p}, {"snowCollectionSpeedGain", 0.2}, {"plowMeshSizeGain", 0.1}});
  // Three parallel arrays, one slot per truck step: index 1 costs 1500, paints #E84A5F and shows
  // Extras_L2. The loop bound is written out as 3, so a new step needs a value in each array and a
  // larger bound.
  const char* colors[] = {"#FF7A1A", "#E84A5F", "#7B4FD6"};
  const char* bodies[] = {"Player Truck/Extras_L0", "Player Truck/Extras_L2", "Player Truck/Extras_L3"};
  int prices[] = {500, 1500, 3500};
  for (int i = 0; i < 3; ++i)
    truck.push_back(Json{{"price", prices[i]},
                         {"speedGain", 0.5},
                         {"snowCollectionSpeedGain", 0.1},
                         {"maxSnowAmountGain", 10},
                         {"dumpCoinAmountGain", 50},
                         {"meshSizeGain", 0.1},
                         {"color", colors[i]},
                         {"visibleBodies", Json::array({bodies[i]})}});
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

// Runs after BuildBase, which fills sellAlign, shopAlign and snowPile; the controller's fields
// copy those ids here. It leaves truckAt, truckYaw and refs.truck in the Level for the cameras and
// the arrow.
void BuildTruck(Level& lv, Entry& root) {
  Entry t = lv.Sub(root, "truck", "truck");
  lv.truckAt = t.Point("at");
  lv.truckYaw = t.Num("yaw", 0);
  t.Done();
  lv.CheckInBounds(t, "at", lv.truckAt);
  Json truck = lv.TemplateObject("Player Truck", "truck", lv.truckAt, lv.truckYaw, 0.1f);
  truck["components"] = Json::array({Comp("PlayerCarController", Json{{"snowDumpAlignPos", lv.refs.sellAlign},
                                                                      {"shopAlignPos", lv.refs.shopAlign},
                                                                      {"snowDumpAccumulation", lv.refs.snowPile}})});
  lv.refs.truck = lv.Add(truck);
}

void BuildCameras(Level& lv, Entry& root) {
  // Follow camera: steep, from above and behind the truck, looking at a point a little ahead
  // of it. It keeps its heading and pitch (it only moves), so streets stay straight on screen
  // while the truck turns; in portrait its view may widen to a least horizontal field of view.
  float height = 26, back = 15, fov = 50, minWidth = 0;
  if (root.Has("camera")) {
    Entry c = lv.Sub(root, "camera", "camera");
    height = c.Positive("height", height);
    back = c.Num("back", back);
    fov = c.Positive("fieldOfView", fov);
    minWidth = c.Num("minHorizontalFieldOfView", minWidth);
    c.Done();
  }
  constexpr float kLookAhead = 5;
  const Json pitch = Vec3J(std::atan2(height, back + kLookAhead) * 180 / kPi, 0, 0);
  Json main = lv.Object("Main Camera", {lv.truckAt.x, lv.truckAt.z - back}, 0, height);
  main["tag"] = "MainCamera";
  main["rotation"] = pitch;
  main["components"] =
      Json::array({Comp("Camera", Json{{"fieldOfView", fov}, {"farClipPlane", 400}, {"backgroundColor", lv.look.sky}}),
                   Comp("CameraBrain"), Comp("OccluderFade", Json{{"target", lv.refs.truck}})});
  lv.Add(main);
  Json follow = lv.Object("Follow Cam", {lv.truckAt.x, lv.truckAt.z - back}, 0, height);
  follow["rotation"] = pitch;
  follow["components"] = Json::array({Comp("VirtualCamera", Json{{"priority", 10},
                                                                 {"follow", lv.refs.truck},
                                                                 {"followOffset", Vec3J(0, height, -back)},
                                                                 {"followDamping", 0.25},
                                                                 {"fieldOfView", fov},
                                                                 {"minHorizontalFieldOfView", minWidth}})});
  lv.Add(follow);

  // Lifted well clear of the cab (the truck's tallest body stands about 3 units).
  Json arrow = lv.TemplateObject("Guidance Arrow", "kit_guidance_arrow", lv.truckAt, 0, 5.5f);
  arrow["components"] = Json::array({GuidanceArrowFollow(lv), Comp("HideWhileParked", Json{{"truck", lv.refs.truck}})});
  lv.refs.arrow = lv.Add(arrow);
}

void BuildHud(Level& lv, Entry& root) {
  Json hud = lv.Object("HUD", {0, 0}, 0);
  hud.erase("position");
  hud["template"] = "hud";
  // The markers, world labels and the offer keep off the level's notice banners too.
  const Json notices = Json::array(
      {lv.refs.sellNotice, lv.refs.shopNotice, lv.refs.tollNotice, lv.refs.objectivesNotice, lv.refs.completeNotice});
  Json comps = Json::array({Comp("UIController", Json{{"sellBuilding", lv.refs.sellBuilding},
                                                      {"shopBuilding", lv.refs.shopBuilding},
                                                      {"noticeBanners", notices}}),
                            UpgradeManager()});
  bool pickups = root.Has("pickups");
  if (pickups) {
    Entry p = lv.Sub(root, "pickups", "pickups");
    auto r = p.Rect("rect");
    float boost = p.Positive("boostSpawnInterval", 60), crate = p.Positive("crateSpawnInterval", 60);
    p.Done();
    Json area = lv.Object("Pickup Area", {(r[0] + r[2]) / 2, (r[1] + r[3]) / 2}, 0, 0.2f);
    area["scale"] = Vec3J(r[2] - r[0], 1, r[3] - r[1]);
    area["components"] =
        Json::array({Json{{"type", "MeshRenderer"}, {"enabled", false}, {"fields", Json{{"mesh", "Plane"}}}}});
    lv.refs.pickupArea = lv.Add(area);
    // On the HUD's root, beside the shop: the crate offer's buttons live in the HUD.
    comps.push_back(Comp("CollectiblesManager", Json{{"spawnBounds", lv.refs.pickupArea},
                                                     {"speedCollectible", "pickup_speed"},
                                                     {"plowCollectible", "pickup_plow"},
                                                     {"goldCrateCollectible", "pickup_crate"},
                                                     {"boostSpawnInterval", boost},
                                                     {"crateSpawnInterval", crate},
                                                     {"collectiblesCountDown", "HUD/BoostCountDown"},
                                                     {"goldCrateOfferPanel", "HUD/GoldCrateOffer"},
                                                     {"rewardAcceptMoneyText", "HUD/GoldCrateOffer/AcceptButton/Label"},
                                                     {"rewardCancelMoneyText", "HUD/GoldCrateOffer/CancelButton/Label"},
                                                     // the offer shows a coin icon over its amounts
                                                     {"moneySign", ""}}));
  }
  hud["components"] = comps;
  lv.Add(hud);
}

}  // namespace

// Call this after BuildBase, whose ids the truck and the HUD copy. Inside, the truck has to
// precede the cameras, which read its position and id.
void BuildTruckCameraHud(Level& lv, Entry& root) {
  BuildTruck(lv, root);
  BuildCameras(lv, root);
  BuildHud(lv, root);
}

}  // namespace pt::levels
