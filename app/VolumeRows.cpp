#include "app/VolumeRows.h"

#include <cmath>
#include <string>

#include "app/PauseMenu.h"
#include "game/sound/GameSounds.h"
#include "platform/scene/Engine.h"
#include "platform/ui/UiBuilder.h"

namespace pt {
namespace {

constexpr float kRowHeight = 120;
constexpr float kButtonSize = 110;

struct VolumeRow {
  const char* name;   // the row's object; its buttons are <name>Down and <name>Up
  const char* title;  // shown before the percentage
  bool music;
};

// The row's volume in [0, 1], or -1 without a sound director.
float Read(bool music) {
  GameSounds* g = GameSounds::instance.Get();
  if (!g) return -1;
  return music ? g->MusicVolume() : g->EffectsVolume();
}

void Step(bool music, bool up) {
  GameSounds* g = GameSounds::instance.Get();
  if (!g) return;
  if (music)
    up ? g->MusicUp() : g->MusicDown();
  else
    up ? g->EffectsUp() : g->EffectsDown();
}

}  // namespace

void AddVolumeRows(PauseMenu& menu, Engine& engine) {
  for (const VolumeRow& desc : {VolumeRow{"Music", "MUSIC", true}, VolumeRow{"Effects", "EFFECTS", false}}) {
    GameObject& row = menu.AddRow(engine, desc.name, kRowHeight);
    Scene& s = row.GetScene();
    GameObject& box = UiElement(s, "Label", &row, Vec2(0), Vec2(1), Vec2(0), Vec2(-2 * (kButtonSize + 20), 0));
    Text& text = UiLabel(s, box, desc.title, 56);
    // One line between the buttons whatever the percentage: the size gives way, not the line.
    text.wrap = false;
    text.autoSize = true;
    text.minSize = 30;
    text.maxSize = 56;
    Ref<Text> label = &text;
    const std::string title = desc.title;
    const bool music = desc.music;
    auto refresh = [label, title, music] {
      Text* t = label.Get();
      if (!t) return;
      const float v = Read(music);
      t->text = v < 0 ? title : title + " " + std::to_string(static_cast<int>(std::lround(v * 100))) + "%";
    };
    const Color grey{0.25f, 0.32f, 0.42f, 1};
    const std::string down = std::string(desc.name) + "Down", up = std::string(desc.name) + "Up";
    Button& minus =
        UiButton(s, row, down.c_str(), "-", Vec2(0, 0.5f), Vec2(kButtonSize / 2, 0), Vec2(kButtonSize), grey);
    Button& plus = UiButton(s, row, up.c_str(), "+", Vec2(1, 0.5f), Vec2(-kButtonSize / 2, 0), Vec2(kButtonSize), grey);
    minus.OnClick.Add([refresh, music] {
      Step(music, false);
      refresh();
    });
    plus.OnClick.Add([refresh, music] {
      Step(music, true);
      refresh();
    });
    menu.OnPaused.Add(refresh);  // the volumes may have changed elsewhere (the debug overlay)
    refresh();
  }
}

}  // namespace pt
