#pragma once
// Scripted play for level checks: text files of commands, one a line, run between frames
// through the same pointer and key input a player gives (the joystick is dragged, buttons are
// tapped at their place on screen), with checks on objects and reflected fields. The language
// is described with an example per command in docs/scripts.md; in short:
//
//   joystick X Y | release | wait S | press PATH | key NAME | load N
//   set TARGET EXPR            TARGET: save.FIELD, OBJECT.Component.field, OBJECT.position ...
//   let NAME = EXPR            a value (or, with `first SELECTION`, an object) for later
//   expect COND                COND: EXPR OP EXPR [+- TOL] | exists PATH | absent PATH,
//                              joined by not, and, or
//   until COND within S
//   call OBJECT[.Component].Action [VALUE]
//   for each NAME in SELECTION ... end
//   screenshot FILE.png
//
// Operators: == != < <= > >= ~= contains matches !contains !matches. Expressions are operands
// joined by + - * / (spaced): literals, let names, `time`, `log`, `count SELECTION`,
// `first SELECTION .path`, `distance A B`, or paths. A selection is [inactive] NAME|A/B/NAME|tag:TAG
// with any number of `where FIELD OP VALUE`, and maybe `nearest PLACE`.
//
// The parts: Lexer (words), Parser (commands, expressions, conditions), Paths (objects and
// fields), Evaluator (values of expressions and conditions), this runner (commands over frames).
//
// With --autoplay the automatic player drives; a script beside it only waits, checks, sets,
// calls and presses (the player lets go of the stick while a press is on its way).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/playtest/PlayerInput.h"
#include "platform/data/Json.h"
#include "platform/scene/Ref.h"

namespace pt {

class Engine;
class GameObject;

namespace script {
struct Command;
struct ParseState;
struct Scope;
class SeenLines;
}  // namespace script

class ScriptRunner {
 public:
  ScriptRunner();
  ~ScriptRunner();
  ScriptRunner(ScriptRunner&&) noexcept;
  ScriptRunner& operator=(ScriptRunner&&) noexcept;

  // Reads a script (replacing what was read before); false with "FILE:LINE: message" for the
  // first malformed line.
  bool Parse(const std::string& text, const std::string& file, std::string& error);
  // Appends a script: several files run one after the other, sharing their let names.
  bool Add(const std::string& text, const std::string& file, std::string& error);
  // Runs commands until one needs frames to pass; call before every frame.
  void Tick(Engine& engine);

  // "FILE:LINE" of the first command that steers (joystick, release, key), or "": those are
  // refused beside the automatic player.
  std::string FirstSteeringPlace() const;
  // Beside the automatic player, presses go through its hands (see Autoplay::Hands()).
  void ShareHands(PlayerInput& hands) { shared_ = &hands; }
  // True while a press is on its way: the automatic player must leave the input alone.
  bool Pressing() const;

  // "FILE:LINE" of the command running now (or of the last file when all have run).
  std::string CurrentPlace() const;

  bool Finished() const { return finished_; }
  // 0 when every expectation held, 1 after the first that failed (see Message()).
  int Status() const { return status_; }
  const std::string& Message() const { return message_; }

  // Turns of all for each loops together in one run; beyond, the run fails (no script loops
  // without end, also when its loops nest).
  static constexpr int kMaxLoopTurns = 10000;
  // Objects one for each may visit.
  static constexpr size_t kMaxLoopObjects = 1000;

 private:
  using Command = script::Command;
  struct Loop {
    size_t at = 0;  // the for each command
    std::vector<Ref<GameObject>> objects;
    size_t index = 0;
  };

  bool Run(Engine& engine, const Command& c);  // false: frames must pass first
  bool RunSteering(Engine& engine, const Command& c);
  bool RunWait(Engine& engine, const Command& c);
  bool RunUntil(Engine& engine, const Command& c);
  bool RunPress(Engine& engine, const Command& c);
  bool RunLoad(Engine& engine, const Command& c);
  bool RunSet(Engine& engine, const Command& c);
  bool RunLet(Engine& engine, const Command& c);
  bool RunExpect(Engine& engine, const Command& c);
  bool RunCall(Engine& engine, const Command& c);
  bool RunScreenshot(Engine& engine, const Command& c);
  bool RunForEach(Engine& engine, const Command& c);
  bool RunEnd(Engine& engine, const Command& c);
  script::Scope ScopeOf(Engine& engine) const;
  void Fail(Engine& engine, const Command& c, const std::string& message);
  PlayerInput& Hands() { return shared_ ? *shared_ : hands_; }

  std::vector<std::string> files_;
  std::vector<Command> commands_;
  std::unique_ptr<script::ParseState> parse_;  // the names known while reading, the open loops
  std::map<std::string, Json> vars_;
  std::map<std::string, Ref<GameObject>> objects_;  // let and loop names holding objects
  std::vector<Loop> loops_;
  int loopTurns_ = 0;
  std::shared_ptr<script::SeenLines> seen_;
  size_t next_ = 0;
  double waitUntil_ = -1;  // game time a wait or an until ends (-1: none)
  int framesToPass_ = 0;
  int pressFrames_ = 0;  // frames until a press has gone down and up
  bool pressReleased_ = false;
  bool finished_ = false;
  int status_ = 0;
  std::string message_;
  PlayerInput hands_;
  PlayerInput* shared_ = nullptr;
};

}  // namespace pt
