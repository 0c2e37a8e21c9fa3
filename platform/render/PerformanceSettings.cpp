#include "platform/render/PerformanceSettings.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/SafeFile.h"
#include "platform/render/RenderSystem.h"

namespace pt {
namespace {
// Values set here are not copied to a render system that starts later.
RenderSettings g_fallback;  // used when no render system runs
RenderSettings& Settings() {
  RenderSystem* s = RenderSystem::Find();
  return s ? s->renderer().Settings() : g_fallback;
}
}  // namespace

int PerformanceSettings::QualityLevel() { return Settings().qualityLevel; }
void PerformanceSettings::QualityLevel(int level) { Settings().qualityLevel = std::clamp(level, 0, 2); }
int PerformanceSettings::TargetFrameRate() { return Settings().targetFrameRate; }
void PerformanceSettings::TargetFrameRate(int fps) { Settings().targetFrameRate = std::max(fps, 0); }

void PerformanceSettings::SetResolution(int width, int height) {
  RenderSystem* s = RenderSystem::Find();
  // Without a callback, or with a size that is not positive, the request is silently dropped.
  if (s && s->onResolutionRequest && width > 0 && height > 0) s->onResolutionRequest(width, height);
}

float PerformanceSettings::RenderScale() { return Settings().resolutionScale; }
void PerformanceSettings::RenderScale(float scale) { Settings().resolutionScale = std::clamp(scale, 0.1f, 1.0f); }
int PerformanceSettings::SleepTimeout() { return Settings().sleepTimeout; }
// Not clamped, so that -1 keeps its meaning.
void PerformanceSettings::SleepTimeout(int seconds) { Settings().sleepTimeout = seconds; }

std::string PerformanceSettings::DeviceIdentifier() {
  // FNV-1a of the machine id, so the raw id never leaves the machine.
  // A system file, so a link is followed; 33 bytes is its size (32 hex digits and a newline).
  std::string id, error;
  ReadWholeFile("/etc/machine-id", 64, id, error, true);
  id = id.substr(0, id.find('\n'));
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : id) h = (h ^ c) * 1099511628211ull;
  char buf[32];
  std::snprintf(buf, sizeof buf, "desktop-%016llx", static_cast<unsigned long long>(h));
  return buf;
}

}  // namespace pt
