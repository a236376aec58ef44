// The platform base and its manager: activation at load, the rider query
// (order, radius, sides, a character standing on the body, platforms that
// take no riders, a record left alone), switching on and off (by script
// too), completion
// and reset, the nodes attached to a platform, the tilt under load, carrying
// by velocity and the save record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "game/script/actions/fActionVerbs.h"
#include "kernel/maths/quaternion.h"
#include "tests/props/platform_fixture.h"

namespace {
using platforms::PlatformTest;

// Builds the class of a platform from the defaults with a contact radius of 100 and three distinct
// sound numbers, so a test can tell which sound was asked for. The edit runs last and may override
// these values; it is checked first because calling an empty std::function throws.
tools::WorldClassRecord platformClass(const std::function<void(TECPlatformParameters&)>& edit = {}) {
  return platforms::classRecord<TECPlatformParameters>(fPlatformDescriptor, [&](TECPlatformParameters& p) {
    p.contactRadius = 100.0f;
    p.startSound = 0x51;
    p.stopSound = 0x52;
    p.moveSound = 0x53;
    if (edit) edit(p);
  });
}

/// A body attached to platform "B": a prop ("Cargo") or a plain simulation object.
tools::WorldNode riding(const char* name, bool prop) {
  tools::WorldSimBodyClass fixed;
  fixed.dynamic = 0;
  tools::WorldNode n = simnode::bodyNode(name, fixed, 10, 20, 0);
  // A prop needs both its node class and a matching entity class record. Without them the node
  // stays the plain simulation object that bodyNode describes.
  if (prop) {
    n.className = "CPropBase";
    n.entityClass = platforms::classRecord<TECPropBaseParameters>(fPropBaseDescriptor, [](TECPropBaseParameters&) {});
  }
  n.record.hasAttachment = true;
  // The attachment names its target, so a level that uses this node as it is must also hold a
  // platform called "B".
  n.record.attachment.target = "B";
  return n;
}

// The level shared by most tests here. A at x = 0 and B at x = 10 lie well within each other's
// radius of 100, so both can compete for the crate, and A comes first in the load. Idle and Aloof
// stand 500 away in z, out of reach, and differ only in their start settings.
struct PlatformBaseTest : PlatformTest {
  void SetUp() override {
    PlatformTest::SetUp();
    loadPlatforms({platforms::platformNode("A", "CPropPlatform", platformClass(), 0),
                   platforms::platformNode("B", "CPropPlatform", platformClass(), 10),
                   platforms::platformNode("Idle", "CPropPlatform",
                                           platformClass([](TECPlatformParameters& p) {
                                             p.startActive = 0;
                                             p.ignoreContacts = 2;
                                           }),
                                           0, 500),
                   platforms::platformNode("Aloof", "CPropPlatform",
                                           platformClass([](TECPlatformParameters& p) { p.ignoreContacts = 1; }), 0,
                                           -500),
                   riding("Cargo", true), riding("Lamp", false)});
    a = platform("A");
    b = platform("B");
    // The lookup casts without checking the type, and the tests use both pointers freely, so a
    // failed load has to stop here.
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
  }
  /// The manager's answer for the crate (the record starts poisoned).
  int ask(CPlatformData* out, int wasInContact = 1) {
    // Filling the record with one byte value lets a caller prove that an answer of 0 wrote nothing
    // into it.
    std::memset(out, 0x5A, sizeof *out);
    return manager->InContactWithPlatform(crate(), nullptr, out, wasInContact, 1, 1);
  }
  CPropPlatform* a = nullptr;
  CPropPlatform* b = nullptr;
};

TEST_F(PlatformBaseTest, ClassValuesAtLoadActivationAndTheRiderFlag) {
  struct Case {
    const char* name;
    uint32_t active, noRiders;
    int32_t runState;
    bool listed;
  };
  const Case cases[] = {
      {"A", PLATFORM_ACTIVE, 0, PLATFORM_RUN_ACTIVE, true},
      {"Idle", 0, 0, PLATFORM_RUN_NEVER_ACTIVE, false},  // ignoreContacts 2: bit 0 clear
      {"Aloof", PLATFORM_ACTIVE, PLATFORM_NO_RIDERS, PLATFORM_RUN_ACTIVE, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPropPlatform* p = platform(c.name);
    EXPECT_EQ(p->m_uPlatformFlags & PLATFORM_ACTIVE, c.active);
    EXPECT_EQ(p->m_uPlatformFlags & PLATFORM_NO_RIDERS, c.noRiders);
    EXPECT_EQ(p->m_nRunState, c.runState);
    // A node's list pointer tells which list it is linked into, so comparing it with the manager's
    // list is the membership test used throughout.
    EXPECT_EQ(p->list == &manager->list, c.listed);
    // The class gives a plain radius, but the platform keeps its square: 100 becomes 10000.
    EXPECT_FLOAT_EQ(p->m_fContactRadiusSq, 100.0f * 100.0f);
    EXPECT_EQ(p->collisionGroups, PLATFORM_COLLISION_MEMBER);
  }
}

TEST_F(PlatformBaseTest, WhichPlatformCarriesTheCrate) {
  CFWorldNodeSimulationObject* crateNode = object("Crate");
  // The crate needs a character for the see-saw row, where the rider is recognised by the body its
  // controller stands on and not by a contact.
  crateNode->SetCharacter(1, 0, 0, 0);
  ASSERT_NE(crateNode->character, nullptr);
  struct Case {
    const char* name;
    float crateX;
    float contactSide;
    // The normal points from the second body to the first. With the crate first, +1 means it is on
    // top; with the crate second, the same placing gives -1. Near-horizontal normals are refused
    // below the sine of 10 degrees, about 0.1736, so 0.17 fails and 0.1737 passes.
    float normalY;      // of the contact with B; 2: none
    bool crateSecond;   // the crate is the contact's second body
    int32_t groundOnB;  // the crate's controller stands on B's body, B counting that (a see-saw)
    bool bRefusesRiders;
    int expected;  // 1: B answers
  };
  const Case cases[] = {
      {"on top", 10, 1, 1.0f, false, 0, false, 1},
      {"on top, the crate second", 10, 1, -1.0f, true, 0, false, 1},
      {"exactly at the radius", 110, 1, 1.0f, false, 0, false, 0},
      {"just inside it", 109.9f, 1, 1.0f, false, 0, false, 1},
      {"underside, riders from above", 10, 1, -1.0f, false, 0, false, 0},
      {"underside, either side", 10, 0, -1.0f, false, 0, false, 1},
      {"within 10 degrees of horizontal", 10, 0, 0.17f, false, 0, false, 0},
      {"just steeper", 10, 0, 0.1737f, false, 0, false, 1},
      {"from below only", 10, -1, -0.5f, false, 0, false, 1},
      {"no contact", 10, 1, 2.0f, false, 0, false, 0},
      {"standing on a see-saw's body", 10, 1, 2.0f, false, 1, false, 1},
      {"no riders", 10, 1, 1.0f, false, 0, true, 0},
  };
  // A also lies within reach of the crate and precedes B in the list. Switching it off unlinks it,
  // so an answer can come only from B.
  a->SetActiveState(0, 0, 0, 0);  // only B is asked
  b->m_vVelocity[0] = 3.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every row sets position, side, ground body, rider flag and contact afresh, so no row depends
    // on the one before. B is at x = 10: a crate at 110 is exactly 100 away and is refused, while
    // 109.9 gives 99.9 and is accepted.
    crate()->position[0] = c.crateX;
    crate()->position[2] = 0.0f;
    b->m_fContactSide = c.contactSide;
    b->m_bGroundBodyContact = c.groundOnB;
    crateNode->character->groundBody = c.groundOnB ? b->body : nullptr;
    // Only the rider bit is changed; the active bit must survive, or B would refuse for another
    // reason than the one tested.
    b->m_uPlatformFlags = c.bRefusesRiders ? b->m_uPlatformFlags | PLATFORM_NO_RIDERS
                                           : b->m_uPlatformFlags & ~PLATFORM_NO_RIDERS;
    // No unit normal has a y of 2, so that value can mark the rows in which B's contact slot is
    // emptied.
    if (c.normalY <= 1.0f)
      touch(b, c.normalY, c.crateSecond);
    else
      untouch(b);
    CPlatformData out;
    EXPECT_EQ(ask(&out), c.expected);
    if (c.expected) {
      EXPECT_EQ(out.platform, b);
      EXPECT_EQ(out.body, crate());
      EXPECT_EQ(out.transform, nullptr);
      EXPECT_FLOAT_EQ(out.velocity[0], 3.0f);
      EXPECT_FLOAT_EQ(out.reference[3], 1.0f);
    } else {
      const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&out);
      // The whole record is compared byte by byte, since a refused query must leave the caller's
      // earlier answer as it was.
      for (size_t i = 0; i < sizeof out; ++i) ASSERT_EQ(bytes[i], 0x5A) << "the record was touched";
    }
  }
  untouch(b);
  crateNode->character->groundBody = nullptr;
  // Without a body to ask about, the query answers 0, and the null record passed along with it is
  // not written to.
  EXPECT_EQ(manager->InContactWithPlatform(nullptr, nullptr, nullptr, 0, 1, 1), 0);
}

