/*
 * Registers the rescue components and holds what they share, the payout and the clock. Pets,
 * passengers, supplies and planes all pay through PayRescue, and the member pointers they pass
 * select which level counter and which saved counter go up.
 */
#include "game/rescue/RescueModule.h"

#include "game/flow/GameManager.h"
#include "game/flow/SaveManager.h"
#include "game/rescue/Level_8_Manager.h"
#include "game/rescue/PassengerController.h"
#include "game/rescue/PetController.h"
#include "game/rescue/PlaneDepartLvl_7.h"
#include "game/rescue/SupplyController.h"
#include "game/services/PluginsManager.h"
#include "game/util/GameLayers.h"
#include "platform/data/Reflect.h"
#include "platform/scene/Engine.h"

namespace pt {

void RegisterRescueComponents() {
  DefineGameLayers();
  auto& r = ComponentRegistry::Get();
  r.Add<PetController>("PetController");
  r.Add<PassengerController>("PassengerController");
  r.Add<SupplyController>("SupplyController");
  r.Add<Level_8_Manager>("Level_8_Manager");
  r.Add<PlaneDepartLvl_7>("PlaneDepartLvl_7");
}

void PayRescue(int32_t reward, const std::string& text, void (GameManager::*count)(), int32_t SaveGameData::*lifetime,
               const std::string& eventName) {
  if (GameManager* gm = GameManager::instance.Get()) {
    gm->CurrentCoinAmount(GameManager::AddCoins(gm->CurrentCoinAmount(), reward));
    gm->ShowRescuedNotification(text, reward);
    (gm->*count)();
  }
  // Kept outside the game manager block, so the lifetime count rises even without a live manager;
  // it is skipped while no save record is loaded.
  if (SaveManager::data) GameManager::CountUp((*SaveManager::data).*lifetime);
  if (PluginsManager* pm = PluginsManager::instance.Get()) pm->LogEvent(eventName);
}

double RescueGameTime() {
  // Physics steps run within one frame would all read the same frame time; the fixed time advances
  // with each of them.
  Clock& c = Engine::Current().clock();
  return c.InFixedStep() ? c.FixedTime() : c.Time();
}

}  // namespace pt
