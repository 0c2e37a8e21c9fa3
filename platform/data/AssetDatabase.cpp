/*
 * Turns JSON scene and template documents into live game objects, stopping at the first error with
 * a message that names the place. Scene loads pass through LoadSceneJson, which makes one
 * LoadContext and calls BuildObject for each top-level entry; BuildObject recurses into children
 * and, where an entry names a template, into that template's own tree. References between objects
 * are collected in the context as fix-ups and run only after the whole tree stands, so an entry
 * may refer to one that comes later. Templates are parsed once, kept by name, and built again from
 * the kept JSON for each instance.
 */
#include "platform/data/AssetDatabase.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/core/AssetReader.h"
#include "platform/data/Reflect.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Scene.h"

namespace pt {

namespace {
// Depth 0 is a top-level entry, so 33 levels fit and depth 33 is refused. Stepping into a template
// costs a level too, which bounds recursion through templates as well as through children.
constexpr int kMaxDepth = 32;
constexpr size_t kMaxAssetBytes = 64u << 20;  // far beyond any scene or template

// Call this only when every object of the context has been built. Fix-ups hold raw pointers to the
// fields they fill, so the components must still exist. The first failure stops the run, and the
// list is emptied only on full success.
bool RunFixups(LoadContext& ctx, std::string& error) {
  for (auto& f : ctx.fixups)
    if (!f(error)) return false;
  ctx.fixups.clear();
  return true;
}

// A template stored as a JSON object entry.
class JsonTemplate : public ObjectTemplate {
 public:
  JsonTemplate(std::string name, std::string file, Json desc, AssetDatabase& db)
      : ObjectTemplate(std::move(name)), file_(std::move(file)), desc_(std::move(desc)), db_(db) {}
  // Each build gets a context of its own, so ids are unique per instance rather than per scene:
  // two copies of a template holding id 3 don't clash, and each copy's references resolve among
  // its own objects.
  GameObject* Build(Scene& scene, std::string& error) const override {
    LoadContext ctx;
    ctx.file = file_;
    ctx.scene = &scene;
    ctx.assets = &db_;
    GameObject* root = db_.BuildObject(desc_, scene, nullptr, ctx, 0, error);
    if (!root) return nullptr;
    if (!RunFixups(ctx, error)) return nullptr;
    return root;
  }
  // Used when a scene or template entry names this template. It carries on the caller's depth
  // instead of starting at 0, and the instance's references are resolved before the caller applies
  // its overrides to the root.
  GameObject* BuildNested(Scene& scene, GameObject* parent, int depth, std::string& error) const {
    LoadContext ctx;
    ctx.file = file_;
    ctx.scene = &scene;
    ctx.assets = &db_;
    GameObject* root = db_.BuildObject(desc_, scene, parent, ctx, depth, error);
    if (!root || !RunFixups(ctx, error)) return nullptr;
    return root;
  }

