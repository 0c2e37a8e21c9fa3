#pragma once
// Debug view: while the debug overlay is drawn, shows the imprint texture as a square of
// imprintTextureSize screen pixels at the top-left corner (nothing for `none`).
#include <cstdint>

#include "platform/data/Reflect.h"
#include "platform/render/RenderTexture.h"
#include "platform/scene/Component.h"

namespace pt {

class DrawImprintTexture_GUI : public Component {
 public:
  // The side length in screen pixels.
  enum class ImprintTextureSize : int32_t { none = 0, x256 = 256, x512 = 512, x1024 = 1024 };

  RenderTextureRef imprintTexture;
  ImprintTextureSize imprintTextureSize = ImprintTextureSize::none;

  static void Reflect(Fields<DrawImprintTexture_GUI>& f);

  // The screen rectangle drawn (x, y, width, height; pixels from the top-left); false for none.
  bool ViewRect(Vec4& rect) const;
  // Draws the view with the overlay's widgets (called by the overlay's panel).
  void DrawView();

  void OnEnable() override;
  void OnDisable() override;

 private:
  int panel_ = 0;
};

// Scene data names the sizes ("none", "x256", "x512", "x1024") or gives the pixel value.
template <>
struct Codec<DrawImprintTexture_GUI::ImprintTextureSize> {
  static bool Read(const Json& j, DrawImprintTexture_GUI::ImprintTextureSize& v, LoadContext& ctx, std::string& err);
  static Json Write(const DrawImprintTexture_GUI::ImprintTextureSize& v);
  static const char* TypeName() { return "enum"; }
};

}  // namespace pt
