#pragma once
// Widgets for debug panels drawn in the overlay (F1), so code outside this layer never sees
// the UI library. Outside a panel callback, or with no overlay, they do nothing and return false.
#include <string>

#include "platform/render/Handles.h"

namespace pt {

class DebugUi {
 public:
  static void Text(const std::string& text);
  static bool Button(const std::string& label);
  static bool Checkbox(const std::string& label, bool& value);
  static bool SliderFloat(const std::string& label, float& value, float min, float max);
  static bool SliderInt(const std::string& label, int& value, int min, int max);
  static void Separator();
  static void SameLine();
  // Draws a texture in a screen rectangle (pixels, origin top-left), over everything.
  static void DrawTexture(TextureHandle texture, float x, float y, float width, float height);
};

}  // namespace pt
