#pragma once
// The OpenGL ES 3.0 backend's class, shared by its files: the lifetime (GlBackend.cpp), the GL
// objects it makes (GlResources.cpp), the shader programs and their uniforms (GlPrograms.cpp)
// and the draws (GlDraw.cpp).
#include <array>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/GlFunctions.h"
#include "platform/render/Material.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/ShaderLibrary.h"

namespace pt::glbackend {

using namespace gl;

struct Program {
  GLuint id = 0;
  std::unordered_map<std::string, GLint> uniforms;
  std::vector<std::string> samplers;  // sampler uniforms in unit order (from unit 1)
  GLint Loc(const std::string& name) {
    auto it = uniforms.find(name);
    if (it != uniforms.end()) return it->second;
    GLint l = glGetUniformLocation(id, name.c_str());
    uniforms.emplace(name, l);
    return l;
  }
};

struct GlMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
};

struct GlTarget {
  GLuint fbo = 0;
};

// Compiles and links a program from its two stages, its samplers on fixed units; false (logged)
// when it does not build.
bool Link(Program& p, const char* vs, const char* fs, const std::string& name);

class GlBackend final : public RenderBackend {
 public:
  bool Init();
  ~GlBackend() override;

  bool IsNull() const override { return false; }
  void Abandon() override { abandoned_ = true; }
  uint64_t NativeTexture(uint32_t texture) const override { return Tex(texture); }

  uint32_t CreateMesh(const MeshData& data) override;
  void DestroyMesh(uint32_t mesh) override;
  uint32_t CreateTexture(int width, int height, const uint8_t* pixels, int channels) override;
  void UpdateTexture(uint32_t texture, int firstRow, int width, int rows, int channels, const uint8_t* pixels) override;
  uint32_t CreateDepthTexture(int width, int height, bool compare) override;
  void DestroyTexture(uint32_t texture) override;
  uint32_t CreateTarget(uint32_t color, uint32_t depth) override;
  void DestroyTarget(uint32_t target) override;
  void BindTarget(uint32_t target, int width, int height) override;
  void Clear(bool color, const Color& c, bool depth) override;
  void SetPass(const PassUniforms& pass) override;
  void Draw(const MeshDraw& d) override;
  void DrawFullScreen(const Material& material, uint32_t source, uint32_t depth, const Vec4& cameraParams) override;
  void DrawScreen(const std::vector<ScreenVertex>& v, const std::vector<uint32_t>& idx, uint32_t texture, int width,
                  int height) override;
  void DrawLines(const std::vector<LineVertex>& v, const Mat4& viewProj) override;
  void CopyTarget(uint32_t src, int sw, int sh, uint32_t dst, int dw, int dh) override;
  bool ReadPixels(uint32_t target, int width, int height, std::vector<uint8_t>& out) override;

 private:
  static void glUniform4f4(GLint loc, const Vec4& v) {
    if (loc >= 0) glUniform4fv(loc, 1, &v[0]);
  }

  void DestroyMeshObjects(GlMesh& m);

  GLuint Tex(uint32_t id) const {
    auto it = textures_.find(id);
    return it == textures_.end() ? 0 : it->second;
  }
  GLuint Fbo(uint32_t id) const {
    auto it = targets_.find(id);
    return it == targets_.end() ? 0 : it->second.fbo;
  }

  void SetBlend(BlendMode b);
  void SetPassUniforms(Program& p, uint32_t lightMask);
  // Uploads the material's values; sampler units follow the program's sampler order.
  void SetMaterial(Program& p, const Material& m, uint32_t source, uint32_t depth);

  bool abandoned_ = false;

  // Standard and Unlit sample "_MainTex" only for a material that has one; the lit shaders sum
  // the local lamps only in draws one reaches.
  Program& ProgramFor(const Material& m, bool lamps);

  // A shader the game registered after the backend started compiles on its first draw.
  std::array<Program, 2>& Programs(ShaderId id);

  // Compiles the shaders registered since the last call; false (logged) when one does not build.
  bool CompileRegistered();

  // Standard's and Unlit's place in textured_, -1 for the shaders without a textured form.
  static int TexturedSlot(ShaderId id) { return id == ShaderId::Standard ? 0 : id == ShaderId::Unlit ? 1 : -1; }

  // [shader][0] without the local lamps, [1] with them (lit shaders only); the first compiled_
  // are built.
  std::array<std::array<Program, 2>, kMaxShaders> programs_;
  int compiled_ = 0;
  std::array<std::array<Program, 2>, 2> textured_;  // Standard, Unlit with "_MainTex"
  Program depth_, lines_, screen_;
  std::unordered_map<uint32_t, GlMesh> meshes_;
  std::unordered_map<uint32_t, GLuint> textures_;
  std::unordered_map<uint32_t, GlTarget> targets_;
  GLuint instanceVbo_ = 0, lineVbo_ = 0, lineVao_ = 0, emptyVao_ = 0;
  GLuint screenVao_ = 0, screenVbo_ = 0, screenIbo_ = 0;
  uint32_t white_ = 0;
  uint32_t next_ = 1;
  PassUniforms pass_;
};

}  // namespace pt::glbackend
