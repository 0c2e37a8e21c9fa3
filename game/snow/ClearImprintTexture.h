#pragma once
// Makes an imprint texture white (untouched snow): on demand, and at the end of the first
// frame when ClearOnStart is set.
#include "platform/data/Reflect.h"
#include "platform/render/RenderTexture.h"
#include "platform/routine/Behaviour.h"

namespace pt {

class ClearImprintTexture : public Behaviour {
 public:
  bool ClearOnStart = true;
  RenderTextureRef imprintTexture;

  static void Reflect(Fields<ClearImprintTexture>& f);
  void Clear();
  void OnStart() override;

 private:
  Routine ClearAtEndOfFrame();
};

}  // namespace pt
