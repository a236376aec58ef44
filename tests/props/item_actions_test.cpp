// The script actions that act at props: pickups spawned at a node or as a
// destructable object's class says, hazards switched, projectiles fired at a
// node or one of its bones, one-shot animations on game props, and the start
// of a minigame played inside the level. The pickup and projectile managers
// are stand-ins that record each call and its arguments.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "actor/actorinstance.h"
#include "framework/CFActorResource.h"
#include "framework/CFTransform.h"
#include "game/core/CGameProgress.h"
#include "game/core/gWorldQueries.h"
#include "game/entityclasses/levelitems/CECMiniGameClasses.h"
#include "game/entityclasses/props/CECHazardClasses.h"
#include "game/entityclasses/props/CECReactiveClasses.h"
#include "game/entityclasses/props/CECScenery.h"
#include "game/entityclasses/props/CECTurretClasses.h"
#include "game/props/CPickupManager.h"
#include "game/props/CProjectileManager.h"
#include "game/props/CPropHazard.h"
#include "game/props/CPropScenery.h"
#include "game/script/actions/fAnimationActionVerbs.h"
#include "game/script/actions/fPropActionVerbs.h"
#include "game/script/fPickupVerbs.h"
#include "kernel/maths/quaternion.h"
#include "simulation/nodes/CFWorldNodeSimulationObject.h"
#include "tests/props/platform_fixture.h"
#include "world/fAnimationEvents.h"

