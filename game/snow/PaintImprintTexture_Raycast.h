#pragma once
// Testing aid: while the primary pointer is held, stamps a mark into the imprint texture where
// the pointer's ray through mainCam hits a surface (at the hit's texture coordinate).
#include "platform/data/Reflect.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTexture.h"
#include "platform/scene/Component.h"

namespace pt {

class PaintImprintTexture_Raycast : public Component {
 public:
  Ref<Camera> mainCam;
  RenderTextureRef imprintTexture;
  MaterialAsset paintMaterial;

  static void Reflect(Fields<PaintImprintTexture_Raycast>& f);
  void OnUpdate() override;
  // Stamps at the point under a screen position (pixels, origin bottom-left); false on no hit.
  bool PaintAt(const Vec2& screen);
  const RaycastHit& LastHit() const { return hitInfo_; }

 private:
  RaycastHit hitInfo_;
};

}  // namespace pt
