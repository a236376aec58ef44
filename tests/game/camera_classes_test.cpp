// The game cameras' classes: their defaults per class, the camera base's run
// mask and the chase camera's angles, and what a camera record with two
// action lists does through fix-up, copy, blend, registration and freeing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "framework/CFResourceHandler.h"
#include "game/core/CameraActorResource.h"
#include "game/entityclasses/cameras/CECCameraClasses.h"
#include "game/script/fWorldTables.h"
#include "tests/game/game_class_table_fixture.h"
#include "tests/game/game_world_fixture.h"
#include "tools/world_writer_classes.h"
#include "tools/world_writer_verbs.h"
#include "world/CFActionListEntry.h"
#include "world/fEngineVerbs.h"

namespace {
// Fixture for the camera class tests. It feeds hand-built class records through the real reader,
// so a test can check what happens to a camera's two action lists after parsing. A failed parse
// check here does not stop the caller, so a test must assert that the returned class is not null
// before using it, and must release it itself.
struct CameraClassesTest : GameWorldTest {
  /// A private instance of the class read from a record of the block's values with two lists of two
  /// "faSetUserFlag" entries, on "Door" and "Lamp", then on "Lamp" and "Door"; the sentinel follows it.
  CFEntityClass* parseWithLists(EFEntityClassId id, const uint8_t* values) {
    // The two lists hold the same two names in opposite order, and their second parameter is 4 or
    // 5. Lists read swapped or in reverse therefore show up at once: the first entry of the
    // activate list is on Door, the first entry of the deactivate list on Lamp.
    tools::WorldScriptWriter lists[2];
    for (int l = 0; l < 2; ++l)
      for (const char* name : {l ? "Lamp" : "Door", l ? "Door" : "Lamp"}) {
        tools::WorldActionEntry e;
        e.key = tools::worldVerbKey("faSetUserFlag");
        e.signature = 0x9B805FF7u;
        e.parameterCount = 3;
        // Three values are written to match the parameter count of 3 above: the name's crc, 4 or 5
        // by list, and 1. If the count and the values differ, the reader loses its place in the
        // record.
        lists[l].actionEntry(e).hex8(bkStringLwrCRC(name, 0)).integer(4 + l).integer(1);
      }
    tools::WorldScriptWriter w;
    tools::writeEntityClassRecordOf(w, *fGameEntityClassTable().factories[id], 1, values,
                                    {{2, &lists[0]}, {2, &lists[1]}});
    // If the reader takes one value too many or too few from the record, the next integer it
    // returns is not this sentinel, so the check below catches a wrong length even when the class
    // itself looks right.
    w.integer(kSentinel);
    script = w.text();
    ScriptParser s(script);
    CFEntityClass* c = nullptr;
    LogOf([&] { c = s.parser.fGetNextEntityClass(1); });
    EXPECT_EQ(s.parser.errors, 0);
    EXPECT_EQ(s.parser.fGetNextInt(), kSentinel);
    return c;
  }
  // The node that an entry's parameters point to, null until a fix-up has resolved it. The block
  // is raw bytes, so it is copied into a typed struct instead of being read through a cast
  // pointer. The entry itself must not be null.
  static CFWorldNode* flagNode(CFActionListEntry* entry) {
    TFVerbSetUserFlag p;
    std::memcpy(&p, entry->parameterBlock, sizeof p);
    return p.node.node;
  }
  std::vector<uint8_t> script;
};

// How a default is read from the parameter block: one byte, a 32-bit word or a float. A node
// reference is checked as a word because its crc is its first member, so 0 there means that no
// node is named.
enum Width { kByte, kWord, kReal };
// One expected default: the class, the byte offset in its parameter block and the value. A double
// holds each of the three widths exactly, the 32-bit crcs included.
struct TDefault {
  EFEntityClassId id;
  size_t offset;
  Width width;
  double value;
};
using B = TECCameraBaseParameters;
// An offset within the base's parameters also serves for the derived cameras, because their blocks
// begin with the base's. The band camera has no such base, so these offsets must not be used with
// class 174.
#define BASE(field) offsetof(B, field)
constexpr TDefault kDefaults[] = {
    {166, BASE(trackTarget), kByte, 0},
    {166, BASE(holdWorld), kByte, 0},
    {166, BASE(holdObjects), kByte, 1},
    {166, BASE(holdPlayer), kByte, 1},
    {166, BASE(holdEnemies), kByte, 1},
    {166, BASE(holdSplineMovers), kByte, 1},
    {166, BASE(returnHoldWorld), kByte, 0},
    {166, BASE(returnHoldObjects), kByte, 1},
    {166, BASE(returnHoldSplineMovers), kByte, 1},
    {166, BASE(oneShotTime), kReal, 0.0},
    {280, BASE(trackTarget), kByte, 1},
    {280, offsetof(TECChaseCameraParameters, autoRotateBehind), kByte, 1},
    {280, offsetof(TECChaseCameraParameters, distance), kReal, 425.0},
    {280, offsetof(TECChaseCameraParameters, minYaw), kReal, -360.0},
    {280, offsetof(TECChaseCameraParameters, pitchUpRange), kReal, 20.0},
    {280, offsetof(TECChaseCameraParameters, defaultPitch), kReal, -22.5},
    {280, offsetof(TECChaseCameraParameters, lookAtHeight), kReal, 100.0},
    {124, BASE(trackTarget), kByte, 0},
    {124, offsetof(TECDrivingCameraParameters, distance), kReal, 1000.0},
    {124, offsetof(TECDrivingCameraParameters, cameraHeight), kReal, 300.0},
    {124, offsetof(TECDrivingCameraParameters, rotationSmoothing), kReal, 0.5},
    {268, offsetof(TECSplineCameraParameters, splineNode), kWord, 0},
    {183, BASE(holdWorld), kByte, 1},
    {183, offsetof(TECCutsceneCameraParameters, actorAnimation), kWord, 0x5B39BB10u},
    {183, offsetof(TECCutsceneCameraParameters, cameraActor) + offsetof(TFResourceValue, location), kWord, 4},
    {183, offsetof(TECCutsceneCameraParameters, pauseSounds), kByte, 1},
    {183, offsetof(TECCutsceneCameraParameters, pauseMusic), kByte, 1},
    {183, offsetof(TECCutsceneCameraParameters, startBlack), kByte, 0},
    {315, offsetof(TECCamera2_5DParameters, cameraHeight), kReal, 400.0},
    {315, offsetof(TECCamera2_5DParameters, lookAtHeight), kReal, 150.0},
    {275, BASE(holdWorld), kByte, 0},
    {275, BASE(holdPlayer), kByte, 1},
    {364, offsetof(TECLANCameraParameters, distance), kReal, 0.0},
    {364, offsetof(TECLANCameraParameters, elevation), kReal, 45.0},
    {307, offsetof(TECRailCameraParameters, orientationSmoothing), kReal, 0.025},
    {307, offsetof(TECRailCameraParameters, speedFromTime), kByte, 0},
    {174, offsetof(TECBandCameraParameters, lookAtNode), kWord, 0},
};
#undef BASE
}  // namespace

