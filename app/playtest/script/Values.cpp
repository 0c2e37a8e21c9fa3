/*
 * Computes on script values held as JSON: picks parts out of them, joins them with arithmetic,
 * compares them and renders them for messages. Functions that can fail return false, or null for a
 * pattern, and put the reason in err, using Show() to quote the offending value. IsNumbers()
 * decides whether a list counts as a vector, which changes how arithmetic, equality and matching
 * treat it. Holds() is the entry for conditions: it sends equality to Equal(), searches to
 * Contains() and Matches(), and orders numbers itself.
 */
#include "app/playtest/script/Values.h"

#include <re2/re2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/playtest/script/Lexer.h"

namespace pt::script {

std::string Show(const Json& v) {
  if (v.is_number_float()) {
    char buf[32];
    const double x = v.get<double>();
    std::snprintf(buf, sizeof buf, "%.6g", x == 0 ? 0.0 : x);  // no "-0"
    return buf;
  }
  if (v.is_array()) {
    std::string s = "[";
    for (size_t i = 0; i < v.size(); ++i) s += (i ? ", " : "") + Show(v[i]);
    return s + "]";
  }
  // Texts come out in quotes here. Bytes that are not valid UTF-8 are replaced, since dump would
  // otherwise throw on them.
  return v.dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool IsNumbers(const Json& v) {
  if (!v.is_array() || v.empty()) return false;
  for (const Json& e : v)
    if (!e.is_number()) return false;
  return true;
}

size_t PartIndex(const std::string& sub) {
  static const std::string xyzw = "xyzw", rgba = "rgba";
  if (sub.size() == 1 && xyzw.find(sub[0]) != std::string::npos) return xyzw.find(sub[0]);
  if (sub.size() == 1 && rgba.find(sub[0]) != std::string::npos) return rgba.find(sub[0]);
  // At most eight digits, so stoul cannot overflow; a longer number names no part.
  const bool digits = !sub.empty() && sub.size() < 9 && sub.find_first_not_of("0123456789") == std::string::npos;
  if (digits) return std::stoul(sub);
  return std::string::npos;
}

bool Part(Json& v, const std::string& sub, std::string& err) {
  if (sub == "length" && (v.is_array() || v.is_string())) {
    v = v.is_array() ? v.size() : v.get<std::string>().size();
    return true;
  }
  if (v.is_array()) {
    const size_t i = PartIndex(sub);
    // An unknown name gives npos, which is beyond every size, so it ends in the same error as an
    // index past the end.
    if (i < v.size()) {
      // The element lives inside v, so it is copied out before v is overwritten.
      Json e = v[i];
      v = e;
      return true;
    }
  } else if (v.is_object() && v.contains(sub)) {
    Json e = v[sub];
    v = e;
    return true;
  }
  err = Show(v) + " has no part \"" + sub + "\"";
  return false;
}

// Each step narrows v in place, starting at subs[from]. On failure v stays at the last part
// reached, which is the value the error shows.
bool Parts(Json& v, const std::vector<std::string>& subs, size_t from, std::string& err) {
  for (size_t i = from; i < subs.size(); ++i)
    if (!Part(v, subs[i], err)) return false;
  return true;
}

std::vector<std::string> SplitDots(const std::string& s) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t dot = s.find('.', start);
    // Empty parts are kept: "a..b" gives "a", "", "b", and an empty text gives one empty part.
    parts.push_back(s.substr(start, dot == std::string::npos ? dot : dot - start));
    if (dot == std::string::npos) return parts;
    start = dot + 1;
  }
}

std::string Join(const std::vector<std::string>& parts, size_t from, size_t to) {
  std::string s;
  for (size_t i = from; i < to; ++i) s += (i > from ? "." : "") + parts[i];
  return s;
}

namespace {

bool NumberArithmetic(const Json& a, char op, const Json& b, Json& out, std::string& err) {
  const double x = a.get<double>(), y = b.get<double>();
  if (op == '/' && y == 0) return err = "division by zero", false;
  const double r = op == '+' ? x + y : op == '-' ? x - y : op == '*' ? x * y : x / y;
  // Whole numbers stay whole while a double holds them exactly; beyond, the result is a double.
  const bool whole = a.is_number_integer() && b.is_number_integer() && op != '/' && std::fabs(r) <= 9007199254740992.0;
  out = whole ? Json(static_cast<long long>(r)) : Json(r);
  return true;
}

}  // namespace

