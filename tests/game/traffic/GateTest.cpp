// The toll gate: who opens it, and that it closes only when the last truck or vehicle has left.
#include "game/traffic/GateController.h"
#include "game/traffic/TrafficFixture.h"
#include "platform/render/Animator.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace pt::test {
namespace {

// One move in a case and the barrier state it must leave. Steps build on each other: the truck or
// van stays where an earlier step put it.
struct GateStep {
  char who;  // 'T' truck, 'V' vehicle, 'L' the level is completed
  // True puts the body in the gate, false takes it out; an 'L' step ignores this value.
  bool in;
  bool open;  // expected after the step
};

struct GateCase {
  // Becomes the end of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  // When true, opening takes the truck and a vehicle in the gate together, completed level or not,
  // yet either one then keeps it open. When false, a vehicle opens it alone, the truck alone only
  // once the level is completed.
  bool canPlayerOpen;
  std::vector<GateStep> steps;
};

// The parameter comes through WithParamInterface because TrafficTest already brings in gtest's
// Test base; TestWithParam would add a second one.
class GateTest : public TrafficTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(GateTest, OpensAndCloses) {
  const GateCase& c = GetParam();
  ASSERT_TRUE(Load(std::string(R"(, {"id": 70, "name": "Gate", "template": "gate", "position": [0, 0, 0],
      "components": [{"type": "GateController", "fields": {"canPlayerOpen": )") +
                   (c.canPlayerOpen ? "true" : "false") + R"(}}]},
      {"id": 71, "name": "Van", "tag": "NPCVehicle", "layer": "NPCVehicle", "position": [0, 0.5, -20],
       "components": [{"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
                      {"type": "BoxCollider", "fields": {"size": [2, 1, 3]}}]})"))
      << scenes().LastError();
  // Starts the truck clear of the gate at the origin, as the van is at z -20, so the first step
  // meets an empty gate.
  MoveTruck({10, 0.5f, -20});
  Steps(2);
  auto& gate = *Obj("Gate").GetComponent<GateController>();
  auto open = [&] { return Obj("Barrier").GetComponent<Animator>()->GetBool("IsOpen"); };
  auto light = [&] { return Obj("Light").GetComponent<MeshRenderer>()->DrawMaterial().GetColor("_EmissionColor"); };
  for (size_t i = 0; i < c.steps.size(); ++i) {
    const GateStep& s = c.steps[i];
    SCOPED_TRACE("step " + std::to_string(i));
    if (s.who == 'L') {
      Gm().levelCompleted = true;
    } else {
      Rigidbody& body = *Obj(s.who == 'T' ? "Truck" : "Van").GetComponent<Rigidbody>();
      // Each body keeps to its own side, so both fit in the gate at once: the van, 2 wide, spans x
      // -2.5 to -0.5. Outside they stand at x 12 and -12.
      float x = s.who == 'T' ? 1.5f : -1.5f;
      body.Position(s.in ? Vec3(x, 0.5f, 0) : Vec3(x * 8, 0.5f, -20));
    }
    Steps(2);
    EXPECT_EQ(open(), s.open);
    EXPECT_EQ(gate.Locked(), !s.open);
    if (open()) {
      EXPECT_EQ(light(), gate.openedColor);
    } else if (i > 0) {
      // The closed colour is compared from the second step on, the opened colour from the first.
      EXPECT_EQ(light(), gate.closedColor);
    }
  }
}

// In TogetherTruckFirst the truck alone leaves the gate shut, the van's arrival opens it, the
// truck's leaving changes nothing and the van's leaving shuts it.
INSTANTIATE_TEST_SUITE_P(
    Gate, GateTest,
    ::testing::Values(
        GateCase{"TogetherTruckFirst",
                 true,
                 {{'T', true, false}, {'V', true, true}, {'T', false, true}, {'V', false, false}}},
        GateCase{"TogetherVehicleFirst", true, {{'V', true, false}, {'T', true, true}}},
        GateCase{"TogetherTruckLeftBeforeTheVehicleCame",
                 true,
                 {{'T', true, false}, {'T', false, false}, {'V', true, false}}},
        GateCase{"TogetherVehicleLeftBeforeTheTruckCame",
                 true,
                 {{'V', true, false}, {'V', false, false}, {'T', true, false}}},
        GateCase{"TogetherIgnoresLevelCompletion", true, {{'L', true, false}, {'T', true, false}}},
        GateCase{"VehicleAlone", false, {{'V', true, true}, {'V', false, false}}},
        GateCase{"TruckAloneBeforeCompletion", false, {{'T', true, false}, {'T', false, false}}},
        GateCase{"TruckAloneAfterCompletion", false, {{'L', true, false}, {'T', true, true}, {'T', false, false}}},
        GateCase{"ClosesOnlyWhenTheLastOneLeaves",
                 false,
                 {{'V', true, true}, {'T', true, true}, {'V', false, true}, {'T', false, false}}}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace pt::test
