/*
 * Covers how world nodes come into being: by class name through the registered factories, by type
 * and subtype through the built-in ones, and through CreateNode, which also places the node in a
 * sector and gives it transforms. Two counting factories produce the same plain node, so the
 * counters show which one was used. The factory registry and the entity class table are global, so
 * each test puts back what it changed. The last test checks that a failed creation leaves the
 * reference count of a shared entity class as it was.
 */
#include <gtest/gtest.h>

#include "framework/CFTransform.h"
#include "tests/world/world_fixture.h"
#include "world/fNodeFactories.h"

namespace {

int gMade[2];
CFWorldNode* firstFactory() {
  ++gMade[0];
  return NodeFactory_CFWorldNode();
}
CFWorldNode* secondFactory() {
  ++gMade[1];
  return NodeFactory_CFWorldNode();
}

struct CreationTest : WorldTest {
  void SetUp() override {
    WorldTest::SetUp();
    // Rows are only ever added at the end in these tests, so putting the old count back in
    // TearDown is enough to drop them.
    saved = fNoofRegisteredNodeFactories;
    sector = addSector("s");
    gMade[0] = gMade[1] = 0;
  }
  void TearDown() override {
    fNoofRegisteredNodeFactories = saved;
    WorldTest::TearDown();
  }
  int saved = 0;
  CFWorldSector* sector = nullptr;
};

TEST_F(CreationTest, TheRegistryKeepsEveryRowAndTheFirstWins) {
  ASSERT_EQ(frRegisterNodeFactory("CFWorldNodeCamera", firstFactory), 1);
  // A second row under the same name is accepted and counted, but the lookup keeps returning the
  // first.
  ASSERT_EQ(frRegisterNodeFactory("CFWorldNodeCamera", secondFactory), 1);
  EXPECT_EQ(fNoofRegisteredNodeFactories, saved + 2);
  EXPECT_EQ(fFindRegisteredNodeFactory(bkStringCRC("CFWorldNodeCamera", 0)), firstFactory);
  EXPECT_EQ(fFindRegisteredNodeFactory(bkStringCRC("cfworldnodecamera", 0)), nullptr);  // names are case-sensitive
  while (fNoofRegisteredNodeFactories < FMAX_REGISTERED_NODE_FACTORIES)
    ASSERT_EQ(frRegisterNodeFactory("Filler", secondFactory), 1);
  // The registry is full: the call returns 0, the count stays at the limit and the name cannot be
  // found.
  EXPECT_EQ(frRegisterNodeFactory("TheLast", firstFactory), 0);
  EXPECT_EQ(fNoofRegisteredNodeFactories, FMAX_REGISTERED_NODE_FACTORIES);
  EXPECT_EQ(fFindRegisteredNodeFactory(bkStringCRC("TheLast", 0)), nullptr);
}

TEST_F(CreationTest, BuiltInFactories) {
  struct Case {
    int type, subType;
    bool made;
  };
  for (const Case& c : {Case{24, 0, true}, Case{23, 0, true}, Case{24, 2, false}, Case{29, 0, false},
                        Case{21, 3, true}, Case{-1, 0, false}, Case{24, 8, false}}) {
    SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.subType));
    CFWorldNode* node = world->ReturnParseNode(static_cast<char>(c.type), static_cast<char>(c.subType), 0, nullptr);
    EXPECT_EQ(node != nullptr, c.made);
    if (node) {
      EXPECT_EQ(node->type, c.type);
      // The node was made without a sector, so a plain delete is enough.
      delete node;
    }
  }
  fInitNodeTypeInfo();
  // Type keywords are hashed in lower case, while class names above keep their case.
  const TFNodeTypeInfo* mesh = fFindNodeType(bkStringLwrCRC("MeshOverlay", 0));
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->type, 21);
  EXPECT_EQ(mesh->subType, 3);
  // The table ends at a row with a null keyword. That row carries type 29, which ReturnParseNode
  // refuses above.
  int rows = 0;
  while (fNodeTypeInfo[rows].keyword) ++rows;
  EXPECT_EQ(rows, 38);
  EXPECT_EQ(fNodeTypeInfo[rows].type, 29);
}

