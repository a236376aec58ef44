// The hazard with the player as its character: the six classes' records and
// defaults; hits while inactive or harmless, contact by hit or by trigger
// box, a second contact hit, destruction and IsHazardDestroyed; one contact
// with the defaults then switched off until "Make Hazardous" changes; damage
// to the player, never to another character; the spline travel's pauses and
// ends by loop mode; the save record; the destroy sequence; the anim
// hazard's overlay rule, the trip hazard's destroyed flag and the pylon's
// record and arc contact; the net struggle by shake runs and the net copter.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "actor/actorinstance.h"
#include "actor/animtree.h"
#include "framework/CFCameraContext.h"
#include "game/core/CGameManagers.h"
#include "game/core/CRevolutionController.h"
#include "game/effects/CFxElectric.h"
#include "game/entityclasses/levelitems/CECTriggerBoxClasses.h"
#include "game/entityclasses/props/CECHazardClasses.h"
#include "game/props/CPropAnimHazard.h"
#include "game/props/CPropHazard.h"
#include "game/props/CPropNetCopterAnimHazard.h"
#include "game/props/CPropPylonEffectHazard.h"
#include "game/props/CPropTripAnimHazard.h"
#include "game/presentation/CPropCharacterAnimSystem.h"
#include "game/script/conditions/fConditionVerbs.h"
#include "kernel/bereader.h"
#include "nodes/CFWorldNodeEffect.h"
#include "nodes/CFWorldNodeGroup.h"
#include "nodes/CFWorldNodeSpline.h"
#include "tests/props/platform_fixture.h"
#include "tests/support/player_world.h"
#include "tools/world_writer_verbs.h"
#include "world/fSaveStream.h"