// Checks each class's head, its place in the class tree and the chosen defaults. The transition
// camera's row ends in the same two numbers as the base's, since it adds no rows to it.
TEST_F(CameraClassesTest, EveryCameraClassItsRowDefaultsAndParent) {
  using THead = DescribedClassTest::THead;
  const THead classes[] = {
      {166, "Camera Base", "CCameraBaseNode", 0x550FD990u, 29},
      {280, "Chase Camera", "CChaseCameraNode", 0x81C739A6u, 38},
      {124, "Driving Camera", "CDrivingCameraNode", 0x31AEE38Cu, 34},
      {268, "Spline Camera", "CSplineCamera", 0x7AF49086u, 30},
      {183, "Cutscene Camera", "CCutsceneCameraNode", 0x8C58A0A3u, 41},
      {315, "Camera 2_5D", "CCamera2_5DNode", 0x4372B854u, 33},
      {275, "Transition Camera", "CTransitionCameraNode", 0x550FD990u, 29},
      {364, "LAN Camera", "CLANCameraNode", 0x18EA04CBu, 33},
      {307, "Rail Camera", "CRailCameraNode", 0x35A97E9Du, 34},
      {174, "Band Camera", "CBandCamera", 0x59724EB8u, 1},
  };
  for (const THead& c : classes) {
    SCOPED_TRACE(c.name);
    DescribedClassTest::expectHead(c);
    CFEntityClass* shared = fGlobalEntityClasses[c.id];
    ASSERT_NE(shared, nullptr);
    // A class does not count as its own parent. That is why the next check expects false for 166
    // as well as for the band camera, while the base settings are missing for the band camera
    // alone.
    EXPECT_FALSE(shared->HasParentClass(c.id));
    EXPECT_EQ(shared->HasParentClass(FENTCLASS_CAMERABASE), c.id != 166 && c.id != 174);
    EXPECT_EQ(fCameraBaseSettings(shared) != nullptr, c.id != 174);
  }
  // The transition camera is the base's rows alone.
  EXPECT_EQ(fTransitionCameraDescriptor.values.count, 0);
  EXPECT_EQ(fTransitionCameraDescriptor.parent, &fCameraBaseDescriptor);
  for (const TDefault& t : kDefaults) {
    SCOPED_TRACE(std::to_string(t.id) + " at " + std::to_string(t.offset));
    const uint8_t* p = block(fGlobalEntityClasses[t.id]) + t.offset;
    uint32_t word;
    float real;
    // The same four bytes are read both as an integer and as a float, and the width then picks
    // which reading counts. Copying avoids any demand on the alignment of the offset.
    std::memcpy(&word, p, 4);
    std::memcpy(&real, p, 4);
    const double got = t.width == kByte ? double(*p) : t.width == kWord ? double(word) : double(real);
    // An expected real is first narrowed to float, as the block stores it. 0.025 has no exact
    // binary form, so the stored float widened to double would not equal the double literal.
    EXPECT_EQ(got, t.width == kReal ? double(float(t.value)) : t.value);
  }
}