TEST_F(CreationTest, CreateNode) {
  // Neither an entity class nor a node class is given, so there is nothing to create.
  EXPECT_EQ(world->CreateNode(sector, nullptr, 0, 0, 0, "x", nullptr), nullptr);
  ASSERT_EQ(frRegisterNodeFactory("CTestPlainNode", firstFactory), 1);
  const uint32_t cls = bkStringCRC("CTestPlainNode", 0);
  CFWorldNode* node = world->CreateNode(sector, nullptr, 0, cls, 0, "Made", nullptr);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->entityClass, nullptr);
  EXPECT_EQ(node->classNameCrc, cls);
  EXPECT_EQ(node->nameCrc, bkStringCRC("Made", 0));  // case-sensitive, unlike parsed nodes
  EXPECT_EQ(node->sector, sector);
  EXPECT_EQ(sector->topLevelRing, node);
  EXPECT_EQ(world->treeRoot, nullptr);  // outside the name tree
  ASSERT_NE(node->currentTransform, nullptr);
  EXPECT_NE(node->currentTransform, node->nextTransform);  // not static: a moving transform of its own
  EXPECT_TRUE(node->currentTransform->flags & FTRANSFORM_MOVING);
  EXPECT_TRUE(node->pollingFlags & FPOLL_POSTUPDATE);
  CFWorldNode* child = world->CreateNode(sector, node, 0, cls, 0x20000000u, nullptr, nullptr);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->parent, node);
  EXPECT_EQ(node->firstChild, child);
  EXPECT_EQ(child->currentTransform, nullptr);  // no transform asked
  EXPECT_EQ(gMade[0], 2);
  // Deleting the parent takes the child with it, so the sector's count returns to 0.
  node->Delete();
  EXPECT_EQ(sector->nodeCount, 0);
}

// The least that an entity class needs to be instantiated. The single static object below stands
// for every class in the table; only its reference count matters.
struct TFakeClass : CFEntityClass {
  CFEntityClass* ReplicateEntityClass() const override { return nullptr; }
};
TFakeClass gShared;
CFEntityClass* makeShared() { return &gShared; }

TEST_F(CreationTest, ANodeThatCannotBeMadeLetsItsEntityClassGo) {
  // The descriptors are static because the constant table below stores their addresses.
  static constexpr TFEntityClassDescriptor kNull = fDescribeEntityClass(
      "CECEntityClassNULL", 0, nullptr, nullptr, 0, TFValueLayout{nullptr, 0, 0}, 0, nullptr, makeShared);
  static constexpr TFEntityClassDescriptor kSpare = fDescribeEntityClass(
      "Spare", 1, nullptr, nullptr, 0, TFValueLayout{nullptr, 0, 0}, 0, nullptr, makeShared);
  static constexpr TFEntityClassDescriptor kThird = fDescribeEntityClass(
      "Third", 2, nullptr, nullptr, 0, TFValueLayout{nullptr, 0, 0}, 0, nullptr, makeShared);
  static constexpr const TFEntityClassDescriptor* kClasses[] = {&kNull, &kSpare, &kThird};
  static constexpr TFEntityClassTableData<3> kData = fBuildEntityClassTable(kClasses);
  static constexpr TFEntityClassTable kTable{3, kData.factories, kData.crcs, nullptr};
  frSetEntityClassTable(&kTable);
  fNoofEntityClasses = 3;
  fGlobalEntityClasses[0] = &gShared;
  // Starting at 5 keeps the count away from zero, so a release cannot end the life of a static
  // object, and both a lost and an extra reference would show.
  gShared.referenceCount = 5;
  // The entity class is in the table but no factory is registered for "Nobody", so creation fails
  // after the class has been named. Whatever reference was taken must be given back.
  EXPECT_EQ(world->CreateNode(sector, nullptr, bkStringLwrCRC("CECEntityClassNULL", 0), bkStringCRC("Nobody", 0), 0,
                              nullptr, nullptr),
            nullptr);
  EXPECT_EQ(gShared.referenceCount, 5);
  // Clears the globals again, so that later tests do not find the fake class.
  fGlobalEntityClasses[0] = nullptr;
  fNoofEntityClasses = 0;
  frSetEntityClassTable(nullptr);
}

}  // namespace
