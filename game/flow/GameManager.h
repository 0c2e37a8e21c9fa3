#pragma once
// The hub of a level scene: the coin balance as the game sees it (written through to the
// progress record), the level's counters with one event per kind of progress, the level cycle
// (fade in after the load, the completed sequence at the exit gate, the advance of the saved
// level and the fade out into the next scene), the random snow colours after the tutorial, and
// the rescue and money notifications.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Bounds.h"
#include "platform/core/Event.h"
#include "platform/data/Reflect.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/routine/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Image.h"

namespace pt {

class GameManager : public Behaviour {
 public:
  // The live manager of the current level; absent once its object is destroyed.
  static Ref<GameManager> instance;

  Event OnCoinIncreased, OnCoinDecreased, OnCarRescued, OnBusRescued, OnPetRescued, OnPassengerRescued,
      OnSupplyDelivered, OnSnowTriggerCleared, OnPlaneLanded, OnPlaneDeparted, OnSpeedUpgraded, OnPlowUpgraded,
      OnTruckUpgraded, OnSnowDumped, OnBoosterEnd, OnObjectivesCompleted, OnLevelCompleted;

  // Per-level counters; never saved.
  int32_t rescuedCars = 0, rescuedBuses = 0, rescuedPets = 0, rescuedPassengers = 0, suppliesDelivered = 0,
          planesLanded = 0, planesDeparted = 0, snowTriggersCleared = 0;
  int32_t currentLevelMoney = 0;  // sum of the coin increases in this level

  bool objectivesCompleted = false;
  bool levelCompleted = false;

  Ref<GameObject> levelWallColliders;
  Ref<Image> levelFadeImage;
  bool canVibrate = true;

  std::vector<Color> snowSurfaceColors;
  std::vector<Ref<MeshRenderer>> snowSurfaces;
  std::vector<Ref<MeshRenderer>> snowCoveredRenderers;
  std::vector<Ref<MeshRenderer>> otherSnowRenderers;
  std::vector<Ref<ParticleSystem>> snowParticles;

  int32_t lastCoinChangeAmount = 0;  // size of the last change, never negative

  // Reads the record's coin count. Writing computes the change against the manager's own copy,
  // raises OnCoinDecreased or (for an equal or larger value) OnCoinIncreased; it does not save.
  int32_t CurrentCoinAmount() const;
  void CurrentCoinAmount(int32_t value);

  void CarRescued();
  void BusRescued();
  void PetRescued();
  void PassengerRescued();
  void SupplyDelivered();
  void SnowTriggerCleared();
  void PlaneLanded();
  void PlaneDeparted();
  void SpeedUpgraded();
  void PlowUpgraded();
  void TruckUpgraded();
  void SnowDumped();
  void BoosterEnded();
  void ObjectivesCompleted();

  // Exit gate reached: walls off, camera stops following, NextLevel after 2.5 s.
  void LevelCompleted();
  // Logs "Level", advances and saves the level index, fades to black and loads that level.
  void NextLevel();

  // Banners under the object tagged "CameraUI"; nothing happens for amounts of 0 or less.
  void ShowRescuedNotification(const std::string& notificationText, int32_t moneyAmount);
  void ShowMoneyNotification(int32_t moneyAmount);
  // Coin sums stop at the ends of the 32-bit range instead of wrapping round: every amount added
  // to or taken from the balance goes through this.
  static int32_t AddCoins(int32_t coins, int64_t amount);
  // A lifetime counter of the progress record, one up, stopping at the top of its range.
  static void CountUp(int32_t& counter) {
    if (counter < INT32_MAX) ++counter;
  }
  // A message for the player in the rescue banner, without an amount (e.g. a failed save).
  void ShowNotice(const std::string& text);
  // The money banner for any amount, 0 included (a sale shows what it paid).
  static void ShowMoneyBanner(int32_t moneyAmount);

  // The ground inside the level's walls (levelWallColliders): x and z between the walls' inner
  // faces, y from the walls' foot to their top. Read from the wall boxes the first time it is
  // asked for while they stand; none without walls.
  std::optional<Bounds> LevelBounds();

  // The level after `level` in the cycle 1, 2, ..., 8, 2, ...
  static int32_t LevelAfter(int32_t level) { return level > 7 ? 2 : level + 1; }

  static void Reflect(Fields<GameManager>& f);
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnStart() override;

  static constexpr float kNextLevelDelay = 2.5f;
  static constexpr float kFadeSeconds = 1.5f;

 private:
  void HandleSceneLoaded();
  void ApplyRandomSnowColors();
  void FadeImageTo(const Color& to, std::function<void()> done);
  Routine DelayedNextLevel();
  int32_t currentCoinAmount_ = 0;
  bool boundsRead_ = false;
  std::optional<Bounds> levelBounds_;
  int sceneLoadedId_ = 0;
  bool duplicate_ = false;  // found a live manager when created; waits to be destroyed
};

}  // namespace pt
