/*
 * Owns the coroutine frames of started routines and resumes each one when its wait is over. Start
 * runs a routine to its first wait; after that the late-update pass serves timed, next-frame and
 * condition waits, and the end-of-frame pass serves the EndOfFrame ones. Stopping only marks an
 * entry dead. Sweep destroys dead frames, and only when depth_ is zero, that is, when no routine
 * is being run from here.
 */
#include "platform/routine/RoutineScheduler.h"

#include <algorithm>

#include "platform/scene/GameObject.h"

namespace pt {

namespace detail {
// Without a current engine the clock reads as zero, and so does the frame count below.
double RoutineNow() {
  Engine* e = Engine::CurrentOrNull();
  return e ? e->clock().Time() : 0.0;
}
long long RoutineFrame() {
  Engine* e = Engine::CurrentOrNull();
  return e ? e->clock().FrameCount() : 0;
}
}  // namespace detail

RoutineScheduler::~RoutineScheduler() {
  for (auto& e : entries_)
    if (e.handle) e.handle.destroy();
}

RoutineScheduler& RoutineScheduler::Get() {
  Engine& engine = Engine::Current();
  if (auto* s = engine.GetSystem<RoutineScheduler>()) return *s;
  return engine.AddSystem(std::make_unique<RoutineScheduler>());
}

RoutineScheduler::Id RoutineScheduler::Start(Component& owner, Routine routine) {
  // Ownership of the frame passes from the Routine to the entry; from here on Sweep or the
  // destructor destroys it.
  Routine::Handle h = routine.Release();
  if (!h) return 0;
  Id id = nextId_++;
  entries_.push_back(Entry{id, &owner, owner.Token(), h, owner.gameObject().Deactivations()});
  // While depth_ is raised, a Stop or nested Start made by the routine cannot destroy its running
  // frame or remove entries.
  ++depth_;
  h.resume();
  --depth_;
  // Find the entry again: the routine may have started others meanwhile.
  for (auto& e : entries_) {
    if (e.id != id) continue;
    if (h.done()) e.dead = true;
    break;
  }
  // Read before Sweep, which destroys a finished frame and leaves h dangling.
  bool finished = h.done();
  Sweep();
  return finished ? 0 : id;
}

// A routine that stops itself runs on to its next wait and is destroyed after that.
void RoutineScheduler::Stop(Id id) {
  for (auto& e : entries_)
    if (e.id == id) e.dead = true;
  Sweep();
}

void RoutineScheduler::StopAll(const Component& owner) {
  for (auto& e : entries_)
    if (e.owner == &owner) e.dead = true;
  Sweep();
}

size_t RoutineScheduler::Count() const {
  return static_cast<size_t>(
      std::count_if(entries_.begin(), entries_.end(), [this](const Entry& e) { return !e.dead && !OwnerGone(e); }));
}

size_t RoutineScheduler::CountFor(const Component& owner) const {
  return static_cast<size_t>(std::count_if(
      entries_.begin(), entries_.end(), [&](const Entry& e) { return e.owner == &owner && !e.dead && !OwnerGone(e); }));
}

bool RoutineScheduler::IsRunning(Id id) const {
  if (id == 0) return false;
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const Entry& e) { return e.id == id && !e.dead && !OwnerGone(e); });
}

bool RoutineScheduler::OwnerGone(const Entry& e) const {
  // The token comes first: the owner pointer may only be followed while the token says it is
  // alive.
  auto t = e.token.lock();
  if (!t || !t->alive) return true;
  // Deactivated since the start counts even if the object is active again within the frame.
  const GameObject& o = e.owner->gameObject();
  // Started at count 2, then switched off and on again: the count is 3, so the routine is gone.
  return !o.ActiveInHierarchy() || o.Deactivations() != e.deactivations;
}

void RoutineScheduler::OnLateUpdate(Engine&) { Pass(false); }
void RoutineScheduler::OnEndOfFrame(Engine&) { Pass(true); }

void RoutineScheduler::Pass(bool endOfFrame) {
  ++depth_;
  double now = detail::RoutineNow();
  long long frame = detail::RoutineFrame();
  size_t n = entries_.size();  // routines started during the pass wait for the next one
  for (size_t i = 0; i < n; ++i) {
    if (entries_[i].dead) continue;
    if (OwnerGone(entries_[i])) {
      entries_[i].dead = true;
      continue;
    }
    // The handle is copied and entries are reached by index, because a resumed routine may start
    // others and make the vector reallocate.
    Routine::Handle h = entries_[i].handle;
    const WaitState& w = h.promise().wait;
    bool go = false;
    if (w.kind == WaitKind::EndOfFrame) {
      // A wait begun in the late update ends in the same frame. One begun during the end-of-frame
      // pass holds until the next frame, as a pass visits each entry once.
      go = endOfFrame;
    } else if (!endOfFrame && w.frame < frame) {  // other waits last at least until the next frame
      switch (w.kind) {
        // The small tolerance keeps rounding in the summed times from costing an extra frame.
        case WaitKind::Seconds: go = now + 1e-9 >= w.until; break;
        case WaitKind::Until: go = !w.ready || w.ready(); break;
        default: go = true; break;
      }
    }
    if (!go) continue;
    h.resume();
    if (h.done()) entries_[i].dead = true;
  }
  --depth_;
  Sweep();
}

void RoutineScheduler::Sweep() {
  if (depth_ != 0) return;  // never destroy a coroutine frame that is running
  for (auto& e : entries_)
    if (e.dead && e.handle) {
      e.handle.destroy();
      e.handle = {};
    }
  std::erase_if(entries_, [](const Entry& e) { return !e.handle; });
}

}  // namespace pt
