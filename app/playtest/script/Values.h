#pragma once
// What scripts compute with: values (JSON), their parts, arithmetic and comparisons.
#include <memory>
#include <string>
#include <vector>

#include "platform/data/Json.h"

namespace re2 {
class RE2;
}

namespace pt::script {

// A value for a message: numbers with up to 6 significant digits.
std::string Show(const Json& v);
// A non-empty list of numbers (a vector or a colour).
bool IsNumbers(const Json& v);

// The index a part names in a list: x y z w, r g b a, or a number (npos: none).
size_t PartIndex(const std::string& sub);
// A part of a value: .x .y .z .w (and .r .g .b .a) of a vector or colour, an index, .length, or
// a key of a struct.
bool Part(Json& v, const std::string& sub, std::string& err);
bool Parts(Json& v, const std::vector<std::string>& subs, size_t from, std::string& err);

std::vector<std::string> SplitDots(const std::string& s);
std::string Join(const std::vector<std::string>& parts, size_t from, size_t to);

// a op b for op in + - * /.
bool Arithmetic(const Json& a, char op, const Json& b, Json& out, std::string& err);
// Numbers within tol (tol < 0: a small relative slack), vectors component by component.
bool Equal(const Json& a, const Json& b, double tol);

// Regular expressions are matched in time linear in the text (no backtracking), with a bound on
// the memory a pattern may take.
std::shared_ptr<re2::RE2> CompileRegex(const std::string& pattern, std::string& err);
// a OP b; re is the compiled pattern of a literal `matches`. A list matches when an entry does.
bool Holds(const Json& a, const std::string& op, const Json& b, double tol, const re2::RE2* re, std::string& err);
bool IsOperator(const std::string& s);

}  // namespace pt::script
