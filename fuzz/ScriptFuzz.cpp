// The script language: any text is either refused with a message naming its file and line, or
// runs (for a few frames, in a small scene with a few objects and a progress record) to an end
// or a failure whose message names its file and line. A crash, a hang, a sanitizer report or a
// runaway allocation is a failure of the fuzz run.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/playtest/script/ScriptRunner.h"
#include "game/flow/SaveManager.h"
#include "platform/core/Log.h"
#include "platform/routine/RoutineModule.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace {

constexpr int kFrames = 30;  // a script's waits beyond this are cut short

std::unique_ptr<pt::Engine> engine;

void Check(bool ok, const char* what, const std::string& message) {
  if (ok) return;
  std::fprintf(stderr, "fuzz check failed: %s: %s\n", what, message.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  using namespace pt;
  log::SetStderr(false);
  engine = std::make_unique<Engine>();
  InstallRoutines(*engine);
  engine->scenes().SetBuildList({"fuzz", "fuzz"});
  engine->scenes().SetLoader([](Scene& s, const std::string&, std::string&) {
    GameObject& shelf = s.CreateObject("Shelf");
    s.CreateObject("Crate", &shelf).Tag("Pickup");
    s.CreateObject("Crate").transform().Position({1, 2, 3});
    return true;
  });
  engine->scenes().LoadSceneNow(0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pt;
  const std::string text(reinterpret_cast<const char*>(data), size);
  ScriptRunner runner;
  std::string error;
  if (!runner.Parse(text, "fuzz.txt", error)) {
    Check(error.rfind("fuzz.txt:", 0) == 0, "a refused script names its place", error);
    return 0;
  }
  for (int i = 0; i < kFrames && !runner.Finished(); ++i) {
    runner.Tick(*engine);
    engine->Frame(1.0 / 60.0);
  }
  if (runner.Status() != 0)
    Check(runner.Message().rfind("fuzz.txt:", 0) == 0, "a failure names its place", runner.Message());
  *SaveManager::data = SaveGameData();  // the next input starts from a fresh record
  return 0;
}
