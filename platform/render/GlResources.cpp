// The GL backend's objects: meshes (vertex arrays and their buffers), textures and framebuffers.
#include <string>

#include "platform/core/Log.h"
#include "platform/render/GlBackendClass.h"
#include "platform/render/MeshData.h"

namespace pt::glbackend {

uint32_t GlBackend::CreateMesh(const MeshData& data) {
  ++calls_;
  GlMesh m;
  glGenVertexArrays(1, &m.vao);
  glGenBuffers(1, &m.vbo);
  glGenBuffers(1, &m.ibo);
  // From here the vertex array records the attribute layout together with the buffer bound at each
  // glVertexAttribPointer call, so Draw only has to bind the array.
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(Vertex)), data.vertices.data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, color)));
  // Per-instance attributes come from the shared instance buffer.
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  // Five Vec4s take locations 4 to 8, at byte offsets 0, 16, 32, 48 and 64 of an InstanceData. A
  // change to the start of that struct must be matched here.
  for (int c = 0; c < 5; ++c) {
    GLuint loc = static_cast<GLuint>(4 + c);
    glEnableVertexAttribArray(loc);
    glVertexAttribPointer(loc, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                          reinterpret_cast<void*>(sizeof(Vec4) * static_cast<size_t>(c)));
    // Advances the attribute once an instance instead of once a vertex.
    glVertexAttribDivisor(loc, 1);
  }
  // Bound while the vertex array still is, which makes it the index buffer that Draw uses without
  // naming it.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
               data.indices.data(), GL_STATIC_DRAW);
  glBindVertexArray(0);
  // Meshes, textures and targets share one counter that starts at 1, so 0 can mean none and an id
  // of one kind is not reused for another.
  uint32_t id = next_++;
  meshes_[id] = m;
  return id;
}

void GlBackend::DestroyMesh(uint32_t mesh) {
  if (!gl::Loaded()) return;  // the context went first; its objects went with it
  ++calls_;
  auto it = meshes_.find(mesh);
  if (it == meshes_.end()) return;
  DestroyMeshObjects(it->second);
  meshes_.erase(it);
}

uint32_t GlBackend::CreateTexture(int width, int height, const uint8_t* pixels, int channels) {
  ++calls_;
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  // Rows come without padding. GL's default alignment of 4 would read a one-channel row of width 5
  // as 8 bytes and skew the image.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Every channel count but 1 is read as four bytes a pixel, so three-channel data has to be
  // expanded before this call. Null pixels reserve the storage without filling it.
  if (channels == 1)
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
  else
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  // There is only one mip level, and GL's default minifying filter expects a full chain; without
  // this the texture would be incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  uint32_t id = next_++;
  textures_[id] = t;
  return id;
}

// Replaces whole rows from column 0: firstRow 8 with 4 rows changes rows 8 to 11. The width and
// channels should be those the texture was created with. An unknown texture, null pixels or no
// rows leave it as it was.
void GlBackend::UpdateTexture(uint32_t texture, int firstRow, int width, int rows, int channels,
                              const uint8_t* pixels) {
  ++calls_;
  GLuint t = Tex(texture);
  if (!t || !pixels || rows <= 0) return;
  glBindTexture(GL_TEXTURE_2D, t);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, firstRow, width, rows, channels == 1 ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE,
                  pixels);
}

uint32_t GlBackend::CreateDepthTexture(int width, int height, bool compare) {
  ++calls_;
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, width, height, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  // Depth textures filter only when compared (ES 3.0).
  GLint filter = compare ? GL_LINEAR : GL_NEAREST;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  if (compare) {
    // Sampling now returns the result of testing a reference depth against the stored one, passing
    // when the reference is less or equal. The shader must read it through a shadow sampler.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  }
  uint32_t id = next_++;
  // Depth textures share the table with colour ones, so CreateTarget, SetMaterial and
  // DestroyTexture treat both alike.
  textures_[id] = t;
  return id;
}

void GlBackend::DestroyTexture(uint32_t texture) {
  if (!gl::Loaded()) return;  // the context went first; its objects went with it
  ++calls_;
  auto it = textures_.find(texture);
  if (it == textures_.end()) return;
  glDeleteTextures(1, &it->second);
  textures_.erase(it);
}

// Either attachment may be 0 for none. The target only refers to the textures; it does not own
// them.
uint32_t GlBackend::CreateTarget(uint32_t color, uint32_t depth) {
  ++calls_;
  GlTarget t;
  glGenFramebuffers(1, &t.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  if (color) glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, Tex(color), 0);
  if (depth) glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, Tex(depth), 0);
  // Without a colour texture, as in a depth-only target, drawing and reading of colour are
  // switched off, since there is no attachment for them to name.
  GLenum buf = color ? GL_COLOR_ATTACHMENT0 : GL_NONE;
  glDrawBuffers(1, &buf);
  glReadBuffer(buf);
  GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status != GL_FRAMEBUFFER_COMPLETE) log::Error("render target incomplete: " + std::to_string(status));
  // Leaves framebuffer 0 bound, so a target in use before this call has to be bound again.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  uint32_t id = next_++;
  targets_[id] = t;
  return id;
}

void GlBackend::DestroyTarget(uint32_t target) {
  if (!gl::Loaded()) return;  // the context went first; its objects went with it
  ++calls_;
  auto it = targets_.find(target);
  if (it == targets_.end()) return;
  // The attached textures stay in textures_ and need their own DestroyTexture.
  glDeleteFramebuffers(1, &it->second.fbo);
  targets_.erase(it);
}

// Deleting a vertex array does not delete its buffers, so each goes by itself; the shared instance
// buffer is left alone. The table entry is the caller's to erase, as the destructor calls this
// while looping over meshes_.
void GlBackend::DestroyMeshObjects(GlMesh& m) {
  glDeleteVertexArrays(1, &m.vao);
  glDeleteBuffers(1, &m.vbo);
  glDeleteBuffers(1, &m.ibo);
}

}  // namespace pt::glbackend
