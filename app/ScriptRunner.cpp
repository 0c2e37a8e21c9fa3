/*
 * Reads a line-based script into commands and plays them against the running engine, a few or many
 * per frame. Add checks each line's syntax and parses its expressions up front, while object
 * names, fields and let values are looked up only when the command runs. Tick is the per-frame
 * entry: it works through the commands from next_ until Run says that a frame has to pass. Values
 * flow from Evaluate, which reads the scene, the clock and the let values, into WritePath, Check
 * or an action call. The first failure ends the script with status 1 and a message that names the
 * file, line and game time.
 */
#include "app/ScriptRunner.h"

#include <re2/re2.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <utility>

#include "game/flow/SaveManager.h"
#include "platform/data/LoadContext.h"
#include "platform/data/ObjectPath.h"
#include "platform/data/Reflect.h"
#include "platform/input/InputEvent.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"

namespace pt {

namespace {

// Limits on what a script may build, so that no line can exhaust the stack or the memory:
// how deep [lists] and {objects} nest, how long a text may grow (by + in let and set), and how
// much text the let names may hold together.
constexpr int kMaxNesting = 64;
constexpr size_t kMaxTextBytes = 1u << 20;
constexpr size_t kMaxHeldTextBytes = 16u << 20;  // by all let names together

// Regular expressions are matched in time linear in the text (no backtracking), with a bound
// on the memory a pattern may take.
std::shared_ptr<RE2> CompileRegex(const std::string& pattern, std::string& err) {
  RE2::Options o;
  // The caller gets the reason in err and puts it beside the script line, so RE2 need not log it
  // as well.
  o.set_log_errors(false);
  o.set_max_mem(8 << 20);
  auto re = std::make_shared<RE2>(pattern, o);
  // A pattern that would outgrow the memory bound fails here too, as a bad regular expression.
  if (!re->ok()) {
    err = "bad regular expression: " + re->error();
    return nullptr;
  }
  return re;
}

// The byte offset of the first byte that is not part of valid UTF-8 in s, or npos.
size_t InvalidUtf8At(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the length of the sequence: 0xC3 >> 5 is 6, so two bytes. A
    // continuation byte on its own, such as 0x80, fits no case and yields 0.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    // Leads 0xC0 and 0xC1 could only spell ASCII in two bytes, and leads above 0xF4 lie beyond
    // U+10FFFF. The size test also catches a sequence cut off by the end of the text and keeps the
    // loop below in range.
    if (n == 0 || i + n > s.size() || (n == 2 && c < 0xC2) || (n == 4 && c > 0xF4)) return i;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return i;
    // The last byte of the text has no successor, so the index falls back to i itself. The value
    // matters only for three and four byte sequences, whose second byte was checked above.
    const auto c1 = static_cast<unsigned char>(s[i + 1 < s.size() ? i + 1 : i]);
    if ((n == 3 && c == 0xE0 && c1 < 0xA0) || (n == 3 && c == 0xED && c1 > 0x9F) || (n == 4 && c == 0xF0 && c1 < 0x90) ||
        (n == 4 && c == 0xF4 && c1 > 0x8F))
      return i;  // overlong forms, surrogates, beyond U+10FFFF
    i += n;
  }
  return std::string::npos;
}

// A word of a script line; quoted is true when the whole word was one "quoted text".
struct Word {
  std::string text;
  std::string raw;  // as written
  bool quoted = false;
};

// Splits a line into words: "double quotes" group words with spaces (with the escapes \n, \t,
// \" and \\; any other backslash stays as written, so regular expressions read naturally), and
// [brackets] keep a list with spaces together, as JSON ([1, 2, 3], ["Car", "Bus"]).
bool Tokens(const std::string& line, std::vector<Word>& out, std::string& error) {
  out.clear();
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    // A # starts a comment only where a word would begin; inside a word, as in Cone#2, it stays
    // part of the path.
    if (i >= line.size() || line[i] == '#') break;
    Word w;
    const size_t from = i;
    int quotes = 0, plain = 0, depth = 0, nesting = 0;
    // An open [ keeps the word going across spaces, so [1, 2, 3] is one word. If the bracket is
    // never closed, the word runs to the end of the line.
    while (i < line.size() && (depth > 0 || !std::isspace(static_cast<unsigned char>(line[i])))) {
      if (line[i] == '"' && depth > 0) {  // a text inside a [list] stays JSON as written
        // A backslash skips two characters, so an escaped quote does not end the text. The skip
        // may land past the end of the line, which the test below reports as an unclosed quote.
        size_t end = i + 1;
        while (end < line.size() && line[end] != '"') end += line[end] == '\\' ? 2 : 1;
        if (end >= line.size()) {
          error = "unclosed quote";
          return false;
        }
        w.text += line.substr(i, end + 1 - i);
        plain += 1;
        i = end + 1;
      } else if (line[i] == '"') {
        ++quotes;
        ++i;
        for (;;) {
          if (i >= line.size()) {
            error = "unclosed quote";
            return false;
          }
          char ch = line[i++];
          if (ch == '"') break;
          // A backslash that ends the line has no partner: it is kept as it is, and the next round
          // reports the unclosed quote. Within the line, \d stays \d, while \\d becomes \d.
          if (ch == '\\' && i < line.size()) {
            char e = line[i++];
            if (e == 'n') w.text += '\n';
            else if (e == 't') w.text += '\t';
            else if (e == '"' || e == '\\') w.text += e;
            else w.text += std::string{'\\', e};
          } else {
            w.text += ch;
          }
        }
      } else {
        if (line[i] == '[') ++depth;
        // A ] without an open [ is an ordinary character; counting it would make depth negative
        // and upset the grouping.
        if (line[i] == ']' && depth > 0) --depth;
        // Brackets group words; braces only count towards the nesting limit.
        if (line[i] == '[' || line[i] == '{') ++nesting;
        if ((line[i] == ']' || line[i] == '}') && nesting > 0) --nesting;
        if (nesting > kMaxNesting) {
          error = "lists and objects nest deeper than " + std::to_string(kMaxNesting) + " levels";
          return false;
        }
        ++plain;
        w.text += line[i++];
      }
    }
    w.raw = line.substr(from, i - from);
    // "a b" counts as quoted, and so does an empty "". x"a b" and "a""b" do not, because they mix
    // in other characters or hold two quoted pieces.
    w.quoted = quotes == 1 && plain == 0;
    out.push_back(std::move(w));
  }
  return true;
}

// Takes the word only if nothing is left over after a finite number: 2.5 passes, 2.5s leaves the s
// unread and fails. v may have been changed even when the answer is false.
bool Number(const std::string& s, float& v) {
  std::istringstream in(s);
  in >> v;
  return in && in.peek() == std::char_traits<char>::eof() && std::isfinite(v);
}

bool IsOperator(const std::string& s) {
  static const char* ops[] = {"==", "!=", "<", "<=", ">", ">=", "~=", "contains", "matches", "!contains", "!matches"};
  for (const char* o : ops)
    if (s == o) return true;
  return false;
}

