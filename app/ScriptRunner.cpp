#include "app/ScriptRunner.h"

#include <cmath>
#include <sstream>
#include <utility>

#include "game/flow/SaveManager.h"
#include "platform/data/LoadContext.h"
#include "platform/data/Reflect.h"
#include "platform/input/InputEvent.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"

namespace pt {

namespace {

// Splits a line into words; "double quotes" group words with spaces.
bool Tokens(const std::string& line, std::vector<std::string>& out, std::string& error) {
  out.clear();
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    if (i >= line.size() || line[i] == '#') break;
    std::string word;
    while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) {
      if (line[i] == '"') {
        size_t end = line.find('"', i + 1);
        if (end == std::string::npos) {
          error = "unclosed quote";
          return false;
        }
        word += line.substr(i + 1, end - i - 1);
        i = end + 1;
      } else {
        word += line[i++];
      }
    }
    out.push_back(word);
  }
  return true;
}

bool Number(const std::string& s, float& v) {
  std::istringstream in(s);
  in >> v;
  return in && in.peek() == std::char_traits<char>::eof() && std::isfinite(v);
}

bool IsOperator(const std::string& s) {
  return s == "==" || s == "!=" || s == "<" || s == "<=" || s == ">" || s == ">=";
}

// A value as written: JSON where it parses, else the bare word as text.
Json Value(const std::string& s) {
  Json j = Json::parse(s, nullptr, false);
  return j.is_discarded() ? Json(s) : j;
}

bool Compare(const Json& a, const std::string& op, const Json& b) {
  if (a.is_number() && b.is_number()) {
    const double x = a.get<double>(), y = b.get<double>();
    const double eps = 1e-4 * std::max(1.0, std::fabs(y));  // floats come back through float fields
    if (op == "==") return std::fabs(x - y) <= eps;
    if (op == "!=") return std::fabs(x - y) > eps;
    if (op == "<") return x < y - eps;
    if (op == "<=") return x <= y + eps;
    if (op == ">") return x > y + eps;
    return x >= y - eps;
  }
  if (op == "==") return a == b;
  if (op == "!=") return a != b;
  return false;  // ordering only for numbers
}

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

bool KeyByName(const std::string& s, Key& k) {
  for (auto& [name, key] : KeyNames())
    if (s == name) {
      k = key;
      return true;
    }
  return false;
}

// "Object.Component.field": the object name may itself hold dots.
bool SplitPath(const std::string& path, std::string& object, std::string& component, std::string& field) {
  size_t last = path.rfind('.');
  if (last == std::string::npos || last == 0) return false;
  size_t mid = path.rfind('.', last - 1);
  if (mid == std::string::npos || mid == 0) return false;
  object = path.substr(0, mid);
  component = path.substr(mid + 1, last - mid - 1);
  field = path.substr(last + 1);
  return !object.empty() && !component.empty() && !field.empty();
}

bool IsSavePath(const std::string& path) { return path.rfind("save.", 0) == 0 && path.size() > 5; }

// An object by name, or "A/B/C": A's descendant B's descendant C (parts of a template instance).
GameObject* FindObject(Engine& engine, const std::string& name) {
  size_t slash = name.find('/');
  GameObject* o = engine.scenes().FindByName(name.substr(0, slash), true);
  while (o && slash != std::string::npos) {
    size_t next = name.find('/', slash + 1);
    o = o->FindChild(std::string_view(name).substr(slash + 1, next == std::string::npos ? next : next - slash - 1));
    slash = next;
  }
  return o;
}

}  // namespace

ScriptRunner::ScriptRunner() = default;
ScriptRunner::~ScriptRunner() = default;

