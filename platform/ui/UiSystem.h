#pragma once
// Runs the UI for an engine: knows the screen size and the live canvases, routes pointer input
// (a press on a button goes to the button, otherwise to a joystick under it), feeds keyboard or
// stick axes to the joysticks, and builds the frame's UI triangles for the renderer.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Math.h"
#include "platform/input/InputEvent.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Ref.h"
#include "platform/ui/UiDrawList.h"

namespace pt {

class Canvas;
class Button;
class Joystick;
class UiAtlas;

class UiSystem : public System {
 public:
  UiSystem();
  ~UiSystem() override;

  // Screen (or window drawable) size in pixels; canvases scale to it.
  Vec2 ScreenSize() const { return screen_; }
  void ScreenSize(const Vec2& s) { screen_ = s; }

  // Pointer input in screen pixels, origin lower-left. Returns whether the UI took the press.
  bool PointerPress(const Vec2& screen);
  void PointerMove(const Vec2& screen);
  void PointerRelease(const Vec2& screen);
  // Finger input, each finger on its own: the first finger down on a joystick steers it until
  // it lifts; any other finger presses and taps buttons meanwhile. A cancelled finger lets go
  // of what it held without a click.
  void Touch(const TouchEvent& e);
  // Keyboard / stick axes for the joysticks (x right, y up), this frame.
  void KeyAxes(const Vec2& axes);

  // The topmost active button under a screen point, or nullptr.
  Button* ButtonAt(const Vec2& screen) const;
  Joystick* JoystickAt(const Vec2& screen) const;

  // The triangles of every active canvas, lowest sort order first. Builds the atlas on first use.
  void BuildDrawList(UiDrawList& out);
  UiAtlas& Atlas();
  // The atlas for laying text out (its font): builds it without drawing the sprites, which a
  // run that draws nothing (headless) never needs.
  const UiAtlas& TextAtlas();
  // The font file in the assets, read when the system has no UI font of its own (UiAtlas);
  // set before the atlas is first built.
  void BundledFont(std::string path) { bundledFont_ = std::move(path); }

  // Feeds the frame's pointer and key axes from the input system, if there is one.
  void OnFrameBegin(Engine& engine) override;

  void AddCanvas(Canvas& c);
  void RemoveCanvas(Canvas& c);
  const std::vector<Canvas*>& Canvases() const { return canvases_; }
  // Joysticks register while active and enabled, so the key axes reach them without walking
  // every canvas each frame.
  void AddJoystick(Joystick& j);
  void RemoveJoystick(Joystick& j);

 private:
  std::vector<Canvas*> SortedCanvases() const;
  bool UnderActiveCanvas(GameObject& o) const;
  Vec2 screen_{720, 1280};
  std::vector<Canvas*> canvases_;
  std::vector<Joystick*> joysticks_;
  Ref<Button> pressed_;
  Ref<Joystick> dragging_;
  struct FingerHold {
    long long finger;
    Ref<Button> button;      // pressed by this finger, or
    Ref<Joystick> joystick;  // steered by it
  };
  std::vector<FingerHold> fingers_;
  std::unique_ptr<UiAtlas> atlas_;
  std::string bundledFont_;
};

// Adds the UI system to an engine; install it after the input system so it reads this frame's
// input. With a render system that draws (not the null backend), the canvases are drawn as a
// screen layer over the scene, at the renderer's screen size.
UiSystem& InstallUi(Engine& engine);
// Registers the UI component types for scene files.
void RegisterUiComponents();

}  // namespace pt
