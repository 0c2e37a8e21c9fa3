#pragma once
// Base of every scene component. The engine calls the hooks at fixed moments:
//  OnCreate   once, when the component first exists in an active object;
//  OnEnable / OnDisable   as the component or its object becomes active or inactive;
//  OnStart    once, before the component's first frame or physics step;
//  OnUpdate   every frame; OnPhysicsStep every fixed step;
//  OnTriggerBegin / Stay / End   with the other collider, after the physics step;
//  OnFocus    when the app gains (true) or loses (false) focus;
//  OnDestroy  when the component or its object is destroyed.
#include <memory>
#include <string>
#include <string_view>

#include "platform/scene/Ref.h"

namespace pt {

class GameObject;
class Transform;
class Collider;  // defined by the physics layer
class Scene;

// Which hooks a component type overrides; lets the engine skip the others.
enum HookBits : unsigned {
  kHookUpdate = 1u << 0,
  kHookPhysicsStep = 1u << 1,
  kHookTrigger = 1u << 2,
  kHookFocus = 1u << 3,
};

class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component();

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;

  bool Enabled() const { return enabled_; }
  void Enabled(bool on);
  // Enabled and its object active in the hierarchy.
  bool IsActiveAndEnabled() const;
  // The registered type name ("GameManager"); set when the component is added.
  const std::string& TypeName() const { return *typeName_; }

  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnStart() {}
  virtual void OnUpdate() {}
  virtual void OnPhysicsStep() {}
  virtual void OnTriggerBegin(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerEnd(Collider&) {}
  virtual void OnFocus(bool) {}
  virtual void OnDestroy() {}

  const std::shared_ptr<LifeToken>& Token() const { return token_; }
  bool Created() const { return created_; }
  bool Started() const { return started_; }
  unsigned Hooks() const { return hooks_; }

 private:
  friend class GameObject;
  friend class Scene;
  friend class SceneManager;
  GameObject* owner_ = nullptr;
  const std::string* typeName_ = nullptr;
  std::shared_ptr<LifeToken> token_ = std::make_shared<LifeToken>();
  unsigned hooks_ = 0;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
  bool pendingStart_ = false;   // in its scene's start queue
  // Its place in the start order, given when it first asks to start; a component that leaves
  // the queue while inactive or disabled goes back to this place.
  unsigned long long startOrder_ = 0;
};

// Hook bits a concrete component type overrides (a base's override counts as the type's).
template <class T>
constexpr unsigned HookMaskOf() {
  unsigned m = 0;
  if constexpr (!std::is_same_v<decltype(&T::OnUpdate), decltype(&Component::OnUpdate)>) m |= kHookUpdate;
  if constexpr (!std::is_same_v<decltype(&T::OnPhysicsStep), decltype(&Component::OnPhysicsStep)>)
    m |= kHookPhysicsStep;
  if constexpr (!std::is_same_v<decltype(&T::OnTriggerBegin), decltype(&Component::OnTriggerBegin)> ||
                !std::is_same_v<decltype(&T::OnTriggerStay), decltype(&Component::OnTriggerStay)> ||
                !std::is_same_v<decltype(&T::OnTriggerEnd), decltype(&Component::OnTriggerEnd)>)
    m |= kHookTrigger;
  if constexpr (!std::is_same_v<decltype(&T::OnFocus), decltype(&Component::OnFocus)>) m |= kHookFocus;
  return m;
}

}  // namespace pt
