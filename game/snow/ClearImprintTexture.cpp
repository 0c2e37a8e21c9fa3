/*
 * Blits white over the imprint texture, either through the reflected Clear action or from a
 * routine that OnStart begins.
 */
#include "game/snow/ClearImprintTexture.h"

#include "platform/render/Graphics.h"
#include "platform/render/RenderCodecs.h"

namespace pt {

void ClearImprintTexture::Reflect(Fields<ClearImprintTexture>& f) {
  f.Field("ClearOnStart", &ClearImprintTexture::ClearOnStart)
      .Field("imprintTexture", &ClearImprintTexture::imprintTexture)
      .Action("Clear", &ClearImprintTexture::Clear);
}

void ClearImprintTexture::Clear() {
  if (!imprintTexture) return;
  // A null handle means there is nothing to draw into.
  if (TextureHandle t = imprintTexture->Handle()) Graphics::Blit(Graphics::WhiteTexture(), t);
}

void ClearImprintTexture::OnStart() { StartRoutine(ClearAtEndOfFrame()); }

Routine ClearImprintTexture::ClearAtEndOfFrame() {
  co_await EndOfFrame{};
  // The flag is read after the wait, so a change made during the first frame still counts.
  if (ClearOnStart) Clear();
}

}  // namespace pt
