#include "game/snow/SnowFieldSurface.h"

#include <algorithm>
#include <cmath>

#include "game/snow/SnowShaders.h"
#include "platform/render/MeshData.h"
#include "platform/render/RenderCodecs.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace pt {

void SnowFieldSurface::Reflect(Fields<SnowFieldSurface>& f) {
  f.Field("material", &SnowFieldSurface::material)
      .Field("fullHeight", &SnowFieldSurface::fullHeight)
      .Field("baseHeight", &SnowFieldSurface::baseHeight);
}

size_t SnowFieldSurface::CellCount() const { return field_ ? field_->Cells().size() : 0; }
float SnowFieldSurface::AmountAt(size_t i) const { return field_->Cells()[i].snowAmount; }
const SnowCellChanges* SnowFieldSurface::Changes() const { return field_ ? &field_->Changes() : nullptr; }

int SnowFieldSurface::ShownTexel(size_t i) const {
  if (i >= texelOf_.size() || texelOf_[i] < 0) return -1;
  return pixels_[static_cast<size_t>(texelOf_[i])];
}

void SnowFieldSurface::ShowCell(size_t i) {
  if (i >= texelOf_.size() || texelOf_[i] < 0) return;
  float a = AmountAt(i) * (255.0f / maxAmount_);
  uint8_t q = static_cast<uint8_t>(a <= 0 ? 0 : a >= 255 ? 255 : static_cast<int>(a + 0.5f));
  uint8_t& px = pixels_[static_cast<size_t>(texelOf_[i])];
  if (px == q) return;
  px = q;
  int row = texelOf_[i] / (cols_ + 2);
  dirtyLo_ = dirtyHi_ < dirtyLo_ ? row : std::min(dirtyLo_, row);
  dirtyHi_ = std::max(dirtyHi_, row);
}

void SnowFieldSurface::OnStart() {
  RenderSystem* sys = RenderSystem::Find();
  if (!sys || sys->renderer().IsNull()) {
    Enabled(false);  // headless: no mesh, no texture, no per-frame work
    return;
  }
  const auto* source = gameObject().GetComponent<SnowCellSource>();
  if (!source) return;
  field_ = &source->SnowCells();
  space_ = field_->Space();
  maxAmount_ = field_->MaxAmount();
  if (!(space_ > 0)) return;
  // Each cell's column and row from its place under the field.
  const size_t n = CellCount();
  std::vector<std::pair<int, int>> at(n, {-1, -1});
  for (size_t i = 0; i < n; ++i) {
    Collider* col = field_->Cells()[i].col.Get();
    if (!col || col->gameObject().Parent() != &gameObject()) continue;
    Vec3 p = col->gameObject().transform().LocalPosition();
    int c = static_cast<int>(std::lround(p.x / space_)), r = static_cast<int>(std::lround(p.z / space_));
    if (c < 0 || r < 0 || c > 4000 || r > 4000) continue;
    at[i] = {c, r};
    cols_ = std::max(cols_, c + 1);
    rows_ = std::max(rows_, r + 1);
  }
  if (cols_ == 0 || rows_ == 0) return;
  const int tw = cols_ + 2, th = rows_ + 2;
  pixels_.assign(static_cast<size_t>(tw) * th, 0);
  present_.assign(pixels_.size(), false);
  texelOf_.assign(n, -1);
  for (size_t i = 0; i < n; ++i) {
    if (at[i].first < 0) continue;
    int idx = (at[i].second + 1) * tw + at[i].first + 1;
    texelOf_[i] = idx;
    present_[static_cast<size_t>(idx)] = true;
  }
  for (size_t i = 0; i < n; ++i) ShowCell(i);
  seen_ = Changes()->Version();
  dirtyHi_ = -1;

  pt::Renderer& r = sys->renderer();
  texture_ = r.CreateTexture(tw, th, pixels_.data(), 1);
  BuildMesh();
  own_ = std::make_shared<Material>(material ? *material : Material(SnowShaders().field));
  own_->SetTexture("_AmountTex", texture_);
  own_->SetVector("_AmountTexel", Vec4(1.0f / static_cast<float>(tw), 1.0f / static_cast<float>(th), space_, 0));
  own_->SetVector("_Heights", Vec4(fullHeight, baseHeight, 0, 0));
  // Drawn before the ground and the roads it covers, so the depth test spares their shading.
  own_->RenderQueue(std::min(own_->RenderQueue(), 1990));
  GameObject& o = gameObject().GetScene().CreateObject("Snow Surface", &gameObject());
  auto& mr = o.AddComponent<MeshRenderer>();
  mr.castShadows = false;
  mr.SharedMaterial(own_);
  mr.CustomMesh(mesh_);
  renderer_ = &mr;
}

