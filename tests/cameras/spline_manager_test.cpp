// Spline managers as timelines: triggers found and fired in time order either
// way, the time set without firing, the three end modes, speed easing,
// catch-up bounds, the closest-time search, the pause timer, the hold mask,
// the constant-speed correction's bound, the class values checked at fix-up
// and the trigger search on a very long spline.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "game/script/actions/fActionVerbs.h"
#include "tests/cameras/spline_fixture.h"

namespace {
using namespace splines;
using Names = std::vector<std::string>;

struct SplineManagers : SplineWorldTest {
  /// "Line": 0 to 100 to 300 along x, of the class given, with the triggers as children.
  CSplineManager* line(const ManagerClass& c, std::vector<tools::WorldNode> triggers,
                       std::vector<tools::WorldNode> more = {}) {
    more.insert(more.begin(), managerNode("Line", straight({0.0f, 100.0f, 300.0f}), c, std::move(triggers)));
    loadSplines(more);
    return manager("Line");
  }
};

// Triggers are sorted by the time of the spline's point nearest each; equal times keep their child order
// forwards and are passed in reverse going back. Setting the time past one fires nothing; moving back over it
// fires it, and turning between two fires the one just passed again.
TEST_F(SplineManagers, TriggersFireInTimeOrderEitherWay) {
  CSplineManager* m = line({}, {triggerNode("C", 200.0f, 30.0f), triggerNode("A", 50.0f, 0.0f, 20.0f),
                                triggerNode("B", 50.0f, 0.0f, -20.0f)});
  const Names all = {"A", "B", "C"};
  Names order;
  for (Util_CListEntry* e = m->triggers.First(); e != m->triggers.End(); e = e->next)
    order.push_back(static_cast<CRefPointSplineTrigger*>(e)->nameCrc == tools::worldNameCrc("A")   ? "A"
                    : static_cast<CRefPointSplineTrigger*>(e)->nameCrc == tools::worldNameCrc("B") ? "B"
                                                                                                  : "C");
  EXPECT_EQ(order, (Names{"A", "B", "C"}));
  EXPECT_FLOAT_EQ(trigger("A")->triggerTime, 50.0f);
  EXPECT_FLOAT_EQ(trigger("C")->triggerTime, 200.0f);
  EXPECT_EQ(m->sequenceState, 2);

  m->EvaluateTriggers(60.0f);
  EXPECT_EQ(fired(all), (Names{"A", "B"}));
  m->EvaluateTriggers(40.0f);  // back over both
  EXPECT_EQ(fired(all), (Names{"A", "B"}));
  EXPECT_EQ(m->forward, 0);
  m->EvaluateTriggers(40.0f);
  EXPECT_TRUE(fired(all).empty());

  m->SetCurrentTime(250.0f);  // past C: nothing
  EXPECT_TRUE(fired(all).empty());
  m->EvaluateTriggers(260.0f);
  EXPECT_TRUE(fired(all).empty());
  m->EvaluateTriggers(150.0f);  // back over C
  EXPECT_EQ(fired(all), (Names{"C"}));
  m->EvaluateTriggers(210.0f);  // turned: C again
  EXPECT_EQ(fired(all), (Names{"C"}));

  // A disabled trigger is passed over and does not fire later.
  trigger("C")->nodeFlags &= ~FNODE_ENABLED;
  m->EvaluateTriggers(100.0f);
  trigger("C")->nodeFlags |= FNODE_ENABLED;
  m->EvaluateTriggers(99.0f);
  EXPECT_TRUE(fired(all).empty());
}

// Each end mode at the end of a 300-unit line at 600 units a second (10 a frame): 0 loops with the overshoot
// and fires the triggers on every lap; 1 reflects the time and both speeds, but not in catch-up; 2 moves on by
// the followed spline's own end mode; 3 runs past the end, the transform held there.
TEST_F(SplineManagers, EndModesLoopReflectChainOrStop) {
  loadSplines({managerNode("Loop", straight({0.0f, 300.0f}), {"", "", 0}, {triggerNode("T", 150.0f)}),
               managerNode("Pong", straight({0.0f, 300.0f}), {"", "", 1}),
               managerNode("Chain", straight({0.0f, 300.0f}), {"Next", "", 2}),
               managerNode("Next", straight({0.0f, 500.0f}), {"", "", 1}),
               managerNode("Stop", straight({0.0f, 300.0f}), {"", "", 3})});
  CSplineManager* loop = manager("Loop");
  loop->SetSpeed(600.0f);
  loop->ResetSplineTime(295.0f);
  frames(loop, 1);
  EXPECT_NEAR(loop->time, 5.0f, 1e-3f);
  EXPECT_TRUE(fired({"T"}).empty());  // started past it
  frames(loop, 15);
  EXPECT_EQ(fired({"T"}), (Names{"T"}));
  frames(loop, 30);
  EXPECT_EQ(fired({"T"}), (Names{"T"}));  // the next lap
  EXPECT_EQ(loop->FollowedSpline(), loop);

  CSplineManager* pong = manager("Pong");
  pong->SetSpeed(600.0f);
  pong->ResetSplineTime(296.0f);
  frames(pong, 1);
  EXPECT_NEAR(pong->time, 294.0f, 1e-3f);
  EXPECT_EQ(pong->speed, -600.0f);
  EXPECT_EQ(pong->targetSpeed, -600.0f);
  EXPECT_EQ(pong->forward, 0);
  pong->SetSpeed(600.0f);
  pong->forward = 1;
  pong->ResetSplineTime(296.0f);
  pong->advanceMode = SPLINEADVANCE_CATCHUP;  // no target: nothing moves, nothing reflects
  pong->catchupTarget = nullptr;
  frames(pong, 1);
  EXPECT_EQ(pong->speed, 600.0f);

  CSplineManager* chain = manager("Chain");
  CSplineManager* next = manager("Next");
  chain->SetSpeed(600.0f);
  chain->ResetSplineTime(295.0f);
  frames(chain, 1);
  EXPECT_EQ(chain->FollowedSpline(), next);
  EXPECT_NEAR(chain->time, 5.0f, 1e-3f);
  EXPECT_NEAR(chain->splineTransform->position[0], 5.0f, 1e-2f);
  // "Next" ends in mode 1 of its own: the chain stops at its end.
  chain->ResetSplineTime(495.0f);
  frames(chain, 1);
  EXPECT_EQ(chain->FollowedSpline(), next);
  EXPECT_FLOAT_EQ(chain->time, 500.0f);

  CSplineManager* stop = manager("Stop");
  stop->SetSpeed(600.0f);
  stop->ResetSplineTime(295.0f);
  frames(stop, 2);
  EXPECT_NEAR(stop->time, 315.0f, 1e-3f);
  EXPECT_NEAR(stop->splineTransform->position[0], 300.0f, 1e-3f);
}

// Acceleration 0 takes a new target speed in the frame; otherwise the speed eases by acceleration × dt.
TEST_F(SplineManagers, SpeedEasesToTheTarget) {
  CSplineManager* m = line({}, {});
  m->SetSpeed(0.0f);
  m->targetSpeed = 600.0f;
  frames(m, 1);
  EXPECT_EQ(m->speed, 600.0f);
  EXPECT_NEAR(m->time, 10.0f, 1e-3f);
  m->acceleration = 60.0f;
  m->targetSpeed = 0.0f;
  frames(m, 1);
  EXPECT_FLOAT_EQ(m->speed, 599.0f);
}

// A target beyond the far distance drives the catch-up speed to exactly 1.25 × the speed, one within the near
// distance to 0.75 ×; inverted swaps them.
TEST_F(SplineManagers, CatchUpKeepsWithinItsBounds) {
  CSplineManager* m = line({}, {});
  CFWorldNode* target = placedNode(0.0f, 0.0f, 0.0f);
  m->SetSpeed(600.0f);
  m->advanceMode = SPLINEADVANCE_CATCHUP;
  m->catchupTarget = target;
  m->catchupNear = 50.0f;
  m->catchupFar = 100.0f;
  struct Case {
    float targetX;
    float acceleration;
    int inverted;
    float speed;
  } cases[] = {{250.0f, 0.0f, 0, 750.0f}, {250.0f, 6000.0f, 0, 750.0f}, {5.0f, 0.0f, 0, 450.0f},
               {5.0f, 6000.0f, 0, 450.0f}, {250.0f, 0.0f, 1, 450.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.targetX << " " << c.acceleration << " " << c.inverted);
    m->ResetSplineTime(0.0f);
    m->catchupSpeed = 600.0f;
    m->catchupAcceleration = c.acceleration;
    m->catchupInverted = c.inverted;
    target->currentTransform->position[0] = c.targetX;
    for (int i = 0; i < 30; ++i) {
      m->time = 0.0f;
      frames(m, 1);
    }
    EXPECT_EQ(m->catchupSpeed, c.speed);
  }
}

// The closest time is sampled every 10 units: on a 25-unit spline only 0, 10 and 20; a null point answers 0.
TEST_F(SplineManagers, ClosestTimeIsSampledEveryTenUnits) {
  loadSplines({managerNode("Short", straight({0.0f, 25.0f}))});
  CSplineManager* m = manager("Short");
  struct Case {
    float x, hint, time;
  } cases[] = {{25.0f, -1.0f, 20.0f}, {14.0f, -1.0f, 10.0f}, {16.0f, -1.0f, 20.0f}, {-3.0f, -1.0f, 0.0f},
               {14.0f, 20000.0f, 20000.0f}};  // no sample within reach of the hint: the hint
  for (const Case& c : cases) {
    const float p[4] = {c.x, 0.0f, 0.0f, 1.0f};
    EXPECT_FLOAT_EQ(m->GetClosestPointOnSpline(p, c.hint), c.time) << c.x;
  }
  EXPECT_EQ(m->GetClosestPointOnSpline(nullptr, -1.0f), 0.0f);
}

// A pause of 0.5 s holds the time for 30 frames; without the hold mask's spline bit nothing moves; frozen
// holds it too.
TEST_F(SplineManagers, PausesHoldsAndFreezesStopTheTime) {
  CSplineManager* m = line({}, {});
  m->SetSpeed(600.0f);
  m->pauseTimer = 0.5f;
  frames(m, 30);
  EXPECT_EQ(m->time, 0.0f);
  frames(m, 1);
  EXPECT_GT(m->time, 0.0f);
  const float at = m->time;
  game->m_unActiveMask &= ~SPLINE_HOLD_BIT;
  frames(m, 5);
  EXPECT_EQ(m->time, at);
  game->m_unActiveMask = 0xFFFFFFFFu;
  m->frozen = 1;
  frames(m, 5);
  EXPECT_EQ(m->time, at);
}

// Where the spline's distances are uneven the straight-line step is corrected, at most 4 times a frame.
TEST_F(SplineManagers, TheSpeedCorrectionIsBounded) {
  Segment bunched{0, 1, true};
  bunched.control1 = {0, 0, 0};
  bunched.control2 = {0, 0, 0};
  loadSplines({managerNode("Bunched", splineRecord({{0, 0, 0}, {300, 0, 0}}, {bunched}, {300.0f}))});
  CSplineManager* m = manager("Bunched");
  m->SetSpeed(600.0f);
  int most = 0;
  for (int i = 0; i < 20; ++i) {
    frames(m, 1);
    if (m->splineTransform->corrections > most) most = m->splineTransform->corrections;
    EXPECT_LE(m->time, m->Length());
  }
  EXPECT_GT(most, 0);
  EXPECT_LE(most, SPLINE_SPEED_CORRECTIONS);
}

// An end mode outside 0-3 acts as 3, logged.
TEST_F(SplineManagers, AnEndModeOutOfRangeStops) {
  std::string log = LogOf([&] {
    tools::WorldNode n = managerNode("Odd", straight({0.0f, 300.0f}), {"", "", 7});
    tools::WorldNode physics = simnode::simulationNode("Physics");
    ASSERT_TRUE(load({{physics, n}}));
  });
  EXPECT_NE(log.find("CSplineManager: ERROR - node 0x"), std::string::npos) << log;
  EXPECT_NE(log.find("end mode 7 is outside 0-3"), std::string::npos) << log;
  CSplineManager* m = manager("Odd");
  EXPECT_EQ(m->endMode, SPLINEEND_NONE);
}

// The manager holds one reference to each of its transforms (the tracking one holds two more to the spline
// one), so its destructor's release frees both and a level's end leaves nothing of them on the heap.
TEST_F(SplineManagers, TheManagerHoldsOneReferenceToEachTransform) {
  CSplineManager* m = line({}, {});
  ASSERT_NE(m->trackingTransform, nullptr);
  ASSERT_NE(m->splineTransform, nullptr);
  EXPECT_EQ(m->trackingTransform->refs, 1);
  EXPECT_EQ(m->trackingTransform->strongRefs, 1);
  EXPECT_EQ(m->splineTransform->refs, 3);
  EXPECT_EQ(m->splineTransform->strongRefs, 3);
}

// A spline longer than the most samples is searched for its triggers with a longer step, logged.
TEST_F(SplineManagers, TheTriggerSearchIsBounded) {
  const float length = 3.0f * float(SPLINE_TRIGGER_SAMPLES);
  std::string log = LogOf([&] {
    tools::WorldNode n = managerNode("Long", straight({0.0f, length}), {}, {triggerNode("Far", 0.75f * length)});
    ASSERT_TRUE(load({{simnode::simulationNode("Physics"), n}}));
  });
  EXPECT_NE(log.find("is searched for triggers every 3 units"), std::string::npos) << log;
  EXPECT_NEAR(trigger("Far")->triggerTime, 0.75f * length, 3.0f);
}

// "SetNextSpline" changes the class's next spline, so every manager of the class follows it; a second node that
// is no manager clears it, and a first that is none changes nothing, logged once.
TEST_F(SplineManagers, SetNextSplineRelinksTheClass) {
  loadSplines({managerNode("A", straight({0.0f, 300.0f}), {"", "", 0}), managerNode("B", straight({0.0f, 200.0f}))});
  CSplineManager* a = manager("A");
  CSplineManager* b = manager("B");
  CFSetNextSpline verb;
  verb.parameters.node.node = a;
  verb.parameters.other.node = b;
  EXPECT_EQ(SetNextSpline(&verb), 1);
  EXPECT_EQ(a->Settings()->nextSpline.node, b);
  a->SetSpeed(600.0f);
  a->ResetSplineTime(295.0f);
  frames(a, 1);
  EXPECT_EQ(a->FollowedSpline(), b);
  verb.parameters.other.node = named("Physics");
  SetNextSpline(&verb);
  EXPECT_EQ(a->Settings()->nextSpline.node, nullptr);
  verb.parameters.node.node = named("Physics");
  verb.parameters.other.node = b;
  std::string log = LogOf([&] { SetNextSpline(&verb); });
  log += LogOf([&] { SetNextSpline(&verb); });
  EXPECT_EQ(a->Settings()->nextSpline.node, nullptr);
  EXPECT_NE(log.find("SetNextSpline: ERROR - node 0x"), std::string::npos) << log;
  EXPECT_EQ(log.find("SetNextSpline", log.find("SetNextSpline") + 1), std::string::npos) << "logged once: " << log;
}

}  // namespace
