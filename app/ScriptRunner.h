#pragma once
// Scripted play for level checks: a text file of commands, one a line, run between frames
// through the same pointer and key input a player gives (the joystick is dragged, buttons are
// tapped at their place on screen), with expectations on reflected fields.
//
//   # a comment
//   joystick 0 1                 hold the stick at (x, y), each in [-1, 1]; again to move it
//   release                      let go of the stick
//   wait 2.5                     let 2.5 s of game time pass
//   press ShopButton             tap the active button of that object
//   key Space                    press and release a key
//   load 3                       load build index 3
//   set Truck.PlayerCarController.maxSnowAmount 20
//   expect Truck.PlayerCarController.currentSnowAmount > 3
//   expect save.coinCount >= 50  (save.FIELD is the progress record)
//   until Managers.GameManager.rescuedCars == 1 within 60
//
// With --autoplay the automatic player drives and a script only waits and checks; its input
// commands are refused.
//
// Operators: == != < <= > >=. Values are JSON (numbers, true, false, "text") or bare words.
// An object may be named by a path into a template instance ("Player Truck/Headlights"), and
// every component has the field "enabled".
// An object name with spaces is quoted: expect "Player Truck.PlayerCarController.isFull" == true.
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

  // Reads a script; false with "FILE:LINE: message" for the first malformed line.
  bool Parse(const std::string& text, const std::string& file, std::string& error);
  // Runs commands until one needs frames to pass; call before every frame.
  void Tick(Engine& engine);

  // The line of the first command that gives input (joystick, release, press, key), or 0.
  int FirstInputLine() const;

  bool Finished() const { return finished_; }
  // 0 when every expectation held, 1 after the first that failed (see Message()).
  int Status() const { return status_; }
  const std::string& Message() const { return message_; }

 private:
  enum class Op { Joystick, Release, Wait, Press, Key, Load, Set, Expect, Until };
  struct Command {
    Op op;
    int line = 0;
    std::vector<std::string> args;  // path, operator, value ... as written
    float x = 0, y = 0;             // joystick deflection, or seconds (wait, until)
  };
  bool Run(Engine& engine, const Command& c);  // false: frames must pass first
  void Fail(const Command& c, const std::string& message);
  bool Read(Engine& engine, const std::string& path, Json& out, std::string& error) const;
  bool Write(Engine& engine, const std::string& path, const Json& value, std::string& error) const;

  std::string file_;
  std::vector<Command> commands_;
  size_t next_ = 0;
  double waitUntil_ = -1;  // game time a wait or an until ends (-1: none)
  int framesToPass_ = 0;
  bool finished_ = false;
  int status_ = 0;
  std::string message_;
  PlayerInput hands_;
};

}  // namespace pt
