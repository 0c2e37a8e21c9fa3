/*
 * Builds UI objects in code out of scene objects and components. UiElement makes the object and
 * its layout, and the label, the button and the shade are such elements with further components on
 * them. UiScreenRoot starts a screen in the current engine's persistent scene, and the other
 * helpers then hang elements below it.
 */
#include "platform/ui/UiBuilder.h"

#include "platform/scene/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace pt {

GameObject& UiElement(Scene& s, const char* name, GameObject* parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pos,
                      Vec2 size, Vec2 pivot) {
  auto& o = s.CreateObject(name, parent);
  auto& rt = o.AddComponent<RectTransform>();
  rt.anchorMin = anchorMin;
  rt.anchorMax = anchorMax;
  rt.anchoredPosition = pos;
  rt.sizeDelta = size;
  rt.pivot = pivot;
  return o;
}

Text& UiLabel(Scene& s, GameObject& parent, const std::string& text, float size, TextAnchor align) {
  // The anchors span the parent, so the size is a difference from the parent's: 20 units less at
  // each side, 10 less above and below.
  auto& o = UiElement(s, "Label", &parent, Vec2(0), Vec2(1), Vec2(0), Vec2(-40, -20));
  auto& t = o.AddComponent<Text>();
  t.text = text;
  t.fontSize = size;
  t.alignment = align;
  return t;
}

Button& UiButton(Scene& s, GameObject& parent, const char* name, const std::string& text, Vec2 anchor, Vec2 pos,
                 Vec2 size, const Color& color) {
  auto& o = UiElement(s, name, &parent, anchor, anchor, pos, size);
  auto& img = o.AddComponent<Image>();
  img.sprite = SpriteShape::RoundedRect;
  img.color = color;
  UiLabel(s, o, text, 56);
  return o.AddComponent<Button>();
}

GameObject& UiScreenRoot(const char* name, int sortOrder, const Color& shadeColor) {
  Scene& s = Engine::Current().scenes().PersistentScene();
  auto& root = s.CreateObject(name);
  auto& canvas = root.AddComponent<Canvas>();
  canvas.sortOrder = sortOrder;
  root.AddComponent<RectTransform>();
  auto& shade = UiElement(s, "Shade", &root, Vec2(0), Vec2(1), Vec2(0), Vec2(0));
  shade.AddComponent<Image>().color = shadeColor;
  auto& b = shade.AddComponent<Button>();  // swallows presses behind the screen
  // White in both states, so that holding the shade does not change its colour.
  b.normalColor = Color{1, 1, 1, 1};
  b.pressedColor = Color{1, 1, 1, 1};
  return root;
}

}  // namespace pt