TEST_F(PlatformBaseTest, TheFirstActivatedAnswersUntilAForcedReactivationMovesItLast) {
  // At x = 5 the crate is equally far from A and B, so distance cannot decide between them and the
  // order of the list does.
  crate()->position[0] = 5.0f;
  touch(a, 1.0f);
  a->body->contactSlots[0] = {crate(), 0};
  // B's slot refers to the same contact 0 that touch filled for A. Both platforms thus see the
  // crate resting on them at once.
  b->body->contactSlots[0] = {crate(), 0};
  CPlatformData out;
  ASSERT_EQ(ask(&out), 1);
  EXPECT_EQ(out.platform, a);
  // Forcing a platform that is already on links it again behind the others, so A, which stood
  // before B, now comes after it.
  a->SetActiveState(1, 0, 1, 0);  // forced: to the end of the list
  ASSERT_EQ(ask(&out), 1);
  EXPECT_EQ(out.platform, b);
  b->SetActiveState(1, 0, 0, 0);  // unchanged, not forced: stays where it is
  ASSERT_EQ(ask(&out), 1);
  EXPECT_EQ(out.platform, b);
  untouch(a);
  untouch(b);
}

// Each row starts with B on and its two sound requests cleared, runs one action and compares the
// result. An action that hides, disables or silences B must undo that itself, because the next row
// uses the same platform.
TEST_F(PlatformBaseTest, SwitchingOnAndOff) {
  struct Case {
    const char* name;
    std::function<void(CPropPlatform*)> act;
    uint32_t active;
    int32_t runState;
    bool listed;
    int32_t startRequest;
  };
  const auto off = [](CPropPlatform* p) { p->SetActiveState(0, 0, 0, 0); };
  const Case cases[] = {
      {"unchanged without force", [](CPropPlatform* p) { p->SetActiveState(1, 0, 0, 0); }, PLATFORM_ACTIVE,
       PLATFORM_RUN_ACTIVE, true, 0},
      {"on again after off",
       [&](CPropPlatform* p) {
         // Going off first makes the second call a real change of state, which is what raises the
         // start and move sound requests.
         off(p);
         p->SetActiveState(1, 0, 0, 0);
       },
       PLATFORM_ACTIVE, PLATFORM_RUN_ACTIVE, true, 1},
      {"hidden, not hidden until active",
       [&](CPropPlatform* p) {
         off(p);
         // A hidden platform refuses to be switched on. Showing it again afterwards does not make
         // up for the refused call, so it is still off when the row is checked.
         p->ShowNode(0);
         p->SetActiveState(1, 0, 0, 0);
         p->ShowNode(1);
       },
       0, PLATFORM_RUN_DEACTIVATED, false, 0},
      {"disabled",
       [&](CPropPlatform* p) {
         off(p);
         p->EnableNode(0);
         p->SetActiveState(1, 0, 0, 0);
         p->EnableNode(1);
       },
       0, PLATFORM_RUN_DEACTIVATED, false, 0},
      {"silent",
       [&](CPropPlatform* p) {
         off(p);
         // Silence affects only the sounds: the platform still becomes active and listed, but
         // neither sound is requested.
         p->m_bSilent = 1;
         p->SetActiveState(1, 0, 0, 0);
         p->m_bSilent = 0;
       },
       PLATFORM_ACTIVE, PLATFORM_RUN_ACTIVE, true, 0},
      {"an inactive save restored",
       [&](CPropPlatform* p) {
         off(p);
         const std::vector<uint8_t> bytes = save(p);
         // B is switched on again after the save, so the restore has to turn it off itself. The
         // velocity of 4 set below shows that it is also brought to rest.
         p->SetActiveState(1, 0, 0, 0);
         p->m_bStartSoundRequest = p->m_bMoveSoundRequest = 0;
         p->m_vVelocity[0] = 4.0f;
         restore(p, bytes);
       },
       0, PLATFORM_RUN_DEACTIVATED, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The call is forced so that B comes back on in a known state, whether the row before left it
    // on or off.
    b->SetActiveState(1, 0, 1, 0);
    b->m_bStartSoundRequest = b->m_bMoveSoundRequest = 0;
    c.act(b);
    EXPECT_EQ(b->m_uPlatformFlags & PLATFORM_ACTIVE, c.active);
    EXPECT_EQ(b->m_nRunState, c.runState);
    EXPECT_EQ(b->list == &manager->list, c.listed);
    EXPECT_EQ(b->m_bStartSoundRequest, c.startRequest);
    EXPECT_EQ(b->m_bMoveSoundRequest, c.startRequest);
    if (!c.active) {
      EXPECT_FLOAT_EQ(b->m_vVelocity[0], 0.0f);
    }
  }
}

// The script's switch: a platform that starts off is switched on, listed and carries; off again, unlisted. A
// node of another kind, or none, is left alone.
TEST_F(PlatformBaseTest, TheScriptSwitchesAPlatformOnAndOff) {
  CPropPlatform* idle = platform("Idle");
  CFActivatePlatform verb;
  struct Step {
    CFWorldNode* node;
    uint8_t active;
    bool listed;
    int32_t runState;
  };
  // The last two columns are read from Idle in every step. The first two rows therefore show that
  // a verb aimed at the crate or at nothing leaves Idle unlisted and never active, although the
  // verb still returns 1.
  const Step steps[] = {
      {object("Crate"), 1, false, PLATFORM_RUN_NEVER_ACTIVE},
      {nullptr, 1, false, PLATFORM_RUN_NEVER_ACTIVE},
      {idle, 1, true, PLATFORM_RUN_ACTIVE},
      {idle, 0, false, PLATFORM_RUN_DEACTIVATED},
  };
  for (const Step& s : steps) {
    verb.parameters.node.node = s.node;
    verb.parameters.first = s.active;
    verb.parameters.second = 1;
    EXPECT_EQ(ActivatePlatform(&verb), 1);
    EXPECT_EQ(idle->list == &manager->list, s.listed);
    EXPECT_EQ(idle->m_nRunState, s.runState);
  }
  EXPECT_EQ(gPlatformOf(object("Crate")), nullptr);
  EXPECT_EQ(gPlatformOf(a), a);
}

TEST_F(PlatformBaseTest, SoundsStartMoveAndStopOnce) {
  CSFXManager* sfx = game->m_pxSFXManager;
  ASSERT_NE(sfx, nullptr);
  b->SetActiveState(0, 0, 0, 0);
  sounds->played.clear();
  // The manager's counters run on from the load, so the checks below compare against values taken
  // just before each switch.
  const int moves = sfx->m_nPositionalSounds;
  b->SetActiveState(1, 0, 0, 0);
  // The first update carries out both requests and the second finds none left, so the start sound
  // plays once and the move sound is asked for once.
  b->Update();
  b->Update();
  EXPECT_EQ(sounds->count(0x51), 1);
  EXPECT_EQ(sfx->m_nPositionalSounds, moves + 1);
  EXPECT_EQ(sfx->m_unLastPositionalSound, 0x53u);
  EXPECT_NE(b->m_pMoveSound, 0);
  const int stops = sfx->m_nStoppedSounds;
  b->SetActiveState(0, 0, 0, 0);
  // The first switch-off stopped the move sound and used up the armed stop sound. Forcing it a
  // second time must therefore add to neither count.
  b->SetActiveState(0, 0, 1, 0);  // forced off again: no sound is armed any more
  EXPECT_EQ(sounds->count(0x52), 1);
  EXPECT_EQ(sfx->m_nStoppedSounds, stops + 1);
  EXPECT_EQ(b->m_pMoveSound, 0);
}

// Kind 0 ends nothing and returns 0. Kind 1 clears the load and goes on, kind 2 switches the
// platform off as complete, kind 3 does the same and hides it, and kind 4 returns 1 but leaves it
// running with its load.
TEST_F(PlatformBaseTest, CompletionKindsAndReset) {
  struct Case {
    int32_t kind;
    int ends;
    uint32_t active;
    int32_t runState;
    bool shown;
  };
  const Case cases[] = {
      {0, 0, PLATFORM_ACTIVE, PLATFORM_RUN_ACTIVE, true},
      {1, 1, PLATFORM_ACTIVE, PLATFORM_RUN_ACTIVE, true},
      {2, 1, 0, PLATFORM_RUN_COMPLETE, true},
      {3, 1, 0, PLATFORM_RUN_COMPLETE, false},
      {4, 1, PLATFORM_ACTIVE, PLATFORM_RUN_ACTIVE, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // Kinds 2 and 3 leave the platform off, and kind 3 hidden too, so each row first shows,
    // enables and forces it on.
    b->ShowNode(1);
    b->EnableNode(1);
    b->SetActiveState(1, 0, 1, 0);
    b->m_nCompletionKind = c.kind;
    b->m_vLoad[0] = 0.5f;
    EXPECT_EQ(b->ApplyCompletion(), c.ends);
    EXPECT_EQ(b->m_uPlatformFlags & PLATFORM_ACTIVE, c.active);
    EXPECT_EQ(b->m_nRunState, c.runState);
    EXPECT_EQ((b->nodeFlags & FNODE_SHOWN) != 0, c.shown);
    EXPECT_FLOAT_EQ(b->m_vLoad[0], c.kind == 1 ? 0.0f : 0.5f);
  }
  // After kind 3 a reset shows the platform again; hidden until active, it hides again at once.
  b->m_nCompletionKind = 3;
  b->ShowNode(0);
  // The state is set up by hand: hidden, out of the simulation and off. The reset has to undo the
  // first two.
  b->ExcludeFromSimulation(1);
  b->SetActiveState(0, 0, 0, 0);
  b->Reset();
  EXPECT_NE(b->nodeFlags & FNODE_SHOWN, 0u);
  EXPECT_NE(b->nodeFlags & FNODE_ENABLED, 0u);
  EXPECT_EQ(b->simFlags & FSIMOBJ_EXCLUDED, 0u);
  b->PlatformSettings()->hiddenUntilActive = 1;
  b->Reset();
  EXPECT_EQ(b->nodeFlags & FNODE_SHOWN, 0u);
  // Hidden until active, it may be switched on while hidden and shows.
  b->SetActiveState(1, 0, 0, 0);
  // The same call on a hidden platform without this setting is refused, as the table of
  // SwitchingOnAndOff shows.
  EXPECT_NE(b->m_uPlatformFlags & PLATFORM_ACTIVE, 0u);
  EXPECT_NE(b->nodeFlags & FNODE_SHOWN, 0u);
  b->PlatformSettings()->hiddenUntilActive = 0;
}

TEST_F(PlatformBaseTest, TiltCarryingAndTheSaveRecord) {
  TECPlatformParameters* s = b->PlatformSettings();
  s->tiltsUnderLoad = 1;
  // No tilt allowed at full load: a tilted platform is driven back to level.
  s->maxTiltAngle = 0.0f;
  // Starts 0.2 radians off level about x. Closing that within one frame of 1/60 s would take about
  // 12 radians per second, so the check below for less than -1 leaves ample room while still
  // fixing the direction.
  bmVanillaQuatXRotation(b->currentTransform->rotation, 0.2f);
  b->m_vLoad[2] = 1.0f;
  b->PostUpdate();
  EXPECT_FLOAT_EQ(b->m_fTiltX, 0.0f);
  EXPECT_LT(b->body->angularVelocity[0], -1.0f);
  EXPECT_FLOAT_EQ(b->m_vLoad[2], 0.0f);  // gathered again each frame
  // The load is clamped to one: a fast tilt lands on the full angle.
  std::memcpy(b->currentTransform->rotation, bIdentityQuaternion, sizeof bIdentityQuaternion);
  s->maxTiltAngle = 10.0f;
  s->tiltSpeed = 1.0e6f;
  // Load along x tilts about z, and load along z tilts about x. A load of 5 counts as 1, giving 10
  // degrees or about 0.1745 radians; unclamped it would ask for 50 degrees.
  b->m_vLoad[0] = 5.0f;
  b->PostUpdate();
  EXPECT_NEAR(b->m_fTiltZ, 10.0f * 0.017453292f, 1e-6f);
  // Tilting is turned off so that the next post-update shows only the velocity taken from the
  // motion.
  s->tiltsUnderLoad = 0;
  // The body takes 60 times the motion, active or not.
  b->SetActiveState(0, 0, 0, 0);
  float* motion = static_cast<CFMovingTransform*>(b->currentTransform)->motion[0];
  motion[0] = 1.0f, motion[1] = 2.0f, motion[2] = -3.0f;
  b->PostUpdate();
  EXPECT_FLOAT_EQ(b->body->velocity[0], 60.0f);
  EXPECT_FLOAT_EQ(b->body->velocity[1], 120.0f);
  EXPECT_FLOAT_EQ(b->body->velocity[2], -180.0f);
  // The three words after the common record, back as they were.
  b->SetActiveState(1, 0, 0, 0);
  // The save below should hold a move sound, and the sound only starts when an update carries out
  // the request.
  b->Update();
  ASSERT_NE(b->m_pMoveSound, 0);
  const std::vector<uint8_t> bytes = save(b);
  ASSERT_GE(bytes.size(), 12u);
  // The platform's own three words of four bytes close the record, so they are found by counting
  // back from its end, whatever length the common part has. The values are big-endian: a small
  // number such as 1 sits in the last byte of its word, at 7 or 11.
  const uint8_t* words = bytes.data() + bytes.size() - 12;
  EXPECT_EQ(words[0], 0x80);  // active, big-endian
  EXPECT_EQ(words[7], 1);     // the stop sound armed
  EXPECT_EQ(words[11], 1);    // a move sound held
  // Switching off clears the active flag, the armed stop sound and the move sound, so the restore
  // must bring them back and cannot just find them in place.
  b->SetActiveState(0, 0, 0, 0);
  restore(b, bytes);
  EXPECT_NE(b->m_uPlatformFlags & PLATFORM_ACTIVE, 0u);
  EXPECT_EQ(b->m_bStopSoundArmed, 1);
  EXPECT_EQ(b->list, &manager->list);
  b->Update();  // the move sound asked for again
  const std::vector<uint8_t> again = save(b);
  ASSERT_EQ(again.size(), bytes.size());
  EXPECT_TRUE(std::equal(again.end() - 12, again.end(), bytes.end() - 12));
}

TEST_F(PlatformBaseTest, TheManagerUnlinksWhatIsListedAndFreesNoNode) {
  ASSERT_GE(manager->list.count, 2);
  delete manager;
  // The fixture's teardown deletes this pointer again; deleting null does nothing, whereas the old
  // value would be freed twice.
  manager = nullptr;
  EXPECT_EQ(a->list, nullptr);
  EXPECT_EQ(b->list, nullptr);
  EXPECT_EQ(g_globalData.m_pxPlatformManager, nullptr);
  EXPECT_EQ(platform("A"), a);  // still the sector's
}
TEST_F(PlatformBaseTest, AttachedNodesFollowAndOnlyPropsAreExcluded) {
  CFWorldNodeSimulationObject* cargo = object("Cargo");
  CFWorldNodeSimulationObject* lamp = object("Lamp");
  ASSERT_NE(cargo, nullptr);
  ASSERT_NE(lamp, nullptr);
  ASSERT_NE(b->incomingAttachments, nullptr);
  // The first pass checks that the attached nodes are left alone, the second that they follow. The
  // order matters little, since the reset at the end of each pass shows everything again.
  for (int apply : {0, 1}) {
    SCOPED_TRACE(apply);
    b->PlatformSettings()->applyToAttachments = int8_t(apply);
    // Completion of kind 3 switched B off in the pass before, so it is forced on before completing
    // again.
    b->SetActiveState(1, 0, 1, 0);
    b->m_nCompletionKind = 3;
    b->ApplyCompletion();
    EXPECT_EQ(b->nodeFlags & FNODE_SHOWN, 0u);
    EXPECT_EQ((cargo->nodeFlags & FNODE_SHOWN) == 0, apply == 1);
    EXPECT_EQ((lamp->nodeFlags & FNODE_SHOWN) == 0, apply == 1);
    EXPECT_EQ((lamp->nodeFlags & FNODE_ENABLED) == 0, apply == 1);
    EXPECT_EQ((cargo->simFlags & FSIMOBJ_EXCLUDED) != 0, apply == 1);
    EXPECT_EQ(lamp->simFlags & FSIMOBJ_EXCLUDED, 0u);  // no prop: never excluded with the platform
    b->Reset();
    EXPECT_NE(b->nodeFlags & FNODE_SHOWN, 0u);
    EXPECT_NE(cargo->nodeFlags & FNODE_SHOWN, 0u);
    EXPECT_NE(lamp->nodeFlags & FNODE_SHOWN, 0u);
    EXPECT_EQ(cargo->simFlags & FSIMOBJ_EXCLUDED, 0u);
  }
}
}  // namespace

// A prop or platform seen from everywhere has its second room dropped as it is read; the others keep theirs.
TEST_F(PlatformTest, AnAlwaysVisiblePropOrPlatformDropsItsSecondRoom) {
  std::vector<tools::WorldNode> nodes;
  for (bool always : {false, true}) {
    tools::WorldNode p = platforms::platformNode(always ? "Seen" : "Kept", "CPropPlatform", platformClass(), 0);
    tools::WorldNode r = riding(always ? "SeenProp" : "KeptProp", true);
    // Both nodes are edited before they are copied into the list; changes to these locals after
    // that would not reach the level.
    for (tools::WorldNode* n : {&p, &r}) {
      n->record.alwaysVisible = always;
      n->record.secondRoomCrc = 0x5EC0DD00u;
    }
    // This level has no platform "B", so the attachment that riding sets up is dropped.
    r.record.hasAttachment = false;
    nodes.push_back(p);
    nodes.push_back(r);
  }
  loadPlatforms(nodes);
  for (const char* name : {"Kept", "KeptProp"}) EXPECT_EQ(object(name)->secondRoomCrc, 0x5EC0DD00u) << name;
  for (const char* name : {"Seen", "SeenProp"}) EXPECT_EQ(object(name)->secondRoomCrc, 0u) << name;
}