 private:
  std::string file_;
  Json desc_;
  // Held by reference, so the database must outlive each template it hands out, including those
  // kept alive by a TemplateRef in a component field.
  AssetDatabase& db_;
};

// A key must be listed here or BuildObject rejects the entry, so a misspelt "postion" is an error
// rather than a silently missing position. "comment" is accepted and never read.
const char* kObjectKeys[] = {"id",       "name",  "tag",      "layer",      "active",   "position",
                             "rotation", "scale", "template", "components", "children", "comment"};
}  // namespace

// Reached from Codec<TemplateRef>::Read. This loads the template without building it, so a
// component field may name the very template its object comes from without recursing.
TemplateRef LookupTemplate(LoadContext& ctx, const std::string& name, std::string& error) {
  if (!ctx.assets) {
    error = "no asset database to find template \"" + name + "\"";
    return nullptr;
  }
  return ctx.assets->Template(name, error);
}

AssetDatabase::AssetDatabase(std::string root) : root_(std::move(root)) {}

// The separator is added only when the root lacks it: "data" and "data/" both give
// "data/scenes/boot.json".
std::string AssetDatabase::Path(const std::string& inside) const {
  if (root_.empty()) return inside;
  return root_.back() == '/' ? root_ + inside : root_ + "/" + inside;
}
std::string AssetDatabase::ScenePath(const std::string& name) const { return Path("scenes/" + name + ".json"); }
std::string AssetDatabase::TemplatePath(const std::string& name) const { return Path("templates/" + name + ".json"); }

// Parser exceptions end here and become a false return; out keeps its old value then, because the
// parse throws before the assignment.
bool AssetDatabase::ParseJson(const std::string& text, const std::string& file, Json& out, std::string& error) {
  try {
    out = Json::parse(text);
    return true;
  } catch (const Json::parse_error& e) {
    size_t byte = e.byte == 0 ? 0 : e.byte - 1;
    int line = 1, col = 1;
    for (size_t i = 0; i < byte && i < text.size(); ++i) {
      if (text[i] == '\n') {
        ++line;
        col = 1;
      } else {
        ++col;
      }
    }
    // The library's text has its own prefix and position, so only the part from "syntax error" on
    // is kept; failing that, the part after the last ": ", or else the whole text.
    std::string what = e.what();
    auto pos = what.find("syntax error");
    if (pos == std::string::npos) pos = what.rfind(": ") == std::string::npos ? 0 : what.rfind(": ") + 2;
    error = file + ": line " + std::to_string(line) + ", column " + std::to_string(col) + ": malformed JSON (" +
            what.substr(pos) + ")";
    return false;
  } catch (const Json::exception& e) {
    // Well-formed text with a value the parser refuses, such as a number beyond a double.
    std::string what = e.what();
    // Drops the library's bracketed exception id from the front of the message.
    auto pos = what.find("] ");
    error = file + ": malformed JSON (" + (pos == std::string::npos ? what : what.substr(pos + 2)) + ")";
    return false;
  }
}

bool AssetDatabase::ReadJsonFile(const std::string& path, Json& out, std::string& error) {
  std::string text;
  if (!AssetReader::Current().Read(path, kMaxAssetBytes, text, error)) return false;
  return ParseJson(text, path, out, error);
}

bool AssetDatabase::LoadBuildList(std::vector<std::string>& scenes, std::string& error) const {
  std::string path = Path("scenes/build.json");
  Json doc;
  if (!ReadJsonFile(path, doc, error)) return false;
  if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
    error = path + ": expected {\"scenes\": [names...]}";
    return false;
  }
  if (doc["scenes"].empty()) {
    error = path + ": the build list is empty (it needs the boot scene first)";
    return false;
  }
  // Earlier failures leave the caller's list as it was. A bad item further down leaves the items
  // before it in the list, so use the result only on true.
  scenes.clear();
  for (size_t i = 0; i < doc["scenes"].size(); ++i) {
    const Json& s = doc["scenes"][i];
    if (!s.is_string()) {
      error = path + ": scenes item " + std::to_string(i) + ": expected a scene name";
      return false;
    }
    // Checking each file here makes a wrong name fail when the list is read, not when the game
    // first switches to that scene.
    if (!AssetReader::Current().Exists(ScenePath(s.get<std::string>()))) {
      error = path + ": scenes item " + std::to_string(i) + ": scene \"" + s.get<std::string>() + "\" has no file " +
              ScenePath(s.get<std::string>());
      return false;
    }
    scenes.push_back(s.get<std::string>());
  }
  return true;
}

bool AssetDatabase::LoadScene(Scene& scene, const std::string& sceneName, std::string& error) {
  Json doc;
  std::string path = ScenePath(sceneName);
  if (!ReadJsonFile(path, doc, error)) return false;
  return LoadSceneJson(scene, doc, path, error);
}

bool AssetDatabase::LoadSceneText(Scene& scene, const std::string& text, const std::string& file, std::string& error) {
  Json doc;
  if (!ParseJson(text, file, doc, error)) return false;
  return LoadSceneJson(scene, doc, file, error);
}

bool AssetDatabase::LoadSceneJson(Scene& scene, const Json& doc, const std::string& file, std::string& error) {
  // The document is const, and operator[] on a const object requires the key to exist, so each
  // contains() test must come before its lookup.
  if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
    error = file + ": expected an object with an \"objects\" list";
    return false;
  }
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    if (it.key() != "objects" && it.key() != "comment" && it.key() != "layers") {
      error = file + ": unknown key \"" + it.key() + "\"";
      return false;
    }
  }
  // Layers are defined before any object is built, because BuildObject looks up layer names and
  // refuses unknown ones.
  if (doc.contains("layers")) {
    if (!doc["layers"].is_array()) {
      error = file + ": \"layers\" must be a list of names";
      return false;
    }
    for (auto& l : doc["layers"]) {
      if (!l.is_string() || Layers::Define(l.get<std::string>()) < 0) {
        error = file + ": bad layer name in \"layers\"";
        return false;
      }
    }
  }
  // One context serves the whole document, so ids must be unique across all top-level trees and
  // references may cross between them. After a failure, objects already built are not removed
  // here.
  LoadContext ctx;
  ctx.file = file;
  ctx.scene = &scene;
  ctx.assets = this;
  for (auto& desc : doc["objects"])
    if (!BuildObject(desc, scene, nullptr, ctx, 0, error)) return false;
  return RunFixups(ctx, error);
}