// The mask has a bit for each kind of node that still runs. Without holdWorld the four other
// switches are ignored and the mask is full. With it the low 28 bits are clear, and each switch
// left off keeps one top bit: objects 0x80000000, enemies 0x40000000, player 0x20000000, spline
// movers 0x10000000. All four left off add up to 0xF0000000.
TEST_F(CameraClassesTest, RunMaskOfTheHoldSwitches) {
  struct TCase {
    uint8_t holdWorld, objects, player, enemies, splineMovers;
    uint32_t mask;
  } cases[] = {
      {0, 1, 1, 1, 1, 0xFFFFFFFFu},
      {0, 0, 0, 0, 0, 0xFFFFFFFFu},
      {1, 0, 0, 0, 0, 0xF0000000u},  // nothing of the four held, yet the nodes are told 0x0FFFFFFF
      {1, 1, 1, 1, 1, 0u},
      {1, 1, 0, 1, 1, 0x20000000u},
      {1, 0, 1, 1, 1, 0x80000000u},
      {1, 1, 1, 0, 1, 0x40000000u},
      {1, 1, 1, 1, 0, 0x10000000u},
  };
  for (const TCase& c : cases) {
    TECCameraBaseParameters b{};
    b.holdWorld = c.holdWorld;
    b.holdObjects = c.objects;
    b.holdPlayer = c.player;
    b.holdEnemies = c.enemies;
    b.holdSplineMovers = c.splineMovers;
    EXPECT_EQ(b.RunMask(), c.mask) << int(c.holdWorld) << int(c.objects) << int(c.player);
  }
  EXPECT_EQ(~fCameraBaseSettings(fGlobalEntityClasses[183])->RunMask(), 0xFFFFFFFFu);  // a cutscene holds all
  // The chase camera does not hold the world by default, so its mask is full although its other
  // hold switches may be on.
  EXPECT_EQ(fCameraBaseSettings(fGlobalEntityClasses[280])->RunMask(), 0xFFFFFFFFu);
}

