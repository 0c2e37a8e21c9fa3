#include "platform/data/LoadContext.h"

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
  auto it = byName.find(name);
  return it == byName.end() ? nullptr : it->second;
}

}  // namespace pt
