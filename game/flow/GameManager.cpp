/*
 * Runs a level from its fade-in to the load of the next one and keeps coins and progress counts on
 * the way. Other code reports progress through small methods that update a count and then raise an
 * event. Completing the level starts a timed routine that advances the saved level, fades to black
 * and loads the next scene. The coin balance lives both in the progress record and in a private
 * copy, which OnStart must fill before changes are measured. A duplicate manager skips its
 * start-up work.
 */
#include "game/flow/GameManager.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "game/flow/AnalyticsSink.h"
#include "game/flow/SaveManager.h"
#include "game/util/SceneInstance.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/CameraBrain.h"
#include "platform/routine/Tween.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Text.h"

namespace pt {

Ref<GameManager> GameManager::instance;

// Reads the record rather than the private copy, so the record must exist before this is called.
int32_t GameManager::CurrentCoinAmount() const { return SaveManager::data->coinCount; }

int32_t GameManager::AddCoins(int32_t coins, int64_t amount) {
  // Any amount beyond twice the range saturates the same way; clamping it first keeps the sum in int64.
  amount = std::clamp<int64_t>(amount, int64_t{INT32_MIN} * 2, int64_t{INT32_MAX} * 2);
  // The sum is taken in 64 bits and then clamped: 2,147,483,600 plus 100 gives 2,147,483,647
  // instead of a negative balance.
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{coins} + amount, INT32_MIN, INT32_MAX));
}

// Going from 100 to 70 stores a change of 30 and leaves the level's money alone; going from 70 to
// 100 stores 30 and adds 30 to it. Values are negated in 64 bits because the lowest 32-bit value
// has no positive counterpart.
void GameManager::CurrentCoinAmount(int32_t value) {
  int32_t old = currentCoinAmount_;
  if (value < old) {
    lastCoinChangeAmount = AddCoins(old, -int64_t{value});
    currentCoinAmount_ = value;
    SaveManager::data->coinCount = value;
    // Raised last, so listeners already see the new balance in the record and the size of the
    // change.
    OnCoinDecreased.Invoke();
  } else {
    lastCoinChangeAmount = AddCoins(value, -int64_t{old});
    currentCoinAmount_ = value;
    currentLevelMoney = AddCoins(currentLevelMoney, int64_t{value} - old);
    SaveManager::data->coinCount = value;
    OnCoinIncreased.Invoke();
  }
}

// This and the counting methods below raise the count before the event, so a listener reads a
// total that includes the new one.
void GameManager::CarRescued() {
  ++rescuedCars;
  OnCarRescued.Invoke();
}
void GameManager::BusRescued() {
  ++rescuedBuses;
  OnBusRescued.Invoke();
}
void GameManager::PetRescued() {
  ++rescuedPets;
  OnPetRescued.Invoke();
}
void GameManager::PassengerRescued() {
  ++rescuedPassengers;
  OnPassengerRescued.Invoke();
}
void GameManager::SupplyDelivered() {
  ++suppliesDelivered;
  OnSupplyDelivered.Invoke();
}
void GameManager::SnowTriggerCleared() {
  ++snowTriggersCleared;
  OnSnowTriggerCleared.Invoke();
}
void GameManager::PlaneLanded() {
  ++planesLanded;
  OnPlaneLanded.Invoke();
}
void GameManager::PlaneDeparted() {
  ++planesDeparted;
  OnPlaneDeparted.Invoke();
}
// These five keep no count; they only pass the news on to listeners.
void GameManager::SpeedUpgraded() { OnSpeedUpgraded.Invoke(); }
void GameManager::PlowUpgraded() { OnPlowUpgraded.Invoke(); }
void GameManager::TruckUpgraded() { OnTruckUpgraded.Invoke(); }
void GameManager::SnowDumped() { OnSnowDumped.Invoke(); }
void GameManager::BoosterEnded() { OnBoosterEnd.Invoke(); }
void GameManager::ObjectivesCompleted() {
  objectivesCompleted = true;
  OnObjectivesCompleted.Invoke();
}