namespace platforms {
namespace {

// One record type serves both overloads of ActivateSpawnablePickup, and spread says which one was
// called. The fields the other overload lacks stay zero, so a test reads velocity only when spread
// is false, and horizontal and vertical only when it is true.
struct PickupCall {
  bool spread;
  int32_t type;
  float at[4];
  _TBBody* body;
  float velocity[3];
  float horizontal, vertical;
  int count, recycle;
};

// SetUp puts this in the global pickup slot, so a verb's request ends here and no pickup is made.
// Both overloads return null, which the verbs under test have to accept.
struct RecordingPickups : CPickupManager {
  RecordingPickups() : CPickupManager(nullptr) {}
  CPickup* ActivateSpawnablePickup(int32_t type, const float* position, _TBBody* spawner, const float* velocity,
                                   int count, int recycle) override {
    PickupCall c{false, type, {}, spawner, {}, 0.0f, 0.0f, count, recycle};
    // Four floats are read, so the caller has to hand over a full four-component position and not
    // just x, y and z.
    for (int k = 0; k < 4; ++k) c.at[k] = position[k];
    // A null velocity is recorded as zeros, so it looks the same as a velocity of (0, 0, 0).
    for (int k = 0; k < 3; ++k) c.velocity[k] = velocity ? velocity[k] : 0.0f;
    calls.push_back(c);
    return nullptr;
  }
  CPickup* ActivateSpawnablePickup(int32_t type, const float* position, _TBBody* spawner, float horizontal,
                                   float vertical, int count, int recycle) override {
    PickupCall c{true, type, {}, spawner, {}, horizontal, vertical, count, recycle};
    for (int k = 0; k < 4; ++k) c.at[k] = position[k];
    calls.push_back(c);
    return nullptr;
  }
  std::vector<PickupCall> calls;
};

struct ProjectileCall {
  EQMVProjectileType type;
  CFWorldNodeRoom* room;
  float at[4];
  float rotation[4];
  int recycle, fromPlayer;
  EQMVProjectileTarget target;
  CFWorldNode* owner;
};

struct RecordingProjectiles : CProjectileManager {
  CPropProjectile* Create(EQMVProjectileType type, CFWorldNodeRoom* room, const float* position, float* orientation,
                          int recycle, int fromPlayer, EQMVProjectileTarget target, CFWorldNode* owner) override {
    ProjectileCall c{type, room, {}, {}, recycle, fromPlayer, target, owner};
    // The values are copied because the pointers need only be valid during the call. The
    // orientation is read without a null check, so every request must bring a quaternion.
    for (int k = 0; k < 4; ++k) c.at[k] = position[k], c.rotation[k] = orientation[k];
    calls.push_back(c);
    return nullptr;
  }
  std::vector<ProjectileCall> calls;
};

/// A scenic prop that notes what it is asked to play.
struct PlayingScenic : CPropScenic {
  struct Play {
    uint32_t anim;
    int loop, ignore;
    unsigned flags;
    int priority;
    float blend, speed, start;
  };
  // Notes the arguments and returns 1 without passing the call to the base class, so the test
  // needs no animation data.
  int PlayAnimOfType(unsigned int animCrc, EFAnimLoopStyle loop, EFAnimIgnore ignore, unsigned int flags,
                     int priority, float blend, float speed, float start) override {
    plays.push_back({animCrc, int(loop), int(ignore), flags, priority, blend, speed, start});
    return 1;
  }
  std::vector<Play> plays;
};

/// A sector class that names a level reference.
struct LevelSectorClass : CFEntityClass {
  // The class id is set by hand because the object is built directly on the stack. It marks the
  // class as that of a world sector.
  explicit LevelSectorClass(int32_t level) : level(level) { classId = WORLDSECTOR_CLASSID; }
  CFEntityClass* ReplicateEntityClass() const override { return nullptr; }
  int32_t level;
};
// Installed as g_pfnWorldSectorLevelReference by the minigame test. The cast is unchecked, so the
// hook may be in place only while the sector asked about has a LevelSectorClass.
int32_t levelOf(const CFEntityClass* c) { return static_cast<const LevelSectorClass*>(c)->level; }

/// A parameter block of the verb, filled by the test and run by it.
template <class Verb>
struct Block {
  // The factory returns the base type and the cast is unchecked, so Verb must be the type that
  // this factory makes. The block is owned here and deleted at the end of the scope.
  explicit Block(CFFunctionActionParms* (*factory)()) : parms(static_cast<Verb*>(factory())) {}
  ~Block() { delete parms; }
  // Gives the parameters for the test to fill in, while the verb itself is handed parms, the whole
  // block.
  auto& operator*() { return parms->parameters; }
  Verb* parms;
};

// Puts the recording managers in the global slots for each test and loads a world with a hazard
// and a second simulation object. The tests call the verbs directly and then read what was
// recorded, with no frames run in between.
struct ItemActionsTest : PlatformTest {
  void SetUp() override {
    PlatformTest::SetUp();
    // Both managers are saved before they are replaced, so that TearDown can put back whatever was
    // there.
    savedPickups = g_globalData.m_pxPickupManager;
    savedProjectiles = g_globalData.m_pxProjectileManager;
    g_globalData.m_pxPickupManager = &pickups;
    g_globalData.m_pxProjectileManager = &projectiles;
    tools::WorldSimBodyClass gunBody;
    loadPlatforms({platformNode("Blade", "CPropHazard",
                                classRecord<TECHazardParameters>(fHazardDescriptor, [](TECHazardParameters&) {}),
                                300.0f),
                   simnode::bodyNode("Gun", gunBody, 0, 0, 1000)});
    crate = object("Crate");
    gun = object("Gun");
  }
  void TearDown() override {
    // The event parameters and the acting node are globals that tests point at nodes and at locals
    // of their own. They are cleared before the world goes, so nothing stale reaches the next
    // test.
    fAnimEventParms = {};
    fCurrentActionNode = nullptr;
    // The managers are put back before the base TearDown, so the world is taken down without the
    // recording ones in place.
    g_globalData.m_pxPickupManager = savedPickups;
    g_globalData.m_pxProjectileManager = savedProjectiles;
    PlatformTest::TearDown();
  }
  RecordingPickups pickups;
  RecordingProjectiles projectiles;
  // Untyped like the global slot it is copied from.
  void* savedPickups = nullptr;
  CProjectileManager* savedProjectiles = nullptr;
  CFWorldNodeSimulationObject* crate = nullptr;
  CFWorldNodeSimulationObject* gun = nullptr;
};

TEST_F(ItemActionsTest, SpawnPickupsAtTheNamedNodeOrTheActingNodeWithTheVelocityOrSpread) {
  // A null body would make the later body comparison pass for a call that names no spawner at all.
  ASSERT_NE(crate->body, nullptr);
  Block<CFSpawnPickups> b(PbfSpawnPickups);
  TFSpawnPickups& v = *b;
  // The three offsets differ, as do the velocity components and the two speeds, so swapped
  // components or arguments show up as wrong numbers.
  v.offset[0] = 10.0f, v.offset[1] = 20.0f, v.offset[2] = 30.0f;
  v.pickupType = 3;
  v.velocity[0] = 1.0f, v.velocity[1] = 2.0f, v.velocity[2] = 3.0f;
  v.horizontalSpeed = 300.0f;
  v.verticalSpeed = 500.0f;
  v.count = 4;
  struct Case {
    const char* what;
    CFWorldNode* node;
    CFWorldNode* acting;
    int useVelocity;
    CFWorldNode* at;  // null: nothing spawned
  };
  // The first case has both a named and an acting node, which shows that the named one wins. The
  // last has no acting node, which shows that a named node is enough.
  const Case cases[] = {
      {"the named node, with the velocity", crate, gun, 1, crate},
      {"no node: the acting node", nullptr, gun, 1, gun},
      {"neither: nothing", nullptr, nullptr, 1, nullptr},
      {"spread on a circle", crate, nullptr, 0, crate},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pickups.calls.clear();
    v.node.node = c.node;
    v.useVelocity = int8_t(c.useVelocity);
    fCurrentActionNode = c.acting;
    // The verb returns 1 even when it finds no node and spawns nothing, so the result can't tell
    // the cases apart; the recorded calls do.
    EXPECT_EQ(SpawnPickups(b.parms), 1);
    if (!c.at) {
      EXPECT_TRUE(pickups.calls.empty());
      continue;
    }
    ASSERT_EQ(pickups.calls.size(), 1u);
    const PickupCall& call = pickups.calls[0];
    const float* p = c.at->currentTransform->position;
    EXPECT_EQ(call.spread, !c.useVelocity);
    EXPECT_EQ(call.type, 3);
    // The offset is added component by component to the node's position. The gun at (0, 0, 1000)
    // with the offset (10, 20, 30) gives (10, 20, 1030).
    EXPECT_FLOAT_EQ(call.at[0], p[0] + 10.0f);
    EXPECT_FLOAT_EQ(call.at[1], p[1] + 20.0f);
    EXPECT_FLOAT_EQ(call.at[2], p[2] + 30.0f);
    // The offset has three components, so the fourth of the position is passed on as it was.
    EXPECT_EQ(call.at[3], p[3]);
    // The cast holds because the table's nodes are the crate and the gun, both simulation objects.
    EXPECT_EQ(call.body, static_cast<CFWorldNodeSimulationObject*>(c.at)->body);
    EXPECT_EQ(call.count, 4);
    EXPECT_EQ(call.recycle, 1);
    if (call.spread) {
      EXPECT_EQ(call.horizontal, 300.0f);
      EXPECT_EQ(call.vertical, 500.0f);
    } else {
      EXPECT_EQ(call.velocity[2], 3.0f);
    }
  }
}

// Only a destructable object (its class or one derived from it) that asks for pickups spawns them, from its class.
TEST_F(ItemActionsTest, SpawnPSDSetPickupsTakesTheDestructableClassesPickups) {
  struct Case {
    const char* what;
    const TFEntityClassDescriptor* d;
    int spawnFlag;
    bool named;  // else the acting node
    bool spawns;
  };
  const Case cases[] = {
      {"a destructable object", &fPropDestructableObjectDescriptor, 1, true, true},
      {"the acting node", &fPropDestructableObjectDescriptor, 1, false, true},
      {"a class derived from it", &fTurretDescriptor, 1, true, true},
      {"its spawn flag clear", &fPropDestructableObjectDescriptor, 0, true, false},
      {"another class", &fScenicDescriptor, 1, true, false},
  };
  Block<CFSpawnPSDSetPickups> b(PbfSpawnPSDSetPickups);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pickups.calls.clear();
    // Each case gets a class object of its own, so the settings written below don't carry over to
    // the next one.
    CFEntityClass* cls = fCreateEntityClass(c.d);
    // The settings pointer is null for a class that is not a destructable object's. The scenic
    // case therefore skips the block and keeps its class as created.
    if (TECPropDestructableObjectParameters* s = fPropDestructableObjectSettings(cls)) {
      s->spawnPickups = uint8_t(c.spawnFlag);
      s->pickupType = 2;
      s->pickupCount = 7;
      s->pickupHorizontalSpeed = 150.0f;
      s->pickupVerticalSpeed = 250.0f;
    }
    // The crate borrows the class under test while cls holds the crate's own; the second swap
    // reverses this. Only the verb runs in between.
    std::swap(cls, crate->CFWorldNode::entityClass);
    (*b).node.node = c.named ? crate : nullptr;
    // In the named cases the acting node is the gun, so a verb that preferred the acting node
    // would not deliver the crate's class, position and body.
    fCurrentActionNode = c.named ? gun : crate;
    EXPECT_EQ(SpawnPSDSetPickups(b.parms), 1);
    // The crate's own class goes back before any check, because a failing ASSERT leaves the test
    // at once. After the swap cls is the test's class again, the one to destroy.
    std::swap(cls, crate->CFWorldNode::entityClass);
    fDestroyEntityClass(cls);
    if (!c.spawns) {
      EXPECT_TRUE(pickups.calls.empty());
      continue;
    }
    ASSERT_EQ(pickups.calls.size(), 1u);
    const PickupCall& call = pickups.calls[0];
    EXPECT_TRUE(call.spread);
    EXPECT_EQ(call.type, 2);
    // The test doesn't write this offset. It comes with the newly created class, as the message
    // says, and only its y component is checked.
    EXPECT_FLOAT_EQ(call.at[1], crate->currentTransform->position[1] + 60.0f) << "the class's offset (0, 60, 0)";
    EXPECT_EQ(call.body, crate->body);
    EXPECT_EQ(call.horizontal, 150.0f);
    EXPECT_EQ(call.vertical, 250.0f);
    EXPECT_EQ(call.count, 7);
    EXPECT_EQ(call.recycle, 1);
  }
}

// The hazard takes a changed value and resets; the same value changes nothing; a node that is no hazard is not
// handed the call.
TEST_F(ItemActionsTest, MakeHazardousPassesOnlyToHazards) {
  // A null result here would mean that the node is no hazard, and the checks below read the
  // blade's fields directly.
  CPropHazard* blade = gHazardOf(node("Blade"));
  ASSERT_NE(blade, nullptr);
  ASSERT_EQ(blade->m_nHazardState, HAZARDSTATE_ARMED);
  Block<CFMakeHazardous> b(PbfMakeHazardous);
  (*b).node.node = blade;
  (*b).first = 1;
  (*b).second = 1;
  MakeHazardous(b.parms);
  EXPECT_EQ(blade->m_nHazardState, HAZARDSTATE_ARMED) << "already hazardous";
  // A reset to hazardous also ends in the armed state, so the check above could not show one.
  // Setting the contact state by hand makes it visible: a reset would turn it back to armed.
  blade->m_nHazardState = HAZARDSTATE_CONTACT;
  MakeHazardous(b.parms);
  EXPECT_EQ(blade->m_nHazardState, HAZARDSTATE_CONTACT) << "no reset for the same value";
  (*b).first = 0;
  MakeHazardous(b.parms);
  // Going from 1 to 0 is a change, so the flag is taken over and the reset leaves the blade idle.
  // Going back to 1 below arms it again.
  EXPECT_EQ(blade->m_bHazardous, 0);
  EXPECT_EQ(blade->m_nHazardState, HAZARDSTATE_IDLE);
  (*b).first = 1;
  MakeHazardous(b.parms);
  EXPECT_EQ(blade->m_nHazardState, HAZARDSTATE_ARMED);
  // A simulation object of another class behind the reference is left alone.
  (*b).node.node = crate;
  (*b).first = 0;
  MakeHazardous(b.parms);
  // The blade was made hazardous again above, so a 0 that reached it through the crate's call
  // would show here.
  EXPECT_EQ(blade->m_bHazardous, 1);
}

// Each case gives a source, a target, a bone and an animation event, and tells whether a
// projectile leaves, from where and towards what. The bones are built by hand on the stack, so the
// expected points can be worked out from two translations.
TEST_F(ItemActionsTest, FireProjectileFromTheSourceOrTheEventsBoneAtTheTargetOrItsBone) {
  // The bone is found by comparing this value with a node's nameCRC; the cases that are to find
  // the head use the same constant.
  const uint32_t kHead = 0x48454144u;
  // The gun's actor: a head bone 40 above its actor, which stands at (0, 0, 1000).
  _TBActorInstance instance{};
  _TBActorNodeInstance head{};
  // All the matrices start as identities, so only the translations set below count.
  for (int k = 0; k < 4; ++k) instance.worldMatrix[k][k] = head.objectMatrix[k][k] = 1.0f;
  // The translation is in row 3. The head's world position is its own (0, 40, 0) plus the actor's
  // (0, 0, 1000), which is the (0, 40, 1000) expected in the bone case.
  instance.worldMatrix[3][2] = 1000.0f;
  head.objectMatrix[3][1] = 40.0f;
  head.nameCRC = kHead;
  head.subtreeSize = 1;
  // A ring of one node, with subtreeSize 1: a walk along next comes straight back to the head, so
  // a search for an unknown bone ends.
  head.prev = head.next = &head;
  instance.nodes = &head;
  auto* actor = bkNew(0x100D) CFActorResource(0u, "gun", 0, 0);
  // The resource only borrows the instance, which is a local of this test. It has to be taken out
  // again before the resource is deleted.
  actor->instance = &instance;
  gun->actorResource = actor;
  // A node with a position but of a type that has no actor to search. The case that asks for a
  // bone on it must fire nothing and must not fall back to the node's position.
  CFWorldNode* plain = bkNew(0x100D) CFWorldNode(FNODETYPE_NODE, 0);
  plain->currentTransform = bkNew(0x100D) CFTransform(0);
  // The pointer is assigned straight to the field, so the node's strong reference is taken by
  // hand.
  plain->currentTransform->AddRef(FREF_STRONG);
  int roomMarker = 0;
  // Only the address matters: it is compared with the recorded room and must not be read as a
  // room.
  auto* room = reinterpret_cast<CFWorldNodeRoom*>(&roomMarker);
  crate->room = room;
  // The event fires at a bone 10 above an actor standing at x 100.
  _TBActorInstance animated{};
  _TBActorNodeInstance muzzle{};
  for (int k = 0; k < 4; ++k) animated.worldMatrix[k][k] = muzzle.objectMatrix[k][k] = 1.0f;
  // As with the head, the two translations add up: (100, 0, 0) and (0, 10, 0) put the muzzle at
  // (100, 10, 0).
  animated.worldMatrix[3][0] = 100.0f;
  muzzle.objectMatrix[3][1] = 10.0f;

  // kNoEvent leaves the event parameters empty, kEvent gives an actor instance with a bone, and
  // kEventNoBone gives the instance with a null bone.
  enum Event { kNoEvent, kEvent, kEventNoBone };
  struct Case {
    const char* what;
    CFWorldNode* source;
    CFWorldNode* target;
    uint32_t bone;
    Event event;
    bool fires;
    float from[3];
    float to[3];
  };
  const float* c0 = crate->currentTransform->position;
  const float* g0 = gun->currentTransform->position;
  // Bone 0 means the target's own position. A bone that can't be found stops the shot instead of
  // aiming at that position.
  const Case cases[] = {
      {"no target", crate, nullptr, 0, kNoEvent, false, {}, {}},
      {"source at the target", crate, gun, 0, kNoEvent, true, {c0[0], c0[1], c0[2]}, {g0[0], g0[1], g0[2]}},
      {"at the target's bone", crate, gun, kHead, kNoEvent, true, {c0[0], c0[1], c0[2]}, {0.0f, 40.0f, 1000.0f}},
      {"a bone the target lacks", crate, gun, 0x12345678u, kNoEvent, false, {}, {}},
      {"a bone on a node of another type", crate, plain, kHead, kNoEvent, false, {}, {}},
      {"no source: the event's bone", nullptr, gun, 0, kEvent, true, {100.0f, 10.0f, 0.0f}, {g0[0], g0[1], g0[2]}},
      {"no source outside an event", nullptr, gun, 0, kNoEvent, false, {}, {}},
      {"no source, an event without a bone", nullptr, gun, 0, kEventNoBone, false, {}, {}},
  };
  Block<CFFireProjectile> b(PbfFireProjectile);
  (*b).projectileType = 5;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    projectiles.calls.clear();
    (*b).source.node = c.source;
    (*b).target.node = c.target;
    (*b).targetBone = c.bone;
    // The crate is the acting node in each case and so the owner. The cases without a source and
    // an event's bone still fire nothing, so the acting node does not stand in as the source.
    fCurrentActionNode = crate;
    // The event is set just before the verb and cleared right after it, so one case's event can't
    // supply a bone to the next.
    if (c.event != kNoEvent) fAnimEventParms = {&animated, c.event == kEvent ? &muzzle : nullptr, nullptr, 0, 1};
    EXPECT_EQ(FireProjectile(b.parms), 1);
    fAnimEventParms = {};
    if (!c.fires) {
      EXPECT_TRUE(projectiles.calls.empty());
      continue;
    }
    ASSERT_EQ(projectiles.calls.size(), 1u);
    const ProjectileCall& call = projectiles.calls[0];
    EXPECT_EQ(call.type, 5);
    EXPECT_EQ(call.owner, crate);
    EXPECT_EQ(call.room, room) << "the owner's room";
    EXPECT_EQ(call.recycle, 0);
    EXPECT_EQ(call.fromPlayer, 0);
    EXPECT_EQ(call.target, PROJECTILE_TARGET_NONE);
    for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(call.at[k], c.from[k]) << k;
    // The rotation is built from the vector that points from the target back to the source. From
    // (100, 10, 0) to the gun at (0, 0, 1000) that is (100, 10, -1000).
    const float along[4] = {c.from[0] - c.to[0], c.from[1] - c.to[1], c.from[2] - c.to[2], 0.0f};
    // The opposite vector serves only to show, through differs below, that the comparison can tell
    // the two signs apart. If both gave the same quaternion, a projectile turned the wrong way
    // would pass.
    const float against[4] = {-along[0], -along[1], -along[2], 0.0f};
    float expected[4], reversed[4];
    bmVanillaDirectionToQuat(expected, along, 0.0f);
    bmVanillaDirectionToQuat(reversed, against, 0.0f);
    float differs = 0.0f;
    for (int k = 0; k < 4; ++k) {
      EXPECT_NEAR(call.rotation[k], expected[k], 1e-5f) << k;
      differs += std::fabs(expected[k] - reversed[k]);
    }
    EXPECT_GT(differs, 0.1f) << "the two directions turn differently";
  }
  // The borrowed pointers are taken out before anything is deleted: the room is only a marker, and
  // the instance is on the stack and must not be freed with the resource.
  crate->room = nullptr;
  gun->actorResource = nullptr;
  actor->instance = nullptr;
  delete actor;
  delete plain;
}

