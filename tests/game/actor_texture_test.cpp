// The first texture of an actor: its mesh nodes in pre-order over the sibling
// rings, each batch's first reference before its second, then a soft skin's
// own batches; and a damaged tree that would loop is walked no further than
// the actor's node count.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/core/CGlobalData.h"
#include "tests/actor/actor_fixture.h"

namespace {
using actorfix::node;
using actorfix::prim;
using actorfix::triangleMesh;

struct FirstTexture : ActorTest {
  void SetUp() override {
    ActorTest::SetUp();
    for (const char* name : {"b1", "b2", "d2", "e1", "s2"}) textures[name] = addTexture(name);
  }
  // A mesh node whose one batch names the two textures ("" for none).
  static tools::ActrNode mesh(const char* name, const char* first, const char* second) {
    tools::ActrNode n = node(name, BACTORNODE_MESH);
    tools::ActrBatch batch;
    batch.primCount = 1;
    batch.texture[0] = *first ? tools::nameCrc(first) : 0;
    batch.texture[1] = *second ? tools::nameCrc(second) : 0;
    n.mesh = triangleMesh({batch}, {prim()});
    return n;
  }
  // Roots a (children b, c; c's child d) and e: pre-order a, b, c, d, e.
  static tools::ActrActor tree(tools::ActrNode b, tools::ActrNode d, tools::ActrNode e) {
    tools::ActrActor recipe;
    tools::ActrNode a = node("a"), c = node("c");
    c.children.push_back(std::move(d));
    a.children.push_back(std::move(b));
    a.children.push_back(std::move(c));
    recipe.roots = {std::move(a), std::move(e)};
    return recipe;
  }
  std::map<std::string, _TBTexture*> textures;
};
}  // namespace

TEST_F(FirstTexture, PreOrderFirstReferenceFirst) {
  struct Case {
    const char* what;
    tools::ActrActor recipe;
    const char* texture;  // null: none
  } cases[] = {
      {"first reference of the first mesh", tree(mesh("b", "b1", "b2"), mesh("d", "", "d2"), mesh("e", "e1", "")),
       "b1"},
      {"a grandchild before the next root", tree(mesh("b", "", ""), mesh("d", "", "d2"), mesh("e", "e1", "")), "d2"},
      {"the last root", tree(node("b"), mesh("d", "", ""), mesh("e", "e1", "")), "e1"},
      {"no mesh gives one", tree(node("b"), node("d"), mesh("e", "", "")), nullptr},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    _TBActor* actor = load(c.recipe);
    ASSERT_NE(actor, nullptr) << log;
    EXPECT_EQ(g_globalData.GetFirstActorTexture(actor), c.texture ? textures[c.texture] : nullptr);
    drop(actor);
  }
  EXPECT_EQ(g_globalData.GetFirstActorTexture(nullptr), nullptr);
}

TEST_F(FirstTexture, ASoftSkinFallsBackToTheActorsOwnBatches) {
  _TBActor* actor = load(tree(node("b"), mesh("d", "", ""), node("e")));
  ASSERT_NE(actor, nullptr) << log;
  _TBMeshBatch skin[2] = {};
  skin[1].texture[1] = textures["s2"];
  actor->skin.batches = skin;
  actor->skin.batchCount = 2;
  EXPECT_EQ(g_globalData.GetFirstActorTexture(actor), nullptr);  // not soft-skinned: its skin is not looked at
  actor->flags |= BACTORFLAG_SOFTSKIN;
  EXPECT_EQ(g_globalData.GetFirstActorTexture(actor), textures["s2"]);
  actor->flags &= ~BACTORFLAG_SOFTSKIN;
  actor->skin.batches = nullptr;
  actor->skin.batchCount = 0;
}

TEST_F(FirstTexture, ADamagedRingIsWalkedNoFurtherThanTheNodeCount) {
  _TBActor* actor = load(tree(node("b"), node("d"), mesh("e", "e1", "")));
  ASSERT_NE(actor, nullptr) << log;
  ASSERT_EQ(actor->nodeCount, 5);
  // c's ring (d alone) made to lead back to c: the ring never returns to its first node.
  _TBActorNode* a = actor->root;
  _TBActorNode* c = a->children->next;
  _TBActorNode* d = c->children;
  _TBActorNode* keep = d->next;
  d->next = c;
  EXPECT_EQ(g_globalData.GetFirstActorTexture(actor), nullptr);  // e is never reached; the walk ends
  d->next = keep;
  EXPECT_EQ(g_globalData.GetFirstActorTexture(actor), textures["e1"]);
}