std::shared_ptr<const ObjectTemplate> AssetDatabase::Template(const std::string& name, std::string& error) {
  auto it = templates_.find(name);
  if (it != templates_.end()) return it->second;
  // The name becomes part of a file path, so an empty name, a leading slash or ".." anywhere is
  // refused. A subfolder such as "cars/taxi" is allowed.
  if (name.empty() || name.find("..") != std::string::npos || name.find('/') == 0) {
    error = "bad template name \"" + name + "\"";
    return nullptr;
  }
  if (std::find(loading_.begin(), loading_.end(), name) != loading_.end()) {
    error = "template \"" + name + "\" contains itself";
    return nullptr;
  }
  std::string path = TemplatePath(name);
  Json doc;
  std::string e;
  if (!ReadJsonFile(path, doc, e)) {
    error = "missing template \"" + name + "\" (" + e + ")";
    return nullptr;
  }
  if (!doc.is_object() || !doc.contains("object") || !doc["object"].is_object()) {
    error = path + ": expected {\"object\": {...}}";
    return nullptr;
  }
  auto t = std::make_shared<JsonTemplate>(name, path, doc["object"], *this);
  // Only a successful load is kept: a missing or malformed file is read again on the next request,
  // while a loaded one is not reread if it changes.
  templates_[name] = t;
  return t;
}

