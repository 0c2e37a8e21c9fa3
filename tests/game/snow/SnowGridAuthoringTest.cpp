// Laying a plain field's grid out and tidying it, plus the plain field's run-time half.
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Layers.h"
#include "SnowFixture.h"

namespace pt::test {
namespace {

// Fixture for the plain field: one Snow object loaded with default fields, its component kept in
// `field`. Tests lay a grid with Generate and reach a cell's collider through Col, which reads the
// list at each call. An index therefore means the current position, and it shifts after a new
// layout or a clean-up.
class SnowAuthoringTest : public SnowTest {
 protected:
  SnowAuthoringTest() {
    // A constructor cannot hold gtest's fatal ASSERT checks, so a failed load is reported with
    // EXPECT plus the loader's error text.
    EXPECT_TRUE(Load("SnowTriggersManager", "{}")) << scenes().LastError();
    field = scenes().FindByName("Snow")->GetComponent<SnowTriggersManager>();
  }
  // Width and length count cells, not world units; neighbouring cells sit 2.5 apart.
  SnowTriggersManager& Generate(float width, float length) {
    field->areaWidth = width;
    field->areaLength = length;
    field->GenerateTriggers();
    return *field;
  }
  Collider& Col(size_t i) { return *field->snowTriggers.at(i).col.Get(); }
  SnowTriggersManager* field = nullptr;
};

// Expected centres are local to the field and listed column by column: z advances first, then x.
struct LayoutCase {
  const char* name;
  float width, length;
  std::vector<Vec3> centres;  // in list order
};

class SnowLayoutTest : public SnowAuthoringTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(SnowLayoutTest, GenerateLaysColumnMajorCellsOfFullSnow) {
  const LayoutCase& c = GetParam();
  // Nine cells go in first, so any survivor shows in the child count: TwoByTwo would find 13
  // children instead of 4. The empty layouts also prove that the old grid goes even when nothing
  // replaces it.
  Generate(3, 3);  // an old grid to replace
  Generate(c.width, c.length);
  ASSERT_EQ(field->snowTriggers.size(), c.centres.size());
  EXPECT_EQ(field->gameObject().ChildCount(), c.centres.size()) << "the old grid is gone";
  for (size_t i = 0; i < c.centres.size(); ++i) {
    auto& cell = field->snowTriggers[i];
    GameObject& o = cell.col->gameObject();
    EXPECT_EQ(o.transform().LocalPosition(), c.centres[i]) << i;
    EXPECT_EQ(o.transform().LocalScale(), Vec3(2.0f));
    EXPECT_EQ(o.Parent(), &field->gameObject());
    EXPECT_TRUE(o.CompareTag("SnowTrigger"));
    EXPECT_EQ(o.Layer(), Layers::IndexOf("SnowTrigger"));
    EXPECT_EQ(o.Name(), "");
    EXPECT_TRUE(cell.col->IsTrigger());
    ASSERT_NE(o.GetComponent<MeshRenderer>(), nullptr);
    EXPECT_EQ(o.GetComponent<MeshRenderer>()->mesh, PrimitiveType::Sphere);
    EXPECT_TRUE(o.GetComponent<MeshRenderer>()->Enabled());
    EXPECT_EQ(cell.snowAmount, 0.5f);
    EXPECT_EQ(cell.snowHardness, 2.0f);
    EXPECT_EQ(cell.occupiedCount, 0);
  }
}

// A partly covered cell counts as a whole one: width 2.5 gives columns at 0, 2.5 and 5, and length
// 1.5 gives two rows. Zero or negative sizes give no cells.
INSTANTIATE_TEST_SUITE_P(
    Cases, SnowLayoutTest,
    ::testing::Values(LayoutCase{"ZeroWidth", 0, 4, {}}, LayoutCase{"NegativeWidth", -2, 4, {}},
                      LayoutCase{"ZeroLength", 3, 0, {}},
                      LayoutCase{"FractionalWidth", 2.5f, 1, {{0, 0, 0}, {2.5f, 0, 0}, {5, 0, 0}}},
                      LayoutCase{"TwoByTwo", 2, 1.5f, {{0, 0, 0}, {0, 0, 2.5f}, {2.5f, 0, 0}, {2.5f, 0, 2.5f}}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(SnowAuthoringTest, GeneratingTwiceLeavesOnlyTheSecondGrid) {
  Generate(2, 2);
  std::vector<Ref<GameObject>> first;
  // Ref turns false once its object is destroyed, so the old cells can be tested after they are
  // gone.
  for (auto& cell : field->snowTriggers) first.push_back(&cell.col->gameObject());
  Generate(3, 1);
  // No frame runs between the second layout and this check, so a destruction put off to the end of
  // a frame would fail here.
  for (auto& old : first) EXPECT_FALSE(old) << "destroyed at once";
  EXPECT_EQ(field->snowTriggers.size(), 3u);
  EXPECT_EQ(field->gameObject().ChildCount(), 3u);
  // The new cells are found from their colliders.
  EXPECT_EQ(field->CollectSnow(Col(2)), (SnowCollectResult{0.5f, 2.0f}));
  EXPECT_EQ(Col(2).UserIndex(), 2);
}

// The last cell has column and row 49, and 49 * 2.5 = 122.5. Entry 50 opens the second column,
// hence x 2.5 and z 0.
TEST_F(SnowAuthoringTest, DefaultLayoutIsFiftyByFifty) {
  field->GenerateTriggers();
  ASSERT_EQ(field->snowTriggers.size(), 2500u);
  EXPECT_EQ(field->snowTriggers.back().col->gameObject().transform().LocalPosition(), Vec3(122.5f, 0, 122.5f));
  EXPECT_EQ(field->snowTriggers[50].col->gameObject().transform().LocalPosition(), Vec3(2.5f, 0, 0));
}

TEST_F(SnowAuthoringTest, CleaningAfterManualDeletesKeepsTheOrder) {
  Generate(3, 2);
  std::vector<Collider*> cols;
  for (auto& cell : field->snowTriggers) cols.push_back(cell.col.Get());
  // Deleting a cell's object leaves its entry in the list until CleanTriggersList runs. From here
  // on cols[1] and cols[4] point at destroyed colliders and must not be dereferenced.
  scene().DestroyImmediate(cols[1]->gameObject());
  scene().DestroyImmediate(cols[4]->gameObject());
  // Entry 3 moves to position 2 once entry 1 is dropped, so its 0.25 is looked for there
  // afterwards.
  field->snowTriggers[3].snowAmount = 0.25f;  // entries keep their own values
  field->CleanTriggersList();
  ASSERT_EQ(field->snowTriggers.size(), 4u);
  const size_t kept[] = {0, 2, 3, 5};
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(field->snowTriggers[i].col.Get(), cols[kept[i]]) << i;
  EXPECT_EQ(field->snowTriggers[2].snowAmount, 0.25f);
  EXPECT_EQ(cols[5]->UserIndex(), 3) << "indexes follow the new order";
  // Collecting through the last collider must empty entry 3, its new place; a stale index of 5
  // would lie past the end of the four entries.
  EXPECT_EQ(field->CollectSnow(*cols[5]).amount, 0.5f);
  EXPECT_EQ(field->snowTriggers[3].snowAmount, 0.0f);
}

TEST_F(SnowAuthoringTest, ToggleFlipsEachSphereByItselfAndResetFillsCells) {
  Generate(2, 2);
  auto renderer = [&](size_t i) { return Col(i).gameObject().GetComponent<MeshRenderer>(); };
  // One sphere starts hidden, so a toggle that set all cells to one common state would fail.
  renderer(1)->Enabled(false);
  field->ToggleRenderers();
  EXPECT_FALSE(renderer(0)->Enabled());
  EXPECT_TRUE(renderer(1)->Enabled());
  EXPECT_FALSE(renderer(2)->Enabled());
  // A deleted cell is skipped, not a crash.
  scene().DestroyImmediate(Col(3).gameObject());
  field->ToggleRenderers();
  EXPECT_TRUE(renderer(0)->Enabled());

  // Collecting empties cell 0 and raises its occupiedCount to 1; the reset refills the snow but
  // must keep that count.
  field->CollectSnow(Col(0));
  field->snowTriggers[2].snowAmount = 0.1f;
  field->ResetValues();
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(field->snowTriggers[i].snowAmount, 0.5f);
    EXPECT_EQ(field->snowTriggers[i].snowHardness, 2.0f);
  }
  EXPECT_EQ(field->snowTriggers[0].occupiedCount, 1) << "occupancy is not touched";
}

TEST_F(SnowAuthoringTest, ActionsAreCallableByName) {
  field->areaWidth = 2;
  field->areaLength = 1;
  std::string err;
  // The action takes no arguments here (nullptr), so its input is the two area fields set
  // beforehand: 2 x 1 gives two cells.
  ASSERT_TRUE(InvokeComponentAction(*field, "GenerateTriggers", nullptr, err)) << err;
  EXPECT_EQ(field->snowTriggers.size(), 2u);
}

// The plain field's run-time half: collected and freed like the gameplay field, regrows without
// a threshold, and reports nothing.
TEST_F(SnowAuthoringTest, PlainFieldCollectsAndRegrowsWithoutCounting) {
  Generate(2, 1);
  EXPECT_EQ(field->CollectSnow(Col(0)), (SnowCollectResult{0.5f, 2.0f}));
  // The second collect finds no snow and reports the bare hardness 1, yet still counts as an
  // occupant, which is why two frees follow below.
  EXPECT_EQ(field->CollectSnow(Col(0)), (SnowCollectResult{0.0f, 1.0f}));
  // An occupied cell does not regrow, however much time passes.
  field->Regrow(30);
  EXPECT_EQ(field->snowTriggers[0].snowAmount, 0.0f);
  field->FreeupCollider(Col(0));
  field->FreeupCollider(Col(0));
  field->Regrow(30);
  // 0.3 is 60% of the full 0.5, so hardness stands 60% of the way from 1 to 2, at 1.6.
  EXPECT_NEAR(field->snowTriggers[0].snowAmount, 0.3f, 1e-5f);
  EXPECT_NEAR(field->snowTriggers[0].snowHardness, 1.6f, 1e-5f);
  EXPECT_EQ(Gm().snowTriggersCleared, 0);
  field->regenerationSpeed = 0;
  field->Regrow(30);
  EXPECT_NEAR(field->snowTriggers[0].snowAmount, 0.3f, 1e-5f);
}

TEST_F(SnowAuthoringTest, PlainFieldCompactGridLoadsHiddenCells) {
  // The dot leaves out one of the four cells, so the far corner moves up from entry 3 to entry 2.
  ASSERT_TRUE(Load("SnowTriggersManager", R"({"areaWidth": 2, "areaLength": 2, "grid": {"mask": ["#.", "##"]}})"))
      << scenes().LastError();
  // Looked up again because `field` still points at the component from the constructor's load.
  auto* f = scenes().FindByName("Snow")->GetComponent<SnowTriggersManager>();
  ASSERT_EQ(f->snowTriggers.size(), 3u);
  EXPECT_EQ(f->snowTriggers[2].col->gameObject().transform().LocalPosition(), Vec3(2.5f, 0, 2.5f));
  // Cells from a compact grid start with their renderer off, while GenerateTriggers leaves it on.
  EXPECT_FALSE(f->snowTriggers[0].col->gameObject().GetComponent<MeshRenderer>()->Enabled());
}

}  // namespace
}  // namespace pt::test
