// The crumbling platform (a contact or a kind-2 hit starts it; the shake
// grows; it collapses, falls, vanishes and may rise back through four ever
// slower steps) and its save record; the temporary platform's activation,
// fades and solidity, and its opacity reaching the actor.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "framework/CFActorResource.h"
#include "game/entityclasses/props/CECLiftPlatformClasses.h"
#include "game/props/CPropCrumblingPlatform.h"
#include "game/props/CPropTemporaryPlatform.h"
#include "game/props/PropTypes.h"
#include "tests/props/platform_fixture.h"
#include "tests/support/log_capture.h"

namespace {
using platforms::PlatformTest;
using CrumbleEdit = std::function<void(TECCrumblingPlatformParameters&)>;

// The two ids differ so that sounds->count can tell a start from a stop.
constexpr uint32_t kStart = 0x5171, kStop = 0x5172;

// Builds one platform node whose record carries the two times the tests vary. A crumbleTime of 0
// never collapses, and a respawnTime of 0 never brings the platform back. x keeps two platforms in
// one world apart, and startActive 0 loads the platform inactive.
tools::WorldNode crumbler(const char* name, float crumbleTime, float respawnTime, float x = 0.0f,
                          int8_t startActive = 1) {
  return platforms::platformNode(
      name, "CPropCrumblingPlatform",
      platforms::classRecord<TECCrumblingPlatformParameters>(fCrumblingPlatformDescriptor,
                                                             [=](TECCrumblingPlatformParameters& s) {
                                                               s.platform.startSound = kStart;
                                                               s.platform.stopSound = kStop;
                                                               s.platform.startActive = startActive;
                                                               s.crumbleTime = crumbleTime;
                                                               s.respawnTime = respawnTime;
                                                             }),
      x);
}

struct CrumblingTest : PlatformTest {
  CPropCrumblingPlatform* at(const char* name) { return static_cast<CPropCrumblingPlatform*>(object(name)); }
  // Touches the platform for a single contact check and then lets go, so whatever crumbles
  // afterwards does so without anyone standing on it. The check returns 1 even when the contact
  // starts nothing, as during the rise, so callers must read m_bCrumbling to learn the effect.
  void land(CPropCrumblingPlatform* p) {
    touch(p, 1.0f);
    EXPECT_EQ(p->CheckContactWithBody(crate(), nullptr), 1);
    untouch(p);
  }
  static bool excluded(CFWorldNodeSimulationObject* p) { return (p->simFlags & FSIMOBJ_EXCLUDED) != 0; }
  static bool shown(CFWorldNode* p) { return (p->nodeFlags & FNODE_SHOWN) != 0; }
  static float y(CFWorldNode* p) { return p->currentTransform->position[1]; }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
};
}  // namespace

TEST_F(CrumblingTest, ANoughtCrumbleTimeStartsButNeverCollapses) {
  loadPlatforms({crumbler("Never", 0.0f, 0.0f)});
  CPropCrumblingPlatform* p = at("Never");
  EXPECT_EQ(p->GetType(), QMVPROPTYPE_CRUMBLINGPLATFORM);
  EXPECT_EQ(p->m_bSilent, 1);
  frames(2);
  EXPECT_EQ(sounds->count(kStart), 0);  // its activation at load is silent
  land(p);
  // Five seconds at 60 frames a second, far longer than a timer compared with 0 would need to
  // collapse it.
  frames(300);
  EXPECT_EQ(p->m_bCrumbling, 1);
  EXPECT_EQ(p->m_bCrumbled, 0);
  // Exactly one start sound over those frames: neither the silent load nor the running crumble
  // adds another.
  EXPECT_EQ(sounds->count(kStart), 1);
  EXPECT_FALSE(excluded(p));
}

