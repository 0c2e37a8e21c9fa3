/*
 * Turns JSON scene text, templates and build lists into live objects and checks the result, or
 * checks that bad input is refused with a message naming the place. A sample component supplies
 * fields of many kinds; its Reflect function ties the JSON keys to its members. The fixture
 * registers it, makes a temporary assets folder holding one template, and opens a database on that
 * folder. Scene text then passes through the fixture's Load, which ends construction by finishing
 * or abandoning it. A scene keeps its objects for the whole test, so a second load in the same
 * test adds to what the first one made.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/data/AssetDatabase.h"
#include "platform/core/Log.h"
#include "platform/data/Reflect.h"
#include "platform/scene/Layers.h"
#include "support/EngineFixture.h"
#include "support/SampleLayers.h"

namespace pt {

enum class Kind { Car, Bus };
// The names stand in enumerator order: "Bus" at index 1 reads as Kind::Bus, whose value is 1. A
// new enumerator needs its name at the matching position. The unknown-value message lists these
// names in the same order.
template <>
struct EnumNames<Kind> {
  static const std::vector<std::string>& Get() {
    static const std::vector<std::string> n = {"Car", "Bus"};
    return n;
  }
};

namespace {

// A plain struct, not a component, held in a list by Sample. It covers reflection one level down:
// a color given as text, and a list of references that must be resolved inside a list item.
struct Upgrade {
  float gain = 0;
  Color color;
  std::vector<Ref<GameObject>> visibleBodies;
  static void Reflect(Fields<Upgrade>& f) {
    f.Field("gain", &Upgrade::gain).Field("color", &Upgrade::color).Field("visibleBodies", &Upgrade::visibleBodies);
  }
};

// The defaults matter to the tests: count starts at 3, so a 7 can only have come from the template
// and a 5 only from the scene text.
struct Sample : Component {
  int32_t count = 3;
  float speed = 4;
  bool flag = false;
  std::string label = "x";
  Vec3 offset{0};
  Kind kind = Kind::Car;
  Ref<GameObject> target;
  Ref<Sample> peer;
  std::vector<Upgrade> upgrades;
  TemplateRef spawn;
  float load = 0;  // run-time state
  // Field entries may be set from scene files. The State entry can be read and written on a live
  // component by name, but a scene file that sets it is refused.
  static void Reflect(Fields<Sample>& f) {
    f.Field("count", &Sample::count)
        .Field("speed", &Sample::speed)
        .Field("flag", &Sample::flag)
        .Field("label", &Sample::label)
        .Field("offset", &Sample::offset)
        .Field("kind", &Sample::kind)
        .Field("target", &Sample::target)
        .Field("peer", &Sample::peer)
        .Field("upgrades", &Sample::upgrades)
        .Field("spawn", &Sample::spawn)
        .State("load", &Sample::load);
  }
};

class SceneFileTest : public test::EngineTest {
 protected:
  // Layers and the component type come first, since scene text names both "Player" and "Sample".
  // The constructor runs for each test, so it relies on a repeated registration under the same
  // name changing nothing. The process id in the folder name keeps test processes running side by
  // side out of each other's files.
  SceneFileTest() {
    test::AssignSampleLayers();
    ComponentRegistry::Get().Add<Sample>("Sample");
    root = std::filesystem::temp_directory_path() / ("pt_scene_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "scenes");
    std::filesystem::create_directories(root / "templates");
    Write("templates/crate.json",
          R"({"object": {"name": "Crate", "tag": "Pickup", "components": [{"type": "Sample", "fields": {"count": 7}}],
              "children": [{"name": "Lid", "position": [0, 1, 0]}]}})");
    db = std::make_unique<AssetDatabase>(root.string());
  }
  ~SceneFileTest() override { std::filesystem::remove_all(root); }
  // The stream is a temporary, closed at the end of the statement, so the text is on disk before
  // the next call reads it. The subfolder must already exist.
  void Write(const std::string& rel, const std::string& text) { std::ofstream(root / rel) << text; }
  // Loads text into the fixture's scene between the construction calls. On failure the half-built
  // objects are abandoned, which is what lets the malformed cases expect an unchanged object
  // count. "level_9.json" is only the name that messages carry; no such file is written.
  bool Load(const std::string& text, std::string& err) {
    scene().BeginConstruction();
    bool ok = db->LoadSceneText(scene(), text, "level_9.json", err);
    if (ok) {
      scene().FinishConstruction();
    } else {
      scene().AbandonConstruction();
    }
    return ok;
  }
  std::filesystem::path root;
  std::unique_ptr<AssetDatabase> db;
};

TEST_F(SceneFileTest, FieldsReferencesAndTemplatesLoad) {
  std::string err;
  // References point forward on purpose: object 1 names object 2 by id and by name, and object 2
  // names a part of object 3, whose children exist only once its template is expanded. Resolving
  // each reference as it is read would fail here.
  ASSERT_TRUE(Load(R"({"objects": [
    {"id": 1, "name": "Truck", "tag": "Player", "layer": "Player", "position": [1, 2, 3], "rotation": [0, 90, 0],
     "components": [{"type": "Sample", "fields": {
        "count": 5, "speed": 2.5, "flag": true, "label": "hi", "offset": [0, 1, 0], "kind": "Bus",
        "target": 2, "peer": "Other", "spawn": "crate",
        "upgrades": [{"gain": 0.5, "color": "#FF8000", "visibleBodies": [2, "Other"]}]}}]},
    {"id": 2, "name": "Other", "components": [{"type": "Sample", "enabled": false,
     "fields": {"target": "Crate A/Lid"}}]},
    {"id": 3, "template": "crate", "name": "Crate A", "position": [5, 0, 0],
     "components": [{"type": "Sample", "fields": {"label": "override"}}]}
  ]})",
                   err))
      << err;
  GameObject* truck = scenes().FindByName("Truck");
  ASSERT_NE(truck, nullptr);
  auto* s = truck->GetComponent<Sample>();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->count, 5);
  EXPECT_TRUE(s->flag);
  EXPECT_EQ(s->kind, Kind::Bus);
  EXPECT_EQ(s->target->Name(), "Other");
  // "peer" names an object in the text but refers to its Sample component, so the component's
  // owner must be the object that "target" found by id.
  EXPECT_EQ(&s->peer->gameObject(), s->target.Get());
  ASSERT_EQ(s->upgrades.size(), 1u);
  EXPECT_EQ(s->upgrades[0].visibleBodies.size(), 2u);
  // The green byte of #FF8000 is 0x80, which is 128 of 255, about 0.502.
  EXPECT_NEAR(s->upgrades[0].color.g, 128 / 255.0f, 1e-6);
  // A yaw of 90 degrees turns forward (+z) to +x, so the x part of the direction is 1.
  EXPECT_NEAR(truck->transform().Forward().x, 1, 1e-5);
  EXPECT_EQ(truck->Layer(), Layers::IndexOf("Player"));
  EXPECT_FALSE(s->target->GetComponent<Sample>()->Enabled());
  GameObject* crate = scenes().FindByName("Crate A");
  ASSERT_NE(crate, nullptr);
  EXPECT_EQ(crate->Tag(), "Pickup");
  EXPECT_EQ(crate->GetComponents<Sample>().size(), 1u);  // overridden, not added twice
  // The instance sets only the label, so the template's count of 7 stays: overrides merge field by
  // field instead of replacing the component.
  EXPECT_EQ(crate->GetComponent<Sample>()->count, 7);
  EXPECT_EQ(crate->GetComponent<Sample>()->label, "override");
  // The lid's local (0, 1, 0) is added to the instance's position (5, 0, 0).
  EXPECT_EQ(crate->Child(0)->transform().Position(), Vec3(5, 1, 0));
  // A path reaches a part of a template instance.
  EXPECT_EQ(s->target->GetComponent<Sample>()->target.Get(), crate->Child(0));
  std::string pathErr;
  // This load fails in the scene that still holds the truck, and s is used again below, so
  // abandoning it must remove only the objects this load made.
  EXPECT_FALSE(Load(R"({"objects": [{"template": "crate", "name": "C"},
    {"name": "X", "components": [{"type": "Sample", "fields": {"target": "C/Hinge"}}]}]})",
                    pathErr));
  EXPECT_NE(pathErr.find("no object named \"C/Hinge\""), std::string::npos) << pathErr;
  ASSERT_TRUE(s->spawn);
  GameObject* spawned = scenes().Instantiate(*s->spawn, Vec3(0, 0, 9), kIdentity);
  ASSERT_NE(spawned, nullptr);
  EXPECT_EQ(spawned->GetComponent<Sample>()->count, 7);
}

// Each type is registered once: again under its name changes nothing; a second name for it, or
// its name for another type, is a contract breach and the first registration stays.
struct OtherSample : Component {};

// A contract breach logs an error and carries on when NDEBUG is defined, and ends the process
// otherwise, hence the two branches. The death check runs its statement in a child process, so the
// registry used by later tests is untouched.
TEST_F(SceneFileTest, ComponentTypesRegisterOnce) {
  auto& reg = ComponentRegistry::Get();
  const ComponentType* first = reg.Find("Sample");
  ASSERT_NE(first, nullptr);
  reg.Add<Sample>("Sample");
  EXPECT_EQ(reg.Find("Sample"), first);
#ifdef NDEBUG
  std::vector<std::string> errors;
  {
    log::ScopedSink sink([&](LogLevel level, std::string_view line) {
      if (level == LogLevel::Error) errors.emplace_back(line);
    });
    reg.Add<Sample>("SampleAgain");
    reg.Add<OtherSample>("Sample");
  }
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("component \"Sample\" registered again as \"SampleAgain\""), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("component name \"Sample\" registered again for another type"), std::string::npos)
      << errors[1];
  EXPECT_EQ(reg.Find("SampleAgain"), nullptr);
  EXPECT_EQ(reg.Find("Sample"), first);
  // The refused type must not be reachable by its type index either, or the lookups by name and by
  // type would disagree.
  EXPECT_EQ(reg.Find(std::type_index(typeid(OtherSample))), nullptr);
#else
  EXPECT_DEATH(reg.Add<Sample>("SampleAgain"), "");
#endif
}

TEST_F(SceneFileTest, MalformedFilesGiveOneMessageNamingThePlace) {
  // Each text holds one mistake, and the message must lead to it. In the syntax case the second
  // line is two spaces and then {"name": "A",,}: the first comma is at column 15 and the stray one
  // at 16, the column reported.
  struct Case {
    const char* what;
    const char* text;
    const char* message;  // a part of the expected message
  } cases[] = {
      {"syntax", "{\"objects\": [\n  {\"name\": \"A\",,}\n]}", "level_9.json: line 2, column 16: malformed JSON"},
      {"no objects", R"({"things": []})", "level_9.json: expected an object with an \"objects\" list"},
      {"unknown type", R"({"objects": [{"id": 4, "name": "A", "components": [{"type": "Nope"}]}]})",
       "level_9.json: object \"A\" (id 4), component Nope: unknown component type"},
      {"unknown field", R"({"objects": [{"name": "A", "components": [{"type": "Sample", "fields": {"sped": 1}}]}]})",
       "object \"A\", component Sample, field \"sped\": no such field"},
      {"wrong type", R"({"objects": [{"name": "A", "components": [{"type": "Sample", "fields": {"speed": "fast"}}]}]})",
       "component Sample, field \"speed\": expected a number, got the string \"fast\""},
      {"bad enum", R"({"objects": [{"name": "A", "components": [{"type": "Sample", "fields": {"kind": "Plane"}}]}]})",
       "field \"kind\": unknown value \"Plane\" (one of: Car, Bus)"},
      {"dangling id", R"({"objects": [{"name": "A", "components": [{"type": "Sample", "fields": {"target": 99}}]}]})",
       "object \"A\", component Sample, field \"target\": no object with id 99"},
      {"dangling name", R"({"objects": [{"name": "A", "components": [{"type": "Sample", "fields": {"peer": "B"}}]}]})",
       "field \"peer\": no object named \"B\""},
      {"missing component", R"({"objects": [{"name": "A", "components": [{"type": "Sample", "fields": {"peer": "B"}}]},
        {"name": "B"}]})",
       "component Sample, field \"peer\": object \"B\" has no Sample component"},
      {"missing template", R"({"objects": [{"name": "A", "template": "ghost"}]})",
       "object \"A\": missing template \"ghost\""},
      {"duplicate id", R"({"objects": [{"id": 1, "name": "A"}, {"id": 1, "name": "B"}]})", "id 1 is used twice"},
      {"bad vector", R"({"objects": [{"name": "A", "position": [1, 2]}]})",
       "object \"A\", component Transform, field \"position\": expected a list of 3 numbers"},
      {"position beyond the sane range", R"({"objects": [{"name": "A", "position": [0, -2e5, 0]}]})",
       "object \"A\", component Transform, field \"position\": the number -200000.0 is beyond the sane range -100000 "
       "to 100000"},
      {"scale beyond the sane range", R"({"objects": [{"name": "A", "scale": [1, 1, 1e19]}]})",
       "component Transform, field \"scale\": the number 1e+19 is beyond the sane range -10000 to 10000"},
      {"unknown layer", R"({"objects": [{"name": "A", "layer": "Lava"}]})", "field \"layer\": unknown layer \"Lava\""},
      {"unknown key", R"({"objects": [{"name": "A", "colour": 1}]})", "object \"A\": unknown key \"colour\""},
      {"struct field",
       R"({"objects": [{"name": "A", "components": [{"type": "Sample", "fields": {"upgrades": [{"gian": 1}]}}]}]})",
       "field \"upgrades\": item 0: unknown field \"gian\""},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string err;
    // The cases share one scene, so the count is taken afresh before each load and must be the
    // same after it.
    size_t before = scene().ObjectCount();
    EXPECT_FALSE(Load(c.text, err));
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    EXPECT_EQ(err.find('\n'), std::string::npos) << "one line: " << err;
    EXPECT_EQ(scene().ObjectCount(), before) << "no half-loaded scene";
  }
}

// Only boot.json is written, so the list must fail on its second entry, before any scene is
// loaded.
TEST_F(SceneFileTest, BuildListNamesMissingScene) {
  Write("scenes/build.json", R"({"scenes": ["boot", "level_1"]})");
  Write("scenes/boot.json", R"({"objects": []})");
  std::vector<std::string> list;
  std::string err;
  EXPECT_FALSE(db->LoadBuildList(list, err));
  EXPECT_NE(err.find("scene \"level_1\" has no file"), std::string::npos) << err;
}

// A relative assets folder, "" (the working folder itself) included, stays relative: a phone or
// browser build reads its packed assets that way, and "" must not turn into "/scenes/...".
TEST_F(SceneFileTest, RelativeRootsReadFromTheWorkingFolder) {
  Write("scenes/build.json", R"({"scenes": ["boot"]})");
  const std::filesystem::path before = std::filesystem::current_path();
  // The working folder belongs to the whole process. A destructor restores it even when an ASSERT
  // leaves the test early, and does so before the fixture removes root, which may be the current
  // folder at that point.
  struct Back {
    std::filesystem::path dir;
    ~Back() { std::filesystem::current_path(dir); }
  } back{before};
  // The same folder is reached three ways: as "" from inside it, by its name from the parent, and
  // by its name with a trailing slash, which must not give a double slash in the scene path.
  for (const auto& [cwd, rootName] : {std::pair{root, std::string()},
                                      {root.parent_path(), root.filename().string()},
                                      {root.parent_path(), root.filename().string() + "/"}}) {
    SCOPED_TRACE("root \"" + rootName + "\" in " + cwd.string());
    // Rounds add to one scene. The object count grows with each, so the name is new every time and
    // FindByName cannot return a box from an earlier round.
    const std::string box = "Box " + std::to_string(scene().ObjectCount());
    Write("scenes/boot.json", R"({"objects": [{"name": ")" + box + R"(", "template": "crate"}]})");
    std::filesystem::current_path(cwd);
    AssetDatabase rel(rootName);
    EXPECT_EQ(rel.ScenePath("boot"),
              rootName.empty() ? "scenes/boot.json" : root.filename().string() + "/scenes/boot.json");
    std::vector<std::string> list;
    std::string err;
    ASSERT_TRUE(rel.LoadBuildList(list, err)) << err;
    EXPECT_EQ(list, std::vector<std::string>{"boot"});
    scene().BeginConstruction();
    ASSERT_TRUE(rel.LoadScene(scene(), "boot", err)) << err;
    scene().FinishConstruction();
    GameObject* made = scenes().FindByName(box);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetComponent<Sample>()->count, 7) << "the template came from the relative folder";
  }
}

TEST_F(SceneFileTest, ReflectedFieldsReadAndWriteOnLiveComponents) {
  auto& o = scene().CreateObject("o");
  auto& s = o.AddComponent<Sample>();
  LoadContext ctx;
  std::string err;
  // 7.5 has an exact float value, so plain equality holds after the conversion from JSON.
  ASSERT_TRUE(ReadComponentField(s, "speed", Json(7.5), ctx, err)) << err;
  EXPECT_EQ(s.speed, 7.5f);
  Json out;
  ASSERT_TRUE(WriteComponentField(s, "kind", out, err));
  // An enum is written as its name, not its number, so the output can be read back in.
  EXPECT_EQ(out, Json("Car"));
  EXPECT_FALSE(ReadComponentField(s, "nope", Json(1), ctx, err));
  EXPECT_NE(err.find("Sample has no field \"nope\""), std::string::npos);
  // Run-time state is open to scripts but refused in scene files.
  ASSERT_TRUE(ReadComponentField(s, "load", Json(2.5), ctx, err)) << err;
  ASSERT_TRUE(WriteComponentField(s, "load", out, err));
  EXPECT_EQ(out, Json(2.5));
  EXPECT_FALSE(Load(R"({"objects": [{"name": "A", "components": [{"type": "Sample", "fields": {"load": 1}}]}]})", err));
  EXPECT_NE(err.find("field \"load\": run-time state, not scene data"), std::string::npos) << err;
}

}  // namespace
}  // namespace pt
