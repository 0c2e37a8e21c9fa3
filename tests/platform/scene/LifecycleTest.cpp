/*
 * Drives scenes, objects and components through whole frames and checks which hooks run, in what
 * order and how often, along with object lookup, transform composition and fixed-step timing.
 * Recorder components write "name:Hook" lines into the fixture's log. A test makes changes,
 * advances time with Frames, then compares positions and counts in that log. Tests often clear the
 * log just before the act they examine, so an index refers only to what followed. Destruction and
 * scene loads wait for the end of a frame unless the immediate form is called, so liveness is
 * checked both before and after Frames.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/scene/Layers.h"
#include "support/EngineFixture.h"

namespace pt {
namespace {

using test::EngineTest;
using test::HookLog;

// Writes one line per hook, such as "a1:Start". Both fields are set after AddComponent returns, so
// on an active object in a running scene Create and Enable pass unrecorded. Tests that expect
// those two lines add the component inside a loader or template, or on an inactive object.
struct Recorder : Component {
  HookLog* log = nullptr;
  std::string name;
  void Rec(const char* hook) {
    // The null check matters because hooks can run inside AddComponent, before the caller has had
    // a chance to assign log.
    if (log) log->Add(name + ":" + hook);
  }
  void OnCreate() override { Rec("Create"); }
  void OnEnable() override { Rec("Enable"); }
  void OnDisable() override { Rec("Disable"); }
  void OnStart() override { Rec("Start"); }
  void OnUpdate() override { Rec("Update"); }
  void OnPhysicsStep() override { Rec("Step"); }
  void OnDestroy() override { Rec("Destroy"); }
  void OnFocus(bool f) override { Rec(f ? "FocusIn" : "FocusOut"); }
};

// A recorder whose OnStart can act on other components.
struct Starter : Recorder {
  std::function<void()> onStart;
  void OnStart() override {
    // Logs first, so "x:Start" stands before whatever lines the callback causes, such as
    // "y:Enable".
    Recorder::OnStart();
    if (onStart) onStart();
  }
};

// A manager that publishes itself and lets a second live instance destroy its own object.
struct Manager : Component {
  // Shared by all tests in the process, so a test using it must reset it before and after. The Ref
  // tests false once its target is destroyed, which is what lets a later manager take over.
  static Ref<Manager> instance;
  void OnCreate() override {
    if (instance) {
      // Destroy is deferred, so this object is still alive while its own OnCreate runs. The early
      // return keeps instance pointing at the first manager.
      gameObject().GetScene().Manager().Destroy(gameObject());
      return;
    }
    instance = this;
  }
};
Ref<Manager> Manager::instance;

// A system that notes its scene-loaded hook.
struct LoadWatcher : System {
  HookLog* log = nullptr;
  // Uses log unguarded, so it must be set before the first load, as SetUpScenes does on the line
  // that adds the system.
  void OnSceneLoaded(Engine&, Scene& s) override { log->Add("System:Loaded " + s.Name()); }
};

class LifecycleTest : public EngineTest {
 protected:
  // A build list whose entries build two recorded objects each.
  void SetUpScenes() {
    scenes().SetBuildList({"a", "b"});
    // Entry "a" yields objects a1 and a2. Name and log are assigned after AddComponent, so the
    // expected "a1:Create" line depends on the load holding hooks back until the recorder is
    // filled in.
    scenes().SetLoader([this](Scene& s, const std::string& entry, std::string&) {
      for (const char* n : {"1", "2"}) {
        auto& o = s.CreateObject(entry + n);
        auto& r = o.AddComponent<Recorder>();
        r.log = &log;
        r.name = entry + n;
      }
      return true;
    });
    scenes().OnSceneLoaded.Add([this] { log.Add("SceneLoaded"); });
    engine->AddSystem(std::make_unique<LoadWatcher>()).log = &log;
  }
};

TEST_F(LifecycleTest, LoadRunsAllCreateAndEnableThenEventThenStarts) {
  SetUpScenes();
  ASSERT_TRUE(scenes().LoadSceneNow(0));
  Frames(2);  // the second frame completes the first fixed step
  // The systems hear of the load before the components' event.
  std::vector<std::string> expectedPrefix = {"a1:Create",       "a1:Enable",   "a2:Create", "a2:Enable",
                                             "System:Loaded a", "SceneLoaded", "a1:Start",  "a2:Start"};
  // Must be an ASSERT: the next check forms begin() + 8, which is invalid on a shorter log.
  ASSERT_GE(log.lines.size(), expectedPrefix.size());
  EXPECT_EQ(std::vector<std::string>(log.lines.begin(), log.lines.begin() + 8), expectedPrefix);
  // Starts come before the first step and update of the frame.
  EXPECT_LT(log.IndexOf("a2:Start"), log.IndexOf("a1:Step"));
  EXPECT_LT(log.IndexOf("a2:Start"), log.IndexOf("a1:Update"));
}

TEST_F(LifecycleTest, SceneLoadHappensAtEndOfFrameAndReplacesOnlyTheLevel) {
  SetUpScenes();
  ASSERT_TRUE(scenes().LoadSceneNow(0));
  // Created inside level "a", so without KeepAcrossLoads it would go away with that level when "b"
  // replaces it.
  auto& keeper = scenes().ActiveScene().CreateObject("keeper");
  auto& kr = keeper.AddComponent<Recorder>();
  kr.log = &log;
  kr.name = "keep";
  scenes().KeepAcrossLoads(keeper);
  Ref<GameObject> a1 = scenes().FindByName("a1");
  Frames(1);
  // Drops the first frame's lines, so the comparisons below see only the frame in which the load
  // happens. Otherwise keep:Update would be found in the earlier frame and prove nothing.
  log.lines.clear();
  scenes().LoadScene(1);
  EXPECT_TRUE(a1);  // still there until the frame ends
  Frames(1);
  EXPECT_FALSE(a1);
  EXPECT_EQ(scenes().ActiveSceneName(), "b");
  EXPECT_NE(scenes().FindByName("keeper"), nullptr);
  EXPECT_TRUE(log.Has("a1:Disable") && log.Has("a1:Destroy"));
  EXPECT_FALSE(log.Has("keep:Destroy"));
  EXPECT_LT(log.IndexOf("keep:Update"), log.IndexOf("a1:Destroy"));  // the load ends the frame
  EXPECT_LT(log.IndexOf("a1:Destroy"), log.IndexOf("b1:Create"));
  // A request outside the build list is refused and play goes on in the current scene.
  scenes().LoadScene(7);
  EXPECT_FALSE(scenes().LoadPending());
  Frames(1);
  EXPECT_EQ(scenes().ActiveSceneName(), "b");
}

TEST_F(LifecycleTest, InstantiateRunsCreateAndEnableInsideTheCallAndStartBeforeFirstUpdate) {
  // The builder fills in log and name after each AddComponent, so the complete log expected below
  // shows that hooks wait until the whole tree is built.
  CodeTemplate tpl("thing", [this](Scene& s) {
    auto& root = s.CreateObject("root");
    auto& child = s.CreateObject("child", &root);
    for (GameObject* o : {&root, &child}) {
      auto& r = o->AddComponent<Recorder>();
      r.log = &log;
      r.name = o->Name();
    }
    return &root;
  });
  GameObject* root = scenes().Instantiate(tpl, Vec3(1, 2, 3), kIdentity);
  ASSERT_NE(root, nullptr);
  // Compared before any frame has run, which proves the hooks ran inside Instantiate. The parent
  // gets both Create and Enable before the child gets either.
  EXPECT_EQ(log.lines, (std::vector<std::string>{"root:Create", "root:Enable", "child:Create", "child:Enable"}));
  // The pose given to Instantiate is the root's. The child has no offset of its own, so it lands
  // on the same point.
  EXPECT_EQ(root->Child(0)->transform().Position(), Vec3(1, 2, 3));
  Frames(1);
  EXPECT_LT(log.IndexOf("child:Start"), log.IndexOf("root:Update"));
}

TEST_F(LifecycleTest, ActivationAndEnableFlags) {
  auto& parent = scene().CreateObject("p");
  auto& child = scene().CreateObject("c", &parent);
  // Deactivated before the component is added, so Create is put off until the first activation and
  // the recorder is ready to log it.
  child.SetActive(false);
  auto& r = child.AddComponent<Recorder>();
  r.log = &log;
  r.name = "c";
  EXPECT_TRUE(log.lines.empty());  // no hooks while inactive
  child.SetActive(true);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"c:Create", "c:Enable"}));
  parent.SetActive(false);
  EXPECT_FALSE(child.ActiveInHierarchy());
  EXPECT_TRUE(log.Has("c:Disable"));
  Frames(1);
  EXPECT_FALSE(log.Has("c:Start"));  // inactive components do not start
  parent.SetActive(true);
  // Runs before the next frame, so the component has had no chance to start between the parent's
  // return and its own disabling.
  r.Enabled(false);
  Frames(1);
  EXPECT_FALSE(log.Has("c:Start"));
  r.Enabled(true);
  Frames(1);
  EXPECT_TRUE(log.Has("c:Start"));
  // Later activations repeat Enable but not Create.
  EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), "c:Create"), 1);
}

TEST_F(LifecycleTest, ComponentsEnabledLateStartOnceBeforeTheirFirstUpdate) {
  auto make = [&](const char* name, GameObject* parent = nullptr) -> Recorder& {
    auto& r = scene().CreateObject(name, parent).AddComponent<Recorder>();
    r.log = &log;
    r.name = name;
    return r;
  };
  Recorder& a = make("a");
  Recorder& b = make("b");
  // Neither b nor c can start: b is disabled itself, while c is enabled but sits under an inactive
  // parent.
  b.Enabled(false);
  auto& holder = scene().CreateObject("holder");
  holder.SetActive(false);
  Recorder& c = make("c", &holder);
  Frames(3);
  EXPECT_TRUE(log.Has("a:Start"));
  EXPECT_FALSE(log.Has("b:Start"));
  EXPECT_FALSE(log.Has("c:Start"));
  log.lines.clear();
  b.Enabled(true);
  Frames(1);
  // Position 0 is b:Enable, because the log was cleared just before.
  EXPECT_EQ(log.IndexOf("b:Start"), 1);  // right after b:Enable, before any step or update
  EXPECT_TRUE(log.Has("b:Update"));
  log.lines.clear();
  // Switches b off and on after it has started. The component flag here and the object's active
  // flag below must both leave Start unrepeated, while c gets its first Start in these frames.
  b.Enabled(false);
  b.Enabled(true);
  holder.SetActive(true);
  Frames(2);
  b.gameObject().SetActive(false);
  b.gameObject().SetActive(true);
  Frames(1);
  for (const char* s : {"a:Start", "b:Start"}) EXPECT_FALSE(log.Has(s)) << s;
  EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), "c:Start"), 1);
  EXPECT_LT(log.IndexOf("c:Start"), log.IndexOf("c:Update"));
  (void)a;
  (void)c;
}

TEST_F(LifecycleTest, AComponentEnabledDuringTheStartPassKeepsItsPlaceInTheStartOrder) {
  // Made in the order x, y, z with y disabled; one of the others enables y from its OnStart.
  // Enabled from x, y's place is still ahead of the pass: it starts between x and z. Enabled
  // from z, the pass is beyond it: y starts with the next pass (the next frame), once.
  for (const bool fromFirst : {true, false}) {
    SCOPED_TRACE(fromFirst ? "enabled by x" : "enabled by z");
    log.lines.clear();
    std::vector<Starter*> made;
    for (const char* name : {"x", "y", "z"}) {
      auto& s = scene().CreateObject(name).AddComponent<Starter>();
      s.log = &log;
      s.name = name;
      made.push_back(&s);
    }
    Starter* y = made[1];
    y->Enabled(false);
    // Removes the y:Disable line, so index 0 is the first line of the start pass.
    log.lines.clear();
    // Copies the pointer y, not a reference to the loop's local. The objects live until the end of
    // this iteration, so the pointer stays valid for both frames.
    made[fromFirst ? 0 : 2]->onStart = [y] { y->Enabled(true); };
    Frames(2);
    const std::vector<std::string> starts = fromFirst
                                                ? std::vector<std::string>{"x:Start", "y:Enable", "y:Start", "z:Start"}
                                                : std::vector<std::string>{"x:Start", "z:Start", "y:Enable"};
    std::vector<std::string> head(log.lines.begin(), log.lines.begin() + static_cast<long>(starts.size()));
    EXPECT_EQ(head, starts);
    EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), "y:Start"), 1);
    if (!fromFirst) {
      // Started by the next pass: after the pass that started x, something else of x ran.
      const int xNext = log.lines[3] == "x:Step" ? 3 : log.IndexOf("x:Update");
      EXPECT_GT(log.IndexOf("y:Start"), xNext);
    }
    // Clears the scene at once, so the second round's start order holds only its own x, y and z.
    // Lines logged by this teardown are removed by the clear at the top of the loop.
    for (Starter* s : made) scene().DestroyImmediate(s->gameObject());
  }
}

TEST_F(LifecycleTest, ActiveInHierarchyFollowsEveryAncestorAndReparenting) {
  auto& a = scene().CreateObject("a");
  auto& b = scene().CreateObject("b", &a);
  auto& c = scene().CreateObject("c", &b);
  auto& other = scene().CreateObject("other");
  auto& r = c.AddComponent<Recorder>();
  r.log = &log;
  r.name = "c";
  struct Step {
    const char* what;
    std::function<void()> act;
    bool b, c;  // expected ActiveInHierarchy of b and c afterwards
  };
  // The steps build on one another: each act starts from the state the previous one left, so their
  // order cannot be changed freely.
  const std::vector<Step> steps = {
      {"root off", [&] { a.SetActive(false); }, false, false},
      {"middle off under an inactive root", [&] { b.SetActive(false); }, false, false},
      {"root on, middle still off", [&] { a.SetActive(true); }, false, false},
      {"middle on", [&] { b.SetActive(true); }, true, true},
      {"other off", [&] { other.SetActive(false); }, true, true},
      {"leaf moved under inactive other", [&] { c.SetParent(&other); }, true, false},
      {"child created under inactive other",
       [&] { EXPECT_FALSE(scene().CreateObject("d", &other).ActiveInHierarchy()); }, true, false},
      {"other on", [&] { other.SetActive(true); }, true, true},
      {"leaf back under b, b off",
       [&] {
         c.SetParent(&b);
         b.SetActive(false);
       },
       false, false},
  };
  for (const Step& s : steps) {
    s.act();
    EXPECT_EQ(b.ActiveInHierarchy(), s.b) << s.what;
    EXPECT_EQ(c.ActiveInHierarchy(), s.c) << s.what;
  }
  EXPECT_TRUE(other.FindChild("d")->ActiveInHierarchy());
  // Each change of c's state in the hierarchy ran one hook.
  EXPECT_EQ(log.lines, (std::vector<std::string>{"c:Disable", "c:Enable", "c:Disable", "c:Enable", "c:Disable"}));
}

TEST_F(LifecycleTest, DeferredDestroyAndRefLiveness) {
  auto& a = scene().CreateObject("a");
  auto& b = scene().CreateObject("b", &a);
  auto& r = b.AddComponent<Recorder>();
  r.log = &log;
  r.name = "b";
  // Destroying a must also end its child b and b's component, so each gets its own Ref.
  Ref<GameObject> ra = &a, rb = &b;
  Ref<Recorder> rr = &r;
  scenes().Destroy(a);
  EXPECT_TRUE(ra && rb && rr);  // deferred to the end of the frame
  Frames(1);
  EXPECT_FALSE(ra);
  EXPECT_FALSE(rb);
  EXPECT_FALSE(rr);
  EXPECT_TRUE(log.Has("b:Destroy"));
  EXPECT_EQ(scenes().FindByName("a"), nullptr);

  auto& c = scene().CreateObject("c");
  Ref<GameObject> rc = &c;
  scenes().DestroyImmediate(c);
  EXPECT_FALSE(rc);
}

TEST_F(LifecycleTest, SecondManagerDestroysItselfAndOldLevelsManagerIsAbsent) {
  scenes().SetBuildList({"lvl", "lvl"});
  scenes().SetLoader([](Scene& s, const std::string&, std::string&) {
    s.CreateObject("GameManager").AddComponent<Manager>();
    return true;
  });
  // Clears whatever an earlier test left in the static, so the first manager of this test finds it
  // empty.
  Manager::instance.Reset();
  ASSERT_TRUE(scenes().LoadSceneNow(0));
  Ref<Manager> first = Manager::instance;
  ASSERT_TRUE(first);
  auto& dup = scene().CreateObject("dup");
  // OnCreate runs within this call, finds the first manager alive and asks for dup's destruction,
  // which the next frame carries out.
  dup.AddComponent<Manager>();
  Ref<GameObject> rdup = &dup;
  Frames(1);
  EXPECT_FALSE(rdup);
  EXPECT_EQ(Manager::instance.Get(), first.Get());
  // The next level's manager finds the old instance absent and takes over.
  scenes().LoadScene(1);
  // The load comes at the end of this frame and destroys the old level before the new one's Create
  // hooks, so the new manager sees a dead instance and registers itself.
  Frames(1);
  EXPECT_FALSE(first);
  EXPECT_TRUE(Manager::instance);
  EXPECT_NE(Manager::instance.Get(), first.Get());
  Manager::instance.Reset();
}

TEST_F(LifecycleTest, FindByTagNameAndTypeWithAndWithoutInactive) {
  auto& a = scene().CreateObject("Screen Fade Canvas");
  auto& img = scene().CreateObject("Image", &a);
  img.AddComponent<Recorder>();
  // Only Image is inactive; its parent stays active. The lookups below miss it by default and find
  // it when the extra argument is true.
  img.SetActive(false);
  a.Tag("CameraUI");
  EXPECT_EQ(scenes().FindWithTag("CameraUI"), &a);
  EXPECT_EQ(scenes().FindObjectOfType<Recorder>(), nullptr);
  EXPECT_NE(scenes().FindObjectOfType<Recorder>(true), nullptr);
  EXPECT_EQ(scenes().FindByName("Image"), nullptr);
  EXPECT_EQ(scenes().FindByName("Image", true), &img);
  EXPECT_NE(a.GetComponentInChildren<Recorder>(true), nullptr);
  EXPECT_EQ(a.GetComponentInChildren<Recorder>(false), nullptr);
  EXPECT_EQ(Layers::IndexOf("Default"), 0);
  EXPECT_EQ(Layers::IndexOf("UI"), 5);
}

TEST_F(LifecycleTest, TransformsComposeThroughParents) {
  auto& p = scene().CreateObject("p");
  auto& c = scene().CreateObject("c", &p);
  p.transform().Position({10, 0, 0});
  p.transform().Rotation(FromEuler({0, 90, 0}));
  p.transform().LocalScale(Vec3(2));
  c.transform().LocalPosition({0, 0, 1});
  // The local offset of 1 along z is scaled by 2, turned by 90 degrees onto x and added to 10,
  // giving 12.
  Vec3 w = c.transform().Position();
  EXPECT_NEAR(w.x, 12, 1e-4);
  EXPECT_NEAR(w.z, 0, 1e-4);
  EXPECT_NEAR(c.transform().Forward().x, 1, 1e-4);
  c.transform().Position({0, 0, 0});
  EXPECT_NEAR(c.transform().LocalPosition().z, -5, 1e-4);  // (−10 along parent forward) / scale 2
  // Without a second argument the world pose is kept, so the inherited scale of 2 moves into the
  // child's own local scale.
  c.SetParent(nullptr);
  EXPECT_NEAR(glm::length(c.transform().Position()), 0, 1e-4);
  EXPECT_NEAR(c.transform().LocalScale().x, 2, 1e-4);
}

TEST_F(LifecycleTest, FocusReachesComponents) {
  auto& o = scene().CreateObject("o");
  auto& r = o.AddComponent<Recorder>();
  r.log = &log;
  r.name = "o";
  engine->SetFocus(false);
  // Repeats the current state on purpose: only a change of focus reaches the components, so a
  // single FocusOut is expected.
  engine->SetFocus(false);
  engine->SetFocus(true);
  EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), "o:FocusOut"), 1);
  EXPECT_TRUE(log.Has("o:FocusIn"));
}

TEST_F(LifecycleTest, FixedStepsFollowTheAccumulator) {
  engine->clock().FixedDeltaTime(0.02f);
  auto& o = scene().CreateObject("o");
  auto& r = o.AddComponent<Recorder>();
  r.log = &log;
  r.name = "o";
  Frames(60);  // one second: 50 steps of 0.02 s
  EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), "o:Step"), 50);
  EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), "o:Update"), 60);
}

TEST_F(LifecycleTest, AwayFromFocusNoGameTimePassesAndTheReturnBringsNoBurstOfSteps) {
  engine->clock().FixedDeltaTime(0.02f);
  auto& o = scene().CreateObject("o");
  auto& r = o.AddComponent<Recorder>();
  r.log = &log;
  r.name = "o";
  Frames(30);
  const double before = engine->clock().Time();
  const auto steps = [&] { return std::count(log.lines.begin(), log.lines.end(), "o:Step"); };
  const auto stepsBefore = steps();
  engine->SetFocus(false);  // the app went to the background
  Frames(120);              // the window loop keeps running
  EXPECT_EQ(engine->clock().Time(), before);
  EXPECT_EQ(steps(), stepsBefore);
  engine->SetFocus(true);
  // At 0.02 s a step, 30 s would be 1500 steps. This frame's time must be dropped entirely, not
  // merely capped.
  Frames(1, 30.0);  // the first frame back measures the whole time away
  EXPECT_EQ(engine->clock().Time(), before);
  EXPECT_EQ(engine->StepsLastFrame(), 0);
  Frames(60);  // then time runs on as before
  EXPECT_NEAR(engine->clock().Time(), before + 1.0, 1e-6);
  EXPECT_EQ(steps(), stepsBefore + 50);
}

}  // namespace
}  // namespace pt
