/*
 * Puts a panel on the render system's debug overlay for as long as the component is enabled. On
 * each draw the panel's callback asks ViewRect for the square and paints the texture into it. The
 * size codec reads and writes through one table, so a name and its pixel count give the same
 * value.
 */
#include "game/snow/DrawImprintTexture_GUI.h"

#include "platform/render/DebugUi.h"
#include "platform/render/RenderCodecs.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Engine.h"

namespace pt {

namespace {
using Size = DrawImprintTexture_GUI::ImprintTextureSize;
constexpr struct {
  const char* name;
  Size value;
} kSizes[] = {{"none", Size::none}, {"x256", Size::x256}, {"x512", Size::x512}, {"x1024", Size::x1024}};
}  // namespace

bool Codec<Size>::Read(const Json& j, Size& v, LoadContext&, std::string& err) {
  for (auto& s : kSizes) {
    if ((j.is_string() && j.get<std::string>() == s.name) ||
        (j.is_number_integer() && j.get<int64_t>() == static_cast<int64_t>(s.value))) {
      v = s.value;
      return true;
    }
  }
  return detail::Fail(err,
                      "expected one of none, x256, x512, x1024 (or 0, 256, 512, 1024), got " + detail::JsonKind(j));
}

Json Codec<Size>::Write(const Size& v) {
  for (auto& s : kSizes)
    if (s.value == v) return s.name;
  return static_cast<int32_t>(v);
}

void DrawImprintTexture_GUI::Reflect(Fields<DrawImprintTexture_GUI>& f) {
  f.Field("imprintTexture", &DrawImprintTexture_GUI::imprintTexture)
      .Field("imprintTextureSize", &DrawImprintTexture_GUI::imprintTextureSize);
}

bool DrawImprintTexture_GUI::ViewRect(Vec4& rect) const {
  if (imprintTextureSize == ImprintTextureSize::none) return false;
  // Each enumerator's number is its side in pixels, so x512 gives the rectangle 0, 0, 512, 512.
  float side = static_cast<float>(static_cast<int32_t>(imprintTextureSize));
  rect = {0, 0, side, side};
  return true;
}

void DrawImprintTexture_GUI::DrawView() {
  Vec4 r;
  if (!imprintTexture || !ViewRect(r)) return;
  // The handle is fetched anew for each draw, and a null one draws nothing.
  if (TextureHandle t = imprintTexture->Handle()) DebugUi::DrawTexture(t, r.x, r.y, r.z, r.w);
}

void DrawImprintTexture_GUI::OnEnable() {
  if (auto* rs = Engine::Current().GetSystem<RenderSystem>())
    panel_ = rs->AddDebugPanel("Imprint texture", [this] { DrawView(); });
}

void DrawImprintTexture_GUI::OnDisable() {
  // The panel's callback captures this component, so it has to go when the component is disabled.
  // Zeroing the id makes a repeated call do nothing.
  if (auto* rs = Engine::Current().GetSystem<RenderSystem>(); rs && panel_) rs->RemoveDebugPanel(panel_);
  panel_ = 0;
}

}  // namespace pt
