// World drawing: the render-callback table (rows, ids, order, capacity) and
// render-state blocks applied from entity classes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/renderstate.h"
#include "framework/CFActorResource.h"
#include "framework/CFTransform.h"
#include "platform/gx/gx_host.h"
#include "tests/display/display_fixture.h"
#include "tests/world/world_fixture.h"
#include "world/CECBaseRenderStateBlock.h"
#include "world/CFWorldNodeAdvanced.h"
#include "world/TFVisibleList.h"

namespace {

// Builds small worlds and display states and checks what drawing leaves behind. The callback table
// tests read the table's rows directly, and the render-state tests apply a block and then compare
// states or recorded graphics calls. The drawing tests give the world nodes, actors and callbacks
// that append a label to the shared gTrace, so the order of its strings is the order of drawing.
// TestVisibility() has to run before RenderNodes() or PrepForRender(), because it fills the
// visible list those two walk. gTrace outlives a test, so it is cleared before a run is compared.
void noCallback(CFMode_World*, void*) {}

struct CallbackTableTest : WorldTest {
  /// The table's (layer, id) pairs in row order.
  std::vector<std::pair<int, unsigned>> rows() const {
    std::vector<std::pair<int, unsigned>> out;
    for (int i = 0; i < world->renderCallbackCount; ++i)
      out.emplace_back(world->renderCallbackTable[i].layer, world->renderCallbackTable[i].id);
    return out;
  }
  // An id of 0 asks the world for its next free id. The result is the row's id, or 0 when the row
  // is refused. The layer passes through a plain char, so it has to fit in one.
  unsigned add(int layer, int flags, unsigned id = 0) {
    return world->AddRenderCallback(static_cast<char>(layer), noCallback, nullptr, static_cast<char>(flags), id);
  }
};

// The first seven ids are handed out as 1 to 7, so the ids in the expected rows also tell the
// order of adding. Before rows join the end of their layer's before group, while after rows go to
// the front of the after group: layer 5 grows as 1, then 1 2, then 1 2 3, then 1 2 4 3, and
// finally 1 2 4 7 3.
TEST_F(CallbackTableTest, RowsKeepLayerOrderAndBeforeRowsLeadTheirLayer) {
  EXPECT_EQ(add(5, FRENDERCALLBACK_BEFORE), 1u);
  EXPECT_EQ(add(5, FRENDERCALLBACK_BEFORE), 2u);   // after the first of its kind
  EXPECT_EQ(add(5, FRENDERCALLBACK_AFTER), 3u);
  EXPECT_EQ(add(5, FRENDERCALLBACK_BEFORE), 4u);   // still ahead of the after row
  EXPECT_EQ(add(-3, FRENDERCALLBACK_AFTER), 5u);
  EXPECT_EQ(add(9, FRENDERCALLBACK_BEFORE), 6u);
  EXPECT_EQ(add(5, FRENDERCALLBACK_AFTER), 7u);    // ahead of the layer's earlier after rows
  const std::vector<std::pair<int, unsigned>> expected = {{-3, 5}, {5, 1}, {5, 2}, {5, 4}, {5, 7}, {5, 3}, {9, 6}};
  EXPECT_EQ(rows(), expected);
}

// The numbers fit a next id that becomes the larger of itself plus one and the given id plus one.
// With 3 pending, id 10 makes it 11; the automatic 11 makes it 12; id 4 then makes it 13, so ids
// already handed out do not come round again.
TEST_F(CallbackTableTest, GivenIdsRaiseTheNextId) {
  EXPECT_EQ(add(0, FRENDERCALLBACK_BEFORE), 1u);
  EXPECT_EQ(add(0, FRENDERCALLBACK_BEFORE), 2u);
  ASSERT_EQ(world->nextRenderCallbackId, 3);
  EXPECT_EQ(add(0, FRENDERCALLBACK_BEFORE, 10), 10u);
  EXPECT_EQ(world->nextRenderCallbackId, 11);
  EXPECT_EQ(add(0, FRENDERCALLBACK_BEFORE), 11u);
  EXPECT_EQ(add(0, FRENDERCALLBACK_BEFORE, 4), 4u);  // a smaller id leaves the next id one up
  EXPECT_EQ(world->nextRenderCallbackId, 13);
}

TEST_F(CallbackTableTest, AFullTableRefusesAndChangesNothing) {
  // The loop below relies on this capacity, so a change of table size stops the test here and not
  // in a confusing later check.
  ASSERT_EQ(world->renderCallbacks, 24);
  for (int i = 0; i < 24; ++i) ASSERT_EQ(add(i, FRENDERCALLBACK_AFTER), unsigned(i + 1));
  const auto before = rows();
  // Had the row been accepted, id 99 would have pushed the next id to 100. That it stays 25 shows
  // the refusal comes before the counter is touched.
  EXPECT_EQ(add(3, FRENDERCALLBACK_BEFORE, 99), 0u);
  EXPECT_EQ(rows(), before);
  EXPECT_EQ(world->nextRenderCallbackId, 25);
}

// Ids given by the caller may repeat. Removal goes by row order, so of the two rows with id 7 the
// one in layer 1 goes and the one in layer 2 stays. The result is 1 for a removed row and 0 for an
// unknown id, which leaves the count alone.
TEST_F(CallbackTableTest, RemovingTakesTheFirstRowOfTheId) {
  add(1, FRENDERCALLBACK_BEFORE, 7);
  add(2, FRENDERCALLBACK_BEFORE, 7);
  add(3, FRENDERCALLBACK_BEFORE, 8);
  EXPECT_EQ(world->RemoveRenderCallback(7), 1);
  EXPECT_EQ(rows(), (std::vector<std::pair<int, unsigned>>{{2, 7}, {3, 8}}));
  EXPECT_EQ(world->RemoveRenderCallback(42), 0);
  EXPECT_EQ(world->renderCallbackCount, 2);
}

TEST_F(CallbackTableTest, AWorldThatIsNotDrawnHasNoTable) {
  CFMode_World* hidden = bkNew(0x100D) CFMode_World(FWORLD_NOTRENDERED);
  EXPECT_EQ(hidden->renderCallbackTable, nullptr);
  // Adding has to cope with the null table: it reports 0, the same answer as a full table gives.
  EXPECT_EQ(hidden->AddRenderCallback(0, noCallback, nullptr, FRENDERCALLBACK_BEFORE, 0), 0u);
  hidden->Release();
}

// ---- render-state blocks ----

constexpr TFEntityClassDescriptor kStates = fDescribeRenderStateBlockClass("Render States", 1, 0);
// The counterexample for the block lookup: an entity class described without render-state values.
constexpr TFEntityClassDescriptor kPlain = fDescribeEntityClass("Plain", 2, nullptr, nullptr, 0,
                                                                TFValueLayout{nullptr, 0, 0}, 0);

// The block is looked up from the instance and not created separately, so TearDown destroys only
// the instance, and does so while the display still exists.
struct RenderStateBlockTest : DisplayTest {
  void SetUp() override {
    DisplayTest::SetUp();
    open(640, 480, BDISPLAYFLAG_NTSC);
    instance = fCreateEntityClass(&kStates);
    block = fRenderStateBlockOf(instance);
    ASSERT_NE(block, nullptr);
  }
  void TearDown() override {
    fDestroyEntityClass(instance);
    DisplayTest::TearDown();
  }
  /// The graphics calls of applying the block from a state where every state is invalid.
  std::vector<std::string> callsOfBlock() {
    // Invalidating comes first because setting a state to the value it already holds could
    // otherwise produce no call. Recording starts only afterwards, so that the list holds the
    // block's calls alone.
    bInvalidateAllRenderStates();
    hostGxRecord(true);
    frSetRenderStateBlock(block);
    hostGxRecord(false);
    return hostGxRecordedCalls();
  }
  CFEntityClass* instance = nullptr;
  CECBaseRenderStateBlock* block = nullptr;
};

// Ties a bit of the block's override mask to the render state it controls and to the value
// expected there. The values are repeated by hand in fill(), so a change in one place needs the
// same change in the other.
struct MaskedState {
  uint32_t bit;
  unsigned state;
  unsigned value;  // the block's value
};
// The table's order; values differ from the defaults and from each other where the state allows.
const MaskedState kMasked[] = {
    {FRSBLOCK_BLENDMODE, BDRENDERSTATE_BLENDMODE, 3},
    {FRSBLOCK_BLENDING, BDRENDERSTATE_BLENDING, 0},
    {FRSBLOCK_ALPHATEST, BDRENDERSTATE_ALPHATEST, 4},
    {FRSBLOCK_STATE0, BDRENDERSTATE_NONE, 9},
    {FRSBLOCK_CULL, BDRENDERSTATE_CULL, 2},
    {FRSBLOCK_FOG, BDRENDERSTATE_FOG, 1},
    {FRSBLOCK_STATE14, BDRENDERSTATE_UNUSED14, 6},
    {FRSBLOCK_COLOURWRITE, BDRENDERSTATE_COLOURWRITE, 2},
    {FRSBLOCK_LIGHTING, BDRENDERSTATE_LIGHTING, 1},
    {FRSBLOCK_FILTER, BDRENDERSTATE_TEXTUREFILTER, 1},
    {FRSBLOCK_WRAP, BDRENDERSTATE_TEXTUREWRAP, 0},
    {FRSBLOCK_ORTHOOBJECTMATRIX, BDRENDERSTATE_ORTHOOBJECTMATRIX, 1},
    {FRSBLOCK_DEPTHWRITE, BDRENDERSTATE_DEPTHWRITE, 0},
    {FRSBLOCK_DEPTHCOMPARE, BDRENDERSTATE_DEPTHCOMPARE, 5},
};

// Writes the values kMasked expects. The stage enable has no row there, because it is read back
// through a parameter and is checked on its own.
void fill(TFRenderStateBlockValues& v) {
  v.blendMode = 3;
  v.blending = 0;
  v.alphaTest = 4;
  v.state0 = 9;
  v.cull = 2;
  v.fog = 1;
  v.state14 = 6;
  v.colourWrite = 2;
  v.lighting = 1;
  v.filter = 1;
  v.wrap = 0;
  v.orthoObjectMatrix = 1;
  v.depthWrite = 0;
  v.depthCompare = 5;
  v.stageEnable = 0;
}

// All values are filled in at once and only the mask changes, so a state that moves without its
// bit shows up. With only the cull bit set, for instance, cull has to read 2 and every other state
// its earlier value.
TEST_F(RenderStateBlockTest, OnlyTheMaskedStatesAreSetFromTheirValues) {
  fill(*block->Values());
  for (const MaskedState& m : kMasked) {
    SCOPED_TRACE(m.state);
    // Without this reset the value set for the previous bit would still be in place and would
    // count as the starting value of this round.
    bSetDefaultRenderStates();
    unsigned before[BDRENDERSTATE_COUNT];
    for (unsigned s = 0; s < BDRENDERSTATE_COUNT; ++s) before[s] = bdGetRenderState(s, nullptr);
    block->Values()->overrideMask = m.bit;
    frSetRenderStateBlock(block);
    for (unsigned s = 0; s < BDRENDERSTATE_COUNT; ++s)
      EXPECT_EQ(bdGetRenderState(s, nullptr), s == m.state ? m.value : before[s]) << "state " << s;
  }
  // The stage enable names stage 0 and carries the block's byte as the parameter.
  bSetDefaultRenderStates();
  block->Values()->overrideMask = FRSBLOCK_STAGEENABLE;
  frSetRenderStateBlock(block);
  // Starts at 1 so that the 0 expected below must have been written by the call and cannot be left
  // over.
  unsigned param = 1;
  EXPECT_EQ(bdGetRenderState(BDRENDERSTATE_TEXTURESTAGE, &param), 0u);
  EXPECT_EQ(param, 0u);
  // Nothing overridden: nothing sent.
  block->Values()->overrideMask = 0;
  EXPECT_TRUE(callsOfBlock().empty());
}

TEST_F(RenderStateBlockTest, TheStatesGoOutInTheTablesOrder) {
  // With the values the states already hold, each state's calls do not depend on the others.
  bSetDefaultRenderStates();
  TFRenderStateBlockValues& v = *block->Values();
  // The states are read before the first callsOfBlock(), which invalidates them. The casts narrow
  // to the block's signed fields, some of them 8 bits wide, so the values have to fit there.
  // state0 and state14 are not assigned and keep what the new instance holds.
  v.blendMode = int32_t(bdGetRenderState(BDRENDERSTATE_BLENDMODE, nullptr));
  v.blending = int8_t(bdGetRenderState(BDRENDERSTATE_BLENDING, nullptr));
  v.alphaTest = int32_t(bdGetRenderState(BDRENDERSTATE_ALPHATEST, nullptr));
  v.cull = int32_t(bdGetRenderState(BDRENDERSTATE_CULL, nullptr));
  v.fog = int8_t(bdGetRenderState(BDRENDERSTATE_FOG, nullptr));
  v.colourWrite = int8_t(bdGetRenderState(BDRENDERSTATE_COLOURWRITE, nullptr));
  v.lighting = int8_t(bdGetRenderState(BDRENDERSTATE_LIGHTING, nullptr));
  v.filter = int32_t(bdGetRenderState(BDRENDERSTATE_TEXTUREFILTER, nullptr));
  v.wrap = int32_t(bdGetRenderState(BDRENDERSTATE_TEXTUREWRAP, nullptr));
  v.orthoObjectMatrix = int8_t(bdGetRenderState(BDRENDERSTATE_ORTHOOBJECTMATRIX, nullptr));
  v.depthWrite = int8_t(bdGetRenderState(BDRENDERSTATE_DEPTHWRITE, nullptr));
  v.depthCompare = int32_t(bdGetRenderState(BDRENDERSTATE_DEPTHCOMPARE, nullptr));
  std::vector<std::string> oneByOne;
  // Applying one bit at a time in kMasked order gives the call list that the combined mask has to
  // reproduce. If the block sent two states with differing calls in another order, the two lists
  // would differ.
  for (const MaskedState& m : kMasked) {
    v.overrideMask = m.bit;
    for (const std::string& call : callsOfBlock()) oneByOne.push_back(call);
  }
  // Two empty lists would compare equal and prove nothing.
  ASSERT_FALSE(oneByOne.empty());
  uint32_t all = 0;
  for (const MaskedState& m : kMasked) all |= m.bit;
  v.overrideMask = all;
  EXPECT_EQ(callsOfBlock(), oneByOne);
}

// The lookup answers null both for a class of another kind and for a null class, so callers can
// test the result without checking first. The copy is destroyed separately from the instance it
// came from, which TearDown still needs.
TEST_F(RenderStateBlockTest, OnlyRenderStateClassesAreBlocks) {
  CFEntityClass* plain = fCreateEntityClass(&kPlain);
  EXPECT_EQ(fRenderStateBlockOf(plain), nullptr);
  EXPECT_EQ(fRenderStateBlockOf(nullptr), nullptr);
  fDestroyEntityClass(plain);
  // A private copy is a block too.
  CFEntityClass* copy = instance->ReplicateEntityClass();
  EXPECT_NE(fRenderStateBlockOf(copy), nullptr);
  fDestroyEntityClass(copy);
  // A null block has to be accepted; the test passes here simply by returning.
  frSetRenderStateBlock(nullptr);
}

}  // namespace

