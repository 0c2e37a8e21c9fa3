#pragma once
// The publisher's account settings of the services, read from assets/config/services.json.
// They are never written to a log.
#include <string>

namespace pt {

struct AccountSettings {
  std::string adSdkKey;             // 86 characters: letters, digits, '-' and '_'
  std::string attributionAppToken;  // 12 characters: lowercase letters and digits
  // Ad unit identifiers, 16 lowercase hexadecimal digits each.
  std::string bannerID_Android, interstitialID_Android, rvID_Android;
  std::string bannerID_iOS, interstitialID_iOS, rvID_iOS;
};

// Reads and checks the file. False with a message naming the file and the setting (never its
// value) when it is missing or malformed.
bool LoadAccountSettings(const std::string& path, AccountSettings& out, std::string& error);

}  // namespace pt
