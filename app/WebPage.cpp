#include "app/WebPage.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <string>

#include "game/flow/GameManager.h"
#include "game/flow/SaveManager.h"
#include "app/playtest/PlayerInput.h"
#include "game/truck/PlayerCarController.h"
#include "platform/data/Json.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Engine.h"

namespace pt {
namespace {
Engine* current = nullptr;  // the page calls in between frames only, on the one thread
}  // namespace

WebPage::WebPage(Engine& engine) { current = &engine; }
WebPage::~WebPage() {
  current = nullptr;
  // The game has ended (Quit): the page says so; the runtime's own exit is not reported after
  // the frame loop's waits.
  EM_ASM({
    if (Module["ptEnded"]) Module["ptEnded"]();
  });
}

}  // namespace pt

extern "C" {

// The page was hidden (1: switched away, locked, closing) or shown again (0).
EMSCRIPTEN_KEEPALIVE void pt_web_page_hidden(int hidden) {
  if (pt::current) pt::current->SetFocus(hidden == 0);
}

// The game's state as JSON: {"scene", "frames", "focused", "truck": [x, y, z] or null,
// "vibrate" (the HUD's toggle, null without a game manager), "coins", "level"} (the last two
// from the progress record, -1 before it is loaded). The text stays valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* pt_web_query() {
  static std::string text;
  pt::Json j;
  if (pt::Engine* e = pt::current) {
    j["scene"] = e->scenes().ActiveSceneName();
    j["frames"] = e->clock().FrameCount();
    j["focused"] = e->Focused();
    if (auto* truck = e->scenes().FindObjectOfType<pt::PlayerCarController>()) {
      pt::Vec3 p = truck->transform().Position();
      j["truck"] = {p.x, p.y, p.z};
    } else {
      j["truck"] = nullptr;
    }
  }
  if (pt::GameManager* gm = pt::GameManager::instance.Get())
    j["vibrate"] = gm->canVibrate;
  else
    j["vibrate"] = nullptr;
  const pt::SaveGameData* d = pt::SaveManager::data.get();
  j["coins"] = d ? d->coinCount : -1;
  j["level"] = d ? d->currentLevel : -1;
  text = j.dump();
  return text.c_str();
}

// Where the active UI element of that name is on the canvas: "[x, y]" in drawable pixels from
// the top left (what a finger touches), or "null" when there is none.
EMSCRIPTEN_KEEPALIVE const char* pt_web_locate(const char* name) {
  static std::string text;
  pt::Vec2 at;
  const pt::GameObject* o = pt::current ? pt::current->scenes().FindByName(name) : nullptr;
  const pt::RenderSystem* render = pt::RenderSystem::Find();
  if (o && render && pt::PlayerInput::ScreenCentre(*o, at))
    text = pt::Json{at.x, static_cast<float>(render->ScreenHeight()) - at.y}.dump();
  else
    text = "null";
  return text.c_str();
}

}  // extern "C"

#else

namespace pt {
WebPage::WebPage(Engine&) {}
WebPage::~WebPage() = default;
}  // namespace pt

#endif