namespace {

// ---- drawing the visible list ----

std::vector<std::string> gTrace;

// Logs the pass and the layer of each draw, so "node 3" is a midground draw in layer 3. The
// overrides do not call the base class, which leaves the trace as the only effect of drawing such
// a node.
class TracedNode : public CFWorldNodeAdvanced {
 public:
  TracedNode() : CFWorldNodeAdvanced(FNODETYPE_PROP, 0) {}
  void Render_Background(TFRoomViewInfo*) override { gTrace.push_back("background " + std::to_string(drawLayers[0])); }
  void Render_Midground(TFRoomViewInfo*) override { gTrace.push_back("node " + std::to_string(drawLayers[1])); }
  void PreRender() override { gTrace.push_back("prerender"); }
};

// The data pointer has to be a terminated string that lives as long as the row does. The tests
// pass string literals and cast away const only to fit the void pointer; nothing writes through
// it.
void traceCallback(CFMode_World*, void* data) { gTrace.push_back(static_cast<const char*>(data)); }

struct DrawTest : WorldTest {
  void SetUp() override {
    WorldTest::SetUp();
    gTrace.clear();
    sector = addSector("s");
    // Nodes of a sector without this flag are not visited, so every drawing test depends on it.
    sector->sectorFlags |= FSECTOR_VISIBLE;
    world->visibleList = fCreateVisibleList(FWORLD_VISIBLELISTSIZE);
    world->inViewSectorList = fCreateVisibleList(FWORLD_INVIEWSECTORS);
    ASSERT_NE(world->visibleList, nullptr);
  }
  /// A shown node ahead of the default view, drawn in the midground at layer.
  TracedNode* node(int layer, float z = 100.0f) {
    auto* n = bkNew(0x100D) TracedNode();
    n->nodeFlags |= FNODE_SHOWN | FNODE_ENABLED;
    n->currentTransform = bkNew(0x100D) CFTransform(0);
    // Positive z lies in front of the default view and negative z behind it.
    n->currentTransform->position[2] = z;
    n->boundingRadius = 1.0f;
    n->drawLayers[FRENDERPASS_MIDGROUND] = static_cast<int8_t>(layer);
    sector->AttachSiblingNode(n, nullptr);
    // The second argument is the mask of flags to change. Naming all four here leaves the
    // midground as the only one of them set, whereas later calls with a one-flag mask add to it.
    n->SetPollingFlags(FPOLL_MIDGROUND, FPOLL_BACKGROUND | FPOLL_MIDGROUND | FPOLL_FOREGROUND | FPOLL_EXTRA);
    return n;
  }
  std::vector<std::string> draw() {
    gTrace.clear();
    world->TestVisibility();
    world->RenderNodes();
    return gTrace;
  }
  CFWorldSector* sector = nullptr;
};

// A before row runs ahead of the first node whose layer is not lower than its own, and an after
// row runs once the nodes up to its layer are done. Rows still waiting when the nodes run out run
// at the end. The exact flag adds the demand that a node of that very layer is drawn: a before row
// of layer 5 runs between nodes 3 and 7, but with the exact flag it runs only if there is a node
// 5.
TEST_F(DrawTest, CallbacksRunBetweenTheLayersTheyNeighbour) {
  struct Row {
    int layer;
    int flags;
    const char* name;
  };
  struct Case {
    const char* what;
    std::vector<Row> rows;  // added in this order
    std::vector<int> layers;
    std::vector<std::string> trace;
  };
  constexpr int B = FRENDERCALLBACK_BEFORE, A = FRENDERCALLBACK_AFTER, X = FRENDERCALLBACK_EXACT;
  const Case cases[] = {
      {"before runs between lower and higher nodes", {{5, B, "cb"}}, {3, 7}, {"node 3", "cb", "node 7"}},
      {"exact before without nodes of its layer", {{5, B | X, "cb"}}, {3, 7}, {"node 3", "node 7"}},
      {"exact before next to its layer", {{5, B | X, "cb"}}, {3, 5}, {"node 3", "cb", "node 5"}},
      {"after runs after its layer", {{5, A, "cb"}}, {5, 7}, {"node 5", "cb", "node 7"}},
      {"after with only lower nodes runs at the end", {{5, A, "cb"}}, {1, 3}, {"node 1", "node 3", "cb"}},
      {"exact after with only lower nodes", {{5, A | X, "cb"}}, {3}, {"node 3"}},
      {"exact after next to its layer", {{5, A | X, "cb"}}, {5, 7}, {"node 5", "cb", "node 7"}},
      {"both flags run before and after", {{5, A | B, "cb"}}, {5}, {"cb", "node 5", "cb"}},
      {"before rows of a layer in insertion order", {{5, B, "one"}, {5, B, "two"}}, {3, 7},
       {"node 3", "one", "two", "node 7"}},
      {"a later before row still runs ahead of an after row", {{5, A, "after"}, {5, B, "before"}}, {5},
       {"before", "node 5", "after"}},
      {"before rows with no nodes at all run at the end", {{5, B, "cb"}}, {}, {"cb"}},
      {"rows of several layers", {{9, B, "nine"}, {-2, A, "minus two"}, {4, B, "four"}}, {-2, 4, 9},
       {"node -2", "minus two", "four", "node 4", "nine", "node 9"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case in a sector of its own, the earlier ones out of view.
    sector->sectorFlags &= ~FSECTOR_VISIBLE;
    sector = addSector("case");
    sector->sectorFlags |= FSECTOR_VISIBLE;
    // Empties the table for the next case. The id counter keeps rising, which does not matter
    // because the trace shows names and not ids.
    world->renderCallbackCount = 0;
    for (const Row& r : c.rows)
      world->AddRenderCallback(static_cast<char>(r.layer), traceCallback, const_cast<char*>(r.name),
                               static_cast<char>(r.flags), 0);
    // Added far to near, so that the sort has work to do.
    float z = 500.0f;
    // node() attaches to the current sector, which is why that member was replaced above. Layers 3
    // and 7 land at depths 490 and 480, so the nearer node is still drawn second: layer counts
    // before depth.
    for (int layer : c.layers) node(layer, z -= 10.0f);
    EXPECT_EQ(draw(), c.trace);
  }
}

// Three midground entries and one background entry make the four in the list. Layer 1 goes first
// although it is farther away than the near node of layer 2, and within layer 2 the background
// entry precedes both midground ones.
TEST_F(DrawTest, EntriesDrawInLayerThenKeyOrderAndPassFourDrawsNothing) {
  TracedNode* near = node(2, 50.0f);
  node(1, 300.0f);
  TracedNode* far = node(2, 400.0f);
  far->SetPollingFlags(FPOLL_BACKGROUND, FPOLL_BACKGROUND);
  far->drawLayers[FRENDERPASS_BACKGROUND] = 2;
  near->SetPollingFlags(FPOLL_PRERENDER, FPOLL_PRERENDER);
  // Midground near to far after the background far to near; the pre-render comes first, once.
  EXPECT_EQ(draw(), (std::vector<std::string>{"prerender", "node 1", "background 2", "node 2", "node 2"}));
  EXPECT_TRUE(near->pollingFlags & FPOLL_PRERENDERED);
  ASSERT_EQ(world->visibleList->count, 4);
  // The passes are edited in the finished list and RenderNodes() is called directly, since draw()
  // would run TestVisibility() again and rebuild the entries.
  for (int i = 0; i < world->visibleList->count; ++i) world->visibleList->elements[i].pass = 4;
  gTrace.clear();
  world->RenderNodes();
  EXPECT_TRUE(gTrace.empty());
}

// Asks for 76 nodes more than the 1024 the list holds. The surplus is dropped with a log message,
// and what did fit is still drawn in full.
TEST_F(DrawTest, TheVisibleListNeverFillsPastItsCapacity) {
  for (int i = 0; i < 1100; ++i) node(0, 100.0f + static_cast<float>(i));
  std::vector<std::string> trace;
  const std::string log = LogOf([&] { trace = draw(); });
  EXPECT_EQ(world->visibleList->count, FWORLD_VISIBLELISTSIZE);
  EXPECT_EQ(trace.size(), size_t(FWORLD_VISIBLELISTSIZE));
  EXPECT_NE(log.find("visible list full at 1024 elements"), std::string::npos) << log;
}

// With a radius of 1 the node at -100 reaches no nearer than -99, so it stays wholly behind the
// eye. The second half leaves node 2 untouched and hides it through its sector alone.
TEST_F(DrawTest, ANodeOutsideTheViewIsNotDrawnAndAnInvisibleSectorIsNotVisited) {
  node(1, -100.0f);  // behind the eye
  node(2);
  EXPECT_EQ(draw(), (std::vector<std::string>{"node 2"}));
  sector->sectorFlags &= ~FSECTOR_VISIBLE;
  EXPECT_TRUE(draw().empty());
}

TEST_F(DrawTest, EachEnabledViewportDrawsItsOwnView) {
  // Bit 2 restricts this node to viewport 2, while the other node keeps its default mask and shows
  // in both. The trace therefore reads "node 2" for viewport 0 and then "node 1", "node 2" for
  // viewport 2.
  node(1)->viewportMask = 1u << 2;
  node(2);
  world->state = FWORLDSTATE_RUNNING;
  world->viewportMask = (1u << 0) | (1u << 2);
  gTrace.clear();
  world->Render();
  EXPECT_EQ(gTrace, (std::vector<std::string>{"node 2", "node 1", "node 2"}));
  EXPECT_EQ(world->updatePhase, 11);
  // Without split viewports: one view, viewport 0.
  world->viewportMask = 0;
  gTrace.clear();
  world->Render();
  EXPECT_EQ(gTrace, (std::vector<std::string>{"node 2"}));
  EXPECT_EQ(world->viewportIndex, 0);
  // Only a running world draws.
  world->state = FWORLDSTATE_WAITINGFORPACKAGES;
  gTrace.clear();
  world->Render();
  EXPECT_TRUE(gTrace.empty());
}

class TracedActor : public CFActorResource {
 public:
  TracedActor(std::string label, uint32_t flags) : CFActorResource(0u, 0u, 0, int(flags)), name(std::move(label)) {
    SetTransform(bkNew(0x100D) CFTransform(0));
    transform->Release(FREF_STRONG);  // the actor holds it now
  }
  // Logs the call and then runs the real placement, so that the actor marks checked afterwards
  // come from the normal path.
  void PreparePosition() override {
    gTrace.push_back("place " + name);
    CFActorResource::PreparePosition();
  }
  std::string name;
};

// Hands out a bare pointer and holds no reference, so the actor has to stay alive through each
// call that asks the node for it. The test releases the actors itself.
class ActorNode : public TracedNode {
 public:
  CFActorResource* ActorResource() override { return actor; }
  CFActorResource* actor = nullptr;
};

// PrepForRender() walks the visible list from its end. The cases lie at depths 110 to 160, nearest
// first, so "always" at 140 is placed before "fresh" at 110. An actor already marked as placed is
// not placed again, one that is always placed never gains the marks, and a node of a type that
// owns no actor is passed over.
TEST_F(DrawTest, VisibleActorsArePlacedOrPreparedLastEntryFirst) {
  struct Case {
    const char* name;
    EFWorldNodeType type;
    uint32_t flags;
    bool placed;          // PreparePosition is called
    uint32_t flagsAfter;  // of the two marks
  };
  const uint32_t marks = FACTOR_PLACED | FACTOR_NODES_PREPARED;
  const Case cases[] = {
      {"fresh", FNODETYPE_PROP, 0, true, marks},
      {"placed", FNODETYPE_SIMULATIONOBJECT, FACTOR_PLACED, false, marks},
      {"prepared", FNODETYPE_PROP, marks, false, marks},
      {"always", FNODETYPE_PROP, FACTOR_PLACE_ALWAYS | FACTOR_PREP_NODES_ALWAYS, true, 0},
      {"once", FNODETYPE_PROP, FACTOR_PLACED | FACTOR_PREP_NODES_ONCE, false, FACTOR_PLACED},
      {"not an actor's node", FNODETYPE_REFERENCEPOINT, 0, false, 0},
  };
  std::vector<TracedActor*> actors;
  float z = 100.0f;
  for (const Case& c : cases) {
    auto* n = bkNew(0x100D) ActorNode();
    // The constructor fixes the type to a prop, so the case's own type has to be written over it
    // before visibility is tested.
    n->type = c.type;
    n->nodeFlags |= FNODE_SHOWN | FNODE_ENABLED;
    n->currentTransform = bkNew(0x100D) CFTransform(0);
    n->currentTransform->position[2] = z += 10.0f;  // nearer first in the midground
    n->boundingRadius = 1.0f;
    sector->AttachSiblingNode(n, nullptr);
    n->SetPollingFlags(FPOLL_MIDGROUND, FPOLL_MIDGROUND);
    actors.push_back(bkNew(0x100D) TracedActor(c.name, c.flags));
    n->actor = actors.back();
  }
  gTrace.clear();
  world->TestVisibility();
  world->PrepForRender();
  EXPECT_EQ(gTrace, (std::vector<std::string>{"place always", "place fresh"}));
  // Actors were added in case order, so the index pairs each one with its case even though they
  // were visited in reverse.
  for (size_t i = 0; i < actors.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(actors[i]->actorFlags & marks, cases[i].flagsAfter);
    actors[i]->Release();
  }
}

// The callback is added to show that it is skipped as well. With an empty list it would still run
// at the end, but with no list nothing does.
TEST_F(DrawTest, AWorldWithoutAVisibleListDrawsNothing) {
  node(1);
  world->AddRenderCallback(0, traceCallback, const_cast<char*>("cb"), FRENDERCALLBACK_BEFORE, 0);
  fFreeVisibleList(world->visibleList);
  // Cleared along with the free, so that the world does not go on to use the released list.
  world->visibleList = nullptr;
  EXPECT_TRUE(draw().empty());
}

}  // namespace
