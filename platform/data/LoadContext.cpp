/*
 * Composes error locations and resolves ids and names to objects; names come from the maps of the
 * load in progress, or from the running scenes when live is set.
 */
#include "platform/data/LoadContext.h"

#include "platform/data/ObjectPath.h"
#include "platform/scene/GameObject.h"

namespace pt {

std::string LoadContext::Where(const std::string& field) const {
  std::string s = file.empty() ? std::string("<data>") : file;
  if (!object.empty()) s += ": object " + object;
  if (!component.empty()) s += ", component " + component;
  if (!field.empty()) s += ", field \"" + field + "\"";
  return s;
}

GameObject* LoadContext::Resolve(uint64_t id) const {
  auto it = byId.find(id);
  return it == byId.end() ? nullptr : it->second;
}

GameObject* LoadContext::Resolve(const std::string& name) const {
  if (live) return FindObjectByPath(*live, name);
  // The whole name is tried first, so an object actually named "A/B" is found before the text is
  // treated as a path.
  auto it = byName.find(name);
  if (it != byName.end()) return it->second;
  // "Truck/Body/Cab": a named object, then descendants by name (parts of a template instance).
  if (name.find('/') == std::string::npos) return nullptr;
  std::vector<PathStep> steps;
  std::string error;
  if (!SplitObjectPath(name, false, steps, error)) return nullptr;
  return ResolveObjectPath(steps, [this](const PathStep& s) {
    auto root = byName.find(s.name);
    return root == byName.end() ? nullptr : root->second;
  });
}

}  // namespace pt
