#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/data/AssetDatabase.h"
#include "platform/input/InputModule.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UiSystem.h"
#include "support/EngineFixture.h"
#include "support/Required.h"

namespace pt {
namespace {

// A component with click actions, as game managers declare them.
struct Wallet : Component {
  int money = 0;
  std::string last;
  int closes = 0;
  void GetMoney(int amount) { money += amount; }
  void Say(std::string s) { last = std::move(s); }
  void Close() { ++closes; }
  static void Reflect(Fields<Wallet>& f) {
    f.Field("money", &Wallet::money)
        .Action("GetMoney", &Wallet::GetMoney)
        .Action("Say", &Wallet::Say)
        .Action("Close", &Wallet::Close);
  }
};

class UiTest : public test::EngineTest {
 protected:
  UiTest() {
    RegisterUiComponents();
    ComponentRegistry::Get().Add<Wallet>("Wallet");
    ui = &InstallUi(*engine);
    ui->ScreenSize({540, 960});  // half the reference resolution: scale factor 0.5
  }
  GameObject& Element(const std::string& name, GameObject* parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pos,
                      Vec2 size) {
    auto& o = scene().CreateObject(name, parent);
    auto& rt = o.AddComponent<RectTransform>();
    rt.anchorMin = anchorMin;
    rt.anchorMax = anchorMax;
    rt.anchoredPosition = pos;
    rt.sizeDelta = size;
    return o;
  }
  GameObject& MakeCanvas() {
    auto& c = scene().CreateObject("Canvas");
    c.AddComponent<Canvas>();
    c.AddComponent<RectTransform>();
    return c;
  }
  UiSystem* ui = nullptr;
};

TEST_F(UiTest, AnchoredPositionsUnderAScaleFactor) {
  auto& canvasObj = MakeCanvas();
  Canvas& canvas = *canvasObj.GetComponent<Canvas>();
  EXPECT_FLOAT_EQ(canvas.ScaleFactor(), 0.5f);
  EXPECT_EQ(canvas.Size(), Vec2(1080, 1920));
  struct Case {
    Vec2 anchorMin, anchorMax, pivot, pos, size;
    Vec2 expectMin, expectMax;
  } cases[] = {
      // Anchored at the lower-left corner with a lower-left pivot: position is the corner.
      {{0, 0}, {0, 0}, {0, 0}, {100, 200}, {50, 40}, {100, 200}, {150, 240}},
      // Centred pivot at the centre anchor.
      {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}, {490, 910}, {590, 1010}},
      // Top-right anchor, pivot at its top-right, pulled in by 20.
      {{1, 1}, {1, 1}, {1, 1}, {-20, -20}, {200, 100}, {860, 1800}, {1060, 1900}},
      // Stretched across the width, 150 high along the bottom.
      {{0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {-40, 150}, {20, 10}, {1060, 160}},
  };
  for (auto& c : cases) {
    auto& o = Element("e", &canvasObj, c.anchorMin, c.anchorMax, c.pos, c.size);
    auto& rt = *o.GetComponent<RectTransform>();
    rt.pivot = c.pivot;
    UiRect r = rt.Rect();
    EXPECT_NEAR(r.min.x, c.expectMin.x, 1e-3);
    EXPECT_NEAR(r.min.y, c.expectMin.y, 1e-3);
    EXPECT_NEAR(r.max.x, c.expectMax.x, 1e-3);
    EXPECT_NEAR(r.max.y, c.expectMax.y, 1e-3);
  }
  // Screen pixels are canvas units times the scale factor.
  EXPECT_EQ(canvas.CanvasToScreen({100, 200}), Vec2(50, 100));
  EXPECT_EQ(canvas.ScreenToCanvas({50, 100}), Vec2(100, 200));
  // A wider screen matched half way between width and height.
  EXPECT_NEAR(CanvasScaleFactor({2160, 1920}, {1080, 1920}, 0.5f), std::sqrt(2.0f), 1e-5);
  EXPECT_NEAR(CanvasScaleFactor({2160, 1920}, {1080, 1920}, 0.0f), 2.0f, 1e-5);
  // A scaled parent scales its child's drawn rectangle about the parent's pivot.
  auto& parent = Element("p", &canvasObj, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200});
  auto& child = Element("c", &parent, {0, 0}, {0, 0}, {0, 0}, {10, 10});
  child.GetComponent<RectTransform>()->pivot = {0, 0};
  parent.transform().LocalScale({2, 2, 1});
  UiRect d = child.GetComponent<RectTransform>()->DrawRect();
  EXPECT_NEAR(d.min.x, 540 - 200, 1e-3);
  EXPECT_NEAR(d.max.x, 540 - 200 + 20, 1e-3);
}

TEST_F(UiTest, SliderClampsAndMovesItsFill) {
  auto& canvasObj = MakeCanvas();
  auto& sliderObj = Element("Slider", &canvasObj, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 40});
  auto& fill = Element("Fill", &sliderObj, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  auto& slider = sliderObj.AddComponent<Slider>();
  slider.fillRect = fill.GetComponent<RectTransform>();
  struct Case {
    float set, value, fillRight;
  } cases[] = {{0.325f, 0.325f, 340 + 400 * 0.325f}, {1.5f, 1.0f, 740}, {-2, 0, 340}, {0.999f, 0.999f, 340 + 399.6f}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.set);
    slider.Value(c.set);
    EXPECT_FLOAT_EQ(slider.Value(), c.value);
    EXPECT_NEAR(fill.GetComponent<RectTransform>()->Rect().max.x, c.fillRight, 1e-2);
    EXPECT_NEAR(fill.GetComponent<RectTransform>()->Rect().min.x, 340, 1e-3);
  }
}

