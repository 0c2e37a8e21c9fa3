/*
 * Brings the GL backend up and takes it down. CreateGlBackend starts only when the GL entry points
 * are loaded, then hands over to Init, which links the programs, lays out the vertex arrays of the
 * screen layer and the debug lines, and sets the depth and winding state the draws rely on. Init
 * also makes the instance buffer and the white texture that mesh creation and material binding use
 * later. The destructor deletes whatever the tables and fields still hold.
 */
#include "platform/render/GlBackend.h"

#include "platform/core/Log.h"
#include "platform/render/GlBackendClass.h"
#include "platform/render/GlShaders.h"

namespace pt {
namespace glbackend {

bool GlBackend::Init() {
  // Any false here makes CreateGlBackend drop the backend, whose destructor then deletes what was
  // built so far; ids still 0 are ignored by GL's delete calls.
  if (!CompileRegistered()) return false;
  if (!Link(depth_, glsl::kDepthVertex, glsl::kDepthFragment, "ShadowDepth")) return false;
  if (!Link(lines_, glsl::kLinesVertex, glsl::kLinesFragment, "Lines")) return false;
  if (!Link(screen_, glsl::kScreenVertex, glsl::kScreenFragment, "Screen")) return false;
  glGenVertexArrays(1, &screenVao_);
  glGenBuffers(1, &screenVbo_);
  glGenBuffers(1, &screenIbo_);
  glBindVertexArray(screenVao_);
  glBindBuffer(GL_ARRAY_BUFFER, screenVbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ScreenVertex),
                        reinterpret_cast<void*>(offsetof(ScreenVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ScreenVertex),
                        reinterpret_cast<void*>(offsetof(ScreenVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ScreenVertex),
                        reinterpret_cast<void*>(offsetof(ScreenVertex, color)));
  // A vertex array remembers its element buffer, so this is bound while screenVao_ is. DrawScreen
  // then has only the array buffer left to bind.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, screenIbo_);
  glBindVertexArray(0);
  // Must exist before the first CreateMesh, which records this buffer in the mesh's vertex array.
  glGenBuffers(1, &instanceVbo_);
  glGenBuffers(1, &lineVbo_);
  glGenVertexArrays(1, &lineVao_);
  glBindVertexArray(lineVao_);
  glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LineVertex), nullptr);
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(LineVertex),
                        reinterpret_cast<void*>(offsetof(LineVertex, color)));
  // Has no attributes enabled; DrawFullScreen binds it.
  glGenVertexArrays(1, &emptyVao_);
  glBindVertexArray(0);
  const uint8_t white[4] = {255, 255, 255, 255};
  white_ = CreateTexture(1, 1, white, 4);
  glDepthFunc(GL_LEQUAL);
  glFrontFace(GL_CW);  // our fronts wind clockwise on screen (see MeshData.h)
  return true;
}

GlBackend::~GlBackend() {
  if (!gl::Loaded() || abandoned_) return;  // the context is already gone: its objects went with it
  for (auto& forms : programs_)
    for (auto& p : forms) glDeleteProgram(p.id);
  for (auto& forms : textured_)
    for (auto& p : forms) glDeleteProgram(p.id);
  glDeleteProgram(depth_.id);
  glDeleteProgram(lines_.id);
  glDeleteProgram(screen_.id);
  glDeleteVertexArrays(1, &screenVao_);
  glDeleteBuffers(1, &screenVbo_);
  glDeleteBuffers(1, &screenIbo_);
  for (auto& [id, m] : meshes_) DestroyMeshObjects(m);
  for (auto& [id, t] : targets_) glDeleteFramebuffers(1, &t.fbo);
  for (auto& [id, tex] : textures_) glDeleteTextures(1, &tex);
  glDeleteBuffers(1, &instanceVbo_);
  glDeleteBuffers(1, &lineVbo_);
  glDeleteVertexArrays(1, &lineVao_);
  glDeleteVertexArrays(1, &emptyVao_);
}

}  // namespace glbackend

std::unique_ptr<RenderBackend> CreateGlBackend() {
  if (!gl::Loaded()) {
    log::Error("no GL context: the GL renderer cannot start");
    return nullptr;
  }
  auto b = std::make_unique<glbackend::GlBackend>();
  if (!b->Init()) return nullptr;
  return b;
}

}  // namespace pt