TEST_F(CameraClassesTest, ChasePitchWrapsIntoOneTurnAndYawConvertsUnchanged) {
  // A copy of the settings, so that the limits changed further down do not reach the class shared
  // by the other tests.
  TECChaseCameraParameters chase = *fChaseCameraSettings(fGlobalEntityClasses[FENTCLASS_CHASECAMERA]);
  TChaseCameraAngles a = fChaseCameraAngles(chase);
  EXPECT_NEAR(a.defaultPitch, 5.8904862f, 1e-5f);  // -22.5 degrees is 337.5
  // Both pitch limits are offsets from the default pitch and are wrapped after the sum: -22.5 + 20
  // is -2.5, which becomes 357.5, and the lower limit of -45 becomes 315. The yaw limits must keep
  // their sign, since wrapping would make -360 and 360 the same angle and leave no range between
  // them.
  EXPECT_NEAR(a.pitchUp, 357.5f * 0.017453292f, 1e-5f);
  EXPECT_NEAR(a.pitchDown, 315.0f * 0.017453292f, 1e-5f);
  EXPECT_FLOAT_EQ(a.minYaw, -360.0f * 0.017453292f);
  EXPECT_FLOAT_EQ(a.maxYaw, 360.0f * 0.017453292f);
  chase.defaultPitch = 350.0f;  // a limit past a whole turn wraps the same way
  chase.pitchUpRange = 20.0f;
  chase.pitchDownRange = -400.0f;
  a = fChaseCameraAngles(chase);
  // 350 + 20 is 370, which wraps to 10, and 350 - 400 is -50, which wraps to 310.
  EXPECT_NEAR(a.pitchUp, 10.0f * 0.017453292f, 1e-5f);
  EXPECT_NEAR(a.pitchDown, 310.0f * 0.017453292f, 1e-4f);
  for (float r : {-20.0f, -6.2831855f, 0.0f, 3.0f, 7.0f, 40.0f}) {
    const float w = fWrapCameraAngle(r);
    EXPECT_GE(w, 0.0f) << r;
    EXPECT_LE(w, 6.2831855f) << r;
    // The remainder is near zero only if the wrapped angle differs from the input by whole turns.
    // For 7 the result is about 0.717, one turn less. Both ends of the range are allowed, as a
    // whole turn may come out as either 0 or 6.2831855.
    EXPECT_NEAR(std::remainder(w - r, 6.2831855f), 0.0f, 1e-4f) << r;
  }
  // Script values that are no angle, or too large for a turn to change them, still end in one turn.
  for (float r : {1e30f, -1e30f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
    const float w = fWrapCameraAngle(r);
    // A result that is not a number would fail both comparisons, so these two checks also prove
    // that it never leaves the function.
    EXPECT_GE(w, 0.0f) << r;
    EXPECT_LE(w, 6.2831855f) << r;
  }
  EXPECT_FLOAT_EQ(fWrapCameraAngle(std::numeric_limits<float>::infinity()), 6.2831855f);
}

// Takes a record with two lists through its whole life for each class derived from the camera
// base, and for the base itself: parse, fix-up, copy, blend, release of the copy, then freeing.
// The order matters, since each stage is checked against what the one before it left behind.
TEST_F(CameraClassesTest, FixupOnPassZeroCopyWithOwnListsBlendAndFree) {
  CFWorldNode* door = node("Door");
  CFWorldNode* lamp = node("Lamp");
  CFWorldNode* rail = node("Rail");
  world->BalanceBinarySearchTree();
  struct TCase {
    EFEntityClassId id;
    size_t ownNode;  // offset of the class's own node reference, or 0
  } cases[] = {
      {166, 0}, {280, 0}, {124, 0}, {268, offsetof(TECSplineCameraParameters, splineNode)},
      {183, offsetof(TECCutsceneCameraParameters, originNode)}, {315, 0}, {275, 0},
      {364, offsetof(TECLANCameraParameters, pivotNode)}, {307, offsetof(TECRailCameraParameters, splineNode)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.id));
    std::vector<uint8_t> values(fGameEntityClassTable().factories[c.id]->blockSize);
    // Starting from the shared defaults keeps every field valid for its class, and only the fields
    // under test are changed. The names go in as crcs, with the node pointers left for the fix-up
    // to fill. No node is called Absent, which gives the unresolved case.
    std::memcpy(values.data(), block(fGlobalEntityClasses[c.id]), values.size());
    auto* b = reinterpret_cast<TECCameraBaseParameters*>(values.data());
    b->targetNode.crc = bkStringLwrCRC("Door", 0);
    b->controllerNode.crc = bkStringLwrCRC("Lamp", 0);
    b->returnNode.crc = bkStringLwrCRC("Absent", 0);
    b->oneShotTime = 2.0f;
    if (c.ownNode) reinterpret_cast<TFNodeValue*>(values.data() + c.ownNode)->crc = bkStringLwrCRC("Rail", 0);
    CFEntityClass* camera = parseWithLists(c.id, values.data());
    ASSERT_NE(camera, nullptr);
    TECCameraBaseParameters* p = fCameraBaseSettings(camera);
    ASSERT_NE(p->activateActions, nullptr);
    ASSERT_NE(p->deactivateActions, nullptr);
    camera->PostLoadFixup(world, 1);  // only the first pass resolves
    EXPECT_EQ(p->targetNode.node, nullptr);
    EXPECT_EQ(flagNode(p->activateActions), nullptr);
    camera->PostLoadFixup(world, 0);
    EXPECT_EQ(p->targetNode.node, door);
    EXPECT_EQ(p->controllerNode.node, lamp);
    EXPECT_EQ(p->returnNode.node, nullptr);  // unresolved: the switch back goes nowhere
    EXPECT_EQ(flagNode(p->activateActions), door);
    EXPECT_EQ(flagNode(p->activateActions->next), lamp);
    EXPECT_EQ(flagNode(p->deactivateActions), lamp);
    if (c.ownNode) {
      EXPECT_EQ(reinterpret_cast<TFNodeValue*>(block(camera) + c.ownNode)->node, rail);
    }

    // A copy has lists of its own, the nodes found, the same values.
    CFEntityClass* copy = camera->ReplicateEntityClass();
    ASSERT_NE(copy, nullptr);
    copy->CopyEntityClass(camera);
    TECCameraBaseParameters* q = fCameraBaseSettings(copy);
    ASSERT_NE(q->activateActions, nullptr);
    EXPECT_NE(q->activateActions, p->activateActions);
    EXPECT_NE(q->deactivateActions, p->deactivateActions);
    EXPECT_NE(q->activateActions->next, q->activateActions);  // both entries
    EXPECT_EQ(q->targetNode.node, door);
    // Blend: the base's two times, nothing else of the base.
    copy->BlendValues(fGlobalEntityClasses[c.id], camera, 0.25f);
    EXPECT_FLOAT_EQ(q->oneShotTime, 0.5f);
    EXPECT_EQ(q->targetNode.node, door);
    EXPECT_EQ(q->holdWorld, p->holdWorld);
    // The copy goes first on purpose: if it shared list entries with the original, releasing it
    // would free them and the checks that follow would read dead memory.
    frReleaseEntityClass(copy);
    // The original's lists are untouched by the copy going; FreeData empties both.
    EXPECT_EQ(flagNode(p->activateActions), door);
    // FreeData must null both list pointers, not just free the entries, because the class is
    // released right afterwards and a stale pointer could be freed a second time.
    camera->FreeData();
    EXPECT_EQ(p->activateActions, nullptr);
    EXPECT_EQ(p->deactivateActions, nullptr);
    frReleaseEntityClass(camera);
  }
  // The band camera resolves its one node, on the first pass only.
  TECBandCameraParameters band{{bkStringLwrCRC("Lamp", 0), nullptr, nullptr}};
  tools::WorldScriptWriter w;
  tools::writeEntityClassRecordOf(w, fBandCameraDescriptor, 1, reinterpret_cast<const uint8_t*>(&band));
  ScriptParser s(w.text());
  CFEntityClass* c = s.parser.fGetNextEntityClass(1);
  ASSERT_NE(c, nullptr);
  c->PostLoadFixup(world, 1);
  EXPECT_EQ(reinterpret_cast<TECBandCameraParameters*>(block(c))->lookAtNode.node, nullptr);
  c->PostLoadFixup(world, 0);
  EXPECT_EQ(reinterpret_cast<TECBandCameraParameters*>(block(c))->lookAtNode.node, lamp);
  frReleaseEntityClass(c);
}

