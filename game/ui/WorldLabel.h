#pragma once
// A short HUD label that stands over a scene object (the road block's "Drive through to free
// the car"): each frame the object's point `height` units up is projected to the HUD canvas and
// the label drawn there, centred above it, kept inside the canvas and off the HUD's widgets,
// overlays and dialogs (the edge markers keep off the label). It shows only while that point is
// on screen, within `maxDistance` of the truck, the truck is not in the shop and, with
// `whileColliderEnabled`, while the object's own collider is enabled (an armed road block).
#include <string>

#include "platform/core/Math.h"
#include "platform/data/Reflect.h"
#include "platform/routine/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Text.h"

namespace pt {

class PlayerCarController;
class UIController;

class WorldLabel : public Behaviour {
 public:
  std::string text;
  float fontSize = 40;
  float height = 3;
  float maxDistance = 45;
  bool whileColliderEnabled = true;
  Color color{1, 1, 1, 1};
  Color outlineColor{0.106f, 0.165f, 0.227f, 0.9f};

  // The label made on the first frame under the HUD's marker holder (null without a HUD).
  Ref<Text> label;

  static void Reflect(Fields<WorldLabel>& f);
  void OnStart() override;
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  bool ShouldShow(Vec2& at) const;
  Ref<PlayerCarController> truck_;  // found on the first frame
  Ref<UIController> hud_;
};

}  // namespace pt
