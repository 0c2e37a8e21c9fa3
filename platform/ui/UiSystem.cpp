/*
 * Routes pointer, touch and key input to buttons and joysticks, and turns the registered canvases
 * into one list of textured triangles. Input is handled at the start of a frame; drawing happens
 * later, when the renderer calls the screen layer that AttachToRenderer added. Both walk the same
 * object tree: drawing goes from the back forwards, and hit tests look for whatever was drawn
 * last. The atlas is created on first need and shared by text measuring and drawing. Canvases and
 * joysticks are held as plain pointers, so they must be removed before they are destroyed.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/data/Reflect.h"
#include "platform/input/InputSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UiAtlas.h"

namespace pt {

namespace {

// Visits the active objects under root depth first, parents before children (draw order).
void Walk(GameObject& root, const std::function<void(GameObject&)>& fn) {
  // An inactive object hides its whole subtree, from drawing and from hit tests alike.
  if (!root.ActiveInHierarchy()) return;
  fn(root);
  for (GameObject* c : root.Children()) Walk(*c, fn);
}

Color Multiply(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// A point on the rectangle's edge in the direction `deg` clockwise from straight up.
Vec2 EdgePoint(const UiRect& r, float deg) {
  float rad = deg * kDeg2Rad;
  Vec2 d{std::sin(rad), std::cos(rad)};
  Vec2 h = r.Size() * 0.5f;
  // tx and ty are the distances along d to the side edges and to the top or bottom; the nearer one
  // is where the ray leaves. For a 100 x 50 rectangle at 45 degrees they are 70.7 and 35.4, so the
  // point lies 25 right of and 25 above the centre. The huge value stands in for a direction
  // parallel to an edge.
  float tx = std::abs(d.x) > 1e-6f ? h.x / std::abs(d.x) : 1e30f;
  float ty = std::abs(d.y) > 1e-6f ? h.y / std::abs(d.y) : 1e30f;
  return r.Center() + d * std::min(tx, ty);
}

void AddImage(UiDrawList& out, const Image& img, const UiRect& r, float s, const Color& tint, const UiAtlas& atlas) {
  Vec2 uv0, uv1;
  if (img.sprite == SpriteShape::Rect) {
    // A plain rectangle samples one white texel, so it needs no sprite cell and has no soft edges.
    uv0 = uv1 = atlas.WhiteUV();
  } else {
    atlas.SpriteUV(img.sprite, uv0, uv1);
  }
  Color c = Multiply(img.color, tint);
  float f = Clamp01(img.fillAmount);
  Vec2 p0 = r.min * s, p1 = r.max * s;
  switch (img.fillMethod) {
    case FillMethod::None: out.AddQuad(p0, p1, uv0, uv1, c); break;
    case FillMethod::Horizontal:
      // The texture is cropped along with the quad: at 0.25 the left quarter of the sprite shows
      // at its normal size, not a squeezed whole.
      if (f > 0) out.AddQuad(p0, {p0.x + (p1.x - p0.x) * f, p1.y}, uv0, {uv0.x + (uv1.x - uv0.x) * f, uv1.y}, c);
      break;
    case FillMethod::Vertical:
      // uv0 is the top: the filled bottom part maps to the lower end of the texture cell.
      if (f > 0) out.AddQuad(p0, {p1.x, p0.y + (p1.y - p0.y) * f}, {uv0.x, uv1.y + (uv0.y - uv1.y) * f}, uv1, c);
      break;
    case FillMethod::Radial360: {
      if (f <= 0) break;
      auto uvAt = [&](const Vec2& p) {
        // The lower bound keeps a rectangle of zero width or height from dividing by zero.
        Vec2 t = (p - r.min) / glm::max(r.Size(), Vec2(1e-6f));
        return Vec2{uv0.x + (uv1.x - uv0.x) * t.x, uv1.y + (uv0.y - uv1.y) * t.y};
      };
      std::vector<UiVertex> fan;
      Vec2 centre = r.Center();
      fan.push_back({centre * s, uvAt(centre), c});
      float end = 360.0f * f;
      // Steps ten degrees at a time and always finishes exactly on end. A fill of 0.25 gives end
      // 90, so ten edge points follow the centre.
      for (float a = 0;; a += 10.0f) {
        float deg = std::min(a, end);
        Vec2 p = EdgePoint(r, deg);
        fan.push_back({p * s, uvAt(p), c});
        if (deg >= end) break;
      }
      // Clockwise fans wind the other way; reverse so every fan faces the same side.
      std::reverse(fan.begin() + 1, fan.end());
      out.AddFan(fan);
      break;
    }
  }
}

void AddText(UiDrawList& out, const Text& t, const UiRect& r, float s, const UiAtlas& atlas) {
  // The layout is worked out afresh on each call, so changes to the label show up the next time it
  // is drawn.
  TextLayoutResult lay = LayoutText(t, r, atlas);
  if (t.outlineColor.a > 0 && t.outlineWidth > 0) {
    // Diagonal copies move by width / sqrt(2) on each axis, which keeps them as far out as the
    // straight ones: 4 units become about 2.83.
    const float w = t.outlineWidth, d = t.outlineWidth * 0.7071f;
    const Vec2 offsets[] = {{w, 0}, {-w, 0}, {0, w}, {0, -w}, {d, d}, {-d, d}, {d, -d}, {-d, -d}};
    // All outline copies go in before any glyph, since an outline drawn later would cover the
    // neighbouring letter. An outlined glyph costs nine quads.
    for (const Vec2& o : offsets) {
      for (auto& g : lay.glyphs) {
        Color c = t.outlineColor;
        // The outline fades with its glyph, so translucent text does not keep a solid border.
        c.a *= g.color.a;
        out.AddQuad((g.min + o) * s, (g.max + o) * s, g.uv0, g.uv1, c);
      }
      for (auto& g : lay.strikes) out.AddQuad((g.min + o) * s, (g.max + o) * s, g.uv0, g.uv1, t.outlineColor);
    }
  }
  for (auto& g : lay.glyphs) out.AddQuad(g.min * s, g.max * s, g.uv0, g.uv1, g.color);
  for (auto& g : lay.strikes) out.AddQuad(g.min * s, g.max * s, g.uv0, g.uv1, g.color);
}

}  // namespace

UiSystem::UiSystem() = default;
UiSystem::~UiSystem() = default;

// Enough to measure text without paying for sprites. The font is chosen when the atlas is first
// created, here or in Atlas, so bundledFont_ must be set before either call.
const UiAtlas& UiSystem::TextAtlas() {
  if (!atlas_) atlas_ = std::make_unique<UiAtlas>("", bundledFont_, false);
  return *atlas_;
}

// Completes the same atlas that TextAtlas may have started, so references to it stay valid and
// only the missing sprites are drawn.
UiAtlas& UiSystem::Atlas() {
  if (!atlas_) atlas_ = std::make_unique<UiAtlas>("", bundledFont_);
  atlas_->DrawSprites();  // any defined since
  return *atlas_;
}

void UiSystem::AddCanvas(Canvas& c) {
  // A second registration is ignored; otherwise the canvas would be drawn twice.
  if (std::find(canvases_.begin(), canvases_.end(), &c) == canvases_.end()) canvases_.push_back(&c);
}

void UiSystem::RemoveCanvas(Canvas& c) { std::erase(canvases_, &c); }

void UiSystem::AddJoystick(Joystick& j) {
  if (std::find(joysticks_.begin(), joysticks_.end(), &j) == joysticks_.end()) joysticks_.push_back(&j);
}

void UiSystem::RemoveJoystick(Joystick& j) { std::erase(joysticks_, &j); }

std::vector<Canvas*> UiSystem::SortedCanvases() const {
  std::vector<Canvas*> v = canvases_;
  // Canvases with equal sortOrder keep the order they were added in, so the later one is drawn on
  // top. The stable sort matters here: an unstable one could swap them between frames.
  std::stable_sort(v.begin(), v.end(), [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
  return v;
}

Button* UiSystem::ButtonAt(const Vec2& screen) const {
  auto canvases = SortedCanvases();
  // Goes from the topmost canvas down and stops at the first with a hit. The point is converted
  // per canvas, as each may have its own scale.
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    Canvas* c = *it;
    Vec2 p = c->ScreenToCanvas(screen);
    Button* hit = nullptr;
    Walk(c->gameObject(), [&](GameObject& o) {
      auto* b = o.GetComponent<Button>();
      auto* rt = o.GetComponent<RectTransform>();
      if (b && b->Enabled() && rt && rt->DrawRect().Contains(p)) hit = b;  // later in draw order wins
    });
    if (hit) return hit;
  }
  return nullptr;
}

// Callers ask ButtonAt first, so a button on a lower canvas still wins over a joystick on a higher
// one.
Joystick* UiSystem::JoystickAt(const Vec2& screen) const {
  auto canvases = SortedCanvases();
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    Canvas* c = *it;
    Vec2 p = c->ScreenToCanvas(screen);
    Joystick* hit = nullptr;
    Walk(c->gameObject(), [&](GameObject& o) {
      auto* j = o.GetComponent<Joystick>();
      auto* rt = o.GetComponent<RectTransform>();
      if (j && j->Enabled() && rt && rt->DrawRect().Contains(p)) hit = j;
    });
    if (hit) return hit;
  }
  return nullptr;
}

// Handles the single pointer and returns true when the UI took the press. PointerMove and
// PointerRelease then follow what was stored here, wherever the pointer goes.
bool UiSystem::PointerPress(const Vec2& screen) {
  if (Button* b = ButtonAt(screen)) {
    // A button under the finger takes it even when not interactable, so it never steers.
    b->Pressed(b->interactable);
    pressed_ = b;
    return true;
  }
  if (Joystick* j = JoystickAt(screen)) {
    Canvas* c = j->gameObject().GetComponentInParent<Canvas>();
    j->PointerDown(c ? c->ScreenToCanvas(screen) : screen);
    dragging_ = j;
    return true;
  }
  return false;
}

void UiSystem::PointerMove(const Vec2& screen) {
  // Only a joystick follows the pointer. A held button stays pressed when the pointer slides off,
  // and the release decides whether it clicks.
  if (Joystick* j = dragging_.Get()) {
    Canvas* c = j->gameObject().GetComponentInParent<Canvas>();
    j->Drag(c ? c->ScreenToCanvas(screen) : screen);
  }
}

void UiSystem::PointerRelease(const Vec2& screen) {
  if (Button* b = pressed_.Get()) {
    b->Pressed(false);
    // Clicks only if the release is over the same button, so sliding off before letting go cancels
    // it.
    if (ButtonAt(screen) == b) b->Click();
  }
  pressed_ = nullptr;
  if (Joystick* j = dragging_.Get()) j->PointerUp();
  dragging_ = nullptr;
}

// Tracks each finger separately, so one can steer while another presses a button. An entry lives
// from Down until any phase other than Move, and keeps the target chosen at Down.
void UiSystem::Touch(const TouchEvent& e) {
  using P = TouchEvent::Phase;
  auto it = std::find_if(fingers_.begin(), fingers_.end(), [&](const FingerHold& h) { return h.finger == e.finger; });
  auto toCanvas = [&](Joystick& j) {
    Canvas* c = j.gameObject().GetComponentInParent<Canvas>();
    return c ? c->ScreenToCanvas(e.position) : e.position;
  };
  if (e.phase == P::Down) {
    // A repeated Down for a finger already held must not replace its target, or the first one
    // would never be released.
    if (it != fingers_.end()) return;
    FingerHold hold{e.finger, nullptr, nullptr};
    if (Button* b = ButtonAt(e.position)) {
      b->Pressed(b->interactable);
      // A joystick that is already held is not handed to a second finger.
      hold.button = b;
    } else if (Joystick* j = JoystickAt(e.position); j && !j->PointerHeld()) {
      j->PointerDown(toCanvas(*j));
      hold.joystick = j;
    }
    fingers_.push_back(hold);  // a finger on nothing is remembered too, so it never steers later
    return;
  }
  // Moves and releases without a recorded Down are ignored.
  if (it == fingers_.end()) return;
  if (e.phase == P::Move) {
    if (Joystick* j = it->joystick.Get()) j->Drag(toCanvas(*j));
    return;
  }
  if (Button* b = it->button.Get()) {
    b->Pressed(false);
    // Any other ending phase releases the button without a click.
    if (e.phase == P::Up && ButtonAt(e.position) == b) b->Click();
  }
  if (Joystick* j = it->joystick.Get()) j->PointerUp();
  fingers_.erase(it);
}

void UiSystem::KeyAxes(const Vec2& axes) {
  // Only joysticks drawn by an active canvas take the keys. A copy: listeners may enable or
  // disable joysticks.
  std::vector<Joystick*> sticks = joysticks_;
  for (Joystick* j : sticks) {
    // A listener called earlier in this loop may have removed this joystick, so the address is
    // looked up again before it is used.
    if (std::find(joysticks_.begin(), joysticks_.end(), j) == joysticks_.end()) continue;
    if (j->IsActiveAndEnabled() && UnderActiveCanvas(j->gameObject())) j->SetKeyAxes(axes);
  }
}

// Searches upwards from the object itself. It checks registration only; KeyAxes tests separately
// that the joystick is active and enabled.
bool UiSystem::UnderActiveCanvas(GameObject& o) const {
  for (GameObject* p = &o; p; p = p->Parent())
    if (auto* c = p->GetComponent<Canvas>(); c && std::find(canvases_.begin(), canvases_.end(), c) != canvases_.end())
      return true;
  return false;
}

void UiSystem::BuildDrawList(UiDrawList& out) {
  out.Clear();
  UiAtlas& atlas = Atlas();
  for (Canvas* c : SortedCanvases()) {
    float s = c->ScaleFactor();
    Walk(c->gameObject(), [&](GameObject& o) {
      auto* rt = o.GetComponent<RectTransform>();
      // Leaves only this callback: an object without a RectTransform draws nothing, but its
      // children are still visited.
      if (!rt) return;
      UiRect r = rt->DrawRect();
      // The image goes in before the text, so a label on the same object reads over its own
      // background.
      if (auto* img = o.GetComponent<Image>(); img && img->Enabled()) {
        auto* b = o.GetComponent<Button>();
        AddImage(out, *img, r, s, b ? b->StateTint() : Color{1, 1, 1, 1}, atlas);
      }
      if (auto* t = o.GetComponent<Text>(); t && t->Enabled() && !t->text.empty()) AddText(out, *t, r, s, atlas);
    });
  }
}

void UiSystem::OnFrameBegin(Engine&) {
  InputSystem* in = InputSystem::Find();
  if (!in) return;
  // Fingers come as touches; the primary pointer they also play is for the game's own reads.
  for (const TouchEvent& t : in->TouchEvents()) Touch(t);
  // With touch in play the mouse route is skipped, as the same finger would otherwise press twice.
  const bool touch = in->PointerFromTouch() || !in->TouchEvents().empty();
  Vec2 p = in->PointerPosition();
  if (!touch) {
    if (in->PointerDown()) PointerPress(p);
    // The press frame sends no move. A press and a release within one frame both get through, in
    // that order.
    if (in->PointerHeld() && !in->PointerDown()) PointerMove(p);
    if (in->PointerUp()) PointerRelease(p);
  }
  // Sent every frame, zero included, so the joysticks also learn that the keys were let go.
  KeyAxes(in->MoveAxes());
}

namespace {
// Draws the canvases through the renderer's screen layer; the atlas is uploaded on first use
// and again after sprites were defined.
void AttachToRenderer(UiSystem& ui, RenderSystem& rs) {
  // Shared pointers let the stored callback keep its texture, list and version from frame to
  // frame, even if the callback is copied. ui and rs are captured by reference and must outlive
  // the layer.
  auto texture = std::make_shared<TextureHandle>();
  auto list = std::make_shared<UiDrawList>();
  auto uploaded = std::make_shared<int>(0);
  rs.AddScreenLayer([&ui, &rs, texture, list, uploaded](RenderSystem::ScreenBatch& batch) {
    ui.ScreenSize({static_cast<float>(rs.ScreenWidth()), static_cast<float>(rs.ScreenHeight())});
    // Fetched before the version is compared, because this call may draw new sprites and raise the
    // version.
    UiAtlas& atlas = ui.Atlas();
    if (!*texture) {
      *texture = rs.renderer().CreateTexture(UiAtlas::kWidth, UiAtlas::kHeight, atlas.Pixels().data());
      *uploaded = atlas.Version();
    } else if (*uploaded != atlas.Version()) {
      rs.renderer().UpdateTexture(*texture, atlas.Pixels().data());
      *uploaded = atlas.Version();
    }
    ui.BuildDrawList(*list);
    batch.texture = *texture;
    batch.vertices.reserve(list->vertices.size());
    for (const UiVertex& v : list->vertices) batch.vertices.push_back({v.pos, v.uv, v.color});
    batch.indices = list->indices;
  });
}
}  // namespace

UiSystem& InstallUi(Engine& engine) {
  // Calling this again returns the existing system, so the screen layer is attached only once.
  if (auto* ui = engine.GetSystem<UiSystem>()) return *ui;
  UiSystem& ui = engine.AddSystem(std::make_unique<UiSystem>());
  // The render system is looked up only here, so it has to be added to the engine first. With
  // none, or with a null renderer, input still works but no layer is attached.
  if (RenderSystem* rs = engine.GetSystem<RenderSystem>()) {
    ui.ScreenSize({static_cast<float>(rs->ScreenWidth()), static_cast<float>(rs->ScreenHeight())});
    if (!rs->renderer().IsNull()) AttachToRenderer(ui, *rs);
  }
  return ui;
}

// Has to run before anything asks the registry for these components by name.
void RegisterUiComponents() {
  auto& r = ComponentRegistry::Get();
  r.Add<Canvas>("Canvas");
  r.Add<RectTransform>("RectTransform");
  r.Add<Image>("Image");
  r.Add<Text>("Text");
  r.Add<Slider>("Slider");
  r.Add<Button>("Button");
  r.Add<Joystick>("Joystick");
}

}  // namespace pt
