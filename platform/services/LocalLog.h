#pragma once
// Log lines of the local stand-ins of the services. Each line says that the service is local
// and that nothing leaves the machine: "attribution (local): started ...; nothing is sent".
#include <string>
#include <string_view>

#include "platform/core/Log.h"

namespace pt {

inline std::string LocalServiceLine(std::string_view service, std::string_view what) {
  std::string line(service);
  line += " (local): ";
  line += what;
  line += "; nothing is sent";
  return line;
}

inline void LogLocalService(std::string_view service, std::string_view what, LogLevel level = LogLevel::Info) {
  log::Write(level, LocalServiceLine(service, what));
}

}  // namespace pt
