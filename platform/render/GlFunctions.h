/*
 * One macro list drives the whole table of GL functions: each row names an entry point and its
 * pointer type, and expanding the list with a different X turns the rows into declarations here
 * and into definitions, loads and clears in GlFunctions.cpp. A new GL call in the renderer
 * therefore needs one new row, and a call without a row does not compile. Load has to succeed
 * before a pointer is called, and after Unload they are null again. The pointers carry the usual
 * GL names inside pt::gl, so code using that namespace calls them like ordinary GL functions.
 */
#pragma once
// GL ES 3.0 entry points, loaded through SDL when a GL context is created and cleared when it
// is destroyed. The prototypes of GLES3/gl3.h are switched off, so renderer code can reach GL
// only through these pointers: in null mode they stay null and nothing can call GL by mistake.
#define GL_GLES_PROTOTYPES 0
#include <GLES3/gl3.h>

// X(name without the gl prefix, pointer type)
#define PT_GL_FUNCTIONS(X)                                     \
  X(GetString, PFNGLGETSTRINGPROC)                             \
  X(GetIntegerv, PFNGLGETINTEGERVPROC)                         \
  X(GetError, PFNGLGETERRORPROC)                               \
  X(Viewport, PFNGLVIEWPORTPROC)                               \
  X(ClearColor, PFNGLCLEARCOLORPROC)                           \
  X(ClearDepthf, PFNGLCLEARDEPTHFPROC)                         \
  X(Clear, PFNGLCLEARPROC)                                     \
  X(Enable, PFNGLENABLEPROC)                                   \
  X(Disable, PFNGLDISABLEPROC)                                 \
  X(DepthFunc, PFNGLDEPTHFUNCPROC)                             \
  X(DepthMask, PFNGLDEPTHMASKPROC)                             \
  X(CullFace, PFNGLCULLFACEPROC)                               \
  X(FrontFace, PFNGLFRONTFACEPROC)                             \
  X(BlendFunc, PFNGLBLENDFUNCPROC)                             \
  X(ColorMask, PFNGLCOLORMASKPROC)                             \
  X(PolygonOffset, PFNGLPOLYGONOFFSETPROC)                     \
  X(GenBuffers, PFNGLGENBUFFERSPROC)                           \
  X(DeleteBuffers, PFNGLDELETEBUFFERSPROC)                     \
  X(BindBuffer, PFNGLBINDBUFFERPROC)                           \
  X(BufferData, PFNGLBUFFERDATAPROC)                           \
  X(GenVertexArrays, PFNGLGENVERTEXARRAYSPROC)                 \
  X(DeleteVertexArrays, PFNGLDELETEVERTEXARRAYSPROC)           \
  X(BindVertexArray, PFNGLBINDVERTEXARRAYPROC)                 \
  X(EnableVertexAttribArray, PFNGLENABLEVERTEXATTRIBARRAYPROC) \
  X(VertexAttribPointer, PFNGLVERTEXATTRIBPOINTERPROC)         \
  X(VertexAttribDivisor, PFNGLVERTEXATTRIBDIVISORPROC)         \
  X(VertexAttrib4f, PFNGLVERTEXATTRIB4FPROC)                   \
  X(DrawElementsInstanced, PFNGLDRAWELEMENTSINSTANCEDPROC)     \
  X(DrawArrays, PFNGLDRAWARRAYSPROC)                           \
  X(CreateShader, PFNGLCREATESHADERPROC)                       \
  X(ShaderSource, PFNGLSHADERSOURCEPROC)                       \
  X(CompileShader, PFNGLCOMPILESHADERPROC)                     \
  X(GetShaderiv, PFNGLGETSHADERIVPROC)                         \
  X(GetShaderInfoLog, PFNGLGETSHADERINFOLOGPROC)               \
  X(DeleteShader, PFNGLDELETESHADERPROC)                       \
  X(CreateProgram, PFNGLCREATEPROGRAMPROC)                     \
  X(AttachShader, PFNGLATTACHSHADERPROC)                       \
  X(LinkProgram, PFNGLLINKPROGRAMPROC)                         \
  X(GetProgramiv, PFNGLGETPROGRAMIVPROC)                       \
  X(GetProgramInfoLog, PFNGLGETPROGRAMINFOLOGPROC)             \
  X(DeleteProgram, PFNGLDELETEPROGRAMPROC)                     \
  X(UseProgram, PFNGLUSEPROGRAMPROC)                           \
  X(GetUniformLocation, PFNGLGETUNIFORMLOCATIONPROC)           \
  X(GetActiveUniform, PFNGLGETACTIVEUNIFORMPROC)               \
  X(Uniform1i, PFNGLUNIFORM1IPROC)                             \
  X(Uniform1f, PFNGLUNIFORM1FPROC)                             \
  X(Uniform2f, PFNGLUNIFORM2FPROC)                             \
  X(Uniform3fv, PFNGLUNIFORM3FVPROC)                           \
  X(Uniform4fv, PFNGLUNIFORM4FVPROC)                           \
  X(UniformMatrix4fv, PFNGLUNIFORMMATRIX4FVPROC)               \
  X(GenTextures, PFNGLGENTEXTURESPROC)                         \
  X(DeleteTextures, PFNGLDELETETEXTURESPROC)                   \
  X(BindTexture, PFNGLBINDTEXTUREPROC)                         \
  X(ActiveTexture, PFNGLACTIVETEXTUREPROC)                     \
  X(TexImage2D, PFNGLTEXIMAGE2DPROC)                           \
  X(TexSubImage2D, PFNGLTEXSUBIMAGE2DPROC)                     \
  X(DrawElements, PFNGLDRAWELEMENTSPROC)                       \
  X(TexParameteri, PFNGLTEXPARAMETERIPROC)                     \
  X(PixelStorei, PFNGLPIXELSTOREIPROC)                         \
  X(GenFramebuffers, PFNGLGENFRAMEBUFFERSPROC)                 \
  X(DeleteFramebuffers, PFNGLDELETEFRAMEBUFFERSPROC)           \
  X(BindFramebuffer, PFNGLBINDFRAMEBUFFERPROC)                 \
  X(FramebufferTexture2D, PFNGLFRAMEBUFFERTEXTURE2DPROC)       \
  X(CheckFramebufferStatus, PFNGLCHECKFRAMEBUFFERSTATUSPROC)   \
  X(DrawBuffers, PFNGLDRAWBUFFERSPROC)                         \
  X(ReadBuffer, PFNGLREADBUFFERPROC)                           \
  X(BlitFramebuffer, PFNGLBLITFRAMEBUFFERPROC)                 \
  X(ReadPixels, PFNGLREADPIXELSPROC)                           \
  X(Finish, PFNGLFINISHPROC)

namespace pt::gl {

// Pastes the name after gl, so X(Clear, PFNGLCLEARPROC) becomes "extern PFNGLCLEARPROC glClear;".
// The type in a row must be the one for that very function: Load casts the loader's untyped
// pointer to it, and a mismatch would compile and then call GL with the wrong signature.
#define PT_GL_DECLARE(name, type) extern type gl##name;
// Declares one pointer for each row; the single definitions are in GlFunctions.cpp and come from
// the same list, so the two cannot drift apart. The helper macro is undefined straight after,
// while PT_GL_FUNCTIONS stays defined because GlFunctions.cpp expands it three more times.
PT_GL_FUNCTIONS(PT_GL_DECLARE)
#undef PT_GL_DECLARE

// Fills every pointer from a loader (SDL_GL_GetProcAddress); false if any is missing.
bool Load(void* (*getProc)(const char*));
// Sets every pointer back to null.
void Unload();
// True from a Load that found every entry point until the next Unload; false before the first Load
// and after a failed one. It does not tell which context is current. The backend's destroy methods
// and its destructor ask this first, since resources can outlive the context and a call through a
// null pointer would crash.
bool Loaded();

}  // namespace pt::gl
