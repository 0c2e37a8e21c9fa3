// The SDL window's event pump on the offscreen driver: quit, Esc and a phone's Back (to the pause
// menu when set, else closing), focus and the app's background (the return keeps the GL context,
// which the desktop never loses), a device reset (the context made again), and input reaching
// the InputSystem in drawable pixels.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/input/InputModule.h"
#include "platform/input/InputSystem.h"
#include "platform/render/GpuContext.h"
#include "platform/scene/Engine.h"
#include "platform/sdl/SdlWindow.h"
#include "support/Required.h"

namespace pt {
namespace {

// For events whose type is all that matters. SDL copies the event into its queue, so a local is
// enough.
void Push(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  SDL_PushEvent(&e);
}

void PushWindow(Uint8 event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = event;
  SDL_PushEvent(&e);
}

void PushKey(SDL_Keycode key, SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = key;
  e.key.keysym.scancode = scancode;
  SDL_PushEvent(&e);
}

// Starts with lastReadable true, so the test's check for false can pass only if ContextLost really
// ran and said so.
struct ContextEvents : GpuContextObserver {
  int lost = 0, restored = 0;
  bool lastReadable = true;
  void ContextLost(bool readable) override {
    ++lost;
    lastReadable = readable;
  }
  void ContextRestored() override { ++restored; }
  void ContextDestroyed() override {}
};

TEST(SdlWindowTest, PumpsQuitEscapeFocusAndInputIntoTheEngine) {
  // The final 0 keeps a driver already chosen in the environment. It has to be set before the
  // window opens, when the video driver is picked.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  Engine engine;
  InputSystem& input = InstallInput(engine);
  std::string error;
  std::unique_ptr<Window> window = OpenSdlWindow({180, 320, false, true}, error);
  if (!window) PT_SKIP_WITHOUT("GL ES 3 context");
  EXPECT_EQ(window->Context().Mode(), GpuMode::Offscreen);
  EXPECT_EQ(window->Context().DrawableWidth(), 180);

  int escapes = 0;
  window->onEscape = [&] { ++escapes; };
  PushKey(SDLK_ESCAPE);
  // Queued behind the Esc key, so a single PumpEvents call has to handle both events.
  PushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
  EXPECT_TRUE(window->PumpEvents(engine));
  EXPECT_EQ(escapes, 1) << "Esc goes to the pause menu and keeps the window";
  EXPECT_FALSE(engine.Focused());
  PushKey(SDLK_AC_BACK, SDL_SCANCODE_AC_BACK);
  EXPECT_TRUE(window->PumpEvents(engine));
  EXPECT_EQ(escapes, 2) << "a phone's Back key does what Esc does";

  ContextEvents events;
  // The observer is declared after the window and so is destroyed first; it is removed below, or
  // the context would keep a pointer to a dead object.
  window->Context().AddObserver(&events);
  Push(SDL_RENDER_DEVICE_RESET);
  EXPECT_TRUE(window->PumpEvents(engine));
  window->Context().RemoveObserver(&events);
  EXPECT_EQ(events.lost, 1);
  EXPECT_FALSE(events.lastReadable) << "after a reset the old objects are gone, not deleted";
  EXPECT_EQ(events.restored, 1) << "a new context is current";
  EXPECT_FALSE(window->Context().IsNull());

  struct Case {
    Uint32 type;
    bool focused;
  };
  // The focus lost above is still lost here, so each case changes the state: unfocused to focused,
  // to unfocused, and back to focused.
  for (const Case& c : {Case{SDL_APP_DIDENTERFOREGROUND, true}, Case{SDL_APP_WILLENTERBACKGROUND, false},
                        Case{SDL_APP_DIDENTERFOREGROUND, true}}) {
    Push(c.type);
    EXPECT_TRUE(window->PumpEvents(engine));
    EXPECT_EQ(engine.Focused(), c.focused) << "event " << c.type;
  }
  EXPECT_FALSE(window->Context().IsNull()) << "the context survived the background";

  SDL_Event click{};
  click.type = SDL_MOUSEBUTTONDOWN;
  click.button.button = SDL_BUTTON_LEFT;
  click.button.x = 10;
  click.button.y = 20;
  SDL_PushEvent(&click);
  EXPECT_TRUE(window->PumpEvents(engine));
  // The pump only hands the click over; the pointer state is read after a frame has run.
  engine.Frame(1.0 / 60.0);
  EXPECT_TRUE(input.PointerDown());
  // The drawable is as wide as the window, 180, so nothing is scaled: x stays 10 and y flips to
  // 320 - 20 = 300.
  EXPECT_EQ(input.PointerPosition(), Vec2(10, 300)) << "drawable pixels from the bottom left";

  Push(SDL_QUIT);
  EXPECT_FALSE(window->PumpEvents(engine)) << "closing the window ends the loop";
  // Without the callback Esc no longer has a pause menu to go to, which is the other branch of the
  // key's handling.
  window->onEscape = nullptr;
  PushKey(SDLK_ESCAPE);
  EXPECT_FALSE(window->PumpEvents(engine)) << "without a pause menu Esc closes";
}

}  // namespace
}  // namespace pt
