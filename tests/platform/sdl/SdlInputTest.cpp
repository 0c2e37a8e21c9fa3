// SDL events become input: window coordinates flip to a bottom-left origin, the first finger
// plays the primary pointer, key repeats are not presses, the stick's y points up.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/input/InputModule.h"
#include "platform/input/InputSystem.h"
#include "platform/sdl/SdlInput.h"
#include "support/EngineFixture.h"

namespace pt::test {
namespace {

class SdlInputTest : public EngineTest {
 protected:
  SdlInputTest() : input(InstallInput(*engine)) {}
  // A 720 x 1280 drawable in a 360 x 640 window (high-DPI: 2 pixels per window unit).
  void Feed(const SDL_Event& e) { sdl.Translate(e, input, 720, 1280, 2.0f); }
  SdlInput sdl;
  InputSystem& input;
};

TEST_F(SdlInputTest, MouseAndTouchBecomeThePointerInDrawablePixels) {
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 100;
  e.button.y = 40;
  Feed(e);
  Frames(1);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::MousePosition(), Vec2(200, 1280 - 80));
  e.type = SDL_MOUSEBUTTONUP;
  Feed(e);
  Frames(1);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));

  // Mouse events SDL makes up from touches are dropped: the finger events carry them.
  SDL_Event fake{};
  fake.type = SDL_MOUSEBUTTONDOWN;
  fake.button.which = SDL_TOUCH_MOUSEID;
  fake.button.button = SDL_BUTTON_LEFT;
  Feed(fake);
  SDL_Event f{};
  f.type = SDL_FINGERDOWN;
  f.tfinger.fingerId = 7;
  f.tfinger.x = 0.25f;
  f.tfinger.y = 0.25f;
  Feed(f);
  SDL_Event second = f;  // a second finger does not move the primary pointer
  second.tfinger.fingerId = 8;
  second.tfinger.x = 0.9f;
  Feed(second);
  Frames(1);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::MousePosition(), Vec2(180, 960));
  // Both fingers are touches of their own.
  ASSERT_EQ(input.TouchEvents().size(), 2u);
  EXPECT_EQ(input.TouchEvents()[1].finger, 8);
  EXPECT_EQ(input.TouchEvents()[1].position, Vec2(648, 960));
  f.type = SDL_FINGERUP;
  Feed(f);
  Frames(1);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

TEST_F(SdlInputTest, KeyRepeatsAreNotPressesAndTheStickPointsUp) {
  SDL_Event k{};
  k.type = SDL_KEYDOWN;
  k.key.keysym.sym = SDLK_w;
  Feed(k);
  Frames(1);
  EXPECT_TRUE(Input::GetKeyDown(Key::W));
  k.key.repeat = 1;
  Feed(k);
  Frames(1);
  EXPECT_FALSE(Input::GetKeyDown(Key::W));
  EXPECT_TRUE(Input::GetKey(Key::W));
  k.type = SDL_KEYUP;
  k.key.repeat = 0;
  Feed(k);

  SDL_Event a{};
  a.type = SDL_CONTROLLERAXISMOTION;
  a.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
  a.caxis.value = -32767;  // pushed away from the player
  Feed(a);
  a.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
  a.caxis.value = 0;
  Feed(a);  // the second axis keeps the first one's value
  Frames(1);
  EXPECT_NEAR(Input::GamepadStick().y, 1, 1e-4f);
  EXPECT_NEAR(Input::MoveAxes().y, 1, 1e-4f);
  EXPECT_FALSE(Input::GetKey(Key::W));
}

}  // namespace
}  // namespace pt::test