namespace player_world {
namespace {
const char* kRemote = "frame 0\nport 0 type nunchuk\n";
using Edit = std::function<void(TECHazardParameters&)>;
constexpr uint32_t kLoop = 0x4C4F4F50u;
constexpr uint32_t kBit14 = 1u << (31 - 14);  // hit kind 14, as a stored mask
constexpr uint32_t kBit4 = 1u << (31 - 4);
constexpr float kBoxX = 3000.0f;  // away from where the player starts

/// A hazard node of the class d (the hazard's values edited) and runtime class nodeClass.
tools::WorldNode hazardNode(const char* name, const Edit& edit, const TFEntityClassDescriptor& d,
                            const char* nodeClass, float x = 0.0f) {
  tools::WorldSimBodyClass fixed;
  fixed.dynamic = 0;
  tools::WorldNode n = players::bodyNode(name, fixed, x, 0, 2000);
  n.className = nodeClass;
  n.entityClass = platforms::classRecord<TECHazardParameters>(d, [&](TECHazardParameters& s) {
    s.character.crc = bkStringLwrCRC("Snivvet", 0);
    edit(s);
  });
  return n;
}

tools::WorldNode hazardNode(const char* name, const Edit& edit, float x = 0.0f) {
  tools::WorldSimBodyClass fixed;
  fixed.dynamic = 0;
  tools::WorldNode n = players::bodyNode(name, fixed, x, 0, 2000);
  n.className = "CPropHazard";
  n.entityClass = platforms::classRecord<TECHazardParameters>(fHazardDescriptor, [&](TECHazardParameters& s) {
    s.character.crc = bkStringLwrCRC("Snivvet", 0);
    edit(s);
  });
  return n;
}

struct HazardTest : PlayerWorldTest {
  void SetUp() override {
    PlayerWorldTest::SetUp();
    sfx = bkNew(0x100D) CSFXManager(gameWorld);
    gameWorld->m_pxSFXManager = sfx;
  }
  void TearDown() override {
    g_ppSaveDataPos = nullptr;
    gameWorld->m_pxSFXManager = nullptr;
    delete sfx;
    PlayerWorldTest::TearDown();
  }
  /// The player, the hazards in a simulation, the path and a trigger box "Box" about (kBoxX, 0, 0) beside them.
  void loadHazards(std::vector<tools::WorldNode> hazards) {
    const tools::WorldClassRecord box = classRecord(fTriggerBoxDescriptor, [](CFEntityClass* c) {
      fTriggerBoxSettings(c)->active = 1;
    });
    loadWorld(kRemote, MAINCHARACTER_ON_FOOT, playerPad(),
              {platforms::pathNode(), tools::worldTriggerBoxNode("Box", box, {kBoxX, 0.0f, 0.0f}, 100.0f)}, 0, true,
              hazards);
    start();
  }
  CPropHazard* hazard(const char* name) { return gHazardOf(node(name)); }
  /// The player placed at (x, 0, 0).
  void placePlayer(float x) {
    for (CFTransform* t : {snivvet->currentTransform, snivvet->nextTransform})
      if (t) t->position[0] = x, t->position[1] = t->position[2] = 0.0f;
  }
  /// One update of the hazard alone.
  static void step(CPropHazard* h, int frames = 1) {
    for (int i = 0; i < frames; ++i) h->Update();
  }
  CSFXManager* sfx = nullptr;
};

TEST(HazardClassesTest, RecordsDefaultsMasksAndParents) {
  struct Count {
    const TFEntityClassDescriptor* d;
    int values;
  };
  for (const Count& c : {Count{&fHazardDescriptor, 98}, Count{&fAnimHazardDescriptor, 106},
                         Count{&fNetCoptersAnimHazardDescriptor, 109}, Count{&fTripAnimHazardDescriptor, 107},
                         Count{&fEffectHazardDescriptor, 99}, Count{&fPylonHazardDescriptor, 105}}) {
    SCOPED_TRACE(c.d->name);
    const std::vector<TFValueDescriptor> rows = tools::worldEntityClassRows(*c.d);
    EXPECT_EQ(tools::worldVerbTokenCount(TFValueLayout{rows.data(), int(rows.size()), c.d->blockSize}), c.values);
  }
  // The masks are kept bit-reversed: the file's 0x00004000 is stored 0x00020000, hit kind 14 alone.
  tools::WorldScriptWriter w;
  CFEntityClass* h = fCreateEntityClass(&fHazardDescriptor);
  fHazardSettings(h)->contactHitMask = kBit14;
  tools::writeEntityClassRecordOf(w, fHazardDescriptor, 1, static_cast<CECDescribedEntityClass*>(h)->Parameters());
  EXPECT_EQ(kBit14, 0x00020000u);
  const std::vector<uint8_t> text = w.text();
  EXPECT_NE(std::string(text.begin(), text.end()).find("0x00004000"), std::string::npos);
  fDestroyEntityClass(h);
  CFEntityClass* net = fCreateEntityClass(&fNetCoptersAnimHazardDescriptor);
  CFEntityClass* anim = fCreateEntityClass(&fAnimHazardDescriptor);
  CFEntityClass* trip = fCreateEntityClass(&fTripAnimHazardDescriptor);
  CFEntityClass* pylon = fCreateEntityClass(&fPylonHazardDescriptor);
  EXPECT_EQ(fAnimHazardSettings(net)->armedAnim, 0x760E442Cu);  // "breathe"
  EXPECT_EQ(fAnimHazardSettings(net)->destroyAnim, 0x4CE2573Cu);  // "death"
  EXPECT_EQ(fAnimHazardSettings(anim)->armedAnim, 0u);
  EXPECT_EQ(fAnimHazardSettings(anim)->destroyAnim, 0u);
  EXPECT_TRUE(net->HasParentClass(FENTCLASS_ANIMHAZARD));
  EXPECT_TRUE(trip->HasParentClass(FENTCLASS_ANIMHAZARD));
  EXPECT_FALSE(pylon->HasParentClass(FENTCLASS_ANIMHAZARD));
  EXPECT_TRUE(pylon->HasParentClass(FENTCLASS_HAZARD));
  for (CFEntityClass* c : {net, anim, trip, pylon}) fDestroyEntityClass(c);
}

TEST_F(HazardTest, HitsByStateMaskAndMode) {
  const Edit byHit = [](TECHazardParameters& s) {
    s.contactHitMask = kBit14;
    s.destroyHitMask = kBit4 | kBit14;
    s.destructible = 1;
  };
  loadHazards({hazardNode("ByHit", byHit), hazardNode("ByBox", [&](TECHazardParameters& s) {
                 byHit(s);
                 s.triggerBoxContact = 1;
               })});
  CPropHazard* h = hazard("ByHit");
  CPropHazard* box = hazard("ByBox");
  ASSERT_NE(h, nullptr);
  ASSERT_NE(box, nullptr);
  float at[4] = {1.0f, 2.0f, 3.0f, 1.0f};
  struct Case {
    const char* name;
    CPropHazard* target;
    int32_t active, hazardous;
    EQMVHitType kind;
    int taken;
    uint32_t flags;
  };
  const Case cases[] = {
      {"inactive", h, 0, 1, QMVHIT_DAMAGE, 0, 0},
      {"harmless", h, 1, 0, QMVHIT_DAMAGE, 0, 0},
      {"contact", h, 1, 1, QMVHIT_DAMAGE, 1, HAZARD_IN_CONTACT},
      {"second contact: a destroying hit", h, 1, 1, QMVHIT_DAMAGE, 1, HAZARD_IN_CONTACT | HAZARD_DESTROYED},
      {"destroyed already", h, 1, 1, QMVHIT_SPRINT, 0, HAZARD_IN_CONTACT | HAZARD_DESTROYED},
      {"box hazard refuses contact hits, not destruction", box, 1, 1, QMVHIT_DAMAGE, 1, HAZARD_DESTROYED},
      {"kind outside the masks", box, 1, 1, QMVHIT_ATTACK, 0, HAZARD_DESTROYED},
      {"no kind past 31", box, 1, 1, static_cast<EQMVHitType>(40), 0, HAZARD_DESTROYED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.target->m_bActive = c.active;
    c.target->m_bHazardous = c.hazardous;
    EXPECT_EQ(c.target->Hit(c.kind, nullptr, nullptr, at, 1.0f), c.taken);
    EXPECT_EQ(c.target->m_uHazardFlags & (HAZARD_IN_CONTACT | HAZARD_DESTROYED), c.flags);
  }
  EXPECT_EQ(h->m_vContactPoint[2], 3.0f);
  // The condition answers from the destroying hit until the next reset.
  CFIsHazardDestroyed parms;
  parms.parameters.node.node = box;
  EXPECT_EQ(IsHazardDestroyed(&parms), 1);
  box->ResetHazard(1, 1);
  EXPECT_EQ(IsHazardDestroyed(&parms), 0);
  parms.parameters.node.node = snivvet;  // no hazard
  EXPECT_EQ(IsHazardDestroyed(&parms), 0);
}

TEST_F(HazardTest, OneBoxContactDamagesThePlayerThenSwitchesOffUntilMadeHazardousAgain) {
  loadHazards({hazardNode("Blade", [](TECHazardParameters& s) {
    s.triggerBoxContact = 1;
    s.contactTriggerBox.crc = bkStringLwrCRC("Box", 0);
    s.damage = 1.0f;
    s.damageByHit = 1;
    s.loopSound = kLoop;
  })});
  CPropHazard* h = hazard("Blade");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->m_nHazardState, HAZARDSTATE_ARMED);
  EXPECT_EQ(h->m_bActive, 1);
  // The looping sound starts at the first update, named by the node.
  placePlayer(500.0f);
  step(h);
  EXPECT_EQ(h->m_bSoundPlaying, 1);
  EXPECT_EQ(sfx->m_unLastPositionalSound, kLoop);
  EXPECT_EQ(snivvet->health, 5.0f);
  placePlayer(kBoxX);
  step(h);  // contact: damage once by a hit of kind 14
  EXPECT_EQ(h->m_nHazardState, HAZARDSTATE_CONTACT);
  EXPECT_EQ(snivvet->health, 4.0f);
  step(h);  // the contact is over: switched off, still shown, the sound stopped
  EXPECT_EQ(h->m_bActive, 0);
  EXPECT_NE(h->nodeFlags & FNODE_SHOWN, 0u);
  EXPECT_EQ(h->m_bSoundPlaying, 0);
  EXPECT_EQ(sfx->m_unLastStoppedID, h->nameCrc);
  snivvet->flashTime = 0.0f;
  step(h, 5);
  EXPECT_EQ(snivvet->health, 4.0f);
  // The same value does nothing; a changed one resets, and the hazard runs again.
  h->MakeHazardous(1, 1);
  EXPECT_EQ(h->m_bActive, 0);
  h->MakeHazardous(0, 1);
  EXPECT_EQ(h->m_bActive, 1);
  EXPECT_EQ(h->m_nHazardState, HAZARDSTATE_IDLE);
  h->MakeHazardous(1, 1);
  EXPECT_EQ(h->m_nHazardState, HAZARDSTATE_ARMED);
  step(h);
  EXPECT_EQ(h->m_nHazardState, HAZARDSTATE_CONTACT);
  EXPECT_EQ(snivvet->health, 3.0f);
}

TEST_F(HazardTest, DirectDamageOnlyForThePlayerClampedAndNeverAtZero) {
  struct Case {
    const char* name;
    float damage;
    float before, after;
    bool everyFrame;
  };
  const Case cases[] = {
      {"once", 2.0f, 5.0f, 3.0f, false},
      {"floors at 0", 9.0f, 3.0f, 0.0f, false},
      {"no damage at 0", 0.0f, 3.0f, 3.0f, false},
      {"none below 0", -2.0f, 3.0f, 3.0f, false},
      {"every frame of the contact", 0.5f, 5.0f, 4.5f, true},  // its first frame deals none
  };
  std::vector<tools::WorldNode> nodes;
  for (const Case& c : cases)
    nodes.push_back(hazardNode(c.name, [&](TECHazardParameters& s) {
      s.contactHitMask = kBit14;
      s.damage = c.damage;
      s.damageEveryFrame = c.everyFrame;
      s.contactRepeats = c.everyFrame;
    }));
  // Another character: the hazard's own node stands in for any node the world file may name.
  nodes.push_back(hazardNode("Other", [](TECHazardParameters& s) {
    s.contactHitMask = kBit14;
    s.damage = 1.0f;
    s.character.crc = bkStringLwrCRC("Other", 0);
  }));
  loadHazards(nodes);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPropHazard* h = hazard(c.name);
    ASSERT_NE(h, nullptr);
    snivvet->health = c.before;
    ASSERT_EQ(h->Hit(QMVHIT_DAMAGE, nullptr, nullptr, nullptr, 0.0f), 1);
    step(h, 2);  // the contact and a frame of it
    EXPECT_FLOAT_EQ(snivvet->health, c.after);
  }
  CPropHazard* other = hazard("Other");
  snivvet->health = 5.0f;
  ASSERT_EQ(other->Hit(QMVHIT_DAMAGE, nullptr, nullptr, nullptr, 0.0f), 1);
  step(other, 2);
  EXPECT_EQ(other->Player(), nullptr);
  EXPECT_EQ(snivvet->health, 5.0f);
}

TEST_F(HazardTest, SplineTravelPausesAndEndsByLoopMode) {
  const auto onPath = [](int32_t mode) {
    return [=](TECHazardParameters& s) {
      s.followsSpline = 1;
      s.spline.crc = bkStringLwrCRC("Path", 0);
      s.splineLoopMode = mode;
      s.splineSpeed = 600.0f;  // 10 units a frame over the 1000 of the path
      s.endPause = 0.5f;
      s.startPause = 0.25f;
      s.rearmAtEnd = 0;
    };
  };
  loadHazards({hazardNode("PingPong", onPath(0)), hazardNode("Wrap", onPath(2))});
  struct Expect {
    int frames;  // run before looking
    float distance;
    int32_t phase;
    bool stopped;
  };
  struct Run {
    const char* name;
    std::vector<Expect> expect;
  };
  const Run runs[] = {
      {"PingPong",
       {{100, 1000.0f, HAZARDSPLINE_PAUSING, false},   // the far end: a pause of 0.5 s
        {30, 1000.0f, HAZARDSPLINE_BACK, false},       // over: back, since the distance is not 0
        {99, 1990.0f, HAZARDSPLINE_BACK, false},
        {1, 0.0f, HAZARDSPLINE_PAUSING, true}}},        // the start: it stops there
      {"Wrap",
       {{100, 1000.0f, HAZARDSPLINE_PAUSING, true}}},  // modes 1 and 2 stop at the far end
  };
  for (const Run& r : runs) {
    SCOPED_TRACE(r.name);
    CPropHazard* h = hazard(r.name);
    ASSERT_NE(h, nullptr);
    ASSERT_NE(h->m_pSpline, nullptr);
    h->ResetHazard(1, 1);
    for (const Expect& e : r.expect) {
      step(h, e.frames);
      EXPECT_NEAR(h->m_fSplineDistance, e.distance, 0.01f);
      EXPECT_EQ(h->m_nSplinePhase, e.phase);
      EXPECT_EQ((h->m_uHazardFlags & HAZARD_SPLINE_STOPPED) != 0, e.stopped);
    }
  }
  // The motion heads for the evaluated point, in units per 60th.
  CPropHazard* h = hazard("PingPong");
  h->ResetHazard(1, 1);
  step(h);
  ASSERT_TRUE(h->currentTransform->flags & FTRANSFORM_MOVING);
  EXPECT_NEAR(static_cast<CFMovingTransform*>(h->currentTransform)->motion[0][0], 10.0f, 0.01f);
  // The pause's phase is 1 only at exactly 0.
  h->m_nSplinePhase = HAZARDSPLINE_PAUSING;
  h->m_fPauseTimer = 0.0f;
  h->m_fSplineDistance = 1e-4f;
  step(h);
  EXPECT_EQ(h->m_nSplinePhase, HAZARDSPLINE_BACK);
}

TEST_F(HazardTest, SaveRecordRoundTripKeepsTheSoundSilentAndRefusesBadWords) {
  loadHazards({hazardNode("Saved", [](TECHazardParameters& s) {
    s.loopSound = kLoop;
    s.contactHitMask = kBit14;
  })});
  CPropHazard* h = hazard("Saved");
  ASSERT_NE(h, nullptr);
  step(h);
  ASSERT_EQ(h->m_bSoundPlaying, 1);
  h->m_uHazardFlags = HAZARD_DESTROYED;
  h->m_nHazardState = HAZARDSTATE_DESTROYING;
  std::vector<uint8_t> bytes(4096);
  CFSaveCursor out(bytes.data(), bytes.size());
  g_ppSaveDataPos = &out;
  EXPECT_EQ(h->UserFunction1(&out), 0);
  const size_t written = out.pos();
  h->ResetHazard(1, 1);
  EXPECT_EQ(h->m_bSoundStartPending, 0);  // still playing: nothing to request
  h->m_bSoundStartPending = 1;
  CFSaveCursor in(bytes.data(), written);
  g_ppSaveDataPos = &in;
  EXPECT_EQ(h->UserFunction2(&in), 0);
  EXPECT_EQ(h->m_uHazardFlags, HAZARD_DESTROYED);
  EXPECT_EQ(h->m_nHazardState, HAZARDSTATE_DESTROYING);
  EXPECT_EQ(h->m_bSoundStartPending, 0);
  // A state word out of range is refused, logged, and changes nothing.
  CFSaveCursor again(bytes.data(), bytes.size());
  g_ppSaveDataPos = &again;
  h->m_nHazardState = 7;
  h->UserFunction1(&again);
  h->ResetHazard(1, 1);
  CFSaveCursor bad(bytes.data(), written);
  g_ppSaveDataPos = &bad;
  const std::string log = LogOf([&] { h->UserFunction2(&bad); });
  EXPECT_NE(log.find("CPropHazard: ERROR"), std::string::npos) << log;
  EXPECT_EQ(h->m_nHazardState, HAZARDSTATE_ARMED);
}
/// A state of the player that refuses overlay animations.
struct RefusingState : CMainCharacterState {
  int SafeToPlayOverlayAnim() override { return 0; }
};

TEST_F(HazardTest, AnimHazardsWaitForTheCharactersStateAndTripHazardsCountAsDestroyed) {
  const Edit byHit = [](TECHazardParameters& s) {
    s.contactHitMask = kBit14;
    s.playCharacterAnim = 1;
    s.characterAnimId = 7;
    s.freezeCharacter = 1;
  };
  loadHazards({hazardNode("Anim", byHit, fAnimHazardDescriptor, "CPropAnimHazard"),
               hazardNode("Trip", byHit, fTripAnimHazardDescriptor, "CPropTripAnimHazard")});
  auto* anim = static_cast<CPropAnimHazard*>(hazard("Anim"));
  auto* trip = static_cast<CPropTripAnimHazard*>(hazard("Trip"));
  ASSERT_NE(anim, nullptr);
  ASSERT_NE(trip, nullptr);
  CPropCharacterAnimSystem overlays(snivvet);
  snivvet->animSystem = &overlays;
  struct Lend {  // the player owns its animation system: it gets none of the test's
    CPropMainCharacter* p;
    ~Lend() { p->animSystem = nullptr; }
  } lend{snivvet};
  Util_CState* moving = snivvet->stateSystem.currentState;
  RefusingState refusing;
  // Whatever the hit says, a state that refuses overlays, or none, keeps the contact off.
  EXPECT_EQ(anim->Hit(QMVHIT_DAMAGE, nullptr, nullptr, nullptr, 0.0f), 1);
  for (Util_CState* state : {static_cast<Util_CState*>(&refusing), static_cast<Util_CState*>(nullptr)}) {
    snivvet->stateSystem.currentState = state;
    step(anim, 3);
    EXPECT_EQ(anim->m_nHazardState, HAZARDSTATE_ARMED);
  }
  snivvet->stateSystem.currentState = moving;
  step(anim);
  EXPECT_EQ(anim->m_nHazardState, HAZARDSTATE_CONTACT);
  EXPECT_EQ(overlays.IsOverlayAnimActive(7), 1);  // the overlay plays, the player is frozen
  EXPECT_EQ(snivvet->movementFlags & MOVEFLAG_ENABLED, 0u);
  step(anim, 3);
  EXPECT_EQ(anim->m_nHazardState, HAZARDSTATE_CONTACT);  // until the overlay ends
  overlays.active[7] = 0;
  step(anim);
  EXPECT_EQ(anim->m_bActive, 0);
  EXPECT_NE(snivvet->movementFlags & MOVEFLAG_ENABLED, 0u);
  // The trip hazard counts as destroyed from the frame its contact begins, without a destroying hit.
  EXPECT_EQ(trip->IsHazardDestroyed(), 0);
  ASSERT_EQ(trip->Hit(QMVHIT_DAMAGE, nullptr, nullptr, nullptr, 0.0f), 1);
  step(trip);
  EXPECT_EQ(trip->m_nHazardState, HAZARDSTATE_CONTACT);
  EXPECT_EQ(trip->IsHazardDestroyed(), 1);
  trip->ResetHazard(1, 1);
  EXPECT_EQ(trip->IsHazardDestroyed(), 0);
}
TEST_F(HazardTest, DestructionSoundsHidesAndRearmsOrSwitchesOff) {
  constexpr uint32_t kBoom = 0x424F4F4Du;
  struct Case {
    const char* name;
    bool hides, rearms;
    bool shown;
    int32_t active, destroyedAfter;
  };
  const Case cases[] = {
      {"kept and switched off", false, false, true, 0, 1},
      {"hidden", true, false, false, 0, 1},
      {"re-armed", false, true, true, 1, 0},
  };
  std::vector<tools::WorldNode> nodes;
  for (const Case& c : cases)
    nodes.push_back(hazardNode(c.name, [&](TECHazardParameters& s) {
      s.destructible = 1;
      s.destroyHitMask = kBit4;
      s.destroySound = kBoom;
      s.hideWhenDestroyed = c.hides;
      s.resetAfterDestroy = c.rearms;
    }));
  loadHazards(nodes);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPropHazard* h = hazard(c.name);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->Hit(QMVHIT_ATTACK, nullptr, nullptr, nullptr, 0.0f), 0);  // not a destroying kind
    ASSERT_EQ(h->Hit(QMVHIT_SPRINT, nullptr, nullptr, nullptr, 0.0f), 1);
    EXPECT_EQ(h->IsHazardDestroyed(), 1);  // from the hit on
    step(h);
    EXPECT_EQ(h->m_nHazardState, HAZARDSTATE_DESTROYING);
    step(h);  // the base's destruction ends at once
    EXPECT_EQ(sfx->m_unLastPositionalSound, kBoom);
    EXPECT_EQ((h->nodeFlags & FNODE_SHOWN) != 0, c.shown);
    EXPECT_EQ(h->m_bActive, c.active);
    EXPECT_EQ(h->IsHazardDestroyed(), c.destroyedAfter);
  }
}

