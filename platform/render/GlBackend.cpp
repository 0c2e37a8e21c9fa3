#include "platform/render/GlBackend.h"

#include <array>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Log.h"
#include "platform/render/GlFunctions.h"
#include "platform/render/GlShaders.h"
#include "platform/render/Material.h"
#include "platform/render/MeshData.h"

namespace pt {
namespace {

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

GLuint Compile(GLenum type, const char* src, std::string& err) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char buf[2048];
    GLsizei n = 0;
    glGetShaderInfoLog(s, sizeof buf, &n, buf);
    err.assign(buf, static_cast<size_t>(n));
    glDeleteShader(s);
    return 0;
  }
  return s;
}

bool Link(Program& p, const char* vs, const char* fs, const std::string& name) {
  std::string err;
  GLuint v = Compile(GL_VERTEX_SHADER, vs, err);
  GLuint f = v ? Compile(GL_FRAGMENT_SHADER, fs, err) : 0;
  if (!v || !f) {
    log::Error("shader " + name + " does not compile: " + err);
    if (v) glDeleteShader(v);
    return false;
  }
  p.id = glCreateProgram();
  glAttachShader(p.id, v);
  glAttachShader(p.id, f);
  glLinkProgram(p.id);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
  if (!ok) {
    char buf[2048];
    GLsizei n = 0;
    glGetProgramInfoLog(p.id, sizeof buf, &n, buf);
    log::Error("shader " + name + " does not link: " + std::string(buf, static_cast<size_t>(n)));
    return false;
  }
  // Sampler uniforms get fixed units: the shadow map 0, the others from 1 in declaration order.
  glUseProgram(p.id);
  GLint count = 0;
  glGetProgramiv(p.id, GL_ACTIVE_UNIFORMS, &count);
  int unit = 1;
  for (GLint i = 0; i < count; ++i) {
    char nm[128];
    GLsizei len = 0;
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(p.id, static_cast<GLuint>(i), sizeof nm, &len, &size, &type, nm);
    std::string uname(nm, static_cast<size_t>(len));
    if (type == GL_SAMPLER_2D_SHADOW) {
      glUniform1i(p.Loc(uname), 0);
    } else if (type == GL_SAMPLER_2D) {
      glUniform1i(p.Loc(uname), unit++);
      p.samplers.push_back(uname);
    }
  }
  return true;
}

