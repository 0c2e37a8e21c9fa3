#pragma once
// Something that can build a tree of objects into a scene: a template file, or code in tests.
#include <functional>
#include <string>

namespace pt {

class GameObject;
class Scene;

class ObjectTemplate {
 public:
  virtual ~ObjectTemplate() = default;
  const std::string& Name() const { return name_; }
  // Builds the object tree (without running any lifecycle hook) and returns its root,
  // or nullptr with a message in error.
  virtual GameObject* Build(Scene& scene, std::string& error) const = 0;

 protected:
  explicit ObjectTemplate(std::string name) : name_(std::move(name)) {}

 private:
  std::string name_;
};

// A template made from a function, for tests and code-built content.
class CodeTemplate : public ObjectTemplate {
 public:
  using BuildFn = std::function<GameObject*(Scene&)>;
  CodeTemplate(std::string name, BuildFn fn) : ObjectTemplate(std::move(name)), fn_(std::move(fn)) {}
  GameObject* Build(Scene& scene, std::string&) const override { return fn_(scene); }

 private:
  BuildFn fn_;
};

}  // namespace pt
