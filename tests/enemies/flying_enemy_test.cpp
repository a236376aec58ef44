// The flight sections' enemies in the flight level of the player's tests: the
// trigger (only in flight, an unresolved node logged once), deaths by any
// collision and by health, a finished enemy triggered again, the records
// reloaded, the states frozen outside their flight section, the path point
// and its offset, the hover enemy's pick, swoop, matching and charge, banks,
// shots (and none with the player on the enemy), the fall of a death, and
// class values that are no numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "framework/CFSystem.h"
#include "game/enemies/CPropFlyingEnemy.h"
#include "game/enemies/gInitEnemies.h"
#include "game/entityclasses/props/CECFlyingEnemyClasses.h"
#include "game/script/actions/fEnemyActionVerbs.h"
#include "kernel/maths/quaternion.h"
#include "kernel/random.h"
#include "tests/player/flight_fixture.h"
#include "tests/support/log_capture.h"
#include "world/fSaveStream.h"

// Declared by hand, so this signature has to match the definition; the tests call the verb
// directly instead of running a script.
int TriggerFlyingEnemy(CFFunctionActionParms* parms);

namespace {

// Half of pi rounded to float. Bank limits are compared against this exact value, so a coarser
// constant would make the comparisons fail.
constexpr float kHalfPi = 1.5707963705062866f;

// Counts how often a text occurs in a log. The search resumes one character after each hit, so
// overlapping occurrences count too; no hit gives 0.
int count(const std::string& log, const std::string& what) {
  int n = 0;
  for (size_t at = log.find(what); at != std::string::npos; at = log.find(what, at + 1)) ++n;
  return n;
}

// Puts flying enemies into the flight level of the base fixture. The helpers that make, trigger or
// fly an enemy each replace `log`, so a test has to check or copy it before calling the next one.
struct FlyingEnemyTest : flight::FlightTest {
  void SetUp() override {
    FlightTest::SetUp();
    gInitEnemies();
    // A straight spline 3000 long, separate from the one the player flies along. It has to be
    // loaded before the lookup below can find it.
    loadFlight({splines::managerNode("Own", splines::straight({0.0f, 3000.0f}), {"", "", 0})});
    own = world->FindNodeByCrc(tools::worldNameCrc("Own"), nullptr, 1);
    ASSERT_NE(own, nullptr);
    // Speed and target are set alike so that the flight holds 1000 a second, or 1000/60 a frame,
    // from the first frame. The distances expected below rest on this.
    spline->speed = spline->targetSpeed = 1000.0f;
  }
  void TearDown() override {
    // The enemies belong to this fixture, not to the world. They are shut down and deleted before
    // the base fixture takes down the level they were fixed up against.
    for (CPropFlyingEnemy* e : enemies) {
      e->PreShutdown(fFirstShutdownPassNumber);
      delete e;
    }
    FlightTest::TearDown();
  }
  // Builds an enemy without a level file: class, transform and flags are set by hand, then the
  // load passes run. `T`, `Values` and the descriptor must belong together, because the parameter
  // block is reached through an unchecked cast.
  template <class T, class Values>
  T* make(const TFEntityClassDescriptor& d, float x, float y, float z, const std::function<void(Values&)>& edit) {
    auto* n = GAME_NEW T();
    n->CFWorldNode::entityClass = fCreateEntityClass(&d);
    n->classNameCrc = d.nodeClassCrc;
    // The list only grows during a test, so its size gives each enemy a name of its own:
    // 0xF1E50000 for the first, 0xF1E50001 for the second.
    n->nameCrc = 0xF1E50000u + uint32_t(enemies.size());
    auto* v = reinterpret_cast<Values*>(static_cast<CECDescribedEntityClass*>(n->CFWorldNode::entityClass)->Parameters());
    v->flying.character.object.shadowKind = 0;
    // The edit has to come before the fixup passes, so that the enemy already finds the changed
    // class values when it is set up. It also comes after the shadow setting and can override it.
    if (edit) edit(*v);
    auto* t = bkNew(0x100D) CFMovingTransform(FTRANSFORM_MOVING);
    const float at[4] = {x, y, z, 1.0f};
    std::memcpy(t->position, at, sizeof at);
    n->currentTransform = t;
    // The node keeps a raw pointer to the transform, so the strong reference that goes with it is
    // taken by hand.
    t->AddRef(FREF_STRONG);
    // The enemy starts out shown and enabled. A test that finds it hidden after this call
    // therefore knows that its own setup hid it.
    n->nodeFlags |= FNODE_ENABLED | FNODE_SHOWN;
    log = LogOf([&] {
      n->PostLoadFixup(gameWorld, fFirstFixupPassNumber);
      n->PostLoadFixup(gameWorld, fLastFixupPassNumber);
      // One PostUpdate after the passes brings the enemy into its first state, so tests can look
      // at `currentState` straight away.
      n->PostUpdate();
    });
    // From here on TearDown deletes the enemy; tests keep only a borrowed pointer.
    enemies.push_back(n);
    return n;
  }
  // The spline reference gets both its crc and its node, since no level load resolves it here. The
  // caller's edit runs last and can take the spline away again.
  CPropFlyingSplineEnemy* splineEnemy(const std::function<void(TECFlyingSplineEnemyParameters&)>& edit = {}) {
    return make<CPropFlyingSplineEnemy, TECFlyingSplineEnemyParameters>(
        fFlyingSplineEnemyDescriptor, 0.0f, 0.0f, 0.0f, [&](TECFlyingSplineEnemyParameters& p) {
          p.flightSpline.crc = own->nameCrc;
          p.flightSpline.node = own;
          p.flying.attackSound = 0xA77AC4u;
          if (edit) edit(p);
        });
  }
  CPropFlyingHoverEnemy* hoverEnemy(float x, float y, float z,
                                    const std::function<void(TECFlyingHoverEnemyParameters&)>& edit = {}) {
    return make<CPropFlyingHoverEnemy, TECFlyingHoverEnemyParameters>(fFlyingHoverEnemyDescriptor, x, y, z, edit);
  }
  // A null node gives an action that carries a crc but no node, which is how a reference that was
  // not resolved looks to the verb.
  void trigger(CFWorldNode* n) {
    CFTriggerFlyingEnemy action;
    action.parameters.node.node = n;
    action.parameters.node.crc = n ? n->nameCrc : 0x0BADu;
    log = LogOf([&] { TriggerFlyingEnemy(&action); });
  }
  /// n frames of the flight and the enemy (while it is enabled); the log kept.
  void fly(CPropFlyingEnemy* e, int n) {
    log = LogOf([&] {
      for (int i = 0; i < n; ++i) {
        frames(1);
        // Asked anew each frame, so an enemy that shuts itself down in the middle of a run gets no
        // further updates, while the flight goes on for the remaining frames.
        if (e->nodeFlags & FNODE_ENABLED) {
          e->Update();
          e->PostUpdate();
        }
      }
    });
  }
  // Requests a state and applies it at once, so a test can start in the middle of an enemy's life
  // without playing the states before it.
  static void enter(CPropFlyingEnemy* e, Util_CState* s) {
    e->stateSystem.ChangeToState(s);
    e->stateSystem.ApplyPendingState();
  }
  static bool shown(const CFWorldNode* n) { return (n->nodeFlags & FNODE_SHOWN) != 0; }
  static bool enabled(const CFWorldNode* n) { return (n->nodeFlags & FNODE_ENABLED) != 0; }

