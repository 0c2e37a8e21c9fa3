#pragma once
// Draws each cell of the snow field on the same object as a block of snow whose height follows
// the cell's amount, so deep, cleared and refilling roads read at a glance and agree with what
// the cells decide (the imprint texture shows recent tracks only, on its own fade). The blocks
// tile the grid (space x space), sit on the field's plane, share one material (drawn instanced)
// and are on the cells' layer, so a depth camera can leave them out by its culling mask.
#include <memory>
#include <vector>

#include "game/snow/SnowCellField.h"
#include "game/snow/SnowGrid.h"
#include "platform/data/Reflect.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Component.h"

namespace pt {

class SnowCellMounds : public Component {
 public:
  MaterialAsset material;  // a full cell's block (its "_Color"); null: the default white material
  // Tint toward which refilling blocks shade: blocks are drawn in kBands shades from this
  // (just past the threshold) to the material's colour (full), one shared material each.
  Color refillColor{0.55f, 0.6f, 0.7f, 1};
  float fullHeight = 0.6f;  // height of a full cell's block, field-local units
  // Less snow than this shows no block: by default the clear threshold, so a cell looks clear
  // exactly while vehicles pass it freely and navigation routes through it.
  float minVisibleAmount = kSnowClearThreshold;

  static void Reflect(Fields<SnowCellMounds>& f);

  // The block height a cell shows for an amount.
  float HeightFor(float amount) const;
  // Mound renderer of cell i (null if the cell has none).
  MeshRenderer* Mound(size_t i) const { return i < mounds_.size() ? mounds_[i].Get() : nullptr; }

  void OnStart() override;
  void OnUpdate() override;

 private:
  void Show(size_t i, float height);
  static constexpr int kBands = 4;
  int BandFor(float height) const;
  std::shared_ptr<Material> bands_[kBands];
  const SnowCellField* field_ = nullptr;  // the snow field on the same object, read only
  std::vector<Ref<MeshRenderer>> mounds_;
  std::vector<float> shown_;  // height each block shows now
  float cellScale_ = 1, space_ = 2.5f;
};

}  // namespace pt
