// Setters whose argument breaks their contract: a release build logs the breach as an error and
// applies the old fallback; a debug build stops at the call.
#include <functional>
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "platform/core/Log.h"
#include "platform/physics/CapsuleCollider.h"

namespace pt::test {
namespace {

TEST_F(PhysicsTest, ContractBreachesAreLoggedAndFallBack) {
  GameObject& o = Make("Crate", Vec3(0, 5, 0));
  auto& rb = Body(o, false);
  auto& sphere = Sphere(o, 0.5f);
  auto& box = Box(o, Vec3(1));
  auto& capsule = o.AddComponent<CapsuleCollider>();
  struct Case {
    const char* what;  // in the logged line
    std::function<void()> breach;
    std::function<bool()> fellBack;  // the old result holds
  };
  const Case cases[] = {
      {"Rigidbody.Mass 0", [&] { rb.Mass(0); }, [&] { return rb.Mass() == 1e-4f; }},
      {"Rigidbody.Drag -1", [&] { rb.Drag(-1); }, [&] { return rb.Drag() == 0; }},
      {"SphereCollider.Radius -2", [&] { sphere.Radius(-2); }, [&] { return sphere.Radius() == 2; }},
      {"BoxCollider.Size has a negative side", [&] { box.Size(Vec3(1, -3, 2)); },
       [&] { return box.Size() == Vec3(1, 3, 2); }},
      {"CapsuleCollider.Direction 5", [&] { capsule.Direction(5); }, [&] { return capsule.Direction() == 2; }},
  };
  for (const Case& c : cases) {
#ifdef NDEBUG
    std::vector<std::string> errors;
    {
      log::ScopedSink sink([&](LogLevel level, std::string_view line) {
        if (level == LogLevel::Error) errors.emplace_back(line);
      });
      c.breach();
    }
    ASSERT_EQ(errors.size(), 1u) << c.what;
    EXPECT_EQ(errors[0].rfind(std::string("contract breach: ") + c.what, 0), 0u) << errors[0];
    EXPECT_TRUE(c.fellBack()) << c.what;
#else
    EXPECT_DEATH(c.breach(), "") << c.what;
#endif
  }
  // Valid values pass silently and unchanged.
  std::vector<std::string> errors;
  log::ScopedSink sink([&](LogLevel level, std::string_view line) {
    if (level == LogLevel::Error) errors.emplace_back(line);
  });
  rb.Mass(2.5f);
  rb.Drag(0);
  box.Size(Vec3(0, 1, 2));
  capsule.Direction(0);
  EXPECT_EQ(rb.Mass(), 2.5f);
  EXPECT_EQ(box.Size(), Vec3(0, 1, 2));
  EXPECT_EQ(capsule.Direction(), 0);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
}  // namespace pt::test
