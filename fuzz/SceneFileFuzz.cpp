// The scene-file loader: any text either builds a scene or is refused with a message that names
// the file, and the engine keeps running either way. A probe component has one field of every
// kind the loader reads (numbers, flags, text, vectors, colours, enums, object and component
// references, lists of structs, templates), and two small templates exist to instantiate.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/core/Log.h"
#include "platform/data/AssetDatabase.h"
#include "platform/data/Reflect.h"
#include "platform/routine/RoutineModule.h"
#include "platform/scene/Engine.h"

namespace pt {

enum class ProbeKind { Car, Bus };
template <>
struct EnumNames<ProbeKind> {
  static const std::vector<std::string>& Get() {
    static const std::vector<std::string> n = {"Car", "Bus"};
    return n;
  }
};

namespace {

struct ProbeItem {
  float gain = 0;
  Color color;
  std::vector<Ref<GameObject>> bodies;
  static void Reflect(Fields<ProbeItem>& f) {
    f.Field("gain", &ProbeItem::gain).Field("color", &ProbeItem::color).Field("bodies", &ProbeItem::bodies);
  }
};

struct Probe : Component {
  int32_t count = 0;
  float speed = 0;
  bool flag = false;
  std::string label;
  Vec2 size{0};
  Vec3 offset{0};
  Vec4 rect{0};
  Quat turn{1, 0, 0, 0};
  Color tint;
  ProbeKind kind = ProbeKind::Car;
  Ref<GameObject> target;
  Ref<Probe> peer;
  std::vector<ProbeItem> items;
  std::vector<int32_t> numbers;
  TemplateRef spawn;
  static void Reflect(Fields<Probe>& f) {
    f.Field("count", &Probe::count)
        .Field("speed", &Probe::speed)
        .Field("flag", &Probe::flag)
        .Field("label", &Probe::label)
        .Field("size", &Probe::size)
        .Field("offset", &Probe::offset)
        .Field("rect", &Probe::rect)
        .Field("turn", &Probe::turn)
        .Field("tint", &Probe::tint)
        .Field("kind", &Probe::kind)
        .Field("target", &Probe::target)
        .Field("peer", &Probe::peer)
        .Field("items", &Probe::items)
        .Field("numbers", &Probe::numbers)
        .Field("spawn", &Probe::spawn);
  }
};

struct World {
  std::filesystem::path root;
  std::unique_ptr<Engine> engine;
  std::unique_ptr<AssetDatabase> assets;
  std::string text;  // the input being loaded
};

World* world = nullptr;

void WriteFile(const std::filesystem::path& p, const char* text) { std::ofstream(p) << text; }

}  // namespace
}  // namespace pt

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  using namespace pt;
  log::SetStderr(false);
  ComponentRegistry::Get().Add<Probe>("Probe");
  world = new World;
  world->root = std::filesystem::temp_directory_path() / ("pt_fuzz_scene_" + std::to_string(::getpid()));
  std::filesystem::create_directories(world->root / "scenes");
  std::filesystem::create_directories(world->root / "templates");
  WriteFile(world->root / "templates/crate.json",
            R"({"object": {"name": "Crate", "components": [{"type": "Probe", "fields": {"count": 7}}],
                "children": [{"name": "Lid", "position": [0, 1, 0]}]}})");
  WriteFile(world->root / "templates/stack.json",
            R"({"object": {"name": "Stack", "template": "crate", "children": [{"template": "crate"}]}})");
  world->engine = std::make_unique<Engine>();
  InstallRoutines(*world->engine);
  world->assets = std::make_unique<AssetDatabase>(world->root.string());
  SceneManager& scenes = world->engine->scenes();
  scenes.SetBuildList({"fuzz"});
  scenes.SetLoader([](Scene& s, const std::string&, std::string& err) {
    return world->assets->LoadSceneText(s, world->text, "fuzz.json", err);
  });
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(world->root, ec);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pt;
  world->text.assign(reinterpret_cast<const char*>(data), size);
  SceneManager& scenes = world->engine->scenes();
  if (!scenes.LoadSceneNow(0)) {
    const std::string& err = scenes.LastError();
    if (err.empty()) {
      std::fprintf(stderr, "fuzz check failed: a refused scene gave no message\n");
      std::abort();
    }
  }
  // The engine goes on with whatever was built (or the empty scene a failed load leaves).
  if (!world->engine->Frame(1.0 / 60.0)) {
    std::fprintf(stderr, "fuzz check failed: a frame failed after the load: %s\n", scenes.LastError().c_str());
    std::abort();
  }
  return 0;
}
