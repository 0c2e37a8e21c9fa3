#pragma once
// Draws a snow field (on the same object) as one soft surface: a grid mesh over the field's cells
// lifted by a small texture of the cells' amounts (one texel per cell), drawn in one call with
// the SnowField shader. Between cell centres the height is filtered, so a plowed lane has soft
// banks rather than a staircase; where the grid borders no cell it meets the ground. The
// material's "_ImprintTex" / "_ImprintRect" give the tracks. Only cells whose shown amount
// changed rewrite their texels, and headless (no GPU) nothing is built or updated at all.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/data/Reflect.h"
#include "platform/render/Handles.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Component.h"

namespace pt {

class SnowTriggersManager;
class SnowTriggersManagerPathfinding;

class SnowFieldSurface : public Component {
 public:
  MaterialAsset material;  // a SnowField material (colours, imprint); null: the shader's defaults
  float fullHeight = 0.6f;   // surface height of a full cell above the base, field-local units
  float baseHeight = 0.05f;  // height of an empty cell's surface (just above the roads)

  static void Reflect(Fields<SnowFieldSurface>& f);

  // Grid size in cells (columns along local x, rows along local z) and a cell's texel; the
  // texture has a one-texel empty border around the grid.
  int Columns() const { return cols_; }
  int Rows() const { return rows_; }
  // The amount texel (0..255) cell i shows now; -1 for a cell outside the grid or headless.
  int ShownTexel(size_t i) const;
  // The surface's renderer (null headless).
  MeshRenderer* SurfaceRenderer() const { return renderer_.Get(); }

  void OnStart() override;
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  size_t CellCount() const;
  float AmountAt(size_t i) const;
  void BuildMesh();
  SnowTriggersManagerPathfinding* gameplay_ = nullptr;
  SnowTriggersManager* plain_ = nullptr;
  int cols_ = 0, rows_ = 0;
  float space_ = 2.5f, maxAmount_ = 0.5f;
  std::vector<int32_t> texelOf_;  // cell -> pixel index in pixels_, -1 when it has none
  std::vector<uint8_t> pixels_;   // RGBA8, rows bottom first: r amount, g 255 where a cell is
  std::shared_ptr<Material> own_;
  MeshHandle mesh_;
  TextureHandle texture_;
  Ref<MeshRenderer> renderer_;
};

}  // namespace pt
