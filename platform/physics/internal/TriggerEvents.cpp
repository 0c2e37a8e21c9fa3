// Trigger contacts: touching pairs read from Bullet's manifolds after each step, compared with the
// previous step's, and handed to the components of both sides.
#include <algorithm>

#include "platform/physics/internal/WorldImpl.h"
#include "platform/scene/GameObject.h"

namespace pt::physics_detail {

// Turns Bullet contacts into begin, stay and end calls on components. CollectTriggers maps
// manifold points to colliders through Resolve, builds a sorted list of id pairs and merges it
// with the last step's list to fill events. DeliverEvents walks that queue, and Deliver passes
// each event to both sides through SendTo. Ids rather than pointers are stored throughout, because
// handlers can remove colliders midway; RemoveCollider then edits pairs and the undelivered part
// of events, found through eventCursor.
ColliderState* WorldImpl::Resolve(const btCollisionObject* obj, int index) const {
  switch (obj->getUserIndex()) {
    case kStaticCollider:
    case kBodyTrigger: return static_cast<ColliderState*>(obj->getUserPointer());
    case kBodyCompound: {
      auto* b = static_cast<BodyState*>(obj->getUserPointer());
      // For a compound the contact index is the child number. The entry is null if that collider
      // was detached since the last rebuild, so callers must check.
      if (index >= 0 && static_cast<size_t>(index) < b->children.size()) return b->children[index];
      // With a single child there is no doubt which collider was hit, whatever the index says;
      // with several, an unusable index yields nullptr.
      return b->children.size() == 1 ? b->children[0] : nullptr;
    }
    default: return nullptr;
  }
}

void WorldImpl::CollectTriggers() {
  scratchPairs.clear();
  int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    if (o0->hasContactResponse() && o1->hasContactResponse()) continue;  // no trigger involved
    for (int p = 0; p < m->getNumContacts(); ++p) {
      const btManifoldPoint& pt = m->getContactPoint(p);
      if (pt.getDistance() > 0) continue;  // predicted, not touching
      ColliderState* c0 = Resolve(o0, pt.m_index0);
      ColliderState* c1 = Resolve(o1, pt.m_index1);
      if (!c0 || !c1 || c0 == c1 || !(c0->trigger || c1->trigger)) continue;
      TriggerPair tp;
      // Smaller id first, so a contact between 7 and 3 and one between 3 and 7 both become (3,7)
      // and merge below.
      tp.a = std::min(c0->id, c1->id);
      tp.b = std::max(c0->id, c1->id);
      scratchPairs.push_back(tp);
    }
  }
  std::sort(scratchPairs.begin(), scratchPairs.end());
  scratchPairs.erase(std::unique(scratchPairs.begin(), scratchPairs.end(),
                                 [](const TriggerPair& x, const TriggerPair& y) { return x.a == y.a && x.b == y.b; }),
                     scratchPairs.end());

  // Diff against the previous step: begins, then stays, then ends, each in pair order.
  events.clear();
  std::vector<TriggerEvent> stays, ends;
  size_t i = 0, j = 0;
  // A merge of two sorted lists. With old pairs (1,2) and (3,4), both announced, and new pairs
  // (1,2) and (5,6), it gives Stay for (1,2), End for (3,4) and Begin for (5,6).
  while (i < pairs.size() || j < scratchPairs.size()) {
    if (j == scratchPairs.size() || (i < pairs.size() && pairs[i] < scratchPairs[j])) {
      if (pairs[i].announced) ends.push_back({TriggerKind::End, pairs[i].a, pairs[i].b});
      ++i;
    } else if (i == pairs.size() || scratchPairs[j] < pairs[i]) {
      events.push_back({TriggerKind::Begin, scratchPairs[j].a, scratchPairs[j].b});
      ++j;
    } else {
      // Carried over because the new list replaces pairs. A touching pair whose Begin has not gone
      // out gets Begin again rather than Stay, and an unannounced pair that parts gets no End.
      scratchPairs[j].announced = pairs[i].announced;
      if (pairs[i].announced)
        stays.push_back({TriggerKind::Stay, pairs[i].a, pairs[i].b});
      else
        events.push_back({TriggerKind::Begin, pairs[i].a, pairs[i].b});
      ++i;
      ++j;
    }
  }
  // Must be read before stays and ends are appended, while events holds begins alone.
  lastBegins = static_cast<int>(events.size());
  lastEnds = static_cast<int>(ends.size());
  events.insert(events.end(), stays.begin(), stays.end());
  events.insert(events.end(), ends.begin(), ends.end());
  pairs.swap(scratchPairs);
}

void WorldImpl::DeliverEvents() {
  delivering = true;
  for (size_t i = 0; i < events.size(); ++i) {
    // Set before any handler runs: RemoveCollider cancels events from this index on.
    eventCursor = i + 1;
    if (events[i].done) continue;
    events[i].done = true;
    TriggerEvent e = events[i];
    if (e.kind == TriggerKind::Begin) {
      // An earlier handler may have removed one of the colliders, and its pairs with it; then the
      // Begin is dropped.
      auto it = std::lower_bound(pairs.begin(), pairs.end(), TriggerPair{e.a, e.b, false});
      if (it == pairs.end() || it->a != e.a || it->b != e.b) continue;
      // Marked before sending, so a collider removed from inside its own Begin handler still
      // produces the matching End.
      it->announced = true;
    }
    Deliver(e.kind, e.a, e.b);
  }
  events.clear();
  eventCursor = 0;
  delivering = false;
}

void WorldImpl::Deliver(TriggerKind kind, uint32_t a, uint32_t b) {
  // Handlers may disable or destroy either collider: look both up again before every send.
  auto find = [&](uint32_t id) -> ColliderState* {
    auto it = colliders.find(id);
    return it == colliders.end() ? nullptr : it->second;
  };
  for (int side = 0; side < 2; ++side) {
    uint32_t self = side == 0 ? a : b, other = side == 0 ? b : a;
    // Target 0 is the collider's own object, target 1 its body's object, skipped when they are the
    // same. A child collider on a body thus informs both.
    for (int target = 0; target < 2; ++target) {
      ColliderState* s = find(self);
      ColliderState* o = find(other);
      if (!s || !o) return;
      GameObject* obj = &s->owner->gameObject();
      if (target == 1) {
        if (!s->body || &s->body->owner->gameObject() == obj) continue;
        obj = &s->body->owner->gameObject();
      }
      SendTo(*obj, kind, *o->owner);
    }
  }
}

void WorldImpl::SendTo(GameObject& obj, TriggerKind kind, Collider& other) {
  if (obj.Destroyed() || &obj.GetScene() == unloading) return;
  // Indexed, with the size read again each round, since a handler may add or remove components and
  // invalidate iterators.
  for (size_t i = 0; i < obj.Components().size(); ++i) {
    Component* c = obj.Components()[i].get();
    if (!(c->Hooks() & kHookTrigger) || !c->IsActiveAndEnabled()) continue;
    switch (kind) {
      case TriggerKind::Begin: c->OnTriggerBegin(other); break;
      case TriggerKind::Stay: c->OnTriggerStay(other); break;
      case TriggerKind::End: c->OnTriggerEnd(other); break;
    }
  }
}

}  // namespace pt::physics_detail
