/*
 * Stands in for a drawing backend: calls that create something return a fresh id from one shared
 * counter, and the others just add to the call count. Nothing is stored about meshes, textures or
 * targets, so ids are not checked when they come back for drawing or destruction.
 */
#pragma once
// A backend that draws nothing and makes no GL call; it hands out ids and counts calls, so
// every render-facing component runs unchanged in headless mode and in tests.
#include "platform/render/RenderBackend.h"

namespace pt {

class NullBackend final : public RenderBackend {
 public:
  bool IsNull() const override { return true; }
  uint32_t CreateMesh(const MeshData&) override { return Next(); }
  void DestroyMesh(uint32_t) override { ++calls_; }
  uint32_t CreateTexture(int, int, const uint8_t*, int) override { return Next(); }
  uint32_t CreateDepthTexture(int, int, bool) override { return Next(); }
  void DestroyTexture(uint32_t) override { ++calls_; }
  void UpdateTexture(uint32_t, int, int, int, int, const uint8_t*) override { ++calls_; }
  uint32_t CreateTarget(uint32_t, uint32_t) override { return Next(); }
  void DestroyTarget(uint32_t) override { ++calls_; }
  void BindTarget(uint32_t, int, int) override { ++calls_; }
  void Clear(bool, const Color&, bool) override { ++calls_; }
  void SetPass(const PassUniforms&) override { ++calls_; }
  void Draw(const MeshDraw&) override { ++calls_; }
  void DrawFullScreen(const Material&, uint32_t, uint32_t, const Vec4&) override { ++calls_; }
  void DrawLines(const std::vector<LineVertex>&, const Mat4&) override { ++calls_; }
  void DrawScreen(const std::vector<ScreenVertex>&, const std::vector<uint32_t>&, uint32_t, int, int) override {
    ++calls_;
  }
  void CopyTarget(uint32_t, int, int, uint32_t, int, int) override { ++calls_; }
  // Empties the buffer and reports failure, so a caller cannot mistake pixels left from an earlier
  // read for this frame.
  bool ReadPixels(uint32_t, int, int, std::vector<uint8_t>& out) override {
    ++calls_;
    out.clear();
    return false;
  }

 private:
  uint32_t Next() {
    ++calls_;
    return nextId_++;
  }
  // Starts at 1, so the first mesh gets 1 and a texture made next gets 2; destroyed ids are not
  // reused.
  uint32_t nextId_ = 1;
};

}  // namespace pt
