#include "platform/nav/NavAgent.h"

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourPathCorridor.h>

#include <algorithm>
#include <cmath>

#include "platform/nav/NavMeshImpl.h"
#include "platform/nav/NavSystem.h"
#include "platform/scene/GameObject.h"

namespace pt {

namespace {
constexpr int kMaxCorners = 32;
constexpr float kPartialReplan = 0.25f;
// Corners are looked for along this many polygons of the corridor at most: string pulling walks
// every polygon it is given, and a route across a field of areas (a few polygons an area) or a long
// level runs through hundreds. Beyond them the remaining distance counts the straight line from
// the last corner to the target (a lower bound, as for any end out of sight).
constexpr int kCornerPolygons = 64;
constexpr float kMinCornerDistance = 0.01f;  // as dtPathCorridor: corners this near are passed
Vec3 V(const float* p) { return {p[0], p[1], p[2]}; }
}  // namespace

struct NavAgent::State {
  dtPathCorridor corridor;
  NavPath scratch;
  NavSystem* system = nullptr;  // set while enabled
  bool corridorReady = false;
  bool placed = false;
  bool hasPath = false;
  bool hasDestination = false;
  bool stopped = false;
  uint32_t generation = 0;
  uint32_t areaVersion = 0;
  NavPathStatus status = NavPathStatus::Invalid;
  Vec3 destination{0};
  Vec3 steering{0};
  Vec3 velocity{0};
  Vec3 lastWritten{0};
  float remaining = 0;
  float currentSpeed = 0;
  float sinceReplan = 0;  // seconds since the last plan
  bool endVisible = false;
  bool cornersFresh = false;  // the corners belong to the corridor as it stands
  bool cornersCut = false;    // the corridor ran on past the polygons the corners were found in
  float tail = 0;             // remaining distance beyond the first corner
  int cornerCount = 0;
  float corners[kMaxCorners * 3];
  unsigned char cornerFlags[kMaxCorners];
  dtPolyRef cornerPolys[kMaxCorners];

