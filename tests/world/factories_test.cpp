// The engine's node factories, as the runtime and the node subsystems add
// them: the cells of the built-in table and the classes they build, the
// condition's polling flag, and the registrations of frInitRuntimeEx behind
// the game's.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <typeinfo>
#include <vector>

#include "tests/world/world_fixture.h"
#include "world/CFEntityClass.h"
#include "world/CFWorldNodeAdvanced.h"
#include "nodes/CFWorldNodeCamera.h"
#include "world/CFWorldNodeCondition.h"
#include "world/CFWorldNodePortal.h"
#include "world/fNodeFactories.h"

namespace {

// Names whose CRCs share the table's slots without running past it.
constexpr TFEntityClassDescriptor kFirst =
    fDescribeEntityClass("Test Class 0", 1, nullptr, nullptr, 0, TFValueLayout{nullptr, 0, 0}, 0);
constexpr TFEntityClassDescriptor kSecond =
    fDescribeEntityClass("Test Class 11", 2, nullptr, nullptr, 0, TFValueLayout{nullptr, 0, 0}, 0);
// The position in this list equals the class id: 0, 1, 2.
constexpr const TFEntityClassDescriptor* kClasses[] = {&fEntityClassNULLDescriptor, &kFirst, &kSecond};
constexpr TFEntityClassTableData<3> kData = fBuildEntityClassTable(kClasses);
void clearShared() {
  for (CFEntityClass*& slot : fGlobalEntityClasses) slot = nullptr;
}
constexpr TFEntityClassTable kTable{3, kData.factories, kData.crcs, clearShared};

// Every engine factory added: the runtime's own and those of the node subsystems (the fixture starts them).
std::vector<const TFEngineNodeFactory*> engineFactories() {
  // Collected anew by each call, so a test sees the factories added up to that moment.
  std::vector<const TFEngineNodeFactory*> rows;
  for (int i = 0; i < fNoofEngineNodeFactories(); ++i) rows.push_back(&fEngineNodeFactory(i));
  return rows;
}

// The class of a node as the compiler names it, for classes at namespace scope.
bool isOfClass(const CFWorldNode& node, const char* className) {
  // The Itanium C++ ABI writes such a class as its name's length followed by the name:
  // CFWorldNodeAdvanced becomes 19CFWorldNodeAdvanced. typeid on the reference gives the dynamic
  // type, so a factory that built a base class would be caught. Another ABI may spell names
  // differently and would then not match.
  return std::string(typeid(node).name()) == std::to_string(std::strlen(className)) + className;
}

struct FactoriesTest : WorldTest {
  void SetUp() override {
    WorldTest::SetUp();
    // Saves the number of registered rows, not the rows themselves; a test may move the count and
    // TearDown puts it back.
    saved = fNoofRegisteredNodeFactories;
  }
  void TearDown() override {
    fNoofRegisteredNodeFactories = saved;
    WorldTest::TearDown();
  }
  int saved = 0;
};

TEST_F(FactoriesTest, TheTableHoldsEveryEngineFactoryOnce) {
  ASSERT_EQ(fNoofEngineNodeFactories(), FNODE_NUMENGINEFACTORIES);
  StartNodeSubsystems();  // a second start adds nothing
  ASSERT_EQ(fNoofEngineNodeFactories(), FNODE_NUMENGINEFACTORIES);
  // Registered positions count from 1, hence the extra element; 0 marks a factory that is not
  // registered by name.
  int slots = 0, positions[FNODE_NUMREGISTEREDENGINEFACTORIES + 1] = {};
  for (const TFEngineNodeFactory* row : engineFactories()) {
    const TFEngineNodeFactory& f = *row;
    SCOPED_TRACE(f.className);
    slots += f.slot;
    // These two checks must stop the test when they fail, as the value indexes positions further
    // down.
    ASSERT_GE(f.registered, 0);
    ASSERT_LE(f.registered, FNODE_NUMREGISTEREDENGINEFACTORIES);
    if (f.registered) ++positions[f.registered];
    EXPECT_TRUE(f.slot || f.registered) << "reached by no path";
  }
  EXPECT_EQ(slots, FNODE_NUMKEYWORDS);
  // With one row per position there is neither gap nor duplicate, so the positions form a complete
  // order.
  for (int p = 1; p <= FNODE_NUMREGISTEREDENGINEFACTORIES; ++p) EXPECT_EQ(positions[p], 1) << p;
  // Every keyword's cell is the slot of exactly one factory row.
  for (int k = 0; k < FNODE_NUMKEYWORDS; ++k) {
    const TFNodeTypeInfo& info = fNodeTypeInfo[k];
    // Counting rows, rather than stopping at the first match, also exposes two factories claiming
    // one cell.
    int rows = 0;
    for (const TFEngineNodeFactory* f : engineFactories())
      rows += f->slot && f->type == info.type && f->subType == info.subType;
    EXPECT_EQ(rows, 1) << info.keyword;
  }
}

TEST_F(FactoriesTest, EachFilledCellBuildsItsClassAtItsTypeAndSubtype) {
  int filled = 0;
  for (int type = 0; type < FNODE_NUMTYPES; ++type) {
    for (int subType = 0; subType < FNODE_NUMSUBTYPES; ++subType) {
      SCOPED_TRACE(std::to_string(type) + "/" + std::to_string(subType));
      // Stays null for a cell that no slot row claims.
      const TFEngineNodeFactory* row = nullptr;
      for (const TFEngineNodeFactory* f : engineFactories())
        if (f->slot && f->type == type && f->subType == subType) row = f;
      // The cell must be null both without a row and for a row whose factory is null.
      EXPECT_EQ(fNodeFactories[type][subType], row ? row->factory : nullptr);
      // The world's lookup has to agree with the table read directly above: null for an unfilled
      // cell, otherwise a new node that the test deletes.
      CFWorldNode* node = world->ReturnParseNode(static_cast<char>(type), static_cast<char>(subType), 0, nullptr);
      if (!row || !row->factory) {
        EXPECT_EQ(node, nullptr);
        continue;
      }
      ++filled;
      ASSERT_NE(node, nullptr);
      EXPECT_EQ(node->type, type);
      EXPECT_EQ(node->subType, subType);
      EXPECT_TRUE(isOfClass(*node, row->className)) << typeid(*node).name();
      delete node;
    }
  }
  EXPECT_GE(filled, 8);  // the classes built so far
}

TEST_F(FactoriesTest, TheAdvancedNodeAndTheCondition) {
  CFWorldNode* advanced = fNodeFactories[FNODETYPE_NODE][1]();
  ASSERT_NE(advanced, nullptr);
  EXPECT_EQ(typeid(*advanced), typeid(CFWorldNodeAdvanced));
  delete advanced;
  auto* condition = static_cast<CFWorldNodeCondition*>(NodeFactory_CFWorldNodeCondition());
  ASSERT_NE(condition, nullptr);
  // Nothing has been parsed into the node, so these flags come from construction alone.
  EXPECT_EQ(condition->pollingFlags, FPOLL_TESTVISIBILITY | FPOLL_VISIBLE | FPOLL_CONDITION);
  EXPECT_EQ(condition->state, FCONDITION_IDLE);
  EXPECT_EQ(condition->timer.frames, 0u);
  EXPECT_EQ(condition->expression.operandCount, 0);
  EXPECT_EQ(condition->expression.operands, nullptr);
  EXPECT_EQ(condition->trueList, nullptr);
  EXPECT_EQ(condition->falseList, nullptr);
  EXPECT_EQ(condition->prerequisites, nullptr);
  delete condition;
}

TEST_F(FactoriesTest, TheRuntimeRegistersTheEngineClassesInOrderBehindTheGame) {
  // Turns position into index: order[p] is the factory registered as number p, and order[0] stays
  // null.
  auto engineOrder = [] {
    std::vector<const TFEngineNodeFactory*> order(FNODE_NUMREGISTEREDENGINEFACTORIES + 1);
    for (const TFEngineNodeFactory* f : engineFactories())
      if (f->registered) order[f->registered] = f;
    return order;
  };
  const std::vector<const TFEngineNodeFactory*> order = engineOrder();
  // 236 game rows plus the first twenty engine rows fill the registry, so position 20 is the last
  // one in and 21 is left out.
  struct Case {
    const char* name;
    int gameRows;  // registered before the runtime starts
    int engineRows;
  } cases[] = {
      {"an empty registry takes all thirty", 0, 30},
      {"the game's 236 classes leave room for the first twenty", 236, 20},
      {"a full registry takes none", FMAX_REGISTERED_NODE_FACTORIES, 0},
  };
  frSetEntityClassTable(&kTable);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Setting the count to 0 empties the registry, so a case does not inherit rows from the one
    // before.
    fNoofRegisteredNodeFactories = 0;
    for (int i = 0; i < c.gameRows; ++i)
      ASSERT_EQ(frRegisterNodeFactory(("CGameNode" + std::to_string(i)).c_str(), NodeFactory_CFWorldNode), 1);
    frInitRuntimeEx(3);
    ASSERT_EQ(fNoofRegisteredNodeFactories, c.gameRows + c.engineRows);
    for (int p = 1; p <= FNODE_NUMREGISTEREDENGINEFACTORIES; ++p) {
      SCOPED_TRACE(order[p]->className);
      const bool in = p <= c.engineRows;
      if (in) {
        // Position 1 follows directly behind the game's rows: with 236 of them it sits at index
        // 236, and position 20 at index 255.
        const TFRegisteredNodeFactory& row = fRegisteredNodeFactories[c.gameRows + p - 1];
        EXPECT_EQ(row.classNameCrc, bkStringCRC(order[p]->className, 0));
        EXPECT_EQ(row.factory, order[p]->factory);
      }
      // A factory that got no room must not be found by name.
      const TFNodeFactory found = fFindRegisteredNodeFactory(bkStringCRC(order[p]->className, 0));
      EXPECT_EQ(found, in ? order[p]->factory : nullptr);
    }
    frShutdownRuntime();
  }
  frSetEntityClassTable(nullptr);
  // The camera is reached by name; the portal, pushed out by the game's rows, only by its keyword.
  EXPECT_EQ(order[17]->factory, NodeFactory_CFWorldNodeCamera);
  EXPECT_EQ(order[26]->factory, NodeFactory_CFWorldNodePortal);
}

}  // namespace
