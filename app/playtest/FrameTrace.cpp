/*
 * Writes one text line per frame that condenses the state of the active objects into a digest, so
 * two runs can be compared line by line. Open sets the file and the detail range, AfterFrame walks
 * all scenes and appends, and Close commits the result. While no file is open, AfterFrame and
 * Close do nothing, so callers need no check of their own.
 */
#include "app/playtest/FrameTrace.h"

#include <cstdio>
#include <vector>

#include "platform/physics/Rigidbody.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"

namespace pt {
namespace {

// FNV-1a over the bits of each value: equal digests mean bit-equal states.
struct Digest {
  uint64_t h = 1469598103934665603ull;
  void Add(const void* p, size_t n) {
    auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  // Hashes the float's bytes, not its numeric value, so 0.0 and -0.0 give different digests.
  void Add(float f) { Add(&f, sizeof f); }
};

}  // namespace

bool FrameTrace::Open(const std::string& path, long long from, long long to, std::string& error) {
  if (!file_.Open(path, error)) {
    error = "--trace: " + error;
    return false;
  }
  detailFrom_ = from;
  detailTo_ = to;
  return true;
}

bool FrameTrace::Close(std::string& error) {
  if (!file_.IsOpen() || file_.Commit(error)) return true;
  error = "--trace: " + error;
  return false;
}

void FrameTrace::AfterFrame(Engine& engine, long long frame) {
  if (!file_.IsOpen()) return;
  // Both ends are included: 10 to 12 details three frames, while 5 to 4 details none.
  const bool detail = frame >= detailFrom_ && frame <= detailTo_;
  Digest all;
  size_t objects = 0;
  for (Scene* scene : engine.scenes().Scenes()) {
    for (GameObject* o : scene->AllObjects()) {
      if (!o->ActiveInHierarchy()) continue;
      ++objects;
      Vec3 p = o->transform().Position();
      Quat q = o->transform().Rotation();
      Vec3 v{0, 0, 0};
      // Read as held: applying the world's pending changes here, between frames, would batch
      // them differently from an untraced run and make the two runs part.
      if (auto* rb = o->GetComponent<Rigidbody>()) v = rb->VelocityAsHeld();
      // The digest depends on this order and on the order objects are visited. An object without a
      // Rigidbody adds three zeros.
      const float values[10] = {p.x, p.y, p.z, q.x, q.y, q.z, q.w, v.x, v.y, v.z};
      for (float f : values) all.Add(f);
      if (detail) {
        std::string line = "  " + o->Name();
        char buf[32];
        for (float f : values)
          line.append(buf, static_cast<size_t>(std::snprintf(buf, sizeof buf, " %a", static_cast<double>(f))));
        file_.Write(line + "\n");
      }
    }
  }
  double t = engine.clock().Time();
  char buf[96];
  std::snprintf(buf, sizeof buf, " t=%a objects=%zu digest=%016llx\n", t, objects,
                static_cast<unsigned long long>(all.h));
  // Written after the loop, so a frame's detail lines stand above its summary line.
  file_.Write(std::to_string(frame) + " " + engine.scenes().ActiveSceneName() + buf);
}

}  // namespace pt
