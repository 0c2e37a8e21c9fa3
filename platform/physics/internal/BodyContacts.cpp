// A body's solid contacts, read from Bullet's manifolds as the last step left them.
#include "platform/physics/Rigidbody.h"
#include "platform/physics/internal/WorldImpl.h"

namespace pt {

using namespace physics_detail;

int Rigidbody::Contacts(std::vector<Contact>& out, float gap) const {
  out.clear();
  if (!world_ || !state_ || !state_->body || !state_->inBullet) return 0;
  const btCollisionObject* self = state_->body.get();
  btCollisionDispatcher& d = world_->dispatcher;
  for (int i = 0; i < d.getNumManifolds(); ++i) {
    const btPersistentManifold* m = d.getManifoldByIndexInternal(i);
    const bool isA = m->getBody0() == self;
    if (!isA && m->getBody1() != self) continue;
    const btCollisionObject* other = isA ? m->getBody1() : m->getBody0();
    if (!other->hasContactResponse()) continue;  // a trigger
    // The manifold's deepest point stands for it: older points of a sliding contact keep the
    // normals of where the bodies met before.
    const btManifoldPoint* deepest = nullptr;
    for (int p = 0; p < m->getNumContacts(); ++p) {
      const btManifoldPoint& pt = m->getContactPoint(p);
      if (pt.getDistance() <= gap && (!deepest || pt.getDistance() < deepest->getDistance())) deepest = &pt;
    }
    if (!deepest) continue;
    const btManifoldPoint& pt = *deepest;
    ColliderState* cs = world_->Resolve(other, isA ? pt.m_index1 : pt.m_index0);
    Contact c;
    // Bullet's normal points from body 1 toward body 0.
    c.normal = FromBt(isA ? pt.m_normalWorldOnB : -pt.m_normalWorldOnB);
    c.point = FromBt(isA ? pt.getPositionWorldOnA() : pt.getPositionWorldOnB());
    c.depth = -pt.getDistance();
    c.other = cs ? cs->owner : nullptr;
    out.push_back(c);
  }
  return static_cast<int>(out.size());
}

}  // namespace pt