// Counts the rows that are interpolated, those of the parents included. The base gives 2, so the
// chase camera's 10 means 8 of its own, and the transition camera stays at 2. A new float row
// marked for blending changes the count of its class and of the classes derived from it.
TEST_F(CameraClassesTest, BlendedFieldsPerClass) {
  struct TCase {
    EFEntityClassId id;
    int blended;  // rows that blend, parents' included
  } cases[] = {{166, 2}, {280, 10}, {124, 7}, {268, 2}, {183, 2}, {315, 5}, {275, 2}, {364, 4}, {307, 5}, {174, 0}};
  for (const TCase& c : cases) {
    int blended = 0;
    // A row marked for blending is accepted only if it is a float, a node or a resource, and only
    // floats are counted. A byte or another kind with that mark fails the test.
    for (const TFValueDescriptor& v : tools::worldEntityClassRows(*fGameEntityClassTable().factories[c.id]))
      if (v.blend == FBLEND_LERP && v.kind == FVALUE_FLOAT) ++blended;
      else EXPECT_TRUE(v.blend == FBLEND_KEEP || v.kind == FVALUE_NODE || v.kind == FVALUE_RESOURCE) << c.id;
    EXPECT_EQ(blended, c.blended) << c.id;
  }
}

TEST_F(CameraClassesTest, CutsceneCameraRegistersItsCameraActorOnlyWhenNamed) {
  // With a crc of 0 no actor is named, so registering must leave the client null. Any other crc
  // must produce a client that carries that crc and has a single reference.
  for (uint32_t actor : {0u, 0x12345678u}) {
    SCOPED_TRACE(actor);
    std::vector<uint8_t> values(sizeof(TECCutsceneCameraParameters));
    std::memcpy(values.data(), block(fGlobalEntityClasses[183]), values.size());
    reinterpret_cast<TECCutsceneCameraParameters*>(values.data())->cameraActor.nameCrc = actor;
    CFEntityClass* camera = parseWithLists(183, values.data());
    ASSERT_NE(camera, nullptr);
    TECCutsceneCameraParameters* k = fCutsceneCameraSettings(camera);
    EXPECT_EQ(k->cameraActor.location, 4);
    camera->RegisterResourceClients(world, 0, 0);
    if (actor == 0) {
      EXPECT_EQ(k->cameraActor.client, nullptr);
    } else {
      auto* client = static_cast<CCameraActorResource*>(k->cameraActor.client);
      ASSERT_NE(client, nullptr);
      EXPECT_EQ(client->type, FRESCLIENT_ACTOR);
      EXPECT_EQ(client->nameCRC, actor);
      EXPECT_EQ(client->instance, nullptr);
      EXPECT_EQ(client->playbackTime, 0.0f);
      EXPECT_EQ(client->packageCRC, FRESCLIENT_ANYPACKAGECRC);
      EXPECT_EQ(client->refCount, 1);
      // A copy starts without the client and makes none of its own until it registers.
      CFEntityClass* copy = camera->ReplicateEntityClass();
      ASSERT_NE(copy, nullptr);
      copy->CopyEntityClass(camera);
      EXPECT_EQ(fCutsceneCameraSettings(copy)->cameraActor.client, nullptr);
      EXPECT_EQ(fCutsceneCameraSettings(copy)->cameraActor.nameCrc, actor);
      // The copy took over the crc but no client, so releasing it must not lower the count. If the
      // count changed here, the copy would have dropped a reference it never took.
      frReleaseEntityClass(copy);
      EXPECT_EQ(client->refCount, 1);
    }
    // This runs for the unnamed actor too, so unregistering has to cope with a null client. The
    // local client pointer is not used after this point, as its only counted reference has been
    // given up.
    camera->UnregisterResourceClients();
    EXPECT_EQ(k->cameraActor.client, nullptr);
    frReleaseEntityClass(camera);
  }
}