TEST_F(CrumblingTest, TheShakeGrowsThenItCollapsesFallsAndVanishesForGood) {
  // Two seconds of crumbling are 120 frames. The platform stands at x 0, so its x and z positions
  // are the shake offsets themselves.
  loadPlatforms({crumbler("Gone", 2.0f, 0.0f, 0.0f)});
  CPropCrumblingPlatform* p = at("Gone");
  land(p);
  float early = 0.0f, late = 0.0f;
  for (int f = 1; f < 120; ++f) {
    frame();
    const float off = std::fmax(std::fabs(p->currentTransform->position[0]), std::fabs(p->currentTransform->position[2]));
    // The limit on each axis grows linearly with the time crumbled, up to 35. At frame 12 it is 35
    // * 12 / 120 = 3.5, at frame 60 it is 17.5, and at frame 119 about 34.7.
    EXPECT_LE(off, 35.0f * float(f) / 120.0f + 1e-3f) << f;
    if (f <= 12) early = std::fmax(early, off);
    if (f >= 100) late = std::fmax(late, off);
  }
  EXPECT_LT(early, 3.5f);
  // The limit in the loop would also pass for a platform that never moves. This lower bound on the
  // last twenty frames proves that the shake really grows.
  EXPECT_GT(late, 15.0f);
  EXPECT_FALSE(p->m_bCrumbled);
  for (int f = 0; f < 2 && !p->m_bCrumbled; ++f) frame();  // two seconds, give or take the sum's rounding
  EXPECT_TRUE(p->m_bCrumbled);
  EXPECT_TRUE(excluded(p));
  EXPECT_EQ(p->m_nRespawnPhase, CRUMBLING_RESPAWN_NONE);
  frames(60);
  EXPECT_LT(y(p), -1000.0f);  // falling under the game's gravity
  EXPECT_TRUE(shown(p));
  // With the 60 frames before, this makes 181, one more than the three seconds of the fall, so
  // that rounding in the summed time can't leave the platform still shown.
  frames(121);
  EXPECT_FALSE(shown(p));
  EXPECT_EQ(sounds->count(kStop), 1);
  // Ten more seconds without a respawn time: it must stay hidden and excluded.
  frames(600);
  EXPECT_FALSE(shown(p));
  EXPECT_TRUE(excluded(p));
}

TEST_F(CrumblingTest, ItRisesBackInFourEverSlowerStepsAndStopsJustAboveHome) {
  loadPlatforms({crumbler("Back", 0.5f, 1.0f)});  // back before the three-second fall is over
  CPropCrumblingPlatform* p = at("Back");
  land(p);
  for (int f = 0; f < 32 && !p->m_bCrumbled; ++f) frame();
  ASSERT_TRUE(p->m_bCrumbled);
  ASSERT_EQ(p->m_nRespawnPhase, CRUMBLING_RESPAWN_WAITING);
  // One second of waiting is 60 frames, with two spare for rounding. The loop stops on the first
  // rising frame, so the height checked below already includes one step up from 1000 under home.
  for (int f = 0; f < 62 && p->m_nRespawnPhase == CRUMBLING_RESPAWN_WAITING; ++f) frame();
  EXPECT_EQ(p->m_nRespawnPhase, CRUMBLING_RESPAWN_RISING);
  EXPECT_FALSE(p->m_bCrumbled);  // the fall stopped by the home reset
  EXPECT_TRUE(shown(p));
  EXPECT_FALSE(excluded(p));
  EXPECT_NEAR(y(p), -1000.0f + 3.0f, 1e-3f);  // set off at 3 a 60th
  std::vector<float> steps;
  float last = y(p);
  // The step of 3 was taken before this loop, so only the slower ones are recorded here. The count
  // of 1000 merely keeps a platform that never arrives from hanging the test.
  for (int f = 0; f < 1000 && p->m_nRespawnPhase != CRUMBLING_RESPAWN_NONE; ++f) {
    frame();
    const float step = y(p) - last;
    last = y(p);
    // Records a step only when it differs from the last one recorded, so a long run at one speed
    // gives one entry. The tolerance absorbs the float rounding of subtracting heights near -1000,
    // and frames without upward movement are skipped.
    if (step > 0.0f && (steps.empty() || std::fabs(steps.back() - step) > 1e-3f)) steps.push_back(step);
  }
  ASSERT_EQ(steps.size(), 4u);
  const float expected[] = {2.4f, 1.8f, 1.2f, 0.6f};
  for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(steps[i], expected[i], 1e-3f) << i;
  frame();
  // The rise ends once home is passed and does not snap back to it. With a last step of 0.6 the
  // platform may therefore rest up to 0.6 too high.
  EXPECT_GT(y(p), 0.0f);
  EXPECT_LE(y(p), 0.6f + 1e-3f);
  // Standing again: a landing crumbles it once more.
  land(p);
  EXPECT_EQ(p->m_bCrumbling, 1);
}