// The sign has to be a word of its own: in "a - 3" it subtracts, while -3 is a single negative
// number. A quoted "+" is a text.
bool IsArithmetic(const Word& w) {
  return !w.quoted && (w.text == "+" || w.text == "-" || w.text == "*" || w.text == "/");
}

bool IsIdentifier(const std::string& s) {
  if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
  for (char ch : s)
    if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '_') return false;
  return true;
}

// The names that let refuses. Most of them have a meaning that comes before the let names:
// ParseExpr takes count, and ParseOperand takes time and the JSON words true, false and null
// first, so a variable called that could not be read back.
bool IsKeyword(const std::string& s) {
  static const char* words[] = {"time", "count", "true", "false", "null", "exists", "absent", "within", "save"};
  for (const char* w : words)
    if (s == w) return true;
  return false;
}

// What an object itself offers after its name: OBJECT.active, OBJECT.position, ...
bool IsObjectProperty(const std::string& s) {
  static const char* names[] = {"active", "activeInHierarchy", "position", "localPosition", "rotation",
                                "localRotation", "forward", "right", "up", "scale", "localScale",
                                "name", "tag", "childCount"};
  for (const char* n : names)
    if (s == n) return true;
  return false;
}

// The length test turns away "save." with no field after it.
bool IsSavePath(const std::string& path) { return path.rfind("save.", 0) == 0 && path.size() > 5; }

// Gives at least one part, even for an empty text, so callers may read parts[0] unchecked.
// Neighbouring dots give empty parts, which ValidPath rejects.
std::vector<std::string> SplitDots(const std::string& s) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t dot = s.find('.', start);
    parts.push_back(s.substr(start, dot == std::string::npos ? dot : dot - start));
    if (dot == std::string::npos) return parts;
    start = dot + 1;
  }
}

// save.FIELD, OBJECT.property[.part] or OBJECT.Component.field[.part]; the object name may hold
// dots (where its end is is decided against the running scene).
bool ValidPath(const std::string& path) {
  if (IsSavePath(path)) return true;
  std::vector<std::string> parts = SplitDots(path);
  for (const std::string& p : parts)
    if (p.empty()) return false;
  // With two parts the second must be an object property: Car.position passes and Car.speed does
  // not. With three or more, as in Car.Motor.speed, the names are checked only when the path is
  // used.
  if (parts.size() < 2) return false;
  return parts.size() >= 3 || IsObjectProperty(parts[1]);
}

}  // namespace

// One operand of an expression.
struct Operand {
  enum Kind { Literal, Variable, Path, Count, Time } kind = Literal;
  Json value;                     // Literal
  std::string text;               // variable name, path or count target
  std::vector<std::string> subs;  // a variable's parts: p.x
  bool bare = false;              // a literal from an unquoted word that is no number or JSON
};

// Operands joined by operators, where ops holds one entry less than terms. Evaluate works strictly
// from left to right without precedence, so 1 + 2 * 3 gives 9.
struct ScriptRunner::Expr {
  std::vector<Operand> terms;
  std::vector<char> ops;  // between terms: + - * /
  std::string text;       // as written
  bool Literal() const { return terms.size() == 1 && terms[0].kind == Operand::Literal; }
};

namespace {

enum class Op { Joystick, Release, Wait, Press, Key, Load, Set, Let, Expect, Until, Call, Screenshot };

// Which side of a comparison a word stands on: on the left (and after let) a quoted word is an
// object path with spaces, on the right it is a text.
enum class Side { Left, Right };

// The two sides of a comparison, or the one path of exists and absent. The tolerance counts only
// when hasTolerance is set; otherwise Check uses the default.
struct Condition {
  enum Kind { Compare, Exists, Absent } kind = Compare;
  ScriptRunner::Expr left, right, tolerance;
  std::string op;
  bool hasTolerance = false;
  std::string path;                    // exists / absent
  std::shared_ptr<RE2> regex;          // matches against a literal pattern
};

}  // namespace

// One parsed line. file is an index into files_, so that messages can name the right script, and x
// also carries the build index of load.
struct ScriptRunner::Command {
  Op op;
  int file = 0;
  int line = 0;
  std::vector<std::string> args;  // the words after the command, as written
  float x = 0, y = 0;             // joystick deflection, or seconds (wait, until)
  std::string target;             // set path, let name, press path, call path, key, file
  Expr value;                     // set, let, call
  bool hasValue = false;
  Condition cond;                 // expect, until
};

