#pragma once
// The analytics SDK (design events) and the publisher's analytics kit (game start, level
// complete, its debugger overlay).
#include <optional>
#include <string>

namespace pt {

class AnalyticsService {
 public:
  virtual ~AnalyticsService() = default;
  virtual void Initialize() = 0;
  virtual bool Initialized() const = 0;
  // One design event with one text ("Speed Increased:3").
  virtual void DesignEvent(const std::string& text) = 0;
};

// Optional parameters of a level-complete report; absent ones are not sent.
struct LevelCompleteExtras {
  std::optional<int> score;
  std::optional<float> seconds;
};

class PublisherKit {
 public:
  virtual ~PublisherKit() = default;
  virtual void GameStart() = 0;
  virtual void LevelComplete(int level, int attemptNum, const LevelCompleteExtras& extras = {}) = 0;
  // Hides the kit's debugger overlay.
  virtual void HideDebugger() = 0;
};

}  // namespace pt
