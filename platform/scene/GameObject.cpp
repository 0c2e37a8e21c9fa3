/*
 * Keeps the object tree and calls the lifecycle hooks of its components as objects are activated,
 * moved or destroyed. SetActive and SetParent first bring the cached active flags of the whole
 * subtree up to date through RefreshActive, then walk it with Activate or Deactivate. Both walks
 * guard each hook with the component's created_ and enabledCalled_ flags, so repeated calls do not
 * run it twice. DestroyNow only marks things dead and unlinks them; the scene frees the memory
 * later.
 */
#include "platform/scene/GameObject.h"

#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/Expect.h"
#include "platform/scene/Scene.h"

namespace pt {
namespace {
struct TypeNames {
  std::unordered_map<std::type_index, const std::string*> byType;
  std::unordered_set<std::string> interned;
  // The set's elements do not move when it grows, so components can hold these pointers for good.
  const std::string* Intern(std::string_view n) { return &*interned.emplace(n).first; }
};
TypeNames& Names() {
  static TypeNames t;
  return t;
}
}  // namespace

void RegisterTypeName(std::type_index type, std::string_view name) { Names().byType[type] = Names().Intern(name); }

// An unregistered type gets its C++ name, which is stored so that later calls return the same
// pointer.
const std::string* TypeNameFor(std::type_index type) {
  auto& n = Names();
  auto it = n.byType.find(type);
  if (it != n.byType.end()) return it->second;
  const std::string* s = n.Intern(type.name());
  n.byType[type] = s;
  return s;
}

GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)), transform_(*this) {}

// All the tokens go dead before any component is destructed, so a Ref to a sibling already reads
// as null in a component's destructor.
GameObject::~GameObject() {
  token_->alive = false;
  for (auto& c : components_) c->token_->alive = false;
}

// Changes flags only and runs no hook, so the hooks that follow see the final state of the whole
// subtree.
void GameObject::RefreshActive() {
  const bool on = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
  if (on == activeInHierarchy_) return;  // the descendants' flags follow from this one
  activeInHierarchy_ = on;
  for (GameObject* ch : children_) ch->RefreshActive();
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active || Destroyed()) return;
  if (active) {
    activeSelf_ = true;
    RefreshActive();
    if (!inConstruction_ && ActiveInHierarchy()) Activate(false);
  } else {
    bool was = ActiveInHierarchy();
    activeSelf_ = false;
    RefreshActive();
    if (was && !inConstruction_) Deactivate();
  }
}

// Parents run before children, and each component gets OnCreate, then OnEnable, then its place in
// the start queue. Flags are set before each hook, so a hook that toggles its own component or
// object does not get called again for the same change.
void GameObject::Activate(bool) {
  // Index loops: hooks may add components or children.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (!c->token_->alive) continue;
    if (!c->created_) {
      c->created_ = true;
      c->OnCreate();
      if (!ActiveInHierarchy()) return;  // the hook deactivated or destroyed us
    }
    if (c->enabled_ && !c->enabledCalled_ && c->token_->alive) {
      c->enabledCalled_ = true;
      c->OnEnable();
      if (!ActiveInHierarchy()) return;
    }
    // Called for a disabled component too: it gets its start order now and waits outside the queue
    // until it is enabled.
    scene_->QueueStart(*c);
  }
  for (size_t i = 0; i < children_.size(); ++i) {
    GameObject* ch = children_[i];
    if (ch->activeSelf_ && !ch->Destroyed() && !ch->inConstruction_) ch->Activate(false);
  }
}

void GameObject::Deactivate() {
  ++deactivations_;
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->enabledCalled_) {
      c->enabledCalled_ = false;
      c->OnDisable();
    }
  }
  for (size_t i = 0; i < children_.size(); ++i) {
    GameObject* ch = children_[i];
    if (ch->activeSelf_ && !ch->Destroyed()) ch->Deactivate();
  }
}