TEST_F(HazardTest, APylonSavesItsSetArcsAndRefusesACountAboveTwo) {
  loadHazards({});
  CPropPylonEffectHazard* pylon = static_cast<CPropPylonEffectHazard*>(NodeFactory_CPropPylonEffectHazard());
  CFWorldNodeEffect arc;
  arc.nodeFlags |= FNODE_ENABLED;
  pylon->m_pArc[1] = &arc;  // only the second arc
  std::vector<uint8_t> bytes(4096);
  CFSaveCursor out(bytes.data(), bytes.size());
  g_ppSaveDataPos = &out;
  pylon->UserFunction1(&out);
  const size_t end = out.pos();
  ASSERT_GE(end, 8u);
  EXPECT_EQ(beGet32(bytes.data() + end - 8), 1u);  // n = 1, then that arc's enabled bit
  EXPECT_EQ(beGet32(bytes.data() + end - 4), 1u);
  // A count above two: the rest is not read, logged, the arc ends as reset.
  bytes[end - 8 + 3] = 3;
  pylon->m_vArcStart[0] = 9.0f;
  CFSaveCursor in(bytes.data(), end);
  g_ppSaveDataPos = &in;
  const std::string log = LogOf([&] { EXPECT_EQ(pylon->UserFunction2(&in), 0); });
  EXPECT_NE(log.find("CPropPylonEffectHazard: ERROR - node 0x00000000: 3 arcs saved, at most 2"), std::string::npos)
      << log;
  EXPECT_EQ(in.pos(), end - 4);
  EXPECT_EQ(pylon->m_vArcStart[0], 0.0f);
  pylon->m_pArc[1] = nullptr;
  delete pylon;
}
}  // namespace
}  // namespace player_world

