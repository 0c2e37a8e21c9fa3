// Passengers walk straight to the tagged entrance, past anything else, and pay on arrival.
#include "game/rescue/PassengerController.h"
#include "game/rescue/RescueFixture.h"

namespace pt::test {
namespace {

// Builds scene text for passengers and their entrance. Both helpers return objects that start with
// a comma, so they can be joined in any order and appended to the fixture's own list. No id links
// the two: the passenger finds its goal by the "AirportEntrance" tag, which is why several can
// share one entrance.
class PassengerTest : public RescueTest {
 protected:
  static std::string Passenger(const std::string& name, Vec3 at, float yaw = 0, const std::string& fields = "{}") {
    return R"(, {"name": ")" + name + R"(", "template": "passenger", "position": )" + V(at) + R"(, "rotation": [0, )" +
           std::to_string(yaw) + R"(, 0], "components": [{"type": "PassengerController",
              "fields": )" +
           fields + "}]}";
  }
  static std::string Entrance(Vec3 at) {
    return R"(, {"name": "Entrance", "tag": "AirportEntrance", "position": )" + V(at) +
           R"(, "components": [{"type": "BoxCollider", "fields": {"size": [6, 4, 2], "isTrigger": true}}]})";
  }
};

TEST_F(PassengerTest, PassengersWalkPastOtherCollidersAndShareOneEntrance) {
  SaveManager::data->coinCount = 10;
  // A solid kiosk and another trigger stand on their way.
  ASSERT_TRUE(Load(Passenger("P1", {-1, 0, -10}) + Passenger("P2", {1, 0, -14}, 180) + Entrance({0, 1, 10}) +
                   R"(, {"name": "Kiosk", "position": [0, 1, 0], "components": [
                          {"type": "BoxCollider", "fields": {"size": [4, 2, 1]}}]},
                        {"name": "Sign", "position": [0, 1, 4], "components": [
                          {"type": "BoxCollider", "fields": {"size": [4, 2, 1], "isTrigger": true}}]})"))
      << scenes().LastError();
  Steps(150);  // 3 s at 4 units per second: both are past the kiosk and the sign, not yet in
  ASSERT_NE(Find("P1"), nullptr);
  ASSERT_NE(Find("P2"), nullptr);
  // P1 covers about 12 units in 150 steps, from z -10 to about 2. That is beyond the kiosk's far
  // face at 0.5 and short of the entrance box, which begins at z 9.
  EXPECT_GT(Obj("P1").transform().Position().z, 1.0f);
  EXPECT_EQ(Gm().rescuedPassengers, 0);
  Steps(200);
  EXPECT_EQ(Find("P1"), nullptr);
  EXPECT_EQ(Find("P2"), nullptr);
  // The starting 10 coins plus 150 for each of the two passengers.
  EXPECT_EQ(Coins(), 310);
  EXPECT_EQ(Gm().rescuedPassengers, 2);
  EXPECT_EQ(Record().passengersRescued, 2);
  EXPECT_EQ(BannerTitle(), "Passenger  +1");
}

struct TurnCase {
  const char* name;
  float yaw;          // starting heading, degrees
  float rotateSpeed;  // turning factor per second
  Vec3 entrance;
  bool facesAtOnce;  // heading straight at the entrance after one frame
};

class PassengerTurnTest : public PassengerTest, public ::testing::WithParamInterface<TurnCase> {};

// One step is enough to tell an immediate turn from a gradual one, and the distance walked must be
// the same in both.
TEST_P(PassengerTurnTest, ThePassengerTurnsOnTheGroundPlaneAndWalksAtItsSpeed) {
  const TurnCase& c = GetParam();
  Vec3 start{0, 0, 0};
  ASSERT_TRUE(Load(Passenger("P", start, c.yaw, R"({"rotateSpeed": )" + std::to_string(c.rotateSpeed) + "}") +
                   Entrance(c.entrance)))
      << scenes().LastError();
  Steps(1);
  Transform& t = Obj("P").transform();
  Vec3 toEntrance = c.entrance - start;
  // Height is dropped before normalizing because the passenger turns on the ground plane. For the
  // entrance at (0, 8, 10) the expected heading is therefore plain +z.
  toEntrance.y = 0;
  toEntrance = glm::normalize(toEntrance);
  // The dot product of two unit vectors is the cosine of the angle between them: 1 means dead
  // ahead, and below 0.99 means more than about 8 degrees off.
  float facing = glm::dot(t.Forward(), toEntrance);
  if (c.facesAtOnce)
    EXPECT_NEAR(facing, 1, 1e-4f);
  else
    EXPECT_LT(facing, 0.99f);
  EXPECT_NEAR(t.Position().y, 0, 1e-5f) << "it never climbs toward a raised target";
  // 4 units per second for 0.02 s is 0.08 units, also while the slow passenger is still turning.
  EXPECT_NEAR(glm::length(t.Position() - start), 4 * kDt, 1e-4f);
}

// Over a 0.02 s step a turning factor of 90 comes to 1.8, more than a whole turn needs, while 5
// comes to 0.1 and leaves the passenger well off its heading.
INSTANTIATE_TEST_SUITE_P(Headings, PassengerTurnTest,
                         ::testing::Values(TurnCase{"DefaultTurnsAtOnce", 180, 90, {0, 0, 10}, true},
                                           TurnCase{"SideTarget", 0, 90, {10, 0, 0}, true},
                                           TurnCase{"RaisedTargetStaysOnTheGround", 90, 90, {0, 8, 10}, true},
                                           TurnCase{"SlowTurnTakesSeveralFrames", 180, 5, {0, 0, 10}, false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(PassengerTest, WithoutATaggedEntranceThePassengerStandsStill) {
  // No entrance is added to the scene. The passenger must load and idle without a goal, neither
  // moving nor counting as rescued.
  ASSERT_TRUE(Load(Passenger("P", {0, 0, 0}))) << scenes().LastError();
  Steps(10);
  EXPECT_NEAR(glm::length(Obj("P").transform().Position()), 0, 1e-6f);
  EXPECT_EQ(Gm().rescuedPassengers, 0);
}

}  // namespace
}  // namespace pt::test
