// The pause menu on a level being played: game time stands still while it shows (routines
// wait), presses go to the panel only, RESUME or a
// second toggle carry on at the old time scale, QUIT asks the app to leave, and settings rows
// added later fit in the panel above the buttons; the sound rows step the volumes, and what they
// change is heard while the panel shows (the music plays on quietly, the taps sound).
#include <utility>

#include "app/PauseMenu.h"
#include "app/VolumeRows.h"
#include "game/sound/GameClips.h"
#include "game/sound/GameSounds.h"
#include "game/sound/SoundFigures.h"
#include "platform/audio/AudioSystem.h"
#include "game/truck/PlowFixture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UiSystem.h"

namespace pt::test {
namespace {

class PauseMenuTest : public PlowTest {
 protected:
  explicit PauseMenuTest(StandardSystemsOptions o = TruckOnScreenSystems()) : PlowTest(std::move(o)), ui(systems.ui) {}
  void Tap(GameObject& o) {
    auto* rt = o.GetComponent<RectTransform>();
    Vec2 p = rt->DrawRect().Center() * rt->GetCanvas()->ScaleFactor();
    ui->PointerPress(p);
    ui->PointerRelease(p);
  }
  GameObject& Named(const char* name) { return *scenes().FindByName(name, true); }
  UiSystem* ui;
  PauseMenu menu;
};

TEST_F(PauseMenuTest, StopsGameTimeUntilResumed) {
  BuildPlowScene();
  Steps(1);
  int paused = 0, resumed = 0;
  menu.OnPaused.Add([&] { ++paused; });
  menu.OnResumed.Add([&] { ++resumed; });
  engine->clock().TimeScale(0.5f);  // a slowed game resumes slowed
  const double time = engine->clock().Time();
  double pausedAt = 0;

  for (int way = 0; way < 2; ++way) {  // RESUME, then Esc again
    menu.Open(*engine);
    menu.Open(*engine);  // already open: nothing more
    EXPECT_TRUE(menu.IsOpen());
    EXPECT_EQ(paused, way + 1);
    pausedAt = engine->clock().Time();
    int routineRan = 0;
    car->StartRoutine([](int& ran) -> Routine {
      co_await WaitForSeconds{0.1f};
      ++ran;
    }(routineRan));
    Steps(60);
    EXPECT_EQ(engine->clock().Time(), pausedAt) << "game time went on while paused";
    EXPECT_EQ(routineRan, 0) << "a routine ran on while paused";
    EXPECT_EQ(engine->clock().TimeScale(), 0.0f);
    // The panel takes the press: the joystick area behind it gets nothing.
    EXPECT_EQ(ui->JoystickAt({360, 200}), nullptr);
    if (way == 0)
      Tap(Named("ResumeButton"));
    else
      menu.Toggle(*engine);
    EXPECT_FALSE(menu.IsOpen());
    EXPECT_EQ(resumed, way + 1);
    EXPECT_FLOAT_EQ(engine->clock().TimeScale(), 0.5f);
    Steps(20);
    EXPECT_GT(engine->clock().Time(), pausedAt);
    EXPECT_EQ(routineRan, 1) << "the routine goes on after the pause";
  }
  EXPECT_GT(engine->clock().Time(), time);
  EXPECT_FALSE(menu.QuitRequested());
  menu.Open(*engine);
  Tap(Named("QuitButton"));
  EXPECT_TRUE(menu.QuitRequested());
}

TEST_F(PauseMenuTest, SettingsRowsFitAboveTheButtons) {
  menu.AddRow(*engine, "MusicVolume", 120);
  menu.AddRow(*engine, "EffectsVolume", 120);
  menu.Open(*engine);
  Steps(1);
  auto rect = [&](const char* n) { return Named(n).GetComponent<RectTransform>()->Rect(); };
  const UiRect panel = rect("Panel"), music = rect("MusicVolume"), effects = rect("EffectsVolume"),
               title = rect("Title"), resume = rect("ResumeButton"), quit = rect("QuitButton");
  for (const UiRect* r : {&music, &effects, &title, &resume, &quit}) {
    EXPECT_GE(r->min.y, panel.min.y);
    EXPECT_LE(r->max.y, panel.max.y);
    EXPECT_GE(r->min.x, panel.min.x);
    EXPECT_LE(r->max.x, panel.max.x);
  }
  // Top to bottom, none overlapping: title, the rows in the order added, RESUME, QUIT.
  EXPECT_LE(music.max.y, title.min.y);
  EXPECT_LE(effects.max.y, music.min.y);
  EXPECT_LE(resume.max.y, effects.min.y);
  EXPECT_LE(quit.max.y, resume.min.y);
  const Vec2 canvas = Named("Pause Menu").GetComponent<Canvas>()->Size();
  EXPECT_LE(panel.Size().y, canvas.y);
}

class PauseMenuSoundTest : public PauseMenuTest {
 protected:
  static StandardSystemsOptions WithSound() {
    StandardSystemsOptions o = TruckOnScreenSystems();
    o.systems = o.systems | Systems::Audio;
    return o;
  }
  PauseMenuSoundTest() : PauseMenuTest(WithSound()) {}
};

TEST_F(PauseMenuSoundTest, VolumeRowsStepTheMusicAndEffectsVolumes) {
  AudioSystem& audio = *systems.audio;
  scenes().PersistentScene().CreateObject("Sounds").AddComponent<GameSounds>();
  AddVolumeRows(menu, *engine);
  menu.Open(*engine);
  Steps(1);
  auto label = [&](const char* row) { return scenes().FindByName(row, true)->GetComponentInChildren<Text>()->text; };
  EXPECT_EQ(label("Music"), "MUSIC 100%");
  EXPECT_EQ(label("Effects"), "EFFECTS 100%");
  for (int i = 0; i < 3; ++i) Tap(Named("MusicDown"));
  Tap(Named("EffectsDown"));
  Tap(Named("MusicUp"));
  EXPECT_NEAR(audio.MusicVolume(), 0.8f, 1e-4f);
  EXPECT_NEAR(audio.EffectsVolume(), 0.9f, 1e-4f);
  EXPECT_EQ(label("Music"), "MUSIC 80%");
  EXPECT_EQ(label("Effects"), "EFFECTS 90%");
  for (int i = 0; i < 3; ++i) Tap(Named("EffectsUp"));  // never past full
  EXPECT_FLOAT_EQ(audio.EffectsVolume(), 1.0f);
  EXPECT_EQ(label("Effects"), "EFFECTS 100%");
  EXPECT_TRUE(menu.IsOpen()) << "the rows' buttons leave the panel open";
}

// While the panel shows, the music plays on 10.5 dB down and each press of a volume row is heard:
// the music's "-" lowers what plays, and the tap itself follows the effects' volume.
TEST_F(PauseMenuSoundTest, WhilePausedTheMusicPlaysOnQuietlyAndTheRowsAreHeard) {
  AudioSystem& audio = *systems.audio;
  audio.Muted(false);
  std::vector<float> heard;
  audio.Recorder([&](const float* s, size_t n) { heard.insert(heard.end(), s, s + n); });
  auto level = [&](float seconds) {
    heard.clear();
    Steps(static_cast<int>(seconds / kDt));
    return Db(Rms(heard));
  };
  RegisterGameClips();
  scenes().PersistentScene().CreateObject("Sounds").AddComponent<GameSounds>();
  AddVolumeRows(menu, *engine);
  PlayParams music;  // any loop stands in for the music
  music.loop = true;
  music.bus = AudioBus::Music;
  ASSERT_NE(audio.Play("EngineHum", music), 0u);
  Steps(5);
  const float playing = level(0.5f);

  menu.Open(*engine);
  Steps(5);
  const float paused = level(0.5f);
  EXPECT_NEAR(paused - playing, Db(GameSounds::kPausedMusicGain), 0.2f) << "the music goes on, quieter";
  for (int i = 0; i < 5; ++i) Tap(Named("MusicDown"));
  Steps(10);
  EXPECT_NEAR(level(0.5f) - paused, Db(0.5f), 0.2f) << "the music at half its volume, heard while paused";

  // A tap's first 50 ms: at full effects volume, then after five presses of the effects' "-".
  auto tap = [&](const char* button) {
    Steps(10);
    heard.clear();
    Tap(Named(button));
    Steps(static_cast<int>(kWindowSeconds / kDt) + 1);
    heard.resize(static_cast<size_t>(kWindowSeconds * static_cast<float>(audio.SampleRate())));
    return Db(Rms(heard));
  };
  const float full = tap("MusicUp");
  EXPECT_GT(full - paused, 10.0f) << "the tap stands out";
  for (int i = 0; i < 4; ++i) Tap(Named("EffectsDown"));
  const float half = tap("EffectsDown");
  EXPECT_NEAR(audio.EffectsVolume(), 0.5f, 1e-4f);
  EXPECT_LT(half, full - 4) << "the tap follows the effects' volume";
  EXPECT_GT(half - paused, 4.0f) << "and is still heard";
}

// At every screen size the volume rows read on one line ("EFFECTS 100%" included) and stay,
// with their buttons, inside the panel, and the panel inside the screen.
TEST_F(PauseMenuSoundTest, VolumeRowsFitOnOneLineAtEveryScreenSize) {
  scenes().PersistentScene().CreateObject("Sounds").AddComponent<GameSounds>();
  AddVolumeRows(menu, *engine);
  menu.Open(*engine);
  for (Vec2 screen : {Vec2(360, 640), Vec2(720, 1280), Vec2(1280, 720), Vec2(2560, 1440)}) {
    SCOPED_TRACE(testing::Message() << screen.x << " x " << screen.y);
    ui->ScreenSize(screen);
    Steps(1);
    const RectTransform& panel = *Named("Panel").GetComponent<RectTransform>();
    const UiRect p = panel.DrawRect();
    const Vec2 canvas = panel.GetCanvas()->Size();
    EXPECT_TRUE(p.min.x >= 0 && p.min.y >= 0 && p.max.x <= canvas.x && p.max.y <= canvas.y);
    for (const char* row : {"Music", "Effects"}) {
      const Text& text = *Named(row).GetComponentInChildren<Text>();
      const UiRect box = text.gameObject().GetComponent<RectTransform>()->DrawRect();
      const TextLayoutResult lay = LayoutText(text, box, ui->Atlas());
      EXPECT_EQ(lay.lines.size(), 1u) << text.text << " wraps";
      EXPECT_TRUE(lay.fits) << text.text;
      for (const std::string& part : {std::string(row), std::string(row) + "Down", std::string(row) + "Up"}) {
        const UiRect r = Named(part.c_str()).GetComponent<RectTransform>()->DrawRect();
        EXPECT_TRUE(r.min.x >= p.min.x && r.max.x <= p.max.x && r.min.y >= p.min.y && r.max.y <= p.max.y)
            << part << " leaves the panel";
      }
    }
  }
}

}  // namespace
}  // namespace pt::test
