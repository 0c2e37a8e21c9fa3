#pragma once
// The pause menu Esc opens in a window: a small panel over a dimmed screen with RESUME and QUIT.
// While it is open game time stands still (time scale 0: no physics steps, routines or tweens
// advance) and the panel takes every press, so nothing behind it is touched. Esc again, or
// RESUME, goes back to the game at the time scale it had.
//
// Settings rows (a music or effects volume slider) go above the buttons with AddRow; the panel
// grows to hold them. OnPaused and OnResumed are raised as it opens and closes, for whatever must
// stop and go on with the game (sound).
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"

namespace pt {

class Engine;

class PauseMenu {
 public:
  static constexpr float kWidth = 720;
  static constexpr float kButtonHeight = 140;
  static constexpr float kGap = 30;

  void Open(Engine& engine);
  void Resume(Engine& engine);
  void Toggle(Engine& engine) { IsOpen() ? Resume(engine) : Open(engine); }
  bool IsOpen() const;
  // QUIT was pressed: the app leaves its loop (saving as a window close does).
  bool QuitRequested() const { return quit_; }

  // A row of the panel, `height` canvas units tall and the panel's inner width, above the
  // buttons in the order added; put the row's widgets under it. Builds the panel if needed.
  GameObject& AddRow(Engine& engine, const std::string& name, float height);
  // The panel's root (built on first use), for tests and the debug overlay.
  GameObject* Root() const { return root_.Get(); }

  Event OnPaused;
  Event OnResumed;

 private:
  void Build(Engine& engine);
  void Layout();
  Ref<GameObject> root_, panel_, buttons_;
  std::vector<Ref<GameObject>> rows_;
  float savedTimeScale_ = 1;
  bool quit_ = false;
};

}  // namespace pt