// Order matters: the template's tree comes first, then the entry's header fields, transform and
// components override its root, and children come last. Returns the new object, or nullptr with
// error set.
GameObject* AssetDatabase::BuildObject(const Json& desc, Scene& scene, GameObject* parent, LoadContext& ctx, int depth,
                                       std::string& error) {
  // Recursion into children overwrites these labels. Putting them back on success means a later
  // sibling that isn't even a JSON object is reported under its parent, not under the previous
  // sibling.
  std::string savedObject = ctx.object, savedComponent = ctx.component;
  auto restore = [&] {
    ctx.object = savedObject;
    ctx.component = savedComponent;
  };
  ctx.component.clear();
  if (!desc.is_object()) {
    error = ctx.Where("") + ": an object entry must be a JSON object";
    return nullptr;
  }
  if (depth > kMaxDepth) {
    error = ctx.Where("") + ": objects nested too deep";
    return nullptr;
  }
  std::string name = desc.contains("name") && desc["name"].is_string() ? desc["name"].get<std::string>() : "Object";
  // Set before any further check so that messages can name the object, as in "Taxi" (id 7). The id
  // has not been validated yet, hence dump(), which prints any JSON value.
  ctx.object = "\"" + name + "\"";
  if (desc.contains("id")) ctx.object += " (id " + desc["id"].dump() + ")";
  for (auto it = desc.begin(); it != desc.end(); ++it) {
    if (std::find(std::begin(kObjectKeys), std::end(kObjectKeys), it.key()) == std::end(kObjectKeys)) {
      error = ctx.Where("") + ": unknown key \"" + it.key() + "\"";
      return nullptr;
    }
  }

  GameObject* obj = nullptr;
  if (desc.contains("template")) {
    if (!desc["template"].is_string()) {
      error = ctx.Where("") + ": \"template\" must be a template name";
      return nullptr;
    }
    std::string tplName = desc["template"].get<std::string>();
    std::string e;
    auto tpl = Template(tplName, e);
    if (!tpl) {
      error = ctx.Where("") + ": " + e;
      return nullptr;
    }
    loading_.push_back(tplName);
    // The cast holds because Template() is the only place that fills the cache, and it creates
    // nothing but JsonTemplate.
    obj = static_cast<const JsonTemplate&>(*tpl).BuildNested(scene, parent, depth + 1, e);
    loading_.pop_back();
    if (!obj) {
      error = ctx.Where("") + ": in template \"" + tplName + "\": " + e;
      return nullptr;
    }
    // Without this test an unnamed entry would rename the template's root to the default "Object".
    if (desc.contains("name")) obj->Name(name);
  } else {
    obj = &scene.CreateObject(name, parent);
  }

  // Header fields.
  std::string e;
  if (desc.contains("id")) {
    // The parser stores only non-negative whole numbers as unsigned, so -1, 1.0 and "7" are
    // refused along with 0.
    if (!desc["id"].is_number_unsigned() || desc["id"].get<uint64_t>() == 0) {
      error = ctx.Where("id") + ": expected a positive integer";
      return nullptr;
    }
    uint64_t id = desc["id"].get<uint64_t>();
    if (ctx.byId.count(id)) {
      error = ctx.Where("id") + ": id " + std::to_string(id) + " is used twice";
      return nullptr;
    }
    obj->Id(id);
    ctx.byId[id] = obj;
  }
  // emplace keeps the first entry, so with two objects called "Car" the name means the earlier
  // one, parents counting before their children. The name is taken from the object because a
  // template root may have kept its own.
  ctx.byName.emplace(obj->Name(), obj);
  if (desc.contains("tag")) {
    if (!desc["tag"].is_string()) {
      error = ctx.Where("tag") + ": expected a string";
      return nullptr;
    }
    obj->Tag(desc["tag"].get<std::string>());
  }
  if (desc.contains("layer")) {
    int layer = desc["layer"].is_string() ? Layers::IndexOf(desc["layer"].get<std::string>()) : -1;
    if (layer < 0) {
      error = ctx.Where("layer") + ": unknown layer " + desc["layer"].dump();
      return nullptr;
    }
    obj->Layer(layer);
  }
  if (desc.contains("active")) {
    if (!desc["active"].is_boolean()) {
      error = ctx.Where("active") + ": expected true or false";
      return nullptr;
    }
    obj->SetActive(desc["active"].get<bool>());
  }
  Vec3 v;
  Quat q;
  // The transform's fields are named as a component's, so a message reads like any other.
  auto transformError = [&](const char* field) {
    ctx.component = "Transform";
    error = ctx.Where(field) + ": " + e;
    ctx.component.clear();
    return nullptr;
  };
  // The range test comes second and checks the raw JSON numbers: [0, 2e5, 0] reads well as a
  // vector but exceeds the 1e5 limit. An absent key leaves a template root's value alone.
  if (desc.contains("position")) {
    if (!Codec<Vec3>::Read(desc["position"], v, ctx, e) || !detail::WithinRange(desc["position"], kMaxScenePosition, e))
      return transformError("position");
    obj->transform().LocalPosition(v);
  }
  if (desc.contains("rotation")) {
    if (!Codec<Quat>::Read(desc["rotation"], q, ctx, e)) return transformError("rotation");
    obj->transform().LocalRotation(q);
  }
  if (desc.contains("scale")) {
    if (!Codec<Vec3>::Read(desc["scale"], v, ctx, e) || !detail::WithinRange(desc["scale"], kMaxSceneScale, e))
      return transformError("scale");
    obj->transform().LocalScale(v);
  }

  // Components: a type already on a template root gets its fields overridden.
  if (desc.contains("components")) {
    const Json& comps = desc["components"];
    if (!comps.is_array()) {
      error = ctx.Where("components") + ": expected a list";
      return nullptr;
    }
    for (size_t i = 0; i < comps.size(); ++i) {
      const Json& cs = comps[i];
      if (!cs.is_object() || !cs.contains("type") || !cs["type"].is_string()) {
        error = ctx.Where("") + ": components item " + std::to_string(i) + ": expected {\"type\": name, ...}";
        return nullptr;
      }
      std::string typeName = cs["type"].get<std::string>();
      ctx.component = typeName;
      for (auto it = cs.begin(); it != cs.end(); ++it) {
        if (it.key() != "type" && it.key() != "enabled" && it.key() != "fields") {
          error = ctx.Where("") + ": unknown key \"" + it.key() + "\"";
          return nullptr;
        }
      }
      const ComponentType* type = ComponentRegistry::Get().Find(typeName);
      if (!type) {
        error = ctx.Where("") + ": unknown component type";
        return nullptr;
      }
      Component* c = nullptr;
      // Matches the exact type, not a base class, and takes the first hit. With a template, two
      // entries of one type therefore both write to the same component; without one, each entry
      // adds its own.
      if (desc.contains("template")) {
        for (auto& existing : obj->Components())
          if (std::type_index(typeid(*existing)) == type->type) {
            c = existing.get();
            break;
          }
      }
      if (!c) c = &obj->AddComponent(type->create(), type->hooks, &type->name);
      if (cs.contains("enabled")) {
        if (!cs["enabled"].is_boolean()) {
          error = ctx.Where("enabled") + ": expected true or false";
          return nullptr;
        }
        c->Enabled(cs["enabled"].get<bool>());
      }
      if (cs.contains("fields") && !ReadFields(type->fields, type->self(c), cs["fields"], ctx, error, true))
        return nullptr;
      // Cleared so that messages about later parts of the entry don't name this component.
      ctx.component.clear();
    }
  }

  if (desc.contains("children")) {
    const Json& kids = desc["children"];
    if (!kids.is_array()) {
      error = ctx.Where("children") + ": expected a list";
      return nullptr;
    }
    // These are added beside any children the template already gave obj, not in their place. They
    // share ctx, so their ids must differ from those elsewhere in the document.
    for (auto& k : kids)
      if (!BuildObject(k, scene, obj, ctx, depth + 1, error)) return nullptr;
  }
  restore();
  return obj;
}

}  // namespace pt