  // Besides being the spline enemy's path, this node serves as a plain node that is no flying
  // enemy and as a flight section other than the player's.
  CFWorldNode* own = nullptr;
  std::vector<CPropFlyingEnemy*> enemies;
};

TEST_F(FlyingEnemyTest, EnemiesWaitHiddenAndStartOnlyInFlight) {
  CPropFlyingSplineEnemy* e = splineEnemy();
  EXPECT_EQ(e->GetType(), QMVPROPTYPE_FLYINGENEMY);
  EXPECT_EQ(e->stateSystem.currentState, &e->TrackSpline);
  EXPECT_FALSE(shown(e));
  EXPECT_FALSE(enabled(e));
  EXPECT_EQ(gFlyingEnemyOf(e), e);
  EXPECT_EQ(gFlyingEnemyOf(own), nullptr);

  gameWorld->m_eGameType = MAINCHARACTER_ON_FOOT;
  const int sounds = sfx->m_nPositionalSounds;
  trigger(e);
  EXPECT_FALSE(shown(e)) << "a trigger outside flight does nothing";
  EXPECT_EQ(e->triggerFlightNode, nullptr);
  EXPECT_EQ(sfx->m_nPositionalSounds, sounds);

  gameWorld->m_eGameType = MAINCHARACTER_FLIGHT;
  trigger(e);
  EXPECT_TRUE(shown(e));
  EXPECT_TRUE(enabled(e));
  // The trigger remembers the flight section in which it was fired. This is what later decides
  // whether the enemy's states run.
  EXPECT_EQ(e->triggerFlightNode, camera);
  EXPECT_EQ(sfx->m_nPositionalSounds, sounds + 1);
  EXPECT_EQ(sfx->m_unLastPositionalSound, 0xA77AC4u);
}

TEST_F(FlyingEnemyTest, AnUnresolvedTriggerNodeDoesNothingLoggedOnce) {
  trigger(nullptr);
  const std::string first = log;
  trigger(nullptr);
  trigger(own);  // a node, but no flying enemy
  EXPECT_EQ(count(first + log, "TriggerFlyingEnemy: ERROR"), 1) << first << log;
}

TEST_F(FlyingEnemyTest, ASplineEnemyDiesAtOnceOnAnyCollision) {
  CPropFlyingSplineEnemy* e = splineEnemy();
  trigger(e);
  fly(e, 2);
  _TBBody self{};
  // The callback finds its enemy through the owner of the first body; the other body and the
  // contact data may be null.
  self.owner = e;
  EXPECT_EQ(CPropFlyingSplineEnemy::CollisionCallback(nullptr, &self, nullptr, nullptr, 0), 1);
  // The enemy counts as finished within the callback itself, but the change to Death shows only
  // after the next frame.
  EXPECT_EQ(e->defeated, 1);
  fly(e, 1);
  EXPECT_EQ(e->stateSystem.currentState, &e->Death);
  EXPECT_TRUE(e->IsDying());
  EXPECT_NE(log.find("Track Spline -> Death"), std::string::npos) << log;
  EXPECT_EQ(e->Collide(), 0) << "a finished enemy dies once";
}

// One hit: the health before it, the damage, whether it kills (also the answer expected from Hit),
// and the health left.
struct HoverHit {
  float health, damage;
  int killed;
  float left;
};

TEST_F(FlyingEnemyTest, AHoverEnemyDiesWhenItsHealthIsUsedUp) {
  // Damage equal to the health kills, as 1 - 1 leaves 0. The other rows survive with 1 - 0.5 = 0.5
  // and 2 - 0.75 = 1.25.
  for (const HoverHit& c : {HoverHit{1.0f, 1.0f, 1, 0.0f}, HoverHit{1.0f, 0.5f, 0, 0.5f},
                            HoverHit{2.0f, 0.75f, 0, 1.25f}}) {
    CPropFlyingHoverEnemy* e = hoverEnemy(0.0f, 0.0f, 0.0f, [&](TECFlyingHoverEnemyParameters& p) {
      p.flying.health = c.health;
    });
    int answer = 0;
    const std::string hit = LogOf([&] { answer = e->Hit(EQMVHitType(0), nullptr, nullptr, nullptr, c.damage); });
    EXPECT_EQ(answer, c.killed) << c.damage;
    EXPECT_FLOAT_EQ(e->health, c.left);
    e->PostUpdate();
    EXPECT_EQ(e->IsDying(), c.killed);
    // The line with the remaining health is logged only for a hit that the enemy survives.
    EXPECT_EQ(hit.find(" hit, health") != std::string::npos, !c.killed) << hit;
    if (c.killed) {
      EXPECT_EQ(e->Hit(EQMVHitType(0), nullptr, nullptr, nullptr, 5.0f), 0) << "ignored while dying";
    }
  }
}

TEST_F(FlyingEnemyTest, AFinishedSplineEnemyTriggeredSoundsButStaysHidden) {
  CPropFlyingSplineEnemy* e = splineEnemy();
  e->defeated = 1;
  const int sounds = sfx->m_nPositionalSounds;
  trigger(e);
  EXPECT_EQ(sfx->m_nPositionalSounds, sounds + 1);
  EXPECT_EQ(e->triggerFlightNode, camera);
  EXPECT_FALSE(shown(e));
  EXPECT_FALSE(enabled(e));
}

TEST_F(FlyingEnemyTest, AfterAReloadTheHoverEnemyWaitsAndTheSplineEnemyReappearsAtItsTime) {
  CPropFlyingSplineEnemy* s = splineEnemy();
  CPropFlyingHoverEnemy* h = hoverEnemy(500.0f, 0.0f, 0.0f);
  trigger(s);
  trigger(h);
  fly(s, 30);
  // `fly` updates only the enemy it is given, so the hover enemy needs its own PostUpdate to enter
  // its approach.
  h->PostUpdate();
  ASSERT_EQ(h->stateSystem.currentState, &h->InitAttack);
  const float saved = s->TrackSpline.splineTime;
  ASSERT_GT(saved, 0.0f);
  std::vector<uint8_t> bytes(4096);
  {
    CFSaveCursor out(bytes.data(), bytes.size());
    // The save functions write through this global, which here points at a local cursor. It has to
    // be cleared before that cursor goes out of scope.
    g_ppSaveDataPos = &out;
    s->UserFunction1(nullptr);
    h->UserFunction1(nullptr);
    g_ppSaveDataPos = nullptr;
    ASSERT_TRUE(out.ok());
  }
  // Moves the spline enemy on past the saved time; otherwise the check after the reload would pass
  // even if nothing had been restored.
  fly(s, 30);
  CFSaveCursor in(bytes.data(), bytes.size());
  g_ppSaveDataPos = &in;
  log = LogOf([&] {
    // The two records lie one after the other in the buffer without a seek between them, so they
    // must be read in the order in which they were written.
    s->UserFunction2(nullptr);
    h->UserFunction2(nullptr);
  });
  g_ppSaveDataPos = nullptr;
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_FLOAT_EQ(s->TrackSpline.splineTime, saved);
  EXPECT_TRUE(shown(s));
  // A spline time of 1 is 100 units of path. Thirty frames at the default 15 a second give a time
  // of 7.5, so x is about 750.
  EXPECT_NEAR(s->currentTransform->position[0], saved * 100.0f, 1.0f);
  EXPECT_FALSE(shown(h)) << "the hover enemy waits to be triggered again";
  EXPECT_FALSE(enabled(h));
  // Moved far from home, so that the 500 expected below can only come from the approach putting
  // the enemy back.
  h->currentTransform->position[0] = 9999.0f;
  trigger(h);
  h->PostUpdate();
  EXPECT_EQ(h->stateSystem.currentState, &h->InitAttack);
  EXPECT_EQ(h->InitAttack.phase, 0);
  EXPECT_FLOAT_EQ(h->currentTransform->position[0], 500.0f) << "its approach starts over from home";
  EXPECT_TRUE(shown(h));
}

TEST_F(FlyingEnemyTest, ACutOrBadSplineRecordIsRefused) {
  CPropFlyingSplineEnemy* s = splineEnemy();
  for (size_t size : {size_t(0), size_t(8)}) {
    // One byte more than the cursor is told about, so that the buffer exists even for size 0.
    std::vector<uint8_t> bytes(size + 1, 0);
    CFSaveCursor in(bytes.data(), size);
    g_ppSaveDataPos = &in;
    log = LogOf([&] { s->UserFunction2(nullptr); });
    g_ppSaveDataPos = nullptr;
    EXPECT_NE(log.find("cut short"), std::string::npos) << size;
  }
  std::vector<uint8_t> bytes(256);
  CFSaveCursor out(bytes.data(), bytes.size());
  TSaveValue v[FLYINGSPLINE_RECORD_ITEMS] = {};
  // Item 1 of the record is the spline time. The record is complete and written with the same
  // table, so only the value can be the reason for refusing it.
  v[1].f = std::nanf("");
  gWriteSaveItems(&out, gFlyingSplineEnemyRecord, FLYINGSPLINE_RECORD_ITEMS, v);
  CFSaveCursor in(bytes.data(), bytes.size());
  g_ppSaveDataPos = &in;
  log = LogOf([&] { s->UserFunction2(nullptr); });
  g_ppSaveDataPos = nullptr;
  EXPECT_NE(log.find("spline time nan is refused"), std::string::npos) << log;
  EXPECT_EQ(s->TrackSpline.splineTime, 0.0f);
}

TEST_F(FlyingEnemyTest, StatesRunOnlyInTheTriggersFlightSectionOrWhileDying) {
  CPropFlyingSplineEnemy* e = splineEnemy();
  trigger(e);
  fly(e, 10);
  const float t = e->TrackSpline.splineTime;
  // 10 frames at the default 15 a second: 10 * 15 / 60 = 2.5.
  EXPECT_NEAR(t, 10.0f * 15.0f / 60.0f, 1e-3f);
  snivvet->flyingCamera = own;  // another flight section
  fly(e, 10);
  EXPECT_FLOAT_EQ(e->TrackSpline.splineTime, t) << "frozen";
  e->Collide();
  e->PostUpdate();
  fly(e, 60);
  // 60 frames are about one second, so 0.9 leaves some room. The player is still in the other
  // section here, which would freeze an enemy that is not dying.
  EXPECT_GT(e->Death.timer, 0.9f) << "a dying enemy goes on";
  snivvet->flyingCamera = camera;
}

TEST_F(FlyingEnemyTest, ASplineEnemyPastItsSplinesEndShutsDown) {
  CPropFlyingSplineEnemy* e = splineEnemy([](TECFlyingSplineEnemyParameters& p) { p.splineSpeed = 600.0f; });
  trigger(e);
  // 600 a second is 10 a frame; after 2 frames that is 20 * 100 = 2000, still short of the
  // spline's 3000.
  fly(e, 2);
  EXPECT_EQ(e->defeated, 0);
  fly(e, 3);  // 5 frames at 10 a frame, ×100: 5000 along a spline of 3000
  EXPECT_EQ(e->defeated, 1);
  EXPECT_FALSE(shown(e));
  EXPECT_FALSE(enabled(e));
}

TEST_F(FlyingEnemyTest, ASplineEnemyWithoutASplineNeverStarts) {
  CPropFlyingSplineEnemy* e = splineEnemy([](TECFlyingSplineEnemyParameters& p) {
    p.flightSpline.crc = 0x5EEu;
    p.flightSpline.node = nullptr;
  });
  // The complaint comes while the enemy is being set up, so it has to be read before `trigger`
  // replaces the log.
  EXPECT_NE(log.find("names no spline (0x000005EE); it never starts"), std::string::npos) << log;
  trigger(e);
  EXPECT_FALSE(shown(e));
  EXPECT_FALSE(enabled(e));
}

struct BadValue {
  float value;
  const char* what;
};

TEST_F(FlyingEnemyTest, ClassValuesThatAreNoNumbersOrNegativeTakeTheDefaults) {
  for (const BadValue& c : {BadValue{std::nanf(""), "health"}, BadValue{-1.0f, "health"},
                            BadValue{INFINITY, "health"}}) {
    // The same bad value goes into three parameters at once. Each falls back to its own default:
    // health 1, spline speed 15, and a fire interval of 0, which means no shots.
    CPropFlyingSplineEnemy* e = splineEnemy([&](TECFlyingSplineEnemyParameters& p) {
      p.flying.health = c.value;
      p.splineSpeed = c.value;
      p.splineFireInterval = c.value;
    });
    EXPECT_FLOAT_EQ(e->health, 1.0f);
    EXPECT_FLOAT_EQ(e->splineSpeed, 15.0f);
    EXPECT_FLOAT_EQ(e->fireInterval, 0.0f);
    EXPECT_NE(log.find("health"), std::string::npos) << log;
    EXPECT_NE(log.find("spline speed"), std::string::npos) << log;
    EXPECT_NE(log.find("fire interval"), std::string::npos) << log;
  }
  CPropFlyingHoverEnemy* h = hoverEnemy(0.0f, 0.0f, 0.0f, [](TECFlyingHoverEnemyParameters& p) {
    p.hoverOffsetDistance = -300.0f;
    p.approachLeadTime = std::nanf("");
    p.approachTime = -5.0f;
    p.shotInterval = INFINITY;
  });
  // A negative distance is not mirrored to 300 but becomes 0, which puts the hover point on the
  // path itself.
  EXPECT_FLOAT_EQ(h->offsetRadius, 0.0f);
  EXPECT_FLOAT_EQ(h->approachLead, 3.0f);
  EXPECT_FLOAT_EQ(h->swoopDuration, 5.0f);
  EXPECT_FLOAT_EQ(h->fireBase, 2.0f);
  // One error for each of the four bad values.
  EXPECT_EQ(count(log, "ERROR"), 4) << log;
}

// An offset in polar form, with the axis of the path frame on which it should end up.
struct Offset {
  float radius, angleDegrees;
  int axis;  // of the path frame the offset lies along, -1 none
};

TEST_F(FlyingEnemyTest, ThePathPointLiesLeadSecondsAheadOffsetInThePathsFrame) {
  // With radius 0 the angle makes no difference. With radius 300, 0 degrees lies along the frame's
  // right vector and 90 degrees along its up vector.
  for (const Offset& c : {Offset{0.0f, 0.0f, -1}, Offset{0.0f, 90.0f, -1}, Offset{300.0f, 0.0f, 0},
                          Offset{300.0f, 90.0f, 1}}) {
    CPropFlyingHoverEnemy* e = hoverEnemy(0.0f, 0.0f, 0.0f, [&](TECFlyingHoverEnemyParameters& p) {
      p.hoverOffsetDistance = c.radius;
      p.hoverOffsetAngle = c.angleDegrees;
    });
    trigger(e);
    float at[4], q[4], on[4], frame[4];
    ASSERT_TRUE(e->PathPoint(3.0f, at, q));
    // The flight spline's time counts distance, so a lead of 3 s at 1000 a second is 3000 further
    // on.
    spline->GetSplinePosition(spline->time + 3000.0f, on, frame, nullptr);
    float axis[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    if (c.axis == 0) bmVanillaQuatToRightVector(axis, frame);
    if (c.axis == 1) bmVanillaQuatToUpVector(axis, frame);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(at[k], on[k] + c.radius * axis[k], 1e-2f) << c.radius << " " << k;
    EXPECT_NEAR(on[0] - snivvet->flight.spline->time, 3000.0f, 1.0f) << "3 s at 1000 a second";
  }
}

TEST_F(FlyingEnemyTest, TheHoverEnemyLeavesWithinHalfASecondOfTheClosestApproach) {
  // Home 6000 ahead on the path: the point 3 s ahead passes it after 3 s of flight.
  CPropFlyingHoverEnemy* e = hoverEnemy(spline->time + 6000.0f, 0.0f, 0.0f);
  trigger(e);
  e->PostUpdate();
  ASSERT_EQ(e->stateSystem.currentState, &e->InitAttack);
  const float start = spline->time;
  int frame = 0;
  // The limit of 600 frames, or 10 s, turns an approach that never ends into a failed check
  // instead of an endless loop.
  while (e->InitAttack.phase == 0 && frame < 600) {
    fly(e, 1);
    ++frame;
  }
  ASSERT_EQ(e->InitAttack.phase, 1);
  const float travelled = spline->time - start;
  EXPECT_GT(travelled, 3000.0f) << "only once the point has passed";
  EXPECT_LE(travelled, 3000.0f + 500.0f + 1000.0f / 60.0f + 1.0f) << "at most half a second (and the frame) after";
}

TEST_F(FlyingEnemyTest, TheSwoopAndTheMatchingEachLastTheSwoopDuration) {
  CPropFlyingHoverEnemy* e = hoverEnemy(spline->time + 3000.0f, 0.0f, 200.0f);
  trigger(e);
  e->PostUpdate();
  // Skips the wait for the closest approach, so that the frames counted below belong to the swoop
  // alone.
  e->InitAttack.phase = 1;
  int frames = 0;
  while (e->stateSystem.currentState == &e->InitAttack && frames < 1000) fly(e, 1), ++frames;
  EXPECT_EQ(e->stateSystem.currentState, &e->MatchSpeed);
  // The default duration of 5 s at 60 frames a second; one frame either way is allowed for the
  // change of state.
  EXPECT_NEAR(frames, 300, 1);
  frames = 0;
  while (e->stateSystem.currentState == &e->MatchSpeed && frames < 1000) fly(e, 1), ++frames;
  EXPECT_EQ(e->stateSystem.currentState, &e->Charge);
  EXPECT_NEAR(frames, 300, 1);
}

TEST_F(FlyingEnemyTest, TheChargeApproaches30AFrameAndHidesAfter4Seconds) {
  CPropFlyingHoverEnemy* e = hoverEnemy(0.0f, 0.0f, 0.0f);
  trigger(e);
  e->PostUpdate();
  enter(e, &e->Charge);
  fly(e, 100);
  EXPECT_NEAR(e->Charge.speed, 30.0f, 1e-3f);
  EXPECT_TRUE(shown(e));
  fly(e, 135);
  EXPECT_TRUE(shown(e));
  // The runs add up: after 100 + 135 = 235 frames (3.92 s) the enemy is still shown, and after 242
  // (4.03 s) it is gone. The 4 second limit lies between them.
  fly(e, 7);
  EXPECT_FALSE(shown(e));
  EXPECT_FALSE(enabled(e));
  EXPECT_EQ(e->defeated, 0) << "a charge ends hidden, not finished";
}

TEST_F(FlyingEnemyTest, ADeathFallsFasterEachSecondAndShutsDownAfter5Seconds) {
  CPropFlyingHoverEnemy* e = hoverEnemy(0.0f, 1000.0f, 0.0f);
  trigger(e);
  e->PostUpdate();
  // Death is entered directly and not through a hit, so `defeated` is still 0 and the checks below
  // can tell when the end of the fall sets it.
  enter(e, &e->Death);
  fly(e, 60);
  EXPECT_NEAR(e->Death.fallSpeed, -20.0f, 1e-2f);
  // Falling evenly faster up to 20 a frame covers about 60 * 10 = 600 in the first second; the
  // check asks for 540.
  EXPECT_LT(e->currentTransform->position[1], 1000.0f - 60.0f * 9.0f);
  // 60 + 235 = 295 frames are 4.92 s, just short of the end; 7 more make 5.03 s.
  fly(e, 235);
  EXPECT_EQ(e->defeated, 0);
  fly(e, 7);
  EXPECT_EQ(e->defeated, 1);
  EXPECT_FALSE(shown(e));
  EXPECT_FALSE(enabled(e));
}

TEST_F(FlyingEnemyTest, ABankStaysWithinAQuarterTurnAndDecays) {
  CPropFlyingHoverEnemy* e = hoverEnemy(0.0f, 0.0f, 0.0f);
  float q[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  bmVanillaQuatYRotation(e->currentTransform->rotation, 3.0f);  // a sharp turn since the last frame
  e->Bank(q);
  EXPECT_LE(std::fabs(e->bank), kHalfPi);
  // Dividing by 0.97 undoes the decay. The equation holds only if the bank was within a quarter
  // turn before it decayed, so the limit comes first and the decay second.
  EXPECT_FLOAT_EQ(e->bank, 0.97f * std::fmin(kHalfPi, std::fabs(e->bank / 0.97f)) * (e->bank < 0 ? -1.0f : 1.0f));
  for (int i = 0; i < 3; ++i) {
    const float before = e->bank;
    float still[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    e->Bank(still);
    // Without a new turn nothing is added and only the decay remains, 3 percent a call.
    EXPECT_FLOAT_EQ(e->bank, before * 0.97f);
  }
  bmVanillaQuatYRotation(e->currentTransform->rotation, 0.0f);
  for (int i = 0; i < 40; ++i) {
    float turn[4];
    bmVanillaQuatYRotation(e->currentTransform->rotation, (i % 2 ? 1.0f : -1.0f) * 1.4f);
    e->Bank(turn);
    EXPECT_LE(std::fabs(e->bank), kHalfPi);
  }
}

TEST_F(FlyingEnemyTest, FireIntervalsNoneForZeroAndOneToThreeSeconds) {
  CPropFlyingSplineEnemy* quiet = splineEnemy();
  trigger(quiet);
  fly(quiet, 120);
  EXPECT_EQ(count(log, "shoots"), 0) << log;

  CPropFlyingHoverEnemy* h = hoverEnemy(0.0f, 0.0f, 0.0f);
  // A fixed seed makes the 2000 draws the same on every run. The class defaults are a base of 2 s
  // with a spread of 1 s either way, hence 1 to 3.
  bHoldRand = 12345u;
  for (int i = 0; i < 2000; ++i) {
    const float t = h->FireInterval();
    ASSERT_GE(t, 1.0f);
    ASSERT_LE(t, 3.0f);
  }
}

TEST_F(FlyingEnemyTest, ASplineEnemyShootsFromTowardsThePlayerButNotFromThePlayersPlace) {
  CPropFlyingSplineEnemy* e = splineEnemy([](TECFlyingSplineEnemyParameters& p) {
    p.splineFireInterval = 0.5f;
    // Speed 0 keeps the enemy in its place on the spline, so the start of the shot can be given
    // exactly.
    p.splineSpeed = 0.0f;
  });
  trigger(e);
  e->currentTransform->position[0] = e->currentTransform->position[1] = e->currentTransform->position[2] = 0.0f;
  // The player exactly on the enemy: no direction, no shot, however long.
  auto onEnemy = [&] {
    for (int k = 0; k < 3; ++k) snivvet->currentTransform->position[k] = e->currentTransform->position[k];
  };
  // Update is called directly, without `frames`, so the flight does not carry the player off. 60
  // updates are 1 s, twice the fire interval, so a shot is due during the loop.
  log = LogOf([&] {
    for (int i = 0; i < 60; ++i) {
      onEnemy();
      e->Update();
      e->PostUpdate();
    }
  });
  EXPECT_EQ(count(log, "shoots"), 0) << log;
  snivvet->currentTransform->position[0] = 0.0f;
  snivvet->currentTransform->position[1] = 1000.0f;
  snivvet->currentTransform->position[2] = 0.0f;
  log = LogOf([&] {
    e->Update();
    e->PostUpdate();
  });
  // The shot comes in the very first update with a direction to aim in: being held back did not
  // start the interval over.
  EXPECT_EQ(count(log, "shoots"), 1) << log;
  // The shot starts 200 from the enemy on the line to the player, who is straight above at 1000.
  EXPECT_NE(log.find("from (0, 200, 0)"), std::string::npos) << log;
}

TEST_F(FlyingEnemyTest, AHoverEnemyShootsAlongsideWhenItsClassSaysSo) {
  CPropFlyingHoverEnemy* e = hoverEnemy(0.0f, 0.0f, 0.0f, [](TECFlyingHoverEnemyParameters& p) {
    p.firesWhileMatching = 1;
    p.shotInterval = 1.0f;
    p.shotIntervalSpread = 0.0f;
    // This sets how long the matching lasts. The default of 5 s would end it at 300 frames, before
    // the 310 flown here.
    p.approachTime = 10.0f;
  });
  trigger(e);
  e->PostUpdate();
  enter(e, &e->MatchSpeed);
  fly(e, 290);
  // With no spread the shots fall at 1, 2, 3 and 4 s; 290 frames are 4.83 s.
  EXPECT_EQ(count(log, "shoots"), 4) << "every second";
  fly(e, 20);
  // The log now holds only the last 20 frames, in which the fifth shot falls at 5 s.
  EXPECT_EQ(count(log, "shoots"), 1) << log;
}

}  // namespace
