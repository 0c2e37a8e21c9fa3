#pragma once
// Reads script lines into commands: the words of a line (Lexer.h) become a command holding
// expressions, conditions and selections (Ast.h).
#include <set>
#include <string>
#include <vector>

#include "app/playtest/script/Ast.h"
#include "app/playtest/script/Lexer.h"

#include "platform/input/InputEvent.h"

namespace pt::script {

// The names a script has bound so far: let names holding values, and let and loop names holding
// objects.
struct Names {
  std::set<std::string> values;
  std::set<std::string> objects;
  bool Known(const std::string& n) const { return values.count(n) || objects.count(n); }
};

// Which side of a comparison a word stands on: on the left (and after let) a quoted word is an
// object path with spaces, on the right it is a text.
enum class Side { Left, Right };

// Operands joined by + - * / over words [from, to).
bool ParseExpr(const std::vector<Word>& w, size_t from, size_t to, Side side, const Names& names, Expr& out,
               std::string& err);
// COND over words [from, to): comparisons, exists, absent, joined by not, and, or.
bool ParseCondition(const std::vector<Word>& w, size_t from, size_t to, const Names& names, Condition& c,
                    std::string& err);
// [inactive] NAME|A/B/NAME|tag:TAG (where FIELD OP VALUE)* [nearest PLACE] from w[i]; i ends
// after it.
bool ParseSelection(const std::vector<Word>& w, size_t& i, size_t to, const Names& names, Selection& out,
                    std::string& err);

bool IsIdentifier(const std::string& s);
bool IsKeyword(const std::string& s);
bool KeyByName(const std::string& s, Key& k);

// What the command parser keeps between lines: the names bound so far and the loops still open.
struct ParseState {
  Names names;
  std::vector<size_t> open;  // indices of the for each commands without their end yet
};

// Appends the command of one line's words to `out` (c holds its file and line); false with a
// message.
bool ParseCommand(const std::vector<Word>& w, ParseState& st, Command c, std::vector<Command>& out, std::string& err);

}  // namespace pt::script
