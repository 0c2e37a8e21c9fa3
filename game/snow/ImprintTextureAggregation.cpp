/*
 * Runs the imprint texture through the aggregation material on each update, in place, so one
 * frame's result is the next frame's input.
 */
#include "game/snow/ImprintTextureAggregation.h"

#include "platform/render/Graphics.h"
#include "platform/render/RenderCodecs.h"

namespace pt {

void ImprintTextureAggregation::Reflect(Fields<ImprintTextureAggregation>& f) {
  f.Field("imprintTexture", &ImprintTextureAggregation::imprintTexture)
      .Field("imprintAggregationMat", &ImprintTextureAggregation::imprintAggregationMat);
}

void BlitImprintInPlace(RenderTexture& imprint, const Material* material) {
  TextureHandle target = imprint.Handle();
  if (!target) return;  // no renderer
  Graphics::Blit(target, target, material);
}

void ImprintTextureAggregation::OnUpdate() {
  // With either asset unset, or with nothing being drawn, the texture keeps its contents.
  if (imprintTexture && imprintAggregationMat && Graphics::Drawing())
    BlitImprintInPlace(*imprintTexture, imprintAggregationMat.get());
}

}  // namespace pt