TEST_F(CrumblingTest, AHardBounceDuringTheRiseStartsACrumbleHeldAtHome) {
  loadPlatforms({crumbler("Hit", 2.0f, 0.5f)});
  CPropCrumblingPlatform* p = at("Hit");
  // Both kinds of bounce return 0, so the return value doesn't tell whether a crumble began. Only
  // the hard one sets m_bCrumbling.
  EXPECT_EQ(p->Hit(QMVHIT_BOUNCE, nullptr, nullptr, nullptr, 0.0f), 0);
  EXPECT_EQ(p->m_bCrumbling, 0);
  EXPECT_EQ(p->Hit(QMVHIT_BOUNCEHARD, nullptr, nullptr, nullptr, 0.0f), 0);
  EXPECT_EQ(p->m_bCrumbling, 1);
  // 120 frames to collapse and 30 to wait, each with one spare for rounding, then about ten frames
  // of rising.
  frames(121 + 31 + 10);
  ASSERT_EQ(p->m_nRespawnPhase, CRUMBLING_RESPAWN_RISING);
  land(p);
  EXPECT_EQ(p->m_bCrumbling, 0);  // contacts wait for the rise
  EXPECT_EQ(p->Hit(QMVHIT_BOUNCEHARD, nullptr, nullptr, nullptr, 0.0f), 0);
  EXPECT_EQ(p->m_bCrumbling, 1);
  // A dozen or so rising frames of at most 3 units each leave the platform still more than 900
  // below home. Being within 3 of home now shows that the new crumble put it back there, not that
  // the rise finished.
  frames(5);
  EXPECT_LT(std::fabs(y(p)), 3.0f);
}

TEST_F(CrumblingTest, ASaveMarksAComingBackPlatformActiveInTheRecordOnly) {
  // Both load inactive and differ in their respawn time: Idle comes back after 4 seconds, Plain
  // never does.
  loadPlatforms({crumbler("Idle", 2.0f, 4.0f, 0.0f, 0), crumbler("Plain", 2.0f, 0.0f, 300.0f, 0)});
  CPropCrumblingPlatform* idle = at("Idle");
  CPropCrumblingPlatform* plain = at("Plain");
  land(idle);
  frames(10);
  const float timer = idle->m_fCrumbleTimer;
  ASSERT_EQ(idle->m_uPlatformFlags & PLATFORM_ACTIVE, 0u);
  const std::vector<uint8_t> bytes = save(idle);
  EXPECT_EQ(idle->m_uPlatformFlags & PLATFORM_ACTIVE, 0u);  // the live platform is left as it was
  EXPECT_EQ(manager->list.count, 0);
  // Clears the live values so that the checks after the restore can pass only with what the record
  // holds.
  idle->m_bCrumbling = 0;
  idle->m_fCrumbleTimer = 0.0f;
  restore(idle, bytes);
  EXPECT_EQ(idle->m_bCrumbling, 1);
  EXPECT_FLOAT_EQ(idle->m_fCrumbleTimer, timer);
  EXPECT_NE(idle->m_uPlatformFlags & PLATFORM_ACTIVE, 0u);  // loaded active, and listed with it
  EXPECT_EQ(manager->list.count, 1);
  // The counterpart: without a respawn time the record isn't marked, so Plain is still inactive
  // after loading.
  const std::vector<uint8_t> plainBytes = save(plain);
  restore(plain, plainBytes);
  EXPECT_EQ(plain->m_uPlatformFlags & PLATFORM_ACTIVE, 0u);
  // The mark changes a value in the record and not its length.
  EXPECT_EQ(bytes.size(), plainBytes.size());
}

