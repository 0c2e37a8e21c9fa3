// Cached world poses: a change of a transform reaches every descendant, re-parenting follows
// keepWorld, the cached values equal the ones computed up the chain to the bit, and the version
// moves exactly when the world pose may have.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/EngineFixture.h"

namespace pt {
namespace {

using test::EngineTest;

// The world pose computed from scratch, up the chain, with the same operations in the same order
// as the transform's cache; results must agree to the bit.
struct Uncached {
  // Recurses to the root, applying scale, then rotation, then translation, then the parent.
  // Floating-point products depend on grouping, so regrouping them here could break the exact
  // comparisons even if the result is mathematically equal.
  static Mat4 Matrix(const Transform& t) {
    Mat4 local = glm::translate(Mat4(1), t.LocalPosition()) * glm::mat4_cast(t.LocalRotation()) *
                 glm::scale(Mat4(1), t.LocalScale());
    const Transform* p = t.Parent();
    return p ? Matrix(*p) * local : local;
  }
  static Vec3 Position(const Transform& t) {
    const Transform* p = t.Parent();
    // The local position goes through the parent's matrix as a point (w = 1), so the parent's
    // translation applies as well as its rotation and scale.
    return p ? Vec3(Matrix(*p) * Vec4(t.LocalPosition(), 1)) : t.LocalPosition();
  }
  static Quat Rotation(const Transform& t) {
    const Transform* p = t.Parent();
    // Normalizes after each level, as the exact match with the cache requires. A root's local
    // rotation is returned untouched.
    return p ? glm::normalize(Rotation(*p) * t.LocalRotation()) : t.LocalRotation();
  }
  static Vec3 Scale(const Transform& t) {
    const Transform* p = t.Parent();
    // Multiplies component by component and ignores rotation, so under a turned parent with
    // unequal scale it is not the matrix's true scale.
    return p ? Scale(*p) * t.LocalScale() : t.LocalScale();
  }
};

// Every cached world value of `t` equals the from-scratch one exactly.
void ExpectFresh(const Transform& t, const std::string& where) {
  SCOPED_TRACE(where + " / " + t.gameObject().Name());
  EXPECT_EQ(t.LocalToWorld(), Uncached::Matrix(t));
  EXPECT_EQ(t.Position(), Uncached::Position(t));
  EXPECT_EQ(t.Rotation(), Uncached::Rotation(t));
  EXPECT_EQ(t.LossyScale(), Uncached::Scale(t));
}

class TransformTest : public EngineTest {
 protected:
  // A root, a child and a grandchild with poses that exercise rotation and non-unit scale.
  void MakeFamily() {
    // Sets the object pointers, which are null until then, so each test calls this before
    // ExpectAllFresh or any use of them.
    root = &scene().CreateObject("root");
    child = &scene().CreateObject("child", root);
    grandchild = &scene().CreateObject("grandchild", child);
    other = &scene().CreateObject("other");
    root->transform().SetLocalPose({3, 1, -2}, FromEuler({0, 30, 0}));
    root->transform().LocalScale({2, 2, 2});
    child->transform().SetLocalPose({0.5f, 0, 1.25f}, FromEuler({10, 0, 5}));
    grandchild->transform().SetLocalPose({0, 0.75f, 0}, FromEuler({0, -45, 0}));
    // Stands outside the family, as a second parent to move things under and as an object that
    // changes to root must leave alone.
    other->transform().LocalPosition({-7, 0, 4});
  }
  // Reading also brings the caches up to date, so after this call the next change starts from a
  // fresh family.
  void ExpectAllFresh(const std::string& where) {
    for (GameObject* o : {root, child, grandchild, other}) ExpectFresh(o->transform(), where);
  }
  GameObject* root = nullptr;
  GameObject* child = nullptr;
  GameObject* grandchild = nullptr;
  GameObject* other = nullptr;
};

TEST_F(TransformTest, ChangesReachEveryDescendantAndMatchTheChainToTheBit) {
  MakeFamily();
  ExpectAllFresh("built");
  // Changes accumulate: each one acts on the poses left by those before it.
  const std::vector<std::pair<std::string, std::function<void()>>> changes = {
      {"root moved",
       [&] {
         root->transform().LocalPosition({4, 1, -2});
       }},
      {"root turned",
       [&] {
         root->transform().LocalRotation(FromEuler({0, 75, 0}));
       }},
      {"root scaled",
       [&] {
         root->transform().LocalScale({1, 3, 0.5f});
       }},
      {"root world pose set",
       [&] {
         root->transform().SetPose({9, 0, 9}, FromEuler({0, 200, 0}));
       }},
      {"child world position set",
       [&] {
         child->transform().Position({1, 2, 3});
       }},
      {"child world rotation set",
       [&] {
         child->transform().Rotation(FromEuler({0, 12, 0}));
       }},
      {"grandchild moved",
       [&] {
         grandchild->transform().LocalPosition({0, 1, 0});
       }},
      // Two changes with no read between: the second finds the subtree already stale.
      {"root moved twice unread",
       [&] {
         root->transform().LocalPosition({0, 0, 0});
         root->transform().LocalRotation(FromEuler({0, -90, 0}));
       }},
  };
  for (const auto& [name, change] : changes) {
    change();
    ExpectAllFresh(name);
  }
  // Only the middle read after a root change: the leaf below it still updates.
  root->transform().LocalPosition({5, 5, 5});
  // Reads only the child, leaving the grandchild unread since the root moved. The next move
  // therefore meets a fresh middle above a stale leaf, and must still reach the leaf.
  ExpectFresh(child->transform(), "middle read first");
  root->transform().LocalPosition({6, 5, 5});
  ExpectAllFresh("leaf after second root move");
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPoseOrTheLocalPoseAsAsked) {
  MakeFamily();
  const Vec3 world = grandchild->transform().Position();
  const Quat turn = grandchild->transform().Rotation();
  const Vec3 scale = grandchild->transform().LossyScale();
  grandchild->SetParent(other, true);
  ExpectAllFresh("moved under other, world kept");
  // Keeping the world pose means computing a new local pose, which rounds, hence tolerances here
  // rather than exact equality.
  EXPECT_LT(glm::length(grandchild->transform().Position() - world), 1e-5f);
  // A quaternion and its negative describe the same rotation, so the absolute dot product is
  // compared with 1.
  EXPECT_GT(std::fabs(glm::dot(grandchild->transform().Rotation(), turn)), 1 - 1e-6f);
  EXPECT_LT(glm::length(grandchild->transform().LossyScale() - scale), 1e-5f);

  const Vec3 local = grandchild->transform().LocalPosition();
  grandchild->SetParent(root, false);
  ExpectAllFresh("moved under root, local kept");
  // With false the local values are not recomputed, so they must match exactly while the world
  // position follows the new parent.
  EXPECT_EQ(grandchild->transform().LocalPosition(), local);
  EXPECT_EQ(grandchild->transform().Position(), Vec3(root->transform().LocalToWorld() * Vec4(local, 1)));

  // A re-parented subtree follows its new parent's later moves.
  GameObject& leaf = scene().CreateObject("leaf", grandchild);
  leaf.transform().LocalPosition({0, 0, 2});
  // This read fills leaf's cache, so the re-parenting of its parent below has a fresh value to
  // make stale.
  ExpectFresh(leaf.transform(), "leaf built");
  grandchild->SetParent(other, false);
  other->transform().LocalRotation(FromEuler({0, 90, 0}));
  ExpectFresh(leaf.transform(), "subtree under turned other");
  grandchild->SetParent(nullptr, true);
  ExpectFresh(leaf.transform(), "subtree made a root");
}

TEST_F(TransformTest, DeepChainStaysExact) {
  std::vector<GameObject*> chain{&scene().CreateObject("0")};
  for (int i = 1; i < 200; ++i) {
    GameObject& o = scene().CreateObject(std::to_string(i), chain.back());
    // Gives each link a different pose, so a skipped or repeated level shows in the result: link
    // 10 has x = 1 and a 30 degree turn about y.
    o.transform().SetLocalPose({0.1f * i, 0.5f, -0.25f}, FromEuler({0, 3.0f * i, 1.5f}));
    chain.push_back(&o);
  }
  ExpectFresh(chain.back()->transform(), "built");
  chain.front()->transform().LocalPosition({1, 2, 3});
  ExpectFresh(chain.back()->transform(), "root moved");
  // Changes the middle of a chain whose last read was at the far end. Links 150 and 199 must pick
  // up the turn, while link 99, just above it, must still agree with its own chain.
  chain[100]->transform().LocalRotation(FromEuler({0, 45, 0}));
  ExpectFresh(chain[150]->transform(), "middle turned");
  ExpectFresh(chain.back()->transform(), "middle turned");
  ExpectFresh(chain[99]->transform(), "above the change");
}

TEST_F(TransformTest, VersionMovesExactlyWhenTheWorldPoseMay) {
  MakeFamily();
  struct Case {
    const char* what;
    std::function<void()> act;
    // Whose versions move: root, child, grandchild, other.
    bool moves[4];
  };
  // Cases run in order on the same objects. Re-parenting counts as a possible move for the child
  // and grandchild even when the world pose is kept, but the new parent's version stays put,
  // because changes travel only downward.
  const std::vector<Case> cases = {
      {"nothing", [] {}, {false, false, false, false}},
      {"reads only",
       [&] {
         (void)grandchild->transform().LocalToWorld();
         (void)child->transform().Position();
       },
       {false, false, false, false}},
      {"root moved",
       [&] {
         root->transform().LocalPosition({1, 1, 1});
       },
       {true, true, true, false}},
      {"child turned",
       [&] {
         child->transform().LocalRotation(FromEuler({0, 5, 0}));
       },
       {false, true, true, false}},
      {"grandchild scaled",
       [&] {
         grandchild->transform().LocalScale({2, 1, 1});
       },
       {false, false, true, false}},
      {"unrelated root moved",
       [&] {
         other->transform().LocalPosition({0, 9, 0});
       },
       {false, false, false, true}},
      {"child re-parented, world kept", [&] { child->SetParent(other, true); }, {false, true, true, false}},
      {"child re-parented, local kept", [&] { child->SetParent(root, false); }, {false, true, true, false}},
  };
  // The order must match the columns of Case::moves.
  GameObject* objs[4] = {root, child, grandchild, other};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    unsigned long long before[4];
    // Sampled anew for each case, so earlier changes do not count. A move only has to raise the
    // number, not raise it by exactly one, since one call may change the pose more than once.
    for (int i = 0; i < 4; ++i) before[i] = objs[i]->transform().Version();
    c.act();
    for (int i = 0; i < 4; ++i) {
      const unsigned long long now = objs[i]->transform().Version();
      if (c.moves[i])
        EXPECT_GT(now, before[i]) << objs[i]->Name();
      else
        EXPECT_EQ(now, before[i]) << objs[i]->Name();
    }
  }
}

}  // namespace
}  // namespace pt
