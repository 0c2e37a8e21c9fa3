/*
 * Shows each snow cell as a box whose height and colour follow the cell's amount. OnStart finds
 * the field on its own object, blends the band materials and hangs one box under each cell's
 * collider object. OnUpdate then compares the wanted height with the one last applied and calls
 * Show only for a visible difference. The boxes and applied heights match the cell list by index,
 * so cells must keep their order after OnStart.
 */
#include "game/snow/SnowCellMounds.h"

#include <cmath>

#include "platform/render/RenderCodecs.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace pt {

void SnowCellMounds::Reflect(Fields<SnowCellMounds>& f) {
  f.Field("material", &SnowCellMounds::material)
      .Field("refillColor", &SnowCellMounds::refillColor)
      .Field("fullHeight", &SnowCellMounds::fullHeight)
      .Field("minVisibleAmount", &SnowCellMounds::minVisibleAmount);
}

float SnowCellMounds::HeightFor(float amount) const {
  float maxAmount = field_ ? field_->MaxAmount() : 0.0f;
  if (amount < minVisibleAmount || !(maxAmount > 0)) return 0;
  // Capped at full height because regrowth may overshoot the maximum; 6 of 8 gives three quarters
  // of fullHeight.
  return fullHeight * std::fmin(amount / maxAmount, 1.0f);
}

void SnowCellMounds::OnStart() {
  const auto* source = gameObject().GetComponent<SnowCellSource>();
  if (!source) return;
  field_ = &source->SnowCells();
  const float triggerScale = field_->TriggerScale();
  space_ = field_->Space();
  // Show divides by this scale, so a zero or negative one is replaced by 1.
  cellScale_ = triggerScale > 0 ? triggerScale : 1;
  Material base = material ? *material : Material(ShaderId::Standard);
  const Color full = base.GetColor("_Color");
  for (int b = 0; b < kBands; ++b) {
    // Runs from 1/kBands up to 1, so the last band has exactly the material's own colour and the
    // lower ones lean towards refillColor.
    float t = static_cast<float>(b + 1) / kBands;
    bands_[b] = std::make_shared<Material>(base);
    bands_[b]->SetColor(
        "_Color", Color(refillColor.r + (full.r - refillColor.r) * t, refillColor.g + (full.g - refillColor.g) * t,
                        refillColor.b + (full.b - refillColor.b) * t, full.a));
  }
  const std::span<const SnowTrigger> cells = field_->Cells();
  const size_t n = cells.size();
  mounds_.assign(n, nullptr);
  // A negative height marks an entry not yet shown. A cell without a collider keeps it, along with
  // a null box that Show skips.
  shown_.assign(n, -1.0f);
  for (size_t i = 0; i < n; ++i) {
    Collider* col = cells[i].col.Get();
    if (!col) continue;
    GameObject& cell = col->gameObject();
    GameObject& block = cell.GetScene().CreateObject("SnowMound", &cell);
    block.Layer(cell.Layer());
    auto& r = block.AddComponent<MeshRenderer>();
    r.mesh = PrimitiveType::Box;
    r.material = bands_[kBands - 1];
    r.castShadows = false;
    mounds_[i] = &r;
    Show(i, HeightFor(cells[i].snowAmount));
  }
}

int SnowCellMounds::BandFor(float height) const {
  // From the threshold's height (band 0) up to full (the last band).
  float low = HeightFor(minVisibleAmount), span = fullHeight - low;
  float t = span > 0 ? (height - low) / span : 1.0f;
  int b = static_cast<int>(t * kBands);
  // Full height gives t = 1 and so b = kBands, one past the end, which is brought back to the last
  // band.
  return b < 0 ? 0 : b >= kBands ? kBands - 1 : b;
}

void SnowCellMounds::Show(size_t i, float height) {
  MeshRenderer* r = mounds_[i].Get();
  if (!r) return;
  shown_[i] = height;
  r->Enabled(height > 0);
  if (height <= 0) return;
  const auto& band = bands_[BandFor(height)];
  if (r->SharedMaterial() != band) r->SharedMaterial(band);
  // Under the cell, whose uniform scale is the sphere's: undo it so the block tiles the grid.
  const float k = 1.0f / cellScale_;
  r->transform().LocalScale({space_ * k, height * k, space_ * k});
  // The box is centred on its origin, so lifting it by half its height rests its base at the
  // cell's centre. With a cell scale of 2 and a height of 1, the local height is 0.5 and the lift
  // 0.25, which the parent doubles to 1 and 0.5.
  r->transform().LocalPosition({0, 0.5f * height * k, 0});
}

void SnowCellMounds::OnUpdate() {
  if (!field_) return;
  const std::span<const SnowTrigger> cells = field_->Cells();
  const size_t n = std::min(cells.size(), mounds_.size());
  // Blocks move in steps of 1/64 of the full height, so a regrowing field touches few transforms.
  const float step = fullHeight / 64.0f;
  for (size_t i = 0; i < n; ++i) {
    float h = HeightFor(cells[i].snowAmount);
    // Appearing and vanishing count at once, even when smaller than a step. The comparison is with
    // the height last applied, not last frame's, so slow growth adds up until it reaches a step.
    if ((h > 0) != (shown_[i] > 0) || std::fabs(h - shown_[i]) >= step) Show(i, h);
  }
}

}  // namespace pt
