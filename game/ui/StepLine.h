#pragma once
// The current step's instruction, kept on screen until the step is done. A step's banner shows
// its text large for a few seconds; once the banner has gone the same text stays in a small chip
// under the top bar, until the step's owner (the tutorial, the hints) says the step is done or a
// newer step takes its place. The chip sits centred, just below the lowest of the keep-clear
// widgets it would otherwise meet, and hides while the truck shops or sells, while one of the
// dialogs listed in hideWhileActive is open, and while game time stands still (the pause panel).
// The step's banner itself waits while such a dialog is open and shows once it has closed.
#include <string>
#include <vector>

#include "game/guidance/StepDisplay.h"
#include "platform/data/Reflect.h"
#include "platform/routine/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace pt {

class PlayerCarController;

class StepLine : public Behaviour, public StepDisplay {
 public:
  // The HUD's step line of the current level; absent without one.
  static Ref<StepLine> instance;

  Ref<RectTransform> chip;  // the chip, shown and hidden here; its size comes with the HUD
  Ref<Text> label;          // the chip's text
  // Widgets the chip stays below (inactive ones are ignored) and dialogs that hide it.
  std::vector<Ref<RectTransform>> keepClear;
  std::vector<Ref<GameObject>> hideWhileActive;
  float gap = 16;     // canvas units between the chip and the widget above it
  float margin = 40;  // canvas units kept free at the canvas sides

  // `banner` (a step's banner, its text on a Text below it) is now the current step. The chip
  // shows its text whenever the banner itself is not showing.
  void Begin(GameObject& banner) override;
  // The step of `banner` is done: the chip clears if that step is still the current one.
  void Done(const GameObject& banner) override;
  bool IsCurrent(const GameObject& banner) const { return current_.Get() == &banner; }
  // The current step's text ("" without one) and whether the chip shows now.
  std::string CurrentText() const;
  bool Showing() const;

  static void Reflect(Fields<StepLine>& f);
  void OnCreate() override;
  void OnStart() override;
  void OnDestroy() override;
  void OnUpdate() override;

 private:
  bool Hidden() const;
  bool DialogOpen() const;
  void HoldBannerForDialogs();
  void Place();
  Ref<GameObject> current_;
  Ref<GameObject> held_;  // the current step's banner, put away while a dialog is open
  Ref<PlayerCarController> truck_;
};

}  // namespace pt
