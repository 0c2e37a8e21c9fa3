/*
 * Tells registered observers when the GL context is lost, restored or destroyed, and answers
 * queries about the loaded GL. Loss and destruction run from the newest observer to the oldest, so
 * one built on an earlier one lets go first; restoration runs the other way.
 */
#include "platform/render/GpuContext.h"

#include "platform/render/GlFunctions.h"

namespace pt {

std::string GpuContext::RendererName() const {
  if (IsNull() || !gl::Loaded()) return {};
  const GLubyte* s = gl::glGetString(GL_RENDERER);
  return s ? reinterpret_cast<const char*>(s) : std::string();
}

bool GpuContext::GlLoaded() { return gl::Loaded(); }

void GpuContext::NotifyLost(bool readable) {
  std::vector<GpuContextObserver*> list = observers_;  // an observer may leave while told
  for (auto it = list.rbegin(); it != list.rend(); ++it) (*it)->ContextLost(readable);
}

void GpuContext::NotifyDestroyed() {
  std::vector<GpuContextObserver*> list;
  // Emptying the list before the calls means a second call, such as the destructor's after
  // Destroy, tells nobody twice.
  list.swap(observers_);
  for (auto it = list.rbegin(); it != list.rend(); ++it) (*it)->ContextDestroyed();
}

void GpuContext::NotifyRestored() {
  std::vector<GpuContextObserver*> list = observers_;
  for (GpuContextObserver* o : list) o->ContextRestored();
}

}  // namespace pt
