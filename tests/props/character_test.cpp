// The character over a floor and a steep slope: its layers and expression by
// class, the footstep table (footprints, wobble, sound), ground heights, the
// ground tests with and without a controller, the update's timers, the wind
// list's limit, its save record and the outline's depth write.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>
#include <vector>

#include "actor/actorinstance.h"
#include "display/renderstate.h"
#include "framework/CFCameraContext.h"
#include "framework/CFSystem.h"
#include "game/core/CGameManagers.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/GameNew.h"
#include "game/core/gNodeFactories.h"
#include "game/effects/CDecalSystemAdvanced.h"
#include "nodes/CFWorldNodeDecalSystem.h"
#include "game/entityclasses/effects/CECDecalSystemClasses.h"
#include "game/effects/CWindManager.h"
#include "game/entityclasses/managers/CECManagerClasses.h"
#include "game/entityclasses/props/CECCharacter.h"
#include "game/presentation/CCharacterExpression.h"
#include "game/presentation/CPropCharacterAnimSystem.h"
#include "game/props/CPropCharacter.h"
#include "game/script/fFootstepVerbs.h"
#include "nodes/CFWorldNodeDataTable.h"
#include "simulation/body.h"
#include "simulation/simulation_contact.h"
#include "tests/simulation/simnode_fixture.h"
#include "world/fAnimationEvents.h"
#include "world/fSaveStream.h"

namespace {
// The floor and the slope are both 2000 wide, so a slope centred here stays clear of the floor
// around x 0.
constexpr float kSlopeX = 5000.0f;
// A footstep's sound is this base plus 0x100 for each row and 1 for each surface entry. Row 1,
// entry 3 is the base plus 0x103, so a sound played tells which entry it was read from.
constexpr uint32_t kSoundBase = 0x51000000u;

// A camera context that counts its wobbles.
struct WobbleCounter : CFCameraContext {
  WobbleCounter() : CFCameraContext("CFCameraContext") {}
  // Counts the call and keeps its values without passing it on to the base class.
  void Wobble(float amplitude, float, int mode, float) override {
    ++count;
    lastAmplitude = amplitude;
    lastMode = mode;
  }
  int count = 0;
  float lastAmplitude = 0.0f;
  int lastMode = 0;
};

// Builds a game world with a floor and a steep slope, a footprint decal system and a footstep
// table, and hands out characters wired to them. Characters are made in code instead of being
// loaded, so the fixture keeps track of them and deletes them.
struct CharacterTest : simnode::SimNodeTest {
  void SetUp() override {
    SimNodeTest::SetUp();
    // Both step values describe the same frame, 1/60 of a second, and have to change together.
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
    CFSystem::deltaT60ths = 1.0f;
    // The base fixture's world is replaced by a game mode world. The names world and game then
    // mean the same object.
    world->Release();
    world = game = bkNew(0x100D) CGameMode_World();
    world->SetWorld("Demo", "Disc", nullptr);
    tools::WorldSimBodyClass floor;
    floor.size[0] = floor.size[2] = 2000.0f;
    floor.size[1] = 2.0f;
    floor.dynamic = 0;
    tools::WorldNode sim = simnode::simulationNode("Phys");
    tools::WorldNode slope = simnode::bodyNode("Slope", floor, kSlopeX, 0, 0);
    // Turning the slab about z by an angle makes its top normal's y the cosine of that angle, so
    // acos(0.19), about 79 degrees, gives 0.19. The two lines below store the turn as a quaternion
    // from half the angle.
    const float angle = std::acos(0.19f);  // the top's normal y
    slope.record.placement.rotation[2] = std::sin(0.5f * angle);
    slope.record.placement.rotation[3] = std::cos(0.5f * angle);
    sim.children = {simnode::bodyNode("Floor", floor, 0, -1, 0), slope};
    ASSERT_TRUE(LogOf([&] { ASSERT_TRUE(load({{sim}})); }).find("ERROR") == std::string::npos);
    world->state = FWORLDSTATE_RUNNING;
    decals = bkNew(0x100D) CDecalSystemAdvanced();
    decals->entityClass = EntityClassFactory_DecalSystemAdvanced();
    // The images and the slots are set in the class before Initialise is called on the system.
    fDecalSystemAdvancedParameters(decals->entityClass)->cells = 3;  // three footprint images
    fDecalSystemAdvancedParameters(decals->entityClass)->slotCount = 40;
    decals->Initialise();
    g_globalData.m_pxCurrentWorld = game;
    for (int r = 0; r < FOOTSTEP_KINDS; ++r) {
      footsteps[r] = EntityClassFactory_FootStepSoundHeader();
      // Every entry gets a sound of its own, which lets the tests tell a wrong row from a wrong
      // surface.
      for (int n = 0; n < FOOTSTEP_SURFACES; ++n)
        fFootStepSoundHeaderSettings(footsteps[r])->entries[n].surfaceSound = kSoundBase + uint32_t(0x100 * r + n);
    }
    // The table borrows the fixture's array and doesn't own it; TearDown takes it back.
    table.rows = footsteps;
    table.rowCount = FOOTSTEP_KINDS;
    game->SetCameraContext(&camera);
  }
  void TearDown() override {
    // The camera is a member of the fixture, so the world must let go of it before the base tears
    // the world down.
    game->SetCameraContext(nullptr);
    for (CPropCharacter* p : props) {
      // Tests lend a character the body of another node or a controller on their own stack. Both
      // pointers are cleared so that deleting the character can't touch something it doesn't own
      // or that is already gone.
      p->body = nullptr;
      p->character = nullptr;
      delete p;
    }
    delete decals;  // and its class
    // The table outlives this method as a member, so it mustn't keep pointers to the classes
    // destroyed below.
    table.rows = nullptr;
    table.rowCount = 0;
    for (CFEntityClass* c : footsteps) fDestroyEntityClass(c);
    g_globalData.m_pxCurrentWorld = nullptr;
    // The wind test points this at a local variable of its own, which has ended by now.
    g_globalData.m_pxWindManager = nullptr;
    SimNodeTest::TearDown();
  }
  /// A character at (x, y, 0) of a class of its own (the node releases it): footprints into the decal system,
  /// footsteps from the table, camera wobble on.
  CPropCharacter* character(float x = 0.0f, float y = 10.0f, EFEntityClassId id = FENTCLASS_CHARACTER) {
    // Made without the world loader, so the class, the transform and the radius are filled in by
    // hand before the fix-up passes run.
    auto* p = GAME_NEW CPropCharacter();
    props.push_back(p);
    CFEntityClass* c = id == FENTCLASS_CHARACTER ? EntityClassFactory_Character() : EntityClassFactory_MainCharacter();
    p->CFWorldNode::entityClass = c;
    const float at[3] = {x, y, 0.0f};
    p->currentTransform = bkNew(0x100D) CFTransform(at, 0);
    // Storing the pointer by hand takes no reference, so the node's strong one is added here. A
    // test that swaps the transform has to release this one and add its own.
    p->currentTransform->AddRef(FREF_STRONG);
    p->boundingRadius = 3.0f;
    // The first and the last pass run in this order. Tests that change a class setting afterwards
    // repeat the last pass to have it take effect.
    p->PostLoadFixup(world, fFirstFixupPassNumber);
    p->PostLoadFixup(world, fLastFixupPassNumber);
    // After the fix-up, which finds the class's nodes by name.
    TECCharacterParameters* s = fCharacterSettings(c);
    s->footprintDecalSystem.node = decals;
    s->footstepSoundNode.node = &table;
    s->footstepWobble = 1;
    return p;
  }
  CSFXManager& sounds() { return *game->m_pxSFXManager; }