namespace player_world {
namespace {
/// A net's animation that plays until the test says it has ended.
struct NetActor : CFAnimatingActorResource {
  NetActor() : CFAnimatingActorResource(0u, 0u, 1, 0) { actorFlags |= FACTOR_ANIM_DATA; }
  int IsAnimPlaying() override { return playing; }
  int IsAnimPlaying(unsigned int) override { return playing; }
  int playing = 1;
};

/// The player's remote shaken for `samples` samples (what the struggle reads).
void shake(CPropMainCharacter* p, int samples) {
  CRevolutionController::ms_Controllers[p->controller->pad].shakeDuration[CONTROLLERPART_NUNCHUK] = samples;
}

struct NetTest : HazardTest {
  void TearDown() override {
    if (snivvet) snivvet->animSystem = nullptr;
    if (lent) gameWorld->cameraContext = savedContext;
    for (CRevolutionController& c : CRevolutionController::ms_Controllers) c.shakeDuration[CONTROLLERPART_NUNCHUK] = 0;
    HazardTest::TearDown();
  }
  /// The player's overlays, with the net animation standing in slot 72; a camera context to shake.
  void lendOverlays() {
    snivvet->animSystem = &overlays;
    *overlays.OverlayNodeSlot(HAZARD_NET_OVERLAY) = &net;
    savedContext = gameWorld->cameraContext;
    gameWorld->cameraContext = &camera;
    lent = true;
  }
  CPropCharacterAnimSystem overlays{nullptr};
  _TBAnimTreeNode net{};
  CFCameraContext camera{"CFCameraContext"};
  CFCameraContext* savedContext = nullptr;
  bool lent = false;
};

const Edit netContact = [](TECHazardParameters& s) {
  s.contactHitMask = kBit14;
  s.playCharacterAnim = 1;
  s.characterAnimId = HAZARD_NET_STRUGGLE_ANIM;
  s.freezeCharacter = 1;
};

TEST_F(NetTest, ShakeRunsMoveTheStruggleThroughItsStates) {
  loadHazards({hazardNode("Net", netContact)});
  CPropHazard* h = hazard("Net");
  ASSERT_NE(h, nullptr);
  lendOverlays();
  struct Frame {
    int shake;
    float progress;
  };
  struct Run {
    const char* name;
    eNetStruggleState from;
    std::vector<Frame> frames;
    int32_t state;  // after the last frame
    int over;       // what the last frame answered
  };
  const Run runs[] = {
      {"caught: shaken over 50 at the end, thrown free", NETSTATE_STRUGGLE_START, {{51, 0.96f}}, 3, 0},
      {"caught: 50 is not enough", NETSTATE_STRUGGLE_START, {{50, 0.96f}}, 1, 0},
      {"caught: not before the end", NETSTATE_STRUGGLE_START, {{500, 0.95f}}, 0, 0},
      {"caught: a shake over 150 early is kept", NETSTATE_STRUGGLE_START, {{151, 0.4f}, {0, 0.96f}}, 3, 0},
      {"caught: 150 early is not", NETSTATE_STRUGGLE_START, {{150, 0.4f}, {0, 0.96f}}, 1, 0},
      {"resting: past a quarter and shaken, struggling", NETSTATE_BREATHING, {{6, 0.26f}}, 2, 0},
      {"resting: 5 is not a shake", NETSTATE_BREATHING, {{5, 0.9f}}, 1, 0},
      {"resting: not before a quarter", NETSTATE_BREATHING, {{200, 0.25f}}, 1, 0},
      {"resting: over 250 at once", NETSTATE_BREATHING, {{251, 0.0f}}, 2, 0},
      {"struggling: over 100 at the end, thrown free", NETSTATE_STRUGGLING, {{101, 0.96f}}, 3, 0},
      {"struggling: 100 at the end, back to rest", NETSTATE_STRUGGLING, {{100, 0.96f}}, 1, 0},
      {"struggling: over 200 early is kept", NETSTATE_STRUGGLING, {{201, 0.5f}, {0, 0.96f}}, 3, 0},
      {"struggling: 200 early is not", NETSTATE_STRUGGLING, {{200, 0.5f}, {0, 0.96f}}, 1, 0},
      {"thrown: over at the end", NETSTATE_THROWN_FREE, {{0, 0.95f}, {0, 0.96f}}, 3, 1},
  };
  for (const Run& r : runs) {
    SCOPED_TRACE(r.name);
    h->ChangeToNetState(r.from);
    ASSERT_EQ(h->m_pNetAnimNode, &net);
    int over = -1;
    for (const Frame& f : r.frames) {
      shake(snivvet, f.shake);
      net.position = f.progress;
      over = h->UpdateNetState();
    }
    EXPECT_EQ(h->m_eNetState, r.state);
    EXPECT_EQ(over, r.over);
  }
  // Without its animation the struggle is over.
  *overlays.OverlayNodeSlot(HAZARD_NET_OVERLAY) = nullptr;
  h->ChangeToNetState(NETSTATE_BREATHING);
  EXPECT_EQ(h->UpdateNetState(), 1);
}

TEST_F(NetTest, TheNetCopterHoldsThePlayerUntilTheNetLetsGoThenGiantForm) {
  tools::WorldNode netProp = hazardNode("NetProp", [](TECHazardParameters& s) {
    s.startsActive = 0;
    s.character.crc = 0;
  });
  const Edit copterClass = [](TECHazardParameters& s) {
    netContact(s);
    reinterpret_cast<TECNetCoptersAnimHazardParameters&>(s).net.crc = bkStringLwrCRC("NetProp", 0);
  };
  tools::WorldNode copterNode =
      hazardNode("Copter", copterClass, fNetCoptersAnimHazardDescriptor, "CPropNetCopterAnimHazard");
  copterNode.record.alwaysVisible = true;  // which drops its link word
  copterNode.record.secondRoomCrc = bkStringLwrCRC("NetProp", 0);
  loadHazards({netProp, copterNode});
  auto* copter = static_cast<CPropNetCopterAnimHazard*>(hazard("Copter"));
  CPropHazard* netNode = hazard("NetProp");
  ASSERT_NE(copter, nullptr);
  ASSERT_NE(netNode, nullptr);
  ASSERT_EQ(copter->m_pNet, netNode);
  EXPECT_EQ(copter->secondRoomCrc, 0u);
  EXPECT_EQ(copter->collisionGroups, 0x00020000u);
  EXPECT_EQ(netNode->nodeFlags & (FNODE_SHOWN | FNODE_ENABLED), 0u);  // the reset hides the net
  lendOverlays();
  NetActor netActor;
  struct Give {  // the net's own actor back before the world goes
    CPropBase* n;
    CFActorResource* a;
    int8_t slots;
    ~Give() { n->actorResource = a, n->animationSlots = slots; }
  } give{netNode, netNode->actorResource, netNode->animationSlots};
  netNode->actorResource = &netActor;
  netNode->animationSlots = 1;
  placePlayer(40.0f);
  // The condition asks the copter whether its net holds the giant.
  const auto netted = [](CFWorldNode* n) {
    CFIsSnivvetNetted v;
    v.parameters.node.node = n;
    return IsSnivvetNetted(&v);
  };
  EXPECT_EQ(netted(copter), 0);
  ASSERT_EQ(copter->Hit(QMVHIT_DAMAGE, nullptr, nullptr, nullptr, 0.0f), 1);
  step(copter);
  EXPECT_EQ(netted(copter), 1);
  EXPECT_EQ(netted(netNode), 0);  // a hazard that is no net copter
  // Caught: the net on the player, the struggle begun, the camera shaken, the player frozen and netted.
  EXPECT_EQ(copter->m_nHazardState, HAZARDSTATE_CONTACT);
  EXPECT_NE(netNode->nodeFlags & FNODE_SHOWN, 0u);
  EXPECT_EQ(netNode->nextTransform->position[0], 40.0f);
  EXPECT_EQ(copter->m_eNetState, NETSTATE_STRUGGLE_START);
  EXPECT_EQ(camera.wobbleAmplitude, 50.0f);
  EXPECT_FLOAT_EQ(camera.wobbleDecay, 40.0f);  // over 1.25 s
  EXPECT_EQ(snivvet->states.GiantSnivvet.netted, 1);
  EXPECT_EQ(snivvet->movementFlags & MOVEFLAG_ENABLED, 0u);
  // Shaken hard to the end of the catch: thrown free, a shorter shake, the calm after the net.
  shake(snivvet, 60);
  net.position = 0.96f;
  step(copter);
  EXPECT_EQ(copter->m_eNetState, NETSTATE_THROWN_FREE);
  EXPECT_EQ(camera.wobbleAmplitude, 150.0f);
  EXPECT_FLOAT_EQ(camera.wobbleDecay, 300.0f);  // over 0.5 s
  EXPECT_EQ(snivvet->states.GiantSnivvet.netted, 0);
  EXPECT_EQ(netted(copter), 0);
  EXPECT_EQ(snivvet->states.GiantSnivvet.postNetTimer, NETCOPTER_POST_NET_TIME);
  // The struggle is over, but the net's animation still plays: the contact goes on, the net follows.
  step(copter, 3);
  EXPECT_EQ(copter->m_nHazardState, HAZARDSTATE_CONTACT);
  placePlayer(80.0f);
  step(copter);
  EXPECT_EQ(netNode->nextTransform->position[0], 80.0f);
  EXPECT_EQ(snivvet->stateSystem.pendingState, nullptr);
  netActor.playing = 0;
  step(copter);
  EXPECT_EQ(netNode->nodeFlags & FNODE_SHOWN, 0u);
  EXPECT_EQ(copter->m_bActive, 0);
  EXPECT_NE(snivvet->movementFlags & MOVEFLAG_ENABLED, 0u);
  EXPECT_EQ(snivvet->stateSystem.pendingState, &snivvet->states.GiantSnivvet);
}

TEST_F(HazardTest, APylonShocksOnlyThroughAnEnabledArcEndingOnTheShockGroup) {
  loadHazards({});
  CFWorldNodeGroup group;
  CFWorldNode* members[1] = {snivvet};
  group.members = members;
  group.memberCount = 1;
  TECMainCharacterParameters* m = snivvet->MainCharacterSettings();
  ASSERT_NE(m, nullptr);
  const TFNodeValue savedGroup = m->giantShockEffect;
  m->giantShockEffect.node = &group;
  auto* pylon = static_cast<CPropPylonEffectHazard*>(NodeFactory_CPropPylonEffectHazard());
  auto* arc = static_cast<CFxElectric*>(NodeFactory_CFxElectric());
  CFTransform arcAt(0u);
  arcAt.position[0] = 7.0f;
  arc->currentTransform = &arcAt;
  pylon->m_pArc[1] = arc;  // the second arc alone
  pylon->m_pCharacter = snivvet;
  struct Case {
    const char* name;
    bool enabled;
    CFTransform* end;
    int contact;
  };
  CFTransform elsewhere(0u);
  const Case cases[] = {
      {"no end point", true, nullptr, 0},
      {"ending elsewhere", true, &elsewhere, 0},
      {"switched off, on the player", false, snivvet->currentTransform, 0},
      {"on the player", true, snivvet->currentTransform, 1},
  };
  snivvet->currentTransform->position[1] = 3.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    arc->nodeFlags = c.enabled ? arc->nodeFlags | FNODE_ENABLED : arc->nodeFlags & ~FNODE_ENABLED;
    arc->SetEndPoint(c.end, 0.0f);
    EXPECT_EQ(pylon->IsHazardInContact(), c.contact);
  }
  EXPECT_EQ(pylon->m_vArcStart[0], 7.0f);
  EXPECT_EQ(pylon->m_vArcEnd[1], 3.0f);
  // The shock group is the player's: another character is never reached.
  pylon->m_pCharacter = &group;
  EXPECT_EQ(pylon->IsHazardInContact(), 0);
  arc->SetEndPoint(&elsewhere, 0.0f);
  arc->currentTransform = nullptr;
  pylon->m_pArc[1] = nullptr;
  group.members = nullptr;
  group.memberCount = 0;
  m->giantShockEffect = savedGroup;
  delete arc;
  delete pylon;
}
}  // namespace
}  // namespace player_world

