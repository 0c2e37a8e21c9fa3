// The renderer's textures: image textures, render textures and the pool of temporaries.
#include "platform/render/Renderer.h"

#include <algorithm>

namespace pt {

namespace {

// Creates, updates and destroys backend textures, each tracked by a record that callers reach
// through a handle. Image textures can keep a CPU copy of their pixels, which row updates keep in
// step. Render textures get their backend objects from MakeRenderTarget instead. Temporaries are
// render textures with an in-use flag: GetTemporary sets it, ReleaseTemporary clears it, and the
// backend objects stay alive in between.
constexpr int kMaxTextureSize = 4096;

}  // namespace

TextureHandle Renderer::CreateTexture(int width, int height, const uint8_t* pixels, int channels) {
  TextureRecord t;
  t.width = std::clamp(width, 1, kMaxTextureSize);
  t.height = std::clamp(height, 1, kMaxTextureSize);
  t.channels = channels == 1 ? 1 : 4;
  t.color = backend_->CreateTexture(t.width, t.height, pixels, t.channels);
  // Null pixels leave the copy empty; the first UpdateTextureRows then gives it its full size.
  if (keepData_ && pixels) t.pixels.assign(pixels, pixels + static_cast<size_t>(t.width) * t.height * t.channels);
  return textures_.Add(t);
}

TextureHandle Renderer::CreateRenderTexture(const RenderTextureDesc& d) {
  TextureRecord t;
  t.renderTexture = true;
  t.desc = d;
  t.desc.width = std::clamp(d.width, 1, kMaxTextureSize);
  t.desc.height = std::clamp(d.height, 1, kMaxTextureSize);
  if (t.desc.depthBits > 0) t.desc.depthBits = 24;
  t.width = t.desc.width;
  t.height = t.desc.height;
  MakeRenderTarget(t);
  return textures_.Add(t);
}

void Renderer::MakeRenderTarget(TextureRecord& t) {
  if (t.desc.format == TextureFormat::Depth) {
    t.depth = backend_->CreateDepthTexture(t.width, t.height, false);
    // Both ids now name one texture, which DestroyRecord must check for so as not to delete it
    // twice.
    t.color = t.depth;  // sampled, its red channel is the depth
    t.target = backend_->CreateTarget(0, t.depth);
  } else {
    t.color = backend_->CreateTexture(t.width, t.height, nullptr, 4);
    if (t.desc.depthBits > 0) t.depth = backend_->CreateDepthTexture(t.width, t.height, false);
    // With depthBits 0 the depth id is still 0 here, so the target has colour only.
    t.target = backend_->CreateTarget(t.color, t.depth);
  }
}

void Renderer::DestroyRecord(TextureRecord& t) {
  if (t.target) backend_->DestroyTarget(t.target);
  if (t.depth && t.depth != t.color) backend_->DestroyTexture(t.depth);
  if (t.color) backend_->DestroyTexture(t.color);
  // Zeroes the ids, so a second call on the same record would delete nothing.
  t = TextureRecord{};
}

void Renderer::DestroyTexture(TextureHandle texture) {
  if (texture == white_) return;  // the built-in texture lives as long as the renderer
  TextureRecord* t = textures_.Get(texture);
  if (!t) return;
  DestroyRecord(*t);
  textures_.Remove(texture);
  // Drops a temporary from the pool too; for other textures this finds nothing.
  std::erase(temporaries_, texture);
}

uint64_t Renderer::NativeTexture(TextureHandle texture) const {
  const TextureRecord* t = textures_.Get(texture);
  return t ? backend_->NativeTexture(t->color) : 0;
}

void Renderer::UpdateTexture(TextureHandle texture, const uint8_t* pixels) {
  const TextureRecord* t = textures_.Get(texture);
  if (t) UpdateTextureRows(texture, 0, t->height, pixels);
}

void Renderer::UpdateTextureRows(TextureHandle texture, int firstRow, int rowCount, const uint8_t* rows) {
  TextureRecord* t = textures_.Get(texture);
  // The row range must fit entirely: at height 8, firstRow 6 with rowCount 3 ends at 9 and is
  // ignored, not cut short.
  if (!t || t->renderTexture || texture == white_ || !rows || firstRow < 0 || rowCount <= 0 ||
      firstRow + rowCount > t->height)
    return;
  backend_->UpdateTexture(t->color, firstRow, t->width, rowCount, t->channels, rows);
  // The kept copy (for a context lost and made again) follows.
  const size_t row = static_cast<size_t>(t->width) * t->channels;
  if (keepData_) {
    // A texture created without pixels has an empty copy, so rows not yet written become zeros,
    // which is black.
    t->pixels.resize(row * t->height);
    // At width 4 with 4 channels a row is 16 bytes, so firstRow 2 starts writing at byte 32.
    std::copy(rows, rows + row * rowCount, t->pixels.begin() + static_cast<std::ptrdiff_t>(row * firstRow));
  }
}

const RenderTextureDesc* Renderer::Describe(TextureHandle texture) const {
  const TextureRecord* t = textures_.Get(texture);
  return t && t->renderTexture ? &t->desc : nullptr;
}

TextureHandle Renderer::GetTemporary(const RenderTextureDesc& desc) {
  RenderTextureDesc d = desc;
  // The same clamping as CreateRenderTexture, because the search compares with stored
  // descriptions. Otherwise a width of 5000 would never match its stored 4096, and each request
  // would add another texture to the pool.
  d.width = std::clamp(d.width, 1, kMaxTextureSize);
  d.height = std::clamp(d.height, 1, kMaxTextureSize);
  if (d.depthBits > 0) d.depthBits = 24;
  for (TextureHandle h : temporaries_) {
    TextureRecord* t = textures_.Get(h);
    if (t && !t->inUse && t->desc == d) {
      // Nothing is cleared on reuse, so the caller must expect the previous user's pixels.
      t->inUse = true;
      return h;
    }
  }
  TextureHandle h = CreateRenderTexture(d);
  TextureRecord* t = textures_.Get(h);
  t->temporary = true;
  t->inUse = true;
  temporaries_.push_back(h);
  return h;
}

void Renderer::ReleaseTemporary(TextureHandle texture) {
  TextureRecord* t = textures_.Get(texture);
  // The next matching GetTemporary may hand this texture out again, so the caller must be done
  // with it. Stale handles and ordinary textures are ignored.
  if (t && t->temporary) t->inUse = false;
}

int Renderer::TemporaryPoolSize() const { return static_cast<int>(temporaries_.size()); }

int Renderer::TemporariesInUse() const {
  int n = 0;
  for (TextureHandle h : temporaries_)
    if (const TextureRecord* t = textures_.Get(h); t && t->inUse) ++n;
  return n;
}

}  // namespace pt
