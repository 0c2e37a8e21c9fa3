#include "platform/data/LoadContext.h"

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
  auto it = byName.find(name);
  if (it != byName.end()) return it->second;
  // "Truck/Body/Cab": a named object, then children by name (parts of a template instance).
  size_t slash = name.find('/');
  if (slash == std::string::npos || slash == 0) return nullptr;
  GameObject* o = Resolve(name.substr(0, slash));
  while (o && slash != std::string::npos) {
    size_t next = name.find('/', slash + 1);
    o = o->FindChild(std::string_view(name).substr(slash + 1, next == std::string::npos ? next : next - slash - 1));
    slash = next;
  }
  return o;
}

}  // namespace pt
