#pragma once
// The layout rule shared by the snow fields: the authoring operation that lays a grid out and the
// load of a compact grid from scene data build the same cells in the same order. A grid has
// columns along the field's local x axis and rows along its local z axis; the cell list is
// column-major (index = column x rows + row, skipping masked-out cells).
#include <functional>
#include <string>
#include <vector>

#include "platform/data/Codec.h"

namespace pt {

class GameObject;
class SphereCollider;

// A cell holding at least this much snow blocks navigation and counts as deep (absolute amount).
inline constexpr float kSnowClearThreshold = 0.2f;
inline constexpr const char* kSnowTriggerTag = "SnowTrigger";
inline constexpr const char* kSnowTriggerLayer = "SnowTrigger";
// Refuse grids beyond this many cells (bad data would otherwise exhaust memory).
inline constexpr int kMaxSnowGridCells = 100000;

// Hardness for an amount: 1 when empty, maxHardness when full, linear in between.
inline float SnowHardnessFor(float amount, float maxAmount, float maxHardness) {
  return (maxHardness - 1.0f) * (amount / maxAmount) + 1.0f;
}

// Columns (or rows) for a layout size: the integers c >= 0 with c < size, i.e. the size rounded
// up; 0 for sizes not above 0 (and NaN). Sizes above kMaxSnowGridCells give that cap + 1.
int SnowGridCount(float size);

struct SnowCellDesc {
  int column = 0, row = 0;
};

// Creates one cell under `field`: a sphere (renderer and trigger sphere collider) tagged and on the
// layer "SnowTrigger", at local (column x space, 0, row x space), local scale triggerScale, with
// no name of its own. Returns its collider.
SphereCollider& CreateSnowCell(GameObject& field, const SnowCellDesc& cell, float space, float triggerScale,
                               bool rendererVisible);

// The compact form of a field's grid in scene data, expanded when the file is loaded:
//   "grid": {"mask": ["##..", "####"], "amounts": [0.5, 0.1, ...]}
// Both keys are optional. "mask" has one string per row (row 0 first), one character per
// column: '#' a cell, '.' no cell. "amounts" gives every cell's starting snow in list order
// (all full without it).
struct SnowGridData {
  bool present = false;  // the scene data had a grid entry
  std::vector<std::string> mask;
  std::vector<float> amounts;
  // Set by the owning field: builds the cells once every field of the file has been read.
  std::function<bool(std::string& error)> expand;
};

// The cells a grid holds, in list order; false with a message when the mask does not fit.
bool SnowGridCells(const SnowGridData& grid, float areaWidth, float areaLength, std::vector<SnowCellDesc>& out,
                   std::string& error);

// Checks the layout settings a load expands with.
bool CheckSnowLayout(float areaWidth, float areaLength, float space, float triggerScale, std::string& error);

template <>
struct Codec<SnowGridData> {
  static bool Read(const Json& j, SnowGridData& v, LoadContext& ctx, std::string& err);
  static Json Write(const SnowGridData& v);
  static const char* TypeName() { return "snow grid"; }
};

}  // namespace pt