  NavMesh::Impl* Mesh() const {
    if (!system) return nullptr;
    NavMesh::Impl& m = system->Mesh().impl();
    return m.nav ? &m : nullptr;
  }
};

NavAgent::NavAgent() : st_(std::make_unique<State>()) {}
NavAgent::~NavAgent() {
  if (st_->system && st_->system == NavSystem::Find()) st_->system->RemoveAgent(*this);
}

void NavAgent::Reflect(Fields<NavAgent>& f) {
  f.Field("speed", &NavAgent::speed)
      .Field("angularSpeed", &NavAgent::angularSpeed)
      .Field("acceleration", &NavAgent::acceleration)
      .Field("stoppingDistance", &NavAgent::stoppingDistance)
      .Field("autoBraking", &NavAgent::autoBraking)
      .Field("updateRotation", &NavAgent::updateRotation)
      .Field("baseOffset", &NavAgent::baseOffset)
      .Field("radius", &NavAgent::radius)
      .Field("height", &NavAgent::height);
}

void NavAgent::OnEnable() {
  st_->system = NavSystem::Find();
  st_->placed = false;
  if (st_->system) {
    if (!st_->corridorReady)
      st_->corridorReady = st_->corridor.init(std::max(st_->system->Settings().maxPathPolygons, 4));
    st_->system->AddAgent(*this);
  }
}

void NavAgent::OnDisable() {
  if (st_->system) st_->system->RemoveAgent(*this);
  st_->system = nullptr;
  st_->placed = st_->hasPath = st_->hasDestination = false;
  st_->cornersFresh = false;
  st_->velocity = Vec3(0);
  st_->currentSpeed = 0;
  st_->remaining = 0;
}

bool NavAgent::Place(const Vec3& position) {
  State& s = *st_;
  s.placed = false;
  if (s.system) s.system->EnsureBuilt();
  NavMesh::Impl* m = s.Mesh();
  if (!m) return false;
  float onMesh[3];
  const dtPolyRef ref = m->Nearest(position - Vec3(0, baseOffset, 0), onMesh);
  if (!ref || !s.corridorReady) return false;
  s.corridor.reset(ref, onMesh);
  s.cornersFresh = false;
  s.placed = true;
  s.hasPath = false;
  s.lastWritten = position;
  s.generation = m->generation;
  s.areaVersion = m->areaVersion;
  s.steering = V(onMesh);
  return true;
}

bool NavAgent::Replan() {
  State& s = *st_;
  NavMesh::Impl* m = s.Mesh();
  if (!m || !s.placed) return false;
  s.areaVersion = m->areaVersion;
  s.sinceReplan = 0;
  m->PlanFrom(s.corridor.getFirstPoly(), s.corridor.getPos(), s.destination, NavFilter::AvoidBlocked, s.scratch);
  if (s.scratch.status == NavPathStatus::Invalid || s.scratch.corners.empty()) return false;
  const Vec3 end = s.scratch.corners.back();
  const float target[3] = {end.x, end.y, end.z};
  s.corridor.setCorridor(target, s.scratch.polygons.data(), static_cast<int>(s.scratch.polygons.size()));
  s.status = s.scratch.status;
  s.hasPath = true;
  RefreshCorners();
  return true;
}

void NavAgent::RefreshCorners() {
  State& s = *st_;
  NavMesh::Impl* m = s.Mesh();
  const Vec3 pos = s.placed ? V(s.corridor.getPos()) : transform().Position();
  s.cornerCount = 0;
  s.endVisible = true;
  s.remaining = 0;
  s.steering = pos;
  s.cornersFresh = true;
  if (!m || !s.hasPath) return;
  // dtPathCorridor::findCorners on the corridor's first polygons only.
  const int polys = std::min(s.corridor.getPathCount(), kCornerPolygons);
  const bool cut = polys < s.corridor.getPathCount();
  if (polys <= 0 || dtStatusFailed(m->query->findStraightPath(s.corridor.getPos(), s.corridor.getTarget(),
                                                              s.corridor.getPath(), polys, s.corners, s.cornerFlags,
                                                              s.cornerPolys, &s.cornerCount, kMaxCorners)))
    s.cornerCount = 0;
  int skip = 0;  // the start itself, and corners already reached
  while (skip < s.cornerCount && !(s.cornerFlags[skip] & DT_STRAIGHTPATH_OFFMESH_CONNECTION) &&
         dtVdist2DSqr(&s.corners[skip * 3], s.corridor.getPos()) <= kMinCornerDistance * kMinCornerDistance)
    ++skip;
  if (skip > 0) {
    s.cornerCount -= skip;
    std::copy_n(s.corners + skip * 3, s.cornerCount * 3, s.corners);
    std::copy_n(s.cornerFlags + skip, s.cornerCount, s.cornerFlags);
    std::copy_n(s.cornerPolys + skip, s.cornerCount, s.cornerPolys);
  }
  s.cornersCut = cut;
  if (s.cornerCount == 0) return;
  if (cut) s.cornerFlags[s.cornerCount - 1] &= ~DT_STRAIGHTPATH_END;  // the end lies further on
  Vec3 prev = pos;
  for (int i = 0; i < s.cornerCount; ++i) {
    const Vec3 c = V(&s.corners[i * 3]);
    s.remaining += Distance(prev, c);
    prev = c;
  }
  s.endVisible = (s.cornerFlags[s.cornerCount - 1] & DT_STRAIGHTPATH_END) != 0;
  if (!s.endVisible) s.remaining += Distance(prev, V(s.corridor.getTarget()));  // a lower bound
  s.steering = V(&s.corners[0]);
  s.tail = s.remaining - Distance(pos, s.steering);
}

bool NavAgent::SetDestination(const Vec3& target) {
  State& s = *st_;
  if (!s.system || !IsActiveAndEnabled()) return false;
  if (!s.placed || (s.Mesh() && s.generation != s.Mesh()->generation))
    if (!Place(transform().Position())) return false;
  const Vec3 previous = s.destination;
  const bool hadDestination = s.hasDestination;
  s.destination = target;
  s.hasDestination = true;
  if (Replan()) return true;
  s.destination = previous;
  s.hasDestination = hadDestination;
  return false;
}

Vec3 NavAgent::Destination() const { return st_->destination; }

bool NavAgent::SetPath(const NavPath& path) {
  State& s = *st_;
  if (!s.system || !IsActiveAndEnabled()) return false;
  if (!s.placed || (s.Mesh() && s.generation != s.Mesh()->generation))
    if (!Place(transform().Position())) return false;
  NavMesh::Impl* m = s.Mesh();
  if (!m || path.status == NavPathStatus::Invalid || path.polygons.empty() || path.corners.empty() ||
      path.meshGeneration != m->generation)
    return false;
  s.destination = path.corners.back();
  s.hasDestination = true;
  // Follow the given corridor from the agent's own polygon on; plan afresh if it is not on it.
  const dtPolyRef first = s.corridor.getFirstPoly();
  auto it = std::find(path.polygons.begin(), path.polygons.end(), first);
  if (it == path.polygons.end()) return Replan();
  const float target[3] = {s.destination.x, s.destination.y, s.destination.z};
  s.corridor.setCorridor(target, &*it, static_cast<int>(path.polygons.end() - it));
  s.status = path.status;
  s.hasPath = true;
  s.areaVersion = m->areaVersion;
  RefreshCorners();
  return true;
}

void NavAgent::ResetPath() {
  State& s = *st_;
  s.hasPath = s.hasDestination = false;
  s.remaining = 0;
  s.cornerCount = 0;
  s.cornersFresh = false;
  if (s.placed) s.corridor.reset(s.corridor.getFirstPoly(), s.corridor.getPos());
}

NavPathStatus NavAgent::CalculatePath(const Vec3& target, NavPath& out) const {
  State& s = *st_;
  if (s.system) s.system->EnsureBuilt();
  NavMesh::Impl* m = s.Mesh();
  if (!m) {
    out.Clear();
    return out.status;
  }
  if (s.placed && s.generation == m->generation)
    return m->PlanFrom(s.corridor.getFirstPoly(), s.corridor.getPos(), target, NavFilter::AvoidBlocked, out);
  float startPos[3];
  const dtPolyRef startRef = m->Nearest(transform().Position() - Vec3(0, baseOffset, 0), startPos);
  return m->PlanFrom(startRef, startPos, target, NavFilter::AvoidBlocked, out);
}

bool NavAgent::Warp(const Vec3& position) {
  State& s = *st_;
  if (!s.system || !IsActiveAndEnabled()) return false;
  if (!Place(position)) return false;
  const Vec3 p = V(s.corridor.getPos()) + Vec3(0, baseOffset, 0);
  transform().Position(p);
  s.lastWritten = p;
  s.velocity = Vec3(0);
  s.currentSpeed = 0;
  if (s.hasDestination) Replan();
  return true;
}

float NavAgent::RemainingDistance() const { return st_->hasPath ? st_->remaining : 0.0f; }
Vec3 NavAgent::SteeringTarget() const { return st_->steering; }
Vec3 NavAgent::Velocity() const { return st_->velocity; }
NavPathStatus NavAgent::PathStatus() const { return st_->hasPath ? st_->status : NavPathStatus::Invalid; }
bool NavAgent::HasPath() const { return st_->hasPath; }
bool NavAgent::IsOnNavMesh() const { return st_->placed && st_->Mesh(); }
bool NavAgent::IsStopped() const { return st_->stopped; }
void NavAgent::IsStopped(bool stopped) { st_->stopped = stopped; }

void NavAgent::Step(float dt) {
  State& s = *st_;
  NavMesh::Impl* m = s.Mesh();
  if (!m || dt <= 0) return;
  const Vec3 offset(0, baseOffset, 0);
  const Vec3 here = transform().Position();

  // (Re)place after a rebuild or when someone else moved the object.
  if (!s.placed || s.generation != m->generation) {
    if (!Place(here)) {
      s.velocity = Vec3(0);
      return;
    }
    s.lastWritten = here;
    if (s.hasDestination) Replan();
  } else if (SqrDistance(here, s.lastWritten) > 1e-8f) {
    const float far = std::max(m->extents[0], m->extents[2]);
    if (SqrDistance(here, s.lastWritten) > far * far) {
      if (!Place(here)) {
        s.velocity = Vec3(0);
        return;
      }
      if (s.hasDestination) Replan();
    } else {
      const Vec3 p = here - offset;
      const float np[3] = {p.x, p.y, p.z};
      s.corridor.movePosition(np, m->query, &m->allPass);
      s.cornersFresh = false;
    }
    s.lastWritten = here;
  }

  // Cells changed: a partial path may now reach (checked at most every kPartialReplan seconds,
  // as areas close again somewhere nearly every frame), and a cell closed on the corridor ahead
  // needs a new plan at once (which may be partial).
  s.sinceReplan += dt;
  if (s.hasPath && s.areaVersion != m->areaVersion && s.status != NavPathStatus::Complete) {
    if (s.sinceReplan >= kPartialReplan) Replan();
  } else if (s.hasPath && s.areaVersion != m->areaVersion) {
    s.areaVersion = m->areaVersion;
    const dtPolyRef* path = s.corridor.getPath();
    const int n = s.corridor.getPathCount();
    for (int i = 1; i < n; ++i) {
      unsigned short flags = 0;
      if (dtStatusFailed(m->nav->getPolyFlags(path[i], &flags)) || (flags & kPolyBlocked)) {
        Replan();
        break;
      }
    }
  }

  // The corners of the last step's end still hold unless the corridor changed since.
  if (!s.cornersFresh) RefreshCorners();
  const Vec3 start = V(s.corridor.getPos());
  float desired = 0;
  const float gap = s.remaining - stoppingDistance;
  if (s.hasPath && !s.stopped && !(s.endVisible && gap <= 1e-4f)) {
    desired = std::max(speed, 0.0f);
    if (autoBraking && s.endVisible && acceleration > 0)
      desired = std::min(desired, std::sqrt(2.0f * acceleration * std::max(gap, 0.0f)));
  }
  s.currentSpeed = acceleration > 0 ? MoveTowards(s.currentSpeed, desired, acceleration * dt) : desired;
  if (s.hasPath && s.endVisible) s.currentSpeed = std::min(s.currentSpeed, std::max(gap, 0.0f) / dt);
  if (!s.hasPath) s.currentSpeed = 0;

  // Walk the straight path corner by corner, so turns are not cut through walls. The move
  // keeps to open polygons unless the agent stands on a blocked area (then it may drive out):
  // sliding along the edge of an open lane must not slip onto the blocked cell beside it,
  // which would put the agent off its corridor.
  unsigned short firstFlags = 0;
  m->nav->getPolyFlags(s.corridor.getFirstPoly(), &firstFlags);
  const dtQueryFilter* moveFilter = (firstFlags & kPolyBlocked) ? &m->allPass : &m->avoidBlocked;
  dtPolyRef ahead[16];
  const int aheadCount = std::min(s.corridor.getPathCount(), 16);
  std::copy_n(s.corridor.getPath(), aheadCount, ahead);
  float step = s.currentSpeed * dt;
  Vec3 p = start;
  int reached = 0;  // corners passed in this step
  for (int i = 0; i < s.cornerCount && step > 0; ++i) {
    const Vec3 c = V(&s.corners[i * 3]);
    const float d = Distance(p, c);
    const Vec3 next = step < d ? p + (c - p) * (step / d) : c;
    if (step >= d) ++reached;
    step -= std::min(step, d);
    const float np[3] = {next.x, next.y, next.z};
    s.corridor.movePosition(np, m->query, moveFilter);
    p = next;
  }
  const bool onTheLine = dtVdist2DSqr(s.corridor.getPos(), &p.x) < 1e-6f;
  // Driving exactly along a shared polygon edge can slip into the polygon beside the corridor;
  // the corridor would then lead back across that edge. Plan again from where the agent is.
  const bool slipped =
      s.hasDestination && std::find(ahead, ahead + aheadCount, s.corridor.getFirstPoly()) == ahead + aheadCount;
  const bool replanned = slipped && Replan();  // a new plan measures its corners
  const Vec3 end = V(s.corridor.getPos());
  s.velocity = (end - start) / dt;
  if (updateRotation) {
    const Vec3 flat(s.velocity.x, 0, s.velocity.z);
    if (glm::dot(flat, flat) > 1e-6f) {
      const Quat want = LookRotation(flat);
      transform().Rotation(RotateTowards(transform().Rotation(), want, std::max(angularSpeed, 0.0f) * dt));
    }
  }
  const Vec3 written = end + offset;
  transform().Position(written);
  s.lastWritten = written;
  // Moved along the straight path toward its first corner: the path from here on is the rest
  // of the same path (a taut string stays taut), so only the first stretch is measured again.
  // String pulling again when a corner was passed, the move left the line, or the corners'
  // polygons are running out.
  if (replanned) return;
  if (!slipped && reached == 0 && onTheLine && s.cornerCount > 0 && !(s.cornersCut && s.cornerCount < 2)) {
    s.remaining = Distance(end, s.steering) + s.tail;
    return;
  }
  RefreshCorners();
}

}  // namespace pt