// A HUD-like canvas from scene data: a buy button bound to Wallet.GetMoney(250), a close button
// bound to Close, and a joystick area over the lower half of the screen.
constexpr const char* kHud = R"({"objects":[
  {"id":1,"name":"Shop","components":[{"type":"Wallet"}]},
  {"id":2,"name":"HUD","components":[{"type":"Canvas"},{"type":"RectTransform"}],"children":[
    {"id":3,"name":"JoystickArea","components":[
      {"type":"RectTransform","fields":{"anchorMin":[0,0],"anchorMax":[1,0.5],"sizeDelta":[0,0]}},
      {"type":"Joystick","fields":{"radius":100}}]},
    {"id":4,"name":"Buy","components":[
      {"type":"RectTransform","fields":{"anchorMin":[0,0],"anchorMax":[0,0],"pivot":[0,0],"anchoredPosition":[100,100],"sizeDelta":[200,100]}},
      {"type":"Image","fields":{"sprite":"RoundedRect"}},
      {"type":"Button","fields":{"onClick":[{"target":"Shop","method":"GetMoney","argument":250},{"target":1,"method":"Say","argument":"thanks"}]}}]},
    {"id":5,"name":"Close","components":[
      {"type":"RectTransform","fields":{"anchorMin":[1,1],"anchorMax":[1,1],"pivot":[1,1],"sizeDelta":[100,100]}},
      {"type":"Button","fields":{"onClick":[{"target":"Shop","method":"Close"}]}}]}
  ]}]})";

class HudTest : public UiTest {
 protected:
  void SetUp() override {
    AssetDatabase db("");
    std::string err;
    ASSERT_TRUE(db.LoadSceneText(scene(), kHud, "hud.json", err)) << err;
    Frames(1);
    wallet = scenes().FindByName("Shop")->GetComponent<Wallet>();
    stick = scenes().FindByName("JoystickArea")->GetComponent<Joystick>();
    buy = scenes().FindByName("Buy")->GetComponent<Button>();
  }
  // Screen point (pixels) of a canvas point: the scale factor is 0.5.
  static Vec2 Px(Vec2 canvas) { return canvas * 0.5f; }
  Wallet* wallet = nullptr;
  Joystick* stick = nullptr;
  Button* buy = nullptr;
};