namespace player_world {
namespace {
/// An actor with one node "contact" 100 above its origin, placed where its instance's world matrix says.
struct ContactActor : CFActorResource {
  ContactActor() : CFActorResource(0u, 0u, 1, 0) {
    node.subtreeSize = 1;
    node.nameCRC = bkStringCRC("contact", 0);
    for (int k = 0; k < 4; ++k) node.objectMatrix[k][k] = shape.worldMatrix[k][k] = 1.0f;
    node.objectMatrix[3][1] = 100.0f;
    shape.nodes = &node;
    instance = &shape;
  }
  ~ContactActor() override { instance = nullptr; }
  void PreparePosition() override { ++prepared; }
  _TBActorNodeInstance node{};
  _TBActorInstance shape{};
  int prepared = 0;
};

TEST_F(HazardTest, SphereContactAtTheActorsNodeMeetsThePlayer) {
  const auto sphere = [](const char* nodeName) {
    return [=](TECHazardParameters& s) {
      s.sphereContact = 1;
      s.contactRadius = 60.0f;
      s.contactActorNode = bkStringCRC(nodeName, 0);
      s.contactOffset[0] = 10.0f;
      s.contactOffset[3] = 1.0f;
    };
  };
  loadHazards({hazardNode("Blade", sphere("contact")), hazardNode("Unnamed", sphere("handle"))});
  CPropHazard* blade = hazard("Blade");
  CPropHazard* unnamed = hazard("Unnamed");
  ASSERT_NE(blade, nullptr);
  ASSERT_NE(unnamed, nullptr);
  EXPECT_EQ(blade->IsHazardInContact(), 0);  // no actor: no node to test at
  ContactActor actor, other;
  struct Lend {  // each hazard's own actor back before the world goes
    CPropBase* h;
    CFActorResource* a;
    ~Lend() { h->actorResource = a; }
  } lendBlade{blade, blade->actorResource}, lendUnnamed{unnamed, unnamed->actorResource};
  blade->actorResource = &actor;
  unnamed->actorResource = &other;
  const float* p = snivvet->currentTransform->position;
  struct Case {
    const char* name;
    float dx, dy;  // of the actor's origin from the player, the node 100 above it and 10 along x
    int contact;
  };
  const Case cases[] = {
      {"the sphere on the player", -10.0f, -100.0f, 1},
      {"far above the player", -10.0f, 2000.0f, 0},
      {"beside it, just out of reach", 1000.0f, -100.0f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    actor.shape.worldMatrix[3][0] = p[0] + c.dx;
    actor.shape.worldMatrix[3][1] = p[1] + c.dy;
    actor.shape.worldMatrix[3][2] = p[2];
    EXPECT_EQ(blade->IsHazardInContact(), c.contact);
    EXPECT_EQ((blade->m_uHazardFlags & HAZARD_IN_CONTACT) != 0, c.contact == 1);
  }
  EXPECT_EQ(blade->m_pContactActorNode, &actor.node);
  EXPECT_GT(actor.prepared, 0);
  // An actor without the named node never reports contact and leaves the flag as it was.
  other.shape.worldMatrix[3][0] = p[0] - 10.0f;
  other.shape.worldMatrix[3][1] = p[1] - 100.0f;
  unnamed->m_uHazardFlags = HAZARD_IN_CONTACT;
  EXPECT_EQ(unnamed->IsHazardInContact(), 0);
  EXPECT_EQ(unnamed->m_uHazardFlags, HAZARD_IN_CONTACT);
  // In an armed hazard the contact starts its sequence.
  actor.shape.worldMatrix[3][0] = p[0] - 10.0f;
  actor.shape.worldMatrix[3][1] = p[1] - 100.0f;
  step(blade);
  EXPECT_EQ(blade->m_nHazardState, HAZARDSTATE_CONTACT);
}
}  // namespace
}  // namespace player_world

namespace player_world {
namespace {
TEST_F(HazardTest, TheDyingGiantSweepsNetCoptersAndTripsWithKindOneAndAllElseWithNine) {
  const auto destroyedBy = [](int kind) {
    return [=](TECHazardParameters& s) {
      s.destructible = 1;
      s.destroyHitMask = 1u << (31 - kind);
    };
  };
  loadHazards({hazardNode("Copter", destroyedBy(1), fNetCoptersAnimHazardDescriptor, "CPropNetCopterAnimHazard", 100),
               hazardNode("Trip", destroyedBy(1), fTripAnimHazardDescriptor, "CPropTripAnimHazard", -100),
               hazardNode("Plain", destroyedBy(9), 150.0f), hazardNode("PlainByOne", destroyedBy(1), -150.0f),
               hazardNode("FarCopter", destroyedBy(1), fNetCoptersAnimHazardDescriptor, "CPropNetCopterAnimHazard",
                          1000)});
  TECMainCharacterParameters* m = snivvet->MainCharacterSettings();
  ASSERT_NE(m, nullptr);
  const int32_t ownKind = m->characterKind;
  m->characterKind = 7;  // the giant form's level
  enter(&snivvet->states.Death);
  EXPECT_EQ(snivvet->states.Death.sweepRadius, 250.0f);
  for (CFTransform* t : {snivvet->currentTransform, snivvet->nextTransform})
    if (t) t->position[0] = t->position[1] = 0.0f, t->position[2] = 2000.0f;
  snivvet->states.Death.Update();
  m->characterKind = ownKind;
  struct Expect {
    const char* name;
    int destroyed;
  };
  for (const Expect& e : {Expect{"Copter", 1}, Expect{"Trip", 1}, Expect{"Plain", 1}, Expect{"PlainByOne", 0},
                          Expect{"FarCopter", 0}}) {
    SCOPED_TRACE(e.name);
    ASSERT_NE(hazard(e.name), nullptr);
    EXPECT_EQ(hazard(e.name)->IsHazardDestroyed(), e.destroyed);
  }
}
}  // namespace
}  // namespace player_world
