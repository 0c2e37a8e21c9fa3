// SDL stays inside the platform backend: no source outside platform/sdl includes an SDL header
// (the tests that synthesise SDL events for the backend live in tests/platform/sdl, and the
// real-window test in tests/window), and no build file outside platform/sdl links SDL (but the
// tests' own, for those tests).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace pt {
namespace {

namespace fs = std::filesystem;

bool Under(const fs::path& rel, const std::string& folder) { return rel.generic_string().rfind(folder, 0) == 0; }

// "path:line: text" of every line of the tree's files with `ext` (outside `allowed`) that
// matches `pattern`.
std::vector<std::string> Offenders(const std::vector<std::string>& exts, const std::regex& pattern,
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
        if (std::regex_search(line, pattern)) found.push_back(rel.generic_string() + ":" + std::to_string(n) + ": " + line);
    }
  }
  return found;
}

TEST(SdlConfinementTest, OnlyThePlatformBackendIncludesSdl) {
  // SDL's own headers, and ImGui's SDL binding, which includes them.
  const std::regex include(R"(^\s*#\s*include\s*[<"]((SDL2/)?SDL[A-Za-z0-9_]*|imgui_impl_sdl[A-Za-z0-9_]*)\.h[>"])");
  auto found = Offenders({".cpp", ".h"}, include, {"platform/sdl/", "tests/platform/sdl/", "tests/window/"});
  std::string list;
  for (const std::string& f : found) list += "\n  " + f;
  EXPECT_TRUE(found.empty()) << "SDL included outside platform/sdl:" << list;
}

TEST(SdlConfinementTest, OnlyThePlatformBackendLinksSdl) {
  const std::regex sdl(R"(PkgConfig::SDL2|IMPORTED_TARGET sdl2)");
  auto found = Offenders({"CMakeLists.txt", ".cmake"}, sdl, {"platform/sdl/", "tests/CMakeLists.txt"});
  std::string list;
  for (const std::string& f : found) list += "\n  " + f;
  EXPECT_TRUE(found.empty()) << "SDL linked outside platform/sdl:" << list;
}

}  // namespace
}  // namespace pt
