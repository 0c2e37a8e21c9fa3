#pragma once
// Draws a mesh (a built-in primitive or one made in code) with a material at its object's
// transform. Writing through MaterialInstance() gives this renderer its own copy of the
// material on first use; the shared material stays untouched.
#include <memory>

#include "platform/data/Reflect.h"
#include "platform/render/Bounds.h"
#include "platform/render/Handles.h"
#include "platform/render/MaterialRef.h"
#include "platform/render/Primitives.h"
#include "platform/scene/Component.h"

namespace pt {

class RenderSystem;

// A material as scene data names it: "name" (assets/materials/name.json) or an inline object.
using MaterialAsset = std::shared_ptr<Material>;

class MeshRenderer : public Component {
 public:
  PrimitiveType mesh = PrimitiveType::Box;
  MaterialAsset material;  // the shared material (null: the default white material)
  bool castShadows = true;
  // Multiplies the material's colours for this renderer alone, so renderers that differ only in
  // colour keep one shared material and draw instanced (vehicles' paint).
  Color tint{1, 1, 1, 1};

  static void Reflect(Fields<MeshRenderer>& f);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // The material drawn with: this renderer's instance once made, else the shared one.
  const Material& DrawMaterial() const;
  // This renderer's own material, copied from the shared one on first call.
  Material& MaterialInstance();
  bool HasMaterialInstance() const { return slot_.HasInstance(); }
  // Sets the tint so this renderer's "_Color" draws as `c` (channels the material has at zero
  // are left as they are).
  void InstanceColor(const Color& c);
  // Replaces the shared material and drops the instance.
  void SharedMaterial(MaterialAsset m);
  const MaterialAsset& SharedMaterial() const { return material; }

  // A mesh made in code replaces the primitive (null handle: back to the primitive).
  void CustomMesh(MeshHandle m) { custom_ = m; }
  // The mesh drawn (made on first use; null without a render system).
  MeshHandle DrawMesh() const;
  // World-space box around the drawn mesh.
  Bounds WorldBounds() const;
  // The drawn mesh, object-to-world matrix and bounding sphere (centre, radius), cached
  // until the object moves or the mesh changes.
  struct DrawState {
    MeshHandle mesh;
    Mat4 world{1};
    Vec4 sphere{0};
  };
  const DrawState& Current() const;

 private:
  void SyncSlot() const;
  mutable MaterialRef slot_;
  void Refresh(unsigned long long version, MeshHandle mesh) const;
  MeshHandle custom_;
  mutable DrawState state_;
  mutable unsigned long long version_ = ~0ull;
  RenderSystem* system_ = nullptr;  // the system it is registered with
};

}  // namespace pt
