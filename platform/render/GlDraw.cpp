// The GL backend's draws: target binding and clears, mesh draws, full-screen passes, the
// screen layer, debug lines, and copies and read-backs of targets.
#include "platform/render/GlBackendClass.h"

namespace pt::glbackend {

// Target 0, or an id that is not in the table, resolves to framebuffer 0, the context's default
// one. GL keeps the viewport apart from the framebuffer binding, so both are set together.
void GlBackend::BindTarget(uint32_t target, int width, int height) {
  ++calls_;
  glBindFramebuffer(GL_FRAMEBUFFER, Fbo(target));
  glViewport(0, 0, width, height);
}

void GlBackend::Clear(bool color, const Color& c, bool depth) {
  ++calls_;
  GLbitfield bits = 0;
  if (color) {
    // Clears obey the write masks, so the mask is opened first; a channel masked off would keep
    // its old contents.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(c.r, c.g, c.b, c.a);
    bits |= GL_COLOR_BUFFER_BIT;
  }
  if (depth) {
    // A blended mesh draw leaves depth writes off (see SetBlend), and the depth clear would then
    // change nothing.
    glDepthMask(GL_TRUE);
    glClearDepthf(1.0f);
    bits |= GL_DEPTH_BUFFER_BIT;
  }
  if (bits) glClear(bits);
}

void GlBackend::SetPass(const PassUniforms& pass) {
  ++calls_;
  // Only stored here: uniforms belong to a program, so Draw uploads these values to whichever
  // program it picks. Call this before the draws of a pass.
  pass_ = pass;
}

void GlBackend::Draw(const MeshDraw& d) {
  auto it = meshes_.find(d.mesh);
  // An unknown mesh, an empty batch or a null material draws nothing and is not counted. A
  // depth-only draw needs a material too, although its program takes no values from it.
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
    // Pushes the stored depth away from the viewer, more on steep slopes, so a surface does not
    // shadow itself when compared with its own depth.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
  } else {
    glDisable(GL_POLYGON_OFFSET_FILL);
    SetPassUniforms(p, d.lightMask);
    // A mesh draw has no source image or scene depth, so "_MainTex" comes from the material.
    SetMaterial(p, *d.material, 0, 0);
    if (d.material->DoubleSided()) {
      glDisable(GL_CULL_FACE);
    } else {
      glEnable(GL_CULL_FACE);
      glCullFace(GL_BACK);
    }
    SetBlend(d.material->Blend());
  }
  // The mesh's vertex array already points at this buffer, so refilling it is enough to feed the
  // new instances. Each call replaces the whole store, and draws issued earlier keep the data they
  // were given.
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(InstanceData) * static_cast<size_t>(d.instanceCount)),
               d.instances, GL_STREAM_DRAW);
  glBindVertexArray(it->second.vao);
  glDrawElementsInstanced(GL_TRIANGLES, d.indexCount, GL_UNSIGNED_INT, nullptr, d.instanceCount);
  glBindVertexArray(0);
}

void GlBackend::DrawFullScreen(const Material& material, uint32_t source, uint32_t depth, const Vec4& cameraParams) {
  ++calls_;
  // Takes the form without lamps and without the textured variant; the source image reaches the
  // shader through SetMaterial instead.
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
  // No vertex buffer is read: the vertex shader has to produce the three corners by itself.
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
}

void GlBackend::DrawScreen(const std::vector<ScreenVertex>& v, const std::vector<uint32_t>& idx, uint32_t texture,
                           int width, int height) {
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
  // Texture 0 stands for untextured, and the white texture is bound in its place.
  glBindTexture(GL_TEXTURE_2D, Tex(texture ? texture : white_));
  glActiveTexture(GL_TEXTURE0);
  // Has to come before the index upload below: the element buffer target belongs to the bound
  // vertex array, so with another one bound the indices would land in the wrong buffer.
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

// Uses the matrix passed in, not the one from SetPass. Every two vertices make one line, and the
// depth test hides lines behind nearer geometry.
void GlBackend::DrawLines(const std::vector<LineVertex>& v, const Mat4& viewProj) {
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

void GlBackend::CopyTarget(uint32_t src, int sw, int sh, uint32_t dst, int dw, int dh) {
  ++calls_;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, Fbo(src));
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, Fbo(dst));
  // Copies colour only. Equal sizes copy texel for texel; 1920x1080 into 960x540 is scaled with
  // linear filtering. Framebuffer 0 is bound afterwards, so a caller must bind its target again
  // before drawing on.
  glBlitFramebuffer(0, 0, sw, sh, 0, 0, dw, dh, GL_COLOR_BUFFER_BIT, (sw == dw && sh == dh) ? GL_NEAREST : GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool GlBackend::ReadPixels(uint32_t target, int width, int height, std::vector<uint8_t>& out) {
  ++calls_;
  glBindFramebuffer(GL_FRAMEBUFFER, Fbo(target));
  // Four bytes a pixel whatever the target holds: 640x480 gives 1,228,800 bytes. GL returns the
  // bottom row first.
  out.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return glGetError() == GL_NO_ERROR;
}

// Blended surfaces are still depth-tested but write no depth, so they do not hide what is drawn
// behind them later. With source alpha 0.25, Alpha gives 0.25 source + 0.75 destination; the last
// case gives 0.25 source + the full destination.
void GlBackend::SetBlend(BlendMode b) {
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

}  // namespace pt::glbackend
