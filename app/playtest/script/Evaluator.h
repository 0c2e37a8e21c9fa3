#pragma once
// Evaluates expressions, selections and conditions against the running game.
#include <map>
#include <string>
#include <vector>

#include "app/playtest/script/Ast.h"
#include "app/playtest/script/Seen.h"
#include "platform/scene/Ref.h"

namespace pt {
class Engine;
class GameObject;
}  // namespace pt

namespace pt::script {

// What a script's names hold and what it has seen, for the evaluator.
struct Scope {
  Engine& engine;
  const std::map<std::string, Json>& vars;                // let names holding values
  const std::map<std::string, Ref<GameObject>>& objects;  // let and loop names holding objects
  const SeenLines& log;                                   // log and analytics lines
};

// The objects a selection takes, in scene order.
bool Select(const Scope& s, const Selection& sel, std::vector<GameObject*>& out, std::string& err);
bool Evaluate(const Scope& s, const Expr& e, Json& out, std::string& err);
// Checks a condition; false with a message when it cannot be read. `shown` tells what was seen.
bool Check(const Scope& s, const Condition& c, bool& holds, std::string& shown, std::string& err);
// A condition as written.
std::string Written(const Condition& c);

}  // namespace pt::script
