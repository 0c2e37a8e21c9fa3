#pragma once
// Keeps the truck in sight from the camera it sits on: whatever stands between the camera and
// the truck (a roof, a house, a tree) fades to `fadeAlpha` over `fadeSeconds` while it is in the
// way and back to opaque once it is not, renderer by renderer. A faded renderer draws blended
// through its own material copy; once opaque again it draws with its shared material as before.
#include <vector>

#include "platform/data/Reflect.h"
#include "platform/physics/LayerMask.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace pt {

class OccluderFade : public Component {
 public:
  Ref<GameObject> target;  // the truck
  float fadeAlpha = 0.25f;
  float fadeSeconds = 0.25f;
  float radius = 1.2f;  // of the sight line (the truck is more than a point)
  LayerMask occluders = LayerMask::Of({"Default", "Obstacle"});

  // The renderers fading or faded now (for tests and the inspector).
  size_t FadedCount() const { return faded_.size(); }

  static constexpr int kMaxOccluders = 6;  // hits followed along one sight line

  static void Reflect(Fields<OccluderFade>& f);
  void OnUpdate() override;
  void OnDisable() override;

 private:
  struct Faded {
    Ref<MeshRenderer> renderer;
    MaterialAsset shared;  // what it drew with before
    bool hadInstance = false;
    BlendMode blend = BlendMode::Opaque;
    float alpha = 1;
    bool inTheWay = false;
  };
  void MarkInTheWay(GameObject& occluder);
  static void Apply(Faded& f);
  static void Restore(Faded& f);
  std::vector<Faded> faded_;
  std::vector<MeshRenderer*> found_;
};

}  // namespace pt
