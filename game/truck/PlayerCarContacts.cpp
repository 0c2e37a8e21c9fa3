#include <algorithm>
#include <cmath>
#include <vector>

#include "game/truck/PlayerCarController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

// How the truck meets what it touches: the driving takes out what would push into it, turns
// aside from thin things met head-on, and makes no turn that swings a touching part into them.
namespace pt {

namespace {

// Contacts whose normal leans less than this from the ground are the ground's.
constexpr float kGroundNormalY = 0.7f;
// A thin thing (a lamp post, a tree) is at most this wide; met nearly head-on it turns the
// truck aside by at least 20 degrees (the sine here), more than the blade's wedge (11 degrees),
// instead of holding it on the spot.
constexpr float kThinWidth = 1.01f;
constexpr float kMinDeflection = 0.35f;
// Velocity (units per second) left pushing into a contact that counts as still pushing.
constexpr float kStillPushing = 0.05f;
// A turn swinging a touching point this far (units) into the thing it touches is not made.
constexpr float kTurnSlop = 1e-4f;

bool IsThin(const Collider* c) {
  if (!c) return false;
  const Vec3 size = c->WorldBounds().Size();
  return size.x <= kThinWidth && size.z <= kThinWidth;
}

}  // namespace

// The wanted horizontal velocity without the part that drives into what the truck touches. The
// world step would stop that part too, but only once the bodies overlap, so a truck driven at a
// post every step would sink into it; sliding along it is kept. One normal per collider touched
// (the deepest), so a post met where two faces of the blade meet slides off one of them.
Vec3 PlayerCarController::WithoutPushInto(Vec3 v) {
  std::vector<Rigidbody::Contact>& contacts = contacts_;
  std::stable_sort(contacts.begin(), contacts.end(),
                   [](const Rigidbody::Contact& a, const Rigidbody::Contact& b) { return a.depth > b.depth; });
  const Vec3 ahead = SafeNormalize(v);
  const Vec3 side(ahead.z, 0, -ahead.x);  // to the right of the way the truck goes
  auto flat = [](const Vec3& n) { return SafeNormalize(Vec3(n.x, 0, n.z)); };
  // Whether something else the truck touches already stops it going toward `dir`.
  auto blocked = [&](const Collider* thin, const Vec3& dir) {
    for (const Rigidbody::Contact& c : contacts)
      if (c.other != thin && c.normal.y <= kGroundNormalY && glm::dot(flat(c.normal), dir) < -0.5f) return true;
    return false;
  };
  bool deflecting = false;
  normals_.clear();
  for (size_t i = 0; i < contacts.size(); ++i) {
    const Rigidbody::Contact& c = contacts[i];
    if (c.normal.y > kGroundNormalY) continue;
    bool seen = false;
    for (size_t j = 0; j < i && !seen; ++j) seen = contacts[j].other == c.other;
    if (seen) continue;
    Vec3 n = flat(c.normal);
    const float across = glm::dot(n, side);
    if (!deflecting && IsThin(c.other) && std::fabs(across) < kMinDeflection && glm::dot(n, ahead) < 0) {
      // Nearly head-on: turned aside to the side the contact leans to (the right when dead
      // centre), or to the other side when that one is blocked; kept while the same thing is
      // touched, so the truck does not dither between the two.
      if (deflectFrom_.Get() != c.other) {
        deflectFrom_ = c.other;
        deflectSide_ = across < 0 ? -1.0f : 1.0f;
      }
      if (blocked(c.other, side * deflectSide_)) deflectSide_ = -deflectSide_;
      n = -ahead * std::sqrt(1 - kMinDeflection * kMinDeflection) + side * (deflectSide_ * kMinDeflection);
      deflecting = true;
    }
    const float into = glm::dot(v, n);
    if (into < 0) v -= into * n;
    normals_.push_back(n);
  }
  if (!deflecting) deflectFrom_ = nullptr;
  // Taking one push out can add a push into another thing met at an angle (a corner between
  // two): with both in the way the truck stops there instead of pressing into one of them.
  for (const Vec3& n : normals_)
    if (glm::dot(v, n) < -kStillPushing) return Vec3(0);
  return v;
}

// Whether turning to `turned` swings a part of the truck that touches something into it. The
// world step only pushes the truck out along the velocity that the driving step overwrites, so
// such a turn would drive the blade ever deeper into a wall or a fountain.
bool PlayerCarController::TurnsInto(const Quat& turned) const {
  const Rigidbody* rb = myRB.Get();
  const Vec3 from = rb->Rotation() * kForward, to = turned * kForward;
  const float yaw = from.z * to.x - from.x * to.z;  // the turn's angle (sine), about the up axis
  if (std::fabs(yaw) < 1e-6f) return false;
  const Vec3 centre = rb->Position();
  for (const Rigidbody::Contact& c : contacts_) {
    if (c.normal.y > kGroundNormalY || !c.other) continue;
    const Vec3 r = c.point - centre;
    const Vec3 moved(yaw * r.z, 0, -yaw * r.x);  // how far the touching point swings
    if (glm::dot(moved, Vec3(c.normal.x, 0, c.normal.z)) < -kTurnSlop) return true;
  }
  return false;
}

}  // namespace pt
