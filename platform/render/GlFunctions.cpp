/*
 * Defines the GL pointers and fills them all or not at all. Load logs each missing name and goes
 * on to the next, then has Unload null the whole set if one was missing.
 */
#include "platform/render/GlFunctions.h"

#include <string>

#include "platform/core/Log.h"

namespace pt::gl {

#define PT_GL_DEFINE(name, type) type gl##name = nullptr;
PT_GL_FUNCTIONS(PT_GL_DEFINE)
#undef PT_GL_DEFINE

namespace {
bool loaded = false;
}

bool Load(void* (*getProc)(const char*)) {
  bool ok = true;
// The adjacent literals join, so the row for Clear asks the loader for "glClear".
#define PT_GL_LOAD(name, type)                                     \
  gl##name = reinterpret_cast<type>(getProc("gl" #name));          \
  if (!gl##name) {                                                 \
    log::Error(std::string("GL entry point missing: gl") + #name); \
    ok = false;                                                    \
  }
  PT_GL_FUNCTIONS(PT_GL_LOAD)
#undef PT_GL_LOAD
  loaded = ok;
  if (!ok) Unload();
  return ok;
}

void Unload() {
#define PT_GL_CLEAR(name, type) gl##name = nullptr;
  PT_GL_FUNCTIONS(PT_GL_CLEAR)
#undef PT_GL_CLEAR
  loaded = false;
}

bool Loaded() { return loaded; }

}  // namespace pt::gl
