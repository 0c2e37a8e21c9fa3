// One command per line: the verb picks its reader.
#include <cmath>

#include "app/playtest/script/Parser.h"
#include "app/playtest/script/Paths.h"
#include "app/playtest/script/Values.h"
#include "platform/data/ObjectPath.h"
#include "platform/input/InputEvent.h"

namespace pt::script {

namespace {

// ForEach compares this with the loops already open, so an eighth level is accepted and a ninth is
// refused.
constexpr size_t kMaxLoopNesting = 8;

// The table is built on the first call and kept. Names are compared exactly, so "Space" is known
// and "space" is not.
const std::vector<std::pair<std::string, Key>>& KeyNames() {
  static const std::vector<std::pair<std::string, Key>> names = [] {
    std::vector<std::pair<std::string, Key>> n;
    // Counts on from the first key's enum value, so A-Z, Num0-Num9 and F1-F12 must each stay
    // consecutive and in order in Key. Reordering that enum would silently bind names to other
    // keys: "C" is A + 2.
    auto after = [](Key first, int i) { return static_cast<Key>(static_cast<int>(first) + i); };
    for (int i = 0; i < 26; ++i) n.push_back({std::string(1, char('A' + i)), after(Key::A, i)});
    for (int i = 0; i < 10; ++i) n.push_back({std::string(1, char('0' + i)), after(Key::Num0, i)});
    for (auto p : std::initializer_list<std::pair<const char*, Key>>{{"Up", Key::Up},
                                                                     {"Down", Key::Down},
                                                                     {"Left", Key::Left},
                                                                     {"Right", Key::Right},
                                                                     {"Space", Key::Space},
                                                                     {"Enter", Key::Enter},
                                                                     {"Escape", Key::Escape},
                                                                     {"Tab", Key::Tab},
                                                                     {"Backspace", Key::Backspace},
                                                                     {"LeftShift", Key::LeftShift},
                                                                     {"RightShift", Key::RightShift}})
      n.push_back({p.first, p.second});
    static const char* fkeys[] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};
    for (int i = 0; i < 12; ++i) n.push_back({fkeys[i], after(Key::F1, i)});
    return n;
  }();
  return names;
}

const char* kExpectUsage =
    "expect takes a path, an operator and a value: expect PATH OP VALUE, expect exists PATH or expect absent PATH";
const char* kUntilUsage = "until takes a condition and a time limit: until PATH OP VALUE within S";

using Words = std::vector<Word>;

// Number writes straight into c.x and c.y, so the check also stores the values. Both ends of the
// range are allowed: "joystick 1 -1" passes and "joystick 1.5 0" does not.
bool Joystick(const Words&, ParseState&, Command& c, std::string& e) {
  const bool numbers = c.args.size() == 2 && Number(c.args[0], c.x) && Number(c.args[1], c.y);
  if (!numbers || std::fabs(c.x) > 1 || std::fabs(c.y) > 1)
    return e = "joystick takes two numbers in [-1, 1]: joystick X Y", false;
  return true;
}

bool Release(const Words&, ParseState&, Command& c, std::string& e) {
  // The comma expression stores the message and then yields false, so one return both reports and
  // refuses. The other readers use the same form.
  return c.args.empty() || (e = "release takes nothing", false);
}

bool Wait(const Words&, ParseState&, Command& c, std::string& e) {
  // The count is tested first because it guards args[0]. Zero seconds is accepted, a negative time
  // is not.
  if (c.args.size() != 1 || !Number(c.args[0], c.x) || c.x < 0) return e = "wait takes seconds: wait S", false;
  return true;
}

bool Press(const Words&, ParseState&, Command& c, std::string& e) {
  std::vector<PathStep> steps;
  if (c.args.size() != 1)
    return e = "press takes a button's object path: press NAME or press \"HUD/Shop/Speed/UpgradeButton\"", false;
  // The split serves as a syntax check here: the steps are dropped and the command keeps the path
  // as text. Whether such a button exists is not asked at this point.
  if (!SplitObjectPath(c.args[0], true, steps, e)) return e = "press: " + e, false;
  c.target = c.args[0];
  return true;
}

bool KeyCommand(const Words&, ParseState&, Command& c, std::string& e) {
  // The key found is dropped, since the lookup only proves that the name is known. The command
  // carries the name on in args[0].
  Key k;
  if (c.args.size() != 1 || !KeyByName(c.args[0], k))
    return e = "key takes a key name (A-Z, 0-9, Space, Enter, Escape, F1-F12, ...)", false;
  return true;
}

bool Load(const Words&, ParseState&, Command& c, std::string& e) {
  // Comparing with the floor refuses fractions: 2.5 has floor 2. Up to the limit of 1e6 a float
  // holds each whole number exactly, so the index loses nothing.
  if (c.args.size() != 1 || !Number(c.args[0], c.x) || c.x < 0 || c.x > 1e6f || c.x != std::floor(c.x))
    return e = "load takes a build index: load N", false;
  return true;
}

bool Set(const Words& w, ParseState& st, Command& c, std::string& e) {
  const std::string head = c.args.empty() ? "" : SplitDots(c.args[0])[0];
  // With no arguments head is empty, and count must give 0 for it so that args[0] is not touched;
  // Let and ForEach keep to this by adding identifiers only. The size test asks for something
  // after the dot: for "boss.hp" 7 > 5, but "boss." gives 5 > 5 and is left to ValidPath.
  c.onObject = st.names.objects.count(head) > 0 && c.args[0].size() > head.size() + 1;
  if (c.args.size() < 2 || !(c.onObject || ValidPath(c.args[0])))
    return e = "set takes a path and a value: set OBJECT.Component.field VALUE (or OBJECT.position, save.FIELD)", false;
  c.target = c.args[0];
  c.hasValue = true;
  // args starts at w[1], so the value begins at w[2]. It is parsed from the words rather than from
  // args because args has lost which words were quoted, and on the right side a quoted word is a
  // text.
  return ParseExpr(w, 2, w.size(), Side::Right, st.names, c.value, e) || (e = "set: " + e, false);
}

// The value is parsed before the name is recorded, so in "let n = n + 1" the n on the right must
// come from an earlier line. If the value is refused, the known names stay as they were.
bool Let(const Words& w, ParseState& st, Command& c, std::string& e) {
  if (c.args.size() < 3 || c.args[1] != "=" || !IsIdentifier(c.args[0]) || IsKeyword(c.args[0]))
    return e = "let takes a name and a value: let NAME = PATH (a name of letters, digits and _)", false;
  c.target = c.args[0];
  c.hasValue = true;
  if (!ParseExpr(w, 3, w.size(), Side::Left, st.names, c.value, e)) return e = "let: " + e, false;
  // A parsed expression has at least one term, so terms[0] exists. A lone `first SELECTION` binds
  // the object itself; with a part after it, as in `first tag:Enemy .position`, the name holds the
  // value read.
  const Operand& only = c.value.terms[0];
  c.bindsObject = c.value.terms.size() == 1 && only.kind == Operand::First && only.subs.empty();
  (c.bindsObject ? st.names.values : st.names.objects).erase(c.target);
  (c.bindsObject ? st.names.objects : st.names.values).insert(c.target);
  return true;
}

bool Expect(const Words& w, ParseState& st, Command& c, std::string& e) {
  if (ParseCondition(w, 1, w.size(), st.names, c.cond, e)) return true;
  return e = std::string(kExpectUsage) + " (" + e + ")", false;
}

// The last two words are the limit and the rest is the condition. In "until score > 3 within 5" m
// is 6, w[4] is "within", w[5] is the limit and the condition is words 1 to 3. The m < 4 test
// comes first so that m - 2 and m - 1 are valid indexes.
bool Until(const Words& w, ParseState& st, Command& c, std::string& e) {
  const size_t m = w.size();
  if (m < 4 || !w[m - 2].Is("within") || !Number(w[m - 1].text, c.x) || c.x < 0) return e = kUntilUsage, false;
  if (ParseCondition(w, 1, m - 2, st.names, c.cond, e)) return true;
  return e = std::string(kUntilUsage) + " (" + e + ")", false;
}

bool Call(const Words& w, ParseState& st, Command& c, std::string& e) {
  // A dot is required, and something after the last one, so "door.Open" passes while "door" and
  // "door." do not. The object is not looked up here.
  if (c.args.empty() || c.args[0].find('.') == std::string::npos || c.args[0].back() == '.')
    return e = "call takes an object's action and maybe a value: call OBJECT.Action [VALUE]", false;
  c.target = c.args[0];
  if (c.args.size() < 2) return true;
  c.hasValue = true;
  return ParseExpr(w, 2, w.size(), Side::Right, st.names, c.value, e) || (e = "call: " + e, false);
}

bool Screenshot(const Words&, ParseState&, Command& c, std::string& e) {
  // The length test must precede substr: on a name shorter than four characters size() - 4 would
  // wrap round and substr would throw. Asking for five also refuses a bare ".png".
  if (c.args.size() != 1 || c.args[0].size() < 5 || c.args[0].substr(c.args[0].size() - 4) != ".png")
    return e = "screenshot takes a file name: screenshot FILE.png", false;
  c.target = c.args[0];
  return true;
}

// for each NAME in SELECTION: the lines up to its end run once per object, NAME holding it.
bool ForEach(const Words& w, ParseState& st, Command& c, std::string& e) {
  const char* usage = "for takes a name and a selection: for each NAME in SELECTION";
  if (w.size() < 5 || !w[1].Is("each") || !w[3].Is("in") || !IsIdentifier(w[2].text) || IsKeyword(w[2].text))
    return e = usage, false;
  if (st.open.size() >= kMaxLoopNesting)
    return e = "for each loops nest deeper than " + std::to_string(kMaxLoopNesting) + " levels", false;
  // The selection starts after "for each NAME in". ParseSelection moves i past the words it takes
  // and leaves the rest, so a leftover word has to be refused here.
  size_t i = 4;
  if (!ParseSelection(w, i, w.size(), st.names, c.selection, e)) return e = "for each: " + e, false;
  if (i != w.size()) return e = "for each: \"" + w[i].raw + "\" after the selection", false;
  c.target = w[2].text;
  // A name lives in one of the two sets. It is recorded now so that the lines of the loop body,
  // parsed next, can use it; End does not take it out again.
  st.names.values.erase(c.target);
  st.names.objects.insert(c.target);
  return true;
}

bool End(const Words&, ParseState& st, Command& c, std::string& e) {
  if (!c.args.empty()) return e = "end takes nothing", false;
  // This check is what lets ParseCommand take st.open.back() after the reader returns.
  if (st.open.empty()) return e = "end without a for each", false;
  return true;
}

using Reader = bool (*)(const Words&, ParseState&, Command&, std::string&);

// Ties a verb to its op and its reader. A reader gets the whole line with the verb in w[0], fills
// the command and returns true, or returns false with a message.
struct Verb {
  const char* name;
  Op op;
  Reader read;
};

const Verb kVerbs[] = {
    {"joystick", Op::Joystick, Joystick},
    {"release", Op::Release, Release},
    {"wait", Op::Wait, Wait},
    {"press", Op::Press, Press},
    {"key", Op::Key, KeyCommand},
    {"load", Op::Load, Load},
    {"set", Op::Set, Set},
    {"let", Op::Let, Let},
    {"expect", Op::Expect, Expect},
    {"until", Op::Until, Until},
    {"call", Op::Call, Call},
    {"screenshot", Op::Screenshot, Screenshot},
    {"for", Op::ForEach, ForEach},
    {"end", Op::End, End},
};

}  // namespace

