#pragma once
// Performance settings the start-up applies: quality level, resolution, target frame rate,
// screen sleep time-out, and the device identifier.
#include <string>

namespace pt {

class PerformanceSettings {
 public:
  // 0 low (no shadows), 1 medium, 2 high; clamped.
  static int QualityLevel();
  static void QualityLevel(int level);
  // Frames per second the loop aims for; 0 or less: no cap.
  static int TargetFrameRate();
  static void TargetFrameRate(int fps);
  // Asks the window for a new size (pixels); the offscreen and headless sizes are fixed.
  static void SetResolution(int width, int height);
  // Share of the window size the frame is drawn at, (0, 1].
  static float RenderScale();
  static void RenderScale(float scale);
  // Seconds before the screen may sleep; -1 never. Stored only: desktops manage their own.
  static int SleepTimeout();
  static void SleepTimeout(int seconds);
  // A stable identifier of this device (hashed machine id), never empty.
  static std::string DeviceIdentifier();
};

}  // namespace pt
