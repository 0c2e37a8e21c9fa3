#pragma once
// Every frame folds the imprint texture through imprintAggregationMat (which keeps new marks and
// lets old ones fade back to white), by way of a pooled temporary of the same size.
#include "platform/data/Reflect.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTexture.h"
#include "platform/scene/Component.h"

namespace pt {

class ImprintTextureAggregation : public Component {
 public:
  RenderTextureRef imprintTexture;
  MaterialAsset imprintAggregationMat;

  static void Reflect(Fields<ImprintTextureAggregation>& f);
  void OnUpdate() override;
};

// Runs imprint through material in place (the renderer draws into a temporary of its size and
// trades storage with it).
void BlitImprintInPlace(RenderTexture& imprint, const Material* material);

}  // namespace pt
