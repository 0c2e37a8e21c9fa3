#pragma once
// Scene and template files under an assets folder:
//   <root>/scenes/build.json     {"scenes": ["boot", "level_1", ...]}  (index = build index)
//   <root>/scenes/<name>.json    {"objects": [ ... ]}
//   <root>/templates/<name>.json {"object": { ... }}
// An object is {"id", "name", "tag", "layer", "active", "position", "rotation" (Euler degrees),
// "scale", "template", "components": [{"type", "enabled", "fields": {...}}], "children": [...]}.
// With "template", the template's tree is built first and the rest of the entry overrides its root.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/data/Json.h"
#include "platform/data/LoadContext.h"
#include "platform/scene/ObjectTemplate.h"

namespace pt {

class Scene;
class GameObject;

class AssetDatabase {
 public:
  explicit AssetDatabase(std::string root);
  const std::string& Root() const { return root_; }
  // A file's path from its path inside the assets folder ("scenes/boot.json"): relative to the
  // working folder when the root is "" (or itself relative), never turned absolute.
  std::string Path(const std::string& inside) const;

  // Reads the build list; false with a message when it is missing or malformed.
  bool LoadBuildList(std::vector<std::string>& scenes, std::string& error) const;
  // Builds a scene file's objects into the scene (which must be in construction).
  bool LoadScene(Scene& scene, const std::string& sceneName, std::string& error);
  // Builds objects from an in-memory scene document (tests, fuzzing); file names messages.
  bool LoadSceneJson(Scene& scene, const Json& doc, const std::string& file, std::string& error);
  // Parses text as a scene document and builds it.
  bool LoadSceneText(Scene& scene, const std::string& text, const std::string& file, std::string& error);

  // A template by name, loaded once and cached; nullptr with a message when missing or bad.
  std::shared_ptr<const ObjectTemplate> Template(const std::string& name, std::string& error);

  std::string ScenePath(const std::string& name) const;
  std::string TemplatePath(const std::string& name) const;

  // Reads and parses a JSON file; the message names the file, line and column.
  static bool ReadJsonFile(const std::string& path, Json& out, std::string& error);
  static bool ParseJson(const std::string& text, const std::string& file, Json& out, std::string& error);

  // Builds one object entry (and its children) into the scene under parent.
  GameObject* BuildObject(const Json& desc, Scene& scene, GameObject* parent, LoadContext& ctx, int depth,
                          std::string& error);

 private:
  std::string root_;
  std::unordered_map<std::string, std::shared_ptr<const ObjectTemplate>> templates_;
  std::vector<std::string> loading_;  // templates being loaded, to catch cycles
};

}  // namespace pt
