#pragma once
// The driving scene plus what the truck meets: a snow field whose cells are built in code, tagged
// zone triggers (dump, shop), the "CameraUI" banners and the truck's dump props (heap, pile,
// warning, cameras, tank animator, debris and collecting particles).
#include <string>
#include <utility>
#include <vector>

#include "game/snow/SnowTriggersManagerPathfinding.h"
#include "game/truck/TruckFixture.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Animator.h"
#include "platform/ui/Text.h"

namespace pt::test {

class PlowTest : public TruckTest {
 protected:
  // A plain collection rate unless a test says so.
  explicit PlowTest(StandardSystemsOptions o = TruckSystems()) : TruckTest(std::move(o)) {
    SaveManager::data->allTollsUnlocked = true;
  }

  struct Cell {
    Vec3 position;
    float amount;
    float hardness;
  };

  // Builds the driving scene and the props; cells and zones are added by the tests.
  void BuildPlowScene(Vec3 truckPos = {0, 0.6f, 0}) {
    Build(truckPos);
    Scene& s = scene();
    auto& ui = s.CreateObject("CameraUI");
    ui.Tag("CameraUI");
    auto& rescue = s.CreateObject("RescueBanner", &ui);
    s.CreateObject("Label", &rescue).AddComponent<Text>();
    rescue.SetActive(false);
    banner = &s.CreateObject("MoneyBanner", &ui);
    bannerText = &s.CreateObject("Label", banner).AddComponent<Text>();
    banner->SetActive(false);

    warning = &s.CreateObject("FullWarning", truck);
    warning->SetActive(false);
    sellCam = &s.CreateObject("SellCam");
    sellCam->SetActive(false);
    shopCam = &s.CreateObject("ShopCam");
    shopCam->SetActive(false);
    moneyFx = &s.CreateObject("MoneyFx", truck);
    moneyFx->SetActive(false);
    dumpingFx = &s.CreateObject("DumpingFx", truck);
    dumpingFx->SetActive(false);
    pile = &s.CreateObject("Pile");
    tank = &s.CreateObject("Tank", truck).AddComponent<Animator>();
    debris = &s.CreateObject("Debris", truck).AddComponent<ParticleSystem>();
    collecting = &s.CreateObject("Collecting", truck).AddComponent<ParticleSystem>();
    collecting->EmissionRateMultiplier(10);
    storm = &s.CreateObject("Storm", truck).AddComponent<ParticleSystem>();
    for (ParticleSystem* ps : {debris, collecting, storm}) ps->Stop(true);  // they play on creation
    dumpAlign = &s.CreateObject("DumpAlign");
    shopAlign = &s.CreateObject("ShopAlign");

    car->fullWarningText = warning;
    car->sellCam = sellCam;
    car->shopCam = shopCam;
    car->getMoneyParticles = moneyFx;
    car->snowDumpingParticles = dumpingFx;
    car->snowDumpAccumulation = pile;
    car->tankAnimator = tank;
    car->snowDebrisParticles = {debris};
    car->snowCollectingParticles = collecting;
    car->snowStormParticles = storm;
    car->snowDumpAlignPos = dumpAlign;
    car->shopAlignPos = shopAlign;
  }

  // A snow field with one trigger sphere per cell (radius 1), children of the field's object.
  SnowTriggersManagerPathfinding& AddField(const std::vector<Cell>& cells) {
    Scene& s = scene();
    auto& obj = s.CreateObject("Snow");
    auto& f = obj.AddComponent<SnowTriggersManagerPathfinding>();
    f.regenerationSpeed = 0;
    for (size_t i = 0; i < cells.size(); ++i) {
      auto& c = s.CreateObject("Cell" + std::to_string(i), &obj);
      c.Tag("SnowTrigger");
      c.transform().Position(cells[i].position);
      auto& col = c.AddComponent<SphereCollider>();
      col.Radius(1);
      col.IsTrigger(true);
      SnowTriggersManagerPathfinding::SnowTrigger t;
      t.col = &col;
      t.snowAmount = cells[i].amount;
      t.snowHardness = cells[i].hardness;
      f.snowTriggers.push_back(t);
    }
    f.RebuildCellIndex();
    field = &f;
    return f;
  }
  Collider& CellCol(size_t i) { return *field->snowTriggers.at(i).col.Get(); }

  // A box trigger with a tag, e.g. the dump or shop zone.
  BoxCollider& AddZone(const std::string& tag, Vec3 position, Vec3 size = {6, 2, 6}) {
    auto& z = scene().CreateObject(tag + "Zone");
    z.Tag(tag);
    z.transform().Position(position);
    auto& col = z.AddComponent<BoxCollider>();
    col.Size(size);
    col.IsTrigger(true);
    return col;
  }

  float Now() const { return static_cast<float>(engine->clock().Time()); }
  float HeapZ() const { return car->snowAccumulation.Get()->transform().LocalScale().z; }

  SnowTriggersManagerPathfinding* field = nullptr;
  GameObject* banner = nullptr;
  Text* bannerText = nullptr;
  GameObject* warning = nullptr;
  GameObject* sellCam = nullptr;
  GameObject* shopCam = nullptr;
  GameObject* moneyFx = nullptr;
  GameObject* dumpingFx = nullptr;
  GameObject* pile = nullptr;
  GameObject* dumpAlign = nullptr;
  GameObject* shopAlign = nullptr;
  Animator* tank = nullptr;
  ParticleSystem* debris = nullptr;
  ParticleSystem* collecting = nullptr;
  ParticleSystem* storm = nullptr;
};

}  // namespace pt::test
