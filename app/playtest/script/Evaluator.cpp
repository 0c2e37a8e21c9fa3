/*
 * Works out parsed expressions, selections and conditions against the running scene. Check walks a
 * condition's tree down to comparisons, whose sides go through Evaluate, which reads each term and
 * folds them together. Selections and expressions call each other: a filter's value is an
 * expression, and an operand may count or pick from a selection. A false return means something
 * could not be read and err says why; a condition that was read but does not hold is a true return
 * with holds false.
 */
#include "app/playtest/script/Evaluator.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "app/playtest/script/Paths.h"
#include "app/playtest/script/Values.h"
#include "platform/scene/Engine.h"

namespace pt::script {

namespace {

constexpr double kDefaultTolerance = 0.01;  // of ~= without +-

// sel.inactive widens the choice to active and inactive objects alike; it does not ask for
// inactive ones alone.
bool Candidate(const GameObject& o, const Selection& sel, std::string_view name, bool byTag) {
  if (!Present(&o) || !(sel.inactive || o.ActiveInHierarchy())) return false;
  return byTag ? o.Tag() == name : o.Name() == name;
}

// Every object of the selection's name or tag (below A/B for "A/B/NAME"), before filters.
void Candidates(Engine& engine, const Selection& sel, std::vector<GameObject*>& out) {
  // A tag is taken whole, slashes included. Otherwise the last slash divides the target:
  // "HUD/Shop/Button" looks for objects named Button below the object "HUD/Shop".
  const bool byTag = sel.target.rfind("tag:", 0) == 0;
  const size_t slash = byTag ? std::string::npos : sel.target.rfind('/');
  const std::string name = byTag ? sel.target.substr(4) : sel.target.substr(slash == std::string::npos ? 0 : slash + 1);
  if (slash == std::string::npos) {
    engine.scenes().ForEachObject([&](GameObject& o) {
      if (Candidate(o, sel, name, byTag)) out.push_back(&o);
    });
    return;
  }
  GameObject* parent = FindObject(engine, sel.target.substr(0, slash));
  // Goes through all descendants, a parent before its children, so NAME may lie at any depth below
  // the path. It is a std::function because the lambda has to call itself.
  std::function<void(GameObject&)> walk = [&](GameObject& o) {
    for (GameObject* ch : o.Children()) {
      if (Candidate(*ch, sel, name, false)) out.push_back(ch);
      walk(*ch);
    }
  };
  // A missing parent gives no candidates rather than an error, so a count below it is 0.
  if (Present(parent)) walk(*parent);
}

// False is kept for real errors; whether the object is taken goes into pass. A field that cannot
// be read just drops the object, so a field no candidate has gives an empty selection. The
// filter's value is worked out afresh for each candidate.
bool Passes(const Scope& s, GameObject& o, const Filter& f, bool& pass, std::string& err) {
  Json a, b;
  if (!ReadOwnField(s.engine, o, f.field, a, err)) {
    pass = false;  // a candidate without the field is not one of those asked for
    err.clear();
    return true;
  }
  if (!Evaluate(s, f.value, b, err)) return false;
  // Holds reports trouble through err alone, so err must be empty on the way in; that is why the
  // failed field read above clears it.
  pass = Holds(a, f.op, b, kDefaultTolerance, f.regex.get(), err);
  return err.empty();
}

// The position of a place: an object (by path, let or loop name, or `first`), or a vector value.
bool Place(const Scope& s, const Operand& o, Vec3& at, std::string& err);

// True with out still null means the operand is not of an object kind, and Place relies on this to
// go on to a vector value. For a `first` with parts the object is found too, and the parts are
// left to the caller.
bool ObjectOf(const Scope& s, const Operand& o, GameObject*& out, std::string& err) {
  out = nullptr;
  if (o.kind == Operand::ObjectVar) {
    auto it = s.objects.find(o.text);
    if (it == s.objects.end()) return err = o.text + " has no object yet", false;
    // The object may have gone since the name was bound, so it is checked at each use.
    out = it->second.Get();
    if (!Present(out)) return err = o.text + ": its object is gone", false;
  } else if (o.kind == Operand::ObjectPath) {
    out = FindObject(s.engine, o.text);
    if (!Present(out)) return err = "no object named \"" + o.text + "\"", false;
  } else if (o.kind == Operand::First) {
    std::vector<GameObject*> found;
    if (!Select(s, *o.selection, found, err)) return false;
    if (found.empty()) return err = "no object is " + o.selection->text, false;
    out = found.front();
  }
  return true;
}

bool Place(const Scope& s, const Operand& o, Vec3& at, std::string& err) {
  GameObject* obj = nullptr;
  if (!ObjectOf(s, o, obj, err)) return false;
  if (obj && o.subs.empty()) {
    at = obj->transform().Position();
    return true;
  }
  // Anything but a plain object is evaluated as an expression of one term, so `boss.position` and
  // `[1, 2, 3]` both end up as three numbers.
  Expr single;
  single.terms.push_back(o);
  Json v;
  if (!Evaluate(s, single, v, err)) return false;
  if (!IsNumbers(v) || v.size() != 3) return err = "distance takes objects or positions, not " + Show(v), false;
  at = Vec3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
  return true;
}

bool Operate(const Scope& s, const Operand& o, Json& v, std::string& err) {
  switch (o.kind) {
    case Operand::Literal: v = o.value; return true;
    case Operand::Time: v = s.engine.clock().Time(); return true;
    case Operand::Log: v = s.log.Lines(); return Parts(v, o.subs, 0, err);
    case Operand::Path: return ReadPath(s.engine, o.text, v, err);
    case Operand::Count: {
      std::vector<GameObject*> found;
      if (!Select(s, *o.selection, found, err)) return false;
      v = found.size();
      return true;
    }
    case Operand::Distance: {
      Vec3 a, b;
      if (!Place(s, o.args[0], a, err) || !Place(s, o.args[1], b, err)) return false;
      v = static_cast<double>(glm::length(a - b));
      return true;
    }
    case Operand::Variable: {
      auto it = s.vars.find(o.text);
      if (it == s.vars.end()) return err = o.text + " has no value yet", false;
      v = it->second;
      return Parts(v, o.subs, 0, err);
    }
    case Operand::ObjectVar:
    case Operand::ObjectPath:
    case Operand::First: {
      GameObject* obj = nullptr;
      Target t;
      if (!ObjectOf(s, o, obj, err)) return false;
      // An object without parts reads as its name, so a loop name can be compared with a text.
      if (o.subs.empty()) return v = obj->Name(), true;
      return LocateOn(*obj, o.subs, 0, t, err) && ReadTarget(t, v, err);
    }
  }
  return true;
}

}  // namespace

bool Select(const Scope& s, const Selection& sel, std::vector<GameObject*>& out, std::string& err) {
  // Candidates are gathered before any filter runs, because a filter's value may itself search the
  // scene.
  std::vector<GameObject*> all;
  Candidates(s.engine, sel, all);
  out.clear();
  for (GameObject* o : all) {
    bool pass = true;
    for (size_t i = 0; pass && i < sel.filters.size(); ++i)
      if (!Passes(s, *o, sel.filters[i], pass, err)) return false;
    if (pass) out.push_back(o);
  }
  // nearest holds no operand or one. The place is worked out once, before sorting, and the stable
  // sort leaves equally distant objects in the order they were found.
  if (sel.nearest.empty()) return true;
  Vec3 at;
  if (!Place(s, sel.nearest[0], at, err)) return false;
  auto away = [&](const GameObject* o) { return glm::length(o->transform().Position() - at); };
  std::stable_sort(out.begin(), out.end(), [&](GameObject* a, GameObject* b) { return away(a) < away(b); });
  return true;
}

// Terms are folded from left to right without precedence: 2 + 3 * 4 gives 20, as (2 + 3) * 4.
// ops[i - 1] stands between terms i - 1 and i. The running value is copied for Arithmetic because
// out is also where the result goes.
bool Evaluate(const Scope& s, const Expr& e, Json& out, std::string& err) {
  for (size_t i = 0; i < e.terms.size(); ++i) {
    Json v;
    if (!Operate(s, e.terms[i], v, err)) return false;
    if (i == 0)
      out = std::move(v);
    else if (!Arithmetic(Json(out), e.ops[i - 1], v, out, err))
      return false;
  }
  return true;
}

namespace {

bool Compare(const Scope& s, const Condition& c, bool& holds, std::string& shown, std::string& err) {
  Json a, b, tol = kDefaultTolerance;
  if (!Evaluate(s, c.left, a, err) || !Evaluate(s, c.right, b, err)) return false;
  if (c.hasTolerance && !Evaluate(s, c.tolerance, tol, err)) return false;
  // A tolerance may be any expression, so its type is known only now; get<double>() on a text
  // would throw.
  if (!tol.is_number()) return err = "the tolerance is not a number: " + Show(tol), false;
  holds = Holds(a, c.op, b, tol.get<double>(), c.regex.get(), err);
  if (!err.empty()) return false;
  // The log shows its last lines only: what came of the run is at its end.
  if (c.left.terms.size() == 1 && c.left.terms[0].kind == Operand::Log && a.size() > 3) a.erase(a.begin(), a.end() - 3);
  // holds was settled on the whole log before it was cut: of ten lines the last three are shown,
  // but all ten were compared.
  shown = "it is " + Show(a) + " against " + Show(b);
  return true;
}

// and: the first part that fails is shown; or: every part's.
bool Joined(const Scope& s, const Condition& c, bool& holds, std::string& shown, std::string& err) {
  const bool isAnd = c.kind == Condition::And;
  // The answer if no part decides early: true for and, false for or. Parts after the deciding one
  // are not evaluated, so their errors do not come up.
  holds = isAnd;
  shown.clear();
  for (const Condition& p : c.parts) {
    bool h = false;
    std::string seen;
    if (!Check(s, p, h, seen, err)) return false;
    if (isAnd && !h) return holds = false, shown = seen, true;
    if (!isAnd && h) return holds = true, shown = seen, true;
    shown += (shown.empty() ? "" : "; ") + seen;
  }
  return true;
}

}  // namespace

bool Check(const Scope& s, const Condition& c, bool& holds, std::string& shown, std::string& err) {
  switch (c.kind) {
    case Condition::Exists:
    case Condition::Absent: {
      const bool there = Present(FindObject(s.engine, c.path));
      holds = there == (c.kind == Condition::Exists);
      shown = there ? "it exists" : "there is none";
      return true;
    }
    case Condition::Not:
      if (!Check(s, c.parts[0], holds, shown, err)) return false;
      // shown stays as the inner condition gave it, since it tells what was seen and not the
      // verdict.
      holds = !holds;
      return true;
    case Condition::And:
    case Condition::Or: return Joined(s, c, holds, shown, err);
    case Condition::Compare: return Compare(s, c, holds, shown, err);
  }
  return true;
}

// No brackets are needed: the parser puts or above and, and and above not, so the joined text
// groups the same way when read again.
std::string Written(const Condition& c) {
  switch (c.kind) {
    case Condition::Exists: return "exists " + c.path;
    case Condition::Absent: return "absent " + c.path;
    case Condition::Not: return "not " + Written(c.parts[0]);
    case Condition::And:
    case Condition::Or: {
      const char* join = c.kind == Condition::And ? " and " : " or ";
      std::string s;
      for (const Condition& p : c.parts) s += (s.empty() ? "" : join) + Written(p);
      return s;
    }
    case Condition::Compare: break;
  }
  std::string s = c.left.text + " " + c.op + " " + c.right.text;
  if (c.hasTolerance) s += " +- " + c.tolerance.text;
  return s;
}

}  // namespace pt::script
