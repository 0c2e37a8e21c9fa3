#pragma once
// Draws a snow field (on the same object) as one soft surface: a grid mesh over the field's cells
// lifted by a small texture of the cells' amounts (one texel per cell), drawn in one call with
// the SnowField shader. Between cell centres the height is filtered, so a plowed lane has soft
// banks rather than a staircase; where the grid borders no cell it meets the ground. The
// material's "_ImprintTex" / "_ImprintRect" give the tracks. The texture has one 8-bit channel;
// only the cells the field reports changed are looked at, only the rows they touched are
// uploaded, and an idle field costs one comparison a frame. Headless (no GPU) nothing is built
// or updated at all.
#include <cstdint>
#include <memory>
#include <vector>

#include "game/snow/SnowCellField.h"
#include "platform/data/Reflect.h"
#include "platform/render/Handles.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Component.h"

namespace pt {

class SnowFieldSurface : public Component {
 public:
  MaterialAsset material;    // a SnowField material (colours, imprint); null: the shader's defaults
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
  const SnowCellChanges* Changes() const;
  // Rewrites cell i's texel; widens the rows to upload.
  void ShowCell(size_t i);
  void BuildMesh();
  const SnowCellField* field_ = nullptr;  // the snow field on the same object, read only
  int cols_ = 0, rows_ = 0;
  float space_ = 2.5f, maxAmount_ = 0.5f;
  std::vector<int32_t> texelOf_;    // cell -> pixel index in pixels_, -1 when it has none
  std::vector<uint8_t> pixels_;     // one byte a texel, rows bottom first: the amount (0 off the grid)
  std::vector<bool> present_;       // per texel: a cell is there
  uint64_t seen_ = 0;               // the field's change version shown
  int dirtyLo_ = 0, dirtyHi_ = -1;  // texture rows to upload
  std::shared_ptr<Material> own_;
  MeshHandle mesh_;
  TextureHandle texture_;
  Ref<MeshRenderer> renderer_;
};

}  // namespace pt
