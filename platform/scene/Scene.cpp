/*
 * Owns the objects of one scene and drives the start, update, physics, focus and destroy hooks of
 * their components. Components are held as raw pointers in one list per hook. Destruction marks
 * tokens dead and sets dirty flags, and CompactLists later drops the pointers and frees the
 * memory. Starts follow a global order number through three containers: the sorted queue, a heap
 * for places still ahead of the running pass, and a list merged in before the next pass.
 * BeginConstruction and FinishConstruction bracket a build whose hooks must wait until the whole
 * tree exists.
 */
#include "platform/scene/Scene.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/scene/SceneManager.h"

namespace pt {
namespace {
// Shared by all scenes and counted up before use, so 0 in a component means that it has no place
// yet.
unsigned long long g_startOrder = 0;
}

Scene::Scene(SceneManager& manager, std::string name, int buildIndex)
    : manager_(manager), name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() {
  // Objects die without hooks here; DestroyAll runs them when a scene is unloaded in play.
  objects_.clear();
}

GameObject& Scene::CreateObject(std::string name, GameObject* parent) {
  auto obj = std::make_unique<GameObject>(*this, std::move(name));
  GameObject& ref = *obj;
  ref.inConstruction_ = constructing_ > 0;
  objects_.push_back(std::move(obj));
  // A parent from another scene is ignored and the object becomes a root here.
  if (parent && &parent->GetScene() == this) {
    ref.parent_ = parent;
    ref.activeInHierarchy_ = parent->activeInHierarchy_;
    parent->children_.push_back(&ref);
    // A runtime child of an inactive parent stays dormant until the parent activates.
  } else {
    roots_.push_back(&ref);
  }
  return ref;
}

std::vector<GameObject*> Scene::AllObjects() const {
  std::vector<GameObject*> out;
  out.reserve(objects_.size());
  for (auto& o : objects_)
    if (!o->Destroyed()) out.push_back(o.get());
  return out;
}

void Scene::BeginConstruction() {
  // Builds may nest; only the outermost one records where the new objects begin.
  if (constructing_++ == 0) constructionStart_ = objects_.size();
}

void Scene::FinishConstruction() {
  if (constructing_ == 0 || --constructing_ > 0) return;
  std::vector<GameObject*> roots;
  for (size_t i = constructionStart_; i < objects_.size(); ++i) {
    GameObject* o = objects_[i].get();
    if (!o->inConstruction_) continue;
    // Collects the tops of the new trees, including one built under an object that was there
    // before. Activate reaches the rest from them. The list is gathered first because hooks may
    // add to objects_ while they run.
    if (!o->parent_ || !o->parent_->inConstruction_) roots.push_back(o);
  }
  // Every flag is cleared before the first hook, because Activate skips children under
  // construction and Attach withholds hooks from them.
  for (size_t i = constructionStart_; i < objects_.size(); ++i) objects_[i]->inConstruction_ = false;
  for (GameObject* r : roots)
    if (!r->Destroyed() && r->ActiveInHierarchy()) r->Activate(true);
}

void Scene::AbandonConstruction() {
  if (constructing_ == 0) return;
  constructing_ = 0;
  for (size_t i = constructionStart_; i < objects_.size(); ++i) {
    GameObject* o = objects_[i].get();
    // Only a link into a parent outside the construction is cut; links among the new objects go
    // away with them.
    if (o->parent_ && !o->parent_->inConstruction_) {
      auto& sib = o->parent_->children_;
      sib.erase(std::find(sib.begin(), sib.end(), o));
    }
    if (!o->parent_) RemoveRoot(*o);
    for (auto& c : o->components_) {
      c->token_->alive = false;
      UnregisterComponent(*c);
    }
    o->token_->alive = false;
  }
  CompactLists();
  objects_.resize(constructionStart_);
}

void Scene::RegisterComponent(Component& c) {
  unsigned h = c.Hooks();
  if (h & kHookUpdate) updateList_.push_back(&c);
  if (h & kHookPhysicsStep) physicsList_.push_back(&c);
  if (h & kHookFocus) focusList_.push_back(&c);
}

// Only marks the lists: erasing here would shift entries under a pass that is calling the hook
// which caused the removal.
void Scene::UnregisterComponent(Component&) {
  listsDirty_ = true;
  objectsDirty_ = true;
}

// Gives the component its start order on the first request and queues it only if it is active and
// enabled. On a later request the order decides: with the pass at 3, a component of order 5 still
// starts in this pass, while one of order 2 waits for the next RunStarts.
void Scene::QueueStart(Component& c) {
  if (c.started_ || c.pendingStart_ || !c.token_->alive) return;
  const bool first = c.startOrder_ == 0;
  if (first) c.startOrder_ = ++g_startOrder;
  if (!c.IsActiveAndEnabled()) return;  // waits outside the queue, keeping its place
  c.pendingStart_ = true;
  if (first) {
    // The counter only grows, so appending keeps the queue sorted.
    startQueue_.push_back(&c);  // the newest place: the end
  } else if (inStartPass_ && c.startOrder_ > startPassOrder_) {
    // Its place is still ahead of the running pass, which starts it there.
    startAhead_.push_back(&c);
    std::push_heap(startAhead_.begin(), startAhead_.end(), LaterStart);
  } else {
    startRejoin_.push_back(&c);
  }
}

// Standard heaps put the largest element in front; comparing the other way round puts the earliest
// start there. The sorts swap the arguments to get ascending order.
bool Scene::LaterStart(const Component* a, const Component* b) { return a->startOrder_ > b->startOrder_; }

// Sorts the returning components and merges them into the sorted queue: 4, 7 joined by 5, 2
// becomes 2, 4, 5, 7. It runs before a pass, when the queue holds no null entries, as the
// comparison dereferences both sides.
void Scene::MergeRejoined() {
  if (startRejoin_.empty()) return;
  std::sort(startRejoin_.begin(), startRejoin_.end(), [](auto* a, auto* b) { return LaterStart(b, a); });
  const auto middle = static_cast<std::ptrdiff_t>(startQueue_.size());
  startQueue_.insert(startQueue_.end(), startRejoin_.begin(), startRejoin_.end());
  startRejoin_.clear();
  std::inplace_merge(startQueue_.begin(), startQueue_.begin() + middle, startQueue_.end(),
                     [](auto* a, auto* b) { return LaterStart(b, a); });
}

void Scene::AddRoot(GameObject& o) { roots_.push_back(&o); }

void Scene::RemoveRoot(GameObject& o) {
  auto it = std::find(roots_.begin(), roots_.end(), &o);
  if (it != roots_.end()) roots_.erase(it);
}

template <class Pred>
void Scene::DropFromStarts(Pred pred) {
  // During a pass the queue's positions must stay: entries are nulled rather than erased.
  if (inStartPass_)
    std::replace_if(
        startQueue_.begin(), startQueue_.end(), [&](Component* c) { return c && pred(c); }, nullptr);
  else
    std::erase_if(startQueue_, pred);
  // Erasing breaks the heap order, so it is rebuilt. startRejoin_ needs no such care, being sorted
  // when it is merged.
  if (std::erase_if(startAhead_, pred)) std::make_heap(startAhead_.begin(), startAhead_.end(), LaterStart);
  std::erase_if(startRejoin_, pred);
}

void Scene::RunStarts() {
  MergeRejoined();
  // startAhead_ is filled only during a pass and emptied by it, so an empty queue means there is
  // nothing to start.
  if (startQueue_.empty()) return;
  // One pass in start order. Components queued by OnStart calls are handled in the same pass;
  // handled entries become null. One that is inactive or disabled now leaves the queue, and
  // QueueStart brings it back to its place when it is enabled.
  inStartPass_ = true;
  size_t i = 0;
  for (;;) {
    while (i < startQueue_.size() && !startQueue_[i]) ++i;
    Component* c = nullptr;
    // Takes the earlier of the two fronts: with 7 next in the queue and 5 on the heap, 5 goes
    // first.
    if (!startAhead_.empty() && (i == startQueue_.size() || LaterStart(startQueue_[i], startAhead_.front()))) {
      std::pop_heap(startAhead_.begin(), startAhead_.end(), LaterStart);
      c = startAhead_.back();
      startAhead_.pop_back();
    } else if (i < startQueue_.size()) {
      c = startQueue_[i];
      startQueue_[i++] = nullptr;
    } else {
      break;
    }
    // Set before the hook, so that QueueStart can tell which places the pass has already gone by.
    startPassOrder_ = c->startOrder_;
    if (!c->token_->alive || !c->pendingStart_) continue;
    // Cleared even if the component turns out to be inactive; otherwise QueueStart would refuse to
    // take it back.
    c->pendingStart_ = false;
    if (!c->IsActiveAndEnabled()) continue;
    // Set before OnStart, so a component that switches itself off and on in there is not queued
    // again.
    c->started_ = true;
    c->OnStart();
  }
  inStartPass_ = false;
  startQueue_.clear();
}

namespace {
template <class Fn>
void RunList(std::vector<Component*>& list, Fn fn) {
  // Components added during the pass have not started yet, so they are skipped this frame.
  size_t n = list.size();
  // Indexing survives a hook that adds a component, since the growing list may move its storage.
  for (size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    if (!c->Started() || !c->Enabled() || !c->Token()->alive) continue;
    if (!c->gameObject().ActiveInHierarchy()) continue;
    fn(c);
  }
}
}  // namespace

void Scene::RunPhysicsStep() {
  RunList(physicsList_, [](Component* c) { c->OnPhysicsStep(); });
}
void Scene::RunUpdate() {
  RunList(updateList_, [](Component* c) { c->OnUpdate(); });
}

void Scene::RunFocus(bool focused) {
  size_t n = focusList_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = focusList_[i];
    // Unlike the update and physics passes, this does not ask for Started, so a component may hear
    // of focus before its OnStart.
    if (c->Token()->alive && c->IsActiveAndEnabled()) c->OnFocus(focused);
  }
}