  CGameMode_World* game = nullptr;
  /// Frees every footprint slot, so that the next footprint takes slot 0.
  void clearDecals() {
    // Slots are freed one by one instead of resetting the system, so decalsAdded goes on counting
    // and tests compare it before and after.
    for (int i = 0; i < decals->slotCount; ++i) decals->FreeDecal(decals->decals[i]);
  }
  CDecalSystemAdvanced* decals = nullptr;
  CFEntityClass* footsteps[FOOTSTEP_KINDS] = {};
  CFWorldNodeDataTable table;
  WobbleCounter camera;
  std::vector<CPropCharacter*> props;
};

// Sets 0 and 1 put both passes on one layer, -54 or -52. A set of -1 and one past the known ones,
// 7, both fall back to -10 and 20.
TEST_F(CharacterTest, LayersByRenderLayerSet) {
  struct Case {
    int32_t set;
    int8_t middle, front;
  };
  for (const Case& c : {Case{-1, -10, 20}, Case{0, -54, -54}, Case{1, -52, -52}, Case{7, -10, 20}}) {
    SCOPED_TRACE(c.set);
    CPropCharacter* p = character();
    fPropBaseSettings(p->CFWorldNode::entityClass)->renderLayerSet = c.set;
    p->PostLoadFixup(world, fLastFixupPassNumber);
    EXPECT_EQ(p->drawLayers[FRENDERPASS_MIDGROUND], c.middle);
    EXPECT_EQ(p->drawLayers[FRENDERPASS_FOREGROUND], c.front);
    EXPECT_EQ(p->animSystem, nullptr) << "no layered actor";
  }
}

// Only an actor of layered animation (flag 0x400) gets the overlay system, updated with the character.
TEST_F(CharacterTest, TheOverlaySystemComesWithALayeredActor) {
  for (bool layered : {false, true}) {
    SCOPED_TRACE(layered);
    CPropCharacter* p = character();
    // The actor lives on the stack for one round, which is why the character's pointer to it is
    // cleared at the end of the loop.
    CFActorResource actor(0, "figure", 0, 0);
    if (layered) actor.actorFlags |= FACTOR_ANIM_TREE;
    p->actorResource = &actor;
    p->PostLoadFixup(world, fLastFixupPassNumber);
    ASSERT_EQ(p->animSystem != nullptr, layered);
    if (layered) {
      EXPECT_EQ(p->animSystem->owner, p);
      p->Update();
      EXPECT_EQ(p->animSystem->updates, 1);
    }
    // Shutdown must delete the overlay system and also null the pointer to it.
    p->PreShutdown(0);
    EXPECT_EQ(p->animSystem, nullptr);
    p->actorResource = nullptr;
  }
}

// Kinds 1, 3, 4, 6, 7 and 8 make an expression, with 3 and 4 sharing the same values. The gaps 0,
// 2, 5 and 9 make none, and neither do -1 and 1000, so a kind outside the table must not be used
// as an index.
TEST_F(CharacterTest, ExpressionsByKind) {
  struct Case {
    int32_t kind;
    bool made;
    // Entries a row leaves out are 0, so the empty braces of kinds 7 and 8 demand zeros and not
    // just any value.
    int32_t values[3];
    int32_t mouths[12];
    uint32_t flags;
  };
  const Case cases[] = {
      {0, false, {}, {}, 0},
      {1, true, {0, 13, 12}, {0, 0, 9, 10, 11, 6, 7, 6, 7, 8, 5, 0}, 0x60000000u},
      {2, false, {}, {}, 0},
      {3, true, {0, 0, 0}, {0, 0, 13, 15, 14, 1, 3, 7, 8, 9, 12, 0}, 0x60000000u},
      {4, true, {0, 0, 0}, {0, 0, 13, 15, 14, 1, 3, 7, 8, 9, 12, 0}, 0x60000000u},
      {5, false, {}, {}, 0},
      {6, true, {}, {0, 0, 15, 16, 16, 4, 6, 2, 3, 8, 11, 0}, 0x20000000u},
      {7, true, {}, {}, 0x10000000u},
      {8, true, {}, {}, 0x10000000u},
      {9, false, {}, {}, 0},
      {-1, false, {}, {}, 0},
      {1000, false, {}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    CPropCharacter* p = character();
    fCharacterSettings(p->CFWorldNode::entityClass)->expressionKind = c.kind;
    p->PostLoadFixup(world, fLastFixupPassNumber);
    ASSERT_EQ(p->expression != nullptr, c.made);
    // Without an expression there is nothing to compare, and the rest of the row would read
    // through a null pointer.
    if (!c.made) continue;
    for (int k = 0; k < 3; ++k) EXPECT_EQ(p->expression->values[k], c.values[k]);
    for (int k = 0; k < 12; ++k) EXPECT_EQ(p->expression->mouthShapes[k], c.mouths[k]) << k;
    EXPECT_EQ(p->expression->flags, c.flags);
    p->Update();
    EXPECT_EQ(p->expression->updates, 1);
    p->PreShutdown(0);
    EXPECT_EQ(p->expression, nullptr);
  }
}

// One row per footfall: what it leaves (footprints, wobbles, sounds) and where.
TEST_F(CharacterTest, FootDown) {
  // Names the one condition that a row changes from a plain character on the floor; the loop below
  // sets it up.
  enum Setup { kPlain, kOffGround, kSprinting, kSlope, kNoKinds, kKindPastImages, kWading, kSurface17 };
  // The image and the sound are compared only if the row expects a footprint or a sound, so the -1
  // and 0 in the other rows are mere fillers.
  struct Case {
    const char* what;
    Setup setup;
    int foot;
    int force;
    int footprints;
    int wobbles;
    int sounds;
    int image;
    uint32_t sound;
  };
  // The foot picks the row of the table: foot 2 sounds as the base plus 0x200. Footprint, wobble
  // and sound are decided apart from one another, as the slope shows, where the footprint is
  // dropped but the other two remain.
  const Case cases[] = {
      {"a forced step", kPlain, 0, 1, 1, 1, 1, 0, kSoundBase},
      {"the other foot", kPlain, 1, 1, 1, 1, 1, 0, kSoundBase + 0x100},
      {"off the ground, not forced", kOffGround, 0, 0, 0, 0, 0, -1, 0},
      {"foot 3", kPlain, 3, 1, 0, 0, 0, -1, 0},
      {"the player sprinting, foot 0", kSprinting, 0, 1, 0, 0, 0, -1, 0},
      {"the player sprinting, foot 2", kSprinting, 2, 1, 1, 1, 1, 0, kSoundBase + 0x200},
      {"a slope of normal y 0.19", kSlope, 0, 1, 0, 1, 1, -1, kSoundBase},
      {"every kind 0", kNoKinds, 0, 1, 0, 1, 1, -1, kSoundBase},
      {"a kind past the images", kKindPastImages, 0, 1, 0, 1, 1, -1, kSoundBase},
      {"after wading", kWading, 0, 1, 1, 1, 1, 2, kSoundBase},
      {"a surface of 17 reads entry 0", kSurface17, 0, 1, 1, 1, 1, 0, kSoundBase},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The sprinting row needs the main character's class, since that rule concerns the player; the
    // slope row needs a place above the slope.
    CPropCharacter* p = character(c.setup == kSlope ? kSlopeX : 0.0f, 10.0f,
                                  c.setup == kSprinting ? FENTCLASS_MAINCHARACTER : FENTCLASS_CHARACTER);
    TECCharacterParameters* s = fCharacterSettings(p->CFWorldNode::entityClass);
    TFSimObjectCharacter controller{};
    // An empty controller has no ground body, so a step that isn't forced finds no ground and
    // leaves nothing.
    if (c.setup == kOffGround) p->character = &controller;  // a controller without ground
    if (c.setup == kSprinting) p->sprinting = 1;
    if (c.setup == kNoKinds)
      for (uint8_t& k : s->footprintKind) k = 0;
    // Kinds count from 1 and images from 0, with 0 meaning no footprint. Kind 4 would be image 3,
    // one past the three that the system has.
    if (c.setup == kKindPastImages) s->footprintKind[0] = 4;
    _TBBody* floor = object("Floor")->body;
    floor->material = c.setup == kSurface17 ? 17 : 0;
    if (c.setup == kWading) {
      // Wading makes the footprint use entry 15 in place of the floor's own. Its kind of 3 gives
      // image 2, where the floor's entry would give image 0.
      s->footprintKind[15] = 3;
      controller.characterFlags = CHARACTER_CONTROLLER_WADING;
      p->character = &controller;
      p->Update();
      // The controller has no ground body; taking it away lets the step be judged like the other
      // forced ones, with the wading trail still running.
      p->character = nullptr;
      EXPECT_EQ(p->trailKind, 0);
      // The update sets the trail to its full length and takes this frame's step off at once,
      // hence one sixtieth less.
      EXPECT_NEAR(p->trailTime, CHARACTER_TRAIL_DURATION - 1.0f / 60.0f, 1e-5f);
    }
    // The decal system, the camera and the sounds serve all the rows, so their counters are
    // compared as differences.
    const int decalsBefore = decals->decalsAdded;
    const int wobblesBefore = camera.count;
    const int soundsBefore = sounds().m_nPositionalSounds;
    float foot[3] = {p->currentTransform->position[0], 10.0f, 0.0f};
    clearDecals();
    p->FootDown(foot, 0, c.foot, c.force);
    EXPECT_EQ(decals->decalsAdded - decalsBefore, c.footprints);
    EXPECT_EQ(camera.count - wobblesBefore, c.wobbles);
    EXPECT_EQ(sounds().m_nPositionalSounds - soundsBefore, c.sounds);
    if (c.footprints) {
      EXPECT_EQ(decals->decals[0].cell, c.image);
      EXPECT_EQ(p->heightAboveGround, -1.0f);
    }
    if (c.wobbles) {
      // Foot 0 wobbles the camera half as strongly as the other feet.
      EXPECT_EQ(camera.lastAmplitude, c.foot == 0 ? 15.0f : 30.0f);
    }
    if (c.sounds) {
      EXPECT_EQ(sounds().m_unLastPositionalSound, c.sound);
      EXPECT_EQ(sounds().m_afLastSoundPosition[0], foot[0]);
    }
    // The floor is shared as well, and a material of 17 left behind would spill over into the next
    // row.
    floor->material = 0;
  }
}

// A footprint is turned as its character faces, step after step, whether the character turned or not.
TEST_F(CharacterTest, FootprintsTurnAsTheCharacterFaces) {
  CPropCharacter* p = character();
  // Repeated angles, a return to an earlier one and both signs would show up an angle that was
  // kept from the step before instead of worked out again.
  const float yaws[] = {0.0f, 0.0f, 1.5707964f, 1.5707964f, 0.5f, 0.0f, -2.6f, -2.6f, 3.1415927f, 0.5f};
  for (float yaw : yaws) {
    SCOPED_TRACE(yaw);
    float* q = p->currentTransform->rotation;
    q[0] = q[2] = 0.0f;
    // A turn about y alone is sin and cos of half the angle in the y and w places, with x and z at
    // 0.
    q[1] = std::sin(0.5f * yaw);
    q[3] = std::cos(0.5f * yaw);
    // With x and z at 0 this reduces to atan2(sin yaw, cos yaw), so a yaw of 0.5 gives 0.5 again.
    // It is worked out from the quaternion instead of taken from the list because the check below
    // compares bits, and the rounding has to be the same.
    const float expected =
        std::atan2(-2.0f * (q[0] * q[2] - q[3] * q[1]), 1.0f - 2.0f * (q[0] * q[0] + q[1] * q[1]));
    clearDecals();
    float foot[3] = {0.0f, 10.0f, 0.0f};
    p->FootDown(foot, 0, 0, 1);
    // Stops the test if slot 0 holds no footprint, before its angle is read.
    ASSERT_GE(decals->decals[0].age, 0.0f);
    EXPECT_EQ(std::bit_cast<uint32_t>(decals->decals[0].angle), std::bit_cast<uint32_t>(expected));
  }
}

TEST_F(CharacterTest, AFootstepWithoutAPositionSoundsIn2DAndTheTrailEndsAfterFiveSeconds) {
  CPropCharacter* p = character();
  const int before = sounds().m_nAdvancedSounds;
  // Without a position the footstep goes through the advanced sound call instead of the positional
  // one.
  p->FootDown(nullptr, 0, 0, 1);
  EXPECT_EQ(sounds().m_nAdvancedSounds - before, 1);
  EXPECT_EQ(sounds().m_unLastAdvancedSound, kSoundBase);
  p->footstepSoundsOff = 1;
  // A little more than one frame of about 0.0167 seconds: the first update leaves some 0.0033, and
  // the second one ends the mute.
  p->footstepSoundsOffTime = 0.02f;
  p->FootDown(nullptr, 0, 0, 1);
  EXPECT_EQ(sounds().m_nAdvancedSounds - before, 1) << "suppressed";
  p->Update();
  p->Update();
  EXPECT_EQ(p->footstepSoundsOff, 0);
  p->trailKind = 1;
  p->trailTime = CHARACTER_TRAIL_DURATION;
  // Five seconds are 300 frames; one more takes up the rounding of the repeated subtraction.
  for (int f = 0; f < 301; ++f) p->Update();
  EXPECT_EQ(p->trailTime, 0.0f);
}

// A character with no expression and no animation system: each timer, alone or both, ticks as its rule says,
// from values on both sides of zero (a trail time of -0 or below zero is left as it is).
TEST_F(CharacterTest, UpdateTicksTheTrailAndTheFootstepMuteByTheirRules) {
  struct Case {
    int32_t off;
    float offTime;
    float trail;
  };
  // Covers times that run out in the first frame, in the second and in neither, a mute time with
  // the mute off, and a mute flag of -1, which counts as on.
  const Case cases[] = {
      {0, 0.0f, 0.0f},   {0, 0.0f, -0.0f},  {0, 0.0f, -1.0f}, {0, 0.0f, 1e-30f}, {0, 0.0f, 0.01f},
      {0, 0.0f, CHARACTER_TRAIL_DURATION}, {0, 3.0f, 0.0f}, {1, 0.02f, 0.0f},  {1, 0.01f, 0.0f},
      {1, -1.0f, 0.0f},  {1, 5.0f, 0.0f},   {1, 0.01f, 0.01f}, {-1, 2.0f, -0.0f},
  };
  const float dt = CFSystem::deltaTSeconds;
  for (const Case& c : cases) {
    CPropCharacter* p = character();
    ASSERT_EQ(p->expression, nullptr);
    ASSERT_EQ(p->animSystem, nullptr);
    p->footstepSoundsOff = c.off;
    p->footstepSoundsOffTime = c.offTime;
    p->trailTime = c.trail;
    float trail = c.trail;
    // The trail stops at 0. A value of -0 is not above 0, so it is left alone and keeps its sign.
    if (trail > 0.0f) trail = std::max(trail - dt, 0.0f);
    int32_t off = c.off;
    float offTime = c.offTime;
    if (off) {
      // The mute's time isn't held at 0 as the trail's is: 0.01 less one frame stays at about
      // -0.0067 once the mute has ended. With the mute off the time doesn't tick at all.
      offTime -= dt;
      if (offTime <= 0.0f) off = 0;
    }
    // Two frames show that an ended timer stays put, besides showing the first tick.
    for (int frame = 0; frame < 2; ++frame) {
      p->Update();
      // Bits are compared because -0 and 0 are equal as floats, and a lost sign would go
      // unnoticed.
      EXPECT_EQ(std::bit_cast<uint32_t>(p->trailTime), std::bit_cast<uint32_t>(trail)) << c.trail << " " << frame;
      EXPECT_EQ(p->footstepSoundsOff, off) << c.off << " " << c.offTime << " " << frame;
      EXPECT_EQ(std::bit_cast<uint32_t>(p->footstepSoundsOffTime), std::bit_cast<uint32_t>(offTime)) << frame;
      // Moves the expected values on by the same rules, ready for the second frame.
      if (trail > 0.0f) trail = std::max(trail - dt, 0.0f);
      if (off) {
        offTime -= dt;
        if (offTime <= 0.0f) off = 0;
      }
    }
  }
}

TEST_F(CharacterTest, HeightsAndGroundTests) {
  CPropCharacter* p = character(0.0f, 30.0f);
  float point[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float tilted[4] = {0.6f, 0.8f, 0.0f, 1.0f};
  // A distance of 25 is too far for the near normal but still sets the ground normal. The height
  // comes from the character's y of 30 less the point's 0, not from the distance passed in.
  p->HeightCalculated(25.0f, 0.5f, point, tilted);
  EXPECT_EQ(p->nearGroundNormal[0], 0.0f) << "not within 20";
  EXPECT_EQ(p->groundNormal[0], 0.6f);
  EXPECT_EQ(p->heightAboveGround, 30.0f);
  p->HeightCalculated(19.0f, 0.5f, point, tilted);
  EXPECT_EQ(p->nearGroundNormal[0], 0.6f);
  // The point is passed as the normal here, so if this call were not ignored the normal's x would
  // turn to 0.
  p->HeightCalculated(GAMEOBJECT_NO_GROUND, 1.0f, point, point);
  EXPECT_EQ(p->groundNormal[0], 0.6f) << "no ground keeps the last";

  // With a controller: its ground and normal, unless its contact is not stood on.
  TFSimObjectCharacter controller{};
  p->character = &controller;
  float at[3] = {}, normal[3] = {};
  // A controller with no ground body means no ground, whatever the floor below is like.
  EXPECT_EQ(p->OnGround(at, normal), 0);
  _TBBody* floor = object("Floor")->body;
  controller.groundBody = floor;
  controller.groundNormal[1] = 1.0f;
  EXPECT_EQ(p->OnGround(at, normal), 1);
  // The point handed back has the character's own y of 30.
  EXPECT_EQ(at[1], 30.0f);
  EXPECT_EQ(normal[1], 1.0f);
  // Both results may be left out by a caller that just wants the answer.
  EXPECT_EQ(p->OnGround(nullptr, nullptr), 1);
  // The ground body is still set, so this flag alone has to turn the answer to 0.
  controller.characterFlags = CHARACTER_CONTROLLER_NOTSTANDING;
  EXPECT_EQ(p->OnGround(at, normal), 0);
  p->character = nullptr;
  EXPECT_EQ(p->OnGround(at, normal), 0) << "no body, no controller";
}

// Without a controller the body's current contact is the ground: its point, its normal turned to face this
// body, and the other body's material for the footstep's entry.
TEST_F(CharacterTest, TheBodysContactGivesTheGroundAndTheFootstepsSurface) {
  CPropCharacter* p = character();
  // The slope's body is lent to the character as its own; the contact below is made up by hand and
  // not found by the simulation.
  _TBBody* own = object("Slope")->body;
  _TBBody* floor = object("Floor")->body;
  p->body = own;
  _TBSimulationContact contact{};
  contact.collision.point[1] = 2.0f;
  contact.collision.normal[1] = -1.0f;  // out of the character (A) towards the floor (B)
  contact.bodyA = floor;
  // With its own body second, OnGround has to turn the contact's normal round: -1 in y comes out
  // as 1.
  contact.bodyB = own;
  own->groundContact = &contact;
  floor->material = 3;
  float at[3] = {}, normal[3] = {};
  EXPECT_EQ(p->OnGround(at, normal), 1);
  EXPECT_EQ(at[1], 2.0f);
  EXPECT_EQ(normal[1], 1.0f) << "this body is the contact's second";
  float foot[3] = {0.0f, 10.0f, 0.0f};
  // The step isn't forced, so it depends on the contact to supply the ground.
  p->FootDown(foot, 0, 1, 0);
  EXPECT_EQ(sounds().m_unLastPositionalSound, kSoundBase + 0x103) << "row 1, entry 3";
  floor->material = 15;
  p->FootDown(foot, 0, 1, 0);
  EXPECT_EQ(sounds().m_unLastPositionalSound, kSoundBase + 0x103) << "no entry 15: nothing played";
  // The contact lives on the stack, and the slope's body goes on after this test's locals, so the
  // pointer must not stay behind.
  own->groundContact = nullptr;
  floor->material = 0;
  EXPECT_EQ(p->OnGround(nullptr, nullptr), 0);
}

TEST_F(CharacterTest, TheWindListTakesNinetyNineSourcesAFrame) {
  CWindManager wind;
  g_globalData.m_pxWindManager = &wind;
  CPropCharacter* p = character();
  auto* moving = bkNew(0x100D) CFMovingTransform(FTRANSFORM_MOVING);
  // The first row of the motion is cleared and then given a movement of 2 along x for one 60th of
  // a second, which makes 120 a second.
  for (int k = 0; k < 4; ++k) moving->motion[0][k] = 0.0f;
  moving->motion[0][0] = 2.0f;
  // The old transform's strong reference is given back before the pointer is replaced, and the new
  // one gets its own below.
  p->currentTransform->Release(FREF_STRONG);
  p->currentTransform = moving;
  moving->AddRef(FREF_STRONG);
  // One character adds a source per call, so repeating the call fills the list within a single
  // frame.
  for (int i = 0; i < WIND_MAX_SOURCES; ++i) p->PostUpdate();
  ASSERT_EQ(wind.sourceCount, WIND_MAX_SOURCES);
  EXPECT_EQ(wind.sources[0].vector[0], 120.0f) << "per second";
  // The radius is stored squared: 4.5 becomes 20.25.
  EXPECT_NEAR(wind.sources[0].radiusSquared, 4.5f * 4.5f, 1e-4f);
  EXPECT_EQ(wind.sources[0].kind, WINDSOURCE_DIRECTIONAL);
  const TWindSource last = wind.sources[WIND_MAX_SOURCES - 1];
  p->PostUpdate();
  EXPECT_EQ(wind.sourceCount, WIND_MAX_SOURCES) << "the 100th adds nothing";
  EXPECT_EQ(wind.sources[WIND_MAX_SOURCES - 1].vector[0], last.vector[0]);
  // The list is emptied first, so that a count of 0 afterwards comes from the low speed and not
  // from a full list.
  wind.sourceCount = 0;
  moving->motion[0][0] = 0.001f;
  p->PostUpdate();
  EXPECT_EQ(wind.sourceCount, 0) << "too slow";
}

TEST_F(CharacterTest, DefeatedAndTheCommonRecordRoundTripForAPlainCharacter) {
  // Reports another type than the plain character does, which must keep the common record out of
  // its save.
  struct Typed : CPropCharacter {
    int GetType() override { return QMVPROPTYPE_NPC; }
  };
  for (bool plain : {true, false}) {
    SCOPED_TRACE(plain);
    CPropCharacter* p = character();
    if (!plain) {
      auto* t = GAME_NEW Typed();
      t->CFWorldNode::entityClass = p->CFWorldNode::entityClass;
      // The class and the transform move over to the new prop. The old one stays in the list for
      // TearDown, and without these nulls both would release the same objects.
      p->CFWorldNode::entityClass = nullptr;
      t->currentTransform = p->currentTransform;
      p->currentTransform = nullptr;
      props.push_back(t);
      p = t;
    }
    p->defeated = 1;
    p->currentTransform->position[0] = 42.0f;
    std::vector<uint8_t> bytes(256, 0);
    CFSaveCursor save(bytes.data(), bytes.size());
    // The save functions take their place in the stream from this global cursor, so it is set
    // before each call and cleared after it.
    g_ppSaveDataPos = &save;
    p->UserFunction1(nullptr);
    const size_t written = save.pos();
    g_ppSaveDataPos = nullptr;
    // A plain character writes the common record besides its own; the other type writes at most 4
    // bytes.
    EXPECT_EQ(written > 4, plain) << written;
    // Both values are spoiled, so whatever comes back must have come from the record.
    p->defeated = 0;
    p->currentTransform->position[0] = 0.0f;
    CFSaveCursor load(bytes.data(), bytes.size());
    g_ppSaveDataPos = &load;
    p->UserFunction2(nullptr);
    // Reading has to use up exactly what was written, or whatever follows in the stream would be
    // read from the wrong place.
    EXPECT_EQ(load.pos(), written);
    g_ppSaveDataPos = nullptr;
    EXPECT_EQ(p->defeated, 1);
    // The position belongs to the common record: the plain character gets its 42 back, while the
    // other type stays at 0.
    EXPECT_EQ(p->currentTransform->position[0] != 0.0f, plain);
  }
}

// The "FootDown" action: the current action node's foot comes down at the animation event's bone (its place in
// the actor's world), only for a character that its class's own node class built, and only inside an event.
TEST_F(CharacterTest, TheFootDownActionPutsTheAnimatingCharactersFootDownAtTheEventsBone) {
  // Registers the factory under the name of the node class that the action looks for.
  gSetNodeFactory("CPropCharacter", NodeFactory_CPropCharacter);
  enum Node { kCharacter, kNoEvent, kNoBone, kNotACharacter, kOtherNodeClass, kNone };
  struct Case {
    const char* what;
    Node node;
    int footprints;
    int positional;  // 3D footsteps
    int flat;        // 2D footsteps
  };
  const Case cases[] = {
      {"a character in an animation event", kCharacter, 1, 1, 0},
      {"a character outside an event: no foot to put down", kNoEvent, 0, 0, 0},
      {"an event without a bone", kNoBone, 0, 0, 0},
      {"a prop base", kNotACharacter, 0, 0, 0},
      {"a character class on another node class", kOtherNodeClass, 0, 0, 0},
      {"no current action node", kNone, 0, 0, 0},
  };
  CFFunctionActionParms* parms = PbfFootDown();
  ASSERT_NE(parms, nullptr);
  TFFootDown& v = static_cast<CFFootDown*>(parms)->parameters;
  // The flag ends up as the footprint's flip and the kind picks the row of the footstep table.
  v.footFlag = 3;
  v.footKind = 1;
  v.evenInAir = 1;  // the test's character stands on no body
  _TBActorInstance instance{};
  _TBActorNodeInstance bone{};
  // Both matrices start as identity. With the moves below in their fourth rows, the bone's place
  // in the world is x 100, y 10, away from the character's own x of 0.
  for (int k = 0; k < 4; ++k) instance.worldMatrix[k][k] = bone.objectMatrix[k][k] = 1.0f;
  instance.worldMatrix[3][0] = 100.0f;  // the actor stands at x 100; the bone is 10 above it
  bone.objectMatrix[3][1] = 10.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CPropCharacter* p = character();
    // The loader would normally set this; a character made in code needs it by hand to pass the
    // action's check of the node class.
    p->CFWorldNode::classNameCrc = fCharacterDescriptor.nodeClassCrc;
    if (c.node == kOtherNodeClass) p->CFWorldNode::classNameCrc = 0;
    CFEntityClass* propBase = c.node == kNotACharacter ? EntityClassFactory_PropBase() : nullptr;
    // After the swap propBase holds the character's real class, which is put back at the end of
    // the round. The node then releases its own class and the prop base is destroyed here.
    if (propBase) std::swap(propBase, p->CFWorldNode::entityClass);
    fCurrentActionNode = c.node == kNone ? nullptr : p;
    if (c.node != kNoEvent) fAnimEventParms = {&instance, c.node == kNoBone ? nullptr : &bone, nullptr, 0, 1};
    clearDecals();
    const int decalsBefore = decals->decalsAdded;
    const int positional = sounds().m_nPositionalSounds, flat = sounds().m_nAdvancedSounds;
    // The action returns 1 in all the cases, also where no foot comes down.
    EXPECT_EQ(FootDown(parms), 1);
    // The event points at the instance and bone of this test, so both globals are cleared before
    // anything else can read them.
    fAnimEventParms = {};
    fCurrentActionNode = nullptr;
    EXPECT_EQ(decals->decalsAdded - decalsBefore, c.footprints);
    EXPECT_EQ(sounds().m_nPositionalSounds - positional, c.positional);
    EXPECT_EQ(sounds().m_nAdvancedSounds - flat, c.flat);
    if (c.footprints) {
      EXPECT_EQ(decals->decals[0].flip, 3) << "the variant";
      EXPECT_EQ(p->lastFootstepSound, kSoundBase + 0x100) << "foot 1's row";
    }
    if (c.positional) {
      EXPECT_EQ(sounds().m_afLastSoundPosition[0], 100.0f);
      EXPECT_EQ(sounds().m_afLastSoundPosition[1], 10.0f);
    }
    if (propBase) {
      std::swap(propBase, p->CFWorldNode::entityClass);
      fDestroyEntityClass(propBase);
    }
  }
  delete parms;
}

// A class may name a plain decal system where it wants the footprint one: no footprint, the footstep all the same.
TEST_F(CharacterTest, APlainDecalSystemTakesNoFootprints) {
  CPropCharacter* p = character();
  CFWorldNodeDecalSystem plain;
  fCharacterSettings(p->CFWorldNode::entityClass)->footprintDecalSystem.node = &plain;
  const int before = sounds().m_nPositionalSounds;
  float foot[3] = {0.0f, 10.0f, 0.0f};
  p->FootDown(foot, 0, 0, 1);
  EXPECT_EQ(plain.decalCount, 0);
  EXPECT_EQ(sounds().m_nPositionalSounds - before, 1);
  EXPECT_EQ(p->lastFootstepSound, kSoundBase);
  // The plain system is a local that ends with this test, so the class gets the fixture's own
  // system back.
  fCharacterSettings(p->CFWorldNode::entityClass)->footprintDecalSystem.node = decals;
}

TEST_F(CharacterTest, AnOutlinedForegroundPassLeavesDepthWriteOffAndUnlocked) {
  CPropCharacter* p = character();
  p->outlineOn = 1;
  // Depth write starts switched on, so the 0 found afterwards is the pass's doing.
  bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 1, 0);
  p->Render_Foreground(nullptr);
  EXPECT_EQ(bdGetRenderState(BDRENDERSTATE_DEPTHWRITE, nullptr), 0u);
  // Setting the state doubles as the check for a lock, which a result of 2 would report.
  EXPECT_NE(bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 1, 0), 2u) << "unlocked";
  bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 0, 0);
}
}  // namespace
