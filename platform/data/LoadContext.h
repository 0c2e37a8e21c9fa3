#pragma once
// State shared while one scene or template file is read: where we are (for error messages),
// the objects by id and name, and the reference fix-ups that run once every object exists.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace pt {

class GameObject;
class Scene;
class AssetDatabase;
class SceneManager;

struct LoadContext {
  std::string file;       // the file being read
  std::string object;     // the object being read (name and id)
  std::string component;  // the component being read
  std::string field;      // the component field being read
  Scene* scene = nullptr;
  AssetDatabase* assets = nullptr;
  // Set for values given while the game runs (scripts): names resolve over the running scenes,
  // with "#k" for the k-th of same-named objects.
  const SceneManager* live = nullptr;
  std::unordered_map<uint64_t, GameObject*> byId;
  std::unordered_map<std::string, GameObject*> byName;  // first object of each name
  // Run after all objects exist; each returns false with a message on a dangling reference.
  std::vector<std::function<bool(std::string& error)>> fixups;

  // "file: object "X" (id 3), component T, field "f": message"
  std::string Where(const std::string& field) const;
  GameObject* Resolve(uint64_t id) const;
  // By name; "A/B/C" is object A's descendant B's descendant C (reaches into template instances).
  GameObject* Resolve(const std::string& name) const;
};

}  // namespace pt
