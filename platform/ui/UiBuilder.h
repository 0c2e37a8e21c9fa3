#pragma once
// Small helpers for UI screens built in code (the SDKs' overlays, the pause menu): an element
// with its layout, a label, a rounded button with a label, and a full-screen canvas with a shade
// that takes every press behind it. Canvas units of a 1080 x 1920 reference.
#include <string>

#include "platform/core/Math.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/Widgets.h"

namespace pt {

class Scene;

// One UI element under parent: anchors, pivot, position and size in canvas units.
GameObject& UiElement(Scene& s, const char* name, GameObject* parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pos,
                      Vec2 size, Vec2 pivot = Vec2(0.5f));
// A label filling parent (with a margin).
Text& UiLabel(Scene& s, GameObject& parent, const std::string& text, float size,
              TextAnchor align = TextAnchor::MiddleCenter);
Button& UiButton(Scene& s, GameObject& parent, const char* name, const std::string& text, Vec2 anchor, Vec2 pos,
                 Vec2 size, const Color& color);
// A canvas in the persistent scene (kept across level loads) at sortOrder, with a "Shade" child
// over the whole screen that swallows presses.
GameObject& UiScreenRoot(const char* name, int sortOrder, const Color& shade);

}  // namespace pt
