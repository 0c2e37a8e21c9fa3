#pragma once
// The level's pick-ups: a speed boost or a plow-size boost spawns at a random place of the spawn
// area every boostSpawnInterval seconds (while none waits or runs), a gold crate every
// crateSpawnInterval seconds while a rewarded video can be offered. A boost runs for its
// count-down, shown on the HUD's widget; a crate pays at once and then offers the same again, or
// rewardMoneyMultiplier times as much after a video, with the truck stopped until answered.
#include <cstdint>
#include <functional>
#include <string>

#include "game/truck/Collectible.h"
#include "platform/data/Reflect.h"
#include "platform/render/MeshRenderer.h"
#include "platform/routine/Behaviour.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/ObjectTemplate.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace pt {

class PlayerCarController;

class CollectiblesManager : public Behaviour {
 public:
  // The scene's live manager; absent once its object is destroyed.
  static Ref<CollectiblesManager> instance;

  Ref<MeshRenderer> spawnBounds;  // world bounds: the spawn area (x, z); its object's y: the height
  TemplateRef speedCollectible, plowCollectible, goldCrateCollectible;
  float boostSpawnInterval = 60;
  float crateSpawnInterval = 60;
  float speedMultiplier = 1.4f;
  float plowMeshSizeGain = 0.5f;
  int32_t speedCountDown = 20;
  int32_t plowCountDown = 20;
  int32_t lastBoostCountdown = 0;           // length of the boost picked up last
  std::function<void()> LastBoostFunction;  // applies that boost again
  int32_t firstTimeMoney = 100;
  int32_t minMoneyAmount = 50;
  int32_t maxMoneyAmount = 150;  // exclusive
  int32_t rewardMoneyMultiplier = 5;
  Ref<GameObject> collectiblesCountDown;  // child 1: fill image, child 2: number label
  Ref<GameObject> goldCrateOfferPanel;
  Ref<Text> rewardAcceptMoneyText, rewardCancelMoneyText;
  // Written before the offer's amounts; a panel that shows a coin icon beside them sets none.
  std::string moneySign = "$";
  bool speedCollectibleActive = false, plowCollectibleActive = false, goldCrateActive = false;
  Ref<Image> countdownFill;
  Ref<Text> countDownText;
  float boostTimer = 0, crateTimer = 0;
  int32_t boostSecondsLeft = 0;  // the running boost's count-down (0: none runs)
  bool firstTimeCrate = false;
  Ref<PlayerCarController> playerCarController;
  Ref<Component> uIController;  // the HUD, seen as its CollectiblesDisplay
  int32_t currentMoneyOffer = 0;

  // Called by a pick-up the truck touched.
  void IncreaseSpeed();
  void IncreasePlowSize();
  void TakeGoldCrate();
  // The crate offer's buttons.
  void CancelRewardOffer();
  void AcceptRewardOffer();

  // A template instance at a random point of the spawn area, with the template's own rotation.
  GameObject* SpawnCollectible(const ObjectTemplate& collectible);
  // The first crate of the scene pays firstTimeMoney, later ones [minMoneyAmount, maxMoneyAmount).
  int32_t GetCrateMoney();
  // The boost a spawn draw r in [0, 1] brings: speed from 0.5 up, else the plow boost.
  static CollectibleType BoostFor(float r) { return r >= 0.5f ? CollectibleType::speed : CollectibleType::plowSize; }

  static void Reflect(Fields<CollectiblesManager>& f);
  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;

 private:
  Routine CountDown(int32_t startAmount, std::function<void()> Callback);
  void BoostSpawnCheck(float dt);
  void CrateSpawnCheck(float dt);
  void EndSpeedBoost();
  void EndPlowBoost();
  void SetTruckEnabled(bool on);
  bool duplicate_ = false;
};

}  // namespace pt
