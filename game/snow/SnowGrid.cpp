/*
 * Turns the two layout sizes and an optional mask into a list of cells, builds the scene object
 * for a cell, and reads and writes the compact grid. SnowGridCount is the one place where a size
 * becomes a count, so the layout check and the expansion agree on columns and rows. Reading a grid
 * only stores it and queues a fixup; the cells come later, when that fixup calls the owner's
 * expand callback. Failures are returned as false with a message.
 */
#include "game/snow/SnowGrid.h"

#include <cmath>

#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Scene.h"

namespace pt {

int SnowGridCount(float size) {
  // Written as a negated comparison so that NaN, which fails every comparison, also gives 0.
  if (!(size > 0.0f)) return 0;
  // Tested before the cast, since converting a float too large for int is undefined; the cap + 1
  // still reads as too many in CheckSnowLayout.
  if (size > static_cast<float>(kMaxSnowGridCells)) return kMaxSnowGridCells + 1;
  // 2.5 gives 3 (columns 0, 1, 2), and exactly 3 also gives 3.
  return static_cast<int>(std::ceil(size));
}

SphereCollider& CreateSnowCell(GameObject& field, const SnowCellDesc& cell, float space, float triggerScale,
                               bool rendererVisible) {
  GameObject& obj = field.GetScene().CreateObject("", &field);
  obj.Tag(kSnowTriggerTag);
  int layer = Layers::Define(kSnowTriggerLayer);
  if (layer >= 0) obj.Layer(layer);
  // Pose and layer first: the collider reads them when it enters the world.
  obj.transform().LocalScale(Vec3(1.0f) * triggerScale);
  obj.transform().LocalPosition(
      Vec3(static_cast<float>(cell.column) * space, 0.0f, static_cast<float>(cell.row) * space));
  auto& renderer = obj.AddComponent<MeshRenderer>();
  renderer.mesh = PrimitiveType::Sphere;
  renderer.castShadows = false;
  renderer.Enabled(rendererVisible);
  auto& col = obj.AddComponent<SphereCollider>();
  col.IsTrigger(true);
  return col;
}

bool CheckSnowLayout(float areaWidth, float areaLength, float space, float triggerScale, std::string& error) {
  int cols = SnowGridCount(areaWidth), rows = SnowGridCount(areaLength);
  // Widened before multiplying: two capped counts of 100001 make about 10 billion, which overflows
  // a 32-bit int.
  if (static_cast<long long>(cols) * rows > kMaxSnowGridCells) {
    error = "areaWidth x areaLength makes more than " + std::to_string(kMaxSnowGridCells) + " cells";
    return false;
  }
  if (!std::isfinite(space)) {
    error = "space must be a finite number";
    return false;
  }
  if (!(triggerScale > 0.0f) || !std::isfinite(triggerScale)) {
    error = "triggerScale must be above 0";
    return false;
  }
  return true;
}

bool SnowGridCells(const SnowGridData& grid, float areaWidth, float areaLength, std::vector<SnowCellDesc>& out,
                   std::string& error) {
  out.clear();
  int cols = SnowGridCount(areaWidth), rows = SnowGridCount(areaLength);
  if (!grid.mask.empty()) {
    // The mask must match the counts exactly, because the loop below indexes it by row and column
    // without further checks.
    if (static_cast<int>(grid.mask.size()) != rows) {
      error = "mask has " + std::to_string(grid.mask.size()) + " rows, areaLength makes " + std::to_string(rows);
      return false;
    }
    for (int r = 0; r < rows; ++r) {
      if (static_cast<int>(grid.mask[r].size()) != cols) {
        error = "mask row " + std::to_string(r) + " has " + std::to_string(grid.mask[r].size()) +
                " columns, areaWidth makes " + std::to_string(cols);
        return false;
      }
      for (int c = 0; c < cols; ++c) {
        char ch = grid.mask[r][c];
        if (ch != '#' && ch != '.') {
          error = "mask row " + std::to_string(r) + ", column " + std::to_string(c) +
                  ": expected '#' (a cell) or '.' (no cell)";
          return false;
        }
      }
    }
  }
  // Columns run outside and rows inside, though the mask is stored by row. For a 2 x 2 grid with
  // mask "#.", "##" the list is (0,0), (0,1), (1,1) as column, row, and amounts follow that order.
  for (int c = 0; c < cols; ++c)
    for (int r = 0; r < rows; ++r)
      if (grid.mask.empty() || grid.mask[r][c] == '#') out.push_back({c, r});
  // Compared with the cells kept, not columns x rows: masked-out places take no amount.
  if (!grid.amounts.empty() && grid.amounts.size() != out.size()) {
    error =
        "amounts has " + std::to_string(grid.amounts.size()) + " values for " + std::to_string(out.size()) + " cells";
    return false;
  }
  return true;
}

bool Codec<SnowGridData>::Read(const Json& j, SnowGridData& v, LoadContext& ctx, std::string& err) {
  if (j.is_null()) {
    v.present = false;
    return true;
  }
  if (!j.is_object())
    return detail::Fail(err, "expected {\"mask\": [...], \"amounts\": [...]}, got " + detail::JsonKind(j));
  // Cleared first, so a key left out of this grid doesn't keep values from an earlier read.
  v.mask.clear();
  v.amounts.clear();
  for (auto it = j.begin(); it != j.end(); ++it) {
    std::string e;
    if (it.key() == "mask") {
      if (!Codec<std::vector<std::string>>::Read(it.value(), v.mask, ctx, e)) return detail::Fail(err, "mask: " + e);
    } else if (it.key() == "amounts") {
      if (!Codec<std::vector<float>>::Read(it.value(), v.amounts, ctx, e)) return detail::Fail(err, "amounts: " + e);
      for (size_t i = 0; i < v.amounts.size(); ++i)
        if (!(v.amounts[i] >= 0.0f) || !std::isfinite(v.amounts[i]))
          return detail::Fail(err, "amounts item " + std::to_string(i) + ": expected a number of at least 0");
    } else {
      return detail::Fail(err, "unknown key \"" + it.key() + "\" (expected mask, amounts)");
    }
  }
  v.present = true;
  // The layout settings may follow the grid in the file: expand once every field is read.
  std::string where = ctx.Where("grid");
  // The fixup keeps this raw pointer, so the grid must stay alive and at the same address until
  // the fixups have run.
  SnowGridData* grid = &v;
  ctx.fixups.push_back([grid, where](std::string& e) {
    if (!grid->present || !grid->expand) return true;
    std::string msg;
    if (grid->expand(msg)) return true;
    e = where + ": " + msg;
    return false;
  });
  return true;
}

Json Codec<SnowGridData>::Write(const SnowGridData& v) {
  // Null is what Read takes as no grid, so an absent grid survives a save and load.
  if (!v.present) return nullptr;
  Json o = Json::object();
  if (!v.mask.empty()) o["mask"] = Codec<std::vector<std::string>>::Write(v.mask);
  if (!v.amounts.empty()) o["amounts"] = Codec<std::vector<float>>::Write(v.amounts);
  return o;
}

}  // namespace pt
