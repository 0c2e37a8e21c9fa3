#pragma once
// Makes an imprint texture white (untouched snow): on demand, at the end of the first frame
// when ClearOnStart is set, and when the renderer made its GPU objects again after a lost GL
// context (the texture then comes back cleared to nothing; its marks fade anyway).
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
  void OnEnable() override;
  void OnDisable() override;

 private:
  Routine ClearAtEndOfFrame();
  int restoredListener_ = 0;
};

}  // namespace pt
