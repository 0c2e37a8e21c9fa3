/*
 * Builds a text element in the HUD's hierarchy for a scene object and steers it from that object.
 * OnStart makes the element hidden; each OnUpdate asks ShouldShow for a verdict and a canvas
 * point, lets the HUD shift that point, then switches the element on or off. The component stays
 * on the scene object, so hiding the label doesn't stop the updates that bring it back.
 */
#include "game/ui/WorldLabel.h"

#include "game/truck/PlayerCarController.h"
#include "game/ui/UIController.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiBuilder.h"

namespace pt {

void WorldLabel::Reflect(Fields<WorldLabel>& f) {
  f.Field("text", &WorldLabel::text)
      .Field("fontSize", &WorldLabel::fontSize)
      .Field("height", &WorldLabel::height)
      .Field("maxDistance", &WorldLabel::maxDistance)
      .Field("whileColliderEnabled", &WorldLabel::whileColliderEnabled)
      .Field("color", &WorldLabel::color)
      .Field("outlineColor", &WorldLabel::outlineColor);
}

// Without a HUD, label stays null and OnUpdate does nothing from then on. The box is sized from
// the byte count of the text: 10 bytes at fontSize 40 give 40 * 0.62 * 10 + 40 = 288 wide and 64
// high. Text and style are copied once, so later changes to the fields don't reach the label.
void WorldLabel::OnStart() {
  truck_ = Engine::Current().scenes().FindObjectOfType<PlayerCarController>();
  UIController* hud = Engine::Current().scenes().FindObjectOfType<UIController>();
  if (!hud) return;
  hud_ = hud;
  GameObject* holder = hud->indicatorsHolder.Get();
  GameObject& parent = holder ? *holder : hud->gameObject();
  // Anchored at the holder's lower-left corner like the markers, so a position is canvas units.
  GameObject& o =
      UiElement(gameObject().GetScene(), "WorldLabel", &parent, Vec2(0), Vec2(0), Vec2(0),
                Vec2(fontSize * 0.62f * static_cast<float>(text.size()) + 40, fontSize * 1.6f), Vec2(0.5f, 0));
  Text& t = o.AddComponent<Text>();
  t.text = text;
  t.fontSize = fontSize;
  t.wrap = false;
  t.color = color;
  t.outlineColor = outlineColor;
  t.raycastTarget = false;
  label = &t;
  hud->worldLabels.push_back(o.GetComponent<RectTransform>());
  o.SetActive(false);
}

// `at` can be written even when the result is false, so use it only on true. With no truck, the
// shop and distance tests are skipped.
bool WorldLabel::ShouldShow(Vec2& at) const {
  if (whileColliderEnabled) {
    const Collider* c = gameObject().GetComponent<Collider>();
    if (!c || !c->Enabled()) return false;
  }
  const Vec3 p = transform().Position() + Vec3(0, height, 0);
  if (const PlayerCarController* truck = truck_.Get()) {
    if (truck->isShopping) return false;
    Vec3 d = truck->transform().Position() - p;
    // Distance is measured over the ground: 27 and 36 units apart on the two axes give 729 + 1296
    // = 2025 = 45 * 45, which still shows.
    d.y = 0;
    if (glm::dot(d, d) > maxDistance * maxDistance) return false;
  }
  const Camera* cam = Camera::Main();
  const Text* t = label.Get();
  const Canvas* canvas = t ? t->gameObject().GetComponentInParent<Canvas>() : nullptr;
  if (!cam || !canvas) return false;
  const Vec3 s = cam->WorldToScreenPoint(p);
  // A point behind the camera can still project to plausible screen coordinates.
  if (s.z <= 0) return false;
  const float scale = canvas->ScaleFactor();
  const Vec2 size = canvas->Size();
  at = {s.x / scale, s.y / scale};
  return at.x >= 0 && at.y >= 0 && at.x <= size.x && at.y <= size.y;
}

void WorldLabel::OnUpdate() {
  Text* t = label.Get();
  if (!t) return;
  Vec2 at{0};
  const bool show = ShouldShow(at);
  if (show) {
    RectTransform& rt = *t->gameObject().GetComponent<RectTransform>();
    // Kept inside the canvas and off the HUD's widgets the way the edge markers are; the label
    // stands on `at`, so its centre is half its height higher.
    const Vec2 half = rt.sizeDelta * 0.5f;
    // IndicatorPlace works on the box's centre: with half.y 32, a point at y 100 goes in as 132,
    // and the 32 comes off the result.
    if (const UIController* hud = hud_.Get())
      at = hud->IndicatorPlace(at + Vec2(0, half.y), half.x, half.y) - Vec2(0, half.y);
    rt.anchoredPosition = at;
  }
  if (t->gameObject().ActiveSelf() != show) t->gameObject().SetActive(show);
}

void WorldLabel::OnDestroy() {
  // The label hangs under the HUD, so it wouldn't go with this object.
  if (Text* t = label.Get()) Engine::Current().scenes().Destroy(t->gameObject());
}

}  // namespace pt
