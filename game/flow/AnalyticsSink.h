#pragma once
// Analytics from the flow folder, which sits below the services object: PluginsManager
// installs itself here when created, and without a live one nothing is sent (as with every
// other caller of PluginsManager::LogEvent).
#include <functional>
#include <string>

namespace pt {

struct AnalyticsSink {
  static inline std::function<void(const std::string&)> logEvent;
  static void Log(const std::string& eventName) {
    if (logEvent) logEvent(eventName);
  }
};

}  // namespace pt
