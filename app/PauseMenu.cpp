/*
 * Shows a menu over the game and stops game time while it is open. Build makes the screen once,
 * hidden, on the first AddRow or Open; Open saves the clock's time scale and sets it to 0, and
 * Resume puts it back. Rows added by other code stack under the title, and Layout fits the panel's
 * height to them.
 */
#include "app/PauseMenu.h"

#include "platform/scene/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiBuilder.h"

namespace pt {
namespace {
constexpr float kTitleHeight = 130;
constexpr float kPadding = 40;
}  // namespace

bool PauseMenu::IsOpen() const {
  GameObject* r = root_.Get();
  return r && r->ActiveSelf();
}

void PauseMenu::Build(Engine& engine) {
  if (root_) return;
  // Above the HUD and notices, below the SDKs' own screens (a video started before the pause).
  GameObject& root = UiScreenRoot("Pause Menu", 900, Color{0.02f, 0.03f, 0.05f, 0.6f});
  Scene& s = root.GetScene();
  GameObject& panel = UiElement(s, "Panel", &root, Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(kWidth, 400));
  auto& bg = panel.AddComponent<Image>();
  bg.sprite = SpriteShape::RoundedRect;
  bg.color = Color{0.07f, 0.1f, 0.15f, 0.97f};
  GameObject& title = UiElement(s, "Title", &panel, Vec2(0, 1), Vec2(1, 1), Vec2(0, -kPadding / 2),
                                Vec2(0, kTitleHeight), Vec2(0.5f, 1));
  UiLabel(s, title, "PAUSED", 72).color = Color{1.0f, 0.78f, 0.24f, 1};
  GameObject& buttons = UiElement(s, "Buttons", &panel, Vec2(0, 0), Vec2(1, 0), Vec2(0, kPadding),
                                  Vec2(-2 * kPadding, 2 * kButtonHeight + kGap), Vec2(0.5f, 0));
  Button& resume = UiButton(s, buttons, "ResumeButton", "RESUME", Vec2(0.5f, 1), Vec2(0, -kButtonHeight / 2),
                            Vec2(kWidth - 2 * kPadding, kButtonHeight), Color{0.18f, 0.68f, 0.37f, 1});
  Button& quit = UiButton(s, buttons, "QuitButton", "QUIT", Vec2(0.5f, 0), Vec2(0, kButtonHeight / 2),
                          Vec2(kWidth - 2 * kPadding, kButtonHeight), Color{0.91f, 0.29f, 0.37f, 1});
  // The handlers keep the engine's address and `this`, so both must outlive the buttons.
  Engine* e = &engine;
  resume.OnClick.Add([this, e] { Resume(*e); });
  // Only raises a flag; the menu stays open and the clock stopped.
  quit.OnClick.Add([this] { quit_ = true; });
  root_ = &root;
  panel_ = &panel;
  buttons_ = &buttons;
  // Must end hidden: Open calls Build first and would otherwise take the menu for open and return
  // without stopping the clock.
  root.SetActive(false);
  Layout();
}

void PauseMenu::Layout() {
  GameObject* panel = panel_.Get();
  if (!panel) return;
  // Rows stack down from under the title; the buttons sit at the bottom.
  float y = -(kPadding / 2 + kTitleHeight);
  for (const Ref<GameObject>& ref : rows_) {
    GameObject* row = ref.Get();
    // A row whose object is gone takes no space.
    if (!row) continue;
    auto* rt = row->GetComponent<RectTransform>();
    rt->anchoredPosition = {0, y};
    y -= rt->sizeDelta.y + kGap;
  }
  // Without rows y is -(20 + 130), so 150 units lie above the buttons. Each row adds its height
  // and a gap, the last gap parting it from the buttons.
  const float height = -y + 2 * kButtonHeight + kGap + kPadding;
  panel->GetComponent<RectTransform>()->sizeDelta = {kWidth, height};
}

GameObject& PauseMenu::AddRow(Engine& engine, const std::string& name, float height) {
  Build(engine);
  GameObject& row = UiElement(panel_->GetScene(), name.c_str(), panel_.Get(), Vec2(0, 1), Vec2(1, 1), Vec2(0),
                              Vec2(-2 * kPadding, height), Vec2(0.5f, 1));
  rows_.emplace_back(&row);
  Layout();
  return row;
}

void PauseMenu::Open(Engine& engine) {
  Build(engine);
  // A second Open would save the 0 set by the first, and Resume would then leave the game frozen.
  if (IsOpen()) return;
  savedTimeScale_ = engine.clock().TimeScale();
  engine.clock().TimeScale(0);
  root_->SetActive(true);
  OnPaused.Invoke();
}

void PauseMenu::Resume(Engine& engine) {
  if (!IsOpen()) return;
  root_->SetActive(false);
  // Restores the saved scale rather than 1, so a game that was slowed or stopped before the pause
  // stays so.
  engine.clock().TimeScale(savedTimeScale_);
  OnResumed.Invoke();
}

}  // namespace pt
