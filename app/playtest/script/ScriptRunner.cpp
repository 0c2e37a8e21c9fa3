/*
 * Runs a parsed script against the live game, one command after another over many frames. Parse or
 * Add turns text into commands_, and Tick then moves next_ through them until a command has to
 * wait for a later frame. The commands share the values in vars_, the objects in objects_, the
 * open loops and a single wait deadline. A failure is recorded by Fail, which ends the run with a
 * message naming file, line and game time.
 */
#include "app/playtest/script/ScriptRunner.h"

#include <cstdio>
#include <sstream>

#include "app/playtest/script/Evaluator.h"
#include "app/playtest/script/Parser.h"
#include "app/playtest/script/Paths.h"
#include "app/playtest/script/Seen.h"
#include "app/playtest/script/Values.h"
#include "platform/data/Reflect.h"
#include "platform/input/InputEvent.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Engine.h"
#include "platform/services/ServicesModule.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"

namespace pt {

using namespace script;

ScriptRunner::ScriptRunner() : parse_(std::make_unique<ParseState>()), seen_(std::make_shared<SeenLines>()) {}
// Defaulted here, where Parser.h makes ParseState a complete type, which destroying parse_ needs.
ScriptRunner::~ScriptRunner() = default;
ScriptRunner::ScriptRunner(ScriptRunner&&) noexcept = default;
ScriptRunner& ScriptRunner::operator=(ScriptRunner&&) noexcept = default;

// Starts from a new runner, so all state goes, settings made on this one included. Add keeps what
// is there and appends.
bool ScriptRunner::Parse(const std::string& text, const std::string& file, std::string& error) {
  *this = ScriptRunner();
  return Add(text, file, error);
}

// Several files can be added in turn and run as one script. parse_ lives on between calls, so a
// name bound in one file is known in the next. Commands of the lines before an error stay in
// commands_.
bool ScriptRunner::Add(const std::string& text, const std::string& file, std::string& error) {
  files_.push_back(file);
  std::istringstream in(text);
  std::string line;
  int number = 0;
  auto bad = [&](int at, const std::string& m) {
    error = file + ":" + std::to_string(at) + ": " + m;
    return false;
  };
  while (std::getline(in, line)) {
    ++number;
    std::vector<Word> w;
    std::string e;
    // Checked before the line is split into words. The offset counts from 0 and the message from
    // 1, so a bad first byte is reported as byte 1.
    if (size_t at = InvalidUtf8At(line); at != std::string::npos)
      return bad(number, "invalid UTF-8 at byte " + std::to_string(at + 1) + " of the line");
    if (!Tokens(line, w, e)) return bad(number, e);
    // Blank lines and comments give no command but have been counted, which keeps the line numbers
    // in messages right.
    if (w.empty()) continue;
    Command c;
    c.file = static_cast<int>(files_.size()) - 1;
    c.line = number;
    if (!ParseCommand(w, *parse_, std::move(c), commands_, e)) return bad(number, e);
  }
  // A loop must be closed in the file that opens it. With several open, the innermost one is
  // reported.
  if (!parse_->open.empty()) return bad(commands_[parse_->open.back()].line, "for each without its end");
  return true;
}

std::string ScriptRunner::FirstSteeringPlace() const {
  for (const Command& c : commands_)
    if (c.op == Op::Joystick || c.op == Op::Release || c.op == Op::Key)
      return files_[c.file] + ":" + std::to_string(c.line);
  return "";
}

// After the last command there is no line to name, so only the last file is given.
std::string ScriptRunner::CurrentPlace() const {
  if (next_ < commands_.size()) return files_[commands_[next_].file] + ":" + std::to_string(commands_[next_].line);
  return files_.empty() ? std::string("--script") : files_.back();
}

// True already while a press is the next command, before its tap, and then until pressFrames_ has
// run down.
bool ScriptRunner::Pressing() const {
  return !finished_ && (pressFrames_ > 0 || (next_ < commands_.size() && commands_[next_].op == Op::Press));
}

// Only records the failure. The calling command returns true, and Tick stops on finished_ before
// it steps next_, so CurrentPlace still names the command that failed.
void ScriptRunner::Fail(Engine& engine, const Command& c, const std::string& message) {
  char time[48];
  std::snprintf(time, sizeof time, " (game time %.2f s)", engine.clock().Time());
  status_ = 1;
  finished_ = true;
  message_ = files_[c.file] + ":" + std::to_string(c.line) + ": " + message + time;
}

Scope ScriptRunner::ScopeOf(Engine& engine) const { return Scope{engine, vars_, objects_, *seen_}; }

void ScriptRunner::Tick(Engine& engine) {
  if (finished_) return;
  seen_->Watch(engine.GetSystem<ServicesSystem>());
  Hands().Attach(engine);
  // Counts down on passing frames too, so it must stand before the return below. Set to 3 by a
  // press, it reaches 0 on the third Tick after it.
  if (pressFrames_ > 0) --pressFrames_;
  // A command that sets this to 1 has the next Tick skipped, and the command after it runs on the
  // second.
  if (framesToPass_ > 0) {
    --framesToPass_;
    return;
  }
  if (engine.scenes().LoadPending()) return;  // commands see the level they asked for
  // Commands that need no game time run back to back within one Tick.
  while (next_ < commands_.size()) {
    if (!Run(engine, commands_[next_])) return;
    if (finished_) return;
    ++next_;
  }
  finished_ = true;
}

// True means the command is done and Tick steps next_. False ends this Tick: wait, until and the
// first half of a shared press leave next_ alone and are run again, while steering, load and a
// completed press have stepped next_ themselves.
bool ScriptRunner::Run(Engine& engine, const Command& c) {
  switch (c.op) {
    case Op::Joystick:
    case Op::Release:
    case Op::Key: return RunSteering(engine, c);
    case Op::Wait: return RunWait(engine, c);
    case Op::Until: return RunUntil(engine, c);
    case Op::Press: return RunPress(engine, c);
    case Op::Load: return RunLoad(engine, c);
    case Op::Set: return RunSet(engine, c);
    case Op::Let: return RunLet(engine, c);
    case Op::Expect: return RunExpect(engine, c);
    case Op::Call: return RunCall(engine, c);
    case Op::Screenshot: return RunScreenshot(engine, c);
    case Op::ForEach: return RunForEach(engine, c);
    case Op::End: return RunEnd(engine, c);
  }
  return true;
}

bool ScriptRunner::RunSteering(Engine& engine, const Command& c) {
  if (c.op == Op::Joystick && !Hands().Stick(engine, Vec2(c.x, c.y))) {
    Fail(engine, c, "no joystick on an active canvas");
    return true;
  }
  if (c.op == Op::Release) {
    Hands().Release();
  } else if (c.op == Op::Key) {
    Key k = Key::None;
    KeyByName(c.args[0], k);
    Hands().KeyPress(static_cast<int>(k));
  }
  // A joystick's finger goes down, then the deflection arrives; a key goes down and up.
  framesToPass_ = c.op == Op::Release ? 0 : 1;
  // Returning false keeps Tick from stepping, so it is done here. Even a release, which passes no
  // extra frame, leaves the next command to the next Tick.
  ++next_;
  return false;
}

bool ScriptRunner::RunWait(Engine& engine, const Command& c) {
  const double now = engine.clock().Time();
  // A negative waitUntil_ means that no wait is running. The first call sets the deadline and
  // later calls only compare: wait 2 begun at 10.0 ends at 12.0.
  if (waitUntil_ < 0) waitUntil_ = now + c.x;
  // The small margin keeps rounding in the clock's time from costing an extra frame.
  if (now + 1e-9 < waitUntil_) return false;
  waitUntil_ = -1;
  return true;
}

bool ScriptRunner::RunUntil(Engine& engine, const Command& c) {
  const double now = engine.clock().Time();
  // Shares waitUntil_ with wait, which works because only one command is current at a time. It
  // must be back at -1 when the command succeeds, or the next wait would take over this deadline.
  if (waitUntil_ < 0) waitUntil_ = now + c.x;
  bool holds = false;
  std::string shown, error;
  if (!Check(ScopeOf(engine), c.cond, holds, shown, error)) {
    Fail(engine, c, error);
    return true;
  }
  if (holds) {
    waitUntil_ = -1;
    return true;
  }
  // Tested only after the condition, so a condition that comes true on the last frame still
  // counts, and a limit of 0 still gets one check.
  if (now + 1e-9 < waitUntil_) return false;
  Fail(engine, c, Written(c.cond) + " did not happen within " + c.args.back() + " s (" + shown + ")");
  return true;
}

namespace {

// "A/B/C": an object's path from its root, for messages.
std::string PathOf(const GameObject& o) {
  std::string path = o.Name();
  for (const GameObject* p = o.Parent(); p; p = p->Parent()) path = p->Name() + "/" + path;
  return path;
}

// The button that would take a tap at o's centre, when it is another one (null: o itself or
// nothing there).
const Button* TakenBy(Engine& engine, const GameObject& o) {
  const UiSystem* ui = engine.GetSystem<UiSystem>();
  Vec2 at;
  // With no UI system or no point on the screen there is nothing to compare, and the press goes on
  // to Tap.
  if (!ui || !PlayerInput::ScreenCentre(o, at)) return nullptr;
  const Button* top = ui->ButtonAt(at);
  return top && &top->gameObject() != &o ? top : nullptr;
}

}  // namespace

bool ScriptRunner::RunPress(Engine& engine, const Command& c) {
  // A bare name is the first active object of that name, as a player sees it.
  const bool bare = c.target.find_first_of("/#") == std::string::npos;
  // A path with / or # can lead to an inactive object, so the check below is needed for both ways
  // of finding it.
  GameObject* o = bare ? engine.scenes().FindByName(c.target) : FindObject(engine, c.target);
  if (!o || !o->ActiveInHierarchy() || !o->GetComponent<Button>()) {
    Fail(engine, c, "no active button named \"" + c.target + "\"");
    return true;
  }
  if (const Button* other = TakenBy(engine, *o)) {
    const std::string over = PathOf(other->gameObject());
    Fail(engine, c, "press " + c.target + ": \"" + over + "\" would take the tap (it lies over the button)");
    return true;
  }
  if (shared_ && !pressReleased_) {
    // Beside the automatic player: its finger leaves the stick, and its own taps land, first.
    Hands().Release();
    // next_ stays where it is, so this same command runs again after two skipped Ticks. The checks
    // above are then repeated, as the button may have gone or been covered meanwhile, and the flag
    // lets the second pass through to the tap.
    pressReleased_ = true;
    framesToPass_ = 2;
    return false;
  }
  // Cleared so that the next press lets go of the stick again.
  pressReleased_ = false;
  if (!Hands().Tap(*o)) {
    Fail(engine, c, "no active button named \"" + c.target + "\"");
    return true;
  }
  pressFrames_ = 3;  // down on the next frame, up on the one after
  framesToPass_ = 1;
  ++next_;
  return false;
}

bool ScriptRunner::RunLoad(Engine& engine, const Command& c) {
  const int index = static_cast<int>(c.x);
  // With three scenes in the list, index 2 is the last one accepted.
  if (index >= static_cast<int>(engine.scenes().BuildList().size())) {
    Fail(engine, c, "the build list has no index " + c.args[0]);
    return true;
  }
  engine.scenes().LoadScene(index);
  Hands().Forget();
  // The values in vars_ stay, so a script can compare numbers from before and after a load.
  objects_.clear();  // the objects the names held are gone with their level
  framesToPass_ = 1;
  ++next_;
  return false;
}

bool ScriptRunner::RunSet(Engine& engine, const Command& c) {
  Json v;
  std::string error;
  bool ok = Evaluate(ScopeOf(engine), c.value, v, error);
  // The value is worked out first, so a failing expression changes nothing. onObject means the
  // target starts with a bound name rather than an object's own name.
  if (ok && c.onObject) {
    std::vector<std::string> parts = SplitDots(c.target);
    auto it = objects_.find(parts[0]);
    // A name cleared by a load and a name whose object was destroyed both end as null or not
    // present, and give the same message.
    GameObject* o = it != objects_.end() ? it->second.Get() : nullptr;
    Target t;
    if (!Present(o)) error = parts[0] + ": its object is gone";
    // Starts at part 1 because part 0 is the bound name. The chain stops at the first failure, so
    // its message is the one reported.
    ok = Present(o) && LocateOn(*o, parts, 1, t, error) && WriteTarget(engine, files_[c.file], t, v, error);
  } else if (ok) {
    ok = WritePath(engine, files_[c.file], c.target, v, error);
  }
  if (!ok) Fail(engine, c, "set " + c.target + ": " + error);
  return true;
}

bool ScriptRunner::RunLet(Engine& engine, const Command& c) {
  const Scope scope = ScopeOf(engine);
  std::string error;
  if (c.bindsObject) {
    std::vector<GameObject*> found;
    // Taken without a check: bindsObject must be set only on a command whose first term holds a
    // selection.
    const Selection& sel = *c.value.terms[0].selection;
    if (!Select(scope, sel, found, error))
      Fail(engine, c, "let " + c.target + ": " + error);
    else if (found.empty())
      Fail(engine, c, "let " + c.target + ": no object is " + sel.text);
    else
      objects_[c.target] = found.front();
    return true;
  }
  Json v;
  if (!Evaluate(scope, c.value, v, error)) {
    Fail(engine, c, "let " + c.target + ": " + error);
    return true;
  }
  // Each text is bounded, and so is what all the let names hold together.
  size_t held = v.is_string() ? v.get_ref<const std::string&>().size() : 0;
  // The old text of the name being set is left out because it is about to be replaced. Sixteen
  // names of 1 MiB each just fit, and one more byte under another name fails.
  for (const auto& [name, value] : vars_)
    if (name != c.target && value.is_string()) held += value.get_ref<const std::string&>().size();
  if (held > kMaxHeldTextBytes)
    Fail(engine, c,
         "let " + c.target + ": the let names would hold more than " + std::to_string(kMaxHeldTextBytes) +
             " bytes of text");
  else
    vars_[c.target] = v;
  return true;
}

// Looks once, on the current frame, where until keeps looking. A condition that cannot be
// evaluated fails with its own error instead of the expected text.
bool ScriptRunner::RunExpect(Engine& engine, const Command& c) {
  bool holds = false;
  std::string shown, error;
  if (!Check(ScopeOf(engine), c.cond, holds, shown, error))
    Fail(engine, c, error);
  else if (!holds)
    Fail(engine, c, "expected " + Written(c.cond) + ", " + shown);
  return true;
}

bool ScriptRunner::RunCall(Engine& engine, const Command& c) {
  std::vector<std::string> parts = SplitDots(c.target);
  const std::string action = parts.back();
  parts.pop_back();
  // OBJECT.Component.Action names the component; OBJECT.Action takes the first that has it.
  std::string type;
  // "Car.Mover.Go" gives action Go, type Mover and object Car. If Mover is no registered type, it
  // stays part of the object name "Car.Mover". A single part left over is always the object.
  if (parts.size() >= 2 && ComponentRegistry::Get().Find(parts.back())) {
    type = parts.back();
    parts.pop_back();
  }
  const std::string name = Join(parts, 0, parts.size());
  GameObject* o = FindObject(engine, name);
  if (!Present(o)) {
    Fail(engine, c, "no object named \"" + name + "\"");
    return true;
  }
  Component* target = type.empty() ? FindActionTarget(*o, action) : nullptr;
  // Does nothing when no type was written, since FindActionTarget has then made the choice.
  for (auto& k : o->Components())
    if (!type.empty() && !target && k->TypeName() == type) target = k.get();
  if (!target) {
    const std::string missing = type.empty() ? "action \"" + action + "\"" : type + " component";
    Fail(engine, c, "object \"" + name + "\" has no " + missing);
    return true;
  }
  Json arg;
  std::string error;
  // Without a value the action gets a null Json. If the value cannot be evaluated, the action is
  // not invoked.
  const bool argued = !c.hasValue || Evaluate(ScopeOf(engine), c.value, arg, error);
  if (!argued || !InvokeComponentAction(*target, action, arg, error))
    Fail(engine, c, "call " + c.target + ": " + error);
  return true;
}

bool ScriptRunner::RunScreenshot(Engine& engine, const Command& c) {
  std::string error;
  RenderSystem* render = engine.GetSystem<RenderSystem>();
  // A run without a render system fails here rather than passing the screenshot over.
  if (!render) error = "nothing draws in this run";
  if (!render || !render->CaptureNow(c.target, error)) Fail(engine, c, "screenshot " + c.target + ": " + error);
  return true;
}

// The selection is made once, so objects that come to match later are not visited. The first turn
// starts by simply going on to the next command, and RunEnd starts the others.
bool ScriptRunner::RunForEach(Engine& engine, const Command& c) {
  std::vector<GameObject*> found;
  std::string error;
  if (!Select(ScopeOf(engine), c.selection, found, error)) {
    Fail(engine, c, "for each " + c.target + ": " + error);
    return true;
  }
  if (found.size() > kMaxLoopObjects) {
    Fail(engine, c,
         "for each " + c.target + " in " + c.selection.text + ": " + std::to_string(found.size()) +
             " objects, more than the " + std::to_string(kMaxLoopObjects) + " a loop may visit");
    return true;
  }
  if (found.empty()) {
    // jump is the index of the end, and Tick adds one: with the end at 9 the run goes on at 10. No
    // loop is pushed, so that end must not run.
    next_ = c.jump;  // on to the line after its end
    return true;
  }
  Loop loop{next_, {}, 0};
  loop.objects.assign(found.begin(), found.end());
  objects_[c.target] = found.front();
  loops_.push_back(std::move(loop));
  return true;
}

bool ScriptRunner::RunEnd(Engine& engine, const Command& c) {
  // Loops nest, and an empty one skips its end, so the innermost open loop is the one this end
  // closes.
  Loop& loop = loops_.back();
  const std::string& name = commands_[c.jump].target;
  // Objects gone since the loop began are skipped.
  while (++loop.index < loop.objects.size() && !Present(loop.objects[loop.index].Get())) {}
  if (loop.index >= loop.objects.size()) {
    // The loop name is not unbound and still holds the last object visited.
    loops_.pop_back();
    return true;
  }
  // Counted over all loops of the run together. The first turn of a loop is not counted, so five
  // objects that all stay present add 4.
  if (++loopTurns_ > kMaxLoopTurns) {
    Fail(engine, c, "for each " + name + ": more than " + std::to_string(kMaxLoopTurns) + " turns of loops in one run");
    return true;
  }
  objects_[name] = loop.objects[loop.index];
  next_ = c.jump;  // on to the line after the for each
  return true;
}

}  // namespace pt