// The rail speed is the length divided by the traversal time when speedFromTime is set: 800 / 4
// gives 200, and the speed of 30 is ignored. A time of zero or less falls back to that speed and
// logs a warning. With the switch off, the speed is used as it is.
TEST_F(CameraClassesTest, RailSpeedFromTraversalTimeOrItsSpeed) {
  struct TCase {
    uint8_t fromTime;
    float traversal, speed, length, expected;
    bool logs;
  } cases[] = {
      {0, 4.0f, 30.0f, 800.0f, 30.0f, false},
      {1, 4.0f, 30.0f, 800.0f, 200.0f, false},
      {1, 0.0f, 30.0f, 800.0f, 30.0f, true},  // no division by zero
      {1, -2.0f, 30.0f, 800.0f, 30.0f, true},
  };
  for (const TCase& c : cases) {
    TECRailCameraParameters r = *fRailCameraSettings(fGlobalEntityClasses[FENTCLASS_RAILCAMERA]);
    r.speedFromTime = c.fromTime;
    r.traversalTime = c.traversal;
    r.speed = c.speed;
    float got = 0.0f;
    const std::string log = LogOf([&] { got = r.RailSpeed(c.length); });
    EXPECT_EQ(got, c.expected) << c.traversal;
    EXPECT_EQ(log.find("CRailCameraNode: WARNING - traversal time") != std::string::npos, c.logs) << log;
  }
}