// OnDisable runs for the whole subtree before the first OnDestroy. A component that never had
// OnCreate gets no OnDestroy. The object stays in the scene's storage until CompactLists, so
// pointers held by running loops remain valid.
void GameObject::DestroyNow() {
  if (Destroyed()) return;
  if (ActiveInHierarchy()) Deactivate();
  // Children go first, so a child's OnDestroy still sees its parent.
  while (!children_.empty()) children_.back()->DestroyNow();
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (!c->token_->alive) continue;
    if (c->created_) c->OnDestroy();
    c->token_->alive = false;
    scene_->UnregisterComponent(*c);
  }
  token_->alive = false;
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::find(sib.begin(), sib.end(), this));
    parent_ = nullptr;
    transform_.MarkDirty();
  } else {
    scene_->RemoveRoot(*this);
  }
}

void GameObject::SetParent(GameObject* parent, bool keepWorld) {
  if (parent == parent_ || parent == this) return;
  // The world pose is read before the link changes, since afterwards it would be computed from the
  // new parent.
  Vec3 pos = transform_.Position();
  Quat rot = transform_.Rotation();
  Vec3 scale = transform_.LossyScale();
  bool wasActive = ActiveInHierarchy();
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::find(sib.begin(), sib.end(), this));
  } else {
    scene_->RemoveRoot(*this);
  }
  parent_ = parent;
  transform_.MarkDirty();
  RefreshActive();
  if (parent) {
    parent->children_.push_back(this);
  } else {
    scene_->AddRoot(*this);
  }
  if (keepWorld) {
    transform_.SetPose(pos, rot);
    Vec3 ps = parent ? parent->transform().LossyScale() : Vec3(1);
    // Divides out the parent's scale per axis: world scale 2 under a parent of scale 4 becomes
    // local 0.5. An axis where the parent's scale is 0 takes the world value, which avoids
    // dividing by zero.
    transform_.LocalScale(
        Vec3(ps.x ? scale.x / ps.x : scale.x, ps.y ? scale.y / ps.y : scale.y, ps.z ? scale.z / ps.z : scale.z));
  } else {
    transform_.LocalPosition(transform_.LocalPosition());  // bump the version
  }
  if (inConstruction_) return;
  bool isActive = ActiveInHierarchy();
  if (wasActive && !isActive) Deactivate();
  if (!wasActive && isActive) Activate(false);
}

GameObject* GameObject::Child(size_t i) const {
  if (!PT_EXPECT(i < children_.size(), "GameObject.Child " + std::to_string(i) + " of \"" + name_ + "\", which has " +
                                           std::to_string(children_.size()) + " children"))
    return nullptr;
  return children_[i];
}

GameObject* GameObject::FindChild(std::string_view name) const {
  for (auto* ch : children_)
    if (ch->name_ == name) return ch;
  for (auto* ch : children_)
    if (auto* f = ch->FindChild(name)) return f;
  return nullptr;
}

Component& GameObject::AddComponent(std::unique_ptr<Component> c, unsigned hooks, const std::string* typeName) {
  Component& ref = *c;
  Attach(std::move(c), hooks, typeName);
  return ref;
}

void GameObject::Attach(std::unique_ptr<Component> c, unsigned hooks, const std::string* typeName) {
  Component* p = c.get();
  p->owner_ = this;
  p->hooks_ = hooks;
  p->typeName_ = typeName;
  components_.push_back(std::move(c));
  scene_->RegisterComponent(*p);
  // Only registered for now; Activate runs the hooks once the construction finishes or the object
  // becomes active.
  if (inConstruction_ || !ActiveInHierarchy()) return;
  p->created_ = true;
  p->OnCreate();
  // OnCreate may have destroyed, disabled or deactivated the component, or already caused its
  // OnEnable by switching it off and on.
  if (p->token_->alive && p->enabled_ && ActiveInHierarchy() && !p->enabledCalled_) {
    p->enabledCalled_ = true;
    p->OnEnable();
  }
  scene_->QueueStart(*p);
}

}  // namespace pt
