#pragma once
// Performance settings and per-frame figures of the renderer.
#include <string>

namespace pt {

struct RenderSettings {
  // The frame is rendered at this share of the window size, then scaled up; (0, 1].
  float resolutionScale = 1.0f;
  // Frames per second the main loop caps at; 0 for no cap (the window paces by it).
  int targetFrameRate = 60;
  // 0 low (no shadows, at most 2 local lights a pixel), 1 medium (512 shadow map), 2 high (1024
  // shadow map); one shadow sample a pixel either way.
  int qualityLevel = 2;
  // Seconds without input before the screen may sleep; -1 never (only stored on desktop).
  int sleepTimeout = -1;
};

struct FrameStats {
  int drawCalls = 0;        // every draw submitted: scene, shadow, blits, debug lines
  int shadowDrawCalls = 0;  // of which in the shadow pass
  int triangles = 0;        // triangles submitted by scene and shadow draws (instances counted)
  int itemsDrawn = 0;       // draw items that passed culling in colour passes
  int itemsCulled = 0;      // draw items left out by layer or frustum in colour passes
  int blits = 0;
  int cameras = 0;
  int debugLines = 0;
};

}  // namespace pt