// The result is cached once the walls have been read, so it outlives their being switched off at
// the end of the level. A call made while the walls are missing or inactive caches nothing, and a
// later call tries again.
std::optional<Bounds> GameManager::LevelBounds() {
  if (boundsRead_) return levelBounds_;
  GameObject* walls = levelWallColliders.Get();
  if (!walls || !walls->ActiveInHierarchy()) return std::nullopt;
  boundsRead_ = true;
  std::vector<BoxCollider*> boxes;
  walls->GetComponentsInChildren<BoxCollider>(boxes);
  Bounds all;
  float thinnest = std::numeric_limits<float>::max();
  for (size_t i = 0; i < boxes.size(); ++i) {
    const BoxCollider& b = *boxes[i];
    Bounds local = Bounds::FromCenterSize(b.Center(), b.Size());
    Bounds w = local.Transformed(b.transform().LocalToWorld());
    // The first box replaces the default bounds, which would otherwise be merged into the result.
    if (i == 0)
      all = w;
    else
      all.Encapsulate(w);
    // The smaller horizontal side of a wall is its thickness, whichever way the wall runs.
    thinnest = std::min(thinnest, std::min(w.Size().x, w.Size().z));
  }
  // With no boxes the answer stays empty for good, since the read is already marked as done.
  if (boxes.empty()) return levelBounds_;
  // The walls stand around the ground: the box around them, less one wall's thickness a side.
  all.min.x += thinnest;
  // For walls 2 thick whose outer faces lie at -51 and 51, the ground runs from -49 to 49. Height
  // is left as it is.
  all.min.z += thinnest;
  all.max.x -= thinnest;
  all.max.z -= thinnest;
  // Bounds that the trimming has closed up or turned inside out are dropped, and callers get none.
  if (all.min.x < all.max.x && all.min.z < all.max.z) levelBounds_ = all;
  return levelBounds_;
}

// The claim fails when another live manager holds the instance; the flag then keeps this one from
// subscribing or starting.
void GameManager::OnCreate() { duplicate_ = !ClaimSceneInstance(instance, *this); }

void GameManager::OnEnable() {
  if (duplicate_) return;
  sceneLoadedId_ = Engine::Current().scenes().OnSceneLoaded.Add([this] { HandleSceneLoaded(); });
}

void GameManager::OnDisable() {
  // Zero means no subscription, so a duplicate has nothing to remove.
  if (sceneLoadedId_) Engine::Current().scenes().OnSceneLoaded.Remove(sceneLoadedId_);
  sceneLoadedId_ = 0;
}

void GameManager::OnStart() {
  if (duplicate_) return;
  // Without this the first write would be measured from 0: with 500 saved, a write of 520 would
  // count as 520 earned instead of 20.
  currentCoinAmount_ = SaveManager::data->coinCount;
  // A save that failed before this level's HUD existed.
  if (std::string notice = SaveManager::TakePendingNotice(); !notice.empty()) ShowNotice(notice);
}

void GameManager::HandleSceneLoaded() {
  if (SaveManager::data->allTollsUnlocked) ApplyRandomSnowColors();
  Image* fade = levelFadeImage.Get();
  if (!fade) return;
  // The fade starts from the image's current colour, so it is set to opaque black first.
  fade->color = Color{0, 0, 0, 1};
  FadeImageTo(Color{0, 0, 0, 0}, [this] {
    // The image is looked up again because it may be gone by the time the fade ends.
    if (Image* f = levelFadeImage.Get()) f->gameObject().SetActive(false);
  });
}

// Callers check that the image exists before calling, as it is used here without a test.
void GameManager::FadeImageTo(const Color& to, std::function<void()> done) {
  Image* fade = levelFadeImage.Get();
  tween::ColorTo(fade, fade->Token(), fade->color, to, kFadeSeconds, [fade](const Color& c) {
    fade->color = c;
  }).OnComplete(std::move(done));
}

void GameManager::ApplyRandomSnowColors() {
  if (snowSurfaceColors.empty()) return;
  auto n = static_cast<int32_t>(snowSurfaceColors.size());
  Color top = snowSurfaceColors[static_cast<size_t>(Engine::Current().random().Range(0, n))];
  // A quarter of the way to black: a channel of 0.8 in the top colour becomes 0.6.
  Color bottom = Lerp(top, Color{0, 0, 0, 1}, 0.25f);
  for (auto& r : snowSurfaces)
    if (MeshRenderer* m = r.Get()) {
      m->MaterialInstance().SetColor("_TopColor", top);
      m->MaterialInstance().SetColor("_BottomColor", bottom);
    }
  for (auto& r : snowCoveredRenderers)
    if (MeshRenderer* m = r.Get()) m->MaterialInstance().SetColor("_CoverColor", top);
  for (auto& r : otherSnowRenderers)
    if (MeshRenderer* m = r.Get()) m->MaterialInstance().SetColor("_Color", top);
  for (auto& p : snowParticles)
    if (ParticleSystem* ps = p.Get()) {
      Material& mat = ps->MaterialInstance();
      Color c = top;
      // Each particle material keeps its own transparency and takes only the red, green and blue
      // of the snow.
      c.a = mat.GetColor("_Color").a;
      mat.SetColor("_Color", c);
    }
}

// The flag, walls and camera are dealt with before the event, so listeners find the level already
// closed. The delay is running by then too.
void GameManager::LevelCompleted() {
  levelCompleted = true;
  if (GameObject* walls = levelWallColliders.Get()) walls->SetActive(false);
  if (GameObject* cam = Engine::Current().scenes().FindWithTag("MainCamera"))
    if (auto* brain = cam->GetComponent<CameraBrain>()) brain->Enabled(false);
  StartRoutine(DelayedNextLevel());
  OnLevelCompleted.Invoke();
}

