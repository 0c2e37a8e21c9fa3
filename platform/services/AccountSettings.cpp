/*
 * Reads the account settings from a JSON file and accepts them only as a whole. The bytes are read
 * with a size cap, parsed, and checked against a table giving each setting's name, target, exact
 * length and allowed characters; then unknown names are refused. The caller's struct is written
 * only after every check has passed, so a failure leaves it as it was.
 */
#include "platform/services/AccountSettings.h"

#include <cstdint>
#include <vector>

#include "platform/core/AssetReader.h"
#include "platform/data/Json.h"
#include "platform/core/SafeFile.h"

namespace pt {
namespace {

constexpr size_t kMaxAccountSettingsBytes = 64 * 1024;

// An empty string passes, so the caller's length check is what refuses it.
bool AllOf(const std::string& s, bool (*ok)(char)) {
  for (char c : s)
    if (!ok(c)) return false;
  return true;
}
bool KeyChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}
bool TokenChar(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }
bool HexChar(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

}  // namespace

bool LoadAccountSettings(const std::string& path, AccountSettings& out, std::string& error) {
  // A regular file only (a link to one is fine: asset folders are often linked); the read
  // never blocks and is capped.
  std::string bytes;
  std::string why;
  if (!AssetReader::Current().Read(path, kMaxAccountSettingsBytes, bytes, why)) {
    error = why + " (the account settings)";
    return false;
  }
  Json j;
  try {
    // The last argument turns parse exceptions off: malformed text gives a discarded value. The
    // catch maps what is still thrown to the same value, so one test below handles both.
    j = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
  } catch (const std::exception&) {
    j = Json::value_t::discarded;
  }
  if (j.is_discarded() || !j.is_object()) {
    error = path + ": not a JSON object";
    return false;
  }
  AccountSettings s;
  // The slots point into s, so a checked value lands straight in its field.
  struct Entry {
    const char* name;
    std::string* slot;
    size_t length;
    bool (*ok)(char);
  } entries[] = {
      {"adSdkKey", &s.adSdkKey, 86, KeyChar},
      {"attributionAppToken", &s.attributionAppToken, 12, TokenChar},
      {"bannerID_Android", &s.bannerID_Android, 16, HexChar},
      {"interstitialID_Android", &s.interstitialID_Android, 16, HexChar},
      {"rvID_Android", &s.rvID_Android, 16, HexChar},
      {"bannerID_iOS", &s.bannerID_iOS, 16, HexChar},
      {"interstitialID_iOS", &s.interstitialID_iOS, 16, HexChar},
      {"rvID_iOS", &s.rvID_iOS, 16, HexChar},
  };
  for (auto& e : entries) {
    // The contains test comes first because indexing a missing name would insert it into j.
    if (!j.contains(e.name) || !j[e.name].is_string()) {
      error = path + ": setting '" + e.name + "' is missing or not a string";
      return false;
    }
    *e.slot = j[e.name].get<std::string>();
    if (e.slot->size() != e.length || !AllOf(*e.slot, e.ok)) {
      error = path + ": setting '" + e.name + "' must be " + std::to_string(e.length) + " characters of its kind";
      return false;
    }
  }
  // A misspelt or surplus name is an error too; only "comment" is let through, with a value of any
  // type.
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool known = it.key() == "comment";
    for (auto& e : entries) known = known || it.key() == e.name;
    if (!known) {
      error = path + ": unknown setting '" + it.key() + "'";
      return false;
    }
  }
  out = std::move(s);
  return true;
}

}  // namespace pt
