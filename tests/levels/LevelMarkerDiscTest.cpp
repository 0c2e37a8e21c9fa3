// The destination markers' discs of every level lie on bare road: no snow cell reaches onto one,
// so a disc never shows half buried in snow (its edge cut into a ragged shape by the cells).
#include "levels/LevelSceneFixture.h"

namespace pt::test {
namespace {

class LevelMarkerDiscs : public LevelSceneTest, public ::testing::WithParamInterface<int> {};

TEST_P(LevelMarkerDiscs, NoSnowCellLiesOnADestinationDisc) {
  StartLevel(GetParam());
  std::vector<GameObject*> discs;
  scenes().ForEachObject([&](GameObject& o) {
    if (o.Name() == "Ring" && o.Parent() && o.Parent()->FindChild("Pointer")) discs.push_back(&o);
  });
  if (discs.empty()) GTEST_SKIP() << "no destination marker on this level";
  int cells = 0;
  for (SnowTriggersManagerPathfinding* field : scenes().FindObjectsOfType<SnowTriggersManagerPathfinding>())
    for (auto& cell : field->snowTriggers) {
      Collider* c = cell.col.Get();
      if (!c) continue;
      ++cells;
      const Vec3 at = c->transform().Position();
      for (GameObject* disc : discs) {
        const Vec3 d = disc->transform().Position();
        const float radius = disc->transform().LossyScale().x * 0.5f;
        const float half = c->transform().LossyScale().x * 0.5f;  // the cell's reach round its centre
        EXPECT_GT(glm::distance(Vec2(at.x, at.z), Vec2(d.x, d.z)), radius + half)
            << "a snow cell at (" << at.x << ", " << at.z << ") lies on the disc of " << disc->Parent()->Name();
      }
    }
  EXPECT_GT(cells, 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelMarkerDiscs, ::testing::Range(1, 9),
                         [](const auto& p) { return "Level" + std::to_string(p.param); });

}  // namespace
}  // namespace pt::test
