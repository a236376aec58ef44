// The engine's script verbs, each case a text action-list snippet (or a
// function's parameters) parsed by the world, fixed up and run against nodes
// of a small world that the mode stack polls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include "framework/CFClassRegistry.h"
#include "framework/CFController.h"
#include "framework/CFDisplayContext.h"
#include "framework/CFLightingContext.h"
#include "framework/CFModeStack.h"
#include "framework/CFSoundContext.h"
#include "framework/CFSoundResource.h"
#include "framework/CFStreamHandler.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "actor/actor.h"
#include "actor/actorinstance.h"
#include "actor/animevent.h"
#include "input/channelMap.h"
#include "kernel/crc.h"
#include "kernel/event.h"
#include "kernel/random.h"
#include "simulation/body.h"
#include "sound/reverb.h"
#include "framework/CFResourceHandler.h"
#include "world/fNodeFactories.h"
#include "simulation/nodes/CFWorldNodeJoint.h"
#include "simulation/simulation.h"
#include "simulation/systems/body_controller.h"
#include "simulation/systems/simulation_system.h"
#include "tests/support/fake_lights.h"
#include "tests/support/fake_standard_nodes.h"
#include "tests/world/world_fixture.h"
#include "tools/world_writer_spline.h"
#include "nodes/CFWorldNodeAudioStreamEmitter.h"
#include "nodes/CFWorldNodeCamera.h"
#include "nodes/CFWorldNodeController.h"
#include "nodes/CFWorldNodeEffect.h"
#include "nodes/CFWorldNodeGroup.h"
#include "nodes/CFWorldNodeProp.h"
#include "nodes/CFWorldNodeSpline.h"
#include "nodes/CFWorldNodeStringOverlay.h"
#include "nodes/CFWorldNodeTrigger.h"
#include "nodes/fStandardNodeVerbs.h"
#include "simulation/nodes/fSimulationVerbs.h"
#include "world/CFWorldNodeCondition.h"
#include "world/CFWorldNodeRoom.h"
#include "world/fAnimationEvents.h"
#include "world/fEngineVerbs.h"

namespace {

// The tables join the engine's, the standard nodes' and the simulation's rows, so these tests also
// notice a verb missing from any of the three.
constinit const TFSimpleVerbTable kFunctions =
    fBuildVerbTable(fEngineFunctionRows, fStandardNodeFunctionRows, fSimulationFunctionRows);
constinit const TFSimpleVerbTable kActions =
    fBuildVerbTable(fEngineActionRows, fStandardNodeActionRows, fSimulationActionRows);

// An action that holds a nested action list, for the nesting limit.
struct TNestParameters {
  // Head of the nested list; the layout below describes it as an action list, which makes the
  // parser recurse into it.
  CFActionListEntry* list;
};
constexpr TFValueDescriptor kNestValues[] = {fValueActionList(offsetof(TNestParameters, list))};
constexpr TFValueLayout kNestLayout{kNestValues, 1, sizeof(TNestParameters)};
// Exists only so that the nesting test has a verb that takes nothing but a list; its action does
// nothing when run.
class CFTestNest : public TFActionEntryWith<TNestParameters, kNestLayout> {};
int faTestNest(CFFunctionActionParms*) { return 1; }
CFFunctionActionParms* PbfTestNest() { return bkNew(0x100D) CFTestNest(); }
constexpr TFSimpleVerbRow kNestRows[] = {fVerbRow("Test Nest", faTestNest, PbfTestNest)};
constinit const TFSimpleVerbTable kNestActions = fBuildVerbTable(kNestRows);

// Lower-cases before hashing, so node and resource names match in any letter case. Names that are
// compared as written, such as stream groups, are hashed with bkStringCRC instead.
uint32_t crcOf(const std::string& name) { return bkStringLwrCRC(name.c_str(), 0); }

// "@name" becomes the name's CRC as a hex word; every other word is passed as it is.
std::string expand(const std::string& parameters, int* count) {
  std::istringstream in(parameters);
  std::string word, out;
  *count = 0;
  while (in >> word) {
    if (word[0] == '@') {
      char hex[16];
      // Ten characters and the terminator, which fits the 16: "0x" and eight digits.
      std::snprintf(hex, sizeof hex, "0x%08x", crcOf(word.substr(1)));
      word = hex;
    }
    out += word + " ";
    ++*count;
  }
  return out;
}

// By name: a renamed verb keeps the key of its former name.
const TFSimpleVerbRow* rowOf(const char* verb, bool function) {
  const TFSimpleVerbTable& table = function ? kFunctions : kActions;
  // Entry 0 is not a verb, so the search starts at 1, as do the other loops over these tables.
  for (uint32_t i = 1; i < table.count; ++i)
    if (std::strcmp(table.rows[i].name, verb) == 0) return &table.rows[i];
  return nullptr;
}

// One action-list entry, run at once, once, with its own layout signature.
std::string entryText(const char* verb, const std::string& parameters) {
  const TFSimpleVerbRow* row = rowOf(verb, false);
  // An unknown verb gives no text at all, so the caller's list comes up one entry short and the
  // mistake shows in the parse or in a null check.
  if (!row) return "";
  // The signature is set by the block's constructor and not kept in the row, so a block is made
  // just to read it.
  CFFunctionActionParms* probe = row->factory();
  const uint32_t signature = probe->layoutSignature;
  delete probe;
  int count = 0;
  const std::string values = expand(parameters, &count);
  char head[96];
  // The number before the signature counts the signature too: "@n 1 0 0 1" is five values and is
  // written as 6.
  std::snprintf(head, sizeof head, "0x%08x 0 0 0 0 1 0 0 %d 0x%08x ", row->key, count + 1, signature);
  return head + values + "\n";
}

// A world with one sector "s" on a mode stack, with the verb tables registered. The lists and
// blocks the helpers parse belong to the fixture, which frees them in TearDown, so tests must not
// free them without taking them out of the vectors.
struct Verbs : WorldTest {
  void SetUp() override {
    WorldTest::SetUp();
    frSetVerbRegistries(&kFunctions, &kActions);
    stack = new CFModeStack();
    // The verbs find the world to act on through this global stack and its current mode, not
    // through the parser's world.
    feModeStack = stack;
    stack->currentMode = world;
    world->world = world;
    sector = addSector("s");
    // Some tests choose the random generator's state; it is put back in TearDown so that they
    // don't influence others.
    savedSeed = bHoldRand;
  }
  void TearDown() override {
    // Lists and blocks go first, while the nodes they were resolved against and the world itself
    // are still there.
    for (CFActionListEntry* list : lists) frFreeActionList(list);
    for (CFFunctionActionParms* block : blocks) {
      block->FreeData();
      delete block;
    }
    lists.clear();
    blocks.clear();
    while (sector->topLevelRing) sector->topLevelRing->Delete();
    // The stack only borrowed the world and whatever modes a test queued, so it is emptied before
    // it is deleted.
    stack->currentMode = nullptr;
    stack->count = 0;
    stack->queueCount = 0;
    delete stack;
    feModeStack = nullptr;
    world->soundContext = nullptr;
    fCurrentActionNode = nullptr;
    bHoldRand = savedSeed;
    // RigidBodies sets a frame of no time; without this the tests after it would run with it.
    CFSystem::deltaT60ths = 1.0f;
    frSetVerbRegistries(nullptr, nullptr);
    WorldTest::TearDown();
  }
  /// Names the node, gives it transforms (a moving current one) and puts it in the world, under parent if given.
  template <class Node>
  Node* add(Node* node, const char* name, CFWorldNode* parent = nullptr) {
    // The name has to be set before the node is attached and the search tree balanced, because
    // scripts find the node by this CRC.
    node->nameCrc = crcOf(name);
    // Tests cast currentTransform to CFMovingTransform to read its motion. That cast holds only
    // because every node added here gets a moving one; nextTransform is a plain transform.
    node->currentTransform = bkNew(0x100D) CFMovingTransform(FTRANSFORM_MOVING);
    node->nextTransform = bkNew(0x100D) CFTransform(0);
    if (parent) {
      node->ReattachNode(parent, nullptr);
    } else {
      sector->AttachSiblingNode(node, nullptr);
    }
    // Done after every addition, so a script parsed next can resolve the new node by name.
    world->BalanceBinarySearchTree();
    return node;
  }
  CFWorldNode* add(const char* name, CFWorldNode* parent = nullptr) {
    return add(bkNew(0x100D) CFWorldNode(FNODETYPE_NODE, 0), name, parent);
  }
  /// A spline node of one straight segment, 1000 long along +x from the origin: distance d is at x = d.
  CFWorldNodeSpline* path(const char* name) {
    tools::WorldSplineRecord r;
    r.splineLength = 1000.0f;
    // Knot 0 stays at the origin and knot 1 is at x = 1000. A length of 1000 also makes a
    // per-mille position equal to a distance, which FollowingASpline uses.
    r.knots.resize(2);
    r.knots[1].position[0] = 1000.0f;
    tools::WorldSplineSegment straight;
    straight.controlPoint1[0] = 1000.0f;
    straight.length = 1000.0f;
    r.segments = {straight};
    tools::WorldScriptWriter w;
    w.node(tools::WorldNodeRecord{}).advanced(tools::WorldAdvancedRecord{});
    tools::writeSpline(w, r);
    // Kept in a member because fBeginScript is given a pointer and a size; the text must stay in
    // place while the parser reads it.
    script = w.text();
    world->fBeginScript(script.data(), script.size());
    // Set by hand after fBeginScript, since the snippet is a bare node record; list() does the
    // same for its entries.
    world->version = 124;
    auto* spline = add(static_cast<CFWorldNodeSpline*>(NodeFactory_CFWorldNodeSpline()), name);
    spline->ParseNode(world);
    EXPECT_FALSE(world->fFailed());
    // Must come before any verb uses the spline, as it does for every parsed node.
    spline->PostLoadFixup(world, 0);
    return spline;
  }
  /// Parses the entries (lines of "verb parameters"), fixes them up and returns the list.
  CFActionListEntry* list(const std::vector<std::pair<const char*, std::string>>& entries) {
    std::string text = "# verbs\n";
    for (const auto& [verb, parameters] : entries) text += entryText(verb, parameters);
    script.assign(text.begin(), text.end());
    world->fBeginScript(script.data(), script.size());
    world->version = 124;
    // The parser is told how many entries to read, so each pair must have produced one line of
    // text.
    CFActionListEntry* head = world->fParseActionList(static_cast<int>(entries.size()));
    EXPECT_FALSE(world->fFailed()) << text << world->fNumberFault();
    // Node names are resolved here, so nodes a verb refers to have to be added before list() or
    // run() is called. The exceptions are verbs that look their node up again when they run.
    fPostLoadFixupActionList(head, world);
    lists.push_back(head);
    return head;
  }
  /// Runs one action now.
  void run(const char* verb, const std::string& parameters, CFWorldNode* runner = nullptr) {
    CFActionListEntry* head = list({{verb, parameters}});
    ASSERT_NE(head, nullptr) << verb;
    // Set on every run, to null unless a runner is given, so a node left from an earlier run can't
    // be taken for the one whose list is running.
    fCurrentActionNode = runner;
    frExecCompleteActionList(head);
  }
  /// A function's block, parsed from its parameters and fixed up; evaluate it with call().
  CFFunctionActionParms* function(const char* verb, const std::string& parameters) {
    const TFSimpleVerbRow* row = rowOf(verb, true);
    EXPECT_NE(row, nullptr) << verb;
    if (!row) return nullptr;
    int count = 0;
    // Only the values are written, without key, schedule or signature: the block is made from the
    // row and parses its parameters directly.
    const std::string text = "# f\n" + expand(parameters, &count);
    script.assign(text.begin(), text.end());
    world->fBeginScript(script.data(), script.size());
    CFFunctionActionParms* block = row->factory();
    block->Parse(world);
    block->PostLoadFixup(world);
    // Kept even if a check fails later, so that TearDown frees its data.
    blocks.push_back(block);
    return block;
  }
  // Can be repeated on one block, which matters for functions that remember something between
  // calls, such as the last side of a plane. The verb name must be known, as the row is used
  // unchecked.
  int call(const char* verb, CFFunctionActionParms* block) { return rowOf(verb, true)->implementation(block); }
  // Makes a new block every time, so nothing is remembered from one evaluation to the next.
  int evaluate(const char* verb, const std::string& parameters) { return call(verb, function(verb, parameters)); }

