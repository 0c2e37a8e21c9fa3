// SDL stays inside the platform backend: no source outside platform/sdl includes an SDL header
// (the tests that synthesise SDL events for the backend live in tests/platform/sdl, and the
// real-window test in tests/window), and no build file outside platform/sdl links SDL (but the
// tests' own, for those tests).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace pt {
namespace {

namespace fs = std::filesystem;

bool Under(const fs::path& rel, const std::string& folder) { return rel.generic_string().rfind(folder, 0) == 0; }

// An #include of one of SDL's own headers (<SDL.h>, <SDL2/SDL_video.h>, "SDL_events.h") or of
// ImGui's SDL binding, which includes them.
bool IncludesSdl(const std::string& line) {
  size_t i = line.find_first_not_of(" \t");
  if (i == std::string::npos || line[i] != '#') return false;
  i = line.find_first_not_of(" \t", i + 1);
  if (i == std::string::npos || line.compare(i, 7, "include") != 0) return false;
  i = line.find_first_not_of(" \t", i + 7);
  if (i == std::string::npos || (line[i] != '<' && line[i] != '"')) return false;
  std::string name = line.substr(i + 1);
  if (name.rfind("SDL2/", 0) == 0) name = name.substr(5);
  return name.rfind("SDL", 0) == 0 || name.rfind("imgui_impl_sdl", 0) == 0;
}

bool LinksSdl(const std::string& line) {
  return line.find("PkgConfig::SDL2") != std::string::npos || line.find("IMPORTED_TARGET sdl2") != std::string::npos;
}

// "path:line: text" of every line of the tree's files with `ext` (outside `allowed`) that
// `matches`.
std::vector<std::string> Offenders(const std::vector<std::string>& exts, bool (*matches)(const std::string&),
                                   const std::vector<std::string>& allowed) {
  const fs::path root = PT_SOURCE_DIR;
  std::vector<std::string> found;
  for (const char* top : {"app", "platform", "game", "tools", "bench", "fuzz", "tests", "cmake"}) {
    if (!fs::exists(root / top)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
      if (!entry.is_regular_file()) continue;
      const fs::path rel = fs::relative(entry.path(), root);
      const std::string name = rel.filename().string();
      bool wanted = false;
      for (const std::string& e : exts) wanted = wanted || (name.size() >= e.size() && name.ends_with(e));
      bool exempt = false;
      for (const std::string& a : allowed) exempt = exempt || Under(rel, a);
      if (!wanted || exempt) continue;
      std::ifstream in(entry.path());
      std::string line;
      for (int n = 1; std::getline(in, line); ++n)
        if (matches(line)) found.push_back(rel.generic_string() + ":" + std::to_string(n) + ": " + line);
    }
  }
  return found;
}

TEST(SdlConfinementTest, OnlyThePlatformBackendIncludesSdl) {
  auto found = Offenders({".cpp", ".h"}, IncludesSdl, {"platform/sdl/", "tests/platform/sdl/", "tests/window/"});
  std::string list;
  for (const std::string& f : found) list += "\n  " + f;
  EXPECT_TRUE(found.empty()) << "SDL included outside platform/sdl:" << list;
}

TEST(SdlConfinementTest, OnlyThePlatformBackendLinksSdl) {
  auto found = Offenders({"CMakeLists.txt", ".cmake"}, LinksSdl, {"platform/sdl/", "tests/CMakeLists.txt"});
  std::string list;
  for (const std::string& f : found) list += "\n  " + f;
  EXPECT_TRUE(found.empty()) << "SDL linked outside platform/sdl:" << list;
}

}  // namespace
}  // namespace pt
