#pragma once
// A script as read: commands holding expressions, conditions and selections. The parser builds
// it, the evaluator and the runner read it.
#include <memory>
#include <string>
#include <vector>

#include "platform/data/Json.h"

namespace re2 {
class RE2;
}

namespace pt::script {

struct Selection;

// One operand of an expression.
struct Operand {
  enum Kind {
    Literal,     // value
    Variable,    // a let name holding a value; subs are its parts (p.x)
    ObjectVar,   // a let or loop name holding an object; subs are a path on it (car.position)
    Path,        // text: OBJECT.property, OBJECT.Component.field, save.FIELD
    ObjectPath,  // text: an object by its path (a place for distance)
    Count,       // selection
    First,       // selection; subs are a path on the first object found
    Distance,    // args: two places
    Time,
    Log,  // the log and analytics lines seen so far
  } kind = Literal;
  Json value;
  std::string text;
  std::vector<std::string> subs;
  std::shared_ptr<const Selection> selection;
  std::vector<Operand> args;
  bool bare = false;  // a literal from an unquoted word that is no number or JSON
};

struct Expr {
  std::vector<Operand> terms;
  std::vector<char> ops;  // between terms: + - * /
  std::string text;       // as written
  bool Literal() const { return terms.size() == 1 && terms[0].kind == Operand::Literal; }
};

// `where FIELD OP VALUE`: a check on each candidate's own field (Component.field, a property such
// as active, or a field name looked up on its components).
struct Filter {
  std::vector<std::string> field;  // split at dots
  std::string op;
  Expr value;
  std::shared_ptr<re2::RE2> regex;
};

// NAME, A/B/NAME or tag:TAG; active objects only unless `inactive`; narrowed by filters; with
// `nearest PLACE`, nearest first.
struct Selection {
  std::string target;
  bool inactive = false;
  std::vector<Filter> filters;
  std::vector<Operand> nearest;  // none or one place
  std::string text;              // as written
};

struct Condition {
  enum Kind { Compare, Exists, Absent, And, Or, Not } kind = Compare;
  Expr left, right, tolerance;
  std::string op;
  bool hasTolerance = false;
  std::string path;                 // exists / absent
  std::shared_ptr<re2::RE2> regex;  // matches against a literal pattern
  std::vector<Condition> parts;     // And, Or: two or more; Not: one
};

enum class Op { Joystick, Release, Wait, Press, Key, Load, Set, Let, Expect, Until, Call, Screenshot, ForEach, End };

struct Command {
  Op op = Op::Wait;
  int file = 0;
  int line = 0;
  std::vector<std::string> args;  // the words after the command, as written
  float x = 0, y = 0;             // joystick deflection, or seconds (wait, until)
  std::string target;             // set path, let or loop name, press path, call path, key, file
  Expr value;                     // set, let, call
  bool hasValue = false;
  bool bindsObject = false;  // let NAME = first SELECTION: the name holds the object
  bool onObject = false;     // set NAME.member: on the object a let or loop name holds
  Condition cond;            // expect, until
  Selection selection;       // for each
  size_t jump = 0;           // for each: the index of its end; end: of its for each
};

}  // namespace pt::script
