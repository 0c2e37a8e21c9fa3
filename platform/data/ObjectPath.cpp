/*
 * Turns a slash-separated path into steps and walks them down the object tree. SplitObjectPath
 * parses the text, a root callback picks the first step's object, and ResolveObjectPath looks for
 * each later step below the object found before it. FindBelow and FindObjectByPath differ in where
 * the first step is searched and in whether '#' carries an index; both drop the error text and
 * return nullptr.
 */
#include "platform/data/ObjectPath.h"

#include <charconv>

#include "platform/scene/GameObject.h"
#include "platform/scene/SceneManager.h"

namespace pt {

bool SplitObjectPath(std::string_view path, bool indices, std::vector<PathStep>& out, std::string& error) {
  out.clear();
  size_t start = 0;
  for (;;) {
    size_t slash = path.find('/', start);
    std::string_view part = path.substr(start, slash == std::string_view::npos ? slash : slash - start);
    PathStep step;
    // With indices on, "Car#2" splits at its last '#' into the name "Car" and k = 2, while "Car#",
    // "Car#0" and "Car#2x" fail.
    size_t hash = indices ? part.rfind('#') : std::string_view::npos;
    if (hash != std::string_view::npos) {
      std::string_view digits = part.substr(hash + 1);
      int k = 0;
      auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), k);
      if (ec != std::errc() || end != digits.data() + digits.size() || k < 1 || digits.empty()) {
        error.assign(1, '"').append(part).append("\": the number after '#' counts from 1");
        return false;
      }
      step.index = k;
      part = part.substr(0, hash);
    }
    // Catches "", "A//B", a trailing slash, and "#2" once its index is cut off.
    if (part.empty()) {
      error.assign(1, '"').append(path).append("\": an empty name in the path");
      return false;
    }
    step.name = std::string(part);
    out.push_back(std::move(step));
    if (slash == std::string_view::npos) return true;
    start = slash + 1;
  }
}

namespace {

// Counts matches down in FindChild's order; returns the k-th.
GameObject* Descend(const GameObject& o, std::string_view name, int& k) {
  // Direct children are counted before the search goes deeper; the shared k carries what is left
  // into each subtree.
  for (GameObject* ch : o.Children())
    if (ch->Name() == name && --k == 0) return ch;
  for (GameObject* ch : o.Children())
    if (GameObject* f = Descend(*ch, name, k)) return f;
  return nullptr;
}

}  // namespace

GameObject* FindDescendant(const GameObject& o, std::string_view name, int k) {
  return k < 1 ? nullptr : Descend(o, name, k);
}

GameObject* ResolveObjectPath(const std::vector<PathStep>& steps,
                              const std::function<GameObject*(const PathStep&)>& root) {
  if (steps.empty()) return nullptr;
  GameObject* o = root(steps[0]);
  // There is no backtracking: if the first A has no B below it, "A/B" gives nullptr even when a
  // second A has one.
  for (size_t i = 1; o && i < steps.size(); ++i) o = FindDescendant(*o, steps[i].name, steps[i].index);
  return o;
}

GameObject* FindBelow(const GameObject& from, std::string_view path) {
  std::vector<PathStep> steps;
  std::string error;
  if (!SplitObjectPath(path, false, steps, error)) return nullptr;
  return ResolveObjectPath(steps, [&from](const PathStep& s) { return FindDescendant(from, s.name, s.index); });
}

GameObject* FindObjectByPath(const SceneManager& scenes, std::string_view path) {
  std::vector<PathStep> steps;
  std::string error;
  if (!SplitObjectPath(path, true, steps, error)) return nullptr;
  return ResolveObjectPath(steps, [&scenes](const PathStep& s) {
    GameObject* found = nullptr;
    int k = s.index;
    scenes.ForEachObject([&](GameObject& o) {
      if (!found && o.Name() == s.name && --k == 0) found = &o;
    });
    return found;
  });
}

}  // namespace pt
