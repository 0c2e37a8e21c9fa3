#pragma once
// The level's objective list: re-evaluated whenever the game manager reports progress, drawn
// as rich text (met lines struck through), and, once all are met, the exit sign comes down and
// the game manager hears that the objectives are completed. Hidden and frozen until the first
// toll road is unlocked.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/data/Reflect.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace pt {

struct Objective {
  enum class RequirementType : int32_t {
    RescueCar,
    RescueBus,
    RescuePet,
    RescuePassenger,
    DeliverSupply,
    LandPlane,
    DepartPlane,
    CollectMoney,
    UpgradeSpeed,
    UpgradePlow,
    UpgradeTruck,
    ClearLevel
  };
  std::string description;
  RequirementType requirementType = RequirementType::RescueCar;
  int32_t requiredAmount = 0;
  bool showAmount = true;
  bool completed = false;
  static void Reflect(Fields<Objective>& f);
};

template <>
struct EnumNames<Objective::RequirementType> {
  static const std::vector<std::string>& Get();
};

class ObjectivesManager : public Component {
 public:
  static Ref<ObjectivesManager> instance;

  std::vector<Objective> objectives;
  Ref<Text> objectivesText;
  Ref<Slider> levelClearSlider;  // optional
  Ref<GameObject> exitRestrictSign;
  // The frame around the text (optional): hidden with the text, and sized to its lines so the
  // list never spills out of it. Without it, the text's parent.
  Ref<GameObject> objectivesPanel;
  // How wide the frame may grow so that every line stays on one line: up to maxPanelWidth, and
  // leaving panelRightMargin free at the canvas's right (the gauge's column). Lines still too
  // long then take a smaller font, down to minFontShare of the scene's size, before they wrap.
  float maxPanelWidth = 560;
  float panelRightMargin = 460;
  float minFontShare = 0.75f;

  // Skips the completed sequence and goes to the next level at once (a button action).
  void NextButton();

  // Re-evaluates and redraws. Returns false, with a message, when an objective's requirement
  // kind is not one of the known kinds; the check then stops where it is.
  bool CheckObjectives(std::string* error = nullptr);
  // The measured quantity of a requirement kind; false for an unknown kind.
  static bool MeasuredQuantity(Objective::RequirementType type, int32_t& q);
  // One objective's rich-text line for quantity q (after its completed flag is updated).
  std::string Line(const Objective& o, int32_t q) const;

  // Shows or hides the text and its frame together.
  void ShowPanel(bool on);
  // Widens the frame to the longest line (within the limits above) and grows or shrinks it to
  // the text's lines; the clearing bar only shows when a clearing objective is listed. Needs the
  // UI system (for the font); nothing without it.
  void FitPanel();

  static void Reflect(Fields<ObjectivesManager>& f);
  void OnCreate() override;
  void OnStart() override;

 private:
  bool duplicate_ = false;
  float sceneWidth_ = 0, sceneFontSize_ = 0;  // the frame's width and the font as the scene has them
};

}  // namespace pt
