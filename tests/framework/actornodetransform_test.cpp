// Actor-node transforms: the node search, following a node's world placement,
// the cache renewed by the actor's stamp, and the actor's own placement when
// the node is missing.
#include "framework/CFActorNodeTransform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "actor/actor.h"
#include "actor/actorinstance.h"
#include "framework/CFActorResource.h"
#include "kernel/maths/quaternion.h"

namespace {

// A node with an identity matrix translated to (x, y, z).
_TBActorNodeInstance makeNode(int16_t index, uint32_t crc, float x, float y, float z) {
  _TBActorNodeInstance n{};
  n.index = index;
  n.nameCRC = crc;
  for (int i = 0; i < 4; ++i) n.objectMatrix[i][i] = 1.0f;
  n.objectMatrix[3][0] = x;
  n.objectMatrix[3][1] = y;
  n.objectMatrix[3][2] = z;
  return n;
}

// Links an array in depth-first order as an instance holds it: parent[i] is
// the index of node i's parent (-1 at the top level); siblings form rings.
void linkTree(_TBActorNodeInstance* nodes, const int* parent, int count) {
  for (int i = 0; i < count; ++i) nodes[i].subtreeSize = 1;
  for (int i = count - 1; i >= 0; --i)
    if (parent[i] >= 0) nodes[parent[i]].subtreeSize += nodes[i].subtreeSize;
  for (int i = 0; i < count; ++i) {
    _TBActorNodeInstance& n = nodes[i];
    n.parent = parent[i] < 0 ? nullptr : &nodes[parent[i]];
    n.children = n.subtreeSize > 1 ? &nodes[i + 1] : nullptr;
    n.nextInArray = i + 1 < count ? &nodes[i + 1] : nullptr;
    const int after = i + n.subtreeSize;
    n.next = after < count && parent[after] == parent[i] ? &nodes[after] : &nodes[parent[i] + 1];
    n.next->prev = &n;
  }
}

// p × m in double.
void transformPoint(const float p[4], const float m[4][4], double out[4]) {
  for (int c = 0; c < 4; ++c)
    out[c] = double(p[0]) * m[0][c] + double(p[1]) * m[1][c] + double(p[2]) * m[2][c] + double(p[3]) * m[3][c];
}

TEST(ActorNodeSearch, DepthFirstOverTheRingAndItsSubtrees) {
  // root ─ a ─ a1 (crc 7)
  //      └ b (crc 7) ─ b1 (crc 9)
  _TBActorNodeInstance n[5] = {makeNode(0, 1, 0, 0, 0), makeNode(1, 2, 0, 0, 0), makeNode(2, 7, 0, 0, 0),
                               makeNode(3, 7, 0, 0, 0), makeNode(4, 9, 0, 0, 0)};
  const int parents[5] = {-1, 0, 1, 0, 3};
  linkTree(n, parents, 5);
  _TBActorNodeInstance &root = n[0], &a = n[1], &a1 = n[2], &b = n[3], &b1 = n[4];
  const struct {
    _TBActorNodeInstance* from;
    uint32_t crc;
    _TBActorNodeInstance* want;
  } cases[] = {
      {&root, 1, &root}, {&root, 7, &a1},   {&root, 9, &b1},   {&root, 5, nullptr},
      {&a, 9, &b1},      // a's ring holds b, whose subtree holds b1
      {&a1, 9, nullptr},  // a1's ring is a1 alone
      {&b, 7, &b},       {&a1, 7, &a1},     {&b, 2, &a},       {nullptr, 1, nullptr},
  };
  for (const auto& c : cases)
    EXPECT_EQ(baFindNodeByCRC(c.from, c.crc), c.want) << "crc " << c.crc << " from " << (c.from ? c.from->index : -1);
}

struct ActorNode : ::testing::Test {
  void SetUp() override {
    baRegisterHooks();  // the node search, as the actor layer's start-up registers it
    nodes[0] = makeNode(0, 0x100, 0, 0, 0);
    nodes[1] = makeNode(1, 0x200, 0, 0, 5);
    linkTree(nodes, kParents, 2);
    instance.nodes = nodes;
    placing = new CFTransform(FTRANSFORM_HAS_ROTATION);
    placing->position[0] = 10;
    bmVanillaEulerToQuatYXZ(placing->rotation, 0.0f, 0.7f, 0.0f);
    actor.SetTransform(placing);
    placing->Release(FREF_STRONG);  // the actor's reference keeps it
  }
  // Where the node's origin should be: the node matrix's translation through the actor's matrix.
  void expectAtNode(const CFTransform& t, const _TBActorNodeInstance& node) {
    float a[4][4];
    actor.transform->GetMatrix(a);
    double want[4];
    transformPoint(node.objectMatrix[3], a, want);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(t.position[i], want[i], 1e-4) << i;
    // Same turn as the actor: the node matrices here carry no rotation.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(std::fabs(t.rotation[i]), std::fabs(actor.transform->rotation[i]), 1e-5);
  }
  static constexpr int kParents[2] = {-1, 0};
  _TBActorNodeInstance nodes[2];
  _TBActorNodeInstance& hand = nodes[1];
  _TBActorInstance instance{};
  CFActorResource actor{0, 0u, 0, 0};
  CFTransform* placing = nullptr;
};

TEST_F(ActorNode, FollowsTheNodeThroughTheActorsPlacement) {
  actor.instance = &instance;
  CFActorNodeTransform t(&actor, 0x200, FTRANSFORM_HAS_ROTATION);
  EXPECT_EQ(placing->strongRefs, 2);  // the actor's and the node transform's
  t.SetFlags(0, FTRANSFORM_CHANGED);
  t.Evaluate();
  EXPECT_EQ(t.node, &hand);
  EXPECT_NE(t.flags & FTRANSFORM_CHANGED, 0u);
  expectAtNode(t, hand);

  // The node moves with the animation: the cached node is read again.
  hand.objectMatrix[3][1] = 3;
  t.Evaluate();
  expectAtNode(t, hand);
}

TEST_F(ActorNode, ANewStampMakesTheNodeBeLookedUpAgain) {
  actor.instance = &instance;
  CFActorNodeTransform t(&actor, 0x200, FTRANSFORM_HAS_ROTATION);
  t.Evaluate();
  ASSERT_EQ(t.node, &hand);

  // The actor reloads: a new tree whose hand sits elsewhere.
  _TBActorNodeInstance reloaded[2] = {makeNode(0, 0x100, 0, 0, 0), makeNode(1, 0x200, 4, 4, 4)};
  linkTree(reloaded, kParents, 2);
  _TBActorNodeInstance& newHand = reloaded[1];
  instance.nodes = reloaded;
  t.Evaluate();
  EXPECT_EQ(t.node, &hand);  // without a new stamp the cache stands
  actor.validation.Renew();
  t.Evaluate();
  EXPECT_EQ(t.node, &newHand);
  EXPECT_EQ(t.validation.value, actor.validation.value);
  expectAtNode(t, newHand);
}

TEST_F(ActorNode, WithoutTheNodeItCopiesTheActorsPlacement) {
  struct Case {
    const char* name;
    bool loaded;
    uint32_t crc;
  };
  const Case cases[] = {{"not loaded", false, 0x200}, {"no such node", true, 0x999}};
  placing->scale[1] = 2;
  for (const Case& c : cases) {
    actor.instance = c.loaded ? &instance : nullptr;
    CFActorNodeTransform t(&actor, c.crc, 0x00000004u);
    t.SetFlags(0, FTRANSFORM_CHANGED);
    t.Evaluate();
    EXPECT_EQ(t.node, nullptr) << c.name;
    EXPECT_EQ(0, std::memcmp(t.position, placing->position, sizeof t.position)) << c.name;
    EXPECT_EQ(0, std::memcmp(t.rotation, placing->rotation, sizeof t.rotation)) << c.name;
    EXPECT_EQ(0, std::memcmp(t.scale, placing->scale, sizeof t.scale)) << c.name;
    EXPECT_EQ(t.flags, 0x00000004u | FTRANSFORM_CHANGED) << c.name;  // its own flags kept
  }
  // Once the actor loads, the node is found.
  actor.instance = nullptr;
  CFActorNodeTransform t(&actor, 0x200, FTRANSFORM_HAS_ROTATION);
  t.Evaluate();
  actor.instance = &instance;
  actor.validation.Renew();
  t.Evaluate();
  EXPECT_EQ(t.node, &hand);
  expectAtNode(t, hand);
}

TEST_F(ActorNode, FollowsANewPlacingTransformAndReleasesTheOld) {
  actor.instance = &instance;
  auto* t = new CFActorNodeTransform(&actor, 0x200, FTRANSFORM_HAS_ROTATION);
  auto* moved = new CFTransform(FTRANSFORM_HAS_ROTATION);
  moved->position[2] = -50;
  placing->AddRef(FREF_STRONG);  // keep the old one to look at it
  actor.SetTransform(moved);
  moved->Release(FREF_STRONG);
  EXPECT_EQ(placing->refs, 2);
  t->Evaluate();
  EXPECT_EQ(t->actorTransform, moved);
  EXPECT_EQ(placing->refs, 1);
  EXPECT_EQ(moved->refs, 2);
  expectAtNode(*t, hand);
  t->Release(FREF_STRONG);
  EXPECT_EQ(moved->refs, 1);
  placing->Release(FREF_STRONG);

  // Without an actor nothing happens.
  CFActorNodeTransform alone(nullptr, 0x200, 0);
  alone.position[0] = 1;
  alone.Evaluate();
  EXPECT_EQ(alone.position[0], 1.0f);
  EXPECT_EQ(alone.actorTransform, nullptr);
}

TEST_F(ActorNode, AScaledActorGivesTheNodeItsScale) {
  placing->flags |= FTRANSFORM_HAS_SCALE;
  placing->scale[0] = placing->scale[1] = placing->scale[2] = 3;
  actor.instance = &instance;
  CFActorNodeTransform t(&actor, 0x200, FTRANSFORM_HAS_ROTATION);
  t.Evaluate();
  EXPECT_NE(t.flags & FTRANSFORM_HAS_SCALE, 0u);  // the unit-row test switched scaling on
  EXPECT_NEAR(t.scale[0], 3.0f, 1e-4);
  expectAtNode(t, hand);
}

}  // namespace
