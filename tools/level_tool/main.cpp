// level_tool IN.json OUT.json      writes the level scene laid out from a level description
// level_tool --check IN.json OUT.json   exits 1 when OUT is not what IN builds (nothing written)
// level_tool [--check] --kits KITS.json TEMPLATES/   the kit templates of KITS.json, written to
//   (or checked against) TEMPLATES/<kit>.json
// Exit status: 0 done (or up to date), 1 out of date, 2 bad description or unreadable file.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/level_tool/KitBuilder.h"
#include "tools/level_tool/LevelBuilder.h"

namespace {

bool ReadText(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

int Usage() {
  std::fputs(
      "usage: level_tool [--check] LEVEL_DESCRIPTION.json SCENE.json\n"
      "       level_tool [--check] --kits KITS.json TEMPLATES_DIR\n",
      stderr);
  return 2;
}

bool WriteText(const std::string& path, const std::string& text) {
  std::ofstream o(path, std::ios::binary | std::ios::trunc);
  return o && (o << text) && o.flush();
}

// Writes (or checks) every kit template the description makes.
int Kits(const std::string& in, const pt::Json& desc, const std::string& dir, bool check) {
  std::vector<pt::levels::KitTemplate> kits;
  std::string error;
  if (!pt::levels::BuildKitTemplates(desc, in, kits, error)) {
    std::fprintf(stderr, "level_tool: %s\n", error.c_str());
    return 2;
  }
  int stale = 0;
  for (const auto& k : kits) {
    const std::string path = dir + "/" + k.name + ".json", built = pt::levels::WriteTemplateText(k.document);
    if (check) {
      std::string current;
      if (!ReadText(path, current) || current != built) {
        std::fprintf(stderr, "level_tool: %s is out of date with %s; run level_tool --kits %s %s\n", path.c_str(),
                     in.c_str(), in.c_str(), dir.c_str());
        stale = 1;
      }
    } else if (!WriteText(path, built)) {
      std::fprintf(stderr, "level_tool: %s: cannot write the file\n", path.c_str());
      return 2;
    }
  }
  return stale;
}

}  // namespace

int main(int argc, char** argv) {
  bool check = false;
  int first = 1;
  if (argc > 1 && std::string(argv[1]) == "--check") {
    check = true;
    first = 2;
  }
  bool kits = false;
  if (argc > first && std::string(argv[first]) == "--kits") {
    kits = true;
    ++first;
  }
  if (argc - first != 2) return Usage();
  const std::string in = argv[first], out = argv[first + 1];
  std::string text;
  if (!ReadText(in, text)) {
    std::fprintf(stderr, "level_tool: %s: cannot read the file\n", in.c_str());
    return 2;
  }
  pt::Json desc;
  try {
    desc = pt::Json::parse(text);
  } catch (const pt::Json::exception& e) {
    std::fprintf(stderr, "level_tool: %s: malformed JSON (%s)\n", in.c_str(), e.what());
    return 2;
  }
  if (kits) return Kits(in, desc, out, check);
  pt::Json scene;
  std::string error;
  if (!pt::levels::BuildLevelScene(desc, in, scene, error)) {
    std::fprintf(stderr, "level_tool: %s\n", error.c_str());
    return 2;
  }
  const std::string built = pt::levels::WriteSceneText(scene);
  if (check) {
    std::string current;
    if (!ReadText(out, current)) {
      std::fprintf(stderr, "level_tool: %s: missing; run level_tool %s %s\n", out.c_str(), in.c_str(), out.c_str());
      return 1;
    }
    if (current != built) {
      std::fprintf(stderr, "level_tool: %s is out of date with %s; run level_tool %s %s\n", out.c_str(), in.c_str(),
                   in.c_str(), out.c_str());
      return 1;
    }
    return 0;
  }
  if (!WriteText(out, built)) {
    std::fprintf(stderr, "level_tool: %s: cannot write the file\n", out.c_str());
    return 2;
  }
  return 0;
}