void SnowFieldSurface::BuildMesh() {
  // Four quads a cell (corners, edge midpoints and the centre are vertices), shared between
  // neighbouring cells; only cells that exist are covered. Each vertex says which of the points
  // it samples (itself, one texel +x, -x, +z, -z) lie wholly over cells: the filter there
  // reads no texel off the grid, else the surface is down on the ground.
  const int tw = cols_ + 2, th = rows_ + 2;
  const int vx = 2 * cols_ + 1, vz = 2 * rows_ + 1;
  auto texelPresent = [&](int tx, int tz) {
    return tx >= 0 && tz >= 0 && tx < tw && tz < th && present_[static_cast<size_t>(tz) * tw + tx];
  };
  // The point at twice-texel coordinates (hx, hz): on a texel centre when even, between two when odd.
  auto covered = [&](int hx, int hz) {
    for (int dz = -(hz & 1); dz <= (hz & 1); dz += 2)
      for (int dx = -(hx & 1); dx <= (hx & 1); dx += 2)
        if (!texelPresent((hx + dx) / 2, (hz + dz) / 2)) return 0.0f;
    return 1.0f;
  };
  MeshData m;
  std::vector<int32_t> vertexAt(static_cast<size_t>(vx) * vz, -1);
  auto vertex = [&](int gx, int gz) {
    int32_t& slot = vertexAt[static_cast<size_t>(gz) * vx + gx];
    if (slot < 0) {
      slot = static_cast<int32_t>(m.vertices.size());
      Vertex v;
      float cx = (static_cast<float>(gx) - 1) * 0.5f, cz = (static_cast<float>(gz) - 1) * 0.5f;  // in cells
      v.position = {cx * space_, 0, cz * space_};
      v.uv = {(cx + 1.5f) / static_cast<float>(tw), (cz + 1.5f) / static_cast<float>(th)};
      const int hx = gx + 1, hz = gz + 1;  // twice the texel coordinate: cell c's centre is texel c + 1
      v.color = Color(covered(hx, hz), covered(hx + 2, hz), covered(hx - 2, hz), covered(hx, hz + 2));
      v.normal = {covered(hx, hz - 2), 0, 0};
      m.vertices.push_back(v);
    }
    return static_cast<uint32_t>(slot);
  };
  for (int r = 0; r < rows_; ++r)
    for (int c = 0; c < cols_; ++c) {
      if (!present_[static_cast<size_t>(r + 1) * tw + c + 1]) continue;
      for (int qz = 0; qz < 2; ++qz)
        for (int qx = 0; qx < 2; ++qx) {
          int gx = 2 * c + qx, gz = 2 * r + qz;
          uint32_t a = vertex(gx, gz), b = vertex(gx, gz + 1), cc = vertex(gx + 1, gz + 1), d = vertex(gx + 1, gz);
          m.indices.insert(m.indices.end(), {a, b, cc, a, cc, d});
        }
    }
  // An unused vertex at the full height, so the bounds (and culling) cover the lifted surface.
  Vertex top;
  top.position = {0, baseHeight + fullHeight, 0};
  m.vertices.push_back(top);
  mesh_ = RenderSystem::Find()->renderer().CreateMesh(m);
}

void SnowFieldSurface::OnUpdate() {
  if (!texture_) return;
  const SnowCellChanges* changes = Changes();
  if (!changes || changes->Version() == seen_) return;  // idle: nothing to look at
  std::span<const uint32_t> cells;
  if (changes->Since(seen_, cells)) {
    for (uint32_t i : cells) ShowCell(i);
  } else {
    const size_t n = std::min(CellCount(), texelOf_.size());
    for (size_t i = 0; i < n; ++i) ShowCell(i);
  }
  seen_ = changes->Version();
  if (dirtyHi_ < dirtyLo_) return;
  const size_t tw = static_cast<size_t>(cols_ + 2);
  if (RenderSystem* sys = RenderSystem::Find())
    sys->renderer().UpdateTextureRows(texture_, dirtyLo_, dirtyHi_ - dirtyLo_ + 1, pixels_.data() + dirtyLo_ * tw);
  dirtyHi_ = -1;
}

void SnowFieldSurface::OnDestroy() {
  RenderSystem* sys = RenderSystem::Find();
  if (!sys) return;
  if (!mesh_.IsNull()) sys->renderer().DestroyMesh(mesh_);
  if (!texture_.IsNull()) sys->renderer().DestroyTexture(texture_);
}

}  // namespace pt