class GlBackend final : public RenderBackend {
 public:
  bool Init() {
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
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, screenIbo_);
    glBindVertexArray(0);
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
    glGenVertexArrays(1, &emptyVao_);
    glBindVertexArray(0);
    const uint8_t white[4] = {255, 255, 255, 255};
    white_ = CreateTexture(1, 1, white, 4);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CW);  // our fronts wind clockwise on screen (see MeshData.h)
    return true;
  }

  ~GlBackend() override {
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

  bool IsNull() const override { return false; }
  void Abandon() override { abandoned_ = true; }
  uint64_t NativeTexture(uint32_t texture) const override { return Tex(texture); }

  uint32_t CreateMesh(const MeshData& data) override {
    ++calls_;
    GlMesh m;
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ibo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(Vertex)), data.vertices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, color)));
    // Per-instance attributes come from the shared instance buffer.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    for (int c = 0; c < 5; ++c) {
      GLuint loc = static_cast<GLuint>(4 + c);
      glEnableVertexAttribArray(loc);
      glVertexAttribPointer(loc, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                            reinterpret_cast<void*>(sizeof(Vec4) * static_cast<size_t>(c)));
      glVertexAttribDivisor(loc, 1);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    uint32_t id = next_++;
    meshes_[id] = m;
    return id;
  }

  void DestroyMesh(uint32_t mesh) override {
    if (!gl::Loaded()) return;  // the context went first; its objects went with it
    ++calls_;
    auto it = meshes_.find(mesh);
    if (it == meshes_.end()) return;
    DestroyMeshObjects(it->second);
    meshes_.erase(it);
  }

  uint32_t CreateTexture(int width, int height, const uint8_t* pixels, int channels) override {
    ++calls_;
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (channels == 1)
      glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
    else
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    uint32_t id = next_++;
    textures_[id] = t;
    return id;
  }

  void UpdateTexture(uint32_t texture, int firstRow, int width, int rows, int channels,
                     const uint8_t* pixels) override {
    ++calls_;
    GLuint t = Tex(texture);
    if (!t || !pixels || rows <= 0) return;
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, firstRow, width, rows, channels == 1 ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE,
                    pixels);
  }

  uint32_t CreateDepthTexture(int width, int height, bool compare) override {
    ++calls_;
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, width, height, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    // Depth textures filter only when compared (ES 3.0).
    GLint filter = compare ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (compare) {
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    }
    uint32_t id = next_++;
    textures_[id] = t;
    return id;
  }

  void DestroyTexture(uint32_t texture) override {
    if (!gl::Loaded()) return;  // the context went first; its objects went with it
    ++calls_;
    auto it = textures_.find(texture);
    if (it == textures_.end()) return;
    glDeleteTextures(1, &it->second);
    textures_.erase(it);
  }

  uint32_t CreateTarget(uint32_t color, uint32_t depth) override {
    ++calls_;
    GlTarget t;
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    if (color) glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, Tex(color), 0);
    if (depth) glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, Tex(depth), 0);
    GLenum buf = color ? GL_COLOR_ATTACHMENT0 : GL_NONE;
    glDrawBuffers(1, &buf);
    glReadBuffer(buf);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) log::Error("render target incomplete: " + std::to_string(status));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    uint32_t id = next_++;
    targets_[id] = t;
    return id;
  }

  void DestroyTarget(uint32_t target) override {
    if (!gl::Loaded()) return;  // the context went first; its objects went with it
    ++calls_;
    auto it = targets_.find(target);
    if (it == targets_.end()) return;
    glDeleteFramebuffers(1, &it->second.fbo);
    targets_.erase(it);
  }

  void BindTarget(uint32_t target, int width, int height) override {
    ++calls_;
    glBindFramebuffer(GL_FRAMEBUFFER, Fbo(target));
    glViewport(0, 0, width, height);
  }

  void Clear(bool color, const Color& c, bool depth) override {
    ++calls_;
    GLbitfield bits = 0;
    if (color) {
      glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
      glClearColor(c.r, c.g, c.b, c.a);
      bits |= GL_COLOR_BUFFER_BIT;
    }
    if (depth) {
      glDepthMask(GL_TRUE);
      glClearDepthf(1.0f);
      bits |= GL_DEPTH_BUFFER_BIT;
    }
    if (bits) glClear(bits);
  }

  void SetPass(const PassUniforms& pass) override {
    ++calls_;
    pass_ = pass;
  }

  void Draw(const MeshDraw& d) override {
    auto it = meshes_.find(d.mesh);
    if (it == meshes_.end() || d.instanceCount <= 0 || !d.material) return;
    ++calls_;
    Program& p = d.depthOnly ? depth_ : ProgramFor(*d.material, d.lightMask != 0);
    glUseProgram(p.id);
    glUniformMatrix4fv(p.Loc("u_ViewProj"), 1, GL_FALSE, &pass_.viewProj[0][0]);
    glEnable(GL_DEPTH_TEST);
    if (d.depthOnly) {
      glDisable(GL_BLEND);
      glDisable(GL_CULL_FACE);
      glDepthMask(GL_TRUE);
      glEnable(GL_POLYGON_OFFSET_FILL);
      glPolygonOffset(2.0f, 4.0f);
    } else {
      glDisable(GL_POLYGON_OFFSET_FILL);
      SetPassUniforms(p, d.lightMask);
      SetMaterial(p, *d.material, 0, 0);
      if (d.material->DoubleSided()) {
        glDisable(GL_CULL_FACE);
      } else {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
      }
      SetBlend(d.material->Blend());
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(InstanceData) * static_cast<size_t>(d.instanceCount)),
                 d.instances, GL_STREAM_DRAW);
    glBindVertexArray(it->second.vao);
    glDrawElementsInstanced(GL_TRIANGLES, d.indexCount, GL_UNSIGNED_INT, nullptr, d.instanceCount);
    glBindVertexArray(0);
  }

  void DrawFullScreen(const Material& material, uint32_t source, uint32_t depth, const Vec4& cameraParams) override {
    ++calls_;
    Program& p = Programs(material.Shader())[0];
    glUseProgram(p.id);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_FALSE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glUniform4f4(p.Loc("u_CameraParams"), cameraParams);
    SetMaterial(p, material, source, depth);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
  }

  void DrawScreen(const std::vector<ScreenVertex>& v, const std::vector<uint32_t>& idx, uint32_t texture, int width,
                  int height) override {
    if (v.empty() || idx.empty()) return;
    ++calls_;
    glUseProgram(screen_.id);
    glUniform2f(screen_.Loc("u_ScreenSize"), static_cast<float>(width), static_cast<float>(height));
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE1);  // the program's one sampler sits on unit 1
    glBindTexture(GL_TEXTURE_2D, Tex(texture ? texture : white_));
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(screenVao_);
    glBindBuffer(GL_ARRAY_BUFFER, screenVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(ScreenVertex)), v.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(),
                 GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(idx.size()), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
  }

  void DrawLines(const std::vector<LineVertex>& v, const Mat4& viewProj) override {
    if (v.empty()) return;
    ++calls_;
    glUseProgram(lines_.id);
    glUniformMatrix4fv(lines_.Loc("u_ViewProj"), 1, GL_FALSE, &viewProj[0][0]);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glBindVertexArray(lineVao_);
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(LineVertex)), v.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(v.size()));
    glBindVertexArray(0);
  }

  void CopyTarget(uint32_t src, int sw, int sh, uint32_t dst, int dw, int dh) override {
    ++calls_;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, Fbo(src));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, Fbo(dst));
    glBlitFramebuffer(0, 0, sw, sh, 0, 0, dw, dh, GL_COLOR_BUFFER_BIT, (sw == dw && sh == dh) ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  bool ReadPixels(uint32_t target, int width, int height, std::vector<uint8_t>& out) override {
    ++calls_;
    glBindFramebuffer(GL_FRAMEBUFFER, Fbo(target));
    out.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return glGetError() == GL_NO_ERROR;
  }

 private:
  static void glUniform4f4(GLint loc, const Vec4& v) {
    if (loc >= 0) glUniform4fv(loc, 1, &v[0]);
  }

  void DestroyMeshObjects(GlMesh& m) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }

  GLuint Tex(uint32_t id) const {
    auto it = textures_.find(id);
    return it == textures_.end() ? 0 : it->second;
  }
  GLuint Fbo(uint32_t id) const {
    auto it = targets_.find(id);
    return it == targets_.end() ? 0 : it->second.fbo;
  }

  void SetBlend(BlendMode b) {
    if (b == BlendMode::Opaque) {
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
      return;
    }
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    if (b == BlendMode::Alpha)
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    else
      glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  }

  void SetPassUniforms(Program& p, uint32_t lightMask) {
    const PassUniforms& u = pass_;
    auto v3 = [&](const char* n, const Vec3& v) {
      GLint l = p.Loc(n);
      if (l >= 0) glUniform3fv(l, 1, &v[0]);
    };
    v3("u_CameraPos", u.cameraPos);
    v3("u_CameraForward", u.cameraForward);
    v3("u_SunDir", u.sunDir);
    v3("u_SunColor", u.sunColor);
    v3("u_AmbientSky", u.ambientSky);
    v3("u_AmbientGround", u.ambientGround);
    v3("u_FogColor", u.fogColor);
    v3("u_FogParams", u.fogParams);
    v3("u_ShadowParams", u.shadowParams);
    GLint l = p.Loc("u_ShadowMatrix");
    if (l >= 0) glUniformMatrix4fv(l, 1, GL_FALSE, &u.shadowMatrix[0][0]);
    // Only the lights that reach the draw, packed to the front.
    Vec4 pos[kMaxLocalLights], dir[kMaxLocalLights], color[kMaxLocalLights];
    int count = 0;
    for (int i = 0; i < u.lightCount; ++i) {
      if (!(lightMask & (1u << i))) continue;
      pos[count] = u.lightPos[i];
      dir[count] = u.lightDir[i];
      color[count] = u.lightColor[i];
      ++count;
    }
    l = p.Loc("u_LightCount");
    if (l >= 0) glUniform1i(l, count);
    if (count > 0) {
      if ((l = p.Loc("u_LightPos[0]")) >= 0) glUniform4fv(l, count, &pos[0][0]);
      if ((l = p.Loc("u_LightDir[0]")) >= 0) glUniform4fv(l, count, &dir[0][0]);
      if ((l = p.Loc("u_LightColor[0]")) >= 0) glUniform4fv(l, count, &color[0][0]);
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, u.shadowMap ? Tex(u.shadowMap) : 0);
  }

  // Uploads the material's values; sampler units follow the program's sampler order.
  void SetMaterial(Program& p, const Material& m, uint32_t source, uint32_t depth) {
    for (const MaterialProperty& prop : m.Properties()) {
      if (prop.type == PropertyType::Texture) continue;
      GLint l = p.Loc(prop.name);
      if (l < 0) continue;
      if (prop.type == PropertyType::Float)
        glUniform1f(l, prop.value.x);
      else
        glUniform4fv(l, 1, &prop.value[0]);
    }
    for (size_t i = 0; i < p.samplers.size(); ++i) {
      const std::string& name = p.samplers[i];
      uint32_t tex = 0;
      if (name == "_MainTex" && source) {
        tex = source;
      } else if (name == "_CameraDepthTexture") {
        tex = depth;
      } else if (TextureHandle h = m.GetTexture(name); !h.IsNull() && resolver_) {
        tex = resolver_(resolverUser_, h.index, h.generation);
      }
      glActiveTexture(GL_TEXTURE1 + static_cast<GLenum>(i));
      glBindTexture(GL_TEXTURE_2D, tex ? Tex(tex) : Tex(white_));
    }
    glActiveTexture(GL_TEXTURE0);
  }

  bool abandoned_ = false;

  // Standard and Unlit sample "_MainTex" only for a material that has one; the lit shaders sum
  // the local lamps only in draws one reaches.
  Program& ProgramFor(const Material& m, bool lamps) {
    ShaderId id = m.Shader();
    const int form = lamps && glsl::UsesLamps(id) ? 1 : 0;
    if (const int slot = TexturedSlot(id); slot >= 0 && !m.GetTexture("_MainTex").IsNull())
      return textured_[slot][form];
    return Programs(id)[form];
  }

  // A shader the game registered after the backend started compiles on its first draw.
  std::array<Program, 2>& Programs(ShaderId id) {
    if (static_cast<int>(id) >= compiled_) CompileRegistered();
    return programs_[static_cast<size_t>(id)];
  }

  // Compiles the shaders registered since the last call; false (logged) when one does not build.
  bool CompileRegistered() {
    bool ok = true;
    for (; compiled_ < ShaderCount(); ++compiled_) {
      auto id = static_cast<ShaderId>(compiled_);
      const std::string name(GetShaderInfo(id).name);
      const int slot = TexturedSlot(id);
      for (int lamps = 0; lamps < (glsl::UsesLamps(id) ? 2 : 1); ++lamps) {
        const std::string form = lamps ? " (lamps)" : "";
        ok = Link(programs_[compiled_][lamps], glsl::Vertex(id, false).c_str(),
                  glsl::Fragment(id, false, lamps).c_str(), name + form) &&
             ok;
        if (slot >= 0)
          ok = Link(textured_[slot][lamps], glsl::Vertex(id, true).c_str(), glsl::Fragment(id, true, lamps).c_str(),
                    name + " (textured)" + form) &&
               ok;
      }
    }
    return ok;
  }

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

}  // namespace

std::unique_ptr<RenderBackend> CreateGlBackend() {
  if (!gl::Loaded()) {
    log::Error("no GL context: the GL renderer cannot start");
    return nullptr;
  }
  auto b = std::make_unique<GlBackend>();
  if (!b->Init()) return nullptr;
  return b;
}

}  // namespace pt