TEST_F(HudTest, ClickBoundByNameWithArgumentReachesItsComponent) {
  ui->PointerPress(Px({150, 150}));
  EXPECT_TRUE(buy->Pressed());
  ui->PointerRelease(Px({150, 150}));
  EXPECT_EQ(wallet->money, 250);
  EXPECT_EQ(wallet->last, "thanks");
  // Release away from the button cancels the click.
  ui->PointerPress(Px({150, 150}));
  ui->PointerRelease(Px({900, 1500}));
  EXPECT_EQ(wallet->money, 250);
  // Not interactable: no click, and the press still does not reach the joystick underneath.
  buy->interactable = false;
  bool listenerRan = false;
  stick->OnPointerDown.Add([&] { listenerRan = true; });
  ui->PointerPress(Px({150, 150}));
  ui->PointerRelease(Px({150, 150}));
  EXPECT_EQ(wallet->money, 250);
  EXPECT_FALSE(listenerRan);
  // A button without an argument.
  ui->PointerPress(Px({1030, 1870}));
  ui->PointerRelease(Px({1030, 1870}));
  EXPECT_EQ(wallet->closes, 1);
}

TEST_F(HudTest, JoystickAxesFromADragClampedAndReleased) {
  std::vector<std::string> events;
  stick->OnPointerDown.Add([&] { events.push_back("down"); });
  stick->OnPointerUp.Add([&] { events.push_back("up"); });
  ui->PointerPress(Px({600, 400}));
  EXPECT_EQ(stick->Direction(), Vec2(0));
  struct Case {
    Vec2 to, axes;
  } cases[] = {
      {{650, 400}, {0.5f, 0}}, {{600, 300}, {0, -1}}, {{900, 800}, {0.6f, 0.8f}}, {{540, 340}, {-0.6f, -0.6f}}};
  for (auto& c : cases) {
    ui->PointerMove(Px(c.to));
    EXPECT_NEAR(stick->Horizontal(), c.axes.x, 1e-4);
    EXPECT_NEAR(stick->Vertical(), c.axes.y, 1e-4);
    EXPECT_LE(glm::length(stick->Direction()), 1.0f + 1e-5f);
  }
  ui->PointerRelease(Px({540, 340}));
  EXPECT_EQ(stick->Direction(), Vec2(0));
  EXPECT_EQ(events, (std::vector<std::string>{"down", "up"}));
  // A press above the joystick's area does not grab it.
  EXPECT_FALSE(ui->PointerPress(Px({600, 1500})));
  EXPECT_FALSE(stick->Held());
}

TEST_F(HudTest, KeyboardAxesFeedTheSameAxesAndEvents) {
  std::vector<std::string> events;
  stick->OnPointerDown.Add([&] { events.push_back("down"); });
  stick->OnPointerUp.Add([&] { events.push_back("up"); });
  ui->KeyAxes({1, 1});  // two keys held: diagonal, normalised
  EXPECT_NEAR(stick->Horizontal(), std::sqrt(0.5f), 1e-5);
  EXPECT_NEAR(stick->Vertical(), std::sqrt(0.5f), 1e-5);
  ui->KeyAxes({0, -1});
  EXPECT_EQ(stick->Direction(), Vec2(0, -1));
  ui->KeyAxes({0, 0});
  EXPECT_EQ(stick->Direction(), Vec2(0));
  EXPECT_EQ(events, (std::vector<std::string>{"down", "up"}));
  // Deactivating mid-drag lets go.
  ui->PointerPress(Px({600, 400}));
  stick->gameObject().SetActive(false);
  EXPECT_EQ(events.back(), "up");
  EXPECT_EQ(stick->Direction(), Vec2(0));
}