// The floats go on third, first, second; loop 1 is loop style 1; an effect node or none plays nothing.
TEST_F(ItemActionsTest, PlayAnimAdvancedHandsTheFloatsOnThirdFirstSecond) {
  auto* prop = GAME_NEW PlayingScenic();
  prop->CFWorldNode::entityClass = frGetEntityClass(fGlobalEntityClasses[FENTCLASS_SCENIC]->nameCrc, 1);
  // The prop is made directly and not through the loader, so its class and node class name are
  // filled in here.
  prop->CFWorldNode::classNameCrc = fScenicDescriptor.nodeClassCrc;
  // Checks that the node counts as a prop. Without this a missing call below could come from the
  // setup and not from the verb.
  ASSERT_EQ(gPropBaseOf(prop), prop);
  CFWorldNode* effect = bkNew(0x100D) CFWorldNode(FNODETYPE_EFFECT, 0);
  Block<CFPlayAnimAdvanced> b(PbfPlayAnimAdvanced);
  TFVerbPlayAnimAdvanced& v = *b;
  // The three floats differ from each other, so any other order of handing them on fails a check.
  v.animCrc = 0xA11Cu;
  v.animValue1 = 1.5f;
  v.animValue2 = 0.25f;
  v.animValue3 = 0.2f;
  for (int loop : {1, 0}) {
    SCOPED_TRACE(loop);
    prop->plays.clear();
    v.node.node = prop;
    v.loop = uint8_t(loop);
    EXPECT_EQ(PlayAnimAdvanced(b.parms), 1);
    ASSERT_EQ(prop->plays.size(), 1u);
    const PlayingScenic::Play& p = prop->plays[0];
    EXPECT_EQ(p.anim, 0xA11Cu);
    EXPECT_EQ(p.loop, loop ? FANIMLOOP_LOOP : FANIMLOOP_ONCE);
    EXPECT_EQ(p.ignore, FANIMIGNORE_NONE);
    EXPECT_EQ(p.flags, 0u);
    EXPECT_EQ(p.priority, -1);
    // By the values above, animValue3 (0.2) is the blend, animValue1 (1.5) the speed and
    // animValue2 (0.25) the start.
    EXPECT_EQ(p.blend, 0.2f);
    EXPECT_EQ(p.speed, 1.5f);
    EXPECT_EQ(p.start, 0.25f);
  }
  prop->plays.clear();
  // The cast gives both entries the same type, which a braced list in a range-for needs. The list
  // of plays was emptied above, so any call from these two nodes would show.
  for (CFWorldNode* other : {effect, static_cast<CFWorldNode*>(nullptr)}) {
    v.node.node = other;
    EXPECT_EQ(PlayAnimAdvanced(b.parms), 1);
  }
  EXPECT_TRUE(prop->plays.empty());
  delete effect;
  delete prop;
}