Routine GameManager::DelayedNextLevel() {
  co_await WaitForSeconds{kNextLevelDelay};
  NextLevel();
}

void GameManager::NextLevel() {
  AnalyticsSink::Log("Level");
  auto& data = *SaveManager::data;
  data.currentLevel = LevelAfter(data.currentLevel);
  // The advance is saved before the fade begins, so it does not depend on the fade finishing.
  SaveManager::SaveGameData();
  Image* fade = levelFadeImage.Get();
  int32_t next = data.currentLevel;
  // Without a fade image no completion callback would run, so the scene is loaded directly.
  if (!fade) {
    Engine::Current().scenes().LoadScene(next);
    return;
  }
  // The fade-in switched this object off when it ended, so it must be active again to be seen.
  fade->gameObject().SetActive(true);
  // The load waits for the end of the fade, so the scene changes behind a black screen.
  FadeImageTo(Color{0, 0, 0, 1}, [next] { Engine::Current().scenes().LoadScene(next); });
}

namespace {
// Sets the text label on `o` (or its first labelled descendant).
void SetLabel(GameObject* o, const std::string& text) {
  if (!o) return;
  if (auto* t = o->GetComponentInChildren<Text>(true)) t->text = text;
}
// Gives null for a null parent or an index past the end, so lookups can be nested and a missing
// level simply leaves its label unset.
GameObject* ChildAt(GameObject* o, size_t i) { return o && i < o->ChildCount() ? o->Child(i) : nullptr; }
}  // namespace

// The banner is the first child of the tagged object. Its first child holds the message, and the
// first child of its second holds the amount, such as "+$250".
void GameManager::ShowRescuedNotification(const std::string& notificationText, int32_t moneyAmount) {
  if (moneyAmount <= 0) return;
  GameObject* root = Engine::Current().scenes().FindWithTag("CameraUI");
  GameObject* banner = ChildAt(root, 0);
  if (!banner) return;
  SetLabel(ChildAt(banner, 0), notificationText);
  SetLabel(ChildAt(ChildAt(banner, 1), 0), "+$" + std::to_string(moneyAmount));
  banner->SetActive(true);
}

void GameManager::ShowNotice(const std::string& text) {
  GameObject* root = Engine::Current().scenes().FindWithTag("CameraUI");
  GameObject* banner = ChildAt(root, 0);
  if (!banner) return;
  SetLabel(ChildAt(banner, 0), text);
  // Rescues use the same banner, so an amount left from an earlier one has to be cleared.
  SetLabel(ChildAt(ChildAt(banner, 1), 0), "");
  banner->SetActive(true);
}

void GameManager::ShowMoneyNotification(int32_t moneyAmount) {
  if (moneyAmount > 0) ShowMoneyBanner(moneyAmount);
}

void GameManager::ShowMoneyBanner(int32_t moneyAmount) {
  GameObject* root = Engine::Current().scenes().FindWithTag("CameraUI");
  // The money banner is the second child, apart from the one for rescues and notices.
  GameObject* banner = ChildAt(root, 1);
  if (!banner) return;
  SetLabel(ChildAt(banner, 0), "+$" + std::to_string(moneyAmount));
  banner->SetActive(true);
}

// Scene files set fields by these strings, so renaming one breaks the scenes that use it.
void GameManager::Reflect(Fields<GameManager>& f) {
  f.Field("levelWallColliders", &GameManager::levelWallColliders)
      .Field("levelFadeImage", &GameManager::levelFadeImage)
      .Field("canVibrate", &GameManager::canVibrate)
      .Field("snowSurfaceColors", &GameManager::snowSurfaceColors)
      .Field("snowSurfaces", &GameManager::snowSurfaces)
      .Field("snowCoveredRenderers", &GameManager::snowCoveredRenderers)
      .Field("otherSnowRenderers", &GameManager::otherSnowRenderers)
      .Field("snowParticles", &GameManager::snowParticles)
      .State("rescuedCars", &GameManager::rescuedCars)
      .State("rescuedBuses", &GameManager::rescuedBuses)
      .State("rescuedPets", &GameManager::rescuedPets)
      .State("rescuedPassengers", &GameManager::rescuedPassengers)
      .State("suppliesDelivered", &GameManager::suppliesDelivered)
      .State("planesLanded", &GameManager::planesLanded)
      .State("planesDeparted", &GameManager::planesDeparted)
      .State("snowTriggersCleared", &GameManager::snowTriggersCleared)
      .State("currentLevelMoney", &GameManager::currentLevelMoney)
      .State("objectivesCompleted", &GameManager::objectivesCompleted)
      .State("levelCompleted", &GameManager::levelCompleted)
      .Action("NextLevel", &GameManager::NextLevel);
}

}  // namespace pt