TEST_F(UiTest, TextLayoutWrapsAlignsStrikesAndAutoSizes) {
  UiAtlas& atlas = ui->Atlas();
  if (!atlas.HasFont()) PT_SKIP_WITHOUT("system font");
  Text label;
  label.text = "<s><color=#9BA685>Rescue cars - 3/3</color></s> and more words";
  label.fontSize = 40;
  label.alignment = TextAnchor::UpperLeft;
  UiRect rect{{0, 0}, {300, 400}};
  TextLayoutResult lay = LayoutText(label, rect, atlas);
  ASSERT_GE(lay.lines.size(), 2u);
  for (auto& g : lay.glyphs) {
    EXPECT_GE(g.min.x, -2.0f);
    EXPECT_LE(g.max.x, 302.0f);
    EXPECT_LE(g.max.y, 400.5f);
  }
  // The struck-through run gets bars in its own colour; the rest has none.
  ASSERT_FALSE(lay.strikes.empty());
  Color grey;
  Color::FromHex("#9BA685", grey);
  for (auto& s : lay.strikes) EXPECT_EQ(s.color, grey);
  EXPECT_EQ(lay.glyphs.front().color, grey);
  EXPECT_EQ(lay.glyphs.back().color, label.color);
  // Explicit line breaks and right alignment.
  label.text = "COLLECT\n<color=green>+$600";
  label.alignment = TextAnchor::MiddleRight;
  lay = LayoutText(label, rect, atlas);
  EXPECT_EQ(lay.lines, (std::vector<std::string>{"COLLECT", "+$600"}));
  float right = 0;
  for (auto& g : lay.glyphs) right = std::max(right, g.max.x);
  EXPECT_NEAR(right, 300, 8);
  // Auto-size shrinks a long line until it fits, and not below the minimum.
  label.text = "A LONG LINE THAT CANNOT FIT";
  label.wrap = false;
  label.autoSize = true;
  label.minSize = 10;
  label.maxSize = 80;
  lay = LayoutText(label, {{0, 0}, {300, 100}}, atlas);
  EXPECT_TRUE(lay.fits);
  EXPECT_LT(lay.fontSize, 40);
  EXPECT_GT(lay.fontSize, 10);
  label.minSize = 30;
  lay = LayoutText(label, {{0, 0}, {300, 100}}, atlas);
  EXPECT_FALSE(lay.fits);
  EXPECT_FLOAT_EQ(lay.fontSize, 30);
}

TEST_F(HudTest, DrawListCoversTheVisibleWidgets) {
  UiDrawList list;
  ui->BuildDrawList(list);
  EXPECT_GE(list.QuadCount(), 1u);  // the buy button's image; the hidden joystick has no visuals
  for (auto& v : list.vertices) {
    EXPECT_GE(v.pos.x, 0);
    EXPECT_LE(v.pos.x, 540);
  }
  // Inactive objects are not drawn.
  scenes().FindByName("Buy")->SetActive(false);
  ui->BuildDrawList(list);
  EXPECT_EQ(list.QuadCount(), 0u);
}

}  // namespace
}  // namespace pt