namespace {

using Expr = ScriptRunner::Expr;

// Decides what a single word means, and the order of the tests is the rule: quoted, time, JSON,
// let name, path and last a bare text. Moving one changes how existing scripts are read.
bool ParseOperand(const Word& w, Side side, const std::vector<std::string>& lets, Operand& out, std::string& err) {
  if (w.quoted) {
    if (side == Side::Left) {
      out.kind = Operand::Path;
      out.text = w.text;
      if (!ValidPath(w.text)) {
        err = "\"" + w.text + "\" is not a path (OBJECT.Component.field, OBJECT.position, save.FIELD)";
        return false;
      }
    } else {
      out.kind = Operand::Literal;
      out.value = w.text;
    }
    return true;
  }
  if (w.text == "time") {
    out.kind = Operand::Time;
    return true;
  }
  // Parsing without exceptions: a word that is not JSON comes back discarded and goes on to the
  // tests below. Numbers, true, false, null and [lists] end here.
  Json j = Json::parse(w.text, nullptr, false);
  if (!j.is_discarded() && !j.is_string()) {
    out.kind = Operand::Literal;
    out.value = j;
    return true;
  }
  std::vector<std::string> parts = SplitDots(w.text);
  // A let name hides an object of the same name, so with a let called p the word p.x is the
  // variable's part x. On the left side, a quoted path still reaches the object.
  for (const std::string& l : lets)
    if (l == parts[0]) {
      out.kind = Operand::Variable;
      out.text = parts[0];
      out.subs.assign(parts.begin() + 1, parts.end());
      return true;
    }
  if (ValidPath(w.text)) {
    out.kind = Operand::Path;
    out.text = w.text;
    return true;
  }
  // On the left a word that means nothing is an error, which catches misspelt paths while the
  // script is read. On the right the same word is taken as a text.
  if (side == Side::Left) {
    err = "\"" + w.text + "\" is not a path (OBJECT.Component.field, OBJECT.position, save.FIELD) or a let name";
    return false;
  }
  out.kind = Operand::Literal;  // a bare word is a text
  out.value = w.text;
  out.bare = true;
  return true;
}

// Reads the words in [from, to) as values with an operator between each two. side applies to the
// first value only.
bool ParseExpr(const std::vector<Word>& w, size_t from, size_t to, Side side, const std::vector<std::string>& lets,
               Expr& out, std::string& err) {
  out = Expr();
  if (from >= to) {
    err = "a value is missing";
    return false;
  }
  // The words as written, quotes included, for messages when the command fails later.
  for (size_t i = from; i < to; ++i) out.text += (i > from ? " " : "") + w[i].raw;
  size_t i = from;
  for (;;) {
    Operand o;
    if (!w[i].quoted && w[i].text == "count") {
      if (i + 1 >= to) {
        err = "count takes an object name or tag:TAG";
        return false;
      }
      o.kind = Operand::Count;
      // The word after count is taken whatever it looks like, so a quoted name with spaces works
      // here on either side.
      o.text = w[++i].text;
    } else if (IsArithmetic(w[i])) {
      err = "\"" + w[i].raw + "\" needs a value before it";
      return false;
    } else if (!ParseOperand(w[i], side, lets, o, err)) {
      return false;
    }
    out.terms.push_back(std::move(o));
    if (++i >= to) break;
    // Stops both at two values in a row, as in "1 2", and at an operator with nothing after it, as
    // in "1 +". The loop can therefore read w[i] without a test of its own.
    if (!IsArithmetic(w[i]) || i + 1 >= to) {
      err = "\"" + w[i].raw + "\": expected + - * / between values";
      return false;
    }
    out.ops.push_back(w[i].text[0]);
    ++i;
    side = Side::Right;  // after an operator, a quoted word is a text
  }
  // In arithmetic a bare word is a misspelt name rather than a text.
  for (const Operand& o : out.terms)
    if (o.bare && out.terms.size() > 1) {
      err = "\"" + o.value.get<std::string>() + "\" is no let name, path or number (quote a text)";
      return false;
    }
  return true;
}

// COND: EXPR OP EXPR [+- TOL] | exists PATH | absent PATH, over words [from, to).
bool ParseCondition(const std::vector<Word>& w, size_t from, size_t to, const std::vector<std::string>& lets,
                    Condition& c, std::string& err) {
  if (from < to && !w[from].quoted && (w[from].text == "exists" || w[from].text == "absent")) {
    c.kind = w[from].text == "exists" ? Condition::Exists : Condition::Absent;
    if (to - from != 2) {
      err = w[from].text + " takes one object path";
      return false;
    }
    c.path = w[from + 1].text;
    // The steps are thrown away. The split runs here only so that a malformed path is reported
    // when the script is read, not when the line comes up.
    std::vector<PathStep> steps;
    return SplitObjectPath(c.path, true, steps, err);
  }
  // The first unquoted operator word divides the sides, so a quoted "==" can be compared as a
  // text.
  size_t op = from;
  while (op < to && (w[op].quoted || !IsOperator(w[op].text))) ++op;
  if (op >= to) {
    err = "no operator (== != < <= > >= ~= contains matches !contains !matches)";
    return false;
  }
  c.op = w[op].text;
  // The right side ends at +- if there is one. In "Car.position.x ~= 5 +- 0.5" the right side is 5
  // and the tolerance 0.5; without this cut, +- would be read as part of the value.
  size_t end = to;
  for (size_t i = op + 1; i < to; ++i)
    if (!w[i].quoted && w[i].text == "+-") {
      if (c.op != "~=") {
        err = "+- gives the tolerance of ~=";
        return false;
      }
      end = i;
      c.hasTolerance = true;
      if (!ParseExpr(w, i + 1, to, Side::Right, lets, c.tolerance, err)) return false;
      break;
    }
  if (!ParseExpr(w, from, op, Side::Left, lets, c.left, err)) return false;
  if (!ParseExpr(w, op + 1, end, Side::Right, lets, c.right, err)) return false;
  // A literal pattern is compiled once, so an until that checks it frame after frame does not
  // compile it again, and a bad pattern is reported with its line. A pattern held in a variable or
  // a field is compiled in Holds instead.
  if ((c.op == "matches" || c.op == "!matches") && c.right.Literal()) {
    if (!c.right.terms[0].value.is_string()) {
      err = "matches takes a regular expression in quotes";
      return false;
    }
    c.regex = CompileRegex(c.right.terms[0].value.get<std::string>(), err);
    if (!c.regex) return false;
  }
  return true;
}

// The table is built on the first call. Letters, digits and function keys are found by adding to
// Key::A, Key::Num0 and Key::F1 (F3 is F1 + 2), so those runs of the enum have to stay
// consecutive.
const std::vector<std::pair<const char*, Key>>& KeyNames() {
  static const std::vector<std::pair<const char*, Key>> names = [] {
    std::vector<std::pair<const char*, Key>> n;
    static const char* letters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
    for (int i = 0; i < 26; ++i) n.push_back({letters[i], static_cast<Key>(static_cast<int>(Key::A) + i)});
    static const char* digits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    for (int i = 0; i < 10; ++i) n.push_back({digits[i], static_cast<Key>(static_cast<int>(Key::Num0) + i)});
    for (auto p : std::initializer_list<std::pair<const char*, Key>>{
             {"Up", Key::Up}, {"Down", Key::Down}, {"Left", Key::Left}, {"Right", Key::Right},
             {"Space", Key::Space}, {"Enter", Key::Enter}, {"Escape", Key::Escape}, {"Tab", Key::Tab},
             {"Backspace", Key::Backspace}, {"LeftShift", Key::LeftShift}, {"RightShift", Key::RightShift}})
      n.push_back(p);
    static const char* fkeys[] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};
    for (int i = 0; i < 12; ++i) n.push_back({fkeys[i], static_cast<Key>(static_cast<int>(Key::F1) + i)});
    return n;
  }();
  return names;
}

// Names are matched with their case, and k is left alone when none fits.
bool KeyByName(const std::string& s, Key& k) {
  for (auto& [name, key] : KeyNames())
    if (s == name) {
      k = key;
      return true;
    }
  return false;
}

