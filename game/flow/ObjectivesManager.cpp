/*
 * Turns progress counts into the objective panel and decides when the level's exit opens. Game
 * manager events lead to CheckObjectives, which measures each objective in list order, marks it,
 * builds its line and finally resizes the frame. Counts come from the game manager and upgrade
 * levels from the save record, so both are read afresh on every check. The frame's original width
 * and font size are remembered at the first fit, and later fits start from them.
 */
#include "game/flow/ObjectivesManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "game/flow/GameManager.h"
#include "game/flow/SaveManager.h"
#include "game/util/SceneInstance.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UiAtlas.h"
#include "platform/ui/UiSystem.h"

namespace pt {

Ref<ObjectivesManager> ObjectivesManager::instance;

// The names stand in the order of the enumerators, so a new kind goes at the same position in both
// lists.
const std::vector<std::string>& EnumNames<Objective::RequirementType>::Get() {
  static const std::vector<std::string> n = {"RescueCar",     "RescueBus",   "RescuePet",    "RescuePassenger",
                                             "DeliverSupply", "LandPlane",   "DepartPlane",  "CollectMoney",
                                             "UpgradeSpeed",  "UpgradePlow", "UpgradeTruck", "ClearLevel"};
  return n;
}

void Objective::Reflect(Fields<Objective>& f) {
  f.Field("description", &Objective::description)
      .Field("requirementType", &Objective::requirementType)
      .Field("requiredAmount", &Objective::requiredAmount)
      .Field("showAmount", &Objective::showAmount)
      .Field("completed", &Objective::completed);
}

// A failed claim marks this component as a duplicate, and OnStart then neither draws nor
// subscribes.
void ObjectivesManager::OnCreate() { duplicate_ = !ClaimSceneInstance(instance, *this); }

void ObjectivesManager::OnStart() {
  if (duplicate_) return;
  // While the first toll is locked CheckObjectives returns before drawing, so the panel has to be
  // hidden here. The first event after the unlock shows it again.
  if (!SaveManager::data->toll_1_Unlocked) ShowPanel(false);
  CheckObjectives();
  GameManager* gm = GameManager::instance.Get();
  if (!gm) return;
  for (Event* e : {&gm->OnCoinIncreased, &gm->OnCarRescued, &gm->OnBusRescued, &gm->OnPetRescued,
                   &gm->OnPassengerRescued, &gm->OnSupplyDelivered, &gm->OnSnowTriggerCleared, &gm->OnPlaneLanded,
                   &gm->OnPlaneDeparted, &gm->OnSpeedUpgraded, &gm->OnPlowUpgraded, &gm->OnTruckUpgraded}) {
    // The callback holds a Ref and looks the manager up at each event, doing nothing if it is
    // gone, rather than keeping a raw this.
    Ref<ObjectivesManager> self = this;
    e->Add([self] {
      if (ObjectivesManager* m = self.Get()) m->CheckObjectives();
    });
  }
}

void ObjectivesManager::NextButton() {
  if (GameManager* gm = GameManager::instance.Get()) gm->NextLevel();
}

bool ObjectivesManager::MeasuredQuantity(Objective::RequirementType type, int32_t& q) {
  using R = Objective::RequirementType;
  const GameManager* gm = GameManager::instance.Get();
  const auto& d = *SaveManager::data;
  // Without a game manager these counts read 0, while the upgrade kinds can still be measured from
  // the save record.
  auto count = [&](int32_t GameManager::*field) { return gm ? gm->*field : 0; };
  // Upgrade indices start at -1 for none bought, so -1 gives 0 and 2 gives 3. The sum is made in
  // 64 bits because a stored index of INT32_MAX would overflow; it stays at INT32_MAX instead.
  auto bought = [](int32_t index) { return static_cast<int32_t>(std::min<int64_t>(int64_t{index} + 1, INT32_MAX)); };
  switch (type) {
    case R::RescueCar: q = count(&GameManager::rescuedCars); return true;
    case R::RescueBus: q = count(&GameManager::rescuedBuses); return true;
    case R::RescuePet: q = count(&GameManager::rescuedPets); return true;
    case R::RescuePassenger: q = count(&GameManager::rescuedPassengers); return true;
    case R::DeliverSupply: q = count(&GameManager::suppliesDelivered); return true;
    case R::LandPlane: q = count(&GameManager::planesLanded); return true;
    case R::DepartPlane: q = count(&GameManager::planesDeparted); return true;
    case R::CollectMoney: q = count(&GameManager::currentLevelMoney); return true;
    case R::UpgradeSpeed: q = bought(d.currentSpeedLevel); return true;
    case R::UpgradePlow: q = bought(d.currentPlowLevel); return true;
    case R::UpgradeTruck: q = bought(d.currentTruckLevel); return true;
    case R::ClearLevel: q = count(&GameManager::snowTriggersCleared); return true;
  }
  // Reached when the stored number matches no enumerator; q is left untouched.
  return false;
}

// A met line is struck through and coloured as a whole, whereas an open line colours just the
// description and leaves the amount in the text's own colour.
std::string ObjectivesManager::Line(const Objective& o, int32_t q) const {
  std::string open = o.completed ? "<s><color=#9BA685>" : "<color=#CEFF33>";
  std::string close = o.completed ? "</color></s>" : "";
  // The percentage form needs the slider; without one a clearing objective falls through to the
  // plain amount. The cast truncates, so 3 of 8 shows 37. A completed objective skips the division
  // and shows 100, which also covers a required amount of 0.
  if (o.requirementType == Objective::RequirementType::ClearLevel && levelClearSlider) {
    int32_t percent =
        o.completed ? 100 : static_cast<int32_t>(static_cast<float>(q) / static_cast<float>(o.requiredAmount) * 100.0f);
    return open + o.description + (o.completed ? "" : "</color>") + " - " + std::to_string(percent) + "/100%" + close;
  }
  if (o.showAmount) {
    // A met objective shows its target, so 7 rescued of 5 reads 5/5.
    int32_t shown = o.completed ? o.requiredAmount : q;
    return open + o.description + (o.completed ? "" : "</color>") + " - " + std::to_string(shown) + "/" +
           std::to_string(o.requiredAmount) + close;
  }
  return open + o.description + (o.completed ? "</color></s>" : "</color>");
}

bool ObjectivesManager::CheckObjectives(std::string* error) {
  GameManager* gm = GameManager::instance.Get();
  // Both cases count as success: nothing is left to check, or the list is still locked. The panel
  // stays as it is.
  if ((gm && gm->objectivesCompleted) || !SaveManager::data->toll_1_Unlocked) return true;
  Text* panel = objectivesText.Get();
  std::string text = "OBJECTIVES";
  ShowPanel(true);
  // Starts true, so an empty list completes at the first check. It follows the present quantities,
  // while completed is set below and not cleared here, so a line stays struck through even if its
  // quantity falls again.
  bool allMet = true;
  for (size_t i = 0; i < objectives.size(); ++i) {
    Objective& o = objectives[i];
    int32_t q = 0;
    if (!MeasuredQuantity(o.requirementType, q)) {
      std::string msg = "objective " + std::to_string(i) + " (\"" + o.description + "\"): requirement kind " +
                        std::to_string(static_cast<int32_t>(o.requirementType)) + " is not valid";
      log::Error("ObjectivesManager: " + msg);
      if (error) *error = msg;
      // The lines built so far are still drawn, but the exit sign and the game manager are left
      // alone, so a list with an invalid entry does not open the exit.
      if (panel) panel->text = text;
      FitPanel();
      return false;
    }
    if (q < o.requiredAmount)
      allMet = false;
    else
      o.completed = true;
    text += "\n" + Line(o, q);
    // The bar gets the raw share, for example 30 of 120 gives 0.25; a required amount of 0 counts
    // as full and avoids dividing by zero.
    if (o.requirementType == Objective::RequirementType::ClearLevel)
      if (Slider* s = levelClearSlider.Get())
        s->Value(o.requiredAmount == 0 ? 1.0f : static_cast<float>(q) / static_cast<float>(o.requiredAmount));
  }
  if (panel) panel->text = text;
  FitPanel();
  if (allMet) {
    if (GameObject* sign = exitRestrictSign.Get()) sign->SetActive(false);
    if (gm) gm->ObjectivesCompleted();
  }
  return true;
}

namespace {
GameObject* PanelOf(const Ref<GameObject>& panel, const Ref<Text>& text) {
  if (GameObject* p = panel.Get()) return p;
  // The text's own frame: its parent, unless that is a canvas (the whole HUD).
  Text* t = text.Get();
  GameObject* parent = t ? t->gameObject().Parent() : nullptr;
  return parent && !parent->GetComponent<Canvas>() && parent->GetComponent<RectTransform>() ? parent : nullptr;
}
}  // namespace

void ObjectivesManager::ShowPanel(bool on) {
  if (Text* t = objectivesText.Get()) t->gameObject().SetActive(on);
  if (GameObject* p = PanelOf(objectivesPanel, objectivesText)) p->SetActive(on);
}

void ObjectivesManager::FitPanel() {
  Text* label = objectivesText.Get();
  GameObject* panelObj = PanelOf(objectivesPanel, objectivesText);
  if (!label || !panelObj) return;
  // Done before the UI system is looked up, so the bar is right even when the frame cannot be
  // measured.
  if (Slider* s = levelClearSlider.Get()) {
    bool clearing = false;
    for (const Objective& o : objectives) clearing |= o.requirementType == Objective::RequirementType::ClearLevel;
    s->gameObject().SetActive(clearing);
  }
  UiSystem* ui = Engine::Current().GetSystem<UiSystem>();
  auto* panelRt = panelObj->GetComponent<RectTransform>();
  auto* textRt = label->gameObject().GetComponent<RectTransform>();
  if (!ui || !panelRt || !textRt || panelRt->anchorMin.y != panelRt->anchorMax.y) return;
  // Captured once, before this method first changes either value. Taking them again later would
  // make an already widened frame or shrunken font the new baseline.
  if (sceneFontSize_ <= 0) {
    sceneWidth_ = panelRt->sizeDelta.x;
    sceneFontSize_ = label->fontSize;
  }
  // The longest line unwrapped: the frame widens to it as far as the canvas leaves room, and a
  // line still too long shrinks the font (within limits) before it wraps.
  if (panelRt->anchorMin.x == panelRt->anchorMax.x) {
    const float sideMargin = panelRt->Rect().Size().x - textRt->Rect().Size().x;
    float room = maxPanelWidth;
    if (const Canvas* c = panelRt->GetCanvas())
      room = std::min(room, c->Size().x - panelRt->Rect().min.x - panelRightMargin);
    // Keeps room at or above the scene's width, which std::clamp below needs for its bounds to be
    // in order.
    room = std::max(room, sceneWidth_);
    // Back to the scene's size before measuring, so a list whose lines got shorter regains its
    // full font.
    label->fontSize = sceneFontSize_;
    const bool wrap = label->wrap;
    label->wrap = false;
    const float lineWidth = LayoutText(*label, {Vec2(0), Vec2(100000.0f)}, ui->Atlas()).extent.x + 2.0f;
    label->wrap = wrap;
    panelRt->sizeDelta.x = std::clamp(lineWidth + sideMargin, sceneWidth_, room);
    // With a margin of 40, room of 560 and a line of 600, the frame becomes 560 and the text 520
    // wide. A font of 30 then shrinks to 26; a line of 800 would ask for 19.5 but stops at 22.5
    // and wraps.
    const float textWidth = panelRt->sizeDelta.x - sideMargin;
    if (lineWidth > textWidth)
      label->fontSize = std::max(sceneFontSize_ * minFontShare, sceneFontSize_ * textWidth / lineWidth);
  }
  // The frame's margin around the text stays as the template has it; only the height follows.
  const float margin = panelRt->Rect().Size().y - textRt->Rect().Size().y;
  // The box is stretched far downwards with its top edge kept, so the measured height is not
  // limited by the frame's present one.
  UiRect tall = textRt->Rect();
  tall.min.y = tall.max.y - 100000.0f;
  TextLayoutResult lay = LayoutText(*label, tall, ui->TextAtlas());
  panelRt->sizeDelta.y = std::ceil(lay.extent.y + margin + 4.0f);
}

// The width limits and minFontShare are not listed, so scene data does not set them.
void ObjectivesManager::Reflect(Fields<ObjectivesManager>& f) {
  f.Field("objectives", &ObjectivesManager::objectives)
      .Field("objectivesText", &ObjectivesManager::objectivesText)
      .Field("levelClearSlider", &ObjectivesManager::levelClearSlider)
      .Field("exitRestrictSign", &ObjectivesManager::exitRestrictSign)
      .Field("objectivesPanel", &ObjectivesManager::objectivesPanel)
      .Action("NextButton", &ObjectivesManager::NextButton);
}

}  // namespace pt
