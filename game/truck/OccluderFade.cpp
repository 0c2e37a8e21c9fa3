/*
 * Each frame follows the line from the camera to the target, marks the renderers it meets, and
 * moves each recorded renderer's alpha toward faded or opaque. A record in faded_ holds the
 * renderer's look from before the fade and is dropped once that look is restored.
 */
#include "game/truck/OccluderFade.h"

#include <algorithm>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Engine.h"

namespace pt {

void OccluderFade::Reflect(Fields<OccluderFade>& f) {
  f.Field("target", &OccluderFade::target)
      .Field("fadeAlpha", &OccluderFade::fadeAlpha)
      .Field("fadeSeconds", &OccluderFade::fadeSeconds)
      .Field("radius", &OccluderFade::radius)
      .Field("occluders", &OccluderFade::occluders);
}

void OccluderFade::MarkInTheWay(GameObject& occluder) {
  found_.clear();
  occluder.GetComponentsInChildren<MeshRenderer>(found_);
  for (MeshRenderer* r : found_) {
    auto it = std::find_if(faded_.begin(), faded_.end(), [&](const Faded& f) { return f.renderer.Get() == r; });
    // One record per renderer: recording it again mid-fade would store the blended look as the
    // original.
    if (it == faded_.end()) {
      Faded f;
      f.renderer = r;
      f.shared = r->SharedMaterial();
      f.hadInstance = r->HasMaterialInstance();
      f.blend = r->DrawMaterial().Blend();
      faded_.push_back(f);
      it = faded_.end() - 1;
    }
    it->inTheWay = true;
  }
}

void OccluderFade::Apply(Faded& f) {
  MeshRenderer& r = *f.renderer.Get();
  // The blend test keeps an already blended renderer from getting a material copy.
  if (r.DrawMaterial().Blend() != BlendMode::Alpha) r.MaterialInstance().Blend(BlendMode::Alpha);
  r.tint.a = f.alpha;
}

void OccluderFade::Restore(Faded& f) {
  MeshRenderer* r = f.renderer.Get();
  if (!r) return;
  r->tint.a = 1;
  // A renderer that had its own material copy keeps it and gets only its blend mode back.
  if (f.hadInstance)
    r->MaterialInstance().Blend(f.blend);
  else
    r->SharedMaterial(f.shared);
}

void OccluderFade::OnUpdate() {
  // Marks are rebuilt each frame, so without a target everything fades back to opaque.
  for (Faded& f : faded_) f.inTheWay = false;
  PhysicsWorld* world = PhysicsWorld::CurrentOrNull();
  if (GameObject* t = target.Get(); world && t) {
    // The sight line from the camera to the truck's roof, followed past each thing it meets.
    const Vec3 to = t->transform().Position() + Vec3(0, 1.5f, 0);
    Vec3 from = transform().Position();
    for (int i = 0; i < kMaxOccluders; ++i) {
      const Vec3 d = to - from;
      // The cast stops one radius short of the target. A length of zero or less ends the loop
      // before the division, which also covers a camera right at the target.
      const float length = glm::length(d) - radius;
      RaycastHit hit;
      if (length <= 0 || !world->SphereCast(from, radius, d / glm::length(d), hit, length, occluders)) break;
      if (&hit.collider->gameObject() != t) MarkInTheWay(hit.collider->gameObject());
      // Restarts beyond the hit: at distance 5 with radius 1.2, the next cast begins 7.4 further
      // on.
      from = from + d / glm::length(d) * (hit.distance + radius * 2);
    }
  }
  // Scaled below by the alpha range, so a full fade takes fadeSeconds. A frame of 0.05 s with 0.25
  // s and alpha 0.25 moves 0.15, five frames in all.
  const float step = fadeSeconds > 0 ? Engine::Current().clock().DeltaTime() / fadeSeconds : 1.0f;
  // Backwards, so erasing an entry skips none.
  for (size_t i = faded_.size(); i-- > 0;) {
    Faded& f = faded_[i];
    if (!f.renderer) {
      faded_.erase(faded_.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    const float aim = f.inTheWay ? fadeAlpha : 1.0f;
    f.alpha = aim < f.alpha ? std::max(aim, f.alpha - step * (1 - fadeAlpha))
                            : std::min(aim, f.alpha + step * (1 - fadeAlpha));
    if (f.alpha >= 1 && !f.inTheWay) {
      Restore(f);
      faded_.erase(faded_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      Apply(f);
    }
  }
}

// No further update would fade these back, so they are restored at once.
void OccluderFade::OnDisable() {
  for (Faded& f : faded_) Restore(f);
  faded_.clear();
}

}  // namespace pt