void Scene::RequestDestroy(GameObject& obj) {
  if (obj.Destroyed() || obj.destroyPending_) return;
  obj.destroyPending_ = true;
  destroyQueue_.push_back(&obj);
}

void Scene::RequestDestroy(Component& c) {
  if (!c.token_->alive) return;
  // A component may be queued twice; the second entry finds its token dead and is skipped.
  componentDestroyQueue_.push_back(&c);
}

void Scene::DestroyImmediate(GameObject& obj) {
  obj.DestroyNow();
  listsDirty_ = objectsDirty_ = true;
}

void Scene::RunDeferredDestroys() {
  // Destroy requests made by OnDestroy hooks are handled in the same pass.
  for (size_t i = 0; i < componentDestroyQueue_.size(); ++i) {
    Component* c = componentDestroyQueue_[i];
    if (!c->token_->alive) continue;
    if (c->enabledCalled_) {
      c->enabledCalled_ = false;
      c->OnDisable();
    }
    if (c->created_) c->OnDestroy();
    c->token_->alive = false;
    listsDirty_ = objectsDirty_ = true;
  }
  componentDestroyQueue_.clear();
  for (size_t i = 0; i < destroyQueue_.size(); ++i) {
    GameObject* o = destroyQueue_[i];
    if (!o->Destroyed()) o->DestroyNow();
    listsDirty_ = objectsDirty_ = true;
  }
  destroyQueue_.clear();
  CompactLists();
}

