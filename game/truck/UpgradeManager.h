#pragma once
// The upgrade shop of a level scene: three tracks (speed, plow, truck), each a list of levels with
// a price and the gains the level adds to the truck. Buying pays the price, applies the gains at
// once, stores the new level index in the progress record and saves it. On its first frame the
// shop re-applies every level bought so far to the freshly loaded truck, so upgrades carry over
// from level to level. The truck's shop routine opens the panel; the player closes it.
#include <cstdint>
#include <vector>

#include "game/flow/GameManager.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/data/Reflect.h"
#include "platform/routine/Behaviour.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace pt {

class PlayerCarController;

class UpgradeManager : public Behaviour {
 public:
  // Raised at every purchase, before the price is paid; the tutorial, a layer above, opens the
  // first toll road at the first one.
  static inline Event OnBeforePurchase;

  // One level of a track; the track's level records add their gains.
  struct Upgrade {
    int32_t price = 0;
    static void Reflect(Fields<Upgrade>& f);
  };
  struct SpeedUpgrade : Upgrade {
    float speedGain = 0.5f;
    float snowCollectionSpeedGain = 0.1f;
    static void Reflect(Fields<SpeedUpgrade>& f);
  };
  struct PlowUpgrade : Upgrade {
    float snowCollectionSpeedGain = 0.2f;
    float plowMeshSizeGain = 0.1f;
    static void Reflect(Fields<PlowUpgrade>& f);
  };
  struct TruckUpgrade : Upgrade {
    float speedGain = 0.5f;
    float snowCollectionSpeedGain = 0.1f;
    float maxSnowAmountGain = 10;
    int32_t dumpCoinAmountGain = 50;
    float meshSizeGain = 0.1f;
    Color color{0, 1, 0, 1};
    std::vector<Ref<GameObject>> visibleBodies;  // parts of the truck shown from this level on
    static void Reflect(Fields<TruckUpgrade>& f);
  };

  // The scene's live shop; absent once its object is destroyed.
  static Ref<UpgradeManager> instance;

  bool onlyForLoading = false;  // a scene without a shop only re-applies the saved levels
  Ref<GameObject> upgradePanel;
  Ref<GameObject> shopCam;
  std::vector<SpeedUpgrade> speedUpgrades;
  Ref<Button> speedUpgradeButton;
  Ref<Text> speedLevelText, speedPriceText, speedMaxedText;
  std::vector<PlowUpgrade> plowUpgrades;
  Ref<Button> plowUpgradeButton;
  Ref<Text> plowLevelText, plowPriceText, plowMaxedText;
  std::vector<TruckUpgrade> truckUpgrades;
  Ref<Button> truckUpgradeButton;
  Ref<Text> truckLevelText, truckPriceText, truckMaxedText;
  std::vector<Ref<GameObject>> wheels;  // bounce when a speed level is bought
  bool canUpgrade = false;              // some track's next level is affordable
  bool canUpgradeSpeed = false, canUpgradePlow = false, canUpgradeTruck = false;
  Ref<PlayerCarController> playerCarController;

  // Shown by the truck's shop routine; closed by the panel's close button.
  void OpenUpgrades();
  void ExitUpgrades();
  // The buy buttons' actions. They trust the buttons: only an interactable button calls them.
  void UpgradeSpeed();
  void UpgradePlow();
  void UpgradeTruck();
  // Listener on the coin events: refreshes the flags and, while the panel shows, the widgets.
  void CheckUpgradeAffordability();

  static void Reflect(Fields<UpgradeManager>& f);
  void OnCreate() override;
  void OnStart() override;
  void OnDestroy() override;

 private:
  void LoadUpgrades();
  void ClampSavedLevels();
  void UpdateUpgradeUI();
  void UpdateSpeedUI();
  void UpdatePlowUI();
  void UpdateTruckUI();
  void Recolor(const Color& color);
  void BeforePurchase();
  void AfterPurchase();
  bool duplicate_ = false;
  Event::Id increasedId_ = 0, decreasedId_ = 0;
  Ref<GameManager> listenedManager_;
};

}  // namespace pt
