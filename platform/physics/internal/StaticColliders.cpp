// Static colliders: they live in the broadphase only and are refreshed only when they move
// (their own transform is watched; the few parents they share are compared once a step).
#include <algorithm>

#include "platform/core/Log.h"
#include "platform/physics/internal/WorldImpl.h"
#include "platform/scene/GameObject.h"

namespace pt::physics_detail {

// Puts colliders without a body into the broadphase and keeps their poses in step with the scene.
// RealizeStatic builds shape and object, adds the proxy, takes a slot in statics and calls
// WatchStatic; Detach undoes this through RemoveStaticProxy and UnwatchStatic. Moves are noticed
// in three ways: the watcher callback fills dirtyTransforms, parentGroups holds shared parents'
// versions, and scanned lists colliders whose own version must be compared. SyncMovedStatics turns
// these into SyncStatic calls, which move the object in place or queue a rebuild for the closing
// Flush.
void WorldImpl::AddStaticProxy(btCollisionObject& o, int group, int mask) {
  btVector3 mn, mx;
  o.getCollisionShape()->getAabb(o.getWorldTransform(), mn, mx);
  // The same margin Bullet adds in updateSingleAabb, so this first box agrees with the one
  // SyncStatic has computed after a move.
  btVector3 pad(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
  o.setBroadphaseHandle(
      broadphase.createProxy(mn - pad, mx + pad, o.getCollisionShape()->getShapeType(), &o, group, mask, &dispatcher));
}

void WorldImpl::RemoveStaticProxy(btCollisionObject& o) {
  if (btBroadphaseProxy* h = o.getBroadphaseHandle()) {
    // Pairs go before the proxy: they point at it, and would dangle once it is destroyed.
    broadphase.getOverlappingPairCache()->cleanProxyFromPairs(h, &dispatcher);
    broadphase.destroyProxy(h, &dispatcher);
    o.setBroadphaseHandle(nullptr);
  }
}

// Just records the pointer; duplicates do no harm, as SyncMovedStatics sorts and removes them. One
// transform moved 65536 times between steps folds back to a single entry here.
void WorldImpl::OnTransformChanged(Transform& t) {
  dirtyTransforms.push_back(&t);
  if (dirtyTransforms.size() >= 1u << 16) {  // many moves without a step: keep the list bounded
    std::sort(dirtyTransforms.begin(), dirtyTransforms.end());
    dirtyTransforms.erase(std::unique(dirtyTransforms.begin(), dirtyTransforms.end()), dirtyTransforms.end());
  }
}

void WorldImpl::WatchStatic(ColliderState& cs) {
  Transform& t = cs.owner->transform();
  // A transform has a single watcher slot. If something else holds it, the collider goes on the
  // scanned list and its version is compared there instead.
  if (t.Watcher() && t.Watcher() != this) {
    cs.watched = false;
    cs.version = t.Version();
    scanned.push_back(&cs);
  } else {
    cs.watched = true;
    // Counts colliders per transform: two on one object give 2, and UnwatchStatic releases the
    // watcher when the second one leaves.
    if (watchCount[&t]++ == 0) t.SetWatcher(this);
  }
  if (const Transform* p = t.Parent()) {
    ParentGroup& g = parentGroups[p];
    // Taken for the first member alone. Refreshing it when others join would hide a parent move
    // that the earlier members have not been synced to yet.
    if (g.members.empty()) g.version = p->Version();
    cs.groupParent = p;
    cs.groupSlot = g.members.size();
    g.members.push_back(&cs);
  }
}

void WorldImpl::UnwatchStatic(ColliderState& cs) {
  Transform& t = cs.owner->transform();
  if (cs.watched) {
    auto it = watchCount.find(&t);
    if (it != watchCount.end() && --it->second == 0) {
      watchCount.erase(it);
      if (t.Watcher() == this) t.SetWatcher(nullptr);
    }
  } else {
    std::erase(scanned, &cs);
  }
  cs.watched = false;
  if (cs.groupParent) {
    auto it = parentGroups.find(cs.groupParent);
    if (it != parentGroups.end()) {
      auto& m = it->second.members;
      if (cs.groupSlot < m.size() && m[cs.groupSlot] == &cs) {
        // Constant-time removal: the last member fills the gap and learns its new slot. When cs is
        // itself the last, it is copied onto itself and then popped.
        m[cs.groupSlot] = m.back();
        m[cs.groupSlot]->groupSlot = cs.groupSlot;
        m.pop_back();
      }
      if (m.empty()) parentGroups.erase(it);
    }
    cs.groupParent = nullptr;
    cs.groupSlot = SIZE_MAX;
  }
}

void WorldImpl::SyncMovedStatics() {
  // Statics whose own transform changed (a reparenting shows up here too).
  if (!dirtyTransforms.empty()) {
    std::vector<Transform*> dirty;
    // Swapped out first, so a move reported while syncing lands in a fresh list and not in the one
    // being walked.
    dirty.swap(dirtyTransforms);
    std::sort(dirty.begin(), dirty.end());
    dirty.erase(std::unique(dirty.begin(), dirty.end()), dirty.end());
    std::vector<ColliderState*> hit;
    for (Transform* t : dirty) {
      // Until this lookup succeeds the pointer serves as a key and is not dereferenced, because
      // the object behind it may be gone.
      if (!watchCount.count(t)) continue;  // no longer watched (its collider left the world)
      for (auto& comp : t->gameObject().Components())
        if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->state_ && c->world_ == this)
          if (ColliderState* cs = c->state_; cs->inBullet && !cs->body) hit.push_back(cs);
    }
    std::sort(hit.begin(), hit.end(), [](auto* x, auto* y) { return x->id < y->id; });  // same order every run
    for (ColliderState* cs : hit)
      if (cs->inBullet && !cs->body && !cs->pending) SyncStatic(*cs);
  }
  // Statics under a parent that moved.
  std::vector<ColliderState*> moved;
  // Gather first, sync later: SyncStatic may detach a collider, which erases from parentGroups and
  // scanned and would break these loops.
  for (auto& [parent, g] : parentGroups) {
    unsigned long long v = parent->Version();
    if (v == g.version) continue;
    g.version = v;
    moved.insert(moved.end(), g.members.begin(), g.members.end());
  }
  for (ColliderState* cs : scanned) {
    unsigned long long v = cs->owner->transform().Version();
    if (v != cs->version) {
      cs->version = v;
      moved.push_back(cs);
    }
  }
  std::sort(moved.begin(), moved.end(), [](auto* x, auto* y) { return x->id < y->id; });
  for (ColliderState* cs : moved)
    if (cs->inBullet && !cs->body && !cs->pending) SyncStatic(*cs);
  Flush();  // statics that changed size or parent are rebuilt
}

// On failure the collider stays registered but is neither in Bullet nor watched, so moving it does
// not try again; a ReAddCollider does.
bool WorldImpl::RealizeStatic(ColliderState& cs) {
  Collider& c = *cs.owner;
  Transform& t = c.transform();
  Vec3 scale = t.LossyScale();
  if (!BuildShape(cs, scale, &cs.volume)) {
    log::Warning("collider on \"" + c.gameObject().Name() +
                 "\" has no usable shape; it is left out of the physics world");
    return false;
  }
  cs.object = std::make_unique<btCollisionObject>();
  btCollisionObject& o = *cs.object;
  o.setCollisionShape(cs.shape);
  o.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                      (cs.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
  // The object sits at the shape's centre, not the transform's origin: position (10,0,0), scale 2,
  // no rotation and centre (0,1,0) give (10,2,0).
  o.setWorldTransform(MakeTransform(t.Position() + t.Rotation() * (scale * c.center_), t.Rotation()));
  o.setFriction(c.friction_);
  o.setRestitution(c.bounciness_);
  o.setUserIndex(kStaticCollider);
  o.setUserIndex2(0);
  o.setUserIndex3(cs.trigger ? kRoleTrigger : 0);
  o.setUserPointer(&cs);
  // Asleep, so the world never refreshes its box by itself; a move does (SyncStatic).
  o.setActivationState(ISLAND_SLEEPING);
  AddStaticProxy(o, GroupOf(cs.layer), MaskOf(cs.layer));
  cs.inBullet = true;
  cs.staticSlot = statics.size();
  statics.push_back(&cs);
  WatchStatic(cs);
  ++newStatics;
  return true;
}

void WorldImpl::SyncStatic(ColliderState& cs) {
  Collider& c = *cs.owner;
  Transform& t = c.transform();
  Vec3 scale = t.LossyScale();
  // A new parent also takes this path, because Detach and WatchStatic move the collider from its
  // old parent group to the new one.
  if (scale != cs.shapeScale || t.Parent() != cs.groupParent) {  // a new size needs a new shape: rebuild silently
    ReAddCollider(cs);
    return;
  }
  cs.object->setWorldTransform(MakeTransform(t.Position() + t.Rotation() * (scale * c.center_), t.Rotation()));
  world->updateSingleAabb(cs.object.get());
}

}  // namespace pt::physics_detail
