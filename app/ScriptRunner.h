#pragma once
// Scripted play for level checks: text files of commands, one a line, run between frames
// through the same pointer and key input a player gives (the joystick is dragged, buttons are
// tapped at their place on screen), with checks on objects and reflected fields. The language
// is described with an example per command in docs/scripts.md; in short:
//
//   joystick X Y | release | wait S | press PATH | key NAME | load N
//   set TARGET EXPR            TARGET: save.FIELD, OBJECT.Component.field, OBJECT.position ...
//   let NAME = EXPR            a value to compare with later
//   expect COND                COND: EXPR OP EXPR [+- TOL] | exists PATH | absent PATH
//   until COND within S
//   call OBJECT[.Component].Action [VALUE]
//   screenshot FILE.png
//
// Operators: == != < <= > >= ~= contains matches !contains !matches. Expressions are operands joined by + - * /
// (spaced): literals (numbers, true, false, "text" with \n \t \" \\ escapes, [x,y,z] vectors),
// earlier let names, `time` (game seconds), `count NAME`, `count tag:TAG`, or paths.
// Objects are named by path: "HUD/Shop/Speed/UpgradeButton", Car#2 (the second "Car").
//
// With --autoplay the automatic player drives; a script beside it only waits, checks, sets,
// calls and presses (the player lets go of the stick while a press is on its way).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/PlayerInput.h"
#include "platform/data/Json.h"

namespace pt {

class Engine;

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

  struct Expr;
  struct Command;

 private:
  bool Run(Engine& engine, const Command& c);  // false: frames must pass first
  void Fail(Engine& engine, const Command& c, const std::string& message);
  PlayerInput& Hands() { return shared_ ? *shared_ : hands_; }

  std::vector<std::string> files_;
  std::vector<Command> commands_;
  std::vector<std::string> letNames_;  // known while parsing, in order
  std::map<std::string, Json> vars_;
  size_t next_ = 0;
  double waitUntil_ = -1;  // game time a wait or an until ends (-1: none)
  int framesToPass_ = 0;
  int pressFrames_ = 0;    // frames until a press has gone down and up
  bool pressReleased_ = false;
  bool finished_ = false;
  int status_ = 0;
  std::string message_;
  PlayerInput hands_;
  PlayerInput* shared_ = nullptr;
};

}  // namespace pt