// A value for a message: numbers with up to 6 significant digits.
std::string Show(const Json& v) {
  if (v.is_number_float()) {
    char buf[32];
    const double x = v.get<double>();
    std::snprintf(buf, sizeof buf, "%.6g", x == 0 ? 0.0 : x);  // no "-0"
    return buf;
  }
  // Element by element, so that the numbers inside a list are shortened in the same way.
  if (v.is_array()) {
    std::string s = "[";
    for (size_t i = 0; i < v.size(); ++i) s += (i ? ", " : "") + Show(v[i]);
    return s + "]";
  }
  // By default dump throws on a text that is not valid UTF-8; replacing the bad bytes lets a
  // message be written all the same.
  return v.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// An empty list does not count as numbers, so Equal compares it as plain JSON and Arithmetic
// refuses it.
bool IsNumbers(const Json& v) {
  if (!v.is_array() || v.empty()) return false;
  for (const Json& e : v)
    if (!e.is_number()) return false;
  return true;
}

// A part of a value: .x .y .z .w (and .r .g .b .a) of a vector or colour, an index, .length,
// or a key of a struct.
// The index a part names in a list: x y z w, r g b a, or a number (npos: none).
size_t PartIndex(const std::string& sub) {
  // y and g both give 1, and so does the text "1". At most eight digits are accepted, which keeps
  // std::stoul from overflowing.
  static const std::string xyzw = "xyzw", rgba = "rgba";
  if (sub.size() == 1 && xyzw.find(sub[0]) != std::string::npos) return xyzw.find(sub[0]);
  if (sub.size() == 1 && rgba.find(sub[0]) != std::string::npos) return rgba.find(sub[0]);
  if (!sub.empty() && sub.size() < 9 && sub.find_first_not_of("0123456789") == std::string::npos) return std::stoul(sub);
  return std::string::npos;
}

// Narrows v to one of its parts, in place. When there is no such part, v stays as it was and err
// shows it.
bool Part(Json& v, const std::string& sub, std::string& err) {
  if (sub == "length" && (v.is_array() || v.is_string())) {
    // For a text this counts bytes, not characters.
    v = v.is_array() ? v.size() : v.get<std::string>().size();
    return true;
  }
  if (v.is_array()) {
    const size_t i = PartIndex(sub);
    // PartIndex answers npos for a name that is no index; that is never below the size, so it ends
    // in the error as an index past the end does.
    if (i < v.size()) {
      // The part lives inside v, so it is copied out before v is overwritten.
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

// Follows subs from index from on, one level at a time: for [[1, 2], [3, 4]] the parts 1 and x
// lead to [3, 4] and then to 3. If a step fails, v stays at the last value reached.
bool Parts(Json& v, const std::vector<std::string>& subs, size_t from, std::string& err) {
  for (size_t i = from; i < subs.size(); ++i)
    if (!Part(v, subs[i], err)) return false;
  return true;
}

// The object a script names: a bare name is the first object of that name (inactive ones too),
// "A/B#2" goes through the shared path lookup.
GameObject* FindObject(Engine& engine, const std::string& path) { return FindObjectByPath(engine.scenes(), path); }

// An object marked for destruction counts as gone even while the scene can still return it.
bool Present(const GameObject* o) { return o && !o->DestroyPending() && !o->Destroyed(); }

// Where a dotted path's object name ends: before the first part that is an object property or
// a registered component type, else before the last two parts.
size_t ObjectEnd(const std::vector<std::string>& parts) {
  // Starts at 1 so that the object name keeps at least one part, even if that part is itself a
  // property or component name. In Road.v2.Button.label, with Button a registered type, the name
  // ends at index 2 and is "Road.v2".
  for (size_t i = 1; i < parts.size(); ++i)
    if (IsObjectProperty(parts[i]) || ComponentRegistry::Get().Find(parts[i])) return i;
  // An unregistered type ends up here. Locate then takes the next to last part as the type and
  // says that the object has no such component.
  return parts.size() >= 3 ? parts.size() - 2 : 1;
}

std::string Join(const std::vector<std::string>& parts, size_t from, size_t to) {
  std::string s;
  for (size_t i = from; i < to; ++i) s += (i > from ? "." : "") + parts[i];
  return s;
}

Json VecJson(const Vec3& v) { return Codec<Vec3>::Write(v); }

// The progress record's field of a "save.FIELD" path, or nullptr with a message.
const FieldInfo* RecordField(const std::string& name, std::string& error) {
  // With no progress record loaded, the field counts as unknown. Callers rely on this: once they
  // get a field, they use SaveManager::data without a test of their own.
  const FieldInfo* f = SaveManager::data ? FieldsOf<SaveGameData>().Find(name) : nullptr;
  if (!f) error = "the progress record has no field \"" + name + "\"";
  return f;
}

struct Target {
  GameObject* object = nullptr;
  Component* component = nullptr;  // null: an object property
  std::string member;              // property or field
  size_t subsFrom = 0;             // parts after the member
  std::vector<std::string> parts;
};

// Splits the path against the running scene and fills t. Afterwards either component is null and
// member is an object property, or component is set and member is the name of a field that has not
// been looked up yet.
bool Locate(Engine& engine, const std::string& path, Target& t, std::string& error) {
  t.parts = SplitDots(path);
  const size_t end = ObjectEnd(t.parts);
  const std::string name = Join(t.parts, 0, end);
  t.object = FindObject(engine, name);
  if (!Present(t.object)) {
    error = "no object named \"" + name + "\"";
    return false;
  }
  if (IsObjectProperty(t.parts[end])) {
    t.member = t.parts[end];
    t.subsFrom = end + 1;
    return true;
  }
  const std::string& type = t.parts[end];
  // Keeps the first component of the type when the object has several.
  for (auto& c : t.object->Components())
    if (c->TypeName() == type) t.component = t.component ? t.component : c.get();
  if (!t.component) {
    error = "object \"" + name + "\" has no " + type + " component";
    return false;
  }
  // ValidPath lets a.b.Button through because it has three parts. Only here does it turn out that
  // a.b is the object and that no field follows.
  if (end + 1 >= t.parts.size()) {
    error = path + ": name a field of " + type;
    return false;
  }
  t.member = t.parts[end + 1];
  t.subsFrom = end + 2;
  return true;
}

// p must have passed IsObjectProperty. The last line answers for childCount without a test, so a
// property added to that list needs a branch here, or it would read as the number of children.
Json ObjectProperty(const GameObject& o, const std::string& p) {
  const Transform& tr = o.transform();
  if (p == "active") return o.ActiveSelf();
  if (p == "activeInHierarchy") return o.ActiveInHierarchy();
  if (p == "position") return VecJson(tr.Position());
  if (p == "localPosition") return VecJson(tr.LocalPosition());
  if (p == "rotation") return VecJson(tr.EulerAngles());
  if (p == "localRotation") return VecJson(tr.LocalEulerAngles());
  if (p == "forward") return VecJson(tr.Forward());
  if (p == "right") return VecJson(tr.Right());
  if (p == "up") return VecJson(tr.Up());
  if (p == "scale") return VecJson(tr.LossyScale());
  if (p == "localScale") return VecJson(tr.LocalScale());
  if (p == "name") return o.Name();
  if (p == "tag") return o.Tag();
  return o.ChildCount();
}

bool ReadPath(Engine& engine, const std::string& path, Json& out, std::string& error) {
  // A save path is taken before the scene is searched, so an object called save is not reached
  // through such a path.
  if (IsSavePath(path)) {
    std::vector<std::string> parts = SplitDots(path.substr(5));
    const FieldInfo* f = RecordField(parts[0], error);
    if (!f) return false;
    out = f->write(SaveManager::data.get());
    return Parts(out, parts, 1, error);
  }
  Target t;
  if (!Locate(engine, path, t, error)) return false;
  if (!t.component) {
    out = ObjectProperty(*t.object, t.member);
  } else if (t.member == "enabled") {  // every component's switch
    out = t.component->Enabled();
  } else if (!WriteComponentField(*t.component, t.member, out, error)) {
    return false;
  }
  return Parts(out, t.parts, t.subsFrom, error);
}

bool WritePath(Engine& engine, const std::string& file, const std::string& path, const Json& value,
               std::string& error) {
  LoadContext ctx;
  ctx.file = file;
  ctx.scene = &engine.scenes().ActiveScene();
  ctx.live = &engine.scenes();  // reference fields take object names and paths
  if (IsSavePath(path)) {
    const FieldInfo* f = RecordField(path.substr(5), error);
    return f && f->read(SaveManager::data.get(), value, ctx, error);
  }
  Target t;
  if (!Locate(engine, path, t, error)) return false;
  if (t.subsFrom < t.parts.size()) {
    // A part (position.y, color.a): the whole value is read, changed in that part, written back.
    Json whole;
    // Writing 2 to Car.position.y while the position is [1, 0, 3] reads that list, changes index 1
    // and writes [1, 2, 3] to Car.position. That path has no parts left, so the nested call takes
    // the direct way below.
    const std::string wholePath = Join(t.parts, 0, t.subsFrom);
    if (!ReadPath(engine, wholePath, whole, error)) return false;
    Json* slot = &whole;
    for (size_t i = t.subsFrom; i < t.parts.size(); ++i) {
      // Part works on a copy here, to prove that the part exists. Without that, the [] below could
      // reach past the end of a list or add a new key to an object.
      Json probe = *slot;
      if (!Part(probe, t.parts[i], error) || t.parts[i] == "length") {
        // Part accepts length when reading, so it has to be refused here.
        if (t.parts[i] == "length") error = "length can only be read";
        return false;
      }
      slot = slot->is_array() ? &(*slot)[PartIndex(t.parts[i])] : &(*slot)[t.parts[i]];
    }
    *slot = value;
    return WritePath(engine, file, wholePath, whole, error);
  }
  if (t.component) {
    if (t.member != "enabled") return ReadComponentField(*t.component, t.member, value, ctx, error);
    if (!value.is_boolean()) {
      error = "enabled takes true or false";
      return false;
    }
    t.component->Enabled(value.get<bool>());
    return true;
  }
  GameObject& o = *t.object;
  if (t.member == "active") {
    if (!value.is_boolean()) {
      error = "active takes true or false";
      return false;
    }
    o.SetActive(value.get<bool>());
    return true;
  }
  Vec3 v;
  // The remaining properties, such as forward, scale and childCount, are read-only. The chain of
  // setters below ends in an else for localScale, so a name added here needs its own branch there.
  const bool settable = t.member == "position" || t.member == "localPosition" || t.member == "rotation" ||
                        t.member == "localRotation" || t.member == "localScale";
  if (!settable) {
    error = t.member + " can only be read";
    return false;
  }
  if (!Codec<Vec3>::Read(value, v, ctx, error)) return false;
  Transform& tr = o.transform();
  if (t.member == "position") tr.Position(v);
  else if (t.member == "localPosition") tr.LocalPosition(v);
  else if (t.member == "rotation") tr.EulerAngles(v);
  else if (t.member == "localRotation") tr.LocalEulerAngles(v);
  else tr.LocalScale(v);
  return true;
}

// count NAME (active objects of that name, "A/B/NAME" below A/B) or count tag:TAG.
size_t CountObjects(Engine& engine, const std::string& what) {
  size_t n = 0;
  auto counts = [&](const GameObject& o, std::string_view name) {
    return o.Name() == name && o.ActiveInHierarchy() && Present(&o);
  };
  if (what.rfind("tag:", 0) == 0) {
    for (GameObject* o : engine.scenes().FindAllWithTag(what.substr(4)))
      if (Present(o)) ++n;
    return n;
  }
  // The last slash splits the name from its parent: A/B/Cone counts the cones at any depth below
  // A/B. If the parent is not there the count is 0, not an error.
  const size_t slash = what.rfind('/');
  if (slash == std::string::npos) {
    engine.scenes().ForEachObject([&](GameObject& o) { n += counts(o, what) ? 1 : 0; });
    return n;
  }
  GameObject* parent = FindObject(engine, what.substr(0, slash));
  const std::string name = what.substr(slash + 1);
  // A std::function, because the lambda has to call itself. It also goes down through children
  // that do not match, since a match may lie below them.
  std::function<void(const GameObject&)> walk = [&](const GameObject& o) {
    for (GameObject* ch : o.Children()) {
      n += counts(*ch, name) ? 1 : 0;
      walk(*ch);
    }
  };
  if (Present(parent)) walk(*parent);
  return n;
}

// Tries the pairs of types in turn: two numbers, two lists of the same length, a list with a
// number, two texts. A false answer leaves out untouched and puts the reason in err.
bool Arithmetic(const Json& a, char op, const Json& b, Json& out, std::string& err) {
  if (a.is_number() && b.is_number()) {
    const double x = a.get<double>(), y = b.get<double>();
    if (op == '/' && y == 0) return err = "division by zero", false;
    const double r = op == '+' ? x + y : op == '-' ? x - y : op == '*' ? x * y : x / y;
    // Whole numbers stay whole while a double holds them exactly; beyond, the result is a double.
    const bool whole = a.is_number_integer() && b.is_number_integer() && op != '/' && std::fabs(r) <= 9007199254740992.0;
    out = whole ? Json(static_cast<long long>(r)) : Json(r);
    return true;
  }
  if (IsNumbers(a) && IsNumbers(b) && a.size() == b.size() && (op == '+' || op == '-')) {
    out = Json::array();
    for (size_t i = 0; i < a.size(); ++i)
      out.push_back(op == '+' ? a[i].get<double>() + b[i].get<double>() : a[i].get<double>() - b[i].get<double>());
    return true;
  }
  // The list has to come first: [1, 2] * 2 gives [2, 4], but 2 * [1, 2] ends in the error below.
  if (IsNumbers(a) && b.is_number() && (op == '*' || op == '/')) {
    const double y = b.get<double>();
    if (op == '/' && y == 0) return err = "division by zero", false;
    out = Json::array();
    for (const Json& e : a) out.push_back(op == '*' ? e.get<double>() * y : e.get<double>() / y);
    return true;
  }
  if (a.is_string() && b.is_string() && op == '+') {
    // The sizes are added before the texts are joined, so a text over the limit is not built at
    // all.
    if (a.get_ref<const std::string&>().size() + b.get_ref<const std::string&>().size() > kMaxTextBytes)
      return err = "the text would be longer than " + std::to_string(kMaxTextBytes) + " bytes", false;
    out = a.get<std::string>() + b.get<std::string>();
    return true;
  }
  err = "cannot compute " + Show(a) + " " + op + " " + Show(b);
  return false;
}

bool NumbersClose(double x, double y, double tol) { return std::fabs(x - y) <= tol; }

// Numbers compare with a small relative slack (floats come back through float fields); vectors
// and colours component by component.
bool Equal(const Json& a, const Json& b, double tol) {
  // A negative tol asks for the relative slack, which is 1e-4 of b's size but at least 1e-4:
  // against 2000 the numbers may differ by 0.2, against 0.5 by 0.0001. A tol of zero or more is
  // used as it is.
  if (a.is_number() && b.is_number())
    return NumbersClose(a.get<double>(), b.get<double>(), tol < 0 ? 1e-4 * std::max(1.0, std::fabs(b.get<double>())) : tol);
  if (IsNumbers(a) && IsNumbers(b)) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (!Equal(a[i], b[i], tol)) return false;
    return true;
  }
  // Values of different types are simply unequal, without an error: the text "5" is not the number
  // 5.
  return a == b;
}

}  // namespace

namespace {

constexpr double kDefaultTolerance = 0.01;  // of ~= without +-

// Works out the terms from left to right, with out holding the result so far. On false, out may
// hold a result from part of the expression, so callers have to drop it.
bool Evaluate(Engine& engine, const std::map<std::string, Json>& vars, const Expr& e, Json& out, std::string& err) {
  for (size_t i = 0; i < e.terms.size(); ++i) {
    const Operand& o = e.terms[i];
    Json v;
    switch (o.kind) {
      case Operand::Literal: v = o.value; break;
      case Operand::Time: v = engine.clock().Time(); break;
      case Operand::Count: v = CountObjects(engine, o.text); break;
      case Operand::Path:
        if (!ReadPath(engine, o.text, v, err)) return false;
        break;
      case Operand::Variable: {
        auto it = vars.find(o.text);
        if (it == vars.end()) return err = o.text + " has no value yet", false;
        v = it->second;
        if (!Parts(v, o.subs, 0, err)) return false;
        break;
      }
    }
    // Arithmetic gets a copy of out as its left operand, because it writes its result into out.
    if (i == 0) out = std::move(v);
    else if (!Arithmetic(Json(out), e.ops[i - 1], v, out, err)) return false;
  }
  return true;
}

bool Holds(const Json& a, const std::string& op, const Json& b, double tol, const RE2* re, std::string& err) {
  // Evaluates the plain operator and turns the answer round. An error must not become a yes, so
  // err is tested as well and has to be empty on entry.
  if (op == "!contains" || op == "!matches") {
    const bool yes = Holds(a, op.substr(1), b, tol, re, err);
    return err.empty() && !yes;
  }
  // This tolerance is absolute, unlike the slack of ==: against 1000, == allows a difference of
  // 0.1 but ~= without +- only 0.01.
  if (op == "~=") return Equal(a, b, tol);
  if (op == "==") return Equal(a, b, -1);
  if (op == "!=") return !Equal(a, b, -1);
  if (op == "contains") {
    if (a.is_string() && b.is_string()) return a.get<std::string>().find(b.get<std::string>()) != std::string::npos;
    if (a.is_array()) {
      // List elements are compared as == does, so numbers get the same slack here.
      for (const Json& e : a)
        if (Equal(e, b, -1)) return true;
      return false;
    }
    return err = "contains looks into a text or a list, not " + Show(a), false;
  }
  if (op == "matches") {
    // Values other than texts are matched in the form that messages show, so a pattern can also be
    // used on numbers and lists.
    const std::string text = a.is_string() ? a.get<std::string>() : Show(a);
    if (re) return RE2::PartialMatch(text, *re);
    if (!b.is_string()) return err = "matches takes a regular expression, not " + Show(b), false;
    std::shared_ptr<RE2> compiled = CompileRegex(b.get<std::string>(), err);
    if (!compiled) return err = Show(b) + ": " + err, false;
    return RE2::PartialMatch(text, *compiled);
  }
  // A wrong type makes the comparison false rather than an error, so an until keeps waiting and an
  // expect fails showing both values.
  if (!a.is_number() || !b.is_number()) return false;  // ordering only for numbers
  const double x = a.get<double>(), y = b.get<double>();
  // The same slack as in ==, so numbers that count as equal are neither < nor >. Against 100 it is
  // 0.01: 99.995 is not < 100, yet both <= and >= hold.
  const double eps = 1e-4 * std::max(1.0, std::fabs(y));
  if (op == "<") return x < y - eps;
  if (op == "<=") return x <= y + eps;
  if (op == ">") return x > y + eps;
  return x >= y - eps;
}

// Checks a condition; false with a message when it cannot be read. `shown` tells what was seen.
bool Check(Engine& engine, const std::map<std::string, Json>& vars, const Condition& c, bool& holds,
           std::string& shown, std::string& err) {
  if (c.kind != Condition::Compare) {
    GameObject* o = FindObject(engine, c.path);
    const bool there = Present(o);
    // Both kinds in one comparison: for absent the right side is false, so it holds exactly when
    // there is false.
    holds = there == (c.kind == Condition::Exists);
    shown = there ? "it exists" : "there is none";
    return true;
  }
  Json a, b, tol = kDefaultTolerance;
  if (!Evaluate(engine, vars, c.left, a, err) || !Evaluate(engine, vars, c.right, b, err)) return false;
  if (c.hasTolerance && !Evaluate(engine, vars, c.tolerance, tol, err)) return false;
  // The tolerance is an expression and may come from a variable or a field, so its type is known
  // only now.
  if (!tol.is_number()) return err = "the tolerance is not a number: " + Show(tol), false;
  holds = Holds(a, c.op, b, tol.get<double>(), c.regex.get(), err);
  if (!err.empty()) return false;
  shown = "it is " + Show(a) + " against " + Show(b);
  return true;
}

std::string Written(const Condition& c) {
  if (c.kind != Condition::Compare) return std::string(c.kind == Condition::Exists ? "exists " : "absent ") + c.path;
  std::string s = c.left.text + " " + c.op + " " + c.right.text;
  if (c.hasTolerance) s += " +- " + c.tolerance.text;
  return s;
}

const char* kExpectUsage =
    "expect takes a path, an operator and a value: expect PATH OP VALUE, expect exists PATH or expect absent PATH";
const char* kUntilUsage = "until takes a condition and a time limit: until PATH OP VALUE within S";

}  // namespace

// Defined here, after Command is complete, because destroying or moving the list of commands needs
// the full type.
ScriptRunner::ScriptRunner() = default;
ScriptRunner::~ScriptRunner() = default;
ScriptRunner::ScriptRunner(ScriptRunner&&) noexcept = default;
ScriptRunner& ScriptRunner::operator=(ScriptRunner&&) noexcept = default;

// Replacing the whole object drops the commands, let names, values and progress of an earlier
// script. Add alone appends to them.
bool ScriptRunner::Parse(const std::string& text, const std::string& file, std::string& error) {
  *this = ScriptRunner();
  return Add(text, file, error);
}

// Appends one script after those already read, so its commands run after theirs and it may use
// their let names. It stops at the first bad line; the commands of the lines before that stay in
// the list.
bool ScriptRunner::Add(const std::string& text, const std::string& file, std::string& error) {
  files_.push_back(file);
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    std::vector<Word> w;
    std::string e;
    auto bad = [&](const std::string& m) {
      error = file + ":" + std::to_string(number) + ": " + m;
      return false;
    };
    // Tested before the line is split, because its words become JSON texts and parts of messages.
    // The byte position is counted from 1.
    if (size_t at = InvalidUtf8At(line); at != std::string::npos)
      return bad("invalid UTF-8 at byte " + std::to_string(at + 1) + " of the line");
    if (!Tokens(line, w, e)) return bad(e);
    if (w.empty()) continue;
    Command c;
    c.file = static_cast<int>(files_.size()) - 1;
    c.line = number;
    const std::string& verb = w[0].text;
    // args[0] is w[1]. The expressions below are parsed from w instead, because only Word still
    // knows what was quoted; that is why their word indexes are one higher.
    for (size_t i = 1; i < w.size(); ++i) c.args.push_back(w[i].text);
    const size_t n = c.args.size();
    if (verb == "joystick") {
      c.op = Op::Joystick;
      // Number fills c.x and c.y while the condition is tested, so the range checks have to come
      // after it.
      if (n != 2 || !Number(c.args[0], c.x) || !Number(c.args[1], c.y) || std::fabs(c.x) > 1 || std::fabs(c.y) > 1)
        return bad("joystick takes two numbers in [-1, 1]: joystick X Y");
    } else if (verb == "release") {
      c.op = Op::Release;
      if (n != 0) return bad("release takes nothing");
    } else if (verb == "wait") {
      c.op = Op::Wait;
      if (n != 1 || !Number(c.args[0], c.x) || c.x < 0) return bad("wait takes seconds: wait S");
    } else if (verb == "press") {
      c.op = Op::Press;
      std::vector<PathStep> steps;
      if (n != 1) return bad("press takes a button's object path: press NAME or press \"HUD/Shop/Speed/UpgradeButton\"");
      if (!SplitObjectPath(c.args[0], true, steps, e)) return bad("press: " + e);
      c.target = c.args[0];
    } else if (verb == "key") {
      c.op = Op::Key;
      // Only proves that the name is known; Run looks the key up again from args.
      Key k;
      if (n != 1 || !KeyByName(c.args[0], k)) return bad("key takes a key name (A-Z, 0-9, Space, Enter, Escape, F1-F12, ...)");
    } else if (verb == "load") {
      c.op = Op::Load;
      // The upper bound keeps the later conversion to int in range, and whole numbers of this size
      // are exact in a float. Whether the build list has the index is tested when the line runs.
      if (n != 1 || !Number(c.args[0], c.x) || c.x < 0 || c.x > 1e6f || c.x != std::floor(c.x))
        return bad("load takes a build index: load N");
    } else if (verb == "set") {
      c.op = Op::Set;
      if (n < 2 || !ValidPath(c.args[0]))
        return bad("set takes a path and a value: set OBJECT.Component.field VALUE (or OBJECT.position, save.FIELD)");
      c.target = c.args[0];
      c.hasValue = true;
      // The value is read as a right side, so an unquoted word can be a text: set Car.name Bus.
      // let reads its first value as a left side, where that word would be an error.
      if (!ParseExpr(w, 2, w.size(), Side::Right, letNames_, c.value, e)) return bad("set: " + e);
    } else if (verb == "let") {
      c.op = Op::Let;
      if (n < 3 || c.args[1] != "=" || !IsIdentifier(c.args[0]) || IsKeyword(c.args[0]))
        return bad("let takes a name and a value: let NAME = PATH (a name of letters, digits and _)");
      c.target = c.args[0];
      c.hasValue = true;
      if (!ParseExpr(w, 3, w.size(), Side::Left, letNames_, c.value, e)) return bad("let: " + e);
      // Added only after the value has been parsed, so let n = n + 1 needs an earlier let n.
      letNames_.push_back(c.target);
    } else if (verb == "expect") {
      c.op = Op::Expect;
      if (!ParseCondition(w, 1, w.size(), letNames_, c.cond, e)) return bad(std::string(kExpectUsage) + " (" + e + ")");
    } else if (verb == "until") {
      c.op = Op::Until;
      const size_t m = w.size();
      // The last two words are the limit and the words from 1 to m - 2 the condition. In "until
      // exists Gate within 5" m is 5, so words 1 and 2 go to ParseCondition. The limit has to be a
      // plain number, not an expression.
      if (m < 4 || w[m - 2].quoted || w[m - 2].text != "within" || !Number(w[m - 1].text, c.x) || c.x < 0)
        return bad(kUntilUsage);
      if (!ParseCondition(w, 1, m - 2, letNames_, c.cond, e)) return bad(std::string(kUntilUsage) + " (" + e + ")");
    } else if (verb == "call") {
      c.op = Op::Call;
      // ValidPath would not do here: OBJECT.Action has two parts, and its second is not an object
      // property.
      if (n < 1 || c.args[0].find('.') == std::string::npos || c.args[0].back() == '.')
        return bad("call takes an object's action and maybe a value: call OBJECT.Action [VALUE]");
      c.target = c.args[0];
      if (n > 1) {
        c.hasValue = true;
        if (!ParseExpr(w, 2, w.size(), Side::Right, letNames_, c.value, e)) return bad("call: " + e);
      }
    } else if (verb == "screenshot") {
      c.op = Op::Screenshot;
      // Five characters are the shortest name with something before the ending, as in a.png.
      if (n != 1 || c.args[0].size() < 5 || c.args[0].substr(c.args[0].size() - 4) != ".png")
        return bad("screenshot takes a file name: screenshot FILE.png");
      c.target = c.args[0];
    } else {
      return bad("unknown command \"" + verb + "\"");
    }
    commands_.push_back(std::move(c));
  }
  return true;
}

// The place of the first command that moves the stick or presses a key, or an empty text if there
// is none. A press does not count.
std::string ScriptRunner::FirstSteeringPlace() const {
  for (const Command& c : commands_)
    if (c.op == Op::Joystick || c.op == Op::Release || c.op == Op::Key)
      return files_[c.file] + ":" + std::to_string(c.line);
  return "";
}

// After the last command this is the name of the last file, without a line.
std::string ScriptRunner::CurrentPlace() const {
  if (next_ < commands_.size()) return files_[commands_[next_].file] + ":" + std::to_string(commands_[next_].line);
  return files_.empty() ? std::string("--script") : files_.back();
}

// True as soon as a press is the next command, before its tap starts, and then until pressFrames_
// has run out.
bool ScriptRunner::Pressing() const {
  return !finished_ && (pressFrames_ > 0 || (next_ < commands_.size() && commands_[next_].op == Op::Press));
}

// Only records the failure; Run still returns true afterwards. Tick then sees finished_ before it
// advances next_, so CurrentPlace keeps naming the line that failed.
void ScriptRunner::Fail(Engine& engine, const Command& c, const std::string& message) {
  char time[48];
  std::snprintf(time, sizeof time, " (game time %.2f s)", engine.clock().Time());
  status_ = 1;
  finished_ = true;
  message_ = files_[c.file] + ":" + std::to_string(c.line) + ": " + message + time;
}

void ScriptRunner::Tick(Engine& engine) {
  if (finished_) return;
  Hands().Attach(engine);
  // Counted before the early returns below, so it goes down in frames that only wait as well.
  if (pressFrames_ > 0) --pressFrames_;
  if (framesToPass_ > 0) {
    --framesToPass_;
    return;
  }
  if (engine.scenes().LoadPending()) return;  // commands see the level they asked for
  while (next_ < commands_.size()) {
    // On false next_ is not advanced here. Either the command is still waiting and runs again on a
    // later tick, or Run has already moved next_ on and only wants the frame to end.
    if (!Run(engine, commands_[next_])) return;
    if (finished_) return;
    ++next_;
  }
  // Reached once the list is used up. If the last command ended its frame with false, that happens
  // on a later tick, after its frames have passed.
  finished_ = true;
}

// True means that the command is done or has failed, and Tick goes on within the same frame. False
// ends the frame. A case that returns false when it is done must advance next_ itself, or it would
// run again.
bool ScriptRunner::Run(Engine& engine, const Command& c) {
  const double now = engine.clock().Time();
  std::string error;
  switch (c.op) {
    case Op::Joystick:
      if (!Hands().Stick(engine, Vec2(c.x, c.y))) {
        Fail(engine, c, "no joystick on an active canvas");
        return true;
      }
      framesToPass_ = 1;  // the finger goes down, then the deflection arrives
      ++next_;
      return false;
    case Op::Release:
      Hands().Release();
      // The next command waits for the next tick, so the release has a frame of its own before a
      // new touch can start.
      ++next_;
      return false;
    case Op::Wait:
      // A negative waitUntil_ means that no wait is running. The end is fixed on the first visit:
      // at time 10, wait 2 sets 12, and later ticks only compare with it.
      if (waitUntil_ < 0) waitUntil_ = now + c.x;
      // The small margin keeps rounding in the clock from costing an extra frame. With wait 0 this
      // holds at once and the script goes on in the same frame.
      if (now + 1e-9 >= waitUntil_) {
        waitUntil_ = -1;
        return true;
      }
      return false;
    case Op::Until: {
      if (waitUntil_ < 0) waitUntil_ = now + c.x;
      bool holds = false;
      std::string shown;
      if (!Check(engine, vars_, c.cond, holds, shown, error)) {
        Fail(engine, c, error);
        return true;
      }
      // Tested before the time limit, so a condition that comes true on the last frame still
      // counts, and within 0 checks exactly once.
      if (holds) {
        waitUntil_ = -1;
        return true;
      }
      if (now + 1e-9 >= waitUntil_) {
        Fail(engine, c, Written(c.cond) + " did not happen within " + c.args.back() + " s (" + shown + ")");
        return true;
      }
      return false;
    }
    case Op::Press: {
      // A bare name is the first active object of that name, as a player sees it.
      const bool bare = c.target.find_first_of("/#") == std::string::npos;
      GameObject* o = bare ? engine.scenes().FindByName(c.target) : FindObject(engine, c.target);
      if (!o || !o->ActiveInHierarchy() || !o->GetComponent<Button>()) {
        Fail(engine, c, "no active button named \"" + c.target + "\"");
        return true;
      }
      if (shared_ && !pressReleased_) {
        // Beside the automatic player: its finger leaves the stick, and its own taps land, first.
        Hands().Release();
        // The command stays current: two ticks pass, and on the third it starts again from the
        // lookup, since the button may have gone by then. The flag then lets it through to the
        // tap.
        pressReleased_ = true;
        framesToPass_ = 2;
        return false;
      }
      pressReleased_ = false;
      if (!Hands().Tap(*o)) {
        Fail(engine, c, "no active button named \"" + c.target + "\"");
        return true;
      }
      // Each tick takes one off, so Pressing stays true after this tick and the next two.
      pressFrames_ = 3;  // down on the next frame, up on the one after
      framesToPass_ = 1;
      ++next_;
      return false;
    }
    case Op::Key: {
      // Add has already accepted the name, so the lookup replaces None.
      Key k = Key::None;
      KeyByName(c.args[0], k);
      Hands().KeyPress(static_cast<int>(k));
      framesToPass_ = 1;
      ++next_;
      return false;
    }
    case Op::Load: {
      const int index = static_cast<int>(c.x);
      if (index >= static_cast<int>(engine.scenes().BuildList().size())) {
        Fail(engine, c, "the build list has no index " + c.args[0]);
        return true;
      }
      engine.scenes().LoadScene(index);
      Hands().Forget();
      framesToPass_ = 1;
      ++next_;
      return false;
    }
    case Op::Set:
    case Op::Let: {
      Json v;
      if (!Evaluate(engine, vars_, c.value, v, error)) {
        Fail(engine, c, (c.op == Op::Set ? "set " : "let ") + c.target + ": " + error);
      } else if (c.op == Op::Let) {
        // Each text is bounded, and so is what all the let names hold together.
        size_t held = v.is_string() ? v.get_ref<const std::string&>().size() : 0;
        // The old text of the same name is left out because it is about to be replaced; otherwise
        // assigning a long text again would count it twice.
        for (const auto& [name, value] : vars_)
          if (name != c.target && value.is_string()) held += value.get_ref<const std::string&>().size();
        if (held > kMaxHeldTextBytes)
          Fail(engine, c, "let " + c.target + ": the let names would hold more than " + std::to_string(kMaxHeldTextBytes) +
                              " bytes of text");
        else
          vars_[c.target] = v;
      } else if (!WritePath(engine, files_[c.file], c.target, v, error)) {
        Fail(engine, c, "set " + c.target + ": " + error);
      }
      return true;
    }
    case Op::Expect: {
      bool holds = false;
      std::string shown;
      // Checked once, in the frame where the line comes up; until is the form that waits. A
      // condition that cannot be evaluated fails with its own message instead of the comparison.
      if (!Check(engine, vars_, c.cond, holds, shown, error)) Fail(engine, c, error);
      else if (!holds) Fail(engine, c, "expected " + Written(c.cond) + ", " + shown);
      return true;
    }
    case Op::Call: {
      std::vector<std::string> parts = SplitDots(c.target);
      const std::string action = parts.back();
      parts.pop_back();
      // OBJECT.Component.Action names the component; OBJECT.Action takes the first that has it.
      std::string type;
      // Shop.Button.Click gives the action Click, the type Button and the object Shop, if Button
      // is a registered type. The size test keeps Button.Click as an action on an object called
      // Button.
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
      Component* target = nullptr;
      if (type.empty()) {
        target = FindActionTarget(*o, action);
      } else {
        for (auto& k : o->Components())
          if (!target && k->TypeName() == type) target = k.get();
      }
      if (!target) {
        Fail(engine, c, "object \"" + name + "\" has no " + (type.empty() ? "action \"" + action + "\"" : type + " component"));
        return true;
      }
      // Stays null when the line gives no value, and the action is then called with null.
      Json arg;
      if (c.hasValue && !Evaluate(engine, vars_, c.value, arg, error)) {
        Fail(engine, c, "call " + c.target + ": " + error);
      } else if (!InvokeComponentAction(*target, action, arg, error)) {
        Fail(engine, c, "call " + c.target + ": " + error);
      }
      return true;
    }
    case Op::Screenshot: {
      RenderSystem* render = engine.GetSystem<RenderSystem>();
      if (!render) error = "nothing draws in this run";
      // When no render system exists the second test is skipped, so the message set above is the
      // one reported.
      if (!render || !render->CaptureNow(c.target, error)) Fail(engine, c, "screenshot " + c.target + ": " + error);
      return true;
    }
  }
  return true;
}

}  // namespace pt