// The level's pickups are committed to its level's record first, recounted; then only a minigame reference point
// hands the idle manager its game, with the type and value, the progress words cleared.
TEST_F(ItemActionsTest, StartMiniGameCommitsThePickupsThenStartsOnlyForAMiniGameWithAnIdleManager) {
  // A progress object of the test's own takes the global's place, so the commit can't touch the
  // one that was there.
  CGameProgress progress;
  progress.InitGameProgress();
  progress.InitLevelProgress();
  CGameProgress* savedProgress = g_globalData.m_pxGameProgress;
  g_globalData.m_pxGameProgress = &progress;
  LevelSectorClass level(12);
  CFWorldSector* global = game->globalSector;
  ASSERT_NE(global, nullptr);
  CFEntityClass* savedClass = global->entityClass;
  // The global sector gets a class that names level 12, and the hook set next reads it. That is
  // how the verb learns which level's record to write.
  global->entityClass = &level;
  g_pfnWorldSectorLevelReference = levelOf;
  // played is the set of the level being played, kept the record stored for level 12. Both are
  // references, so the checks after the verb see what it wrote.
  FP_CBitBlock& played = progress.m_axLevelPickups[PICKUPTYPE_COLLECTIBLE];
  FP_CBitBlock& kept = progress.m_axPickups[PICKUPTYPE_COLLECTIBLE][12];
  // Bit 3 is cleared below, so the set must have more than three bits.
  ASSERT_GT(played.m_unBitCount, 3u);
  played.Clear(0);
  played.Clear(3);
  const uint32_t stillThere = played.m_unSetCount;
  // The two counts must differ at the start, or equal counts after the verb would not prove that
  // anything was committed.
  ASSERT_NE(kept.m_unSetCount, stillThere);

  CFEntityClass* miniGame = fCreateEntityClass(&fRefPointMiniGameDescriptor);
  CFEntityClass* derived = fCreateEntityClass(&fWorldMiniGameDescriptor);
  CFWorldNode* point = bkNew(0x100D) CFWorldNode(FNODETYPE_REFERENCEPOINT, 0);
  CMiniGameManager& manager = game->m_xMiniGameManager;
  Block<CFStartMiniGame> b(PbfStartMiniGame);
  (*b).miniGame.node = point;
  (*b).miniGameType = 3;
  (*b).miniGameValue = 77;

  point->entityClass = fGlobalEntityClasses[FENTCLASS_SCENIC];  // another class: pickups only
  StartMiniGame(b.parms);
  // The record now has the played set's count, with bit 0 cleared as there and bit 1 still set.
  // The manager stays idle because the point's class is not a minigame's.
  EXPECT_EQ(kept.m_unSetCount, stillThere);
  EXPECT_FALSE(kept.Test(0));
  EXPECT_TRUE(kept.Test(1));
  EXPECT_TRUE(manager.IsIdle());

  point->entityClass = miniGame;
  // Nonzero values, so that the zeros checked below must come from the start of the game.
  manager.m_anProgress[0] = manager.m_anProgress[1] = 9;
  StartMiniGame(b.parms);
  EXPECT_EQ(manager.m_pxMiniGameNode, point);
  EXPECT_EQ(manager.m_nMiniGameType, 3);
  EXPECT_EQ(manager.m_nMiniGameValue, 77);
  EXPECT_EQ(manager.m_anProgress[0], 0);
  EXPECT_EQ(manager.m_anProgress[1], 0);

  // A manager that is not idle keeps its game.
  CFWorldNode* second = bkNew(0x100D) CFWorldNode(FNODETYPE_REFERENCEPOINT, 0);
  second->entityClass = derived;
  (*b).miniGame.node = second;
  StartMiniGame(b.parms);
  EXPECT_EQ(manager.m_pxMiniGameNode, point);
  // A fresh manager is idle again, so the same block that was just ignored now starts the second
  // point's game.
  manager = CMiniGameManager{};
  StartMiniGame(b.parms);
  EXPECT_EQ(manager.m_pxMiniGameNode, second) << "a class derived from the minigame's";

  // The manager holds a plain pointer to the point, so it is reset before the points are deleted.
  manager = CMiniGameManager{};
  // The points only borrowed their classes, which are destroyed separately below.
  point->entityClass = second->entityClass = nullptr;
  delete point;
  delete second;
  fDestroyEntityClass(miniGame);
  fDestroyEntityClass(derived);
  g_pfnWorldSectorLevelReference = nullptr;
  // The sector's own class goes back before level, a local, goes out of scope. The hook is cleared
  // first, since its cast is valid for that class alone.
  global->entityClass = savedClass;
  g_globalData.m_pxGameProgress = savedProgress;
}

}  // namespace
}  // namespace platforms
