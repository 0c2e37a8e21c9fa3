#pragma once
// The debug overlay (F1) over the window's frame: frame figures, a scene inspector and the
// panels registered with the RenderSystem. Lives with the window; headless runs have none.
// The window's backend feeds it events and the display size through its UI binding
// (DebugOverlayPlatform); the overlay draws with GL.
#include <memory>

#include "platform/render/GpuContext.h"

namespace pt {

class Engine;

// The window backend's half of the overlay's UI: started once the UI context exists, asked to
// begin each frame (display size, pointer, keys), stopped before the UI context goes.
class DebugOverlayPlatform {
 public:
  virtual ~DebugOverlayPlatform() = default;
  virtual bool Init() = 0;
  virtual void NewFrame() = 0;
  virtual void Shutdown() = 0;
};

class DebugOverlay final : public GpuContextObserver {
 public:
  DebugOverlay();
  ~DebugOverlay() override;
  // Starts the UI on the window's context; false (with a logged message) if it cannot.
  bool Init(GpuContext& context, DebugOverlayPlatform& platform);
  void Shutdown();
  bool Visible() const { return visible_; }
  void Visible(bool v) { visible_ = v; }
  // Whether the overlay takes the pointer (it is over a panel) or the keys (a text field has
  // focus) now, so the game should not see them; false while hidden.
  bool WantsPointer() const;
  bool WantsKeys() const;
  // Draws over the finished frame, before it is shown.
  void Draw(Engine& engine);
  // The UI's GL objects go with a lost context and are made again in the new one.
  void ContextLost(bool readable) override;
  void ContextRestored() override;
  void ContextDestroyed() override { Shutdown(); }

 private:
  struct State;
  std::unique_ptr<State> state_;
  GpuContext* context_ = nullptr;
  DebugOverlayPlatform* platform_ = nullptr;
  bool visible_ = false;
  bool ready_ = false;
};

}  // namespace pt