namespace pt {
namespace {

// Fingers through the input system, as a phone gives them: each finger on its own.
class TouchTest : public test::EngineTest {
 protected:
  void SetUp() override {
    input = &InstallInput(*engine);  // first: the UI reads the frame's input
    RegisterUiComponents();
    ComponentRegistry::Get().Add<Wallet>("Wallet");
    InstallUi(*engine).ScreenSize({540, 960});
    AssetDatabase db("");
    std::string err;
    ASSERT_TRUE(db.LoadSceneText(scene(), kHud, "hud.json", err)) << err;
    Frames(1);
    wallet = scenes().FindByName("Shop")->GetComponent<Wallet>();
    stick = scenes().FindByName("JoystickArea")->GetComponent<Joystick>();
    buy = scenes().FindByName("Buy")->GetComponent<Button>();
    stick->OnPointerDown.Add([this] { events.push_back("down"); });
    stick->OnPointerUp.Add([this] { events.push_back("up"); });
  }
  static Vec2 Px(Vec2 canvas) { return canvas * 0.5f; }
  Wallet* wallet = nullptr;
  Joystick* stick = nullptr;
  Button* buy = nullptr;
  void Finger(InputEvent::Type type, long long id, Vec2 canvas) {
    InputEvent e;
    e.type = type;
    e.finger = id;
    e.position = Px(canvas);
    input->Push(e);
  }
  void Down(long long id, Vec2 c) { Finger(InputEvent::Type::FingerDown, id, c); }
  void Move(long long id, Vec2 c) { Finger(InputEvent::Type::FingerMove, id, c); }
  void Up(long long id, Vec2 c) { Finger(InputEvent::Type::FingerUp, id, c); }
  InputSystem* input = nullptr;
  std::vector<std::string> events;
};

TEST_F(TouchTest, OneFingerDrivesTheFloatingJoystick) {
  Down(1, {600, 400});
  Frames(1);
  EXPECT_TRUE(stick->PointerHeld());
  EXPECT_TRUE(input->PointerHeld());  // the first finger also plays the primary pointer
  Move(1, {650, 400});
  Frames(1);
  EXPECT_NEAR(stick->Horizontal(), 0.5f, 1e-4);
  Move(1, {600, 200});
  Frames(1);
  EXPECT_EQ(stick->Direction(), Vec2(0, -1));
  Up(1, {600, 200});
  Frames(1);
  EXPECT_EQ(stick->Direction(), Vec2(0));
  EXPECT_FALSE(input->PointerHeld());
  EXPECT_EQ(events, (std::vector<std::string>{"down", "up"}));
}

TEST_F(TouchTest, ASecondFingerTapsAButtonWhileTheFirstSteers) {
  Down(1, {600, 400});
  Move(1, {600, 500});
  Frames(1);
  ASSERT_EQ(stick->Direction(), Vec2(0, 1));
  // The buy button lies inside the joystick's area: a second finger taps it, and a third one
  // in the area does not take over the stick.
  Down(2, {150, 150});
  Down(3, {800, 300});
  Frames(1);
  EXPECT_TRUE(buy->Pressed());
  Up(2, {150, 150});
  Move(3, {900, 300});
  Frames(1);
  EXPECT_EQ(wallet->money, 250);
  EXPECT_EQ(stick->Direction(), Vec2(0, 1));  // still the first finger's
  // Lifting the steering finger lets go of the stick, whatever the others do.
  Up(1, {600, 500});
  Frames(1);
  EXPECT_FALSE(stick->Held());
  Move(3, {600, 300});
  Up(3, {600, 300});
  Frames(1);
  EXPECT_EQ(stick->Direction(), Vec2(0));
  EXPECT_EQ(events, (std::vector<std::string>{"down", "up"}));
  // The mouse still works once the fingers are gone.
  input->Push({InputEvent::Type::PointerDown, 0, Px({150, 150})});
  input->Push({InputEvent::Type::PointerUp, 0, Px({150, 150})});
  Frames(1);
  EXPECT_EQ(wallet->money, 500);
}

TEST_F(TouchTest, CancelledFingersLetGoWithoutAClick) {
  Down(1, {600, 400});
  Down(2, {150, 150});
  Frames(1);
  ASSERT_TRUE(stick->PointerHeld());
  ASSERT_TRUE(buy->Pressed());
  engine->SetFocus(false);  // the app left the foreground: its fingers are cancelled
  Up(2, {150, 150});        // a lift after the cancel belongs to no finger
  Frames(1);
  EXPECT_FALSE(stick->Held());
  EXPECT_FALSE(buy->Pressed());
  EXPECT_EQ(wallet->money, 0);
  EXPECT_FALSE(input->PointerHeld());
  EXPECT_EQ(input->FingersDown(), 0u);
  EXPECT_EQ(events, (std::vector<std::string>{"down", "up"}));
}

}  // namespace
}  // namespace pt
