#pragma once
// A pressable UI element. A click (press and release over the button while it is interactable)
// calls its bound actions, then OnClick. Actions name a method declared in the reflection list
// of a component on the target object, with an optional argument:
//   "onClick": [{"target": "UpgradeManager", "method": "UpgradeSpeed"},
//               {"target": 12, "method": "GetMoney", "argument": 1000}]
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/data/Reflect.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace pt {

struct ClickAction {
  Ref<GameObject> target;
  std::string method;
  Json argument;  // null when the method takes none
  static void Reflect(Fields<ClickAction>& f);
};

class Button : public Component {
 public:
  bool interactable = true;
  Color normalColor{1, 1, 1, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.6f, 0.6f, 0.6f, 0.7f};
  std::vector<ClickAction> onClick;
  Event OnClick;
  // Raised after any button's click (the interface sound listens).
  static Event OnAnyClick;

  // Runs the click if interactable; returns whether it ran.
  bool Click();
  bool Pressed() const { return pressed_; }
  void Pressed(bool p) { pressed_ = p; }
  // The tint the button's image is multiplied with in its current state.
  Color StateTint() const;

  void OnCreate() override;
  static void Reflect(Fields<Button>& f);

 private:
  bool pressed_ = false;
};

}  // namespace pt
