/*
 * Keeps meshes and textures behind handles and carries each frame to the backend. BeginFrame fixes
 * the size and, below full resolution, sets up a reduced target; a null target handle means that
 * one, or the window's buffer without it. ResolveFrame scales the reduced image up once per frame,
 * at the first screen draw or in EndFrame. Records outlive their GPU objects: ReleaseGpu zeroes
 * the backend ids and switches to a null backend, and RestoreGpu makes the objects again under the
 * same handles.
 */
#include "platform/render/Renderer.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/render/Material.h"
#include "platform/render/MeshData.h"
#include "platform/render/NullBackend.h"

namespace pt {

Renderer::Renderer(std::unique_ptr<RenderBackend> backend) : backend_(std::move(backend)) {
  static uint64_t serials = 0;
  // The first renderer gets 1, so none has serial 0, the value a RenderTexture starts with as its
  // owner.
  serial_ = ++serials;
  assert(backend_);
  // Decided once, by the first backend. It stays true while a null backend fills in after a
  // context loss, so meshes created in that gap can be built on the GPU later.
  keepData_ = !backend_->IsNull();
  backend_->SetTextureResolver(&Renderer::ResolveTexture, this);
  const uint8_t white[4] = {255, 255, 255, 255};
  white_ = CreateTexture(1, 1, white);
  copyMaterial_ = std::make_unique<Material>(ShaderId::Blit);
}

Renderer::~Renderer() {
  textures_.ForEach([this](TextureHandle, TextureRecord& t) { DestroyRecord(t); });
  meshes_.ForEach([this](MeshHandle, MeshInfo& m) { backend_->DestroyMesh(m.backendId); });
  if (shadowTarget_) backend_->DestroyTarget(shadowTarget_);
  if (shadowTex_) backend_->DestroyTexture(shadowTex_);
}

uint32_t Renderer::ResolveTexture(void* self, uint32_t index, uint32_t generation) {
  auto* r = static_cast<Renderer*>(self);
  const TextureRecord* t = r->textures_.Get(TextureHandle{index, generation});
  // A handle that no longer resolves gives id 0, as does a texture whose GPU object has been
  // released.
  return t ? t->color : 0;
}

MeshHandle Renderer::CreateMesh(const MeshData& data) {
  MeshInfo info;
  info.backendId = backend_->CreateMesh(data);
  info.indexCount = static_cast<int>(data.indices.size());
  info.bounds = data.ComputeBounds();
  if (keepData_) info.data = std::make_shared<const MeshData>(data);
  return meshes_.Add(info);
}

void Renderer::DestroyMesh(MeshHandle mesh) {
  if (MeshInfo* m = meshes_.Get(mesh)) {
    // The backend object goes first: the id is in the record, and m must not be used after Remove.
    backend_->DestroyMesh(m->backendId);
    meshes_.Remove(mesh);
    for (auto& p : primitives_)
      if (p == mesh) p = MeshHandle{};
  }
}

MeshHandle Renderer::Primitive(PrimitiveType type) {
  MeshHandle& h = primitives_[static_cast<int>(type)];
  if (!meshes_.Get(h)) h = CreateMesh(BuildPrimitive(type));
  return h;
}

Bounds Renderer::WorldBounds(MeshHandle mesh, const Mat4& world) const {
  const MeshInfo* m = meshes_.Get(mesh);
  Bounds local = m ? m->bounds : Bounds{};
  return local.Transformed(world);
}

void Renderer::ReleaseGpu(bool readable) {
  if (backend_->IsNull()) return;  // headless, or released already
  // Pixels are read before the next loop zeroes the ids, since ReadPixels needs t.target. Empty
  // pixels mark a render texture with nothing to bring back: temporaries, depth textures, failed
  // reads, or all of them when the context cannot be read.
  textures_.ForEach([&](TextureHandle, TextureRecord& t) {
    if (!t.renderTexture) return;  // image textures keep their pixels all along
    const bool keep = readable && !t.temporary && t.desc.format != TextureFormat::Depth;
    if (!keep || !backend_->ReadPixels(t.target, t.width, t.height, t.pixels)) t.pixels.clear();
  });
  // The backend deletes what it made when its context is still current; the ids go either way.
  textures_.ForEach([](TextureHandle, TextureRecord& t) { t.color = t.depth = t.target = 0; });
  meshes_.ForEach([](MeshHandle, MeshInfo& m) { m.backendId = 0; });
  if (!readable) backend_->Abandon();
  shadowTex_ = shadowTarget_ = 0;
  shadowSize_ = 0;
  currentDepth_ = 0;
  // Calls made until RestoreGpu land on this backend, and a second ReleaseGpu returns at its first
  // line. The resolver has to be set again because it is registered with the backend.
  backend_ = std::make_unique<NullBackend>();
  backend_->SetTextureResolver(&Renderer::ResolveTexture, this);
}

void Renderer::RestoreGpu(std::unique_ptr<RenderBackend> backend) {
  assert(backend);
  ReleaseGpu(true);  // a no-op after a loss; a live backend's context is the current one
  backend_ = std::move(backend);
  backend_->SetTextureResolver(&Renderer::ResolveTexture, this);
  meshes_.ForEach([this](MeshHandle, MeshInfo& m) {
    static const MeshData kEmpty;
    // A mesh without kept data still gets a backend object, an empty one, so its id is valid.
    m.backendId = backend_->CreateMesh(m.data ? *m.data : kEmpty);
  });
  textures_.ForEach([this](TextureHandle, TextureRecord& t) {
    if (t.renderTexture) {
      MakeRenderTarget(t);
      backend_->BindTarget(t.target, t.width, t.height);
      // Stays white unless kept pixels replace it. They must fill the texture exactly: 64 by 64
      // needs 64 * 64 * 4 = 16384 bytes.
      backend_->Clear(true, Color{1, 1, 1, 1}, true);
      if (t.pixels.size() == static_cast<size_t>(t.width) * t.height * 4)
        backend_->UpdateTexture(t.color, 0, t.width, t.height, 4, t.pixels.data());
      t.pixels.clear();
    } else {
      t.color = backend_->CreateTexture(t.width, t.height, t.pixels.empty() ? nullptr : t.pixels.data(), t.channels);
    }
  });
  // The loop above leaves the last render texture bound; this returns to the window's buffer.
  backend_->BindTarget(0, frameWidth_, frameHeight_);
}

void Renderer::DrawScreen(const std::vector<ScreenVertex>& vertices, const std::vector<uint32_t>& indices,
                          TextureHandle texture) {
  if (vertices.empty() || indices.empty()) return;
  const TextureRecord* t = textures_.Get(texture);
  // Drawn at the window's full size, over the scene scaled up from a reduced frame.
  ResolveFrame();
  backend_->BindTarget(0, frameWidth_, frameHeight_);
  backend_->DrawScreen(vertices, indices, t ? t->color : 0, frameWidth_, frameHeight_);
  ++stats_.drawCalls;
  stats_.triangles += static_cast<int>(indices.size() / 3);
}

void Renderer::BindTexture(TextureHandle t) {
  if (t.IsNull()) {
    if (const TextureRecord* f = textures_.Get(frameTarget_))
      backend_->BindTarget(f->target, f->width, f->height);
    else
      backend_->BindTarget(0, frameWidth_, frameHeight_);
    return;
  }
  const TextureRecord* r = textures_.Get(t);
  // Any other handle leaves the previous target bound, which is why Blit checks its destination
  // before it gets here.
  if (r && r->renderTexture) backend_->BindTarget(r->target, r->width, r->height);
}

void Renderer::Blit(TextureHandle src, TextureHandle dst, const Material* material) {
  if (!src.IsNull() && src == dst) {
    const RenderTextureDesc* d = Describe(dst);
    if (!d) return;
    // Drawn into a temporary of the same description, which then trades its storage with
    // dst: no copy back (a whole pass, and on the software GL a wait for the draw).
    TextureHandle tmp = GetTemporary(*d);
    // Recurses just once, as the temporary is a different handle from src.
    Blit(src, tmp, material);
    // Looked up only now, because GetTemporary may add a record and pointers taken earlier might
    // not hold.
    TextureRecord* a = textures_.Get(tmp);
    TextureRecord* b = textures_.Get(dst);
    if (a && b) {
      // The handles stay and the storage behind them changes places: dst now shows the new image,
      // and the temporary takes the old storage with it. This works because both have the same
      // description.
      std::swap(a->color, b->color);
      std::swap(a->depth, b->depth);
      std::swap(a->target, b->target);
      std::swap(a->pixels, b->pixels);
    }
    ReleaseTemporary(tmp);
    return;
  }
  if (!dst.IsNull() && !Describe(dst)) return;  // not a render texture (or gone)
  // A null or stale source is drawn as white, so the material still runs.
  const TextureRecord* s = textures_.Get(src.IsNull() ? white_ : src);
  if (!s) s = textures_.Get(white_);
  BindTexture(dst);
  backend_->DrawFullScreen(material ? *material : *copyMaterial_, s->color, currentDepth_, currentCamera_);
  ++stats_.blits;
  ++stats_.drawCalls;
}

void Renderer::CopyTexture(TextureHandle src, TextureHandle dst) {
  const TextureRecord* s = textures_.Get(src);
  const TextureRecord* d = textures_.Get(dst);
  if (!s || !d || !s->renderTexture || !d->renderTexture || src == dst) return;
  backend_->CopyTarget(s->target, s->width, s->height, d->target, d->width, d->height);
  ++stats_.blits;
}

void Renderer::BeginFrame(int width, int height) {
  frameWidth_ = std::max(width, 1);
  frameHeight_ = std::max(height, 1);
  resolved_ = false;
  float scale = std::clamp(settings_.resolutionScale, 0.1f, 1.0f);
  // From 0.999 up the frame is drawn straight to the window. Below, the size is rounded: 720 by
  // 1280 at 0.5 gives 360 by 640. The target is kept between frames and remade when that size
  // changes.
  if (scale < 0.999f) {
    RenderTextureDesc d;
    d.width = std::max(1, static_cast<int>(std::lround(frameWidth_ * scale)));
    d.height = std::max(1, static_cast<int>(std::lround(frameHeight_ * scale)));
    d.depthBits = 24;
    const RenderTextureDesc* cur = Describe(frameTarget_);
    if (!cur || !(*cur == d)) {
      DestroyTexture(frameTarget_);
      frameTarget_ = CreateRenderTexture(d);
    }
  } else if (!frameTarget_.IsNull()) {
    DestroyTexture(frameTarget_);
    frameTarget_ = TextureHandle{};
  }
}

void Renderer::ResolveFrame() {
  if (resolved_) return;
  resolved_ = true;
  if (const TextureRecord* f = textures_.Get(frameTarget_)) {
    // Drawn as a filtered full-screen triangle rather than a framebuffer blit: the same pixels,
    // the HUD shares the draw's pass, and the software GL spends less on it than on a blit.
    backend_->BindTarget(0, frameWidth_, frameHeight_);
    backend_->DrawFullScreen(*copyMaterial_, f->color, 0, currentCamera_);
    ++stats_.blits;
  }
}

void Renderer::EndFrame() {
  // Does the scaling for a frame in which no screen layer drew anything; otherwise it returns at
  // once.
  ResolveFrame();
  // Temporaries are released within their frame; one still held is reclaimed here.
  for (TextureHandle h : temporaries_)
    if (TextureRecord* t = textures_.Get(h)) t->inUse = false;
  last_ = stats_;
  stats_ = FrameStats{};  // blits made between frames count toward the next one
}

namespace {
// Swaps rows from both ends inward, because GL returns the bottom row first and an image file
// starts at the top. With 5 rows, 0 trades with 4 and 1 with 3, while the middle one stays.
void FlipRows(std::vector<uint8_t>& px, int w, int h) {
  size_t row = static_cast<size_t>(w) * 4;
  std::vector<uint8_t> tmp(row);
  for (int y = 0; y < h / 2; ++y) {
    uint8_t* a = px.data() + static_cast<size_t>(y) * row;
    uint8_t* b = px.data() + static_cast<size_t>(h - 1 - y) * row;
    std::copy(a, a + row, tmp.data());
    std::copy(b, b + row, a);
    std::copy(tmp.data(), tmp.data() + row, b);
  }
}
}  // namespace

bool Renderer::ReadFrame(RgbaImage& out) {
  // Target 0 is the window's buffer, so at reduced resolution the scene is there only after
  // ResolveFrame.
  if (!backend_->ReadPixels(0, frameWidth_, frameHeight_, out.pixels)) return false;
  out.width = frameWidth_;
  out.height = frameHeight_;
  FlipRows(out.pixels, out.width, out.height);
  return true;
}

bool Renderer::ReadTexture(TextureHandle texture, RgbaImage& out) {
  const TextureRecord* t = textures_.Get(texture);
  // An image texture has no target to read from, so it is refused.
  if (!t || !t->renderTexture) return false;
  if (!backend_->ReadPixels(t->target, t->width, t->height, out.pixels)) return false;
  out.width = t->width;
  out.height = t->height;
  FlipRows(out.pixels, out.width, out.height);
  return true;
}

}  // namespace pt