// Lists nested to the reader's limit are read whole; one deeper refuses the script with a log line.
TEST_F(CameraClassesTest, ActionListsNestedToTheReadersLimit) {
  for (int depth : {FWORLD_MAXNESTEDLISTS, FWORLD_MAXNESTEDLISTS + 1}) {
    SCOPED_TRACE(depth);
    const tools::WorldScriptWriter nested = tools::worldNestedActionList(depth);
    const tools::WorldScriptWriter flat = tools::worldNestedActionList(1);
    tools::WorldScriptWriter w;
    // The flat list goes first and the nested one second, so a correct read of the deactivate list
    // depends on the activate list having ended in the right place.
    tools::writeEntityClassRecordOf(w, fChaseCameraDescriptor, 1, block(fGlobalEntityClasses[280]),
                                    {{1, &flat}, {1, &nested}});
    w.integer(kSentinel);
    for (const std::vector<uint8_t>& bytes : bothEncodings(w)) {
      ScriptParser s(bytes);
      CFEntityClass* c = nullptr;
      const std::string log = LogOf([&] { c = s.parser.fGetNextEntityClass(1); });
      // A class comes back even when the script is refused. Failure has to be read from the
      // parser, not from a null pointer, and the class must be released in both cases.
      ASSERT_NE(c, nullptr);
      const bool refused = depth > FWORLD_MAXNESTEDLISTS;
      EXPECT_EQ(s.parser.fFailed() != 0, refused);
      EXPECT_EQ(log.find("action lists nested deeper than 8") != std::string::npos, refused) << log;
      if (!refused) {
        // Position and contents are checked only for an accepted script, since a refused one stops
        // at a point that says nothing about the record's length.
        EXPECT_EQ(s.parser.fGetNextInt(), kSentinel);
        EXPECT_NE(fCameraBaseSettings(c)->deactivateActions, nullptr);
        EXPECT_EQ(fChaseCameraSettings(c)->lookAtHeight, 100.0f);
      }
      frReleaseEntityClass(c);
    }
  }
}
