// The GL backend's shader programs: compiled and linked, chosen for a draw, and given the
// pass's and the material's uniforms.
#include <string>

#include "platform/core/Log.h"
#include "platform/render/GlBackendClass.h"
#include "platform/render/GlShaders.h"
#include "platform/render/Material.h"

namespace pt::glbackend {

namespace {

// Returns a shader the caller must delete, or 0 with the start of GL's log in err; the failed
// shader is deleted here.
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

}  // namespace

bool Link(Program& p, const char* vs, const char* fs, const std::string& name) {
  std::string err;
  GLuint v = Compile(GL_VERTEX_SHADER, vs, err);
  // The fragment stage is tried only after the vertex stage compiled, so err holds the log of the
  // stage that failed.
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
  // An attached shader is only marked for deletion and lives as long as its program, so deleting
  // the program later frees the shaders too.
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
      // Keeps the unit equal to the sampler's index in p.samplers plus 1, which SetMaterial counts
      // on. A shadow sampler followed by two plain ones gets units 0, 1 and 2, and only the last
      // two are listed.
      glUniform1i(p.Loc(uname), unit++);
      p.samplers.push_back(uname);
    }
  }
  return true;
}

void GlBackend::SetPassUniforms(Program& p, uint32_t lightMask) {
  const PassUniforms& u = pass_;
  auto v3 = [&](const char* n, const Vec3& v) {
    GLint l = p.Loc(n);
    // Programs differ in the uniforms they use; -1 marks one this program lacks, and Loc remembers
    // that answer as well.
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
    // With three lights and mask 0b101, lights 0 and 2 land in slots 0 and 1 and the count is 2.
    // The arrays hold kMaxLocalLights entries, so lightCount must not exceed that.
    if (!(lightMask & (1u << i))) continue;
    pos[count] = u.lightPos[i];
    dir[count] = u.lightDir[i];
    color[count] = u.lightColor[i];
    ++count;
  }
  l = p.Loc("u_LightCount");
  // Sent even when it is 0: a program keeps its uniform values between draws, and an old count
  // would light this draw with an earlier one's lamps.
  if (l >= 0) glUniform1i(l, count);
  if (count > 0) {
    // An array uniform is looked up by its first element, and one call then fills count elements
    // from there.
    if ((l = p.Loc("u_LightPos[0]")) >= 0) glUniform4fv(l, count, &pos[0][0]);
    if ((l = p.Loc("u_LightDir[0]")) >= 0) glUniform4fv(l, count, &dir[0][0]);
    if ((l = p.Loc("u_LightColor[0]")) >= 0) glUniform4fv(l, count, &color[0][0]);
  }
  // Unit 0 is the one Link gives to shadow samplers.
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, u.shadowMap ? Tex(u.shadowMap) : 0);
}

void GlBackend::SetMaterial(Program& p, const Material& m, uint32_t source, uint32_t depth) {
  for (const MaterialProperty& prop : m.Properties()) {
    if (prop.type == PropertyType::Texture) continue;
    GLint l = p.Loc(prop.name);
    // A material may hold properties that this program does not use; they are passed over.
    if (l < 0) continue;
    if (prop.type == PropertyType::Float)
      glUniform1f(l, prop.value.x);
    else
      glUniform4fv(l, 1, &prop.value[0]);
  }
  // Walks the program's samplers rather than the material's textures, so a sampler the material
  // leaves unset still gets a binding. A source image takes precedence over the material's own
  // "_MainTex".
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
    // Falls back to white, so the sampler does not read whatever an earlier draw left on its unit.
    glBindTexture(GL_TEXTURE_2D, tex ? Tex(tex) : Tex(white_));
  }
  glActiveTexture(GL_TEXTURE0);
}

Program& GlBackend::ProgramFor(const Material& m, bool lamps) {
  ShaderId id = m.Shader();
  // Form 1 is built only for shaders that use lamps, so the others must stay on form 0 even when
  // lamps reach the draw.
  const int form = lamps && glsl::UsesLamps(id) ? 1 : 0;
  if (const int slot = TexturedSlot(id); slot >= 0 && !m.GetTexture("_MainTex").IsNull()) return textured_[slot][form];
  return Programs(id)[form];
}

std::array<Program, 2>& GlBackend::Programs(ShaderId id) {
  // Ids at or past compiled_ have no program yet, so the first draw with a newly registered shader
  // pays for its compilation.
  if (static_cast<int>(id) >= compiled_) CompileRegistered();
  return programs_[static_cast<size_t>(id)];
}

bool GlBackend::CompileRegistered() {
  bool ok = true;
  // Resumes where the last call stopped: with 5 built and 7 registered it builds only 5 and 6. The
  // counter also moves past a shader that fails, so a broken one is not compiled again on every
  // draw.
  for (; compiled_ < ShaderCount(); ++compiled_) {
    auto id = static_cast<ShaderId>(compiled_);
    const std::string name(GetShaderInfo(id).name);
    const int slot = TexturedSlot(id);
    for (int lamps = 0; lamps < (glsl::UsesLamps(id) ? 2 : 1); ++lamps) {
      const std::string form = lamps ? " (lamps)" : "";
      // Link stands left of the && so that it runs even after an earlier failure, and each broken
      // shader gets logged. The source strings are temporaries that live until the end of this
      // statement, long enough for the call.
      ok = Link(programs_[compiled_][lamps], glsl::Vertex(id, false).c_str(), glsl::Fragment(id, false, lamps).c_str(),
                name + form) &&
           ok;
      if (slot >= 0)
        ok = Link(textured_[slot][lamps], glsl::Vertex(id, true).c_str(), glsl::Fragment(id, true, lamps).c_str(),
                  name + " (textured)" + form) &&
             ok;
    }
  }
  return ok;
}

}  // namespace pt::glbackend