// Raw pointers leave the hook and start lists before the components they point to are freed below.
// Code that sets objectsDirty_ therefore sets listsDirty_ as well.
void Scene::CompactLists() {
  if (listsDirty_) {
    auto dead = [](Component* c) { return !c->Token()->alive; };
    std::erase_if(updateList_, dead);
    std::erase_if(physicsList_, dead);
    std::erase_if(focusList_, dead);
    DropFromStarts(dead);
    listsDirty_ = false;
  }
  if (objectsDirty_) {
    for (auto& o : objects_)
      std::erase_if(o->components_, [](const std::unique_ptr<Component>& c) { return !c->token_->alive; });
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->Destroyed(); });
    objectsDirty_ = false;
  }
}

void Scene::DestroyAll() {
  // A copy, because DestroyNow takes each root out of roots_. A root that an earlier hook
  // destroyed is still in memory and returns at once.
  std::vector<GameObject*> roots = roots_;
  for (GameObject* r : roots) r->DestroyNow();
  listsDirty_ = objectsDirty_ = true;
  destroyQueue_.clear();
  componentDestroyQueue_.clear();
  CompactLists();
}

// Hands over ownership without destroying the object; null if this scene does not own it.
std::unique_ptr<GameObject> Scene::Release(GameObject& o) {
  for (auto it = objects_.begin(); it != objects_.end(); ++it) {
    if (it->get() == &o) {
      auto p = std::move(*it);
      objects_.erase(it);
      return p;
    }
  }
  return nullptr;
}

void Scene::Adopt(std::unique_ptr<GameObject> o) { objects_.push_back(std::move(o)); }

// Moves a root with all its descendants and runs no lifecycle hooks. A child object, or a move to
// the same scene, is left as it is.
void Scene::MoveRootTo(GameObject& root, Scene& other) {
  if (&other == this || root.Parent()) return;
  std::vector<GameObject*> subtree{&root};
  // The vector grows while it is walked, which lists each parent before its children.
  for (size_t i = 0; i < subtree.size(); ++i)
    for (auto* ch : subtree[i]->children_) subtree.push_back(ch);
  RemoveRoot(root);
  other.AddRoot(root);
  for (GameObject* o : subtree) {
    auto owned = Release(*o);
    // Must precede QueueStart below, whose active check and queue belong to the new scene.
    o->scene_ = &other;
    for (auto& c : o->components_) {
      Component* cp = c.get();
      auto drop = [cp](std::vector<Component*>& v) { std::erase(v, cp); };
      drop(updateList_);
      drop(physicsList_);
      drop(focusList_);
      // A component waiting to start keeps waiting in the other scene, at the end of its order.
      const bool waiting = !cp->started_ && cp->startOrder_ != 0;
      if (cp->pendingStart_) {
        DropFromStarts([cp](Component* x) { return x == cp; });
        cp->pendingStart_ = false;
      }
      if (!cp->token_->alive) continue;
      other.RegisterComponent(*cp);
      if (waiting) {
        // Zero makes QueueStart treat it as a first request and hand out a new, latest number; the
        // old one could be smaller than those already in the other queue and break its order.
        cp->startOrder_ = 0;
        other.QueueStart(*cp);
      }
    }
    other.Adopt(std::move(owned));
  }
}

}  // namespace pt