bool ScriptRunner::Parse(const std::string& text, const std::string& file, std::string& error) {
  file_ = file;
  commands_.clear();
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    std::vector<std::string> w;
    std::string e;
    auto bad = [&](const std::string& m) {
      error = file + ":" + std::to_string(number) + ": " + m;
      return false;
    };
    if (!Tokens(line, w, e)) return bad(e);
    if (w.empty()) continue;
    Command c;
    c.line = number;
    const std::string& verb = w[0];
    c.args.assign(w.begin() + 1, w.end());
    const size_t n = c.args.size();
    if (verb == "joystick") {
      c.op = Op::Joystick;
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
      if (n != 1) return bad("press takes a button's object name: press NAME");
    } else if (verb == "key") {
      c.op = Op::Key;
      Key k;
      if (n != 1 || !KeyByName(c.args[0], k)) return bad("key takes a key name (A-Z, 0-9, Space, Enter, Escape, F1-F12, ...)");
    } else if (verb == "load") {
      c.op = Op::Load;
      float level = 0;
      if (n != 1 || !Number(c.args[0], level) || level < 0 || level != std::floor(level))
        return bad("load takes a build index: load N");
    } else if (verb == "set") {
      c.op = Op::Set;
      std::string o, k, f;
      if (n != 2 || (!IsSavePath(c.args[0]) && !SplitPath(c.args[0], o, k, f)))
        return bad("set takes a path and a value: set OBJECT.Component.field VALUE");
    } else if (verb == "expect" || verb == "until") {
      c.op = verb == "expect" ? Op::Expect : Op::Until;
      std::string o, k, f;
      const bool pathOk = n >= 1 && (IsSavePath(c.args[0]) || SplitPath(c.args[0], o, k, f));
      if (c.op == Op::Expect && (n != 3 || !pathOk || !IsOperator(c.args[1])))
        return bad("expect takes a path, an operator and a value: expect OBJECT.Component.field OP VALUE");
      if (c.op == Op::Until && (n != 5 || !pathOk || !IsOperator(c.args[1]) || c.args[3] != "within" ||
                                !Number(c.args[4], c.x) || c.x < 0))
        return bad("until takes a condition and a time limit: until OBJECT.Component.field OP VALUE within S");
    } else {
      return bad("unknown command \"" + verb + "\"");
    }
    commands_.push_back(std::move(c));
  }
  return true;
}

int ScriptRunner::FirstInputLine() const {
  for (const Command& c : commands_)
    if (c.op == Op::Joystick || c.op == Op::Release || c.op == Op::Press || c.op == Op::Key) return c.line;
  return 0;
}

void ScriptRunner::Fail(const Command& c, const std::string& message) {
  status_ = 1;
  finished_ = true;
  message_ = file_ + ":" + std::to_string(c.line) + ": " + message;
}

namespace {

// The progress record's field of a "save.FIELD" path, or nullptr with a message.
const FieldInfo* RecordField(const std::string& path, std::string& error) {
  const FieldInfo* f = SaveManager::data ? FieldsOf<SaveGameData>().Find(path.substr(5)) : nullptr;
  if (!f) error = "the progress record has no field \"" + path.substr(5) + "\"";
  return f;
}

// The component and field an "Object.Component.field" path names, or nullptr with a message.
Component* PathComponent(Engine& engine, const std::string& path, std::string& field, std::string& error) {
  std::string object, component;
  SplitPath(path, object, component, field);
  GameObject* o = FindObject(engine, object);
  if (!o) {
    error = "no object named \"" + object + "\"";
    return nullptr;
  }
  for (auto& c : o->Components())
    if (c->TypeName() == component) return c.get();
  error = "object \"" + object + "\" has no " + component + " component";
  return nullptr;
}

}  // namespace

bool ScriptRunner::Read(Engine& engine, const std::string& path, Json& out, std::string& error) const {
  if (IsSavePath(path)) {
    const FieldInfo* f = RecordField(path, error);
    if (f) out = f->write(SaveManager::data.get());
    return f != nullptr;
  }
  std::string field;
  Component* c = PathComponent(engine, path, field, error);
  if (!c) return false;
  if (field == "enabled") {  // every component's switch
    out = c->Enabled();
    return true;
  }
  return WriteComponentField(*c, field, out, error);
}

