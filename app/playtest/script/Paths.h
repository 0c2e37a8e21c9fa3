#pragma once
// Path resolution: the objects a script names, their properties and their components' reflected
// fields, read and written.
#include <string>
#include <vector>

#include "platform/data/Json.h"

namespace pt {
class Component;
class Engine;
class GameObject;
}  // namespace pt

namespace pt::script {

// What an object itself offers after its name: OBJECT.active, OBJECT.position, ...
bool IsObjectProperty(const std::string& s);
bool IsSavePath(const std::string& path);
// save.FIELD, OBJECT.property[.part] or OBJECT.Component.field[.part]; the object name may hold
// dots (where its end is is decided against the running scene).
bool ValidPath(const std::string& path);

// The object a script names: a bare name is the first object of that name (inactive ones too),
// "A/B#2" goes through the shared path lookup.
GameObject* FindObject(Engine& engine, const std::string& path);
bool Present(const GameObject* o);
// The first object with this scene file id, or null.
GameObject* FindById(Engine& engine, unsigned long long id);

// A member of an object: a property, or a component's field, with the parts after it.
struct Target {
  GameObject* object = nullptr;
  Component* component = nullptr;  // null: an object property
  std::string member;              // property or field
  size_t subsFrom = 0;             // parts after the member
  std::vector<std::string> parts;
};

// parts[at] onwards on the object: property[.part] or Component.field[.part].
bool LocateOn(GameObject& o, std::vector<std::string> parts, size_t at, Target& t, std::string& error);
bool ReadTarget(const Target& t, Json& out, std::string& error);
bool WriteTarget(Engine& engine, const std::string& file, const Target& t, const Json& value, std::string& error);

bool ReadPath(Engine& engine, const std::string& path, Json& out, std::string& error);
bool WritePath(Engine& engine, const std::string& file, const std::string& path, const Json& value, std::string& error);

// A field of a selection's candidate: property, Component.field or a field name found on one of
// its components; a reference field reads as the name of the object it points at.
bool ReadOwnField(Engine& engine, GameObject& o, const std::vector<std::string>& field, Json& out, std::string& error);

}  // namespace pt::script