namespace {
// Counts the refreshes and still calls the base method, so the actor keeps its normal behaviour.
struct CountingActor : CFActorResource {
  CountingActor() : CFActorResource(0u, "ghost", 0, 0) {}
  void RefreshRenderPassFlags() override {
    ++refreshes;
    CFActorResource::RefreshRenderPassFlags();
  }
  int refreshes = 0;
};

// The edit is empty, so the class record keeps the values classRecord gives it.
tools::WorldNode ghost(const char* name, float x) {
  return platforms::platformNode(name, "CPropTemporaryPlatform",
                                 platforms::classRecord<TECTemporaryPlatformParameters>(
                                     fTemporaryPlatformDescriptor, [](TECTemporaryPlatformParameters&) {}),
                                 x);
}
}  // namespace

TEST_F(CrumblingTest, ATemporaryPlatformIsSolidForItsTimeFadingInAndOut) {
  loadPlatforms({ghost("Ghost", 0.0f), ghost("Always", 300.0f)});
  auto* p = static_cast<CPropTemporaryPlatform*>(object("Ghost"));
  EXPECT_EQ(p->m_nTempState, TEMPPLATFORM_FADED);
  EXPECT_FLOAT_EQ(p->m_fOpacity, 0.3f);
  EXPECT_TRUE(excluded(p));
  EXPECT_EQ(p->TempFlyingNodeReset(nullptr), 1);
  CountingActor actor;
  p->actorResource = &actor;
  p->ActivateTemporaryPlatform(5.0f);
  EXPECT_FALSE(excluded(p));  // solid at once
  frames(30);
  // The fade from 0.3 to 1 takes one second, so halfway through, at 30 frames, the opacity is 0.3
  // + 0.35 = 0.65.
  EXPECT_NEAR(actor.alpha, 1.0f - 0.7f * 0.5f, 1e-3f);
  // A changed opacity must also refresh the actor's render pass flags, at least once a frame while
  // it fades.
  EXPECT_GE(actor.refreshes, 30);
  frames(31);
  EXPECT_EQ(p->m_nTempState, TEMPPLATFORM_SOLID);
  EXPECT_EQ(actor.alpha, 1.0f);
  p->ActivateTemporaryPlatform(1.0f);  // only a ghost takes an activation
  EXPECT_FLOAT_EQ(p->m_fSolidTimer, 5.0f);
  frames(300);  // six seconds: fading out, still solid
  EXPECT_EQ(p->m_nTempState, TEMPPLATFORM_FADING_OUT);
  EXPECT_FALSE(excluded(p));
  frames(30);
  // Frame 391 is about half a second into the fade out that began at six seconds. One frame
  // changes the opacity by 0.7 / 60, about 0.012, so the tolerance allows for a frame of rounding
  // either way.
  EXPECT_NEAR(actor.alpha, 0.3f + 0.7f * 0.5f, 2e-2f);
  frames(31);  // seven seconds: a ghost again
  EXPECT_EQ(p->m_nTempState, TEMPPLATFORM_FADED);
  EXPECT_TRUE(excluded(p));
  EXPECT_FLOAT_EQ(actor.alpha, 0.3f);
  // The actor lives on this test's stack, while the platform outlives the test body until the
  // fixture is torn down. It must let go of the pointer first.
  p->actorResource = nullptr;

  auto* always = static_cast<CPropTemporaryPlatform*>(object("Always"));
  // A time of 0 means solid for good: m_bPermanent is set, and a later activation with a real time
  // doesn't turn it back into a timed one.
  always->ActivateTemporaryPlatform(0.0f);
  frames(600);
  EXPECT_EQ(always->m_nTempState, TEMPPLATFORM_SOLID);
  EXPECT_EQ(always->m_bPermanent, 1);
  EXPECT_FALSE(excluded(always));
  always->ActivateTemporaryPlatform(3.0f);
  EXPECT_EQ(always->m_nTempState, TEMPPLATFORM_SOLID);
}
