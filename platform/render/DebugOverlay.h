#pragma once
// The debug overlay (F1) over the window's frame: frame figures, a scene inspector and the
// panels registered with the RenderSystem. Lives with the window; headless runs have none.
#include <memory>

namespace pt {

class Engine;
class GpuContext;

class DebugOverlay {
 public:
  DebugOverlay();
  ~DebugOverlay();
  // Starts the UI on the window's context; false (with a logged message) if it cannot.
  bool Init(GpuContext& context);
  void Shutdown();
  bool Visible() const { return visible_; }
  void Visible(bool v) { visible_ = v; }
  // Feeds one SDL event (a pointer to it). True when the overlay takes it (the pointer is
  // over a panel, or a text field has focus), so the game should not see it.
  bool HandleSdlEvent(const void* event);
  // Draws over the finished frame, before it is shown.
  void Draw(Engine& engine);

 private:
  struct State;
  std::unique_ptr<State> state_;
  bool visible_ = false;
  bool ready_ = false;
};

}  // namespace pt
