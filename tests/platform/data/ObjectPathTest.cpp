// The one object-path lookup: the loader's and the HUD's paths below an object, and the scripts'
// paths over the running scenes with "#k".
#include <gtest/gtest.h>

#include "platform/data/ObjectPath.h"
#include "platform/scene/SceneManager.h"
#include "support/EngineFixture.h"

namespace pt {
namespace {

class ObjectPathTest : public test::EngineTest {
 protected:
  // Marker/Outline/Circle/Icon, Marker/Body/Icon (a deeper Icon), Marker/Circle, two "Car"s and
  // a "Car#2" whose name holds a '#'.
  ObjectPathTest() {
    marker = &scene().CreateObject("Marker");
    GameObject& outline = scene().CreateObject("Outline", marker);
    GameObject& circle = scene().CreateObject("Circle", &outline);
    icon = &scene().CreateObject("Icon", &circle);
    GameObject& body = scene().CreateObject("Body", marker);
    scene().CreateObject("Icon", &body);
    topCircle = &scene().CreateObject("Circle", marker);
    car1 = &scene().CreateObject("Car");
    car2 = &scene().CreateObject("Car");
    hashCar = &scene().CreateObject("Car#2");
  }
  GameObject *marker, *icon, *topCircle, *car1, *car2, *hashCar;
};

TEST_F(ObjectPathTest, PathsBelowAnObjectFollowTheLoadersRules) {
  struct Case {
    const char* path;
    GameObject* want;  // nullptr: names nothing
  } cases[] = {
      {"Outline/Circle/Icon", icon},  // the HUD marker's icon
      {"Circle", topCircle},          // a direct child before a deeper one
      {"Outline/Icon", icon},         // a step may skip levels (template parts)
      {"Outline/Circle/Nope", nullptr},
      {"Outline//Icon", nullptr},  // an empty step
      {"", nullptr},
      {"Icon#2", nullptr},  // '#' is part of the name here
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindBelow(*marker, c.path), c.want) << c.path;
  }
}

TEST_F(ObjectPathTest, ScriptPathsCountSameNamedObjects) {
  struct Case {
    const char* path;
    GameObject* want;
  } cases[] = {
      {"Car", car1},      {"Car#2", car2},  // the second "Car", not the object named "Car#2"
      {"Car#3", nullptr}, {"Car#0", nullptr}, {"Marker/Outline/Circle/Icon", icon}, {"Marker/Icon#1", icon},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindObjectByPath(scenes(), c.path), c.want) << c.path;
  }
}

}  // namespace
}  // namespace pt
