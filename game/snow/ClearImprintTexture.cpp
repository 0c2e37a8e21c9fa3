#include "game/snow/ClearImprintTexture.h"

#include "platform/render/Graphics.h"
#include "platform/render/RenderCodecs.h"
#include "platform/render/RenderSystem.h"

namespace pt {

void ClearImprintTexture::Reflect(Fields<ClearImprintTexture>& f) {
  f.Field("ClearOnStart", &ClearImprintTexture::ClearOnStart)
      .Field("imprintTexture", &ClearImprintTexture::imprintTexture)
      .Action("Clear", &ClearImprintTexture::Clear);
}

void ClearImprintTexture::Clear() {
  if (!imprintTexture) return;
  if (TextureHandle t = imprintTexture->Handle()) Graphics::Blit(Graphics::WhiteTexture(), t);
}

void ClearImprintTexture::OnStart() { StartRoutine(ClearAtEndOfFrame()); }

void ClearImprintTexture::OnEnable() {
  if (RenderSystem* rs = RenderSystem::Find()) restoredListener_ = rs->AddGpuRestoredListener([this] { Clear(); });
}

void ClearImprintTexture::OnDisable() {
  if (RenderSystem* rs = RenderSystem::Find(); rs && restoredListener_) rs->RemoveGpuRestoredListener(restoredListener_);
  restoredListener_ = 0;
}

Routine ClearImprintTexture::ClearAtEndOfFrame() {
  co_await EndOfFrame{};
  if (ClearOnStart) Clear();
}

}  // namespace pt
