#pragma once
// Screen capture to a named PNG file, written once the current frame has been drawn.
#include <string>

namespace pt {

class ScreenCapture {
 public:
  // Headless runs draw nothing: the request is dropped with a warning.
  static void CaptureScreenshot(const std::string& path);
};

}  // namespace pt