bool Arithmetic(const Json& a, char op, const Json& b, Json& out, std::string& err) {
  if (a.is_number() && b.is_number()) return NumberArithmetic(a, op, b, out, err);
  if (IsNumbers(a) && IsNumbers(b) && a.size() == b.size() && (op == '+' || op == '-')) {
    out = Json::array();
    for (size_t i = 0; i < a.size(); ++i)
      out.push_back(op == '+' ? a[i].get<double>() + b[i].get<double>() : a[i].get<double>() - b[i].get<double>());
    return true;
  }
  // The list must stand on the left: [1, 2] * 2 gives [2.0, 4.0], while 2 * [1, 2] ends in the
  // error below.
  if (IsNumbers(a) && b.is_number() && (op == '*' || op == '/')) {
    const double y = b.get<double>();
    if (op == '/' && y == 0) return err = "division by zero", false;
    out = Json::array();
    for (const Json& e : a) out.push_back(op == '*' ? e.get<double>() * y : e.get<double>() / y);
    return true;
  }
  if (a.is_string() && b.is_string() && op == '+') {
    // Checked before joining, so a text that a script keeps adding to cannot grow past the bound.
    if (a.get_ref<const std::string&>().size() + b.get_ref<const std::string&>().size() > kMaxTextBytes)
      return err = "the text would be longer than " + std::to_string(kMaxTextBytes) + " bytes", false;
    out = a.get<std::string>() + b.get<std::string>();
    return true;
  }
  err = "cannot compute " + Show(a) + " " + op + " " + Show(b);
  return false;
}

// Numbers compare with a small relative slack (floats come back through float fields); vectors
// and colours component by component.
bool Equal(const Json& a, const Json& b, double tol) {
  if (a.is_number() && b.is_number()) {
    const double y = b.get<double>();
    // The slack scales with b but never drops below 1e-4: against 50000 it is 5, against 0.5 it is
    // 0.0001. A tolerance of 0 asks for exact equality.
    return std::fabs(a.get<double>() - y) <= (tol < 0 ? 1e-4 * std::max(1.0, std::fabs(y)) : tol);
  }
  if (IsNumbers(a) && IsNumbers(b)) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (!Equal(a[i], b[i], tol)) return false;
    return true;
  }
  // Texts, booleans, structs and values of different kinds get no slack.
  return a == b;
}

std::shared_ptr<RE2> CompileRegex(const std::string& pattern, std::string& err) {
  RE2::Options o;
  // The caller gets the reason in err, so RE2 need not log it as well.
  o.set_log_errors(false);
  o.set_max_mem(8 << 20);
  auto re = std::make_shared<RE2>(pattern, o);
  if (!re->ok()) {
    err = "bad regular expression: " + re->error();
    return nullptr;
  }
  return re;
}

bool IsOperator(const std::string& s) {
  static const char* ops[] = {"==", "!=", "<", "<=", ">", ">=", "~=", "contains", "matches", "!contains", "!matches"};
  for (const char* o : ops)
    if (s == o) return true;
  return false;
}

namespace {

bool Contains(const Json& a, const Json& b, std::string& err) {
  if (a.is_string() && b.is_string()) return a.get<std::string>().find(b.get<std::string>()) != std::string::npos;
  // List entries are compared with the slack of ==, not searched for a substring.
  if (a.is_array()) {
    for (const Json& e : a)
      if (Equal(e, b, -1)) return true;
    return false;
  }
  return err = "contains looks into a text or a list, not " + Show(a), false;
}

// A text, or a list of texts (the log's lines) of which one must match.
bool Matches(const Json& a, const Json& b, const RE2* re, std::string& err) {
  std::shared_ptr<RE2> compiled;
  // Without a ready pattern, b is compiled on each call; the local pointer keeps it alive until
  // the match is done.
  if (!re) {
    if (!b.is_string()) return err = "matches takes a regular expression, not " + Show(b), false;
    compiled = CompileRegex(b.get<std::string>(), err);
    if (!compiled) return err = Show(b) + ": " + err, false;
    re = compiled.get();
  }
  // A vector is matched as one shown text such as "[1, 2]". An empty list is no vector, so it goes
  // through the loop and matches nothing.
  if (a.is_array() && !IsNumbers(a)) {
    for (const Json& e : a)
      if (RE2::PartialMatch(e.is_string() ? e.get<std::string>() : Show(e), *re)) return true;
    return false;
  }
  return RE2::PartialMatch(a.is_string() ? a.get<std::string>() : Show(a), *re);
}

}  // namespace

bool Holds(const Json& a, const std::string& op, const Json& b, double tol, const RE2* re, std::string& err) {
  if (op == "!contains" || op == "!matches") {
    const bool yes = Holds(a, op.substr(1), b, tol, re, err);
    // A failed check is not a negative answer: with a bad pattern, !matches must be false too.
    // This relies on err being empty when Holds() is called.
    return err.empty() && !yes;
  }
  if (op == "~=") return Equal(a, b, tol);
  if (op == "==") return Equal(a, b, -1);
  if (op == "!=") return !Equal(a, b, -1);
  if (op == "contains") return Contains(a, b, err);
  if (op == "matches") return Matches(a, b, re, err);
  if (!a.is_number() || !b.is_number()) return false;  // ordering only for numbers
  const double x = a.get<double>(), y = b.get<double>();
  // Uses the slack of ==, so the operators agree: against 100 it is 0.01, so 99.995 counts as
  // equal and <= and >= hold, but < does not.
  const double eps = 1e-4 * std::max(1.0, std::fabs(y));
  if (op == "<") return x < y - eps;
  if (op == "<=") return x <= y + eps;
  if (op == ">") return x > y + eps;
  return x >= y - eps;
}

}  // namespace pt::script