// On an unknown name k is left untouched, so it may be read only after true.
bool KeyByName(const std::string& s, Key& k) {
  for (auto& [name, key] : KeyNames())
    if (s == name) {
      k = key;
      return true;
    }
  return false;
}

// Needs at least one word, since w[0] is read unchecked. The command comes by value, so what the
// caller has set in it is kept, and out grows only when the line is accepted.
bool ParseCommand(const Words& w, ParseState& st, Command c, std::vector<Command>& out, std::string& err) {
  const Verb* verb = nullptr;
  for (const Verb& v : kVerbs)
    if (w[0].text == v.name) verb = &v;
  if (!verb) return err = "unknown command \"" + w[0].text + "\"", false;
  c.op = verb->op;
  for (size_t i = 1; i < w.size(); ++i) c.args.push_back(w[i].text);
  if (!verb->read(w, st, c, err)) return false;
  // The size before the push is the index this command is about to get. For a loop at 0, a press
  // at 1 and an end at 2, the end gets jump 0 and the loop gets jump 2. A loop without its end
  // leaves its index in st.open.
  if (c.op == Op::ForEach) st.open.push_back(out.size());
  if (c.op == Op::End) {
    c.jump = st.open.back();
    out[c.jump].jump = out.size();
    st.open.pop_back();
  }
  out.push_back(std::move(c));
  return true;
}

}  // namespace pt::script
