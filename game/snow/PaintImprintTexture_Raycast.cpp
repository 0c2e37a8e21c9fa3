/*
 * Turns a held pointer into a ray, the ray into a texture coordinate, and the coordinate into a
 * stamp drawn by the shared in-place blit.
 */
#include "game/snow/PaintImprintTexture_Raycast.h"

#include "game/snow/ImprintTextureAggregation.h"
#include "platform/input/Input.h"
#include "platform/render/RenderCodecs.h"

namespace pt {

void PaintImprintTexture_Raycast::Reflect(Fields<PaintImprintTexture_Raycast>& f) {
  f.Field("mainCam", &PaintImprintTexture_Raycast::mainCam)
      .Field("imprintTexture", &PaintImprintTexture_Raycast::imprintTexture)
      .Field("paintMaterial", &PaintImprintTexture_Raycast::paintMaterial);
}

void PaintImprintTexture_Raycast::OnUpdate() {
  if (Input::GetMouseButton(0)) PaintAt(Input::MousePosition());
}

bool PaintImprintTexture_Raycast::PaintAt(const Vec2& screen) {
  Camera* cam = mainCam.Get();
  PhysicsWorld* world = PhysicsWorld::CurrentOrNull();
  // A missing camera, physics world, texture or material counts as no hit, and nothing is drawn.
  if (!cam || !world || !imprintTexture || !paintMaterial) return false;
  Ray ray = cam->ScreenPointToRay(screen);
  if (!world->Raycast(ray.origin, ray.direction, hitInfo_)) return false;
  // Must be set before the blit, which draws with the material's current values; z and w are
  // unused here and stay 0.
  paintMaterial->SetVector("_UVCoordinate", Vec4(hitInfo_.textureCoord.x, hitInfo_.textureCoord.y, 0, 0));
  BlitImprintInPlace(*imprintTexture, paintMaterial.get());
  return true;
}

}  // namespace pt