  CFModeStack* stack = nullptr;
  CFWorldSector* sector = nullptr;
  std::vector<uint8_t> script;
  std::vector<CFActionListEntry*> lists;
  std::vector<CFFunctionActionParms*> blocks;
  unsigned int savedSeed = 0;
};


// The generator state whose next output is r: the next state is r << 16 (r below 2^15).
unsigned int seedFor(unsigned int r) {
  // The generator computes state * 214013 + 2531011 and outputs bits 16 to 30. An odd number is
  // its own inverse modulo 8, so the start has 3 correct bits; each round doubles them, and 6, 12,
  // 24, 48 pass 32 before the fifth.
  unsigned int inverse = 214013u;  // Newton's iteration for the inverse modulo 2^32
  for (int i = 0; i < 5; ++i) inverse *= 2u - 214013u * inverse;
  // Solves state * 214013 + 2531011 = r << 16. For r = 1 the next state is 65536, and 65536 >> 16
  // gives back 1. Unsigned arithmetic makes the wrap-around well defined.
  return ((r << 16) - 2531011u) * inverse;
}

// Every case gets a fresh node "n" and an emptied sector. The optional setup prepares it, the verb
// runs once through a real parse and fix-up, and check looks at the result, mostly in the next
// transform, which is where these verbs write a pose.
TEST_F(Verbs, NodesAndMotion) {
  struct Case {
    const char* name;
    const char* verb;
    std::string parameters;
    std::function<void(Verbs&, CFWorldNode*)> setup;
    std::function<void(Verbs&, CFWorldNode*)> check;
  };
  // The sine and cosine of 45 degrees, half of the quarter turn, as a quaternion holds the half
  // angle.
  const float s45 = std::sqrt(0.5f);
  const Case cases[] = {
      {"move (1, 0, 0) relative on a node turned 90 degrees about y goes along its own x", "faMoveNode",
       "@n 1 0 0 1",
       [&](Verbs&, CFWorldNode* n) {
         // Order x, y, z, w: a turn of 90 degrees about y.
         const float q[4] = {0.0f, s45, 0.0f, s45};
         std::memcpy(n->currentTransform->rotation, q, sizeof q);
       },
       [](Verbs&, CFWorldNode* n) {
         const float* p = n->nextTransform->position;
         EXPECT_NEAR(p[0], 0.0f, 1e-5f);
         EXPECT_NEAR(p[1], 0.0f, 1e-5f);
         // The node's own x axis now lies along z. The sign depends on the turning direction and
         // is left open; what counts is that nothing stays on x.
         EXPECT_NEAR(std::fabs(p[2]), 1.0f, 1e-5f);
         EXPECT_TRUE(n->nextTransform->flags & FTRANSFORM_CHANGED);
       }},
      {"move without the flag adds the offset as given", "faMoveNode", "@n 1 2 3 0", nullptr,
       [](Verbs&, CFWorldNode* n) {
         EXPECT_EQ(n->nextTransform->position[0], 1.0f);
         EXPECT_EQ(n->nextTransform->position[2], 3.0f);
       }},
      {"rotate (0, 90, 0) turns a quarter about y", "faRotateNode", "@n 0 90 0 0 0", nullptr,
       [](Verbs&, CFWorldNode* n) {
         const float* q = n->nextTransform->rotation;
         // Compared by size only, because a quaternion and its negative are the same rotation. The
         // tolerance is wider than for the zero components below.
         EXPECT_NEAR(std::fabs(q[1]), std::sqrt(0.5f), 2e-3f);
         EXPECT_NEAR(std::fabs(q[3]), std::sqrt(0.5f), 2e-3f);
         EXPECT_NEAR(q[0], 0.0f, 1e-5f);
         EXPECT_NEAR(q[2], 0.0f, 1e-5f);
       }},
      {"velocity (60, 0, 0) is 1 unit per 1/60 s", "faSetVelocity", "@n 60 0 0 0", nullptr,
       [](Verbs&, CFWorldNode* n) {
         // Row 0 of motion is the linear velocity, in units per 1/60 s, while scripts give units
         // per second: 60 / 60 = 1.
         const float* v = static_cast<CFMovingTransform*>(n->currentTransform)->motion[0];
         EXPECT_FLOAT_EQ(v[0], 1.0f);
         EXPECT_EQ(v[1], 0.0f);
       }},
      {"scale relative (2, 2, 2) of (1, 1, 1) is (2, 2, 2) with the has-scale bit", "faScaleNode", "@n 2 2 2 0",
       nullptr,
       [](Verbs&, CFWorldNode* n) {
         // Any component would do, but the bit has to be set on both transforms, or the scale
         // would be dropped when one of them is read without it.
         EXPECT_EQ(n->nextTransform->scale[1], 2.0f);
         EXPECT_TRUE(n->nextTransform->flags & FTRANSFORM_HAS_SCALE);
         EXPECT_TRUE(n->currentTransform->flags & FTRANSFORM_HAS_SCALE);
       }},
      {"scale absolute (1, 1, 1) clears the next transform's has-scale bit", "faScaleNode", "@n 1 1 1 1",
       [](Verbs&, CFWorldNode* n) { n->nextTransform->flags |= FTRANSFORM_HAS_SCALE; },
       [](Verbs&, CFWorldNode* n) { EXPECT_FALSE(n->nextTransform->flags & FTRANSFORM_HAS_SCALE); }},
      {"copy orientation takes the source's current one", "faCopyOrientation", "@n @other",
       [](Verbs& t, CFWorldNode*) {
         CFWorldNode* other = t.add("other");
         // Changed on the source's current transform only, so a verb that read the source's next
         // one would leave 0 here.
         other->currentTransform->rotation[1] = 0.5f;
       },
       [](Verbs&, CFWorldNode* n) { EXPECT_EQ(n->nextTransform->rotation[1], 0.5f); }},
      {"enable and show", "faEnableNode", "@n 1", nullptr,
       [](Verbs&, CFWorldNode* n) { EXPECT_TRUE(n->nodeFlags & FNODE_ENABLED); }},
      {"the action-list flag", "faEnableActionList", "@n 1", nullptr,
       [](Verbs&, CFWorldNode* n) { EXPECT_TRUE(n->nodeFlags & FNODE_RUNACTIONLIST); }},
      {"a flag of 0 hides", "faShowNode", "@n 0",
       [](Verbs&, CFWorldNode* n) { n->nodeFlags |= FNODE_SHOWN; },
       [](Verbs&, CFWorldNode* n) { EXPECT_FALSE(n->nodeFlags & FNODE_SHOWN); }},
      {"counter 2 and another's 5 give 7", "faSetNodeCounter", "@n @other 2",
       [](Verbs& t, CFWorldNode*) { t.add("other")->counter = 5; },
       [](Verbs&, CFWorldNode* n) { EXPECT_EQ(n->counter, 7); }},
      {"counter 2 without a source is 2", "faSetNodeCounter", "@n @nowhere 2",
       [](Verbs&, CFWorldNode* n) { n->counter = 9; }, [](Verbs&, CFWorldNode* n) { EXPECT_EQ(n->counter, 2); }},
      {"enable 2 stops the action list: only the low bit counts", "faEnableActionList", "@n 2",
       [](Verbs&, CFWorldNode* n) { n->nodeFlags |= FNODE_RUNACTIONLIST; },
       [](Verbs&, CFWorldNode* n) { EXPECT_FALSE(n->nodeFlags & FNODE_RUNACTIONLIST); }},
      {"user flag bit 11 is the action-list flag", "faSetUserFlag", "@n 11 1", nullptr,
       [](Verbs&, CFWorldNode* n) { EXPECT_EQ(n->nodeFlags, uint32_t(FNODE_RUNACTIONLIST)); }},
      {"user flag bit 75 changes nothing: numbers past the word are ignored, not wrapped", "faSetUserFlag",
       "@n 75 1", nullptr, [](Verbs&, CFWorldNode* n) { EXPECT_EQ(n->nodeFlags, 0u); }},
      {"scale relative (2, 2, 2) twice is four times", "faScaleNode", "@n 2 2 2 0",
       [](Verbs& t, CFWorldNode* n) {
         // The first of two runs. The second is the case's own, and it multiplies the current
         // scale of 2 by 2 again.
         t.run("faScaleNode", "@n 2 2 2 0");
         // The node's update would make the next transform current.
         std::memcpy(n->currentTransform->scale, n->nextTransform->scale, sizeof n->nextTransform->scale);
       },
       [](Verbs&, CFWorldNode* n) {
         for (int i = 0; i < 3; ++i) EXPECT_EQ(n->nextTransform->scale[i], 4.0f) << i;
       }},
      {"counter 5 and another's 3 give 8", "faSetNodeCounter", "@n @other 5",
       [](Verbs& t, CFWorldNode*) { t.add("other")->counter = 3; },
       [](Verbs&, CFWorldNode* n) { EXPECT_EQ(n->counter, 8); }},
      {"counters wrap instead of overflowing", "faIncrementNodeCounter", "@n 2147483647",
       [](Verbs&, CFWorldNode* n) { n->counter = 1; },
       [](Verbs&, CFWorldNode* n) { EXPECT_EQ(n->counter, INT32_MIN); }},
      {"pause stops the timer", "faPauseNodeTimer", "@n 1",
       [](Verbs&, CFWorldNode* n) { n->nodeFlags |= FNODE_TIMERRUNS; },
       [](Verbs&, CFWorldNode* n) { EXPECT_FALSE(n->nodeFlags & FNODE_TIMERRUNS); }},
      {"timer set from another's", "faSetNodeTimer", "@n @other 1.5",
       [](Verbs& t, CFWorldNode*) { t.add("other")->timer = 2.0f; },
       [](Verbs&, CFWorldNode* n) { EXPECT_EQ(n->timer, 3.5f); }},
      {"user flag bit 3", "faSetUserFlag", "@n 3 1", nullptr,
       [](Verbs&, CFWorldNode* n) { EXPECT_EQ(n->nodeFlags, 0x8u); }},
      {"user flag bit 40 changes nothing", "faSetUserFlag", "@n 40 1", nullptr,
       [](Verbs&, CFWorldNode* n) { EXPECT_EQ(n->nodeFlags, 0u); }},
      {"user flag bit -1 changes nothing", "faSetUserFlag", "@n -1 0",
       [](Verbs&, CFWorldNode* n) { n->nodeFlags = 0xFFFFFFFFu; },
       [](Verbs&, CFWorldNode* n) { EXPECT_EQ(n->nodeFlags, 0xFFFFFFFFu); }},
      {"a missing node does nothing", "faMoveNode", "@nowhere 1 0 0 0", nullptr,
       [](Verbs&, CFWorldNode* n) { EXPECT_EQ(n->nextTransform->position[0], 0.0f); }},
      {"light colour (100, 20, 50) is kept, scales the ranking by 1 / 100 and colours its source",
       "faSetLightColour", "@lamp 100 20 50 7",
       [](Verbs& t, CFWorldNode*) {
         // Added before the verb runs, since run() resolves "@lamp" during its fix-up.
         auto* lamp = t.add(bkNew(0x100D) FakeLightNode("lamp"), "lamp");
         lamp->lightSource = bkNew(0x100D) CFLightsource();  // the node's reference, released with it
       },
       [](Verbs& t, CFWorldNode*) {
         // Looked up by name because check is only handed the node "n", which plays no part in
         // this case.
         auto* lamp = static_cast<CFWorldNodeLightBase*>(t.world->FindNodeByCrc(crcOf("lamp"), nullptr, 0));
         EXPECT_EQ(lamp->red, 100);
         EXPECT_EQ(lamp->green, 20);
         EXPECT_EQ(lamp->blue, 50);
         // 1 / 100. The black case further down expects 1 instead, as there is nothing to divide
         // by.
         EXPECT_FLOAT_EQ(lamp->intensityScale, 0.01f);
         EXPECT_EQ(lamp->lightSource->colour[0], 100);
         EXPECT_EQ(lamp->lightSource->colour[1], 20);
         EXPECT_EQ(lamp->lightSource->colour[2], 50);
       }},
      {"light colour black keeps an intensity scale of 1; a light without a source only keeps it",
       "faSetLightColour", "@lamp 0 0 0 0",
       [](Verbs& t, CFWorldNode*) { t.add(bkNew(0x100D) FakeLightNode("lamp"), "lamp")->intensityScale = 0.5f; },
       [](Verbs& t, CFWorldNode*) {
         // This lamp was given no light source, so the verb must store the colour in the node
         // without following a null pointer.
         auto* lamp = static_cast<CFWorldNodeLightBase*>(t.world->FindNodeByCrc(crcOf("lamp"), nullptr, 0));
         EXPECT_EQ(lamp->red, 0);
         EXPECT_FLOAT_EQ(lamp->intensityScale, 1.0f);
       }},
      {"light colour on a node that is no light does nothing", "faSetLightColour", "@n 100 20 50 0", nullptr,
       [](Verbs&, CFWorldNode* n) { EXPECT_EQ(n->nodeFlags, 0u); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CFWorldNode* n = add("n");
    // Has to come before run(): the nodes a setup adds are resolved when the verb's entry is fixed
    // up.
    if (c.setup) c.setup(*this, n);
    run(c.verb, c.parameters);
    c.check(*this, n);
    while (sector->topLevelRing) sector->topLevelRing->Delete();
  }
}

// The same pattern as NodesAndMotion for functions, where the answer itself is the result. The
// cases lean on the edges: missing nodes, equal values, comparison codes that do not exist and bit
// numbers outside 0 to 31.
TEST_F(Verbs, Functions) {
  struct Case {
    const char* name;
    const char* verb;
    std::string parameters;
    std::function<void(Verbs&, CFWorldNode*)> setup;
    int result;
  };
  auto condition = [](int32_t state) {
    // Captures the state by value; the setup runs long after the outer lambda has returned.
    return [state](Verbs& t, CFWorldNode*) { t.add(bkNew(0x100D) CFWorldNodeCondition(0), "c")->state = state; };
  };
  // Builds a setup that stores one counter value, so the rows on both sides of the limit, 9, 10
  // and 11 against 10, differ only in this number.
  auto counter = [](int32_t value) { return [value](Verbs&, CFWorldNode* n) { n->counter = value; }; };
  const Case cases[] = {
      {"a node exists", "ffNodeExists", "@n", nullptr, 1},
      {"a sector's name counts", "ffNodeExists", "@s", nullptr, 1},
      {"no such name", "ffNodeExists", "@nowhere", nullptr, 0},
      {"enabled", "ffNodeEnabled", "@n", [](Verbs&, CFWorldNode* n) { n->nodeFlags |= FNODE_ENABLED; }, 1},
      {"visible without a node", "ffNodeVisible", "@nowhere", nullptr, 0},
      {"a condition waiting to re-arm is executing", "ffConditionIsExecuting", "@c", condition(FCONDITION_WAITING), 1},
      {"a condition running its list for the first time is not", "ffConditionIsExecuting", "@c",
       condition(FCONDITION_RUNNING), 0},
      {"counter 10 >= 10", "ffTestNodeCounter", "@n @nowhere 10 2", counter(10), 1},
      {"counter 11 >= 10", "ffTestNodeCounter", "@n @nowhere 10 2", counter(11), 1},
      {"counter 9 >= 10", "ffTestNodeCounter", "@n @nowhere 10 2", counter(9), 0},
      {"comparison 6 never holds", "ffTestNodeCounter", "@n @nowhere 10 6", counter(10), 0},
      {"timer 1.0 < 1.5", "ffTestNodeTimer", "@n @nowhere 1.5 1", [](Verbs&, CFWorldNode* n) { n->timer = 1.0f; }, 1},
      {"timer 1.5 != 1.5 is false", "ffTestNodeTimer", "@n @nowhere 1.5 5", [](Verbs&, CFWorldNode* n) { n->timer = 1.5f; },
       0},
      {"timer comparison 9 is false whatever the values", "ffTestNodeTimer", "@n @nowhere 1.5 9",
       [](Verbs&, CFWorldNode* n) { n->timer = 1.5f; }, 0},
      {"timer 1.0 + another's 0.5 == 1.5", "ffTestNodeTimer", "@n @other 1.0 4",
       [](Verbs& t, CFWorldNode* n) {
         // The left side is the node's own timer, 1.5; the right side is the script's 1.0 plus the
         // other node's 0.5. All three are exact in binary, so == can be tested.
         n->timer = 1.5f;
         t.add("other")->timer = 0.5f;
       },
       1},
      {"user flag bit 22 is the enabled flag", "ffTestUserFlag", "@n 22",
       [](Verbs&, CFWorldNode* n) { n->nodeFlags = FNODE_ENABLED; }, 1},
      {"user flag bit 22 of a disabled node", "ffTestUserFlag", "@n 22",
       [](Verbs&, CFWorldNode* n) { n->nodeFlags = ~uint32_t(FNODE_ENABLED); }, 0},
      {"enabled reads the same bit", "ffNodeEnabled", "@n", [](Verbs&, CFWorldNode* n) { n->nodeFlags = 1u << 22; }, 1},
      {"user flag bit 40 reads false", "ffTestUserFlag", "@n 40",
       [](Verbs&, CFWorldNode* n) { n->nodeFlags = 0xFFFFFFFFu; }, 0},
      {"user flag bit -3 reads false", "ffTestUserFlag", "@n -3",
       [](Verbs&, CFWorldNode* n) { n->nodeFlags = 0xFFFFFFFFu; }, 0},
      {"user flag bit 31", "ffTestUserFlag", "@n 31", [](Verbs&, CFWorldNode* n) { n->nodeFlags = 0x80000000u; }, 1},
      {"a plain node is in no contact", "ffIsInContact", "@n 0 @nowhere", nullptr, 0},
      {"a sector without packages of its own is loaded", "ffIsSectorLoaded", "@s", nullptr, 1},
      {"no sector", "ffIsSectorLoaded", "@nowhere", nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CFWorldNode* n = add("n");
    if (c.setup) c.setup(*this, n);
    // The block is built after the setup, so its references resolve to this round's nodes.
    EXPECT_EQ(evaluate(c.verb, c.parameters), c.result);
    while (sector->topLevelRing) sector->topLevelRing->Delete();
  }
}

// The test searches the world when it runs: a node made after the fix-up is found by its name.
TEST_F(Verbs, NodeExistsFindsANodeMadeAfterLoading) {
  CFFunctionActionParms* exists = function("ffNodeExists", "@late");
  // Nothing is called "late" yet, so both the fix-up and the search find nothing.
  EXPECT_EQ(call("ffNodeExists", exists), 0);
  add("late");
  // Still null after the node was added: the 1 on the next line can only come from a search by
  // name, not from a reference filled in behind the scenes.
  EXPECT_EQ(static_cast<CFFfNodeExists*>(exists)->parameters.node.node, nullptr);
  EXPECT_EQ(call("ffNodeExists", exists), 1);
}

TEST_F(Verbs, DeletingTwiceDeletesOnce) {
  add("n");
  // Both entries are fixed up against the same node, so the second one runs when its target has
  // already gone.
  CFActionListEntry* head = list({{"faDeleteNode", "@n"}, {"faDeleteNode", "@n"}});
  frExecCompleteActionList(head);
  EXPECT_EQ(world->FindNodeByCrc(crcOf("n"), nullptr, 1), nullptr);
  EXPECT_EQ(sector->topLevelRing, nullptr);
  // A block parsed after the deletion must not find the node through the search tree either.
  EXPECT_EQ(evaluate("ffNodeExists", "@n"), 0);
  frExecCompleteActionList(head);  // nothing left to delete
}

TEST_F(Verbs, DeletingTheRunningNodeOrAnAncestorEndsItsList) {
  for (bool ancestor : {false, true}) {
    SCOPED_TRACE(ancestor ? "an ancestor" : "the node itself");
    CFWorldNode* top = add("top");
    // A child of "top", so deleting "top" takes the runner, and with it the running list, away.
    CFWorldNode* runner = add("runner", top);
    CFWorldNode* witness = add("witness");
    // Parsed by hand and not with list(), because the runner owns this list and frees it; the
    // fixture would free it a second time.
    std::string text = "# list\n" + entryText("faDeleteNode", ancestor ? "@top" : "@runner") +
                       entryText("faIncrementNodeCounter", "@witness 1");
    script.assign(text.begin(), text.end());
    world->fBeginScript(script.data(), script.size());
    world->version = 124;
    runner->actionList = world->fParseActionList(2);
    fPostLoadFixupActionList(runner->actionList, world);
    // Update runs a node's list only with this flag, and without it the checks below would test
    // nothing.
    runner->nodeFlags |= FNODE_RUNACTIONLIST;
    runner->Update();  // the list and the node go; nothing after the entry runs
    EXPECT_EQ(world->FindNodeByCrc(crcOf("runner"), nullptr, 1), nullptr);
    // The second entry would have raised this to 1, so 0 shows that the list stopped at the
    // deletion.
    EXPECT_EQ(witness->counter, 0);
    // The global must not keep pointing at the deleted runner.
    EXPECT_EQ(fCurrentActionNode, nullptr);
    while (sector->topLevelRing) sector->topLevelRing->Delete();
  }
}

TEST_F(Verbs, ARoomWhoseEntryListDeletesItIsNotEntered) {
  auto* room = add(bkNew(0x100D) CFWorldNodeRoom(0), "hall");
  CFWorldNode* witness = add("witness");
  std::string text = "# entry\n" + entryText("faDeleteNode", "@hall") + entryText("faIncrementNodeCounter", "@witness 1");
  script.assign(text.begin(), text.end());
  world->fBeginScript(script.data(), script.size());
  world->version = 124;
  // Given to the room, which owns it from here on; it is therefore not added to the fixture's
  // lists.
  room->entryList = world->fParseActionList(2);
  fPostLoadFixupActionList(room->entryList, world);
  // Still answers 1, although the room deleted itself during its entry list and no room becomes
  // current.
  EXPECT_EQ(world->SetCurrentRoom(room), 1);
  EXPECT_EQ(world->currentRoom, nullptr);
  // The entry after the deletion was skipped, as in a node's own list.
  EXPECT_EQ(witness->counter, 0);
}

// Wraps the engine's factory so it can be registered under a class name that no other test uses.
CFWorldNode* makeTestNode() { return NodeFactory_CFWorldNode(); }

// A node is made in the sector named, or else in its parent's; a copy is a child of the parent named (attach 0),
// or else a top-level node of the sector (attach 1).
TEST_F(Verbs, CreatedAndReplicatedNodesGoToTheirParentsOrSectors) {
  // Counts the sector's ring, which is circular: the walk ends when the next sibling is the head
  // again. An empty sector has a null head and gives 0.
  auto topLevel = [this] {
    int count = 0;
    for (CFWorldNode* node = sector->topLevelRing; node;
         node = node->nextSibling == sector->topLevelRing ? nullptr : node->nextSibling) {
      EXPECT_EQ(node->parent, nullptr);
      ++count;
    }
    return count;
  };
  // Writing the old count back below takes the test's factory out of the registry again.
  const int savedFactories = fNoofRegisteredNodeFactories;
  ASSERT_EQ(frRegisterNodeFactory("testmadenode", makeTestNode), 1);  // lower case: its CRC is crcOf's
  CFWorldSector* home = sector;
  CFWorldSector* other = addSector("other");
  // add() places nodes in the fixture's sector, so the member is switched for a moment to put the
  // parent into the other one.
  sector = other;
  CFWorldNode* parent = add("parent");
  sector = home;
  run("faCreateNode", "0x00000000 @testmadenode @parent @nowhere");
  ASSERT_NE(parent->firstChild, nullptr);
  EXPECT_EQ(parent->firstChild->sector, other) << "the parent's sector";
  EXPECT_EQ(parent->firstChild->classNameCrc, crcOf("testmadenode"));
  // The new node went below its parent in the other sector, so the home sector stays empty.
  EXPECT_EQ(topLevel(), 0);
  run("faCreateNode", "0x00000000 @testmadenode @nowhere @s");
  EXPECT_EQ(topLevel(), 1);
  run("faCreateNode", "0x00000000 @testmadenode @nowhere @nowhere");  // neither: nothing
  EXPECT_EQ(topLevel(), 1);
  fNoofRegisteredNodeFactories = savedFactories;
  // TearDown empties only the home sector; the parent and its child live in the other one and are
  // deleted here.
  parent->Delete();

  add("source");
  CFWorldNode* holder = add("holder");
  run("faReplicateNode", "@source @holder @nowhere");
  ASSERT_NE(holder->firstChild, nullptr);
  EXPECT_EQ(holder->firstChild->parent, holder);
  // The node made at the top earlier, "source" and "holder". The copy is a child of "holder" and
  // is not in the ring.
  EXPECT_EQ(topLevel(), 3);
  run("faReplicateNode", "@source @nowhere @s");
  EXPECT_EQ(topLevel(), 4);
  run("faReplicateNode", "@source @nowhere @nowhere");  // neither: nothing
  EXPECT_EQ(topLevel(), 4);
}

// The spline's timer drives the point: held, it keeps the follower where it is.
TEST_F(Verbs, APausedSplineTimerHoldsThePoint) {
  CFWorldNodeSpline* spline = path("path");
  CFWorldNode* follower = add("rider");
  // With a speed of 60 per second the timer counts one unit of distance per 1/60 s, so 2.5 on the
  // timer is x = 2.5.
  spline->timer = 2.5f;
  run("faPauseNodeTimer", "@path 1");
  run("faFollowSpline", "@path @rider 0 1 0 60 0");
  const float held = follower->nextTransform->position[0];
  EXPECT_FLOAT_EQ(held, 2.5f);
  // Calls the base class's update directly, to advance the timer alone without the spline's own
  // work.
  spline->CFWorldNode::Update();
  // Following moves the rider once per run, so the verb is repeated after each update.
  run("faFollowSpline", "@path @rider 0 1 0 60 0");
  EXPECT_EQ(follower->nextTransform->position[0], held);
  run("faPauseNodeTimer", "@path 0");
  spline->CFWorldNode::Update();
  run("faFollowSpline", "@path @rider 0 1 0 60 0");
  // The timer is running again, so one update is enough to move the point on.
  EXPECT_GT(follower->nextTransform->position[0], held);
}

TEST_F(Verbs, RandomCounterReachesTheMaximumOnlyAtTheTopOutput) {
  CFWorldNode* n = add("n");
  CFActionListEntry* head = list({{"faRandomiseNodeCounter", "@n 1 6"}});
  for (unsigned r : {0u, 1u, 16383u, 32766u, 32767u}) {
    SCOPED_TRACE(r);
    // Set before each run because the verb takes the generator's next output, which makes the
    // result predictable.
    bHoldRand = seedFor(r);
    frExecCompleteActionList(head);
    // The fraction is cut, not rounded: 16383 gives 2.4999, so 1 + 2 = 3, and 32766 gives 4.9998,
    // so 5. Only 32767 gives the full 5.0 and reaches 6.
    EXPECT_EQ(n->counter, r == 32767u ? 6 : 1 + int(5.0f * (float(r) * (1.0f / 32767.0f))));
  }
  // The span of the widest range is taken wide: the ends come out at the ends, nothing wraps.
  CFActionListEntry* widest = list({{"faRandomiseNodeCounter", "@n -2147483648 2147483647"}});
  // The middle output lands about 65,500 below 0, since 16383 is just under half of 32767. The
  // ranges leave room for the rounding of floating point at this size; a span computed in 32 bits
  // would miss them entirely.
  const std::pair<unsigned, std::pair<int64_t, int64_t>> ends[] = {
      {0u, {INT32_MIN, INT32_MIN}}, {16383u, {-(1 << 20), 1 << 20}}, {32767u, {2147483000, INT32_MAX}}};
  for (const auto& [r, range] : ends) {
    SCOPED_TRACE(r);
    bHoldRand = seedFor(r);
    frExecCompleteActionList(widest);
    EXPECT_GE(n->counter, range.first);
    EXPECT_LE(n->counter, range.second);
  }
}

TEST_F(Verbs, TextOverlaysShowCountersAndTimers) {
  CFWorldNode* n = add("n");
  auto* text = add(bkNew(0x100D) CFWorldNodeStringOverlay(), "text");
  // Cleared so that the check after the verb proves it was set again: the changed text needs a new
  // layout.
  text->stringFlags &= ~FSTRING_LAYOUT;
  n->counter = -42;
  run("faSetNodeCounterAsString", "@n @text");
  // Room for the longest counter, "-2147483648", which is 11 characters and a terminator.
  EXPECT_EQ(text->capacity, 12);
  EXPECT_NE(text->stringFlags & FSTRING_LAYOUT, 0u);
  EXPECT_EQ(std::u16string(reinterpret_cast<char16_t*>(text->textBuffer)), u"-42");
  // Has no exact binary form and sits on the edge between two roundings, so either neighbour is
  // accepted.
  n->timer = 1.005f;
  run("faSetNodeTimerAsString", "@n @text");
  const std::u16string shown(reinterpret_cast<char16_t*>(text->textBuffer));
  EXPECT_TRUE(shown == u"1.00" || shown == u"1.01");
  n->timer = 3.14159f;
  run("faSetNodeTimerAsString", "@n @text");
  EXPECT_EQ(std::u16string(reinterpret_cast<char16_t*>(text->textBuffer)), u"3.14");
  n->counter = 2147483647;
  text->capacity = 4;  // a small buffer is not overrun
  // Makes the real buffer match the smaller capacity; changing the number alone would leave the
  // old, larger buffer in place.
  text->AllocateGlyphData();
  run("faSetNodeCounterAsString", "@n @text");
  // Three characters and the terminator fill the four places. The text is cut, and the terminator
  // is still written.
  EXPECT_EQ(std::u16string(reinterpret_cast<char16_t*>(text->textBuffer)), u"214");
  n->timer = 12345.678f;  // nor by a timer's text
  run("faSetNodeTimerAsString", "@n @text");
  EXPECT_EQ(std::u16string(reinterpret_cast<char16_t*>(text->textBuffer)), u"123");
}

TEST_F(Verbs, TriggerZonesAndPlanes) {
  CFWorldNode* n = add("n");
  auto* box = add(bkNew(0x100D) CFWorldNodeTriggerBox(), "box");
  // A cube from -1 to 1 on each axis, around the node at the origin.
  for (int i = 0; i < 3; ++i) box->boxMin[i] = -1.0f, box->boxMax[i] = 1.0f;
  CFFunctionActionParms* inBox = function("ffInTriggerZone", "@n @box");
  EXPECT_EQ(call("ffInTriggerZone", inBox), 1);
  n->currentTransform->position[0] = 1.0f;  // on a face
  // The faces are outside: a position of exactly 1.0 does not count as in.
  EXPECT_EQ(call("ffInTriggerZone", inBox), 0);
  auto* sphere = add(bkNew(0x100D) CFWorldNodeTriggerSphere(), "ball");
  // The node is still at x = 1, which is within the radius of 2.
  sphere->radius = 2.0f;
  EXPECT_EQ(evaluate("ffInTriggerZone", "@n @ball"), 1);
  EXPECT_EQ(evaluate("ffInTriggerZone", "@n @n"), 0);  // not a trigger

  auto* plane = add(bkNew(0x100D) CFWorldNodeTriggerPlane(), "plane");
  plane->planeWidth = plane->planeHeight = 4.0f;
  // For a plane facing +x the rectangle lies in y and z, so x alone decides the side in the steps
  // that follow.
  plane->planeAxis = 2;  // facing +x
  struct Step {
    float x;
    int fires;
  };
  // Direction 2 fires on each crossing; side -1 in the file never fires first.
  CFFunctionActionParms* crossing = function("ffCrossedTriggerPlane", "@n @plane 2 0 -1");
  // The first step only records side 1, the second changes nothing, -1 crosses, -2 stays on that
  // side, and 1 crosses back.
  for (Step s : {Step{1.0f, 0}, Step{1.0f, 0}, Step{-1.0f, 1}, Step{-2.0f, 0}, Step{1.0f, 1}}) {
    n->currentTransform->position[0] = s.x;
    EXPECT_EQ(call("ffCrossedTriggerPlane", crossing), s.fires) << s.x;
  }
  CFFunctionActionParms* towardsFront = function("ffCrossedTriggerPlane", "@n @plane 1 0 -1");
  // Direction 1 counts only the way to the front: the first step records, the second fires, and
  // the return is noted without firing.
  for (Step s : {Step{-1.0f, 0}, Step{1.0f, 1}, Step{-1.0f, 0}}) {
    n->currentTransform->position[0] = s.x;
    EXPECT_EQ(call("ffCrossedTriggerPlane", towardsFront), s.fires) << s.x;
  }
  // Direction 0 from side 1: reaching side 0 inside the plane is true once; staying there is not.
  n->currentTransform->position[0] = 1.0f;
  CFFunctionActionParms* towardsBack = function("ffCrossedTriggerPlane", "@n @plane 0 0 1");
  for (Step s : {Step{-1.0f, 1}, Step{-1.0f, 0}, Step{-2.0f, 0}, Step{1.0f, 0}, Step{-1.0f, 1}}) {
    n->currentTransform->position[0] = s.x;
    EXPECT_EQ(call("ffCrossedTriggerPlane", towardsBack), s.fires) << s.x;
  }
  // lastSide -1 only records the side, on either side.
  for (float x : {-1.0f, 1.0f}) {
    n->currentTransform->position[0] = x;
    // A new block for each position, so that the unknown side is met once from behind and once
    // from the front.
    CFFunctionActionParms* fresh = function("ffCrossedTriggerPlane", "@n @plane 2 0 -1");
    EXPECT_EQ(call("ffCrossedTriggerPlane", fresh), 0) << x;
    EXPECT_EQ(call("ffCrossedTriggerPlane", fresh), 0) << x;
  }
  // Bounded: a crossing outside the plane's rectangle does not count (its side is kept).
  CFFunctionActionParms* bounded = function("ffCrossedTriggerPlane", "@n @plane 2 0 0");
  n->currentTransform->position[0] = 1.0f;
  // The plane is 4 wide, so it reaches 2 to each side and z = 3 lies outside. The remembered side
  // 0 would otherwise make x = 1 a crossing.
  n->currentTransform->position[2] = 3.0f;
  EXPECT_EQ(call("ffCrossedTriggerPlane", bounded), 0);
}

TEST_F(Verbs, InputChannels) {
  auto* node = add(bkNew(0x100D) CFWorldNodeController(0), "pad");
  CFController controller;
  _TBIInputChannel channel{};
  channel.max = 32760;
  // Exactly half of the maximum, so the normalised value is 0.5 with no rounding.
  channel.value = 16380;
  channel.edge = 2;
  _TBIInputChannel* table[1] = {&channel};
  controller.channels = table;
  controller.channelCount = 1;
  node->controller = &controller;
  // Code 2 is >= and holds for equal values, while code 3 on the next line does not hold at
  // equality.
  EXPECT_EQ(evaluate("ffTestInputChannel", "@pad 0 2 0.5"), 1);
  EXPECT_EQ(evaluate("ffTestInputChannel", "@pad 0 3 0.5"), 0);
  EXPECT_EQ(evaluate("ffTestInputChannel", "@pad 1 2 0.0"), 0);   // no such channel
  EXPECT_EQ(evaluate("ffTestInputChannel", "@pad -1 2 0.0"), 0);  // negative index
  EXPECT_EQ(evaluate("ffInputEdge", "@pad 0"), 1);
  EXPECT_EQ(evaluate("ffInputEdge", "@pad -5"), 0);
  // The table, the channel and the controller are locals of this test, so they are unhooked before
  // any of them goes out of scope and before the node is deleted.
  controller.channels = nullptr;
  controller.channelCount = 0;
  node->controller = nullptr;
}

TEST_F(Verbs, GroupsPropsJointsAndStreams) {
  auto* group = add(bkNew(0x100D) CFWorldNodeGroup(0), "group");
  CFWorldNode* a = add("a");
  // The hole in the middle stands for a member that was not resolved. The verbs have to step over
  // it and still reach the last one.
  CFWorldNode* members[3] = {a, nullptr, add("b")};
  group->members = members;
  group->memberCount = 3;
  run("faEnableGroup", "@group 1");
  run("faShowGroup", "@group 1");
  EXPECT_TRUE(a->nodeFlags & FNODE_ENABLED);
  EXPECT_TRUE(members[2]->nodeFlags & FNODE_SHOWN);
  // The array is on the stack; the group must not be left holding it when it is deleted.
  group->members = nullptr;
  group->memberCount = 0;

  auto* prop = add(bkNew(0x100D) CFWorldNodeProp(FNODETYPE_PROP), "prop");
  EXPECT_EQ(evaluate("ffIsAnimating", "@prop"), 0);  // no actor resource
  // The mesh and clips are actor clients at the locations the script gives: 1 the sector's package, 2 the
  // global one; a name of 0 registers nothing.
  CFActionListEntry* mesh = list({{"faSetPropMesh", "@prop @statue 1 @moves 2 0x00000000 @idle"}});
  // The cast is right because the list's only entry was made by the mesh verb's factory.
  auto* block = static_cast<CFFaSetPropMesh*>(mesh);
  // The first CRC is the global package's and the second the sector's: the mesh, at location 1,
  // gets 0x2222, and the animation, at location 2, gets 0x1111.
  block->RegisterResourceClients(world, 0x1111u, 0x2222u);
  ASSERT_NE(block->parameters.mesh.client, nullptr);
  ASSERT_NE(block->parameters.animation.client, nullptr);
  EXPECT_EQ(block->parameters.mesh.client->nameCRC, crcOf("statue"));
  EXPECT_EQ(block->parameters.mesh.client->packageCRC, 0x2222u);
  EXPECT_EQ(block->parameters.animation.client->packageCRC, 0x1111u);
  EXPECT_EQ(block->parameters.mesh.client->type, FRESCLIENT_ACTOR);
  frExecCompleteActionList(mesh);  // the prop has no actor resource: left alone
  EXPECT_EQ(prop->propFlags & FPROP_BOUNDSPENDING, 0u);
  // Given back before the list is freed in TearDown, and the pointer is cleared with it.
  block->UnregisterResourceClients();
  EXPECT_EQ(block->parameters.mesh.client, nullptr);
  CFActionListEntry* meshOnly = list({{"faSetPropMesh", "@prop @statue 1 0x00000000 2 0x00000000 0x00000000"}});
  static_cast<CFFaSetPropMesh*>(meshOnly)->RegisterResourceClients(world, 0x1111u, 0x2222u);
  EXPECT_EQ(static_cast<CFFaSetPropMesh*>(meshOnly)->parameters.animation.client, nullptr);
  static_cast<CFFaSetPropMesh*>(meshOnly)->UnregisterResourceClients();

  auto* joint = add(bkNew(0x100D) CFWorldNodeJoint(), "joint");
  run("faEnableJoint", "@joint 1");
  EXPECT_EQ(joint->jointNodeFlags, FJOINTNODE_ENABLED);
  run("faEnableJoint", "@joint 0");
  EXPECT_EQ(joint->jointNodeFlags, 0u);

  // The script volume of the registered stream emitter; the base volume stays.
  auto* emitter = add(bkNew(0x100D) CFWorldNodeAudioStreamEmitter(0), "stream");
  // With no emitter record the verb has to return without writing anywhere.
  run("faSetAudioStreamEmitterVolume", "@stream 51");  // not registered yet: nothing to set
  _TFStreamEmitter record{};
  record.volumeA = 0.5f;
  emitter->streamEmitter = &record;
  run("faSetAudioStreamEmitterVolume", "@stream 51");
  // Script volumes run to 255: 51 / 255 = 0.2.
  EXPECT_FLOAT_EQ(record.volumeB, 0.2f);
  EXPECT_FLOAT_EQ(record.volumeA, 0.5f);
  // The record is a local, so the node lets go of it before it is deleted.
  emitter->streamEmitter = nullptr;
}

TEST_F(Verbs, SimulationObjects) {
  auto* object = add(bkNew(0x100D) FakeSimulationObject(), "crate");
  auto* other = add(bkNew(0x100D) FakeSimulationObject(), "rig");
  run("faExcludeFromSimulation", "@crate 1");
  // -1 is the value the fake starts with and means that it was never asked; 0 or 1 would mean that
  // the verb had gone ahead.
  EXPECT_EQ(object->excluded, -1);  // no body or system yet
  const float at[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  _TBBody* body = bcBodyCreate(nullptr, nullptr, nullptr, at, nullptr, BBODYFLAG_DYNAMIC, 0, nullptr);
  ASSERT_NE(body, nullptr);
  // Kind 0 is an object with a single body, kind 1 one with a system. The verbs choose between the
  // two pointers by this number.
  object->kind = 0;
  object->body = body;
  run("faExcludeFromSimulation", "@crate 1");
  EXPECT_EQ(object->excluded, 1);
  run("faMoveNode", "@crate 3 4 0 0");
  // The squared length of the move, 3 * 3 + 4 * 4 = 25.
  EXPECT_EQ(object->moves, std::vector<float>{25.0f});
  // A system object without its system yet touches nothing.
  other->kind = 1;
  EXPECT_EQ(evaluate("ffIsInContact", "@crate 0 @rig"), 0);
  EXPECT_EQ(evaluate("ffIsInContact", "@crate 1 @nowhere"), 0);
  // Taken from the node first, so that only this test deletes the body.
  object->body = nullptr;
  bcBodyDelete(body, 0);
}

// A system object "rig" of two member bodies and a root body, with a gearbox keyed "gearbox" and a thruster
// keyed 0x7777; a body object "crate"; a controller node "pad" with one channel.
struct SystemRig {
  FakeSimulationObject* object = nullptr;
  FakeSimulationObject* crate = nullptr;
  _TBSimulationSystem* system = nullptr;
  // The controllers and the torque graph are plain members and not allocated, so the system must
  // have dropped them before it is deleted.
  _TBBodyController gearbox{};
  _TBBodyController thruster{};
  _TBControlGraph torque{};
  // A flat curve of 400 at every speed, so whatever the torque graph returns is 400 times its
  // scale.
  _TBControlGraphKey keys[2] = {{0, 400}, {1000, 400}};
  CFController controller;
  _TBIInputChannel channel{};
  _TBIInputChannel* channels[1] = {&channel};

  // Builds everything without a simulation and hooks the rig's records into nodes of the fixture's
  // sector. The nodes belong to the sector, so the rig has to be destroyed before they are.
  explicit SystemRig(Verbs& t) {
    const float at[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    system = bSimulationSystemCreate(nullptr, BSYSKIND_RIGID, 0, 0, 2, 0, 2, BSYSFLAG_MEMBERMODE);
    for (int i = 0; i < 2; ++i) {
      system->bodies[i] = bcBodyCreate(nullptr, nullptr, nullptr, at, nullptr, BBODYFLAG_DYNAMIC, 0, nullptr);
      // Each member body points back at its system. Contacts depend on this: a body found in a
      // contact slot is matched to an object through its system.
      system->bodies[i]->system = system;
      system->bodies[i]->systemKind = BSYSKIND_RIGID;
    }
    system->rootBody = bcBodyCreate(nullptr, nullptr, nullptr, at, nullptr, BBODYFLAG_DYNAMIC, 0, nullptr);
    system->leadBody = system->bodies[0];
    gearbox.type = BCONTROLLER_GEARBOX;
    // Hashed as written, which equals the script's "@gearbox" only because the name is in lower
    // case.
    gearbox.key = bkStringCRC("gearbox", 0);
    gearbox.params.gearbox.gears = 3;
    // Gear 2 of 3 differs both from reverse, 0, and from the first forward gear, 1, so a gear that
    // was kept can be told from one that was chosen.
    gearbox.params.gearbox.gear = 2;
    gearbox.params.gearbox.torque = bcControlGraphCreate(&torque, 2, keys, 1.0f);
    thruster.type = BCONTROLLER_BODYTHRUST;
    thruster.key = 0x7777;
    // The thruster comes first, so finding the gearbox means looking past a controller with
    // another key.
    system->controllers[0] = &thruster;
    system->controllers[1] = &gearbox;
    object = t.add(bkNew(0x100D) FakeSimulationObject(), "rig");
    object->kind = 1;
    object->system = system;
    crate = t.add(bkNew(0x100D) FakeSimulationObject(), "crate");
    crate->kind = 0;
    crate->body = bcBodyCreate(nullptr, nullptr, nullptr, at, nullptr, BBODYFLAG_DYNAMIC, 0, nullptr);
    auto* pad = t.add(bkNew(0x100D) CFWorldNodeController(0), "pad");
    channel.max = 32760;
    controller.channels = channels;
    controller.channelCount = 1;
    pad->controller = &controller;
  }
  ~SystemRig() {
    // The channel table is part of this rig, so the controller must not hold it when its own
    // destructor runs.
    controller.channels = nullptr;
    controller.channelCount = 0;
    // The controllers are this rig's own records.
    system->controllers[0] = system->controllers[1] = nullptr;
    // The node lets go of the system before the system is deleted.
    object->system = nullptr;
    bcSystemDelete(system);
    bcBodyDelete(crate->body, 0);
    crate->body = nullptr;
  }
  _TBBody* member(int i) const { return system->bodies[i]; }
};

// Verbs that act on a system, its bodies or its controllers. The cases pair each effect with the
// inputs that must leave the rig alone: an unknown key, an object of the wrong kind, a missing
// channel, a controller of another type.
TEST_F(Verbs, SystemObjects) {
  struct Case {
    const char* name;
    const char* verb;
    std::string parameters;
    std::function<void(SystemRig&)> setup;
    std::function<void(SystemRig&)> check;
  };
  const Case cases[] = {
      {"controller power by key", "faSetSystemControllerPower", "@rig 0x00007777 0.25", nullptr,
       [](SystemRig& r) { EXPECT_EQ(r.thruster.params.thrust.power, 0.25f); }},
      {"controller power with no such key does nothing", "faSetSystemControllerPower", "@rig 0x00001234 0.25",
       nullptr, [](SystemRig& r) { EXPECT_EQ(r.thruster.params.thrust.power, 0.0f); }},
      {"controller power on a body object does nothing", "faSetSystemControllerPower", "@crate 0x00007777 0.25",
       nullptr, [](SystemRig& r) { EXPECT_EQ(r.thruster.params.thrust.power, 0.0f); }},
      {"a gearbox at -1000 of 32760 goes into reverse with power 1000 / 32760",
       "faSetSystemControllerPowerFromInput", "@rig @gearbox @pad 0",
       [](SystemRig& r) { r.channel.value = -1000; },
       [](SystemRig& r) {
         // Gear 0 is reverse. The sign of the input picks the gear, and the throttle takes the
         // size alone: -1000 / 32760 becomes +0.0305.
         EXPECT_EQ(r.gearbox.params.gearbox.gear, 0);
         EXPECT_FLOAT_EQ(r.gearbox.params.gearbox.throttle, 1000.0f / 32760.0f);
       }},
      {"a gearbox at -half goes into reverse with power 0.5", "faSetSystemControllerPowerFromInput",
       "@rig @gearbox @pad 0", [](SystemRig& r) { r.channel.value = -16380; },
       [](SystemRig& r) {
         EXPECT_EQ(r.gearbox.params.gearbox.gear, 0);
         EXPECT_FLOAT_EQ(r.gearbox.params.gearbox.throttle, 0.5f);
       }},
      {"a gearbox in reverse at +half goes forward into gear 1 with power 0.5",
       "faSetSystemControllerPowerFromInput", "@rig @gearbox @pad 0",
       [](SystemRig& r) {
         r.channel.value = 16380;
         // Starts in reverse, so that the change to gear 1 is visible; from a forward gear the
         // number would be kept, as the next case shows.
         r.gearbox.params.gearbox.gear = 0;
       },
       [](SystemRig& r) {
         EXPECT_EQ(r.gearbox.params.gearbox.gear, 1);
         EXPECT_FLOAT_EQ(r.gearbox.params.gearbox.throttle, 0.5f);
       }},
      {"a gearbox going forward keeps its gear", "faSetSystemControllerPowerFromInput", "@rig @gearbox @pad 0",
       [](SystemRig& r) { r.channel.value = 16380; },
       [](SystemRig& r) { EXPECT_EQ(r.gearbox.params.gearbox.gear, 2); }},
      {"a gearbox at 0 goes into reverse with power 0", "faSetSystemControllerPowerFromInput",
       "@rig @gearbox @pad 0",
       [](SystemRig& r) {
         r.channel.value = 0;
         // Preset to something other than 0, so that the check proves that the verb wrote the
         // throttle.
         r.gearbox.params.gearbox.throttle = 0.5f;
       },
       [](SystemRig& r) {
         EXPECT_EQ(r.gearbox.params.gearbox.gear, 0);
         EXPECT_EQ(r.gearbox.params.gearbox.throttle, 0.0f);
         // Zero counts as reverse, where the input is negated, and that could leave -0.0, which
         // the comparison above would not notice.
         EXPECT_FALSE(std::signbit(r.gearbox.params.gearbox.throttle));
       }},
      {"another controller takes the signed value", "faSetSystemControllerPowerFromInput", "@rig 0x00007777 @pad 0",
       [](SystemRig& r) { r.channel.value = -16380; },
       [](SystemRig& r) { EXPECT_FLOAT_EQ(r.thruster.params.thrust.power, -0.5f); }},
      {"no such channel does nothing", "faSetSystemControllerPowerFromInput", "@rig 0x00007777 @pad 1",
       [](SystemRig& r) { r.channel.value = -16380; },
       [](SystemRig& r) { EXPECT_EQ(r.thruster.params.thrust.power, 0.0f); }},
      {"gearbox torque is its torque graph's scale", "faSetGearboxTorque", "@rig 2.5", nullptr,
       [](SystemRig& r) {
         EXPECT_EQ(r.torque.scale, 2.5f);
         // The curve is 400 everywhere, so the value at 500 is 400 * 2.5 = 1000.
         EXPECT_FLOAT_EQ(bcControlGraphGetValue(&r.torque, 500.0f, 1), 1000.0f);
       }},
      {"gearbox torque needs a gearbox under that name", "faSetGearboxTorque", "@rig 2.5",
       [](SystemRig& r) { r.gearbox.type = BCONTROLLER_STEERING; },
       [](SystemRig& r) { EXPECT_EQ(r.torque.scale, 1.0f); }},
      {"velocity (60, 0, 0) gives every body of the system 60 in world axes", "faSetVelocity", "@rig 60 0 0 0",
       nullptr,
       [](SystemRig& r) {
         // Bodies hold their velocity per second, so 60 stays 60; only a node's moving transform
         // holds it per 1/60 s.
         EXPECT_EQ(r.member(0)->velocity[0], 60.0f);
         EXPECT_EQ(r.member(1)->velocity[0], 60.0f);
         EXPECT_EQ(r.system->rootBody->velocity[0], 60.0f);
       }},
      {"collision off takes the system out of the collision space", "faEnableCollision", "@rig 0", nullptr,
       [](SystemRig& r) {
         // The flag must be on the system and also on its members, the last one included.
         EXPECT_TRUE(r.system->flags & 0x2u);
         EXPECT_TRUE(r.member(1)->flags & 0x2u);
       }},
      {"collision on puts it back", "faEnableCollision", "@rig 1",
       [](SystemRig& r) { bcSystemSetFlags(r.system, 2, 2); },
       [](SystemRig& r) { EXPECT_FALSE(r.system->flags & 0x2u); }},
      {"gravity for every member and the root body", "faSetGravityMultiplier", "@rig 0.5", nullptr,
       [](SystemRig& r) {
         EXPECT_EQ(r.member(0)->gravityFactor, 0.5f);
         EXPECT_EQ(r.member(1)->gravityFactor, 0.5f);
         EXPECT_EQ(r.system->rootBody->gravityFactor, 0.5f);
       }},
      {"a system object is excluded", "faExcludeFromSimulation", "@rig 1", nullptr,
       [](SystemRig& r) { EXPECT_EQ(r.object->excluded, 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      // Its own scope, so the rig unhooks its system, bodies and records from the nodes before the
      // loop below deletes those nodes.
      SystemRig rig(*this);
      if (c.setup) c.setup(rig);
      run(c.verb, c.parameters);
      c.check(rig);
    }
    while (sector->topLevelRing) sector->topLevelRing->Delete();
  }
}

TEST_F(Verbs, SystemContacts) {
  SystemRig rig(*this);
  // Never stepped. The test writes the contact slots and flags itself, and the simulation only
  // serves as the non-null pointer the contact test looks for.
  _TBSimulation* sim = bcSimulationCreate(nullptr, 8, 0, nullptr, 0, 0, 0, nullptr, 0, 0);
  ASSERT_NE(sim, nullptr);
  _TBBody* crate = rig.crate->body;
  // The crate's first contact slot names the rig's second member.
  crate->simulation = sim;
  // The slot names a body, not an object, so matching "@rig" has to go through the body's system.
  crate->contactSlots[0] = {rig.member(1), 0};
  EXPECT_EQ(evaluate("ffIsInContact", "@crate 0 @rig"), 1);  // a kind-1 other
  EXPECT_EQ(evaluate("ffIsInContact", "@rig 0 @nowhere"), 0);
  // The contact is recorded on the crate only, and the rig is asked here, so the answer waits for
  // the rig's system to be in a simulation.
  EXPECT_EQ(evaluate("ffIsInContact", "@rig 0 @crate"), 0);  // the system is in no simulation
  rig.system->simulation = sim;
  EXPECT_EQ(evaluate("ffIsInContact", "@rig 0 @crate"), 1);
  // Alone, a system touches when a member does, or its root body when that is in a simulation.
  rig.member(1)->runtimeState |= BBODYSTATE_TOUCHING;
  EXPECT_EQ(evaluate("ffIsInContact", "@rig 0 @nowhere"), 1);
  rig.system->rootBody->simulation = sim;
  // The member still touches, but the root body is now in a simulation and answers alone, and it
  // touches nothing yet.
  EXPECT_EQ(evaluate("ffIsInContact", "@rig 0 @nowhere"), 0);
  rig.system->rootBody->runtimeState |= BBODYSTATE_TOUCHING;
  EXPECT_EQ(evaluate("ffIsInContact", "@rig 0 @nowhere"), 1);
  // The rig against another system: its root body in the simulation answers for it, else each member.
  crate->contactSlots[0] = {};
  _TBSimulationSystem* other = bSimulationSystemCreate(nullptr, BSYSKIND_RIGID, 0, 0, 0, 0, 0, 0);
  auto* otherObject = add(bkNew(0x100D) FakeSimulationObject(), "other");
  otherObject->kind = 1;
  otherObject->system = other;
  // Stands for a body of the other system, which has none of its own; the link through its system
  // pointer is enough for the match.
  _TBBody stranger{};
  stranger.system = other;
  rig.member(0)->simulation = sim;
  rig.member(0)->contactSlots[0] = {&stranger, 0};
  EXPECT_EQ(evaluate("ffIsInContact", "@rig 0 @other"), 0);  // the root body touches nothing of it
  rig.system->rootBody->simulation = nullptr;
  // With the root body out of the simulation the members are asked again, and member 0 holds the
  // contact.
  EXPECT_EQ(evaluate("ffIsInContact", "@rig 0 @other"), 1);
  rig.member(0)->contactSlots[0] = {};
  EXPECT_EQ(evaluate("ffIsInContact", "@rig 0 @other"), 0);

  otherObject->system = nullptr;
  bcSystemDelete(other);
  // These pointers were only assigned; the bodies were never added to the simulation. They are
  // cleared before it is deleted and before the rig deletes the bodies.
  for (_TBBody* b : {crate, rig.member(0), rig.member(1), rig.system->rootBody}) b->simulation = nullptr;
  rig.system->simulation = nullptr;
  bcSimulationDelete(sim);
}

TEST_F(Verbs, RigidBodies) {
  auto* object = add(bkNew(0x100D) FakeSimulationObject(), "crate");
  path("path")->timer = 2.5f;
  const float at[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  _TBBody* body = bcBodyCreate(nullptr, nullptr, nullptr, at, nullptr, BBODYFLAG_DYNAMIC, 0, nullptr);
  ASSERT_NE(body, nullptr);
  object->kind = 0;
  object->body = body;
  // Some spin to begin with, so that the 0 after the verb means something.
  body->angularVelocity[1] = 3.0f;
  run("faSetVelocity", "@crate 60 0 0 0");
  EXPECT_EQ(body->velocity[0], 60.0f);
  EXPECT_EQ(body->angularVelocity[1], 0.0f);  // its spin is stopped
  // A body follows the spline by velocity: the way to the point in one frame, none in a frame of no time.
  run("faFollowSpline", "@path @crate 0 1 0 60 0");
  // The body is at 0 and the point at 2.5, to be reached in one frame of 1/60 s: 2.5 * 60 = 150
  // per second. The node's own motion, per 1/60 s, is 2.5.
  EXPECT_FLOAT_EQ(body->velocity[0], 150.0f);
  EXPECT_FLOAT_EQ(static_cast<CFMovingTransform*>(object->currentTransform)->motion[0][0], 2.5f);
  // A frame without time would divide the distance by zero; the body has to stop instead. TearDown
  // restores the value.
  CFSystem::deltaT60ths = 0.0f;
  run("faFollowSpline", "@path @crate 0 1 0 60 0");
  EXPECT_EQ(body->velocity[0], 0.0f);
  // Neither an infinity nor a NaN may get into the node's motion, where it would spread to its
  // position.
  EXPECT_TRUE(std::isfinite(static_cast<CFMovingTransform*>(object->currentTransform)->motion[0][0]));
  run("faEnableCollision", "@crate 1");
  run("faSetGravityMultiplier", "@crate 0.5");
  EXPECT_EQ(body->gravityFactor, 0.5f);
  object->body = nullptr;
  bcBodyDelete(body, 0);
}

TEST_F(Verbs, FollowingASpline) {
  CFWorldNodeSpline* spline = path("path");
  CFWorldNode* follower = add("rider");
  // Position mode, loop mode, offset, speed (per second of the node's timer), orient.
  spline->timer = 2.5f;
  run("faFollowSpline", "@path @rider 0 1 0 60 0");
  EXPECT_FLOAT_EQ(follower->nextTransform->position[0], 2.5f);
  EXPECT_EQ(follower->nextTransform->rotation[3], 1.0f);  // not turned
  // The distance is the offset plus the timer at 60 per second, 1 + 2.5 = 3.5. Taken as per-mille
  // of a length of 1000, it comes to the same 3.5.
  run("faFollowSpline", "@path @rider 2 2 1 60 1");  // per-mille: 3.5 of 1000
  EXPECT_FLOAT_EQ(follower->nextTransform->position[0], 3.5f);
  EXPECT_NE(follower->nextTransform->rotation[3], 1.0f);  // turned along +x
  // 250 past the end: clamp holds the last point, ping-pong turns back, wrap starts again.
  spline->timer = 1250.0f;
  // At 1250 on a length of 1000, mode 1 stays at 1000, mode 0 comes back to 2000 - 1250 = 750, and
  // mode 2 goes on at 1250 - 1000 = 250.
  for (const auto& [loop, x] : {std::pair{"1", 1000.0f}, std::pair{"0", 750.0f}, std::pair{"2", 250.0f}}) {
    run("faFollowSpline", std::string("@path @rider 0 ") + loop + " 0 60 0");
    EXPECT_NEAR(follower->nextTransform->position[0], x, 1e-2f) << loop;
  }
}

struct EffectLog {
  // The callback's reasons in the order they came: 0 for a start, 1 for a switching off.
  std::vector<int> reasons;
};
void recordEffect(CFWorldNodeEffect*, void* data, EFEffectCallbackReason reason) { static_cast<EffectLog*>(data)->reasons.push_back(reason); }

TEST_F(Verbs, Effects) {
  auto* effect = add(bkNew(0x100D) CFWorldNodeEffect(0), "fx");
  EffectLog log;
  effect->effectCallback = recordEffect;
  effect->effectCallbackData = &log;
  effect->startTime = 0.25f;
  // An effect on its way out: switching it on has only to take this back, since it was never
  // stopped.
  effect->effectFlags = FEFFECT_SWITCHINGOFF;
  run("faSwitchOnEffect", "@fx");  // cancels the switching off without a callback
  EXPECT_EQ(effect->effectFlags, 0u);
  EXPECT_TRUE(log.reasons.empty());
  EXPECT_TRUE(effect->nodeFlags & FNODE_ENABLED);
  EXPECT_TRUE(effect->nodeFlags & FNODE_SHOWN);
  // A finished effect has nothing left to wind down, so no reason is reported, yet the flag is
  // still set.
  effect->effectFlags = FEFFECT_FINISHED;
  run("faSwitchOffEffect", "@fx");  // no callback, but switching off all the same
  EXPECT_TRUE(log.reasons.empty());
  EXPECT_TRUE(effect->effectFlags & FEFFECT_SWITCHINGOFF);
  run("faSwitchOnEffect", "@fx");  // finished: reset and started
  EXPECT_EQ(log.reasons, std::vector<int>{0});
  run("faSwitchOffEffect", "@fx");
  EXPECT_EQ(log.reasons, (std::vector<int>{0, 1}));
  EXPECT_EQ(effect->phaseTimer, 0.25f);
  run("faOffsetEffect", "@fx 0.5");
  // The offset is added to the phase, 0.25 + 0.5, and does not replace it.
  EXPECT_EQ(effect->phaseTimer, 0.75f);
  run("faSwitchOffEffect", "@fx");  // already switching off: no second callback
  EXPECT_EQ(log.reasons, (std::vector<int>{0, 1}));
  // Disabled first, so the restart also has to work on an effect that is not running.
  effect->EnableNode(0);
  run("faRestartEffect", "@fx");
  EXPECT_EQ(log.reasons, (std::vector<int>{0, 1, 0}));
  EXPECT_EQ(effect->phaseTimer, 0.0f);
  effect->effectCallback = nullptr;  // the log goes before the node
}

TEST_F(Verbs, OverlayTweens) {
  auto* overlay = add(bkNew(0x100D) CFWorldNodeOverlayBase(0), "hud");
  // 127 is full strength: colours are divided by 127, so 255 gives about 2.01 and is not clamped.
  // A duration of 0 sets the value at once, without a tween.
  run("faAlterToColour", "@hud 127 127 127 127 0 0");
  for (int i = FOVERLAY_RED; i <= FOVERLAY_ALPHA; ++i) EXPECT_FLOAT_EQ(overlay->properties[i].value, 1.0f);
  run("faAlterToColour", "@hud 255 0 0 0 0 0");
  EXPECT_FLOAT_EQ(overlay->properties[FOVERLAY_RED].value, 255.0f / 127.0f);
  run("faAlterToPosition", "@hud 10 20 0 0 0");
  EXPECT_EQ(overlay->properties[FOVERLAY_X].value, 10.0f);
  EXPECT_EQ(overlay->properties[FOVERLAY_Y].value, 20.0f);
  // The last number makes the values offsets from the current ones: x goes from 10 to 11 here and
  // to 21 next, while y goes from 20 to 21 and then stays.
  run("faAlterToPosition", "@hud 1 1 0 0 1");  // relative
  EXPECT_EQ(overlay->properties[FOVERLAY_X].value, 11.0f);
  run("faAlterToPosition", "@hud 10 0 0 0 1");  // relative (10, 0): x moves by 10, y stays
  EXPECT_EQ(overlay->properties[FOVERLAY_X].value, 21.0f);
  EXPECT_EQ(overlay->properties[FOVERLAY_Y].value, 21.0f);
  run("faAlterToScale", "@hud 2 3 -1 0 0");  // a duration below 0 sets at once too
  EXPECT_EQ(overlay->properties[FOVERLAY_YSCALE].value, 3.0f);
  run("faAlterToOrientation", "@hud 45 0 0 0");
  EXPECT_EQ(overlay->properties[FOVERLAY_ROTATION].value, 45.0f);

  auto* set = add(bkNew(0x100D) CFWorldNodeOverlaySetBase(0), "set");
  CFWorldNodeOverlayBase root(0);
  // For a set the verb acts on its root overlay. This one is a local, so it is taken away again
  // before it goes out of scope.
  set->rootOverlay = &root;
  run("faAlterToPosition", "@set 5 6 0 0 0");
  EXPECT_EQ(root.properties[FOVERLAY_X].value, 5.0f);
  set->rootOverlay = nullptr;
  run("faAlterToPosition", "@set 7 7 0 0 0");  // a set without a root overlay is left alone

  auto* prop = add(bkNew(0x100D) CFWorldNodeProp(FNODETYPE_PROP), "prop");
  run("faAlterToTime", "@prop 3 0 0 0");  // not an overlay
  // The prop's own state must be untouched; the verb must not treat it as an overlay.
  EXPECT_EQ(prop->propFlags & FPROP_BOUNDSPENDING, 0u);
}

TEST_F(Verbs, Sounds) {
  CFSoundContext context("sound");
  world->soundContext = &context;
  const uint32_t hum = crcOf("hum");
  // Two sounds of one name with another between them, so the verb must pass over the middle one
  // and carry on after its first match.
  CFSoundResource* first = context.CreateSound(0xFFFFFFFFu, hum, 0, 100, 0);
  CFSoundResource* other = context.CreateSound(0xFFFFFFFFu, crcOf("bell"), 0, 100, 0);
  CFSoundResource* second = context.CreateSound(0xFFFFFFFFu, hum, 0, 100, 0);
  run("faStopAmbientSound", "0x00000000 0x00000000 @hum 2");  // every instance, not only the first
  // Scripts give seconds, the sound resource holds milliseconds: 2 becomes 2000.
  EXPECT_EQ(first->fadeOutTime, 2000.0f);
  EXPECT_EQ(second->fadeOutTime, 2000.0f);
  EXPECT_EQ(other->fadeOutTime, 0.0f);
  // Stopped while the context still exists; then the world forgets the context, which is a local.
  for (CFSoundResource* s : {first, other, second}) context.StopSound(s);
  world->soundContext = nullptr;
}

// A sound context that notes what the verbs ask of it.
struct NotingSoundContext : CFSoundContext {
  NotingSoundContext() : CFSoundContext("noting") {}
  struct Play {
    uint32_t crc;
    int volume;
    const float* position;  // null: played without a position
    unsigned flags;
  };
  int PlaySound(unsigned crc, int volume, unsigned flags) override {
    plays.push_back({crc, volume, nullptr, flags});
    // -1 stands for no playing sound, so the verb has nothing to follow up.
    return -1;
  }
  int PlaySoundPositional(unsigned crc, int volume, float* position, float, float, unsigned flags) override {
    // Keeps the pointer and not the coordinates, so a test can tell whether the node's own
    // position was passed or a copy of it.
    plays.push_back({crc, volume, position, flags});
    return -1;
  }
  CFSoundResource* CreateSound(unsigned package, unsigned crc, unsigned id, int volume, unsigned flags) override {
    // Remembered so that the test can look at the fade-in and then stop the sound.
    made = CFSoundContext::CreateSound(package, crc, id, volume, flags);
    return made;
  }
  std::vector<Play> plays;
  CFSoundResource* made = nullptr;
};

TEST_F(Verbs, AmbientAndPlacedSounds) {
  NotingSoundContext context;
  world->soundContext = &context;
  run("faStartAmbientSound", "0x00000000 0x00000000 @hum 90 2");
  ASSERT_NE(context.made, nullptr);
  EXPECT_EQ(context.made->nameCRC, crcOf("hum"));
  EXPECT_EQ(context.made->fadeInTime, 2000.0f) << "2 s of fade-in";
  context.StopSound(context.made);

  CFWorldNode* n = add("n");
  n->currentTransform->position[0] = 7.0f;
  struct Case {
    const char* parameters;
    bool positioned;
    unsigned flags;
  };
  // Without its node the sound plays unpositioned, its flag the same no-sends flag as with a node.
  const Case cases[] = {
      {"0x00000000 0x00000000 @bell @nowhere 80 1 1 5 50 0 0", false, 0x10000000u},
      {"0x00000000 0x00000000 @bell @nowhere 80 1 0 5 50 0 0", false, 0u},
      {"0x00000000 0x00000000 @bell @n 80 1 0 5 50 0 0", true, 0x08000000u},  // tracked: the node's own position, read each frame
      {"0x00000000 0x00000000 @bell @n 80 0 1 5 50 0 0", true, 0x10000000u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameters);
    // Each case must produce exactly one play, so the record of the previous one is dropped.
    context.plays.clear();
    run("faPlaySound3D", c.parameters);
    ASSERT_EQ(context.plays.size(), 1u);
    const NotingSoundContext::Play& play = context.plays[0];
    EXPECT_EQ(play.crc, crcOf("bell"));
    EXPECT_EQ(play.volume, 80);
    // Compared by address: a tracked sound follows the node only if it is given the position
    // inside the node's transform.
    EXPECT_EQ(play.position, c.positioned ? n->currentTransform->position : nullptr);
    // In the table's rows the two numbers after the volume 80 ask for tracking and for no sends.
    // Without a node the tracking flag is left out, and only 0x10000000 remains.
    EXPECT_EQ(play.flags, c.flags);
  }
  context.plays.clear();
  run("faPlaySound2D", "0x00000000 0x00000000 @bell 80 1");  // the same play flag as the unplaced sound's
  ASSERT_EQ(context.plays.size(), 1u);
  EXPECT_EQ(context.plays[0].flags, 0x10000000u);
  context.plays.clear();
  run("faPlaySound2D", "0x00000000 0x00000000 @bell 80 0");
  ASSERT_EQ(context.plays.size(), 1u);
  EXPECT_EQ(context.plays[0].flags, 0u);
  world->soundContext = nullptr;
}

// A world that notes the audio packages it is handed.
struct NotingWorld : CFMode_World {
  void SetAudioPackages(const char* const* names, int count) override {
    // Copies the names, as the pointers lead into the verb's own parameters.
    packages.assign(names, names + count);
  }
  std::vector<std::string> packages;
};

TEST_F(Verbs, SoundPackagesPassTheirNamesInOrder) {
  auto* noting = bkNew(0x100D) NotingWorld();
  // Verbs act on the stack's current mode, so this is enough to redirect them; the entries are
  // still parsed by the fixture's world.
  stack->currentMode = noting;
  struct Case {
    const char* names;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"music \"\" ambience \"\"", {"music", "ambience"}},
      {"\"\" \"\" \"\" \"\"", {}},
      {"a b c d", {"a", "b", "c", "d"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.names);
    // Would survive if the verb made no call, so for four empty names an empty list still has to
    // be handed over.
    noting->packages = {"stale"};
    run("faSetSoundPackages", c.names);
    // Empty names are dropped and the others close up, in the order of the script.
    EXPECT_EQ(noting->packages, c.expected);
  }
  // The fixture's world is put back before this one is released, so the stack never names a freed
  // mode.
  stack->currentMode = world;
  noting->Release();
}

// The reverb variants keep the keys stored scripts hold; A sets the reverb as the generic verb does, B and C
// read their values and change nothing.
TEST_F(Verbs, ReverbVariants) {
  struct Case {
    uint32_t key;
    const char* name;
  };
  for (const Case& c : {Case{0x2EC928A3u, "faSetReverbVariantA"}, Case{0x7A7D6B49u, "faSetReverbVariantB"},
                        Case{0xDD33DAEBu, "faSetReverbVariantC"}}) {
    // Searches the registered actions by key, the way a stored script is resolved, and not by
    // name.
    const TFSimpleVerbRow* row = fFindSimpleAction(c.key);
    ASSERT_NE(row, nullptr) << c.name;
    EXPECT_STREQ(row->name, c.name);
  }
  // The reverb settings are global, so they are kept for the end of the test and also serve as the
  // reference for verbs that must change nothing.
  const TBGlobalReverbSetting saved = bGlobalReverbSetting;
  const int savedEnabled = bGlobalReverbEnabled;
  for (const char* verb : {"faSetReverbVariantB", "faSetReverbVariantC", "faSetReverbPC"}) {
    SCOPED_TRACE(verb);
    run(verb, "5 100 1 2");
    EXPECT_EQ(bGlobalReverbEnabled, savedEnabled);
    // Compares the whole record, so a change to any setting would be seen, not just one to the
    // level.
    EXPECT_EQ(std::memcmp(&bGlobalReverbSetting, &saved, sizeof saved), 0);
  }
  for (const char* verb : {"faSetReverbVariantA", "faSetReverbGeneric"}) {
    SCOPED_TRACE(verb);
    // Cleared before each verb; otherwise the second one could pass on what the first had left.
    bGlobalReverbSetting = {};
    run(verb, "5 100 1 2");
    EXPECT_EQ(bGlobalReverbEnabled, 1);
    EXPECT_EQ(bGlobalReverbType, 5);
    EXPECT_EQ(bGlobalReverbSetting.level, 100);
    // Switches the reverb off again between the two verbs, so each has to turn it on by itself.
    bsDisableGlobalReverb();
  }
  bGlobalReverbSetting = saved;
}

// Stream groups: a push makes the group, a second push raises its level; a pop matches the name as written, so
// another letter case ends nothing; a name past 31 characters is cut to them, logged.
TEST_F(Verbs, StreamGroupsArePushedAndPoppedByTheirNamesAsWritten) {
  CFStreamHandler handler;
  // Local to this test: the verbs reach it through the global pointer, which is set to null before
  // the handler is destroyed.
  feStreamHandler = &handler;
  run("faPushStreamGroup", "Music");
  // Hashed without lower-casing, which is why "music" below does not find this group.
  _TFStreamGroup* group = handler.FindGroup(bkStringCRC("Music", 0));
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->level, 1);
  // A new group starts at full volume.
  EXPECT_EQ(group->volume, 127);
  run("faPushStreamGroup", "Music");
  EXPECT_EQ(group->level, 2);
  run("faPopStreamGroup", "music");
  EXPECT_EQ(group->level, 2) << "another letter case finds nothing";
  run("faPopStreamGroup", "Music");
  EXPECT_EQ(group->level, 1);
  const std::string longName(40, 'g');
  {
    LogCapture log;
    run("faPushStreamGroup", longName);
    EXPECT_NE(log.Text().find("cut to 31"), std::string::npos) << log.Text();
  }
  // The group is stored under the CRC of the cut name, so a lookup with all 40 letters would not
  // lead to it.
  _TFStreamGroup* cut = handler.FindGroup(bkStringCRC(longName.substr(0, 31).c_str(), 0));
  ASSERT_NE(cut, nullptr);
  EXPECT_STREQ(cut->name, longName.substr(0, 31).c_str());
  feStreamHandler = nullptr;
}

TEST_F(Verbs, MaterialsReverbAndEvents) {
  // One table for the whole process, so the friction is put back straight after the check.
  const float saved = bSimDefaultMaterialTable[3].friction;
  run("faSetMaterialFriction", "3 0.25");
  EXPECT_EQ(bSimDefaultMaterialTable[3].friction, 0.25f);
  bSimDefaultMaterialTable[3].friction = saved;
  // The table has 15 rows, 0 to 14, so the 15 and the -1 tried below are the nearest wrong numbers
  // on either side.
  _TBMaterialPair before[15];
  std::memcpy(before, bSimDefaultMaterialTable, sizeof before);
  run("faSetMaterialFriction", "15 9");
  run("faSetMaterialFriction", "-1 9");
  EXPECT_EQ(std::memcmp(before, bSimDefaultMaterialTable, sizeof before), 0);

  run("faSetReverbVariantB", "3 1 2 3");  // another machine's: nothing
  run("faDebugEcho", "\"hello there\" 4");

  // Static, because the trap is passed as a plain function pointer and can't capture a local.
  static std::string received;
  received.clear();
  bInitEvents();
  bkCreateEvent("ding");
  // A trap is set for the refused event too, so if it got through it would be noticed.
  bkCreateEvent("_Reset");
  auto trap = [](char*, char* text, void*, void*) { received = text ? text : ""; };
  bkTrapEventCallback("ding", trap, nullptr);
  bkTrapEventCallback("_Reset", trap, nullptr);
  run("faTessaryEvent", "ding \"dong dong\"");
  EXPECT_EQ(received, "dong dong");  // outside an animation event the parameter goes unchanged
  received.clear();
  {
    LogCapture log;
    run("faTessaryEvent", "_Reset now");
    EXPECT_NE(log.Text().find("faTessaryEvent: ERROR - event \"_Reset\" is refused"), std::string::npos);
  }
  // The event must not have been sent at all; the log line alone would not prove that.
  EXPECT_EQ(received, "");
  // Tokens are cut to their fields: a longer name is cut to 31 characters and the parameter still reads.
  bkCreateEvent("abcdefghijklmnopqrstuvwxyz01234");
  // The name written in the script has 36 letters, this one its first 31. The rest of the long
  // name must be skipped, or it would be read as the parameter.
  bkTrapEventCallback("abcdefghijklmnopqrstuvwxyz01234", trap, nullptr);
  run("faTessaryEvent", "abcdefghijklmnopqrstuvwxyz0123456789 tail");
  EXPECT_EQ(received, "tail");
  // Inside an animation event: the instance's handle and the node's index, bounded to 128 bytes.
  _TBActorInstance instance{};
  _TBActorNodeInstance node{};
  node.index = 3;
  fAnimEventParms.instance = &instance;
  fAnimEventParms.nodeInstance = &node;
  // The text starts with two groups of 8 hex digits, each with a space, 18 characters in all. With
  // 127 letters behind it, it is cut to 127 characters and a terminator, so 109 letters are left.
  run("faTessaryEvent", "ding " + std::string(127, 'x'));
  char head[24];
  // Asks for the handle after the verb has run, so this must give the same handle for the same
  // instance; it is released at the end.
  std::snprintf(head, sizeof head, "%08x 00000003 ", baActorInstanceHandle(&instance));
  EXPECT_EQ(received.substr(0, 18), head);
  EXPECT_EQ(received.size(), 127u);
  // The instance and node are locals, so the global event parameters must not go on pointing at
  // them.
  fAnimEventParms = {};
  baReleaseActorInstanceHandle(&instance);
  bShutdownEvents();
}

TEST_F(Verbs, Worlds) {
  // The verb makes the new world by class name, which works only when the class is registered.
  feRegisterClass("CFMode_World", ClassFactory_CFMode_World);
  run("faLoadWorld", "0x00000000 levels\\town 0");
  ASSERT_EQ(stack->queueCount, 1);
  // Loading only queues a push; nothing is read from disk here. The test inspects the queued mode,
  // then clears the queue and releases the mode itself, as the stack never gets to it.
  auto* pushed = static_cast<CFMode_World*>(stack->actionQueue[0].mode);
  EXPECT_STREQ(pushed->worldName, "town");
  EXPECT_STREQ(pushed->worldDirectory, "levels\\");  // the world keeps its directory with a separator
  stack->queueCount = 0;
  pushed->Release();
  run("faLoadWorld", "0x00000000 town 0");
  ASSERT_EQ(stack->queueCount, 1);
  pushed = static_cast<CFMode_World*>(stack->actionQueue[0].mode);
  EXPECT_STREQ(pushed->worldName, "town");
  EXPECT_STREQ(pushed->worldDirectory, "");
  stack->queueCount = 0;
  pushed->Release();
  {
    LogCapture log;
    // A path that climbs with ".." is turned down before a mode is made, so there is nothing to
    // release.
    run("faLoadWorld", "0x00000000 ..\\..\\x 0");
    EXPECT_EQ(stack->queueCount, 0);  // no mode, nothing loaded
    EXPECT_NE(log.Text().find("faLoadWorld: ERROR - world \"..\\..\\x\" refused"), std::string::npos) << log.Text();
    // Package names go through the same kind of check, and one bad name is reported by itself.
    run("faSetSoundPackages", "music ..\\secret \"\" \"\"");
    EXPECT_NE(log.Text().find("faSetSoundPackages: ERROR - package \"..\\secret\" refused"), std::string::npos);
  }

  run("faLoadWorld", "0x00000000 a\\b\\c 0");  // cut at the last backslash
  ASSERT_EQ(stack->queueCount, 1);
  pushed = static_cast<CFMode_World*>(stack->actionQueue[0].mode);
  EXPECT_STREQ(pushed->worldName, "c");
  EXPECT_STREQ(pushed->worldDirectory, "a\\b\\");
  stack->queueCount = 0;
  pushed->Release();

  // Names the running world and puts it on the stack, so that the close verb has something to find
  // by name.
  std::strcpy(world->worldName, "town");
  stack->modes[0] = world;
  stack->count = 1;
  run("faCloseWorld", "0x00000000 \"\" 0");  // no name: the current world
  ASSERT_EQ(stack->queueCount, 1);
  EXPECT_EQ(stack->actionQueue[0].code, FMODESTACKACTION_EXTRACT);
  EXPECT_EQ(stack->actionQueue[0].mode, world);
  stack->queueCount = 0;
  // World names match in any letter case, unlike stream groups.
  run("faCloseWorld", "0x00000000 TOWN 0");
  ASSERT_EQ(stack->queueCount, 1);
  EXPECT_EQ(stack->actionQueue[0].code, FMODESTACKACTION_EXTRACT);
  EXPECT_EQ(stack->actionQueue[0].mode, world);
  stack->queueCount = 0;
  run("faCloseWorld", "0x00000000 city 0");
  // No world on the stack has this name, so nothing is queued, and the verb doesn't fall back on
  // the current one.
  EXPECT_EQ(stack->queueCount, 0);
}

// Resource clients: two mesh verbs share their actor client; two world verbs never share a data client.
TEST_F(Verbs, MeshClientsAreSharedAndWorldClientsAreNot) {
  // Sharing goes through this handler, which looks for an existing client before it makes one; the
  // test brings its own and deletes it.
  feResourceHandler = bkNew(0x100D) CFResourceHandler();
  add(bkNew(0x100D) CFWorldNodeProp(FNODETYPE_PROP), "prop");
  auto* first = static_cast<CFFaSetPropMesh*>(list({{"faSetPropMesh", "@prop @statue 1 0x00000000 2 0x00000000 0x00000000"}}));
  auto* second = static_cast<CFFaSetPropMesh*>(list({{"faSetPropMesh", "@prop @statue 1 0x00000000 2 0x00000000 0x00000000"}}));
  first->RegisterResourceClients(world, 0x1111u, 0x2222u);
  second->RegisterResourceClients(world, 0x1111u, 0x2222u);
  ASSERT_NE(first->parameters.mesh.client, nullptr);
  EXPECT_EQ(second->parameters.mesh.client, first->parameters.mesh.client);
  // One reference for each verb; the client lives until the last of them lets go.
  EXPECT_EQ(first->parameters.mesh.client->refCount, 2);
  first->UnregisterResourceClients();
  // Read through the second verb, since the first has cleared its own pointer.
  EXPECT_EQ(second->parameters.mesh.client->refCount, 1);
  second->UnregisterResourceClients();
  // The ring is circular, so a head that points at itself is an empty one.
  EXPECT_EQ(feResourceHandler->ring.next, &feResourceHandler->ring) << "the last release frees the client";

  auto* load = static_cast<CFFaLoadWorld*>(list({{"faLoadWorld", "@data town 1"}}));
  auto* again = static_cast<CFFaLoadWorld*>(list({{"faLoadWorld", "@data town 1"}}));
  load->RegisterResourceClients(world, 0x1111u, 0x2222u);
  again->RegisterResourceClients(world, 0x1111u, 0x2222u);
  ASSERT_NE(load->parameters.data.client, nullptr);
  ASSERT_NE(again->parameters.data.client, nullptr);
  // Same name and type, yet two clients, each with a single reference, so one world can give up
  // its data without touching the other's.
  EXPECT_NE(load->parameters.data.client, again->parameters.data.client);
  for (CFFaLoadWorld* verb : {load, again}) {
    EXPECT_EQ(verb->parameters.data.client->type, FRESCLIENT_DATA);
    EXPECT_EQ(verb->parameters.data.client->nameCRC, crcOf("data"));
    EXPECT_EQ(verb->parameters.data.client->refCount, 1);
    verb->UnregisterResourceClients();
    EXPECT_EQ(verb->parameters.data.client, nullptr);
  }
  delete feResourceHandler;
  feResourceHandler = nullptr;
}

TEST_F(Verbs, NestedListsStopAtEightLevels) {
  // Only the nesting verb is registered for this test; TearDown clears the registry again.
  frSetVerbRegistries(&kFunctions, &kNestActions);
  char head[64];
  std::snprintf(head, sizeof head, "0x%08x 0 0 0 0 1 0 0 2 0xffffffff ", fVerbKey("Test Nest"));
  for (int levels : {8, 9}) {
    SCOPED_TRACE(levels);
    // An entry whose value is a list of one entry whose value is a list ..., levels lists deep.
    std::string text = "# nest\n";
    // The 1 is the length of the nested list, whose only entry is the next header. The innermost
    // entry has a list of length 0, which ends the chain.
    for (int i = 0; i < levels; ++i) text += std::string(head) + "1 ";
    text += std::string(head) + "0\n";
    script.assign(text.begin(), text.end());
    world->fBeginScript(script.data(), script.size());
    world->version = 124;
    // A failed parse moves the world from this state to the failed one, so it has to be set for
    // the check below to mean anything.
    world->state = FWORLDSTATE_PARSINGSCRIPT;
    LogCapture log;
    // Called directly, as list() expects the parse to succeed.
    CFActionListEntry* head = world->fParseActionList(1);
    // Kept for the failing case as well, so that whatever was parsed before the limit is freed.
    lists.push_back(head);
    EXPECT_EQ(world->fFailed(), levels > 8);
    EXPECT_EQ(world->state == FWORLDSTATE_PARSEFAILED, levels > 8);
    EXPECT_EQ(log.Text().find("action lists nested deeper than 8") != std::string::npos, levels > 8) << log.Text();
    // The depth has to be back at 0 after a failure too, or the next list would start with less
    // room.
    EXPECT_EQ(world->nestedLists, 0);
  }
}

TEST_F(Verbs, Viewports) {
  CFSystem system;
  CFSystem* savedSystem = feSystem;
  feSystem = &system;
  // The virtual screen of 640 x 480 has its origin in the centre, so on this screen a script's x
  // and y are just shifted by 320 and 240.
  system.width = 640, system.height = 480;
  auto* own = new CFDisplayContext("own");
  // The mode's own context, which viewport 0 uses.
  world->SetDisplayContext(own);
  struct Case {
    const char* area;
    int expected[4];
  };
  const Case cases[] = {
      {"0 -320 -240 640 480", {0, 0, 640, 480}},
      {"0 0 0 320 240", {320, 240, 320, 240}},  // the lower right quarter
      {"0 -1e30 0 1e30 10", {-1000000000, 240, 1000000000, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.area);
    run("faSetViewportArea", c.area);
    ASSERT_EQ(world->viewports[0].displayContext, own);  // viewport 0 shares the mode's own
    // Sizes too large for an integer are held at 1000000000 either way, because converting 1e30 to
    // int is undefined.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(own->viewport[i], c.expected[i]) << i;
    EXPECT_TRUE(own->flags & FDISPLAY_VIEWPORT);
  }
  // Setting an area also switches the viewport on: bit 0 stands for viewport 0.
  EXPECT_EQ(world->viewportMask, 1u);
  run("faEnableViewport", "0 0");
  EXPECT_EQ(world->viewportMask, 0u);
  run("faEnableViewport", "4 1");  // only viewports 0 to 3
  run("faSetViewportArea", "7 0 0 320 240");
  EXPECT_EQ(world->viewportMask, 0u);
  auto* camera = add(bkNew(0x100D) CFWorldNodeCamera(), "eye");
  run("faSetActiveCamera", "@eye 9");  // ignored by the world
  run("faSetActiveCamera", "@eye 2");
  EXPECT_EQ(world->viewports[2].cameraNode, camera);
  run("faSetActiveCamera", "@n 1");  // no camera
  EXPECT_EQ(world->viewports[1].cameraNode, nullptr);
  // The camera belongs to the sector and is deleted before the world, so the world must not keep
  // it in a viewport.
  world->fForgetViewportCamera(camera);
  for (TFWorldViewport& v : world->viewports) {
    // Each viewport holds a reference to its context, apart from the world's and the test's, and
    // all of them are given back.
    if (v.displayContext) v.displayContext->Release();
    v.displayContext = nullptr;
  }
  world->SetDisplayContext(nullptr);
  own->Release();
  feSystem = savedSystem;
}

// On a 640 x 448 screen: the whole virtual screen is the whole screen, (0, 0, 320, 240) the quarter from the
// centre; a viewport switched off keeps its display context for the next switch on.
TEST_F(Verbs, ViewportsOnA448LineScreen) {
  CFSystem system;
  // Puts the global system back on every way out of the test, including the early return of a
  // failed ASSERT.
  struct Restore {
    CFSystem* saved = feSystem;
    ~Restore() { feSystem = saved; }
  } restore;
  feSystem = &system;
  // Heights are scaled by 448 / 480 and widths stay: 240 becomes 224, and the vertical centre lies
  // at 224.
  system.width = 640, system.height = 448;
  feRegisterClass("CFDisplayContext", ClassFactory_CFDisplayContext);  // viewports past 0 make their own
  auto* own = new CFDisplayContext("own");
  world->SetDisplayContext(own);
  struct Case {
    const char* area;
    int expected[4];
  };
  const Case cases[] = {
      {"1 -320 -240 640 480", {0, 0, 640, 448}},
      {"1 0 0 320 240", {320, 224, 320, 224}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.area);
    run("faSetViewportArea", c.area);
    CFDisplayContext* context = world->viewports[1].displayContext;
    ASSERT_NE(context, nullptr);
    EXPECT_NE(context, own) << "viewports past 0 get contexts of their own";
    // The whole area starts at 224 - 240 * 448 / 480 = 0, with a height of 480 * 448 / 480 = 448.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(context->viewport[i], c.expected[i]) << i;
  }
  CFDisplayContext* kept = world->viewports[1].displayContext;
  run("faEnableViewport", "1 0");
  // Bit 1, value 2, stands for viewport 1.
  EXPECT_EQ(world->viewportMask & 2u, 0u);
  EXPECT_EQ(world->viewports[1].displayContext, kept);
  run("faEnableViewport", "1 1");
  EXPECT_EQ(world->viewportMask & 2u, 2u);
  // The same object as before: switching on again must not make a second context or lose the area
  // that was set.
  EXPECT_EQ(world->viewports[1].displayContext, kept);
  for (TFWorldViewport& v : world->viewports) {
    if (v.displayContext) v.displayContext->Release();
    v.displayContext = nullptr;
  }
  world->SetDisplayContext(nullptr);
  own->Release();
}

// The room's list keeps the resolved sectors in order; a node inside a room gives its list to that room.
TEST_F(Verbs, SectorsRequiredForRoom) {
  CFWorldSector* one = addSector("one");
  CFWorldSector* four = addSector("four");
  auto* hall = add(bkNew(0x100D) CFWorldNodeRoom(0), "hall");
  struct Case {
    const char* parameters;
    std::vector<CFWorldSector*> expected;
  };
  const Case cases[] = {
      {"@hall @one @two @three @four", {one, four}},
      {"@hall @w @x @y @z", {}},
      {"@inside @four @one @nowhere @nowhere", {four, one}},
  };
  CFWorldNode* inside = add("inside");
  // Assigned by hand, with no geometry involved; the verb only reads the node's room.
  inside->room = hall;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameters);
    // A count left from earlier, so that a verb that resolved nothing still has to bring it down
    // to 0.
    hall->requiredSectorCount = 3;
    run("faSetSectorsRequiredForRoom", c.parameters);
    ASSERT_EQ(hall->requiredSectorCount, int(c.expected.size()));
    // Names that resolve to no sector leave no holes: "one" and "four" end up at 0 and 1. The
    // order is the script's, not the world's.
    for (size_t i = 0; i < c.expected.size(); ++i) EXPECT_EQ(hall->requiredSectors[i], c.expected[i]) << i;
  }
  inside->room = nullptr;
}

TEST_F(Verbs, RenderCallbacks) {
  ASSERT_NE(world->renderCallbackTable, nullptr);
  // The callback verbs look for the world on the stack, so being the current mode alone is not
  // relied on here.
  stack->modes[0] = world;
  stack->count = 1;
  CFWorldNode* n = add("n");
  // Writes the callback's own values, then the length 1 and a complete entry of its own, which
  // becomes the nested list.
  auto text = [](uint32_t id, int after, int step) {
    char values[64];
    std::snprintf(values, sizeof values, "0x%08x 5 %d 1 ", id, after);
    return std::string(values) + entryText("faSetVelocity", "@n " + std::to_string(step) + " 0 0 0");
  };
  // Twice with one id: two rows; one removal takes the first.
  CFActionListEntry* first = list({{"faAddRenderCallback", text(0x77, 0, 60)}});
  CFActionListEntry* second = list({{"faAddRenderCallback", text(0x77, 1, 120)}});
  frExecCompleteActionList(first);
  frExecCompleteActionList(second);
  ASSERT_EQ(world->renderCallbackCount, 2);
  // The third value picks the side: 0 draws before, 1 after.
  EXPECT_EQ(world->renderCallbackTable[0].flags, FRENDERCALLBACK_BEFORE);
  EXPECT_EQ(world->renderCallbackTable[1].flags, FRENDERCALLBACK_AFTER);
  // Calls the row the way the renderer would, with the verb's data, which runs the nested list.
  world->renderCallbackTable[0].function(world, world->renderCallbackTable[0].data);
  // The nested list is not fixed up: a re-resolving verb finds its node by name when it runs.
  EXPECT_EQ(static_cast<CFMovingTransform*>(n->currentTransform)->motion[0][0], 1.0f);
  run("faRemoveRenderCallback", "0x00000077");
  ASSERT_EQ(world->renderCallbackCount, 1);
  // The row that is left was added second, so the removal took the older one and moved the other
  // up.
  EXPECT_EQ(world->renderCallbackTable[0].flags, FRENDERCALLBACK_AFTER);
  run("faRemoveRenderCallback", "0x00000078");  // no such id: nothing
  EXPECT_EQ(world->renderCallbackCount, 1);
  run("faRemoveRenderCallback", "0x00000077");  // the second removal takes the second row
  EXPECT_EQ(world->renderCallbackCount, 0);
  // Adds its row again, so that there is one in the table when the list is freed.
  frExecCompleteActionList(second);
  // Freeing the verb takes its rows with it.
  frFreeActionList(second);
  // Already freed, so it is taken out of the fixture's vector, or TearDown would free it twice.
  lists.erase(std::find(lists.begin(), lists.end(), second));
  EXPECT_EQ(world->renderCallbackCount, 0);
  stack->count = 0;
}

// An empty list still takes a row, which draws nothing; nested verbs are not fixed up, so only those that look
// their node up when they run reach it.
TEST_F(Verbs, RenderCallbacksOfEmptyAndNestedLists) {
  stack->modes[0] = world;
  stack->count = 1;
  CFWorldNode* n = add("n");
  n->counter = 3;
  auto* hud = add(bkNew(0x100D) CFWorldNodeOverlayBase(0), "hud");
  // The last 0 is the length of the nested list.
  CFActionListEntry* empty = list({{"faAddRenderCallback", "0x00000005 2 0 0"}});
  frExecCompleteActionList(empty);
  ASSERT_EQ(world->renderCallbackCount, 1);
  EXPECT_EQ(world->renderCallbackTable[0].data, nullptr);
  // The function must accept null data and do nothing.
  world->renderCallbackTable[0].function(world, world->renderCallbackTable[0].data);
  EXPECT_EQ(n->counter, 3);
  run("faRemoveRenderCallback", "0x00000005");
  EXPECT_EQ(world->renderCallbackCount, 0);

  // Two nested entries: the first needs a node resolved at fix-up, the second looks its overlay up
  // when it runs.
  const std::string nested = "0x00000006 2 1 2 " + entryText("faSetNodeCounter", "@n @nowhere 9") +
                             entryText("faAlterToPosition", "@hud 10 20 0 0 0");
  CFActionListEntry* callback = list({{"faAddRenderCallback", nested}});
  frExecCompleteActionList(callback);
  ASSERT_EQ(world->renderCallbackCount, 1);
  world->renderCallbackTable[0].function(world, world->renderCallbackTable[0].data);
  EXPECT_EQ(n->counter, 3) << "its node is never fixed up";
  // The second verb did its work although the one before it had no node, so the list was not cut
  // short.
  EXPECT_EQ(hud->properties[FOVERLAY_X].value, 10.0f);
  EXPECT_EQ(hud->properties[FOVERLAY_Y].value, 20.0f);
  run("faRemoveRenderCallback", "0x00000006");
  stack->count = 0;
}

TEST_F(Verbs, AttachNodeKeepsTheLowestBitOfEachAttachmentInt) {
  CFWorldNode* child = add("child");
  add("parent");
  // Of the four numbers 1, 0, 3 and 2 the first and the third are odd, and these two stand for
  // position and scale.
  CFActionListEntry* head = list({{"faAttachNode", "@child @parent 0x00000000 1 0 3 2"}});
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(static_cast<CFFaAttachNode*>(head)->parameters.flags, FATTACH_COPYPOSITION | FATTACH_COPYSCALE);
  frExecCompleteActionList(head);
  ASSERT_NE(child->attachment, nullptr);
  // The attachment gets the packed flags unchanged.
  EXPECT_EQ(child->attachment->flags, FATTACH_COPYPOSITION | FATTACH_COPYSCALE);
  // Undone before TearDown deletes the two nodes one after the other.
  child->BreakAttachment();
}

TEST_F(Verbs, StencilShadowsAreSwitchedOnAndOff) {
  run("faEnableStencilShadows", "0.5 0.5");
  // A global switch; the second verb leaves it off again for the other tests.
  EXPECT_EQ(bStencilShadowsOn, 1);
  run("faDisableStencilShadows", "64");
  EXPECT_EQ(bStencilShadowsOn, 0);
}

TEST_F(Verbs, EveryRowHasItsLayoutSignature) {
  // Stored scripts carry these numbers, so a changed value means that a verb's parameters no
  // longer match what was written. Verbs with the same parameter layout share one signature.
  const std::map<std::string, uint32_t> expected = {
      {"ffNodeExists", 0x59724EB8u}, {"ffNodeEnabled", 0x59724EB8u}, {"ffNodeVisible", 0x59724EB8u},
      {"ffConditionIsExecuting", 0x59724EB8u}, {"ffIsAnimating", 0x59724EB8u}, {"faEnableNode", 0x597147B2u},
      {"faShowNode", 0x597147B2u}, {"faEnableGroup", 0x597147B2u}, {"faShowGroup", 0x597147B2u},
      {"faEnableActionList", 0x597147B2u}, {"faResetCondition", 0x59724EB8u}, {"faDeleteNode", 0x59724EB8u},
      {"faCreateNode", 0x082B154Au}, {"faReplicateNode", 0x9B8356FDu}, {"faPlaceNode", 0xC4D641D6u},
      {"faMoveNode", 0x6DF924F6u}, {"faScaleNode", 0x6DF924F6u}, {"faRotateNode", 0x27CECD47u},
      {"faCopyOrientation", 0xBC1921D3u}, {"faSetVelocity", 0x6DF924F6u}, {"faFollowSpline", 0x5B5C4FC9u},
      {"faAttachNode", 0x441F12EEu}, {"faDetachNode", 0x59724EB8u}, {"faPlayAnim", 0xA463FDAEu},
      {"faSetDefaultAnim", 0xB975F9C8u}, {"faDebugEcho", 0xDFD54C73u}, {"faTessaryEvent", 0x917C6DEDu},
      {"faAlterToPosition", 0x1477DB00u}, {"faAlterFromPosition", 0x1477DB00u}, {"faAlterPosition", 0x286FFF5Du},
      {"faAlterToScale", 0x1477DB00u}, {"faAlterFromScale", 0x1477DB00u}, {"faAlterScale", 0x286FFF5Du},
      {"faAlterToOrientation", 0xD486A76Cu}, {"faAlterFromOrientation", 0xD486A76Cu},
      {"faAlterOrientation", 0x3E52FE6Fu}, {"faAlterToTime", 0xD486A76Cu}, {"faAlterFromTime", 0xD486A76Cu},
      {"faAlterTime", 0x3E52FE6Fu}, {"faAlterToColour", 0xCCDA4B1Fu}, {"faAlterFromColour", 0xCCDA4B1Fu},
      {"faAlterColour", 0x17294F21u}, {"faSetNodeCounter", 0xDE73E62Eu}, {"faIncrementNodeCounter", 0xF9E99100u},
      {"faRandomiseNodeCounter", 0xBDBC8284u}, {"faSetNodeCounterAsString", 0xBC1921D3u},
      {"ffTestNodeCounter", 0x492BDB5Au}, {"faSetNodeTimer", 0x1E9C82F2u}, {"faIncrementNodeTimer", 0x3906F5DCu},
      {"faRandomiseNodeTimer", 0xA0563153u}, {"faPauseNodeTimer", 0x597147B2u},
      {"faSetNodeTimerAsString", 0xBC1921D3u}, {"ffTestNodeTimer", 0x942E0C51u}, {"faSetUserFlag", 0x9B805FF7u},
      {"ffTestUserFlag", 0xE56B6F6Bu}, {"ffTestInputChannel", 0x23B89410u}, {"ffInputEdge", 0xF9E99100u},
      {"ffInTriggerZone", 0xBC1921D3u}, {"ffCrossedTriggerPlane", 0x7FFC7FC6u}, {"ffIsInContact", 0xC9AB8002u},
      {"faEnableCollision", 0x597147B2u}, {"faEnableJoint", 0x597147B2u}, {"faSetGravityMultiplier", 0x3906F5DCu},
      {"faSetMaterialFriction", 0xDC6D9AB7u}, {"faPlaySound2D", 0xE80F6977u}, {"faPlaySound3D", 0xB7EA5416u},
      {"faStartAmbientSound", 0x28E00DABu}, {"faStopAmbientSound", 0x61B7F20Au},
      {"faSetAudioStreamEmitterVolume", 0x999E236Eu}, {"faSetSoundPackages", 0x30769056u},
      {"faSetReverbGeneric", 0x0968AE82u}, {"faSetReverbVariantA", 0x0968AE82u}, {"faSetReverbPC", 0x0968AE82u},
      {"faSetReverbVariantB", 0x0968AE82u}, {"faSetReverbVariantC", 0x0968AE82u}, {"faPushStreamGroup", 0xF9EA980Au},
      {"faPopStreamGroup", 0xF9EA980Au}, {"faSwitchOnEffect", 0x59724EB8u},
      {"faSwitchOffEffect", 0x59724EB8u}, {"faRestartEffect", 0x59724EB8u}, {"faOffsetEffect", 0x3906F5DCu},
      {"faSetLightColour", 0x127F42C8u}, {"faSetSystemControllerPower", 0x2F7B30A7u},
      {"faSetSystemControllerPowerFromInput", 0x2E4B2E85u}, {"faSetGearboxTorque", 0x3906F5DCu},
      {"faCameraWobble", 0x73E080F6u}, {"faMakePortalPassable", 0x597147B2u},
      {"faMakePortalTransparent", 0x597147B2u}, {"faForceSectorLoaded", 0x597147B2u},
      {"faLoadRequiredSectors", 0x59724EB8u}, {"faSetSectorsRequiredForRoom", 0x334B22C1u},
      {"ffIsSectorLoaded", 0x59724EB8u}, {"ffAreRequiredSectorsLoaded", 0x59724EB8u}, {"faLoadWorld", 0xE5686661u},
      {"faCloseWorld", 0xE5686661u}, {"faSetPropMesh", 0x40D9EF76u}, {"faExcludeFromSimulation", 0x597147B2u},
      {"faSetActiveCamera", 0x999E236Eu}, {"faEnableViewport", 0xD65C4646u}, {"faSetViewportArea", 0x7F872519u},
      {"faAddRenderCallback", 0x00354AB2u}, {"faRemoveRenderCallback", 0xF9EA980Au},
      {"faEnableStencilShadows", 0x87CC467Du}, {"faDisableStencilShadows", 0x1C82FE6Bu},
  };
  int seen = 0;
  for (const TFSimpleVerbTable* table : {&kFunctions, &kActions}) {
    for (uint32_t i = 1; i < table->count; ++i) {
      const TFSimpleVerbRow& row = table->rows[i];
      SCOPED_TRACE(row.name);
      CFFunctionActionParms* block = row.factory();
      // The block must report the name of its own row, which catches a factory paired with the
      // wrong verb.
      EXPECT_STREQ(block->GetObjectName(), row.name);
      auto it = expected.find(row.name);
      ASSERT_NE(it, expected.end());
      EXPECT_EQ(block->layoutSignature, it->second);
      // Names that begin with "fa" are actions and must be able to stand in an action list; those
      // with "ff" are functions and must not.
      EXPECT_EQ(dynamic_cast<CFActionListEntry*>(block) != nullptr, row.name[1] == 'a');
      delete block;
      ++seen;
    }
  }
  // Each row was found in the map, so equal counts mean that no name in the map is without a row.
  EXPECT_EQ(seen, int(expected.size()));
}

}  // namespace