bool ScriptRunner::Write(Engine& engine, const std::string& path, const Json& value, std::string& error) const {
  LoadContext ctx;
  ctx.file = file_;
  ctx.scene = &engine.scenes().ActiveScene();
  if (IsSavePath(path)) {
    const FieldInfo* f = RecordField(path, error);
    return f && f->read(SaveManager::data.get(), value, ctx, error);
  }
  std::string field;
  Component* c = PathComponent(engine, path, field, error);
  if (!c) return false;
  if (field == "enabled") {
    if (!value.is_boolean()) {
      error = "enabled takes true or false";
      return false;
    }
    c->Enabled(value.get<bool>());
    return true;
  }
  return ReadComponentField(*c, field, value, ctx, error);
}

void ScriptRunner::Tick(Engine& engine) {
  if (finished_) return;
  hands_.Attach(engine);
  if (framesToPass_ > 0) {
    --framesToPass_;
    return;
  }
  while (next_ < commands_.size()) {
    if (!Run(engine, commands_[next_])) return;
    if (finished_) return;
    ++next_;
  }
  finished_ = true;
}

bool ScriptRunner::Run(Engine& engine, const Command& c) {
  const double now = engine.clock().Time();
  std::string error;
  switch (c.op) {
    case Op::Joystick:
      if (!hands_.Stick(engine, Vec2(c.x, c.y))) {
        Fail(c, "no joystick on an active canvas");
        return true;
      }
      framesToPass_ = 1;  // the finger goes down, then the deflection arrives
      ++next_;
      return false;
    case Op::Release:
      hands_.Release();
      ++next_;
      return false;
    case Op::Wait:
    case Op::Until: {
      if (waitUntil_ < 0) waitUntil_ = now + c.x;
      if (c.op == Op::Until) {
        Json v;
        if (!Read(engine, c.args[0], v, error)) {
          Fail(c, error);
          return true;
        }
        if (Compare(v, c.args[1], Value(c.args[2]))) {
          waitUntil_ = -1;
          return true;
        }
        if (now + 1e-9 >= waitUntil_) {
          Fail(c, c.args[0] + " " + c.args[1] + " " + c.args[2] + " did not happen within " + c.args[4] +
                      " s (it is " + v.dump() + ")");
          return true;
        }
        return false;
      }
      if (now + 1e-9 >= waitUntil_) {
        waitUntil_ = -1;
        return true;
      }
      return false;
    }
    case Op::Press: {
      GameObject* o = engine.scenes().FindByName(c.args[0]);
      if (!o || !o->GetComponent<Button>() || !hands_.Tap(*o)) {
        Fail(c, "no active button named \"" + c.args[0] + "\"");
        return true;
      }
      framesToPass_ = 1;
      ++next_;
      return false;
    }
    case Op::Key: {
      Key k = Key::None;
      KeyByName(c.args[0], k);
      hands_.KeyPress(static_cast<int>(k));
      framesToPass_ = 1;
      ++next_;
      return false;
    }
    case Op::Load: {
      const int index = std::stoi(c.args[0]);
      if (index >= static_cast<int>(engine.scenes().BuildList().size())) {
        Fail(c, "the build list has no index " + c.args[0]);
        return true;
      }
      engine.scenes().LoadScene(index);
      hands_.Forget();
      framesToPass_ = 1;
      ++next_;
      return false;
    }
    case Op::Set:
      if (!Write(engine, c.args[0], Value(c.args[1]), error)) Fail(c, "set " + c.args[0] + ": " + error);
      return true;
    case Op::Expect: {
      Json v;
      if (!Read(engine, c.args[0], v, error)) {
        Fail(c, error);
      } else if (!Compare(v, c.args[1], Value(c.args[2]))) {
        Fail(c, "expected " + c.args[0] + " " + c.args[1] + " " + c.args[2] + ", it is " + v.dump());
      }
      return true;
    }
  }
  return true;
}

}  // namespace pt
