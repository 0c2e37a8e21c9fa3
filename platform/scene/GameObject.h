#pragma once
// A scene object: name, tag, layer, active flag, parent and children, a transform and components.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace pt {

class Scene;

class GameObject {
 public:
  GameObject(Scene& scene, std::string name);
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  const std::string& Name() const { return name_; }
  void Name(std::string n) { name_ = std::move(n); }
  const std::string& Tag() const { return tag_; }
  void Tag(std::string t) { tag_ = std::move(t); }
  bool CompareTag(std::string_view t) const { return tag_ == t; }
  int Layer() const { return layer_; }
  void Layer(int l) { layer_ = l; }
  // Stable id from the scene data (0 for objects made at run time).
  uint64_t Id() const { return id_; }
  void Id(uint64_t id) { id_ = id; }

  bool ActiveSelf() const { return activeSelf_; }
  // Active itself and every ancestor active, and not destroyed (constant time).
  bool ActiveInHierarchy() const { return activeInHierarchy_ && token_->alive; }
  // Activating runs OnCreate (first time) and OnEnable of the components that become active;
  // deactivating runs their OnDisable.
  void SetActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  GameObject* Parent() const { return parent_; }
  // Re-parents; with keepWorld the world pose is kept, otherwise the local pose is.
  void SetParent(GameObject* parent, bool keepWorld = true);
  size_t ChildCount() const { return children_.size(); }
  GameObject* Child(size_t i) const;  // nullptr (and a contract breach) past the last
  const std::vector<GameObject*>& Children() const { return children_; }
  // First child (recursively, depth first) with this name, or nullptr.
  GameObject* FindChild(std::string_view name) const;
  Scene& GetScene() const { return *scene_; }

  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    Attach(std::move(c), HookMaskOf<T>(), TypeNameOf<T>());
    return ref;
  }
  // Adds an already constructed component (the scene loader's path).
  Component& AddComponent(std::unique_ptr<Component> c, unsigned hooks, const std::string* typeName);

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* p = dynamic_cast<T*>(c.get())) return p;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* p = dynamic_cast<T*>(c.get())) out.push_back(p);
    return out;
  }
  // Searches this object and then its descendants, depth first.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !ActiveInHierarchy()) return nullptr;
    if (auto* p = GetComponent<T>()) return p;
    for (auto* ch : children_)
      if (auto* p = ch->GetComponentInChildren<T>(includeInactive)) return p;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !ActiveInHierarchy()) return;
    for (auto& c : components_)
      if (auto* p = dynamic_cast<T*>(c.get())) out.push_back(p);
    for (auto* ch : children_) ch->GetComponentsInChildren<T>(out, includeInactive);
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
      if (auto* p = o->GetComponent<T>()) return p;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  const std::shared_ptr<LifeToken>& Token() const { return token_; }
  bool Destroyed() const { return !token_->alive; }
  // How often the object has gone from active to inactive in the hierarchy (routines stop then).
  uint64_t Deactivations() const { return deactivations_; }
  bool DestroyPending() const { return destroyPending_; }

  // Name under which type T is registered; types may specialise it through PT_COMPONENT_NAME.
  template <class T>
  static const std::string* TypeNameOf();

 private:
  friend class Scene;
  friend class Transform;
  void Attach(std::unique_ptr<Component> c, unsigned hooks, const std::string* typeName);
  void Activate(bool fromLoad);
  void Deactivate();
  void DestroyNow();
  // Recomputes activeInHierarchy_ here and, where it changed, below.
  void RefreshActive();

  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  uint64_t id_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;  // activeSelf_ of this object and of every ancestor
  bool destroyPending_ = false;
  bool inConstruction_ = false;  // built by the loader; lifecycle waits until the load finishes
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  uint64_t deactivations_ = 0;
  std::shared_ptr<LifeToken> token_ = std::make_shared<LifeToken>();
};

// Component type names: the scene data registry names its types; others get the C++ name.
void RegisterTypeName(std::type_index type, std::string_view name);
const std::string* TypeNameFor(std::type_index type);

template <class T>
const std::string* GameObject::TypeNameOf() {
  return TypeNameFor(std::type_index(typeid(T)));
}

}  // namespace pt
