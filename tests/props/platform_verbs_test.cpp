// The platform verbs on live platforms: switching on what is on, a reset to
// the start state, showing and hiding, steering spline platforms (direction,
// speed, run time, teleports), the past-knot and end-of-spline questions, the
// temporary platform's activation, and every verb on a node of another kind.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>

#include "game/entityclasses/props/CECLiftPlatformClasses.h"
#include "game/props/CPropMotionVectorPlatform.h"
#include "game/props/CPropTemporaryPlatform.h"
#include "game/script/actions/fActionVerbs.h"
#include "tests/props/platform_fixture.h"

namespace {
using platforms::PlatformTest;

// Only the start state differs from the class defaults. The value is captured by copy, so the edit
// does not depend on the argument's lifetime.
tools::WorldNode plain(const char* name, int8_t startActive, float x) {
  return platforms::platformNode(name, "CPropPlatform",
                                 platforms::classRecord<TECPlatformParameters>(
                                     fPlatformDescriptor, [=](TECPlatformParameters& s) { s.startActive = startActive; }),
                                 x);
}

tools::WorldNode spline(const char* name, const std::function<void(TECSplinePlatformParameters&)>& edit) {
  return platforms::platformNode(name, "CPropSplinePlatform",
                                 platforms::classRecord<TECSplinePlatformParameters>(
                                     fSplinePlatformDescriptor,
                                     [&](TECSplinePlatformParameters& s) {
                                       // The path is referred to by the checksum of its name,
                                       // which has to be the name that pathNode gives the spline
                                       // in the same level.
                                       s.pathNode.crc = bkStringLwrCRC("Path", 0);
                                       s.loopMode = 1;
                                       // The caller's edit comes last, so it can replace the path
                                       // or the loop mode as well as add its own speed or timing.
                                       edit(s);
                                     }),
                                 0.0f);
}

tools::WorldNode ghost(const char* name) {
  return platforms::platformNode(
      name, "CPropTemporaryPlatform",
      platforms::classRecord<TECTemporaryPlatformParameters>(fTemporaryPlatformDescriptor,
                                                             [](TECTemporaryPlatformParameters&) {}),
      3000.0f);
}

// Each platform stands for one case: a plain one that starts on, a plain one that starts off, a
// spline platform run by speed, one run by time with an acceleration share, and a temporary one.
// Ghost is at x = 3000, well beyond the end of the path at 1000.
struct PlatformVerbsTest : PlatformTest {
  void SetUp() override {
    PlatformTest::SetUp();
    loadPlatforms({plain("On", 1, 0.0f), plain("Off", 0, 500.0f),
                   spline("Slide", [](TECSplinePlatformParameters& s) { s.speed = 120.0f; }),
                   spline("Eased",
                          [](TECSplinePlatformParameters& s) {
                            s.timedRun = 1;
                            s.runTime = 2.0f;
                            s.accelPercent = 20.0f;
                          }),
                   ghost("Ghost")});
  }
  CPropSplinePlatform* slide() { return splinePlatform("Slide"); }
  template <class Verb>
  int run(int (*verb)(CFFunctionActionParms*), CFWorldNode* node, const std::function<void(Verb&)>& fill = {}) {
    // The verb function takes only the base pointer, so the compiler cannot tell if Verb is the
    // wrong record type for it; the caller must pair them. The node is set before fill runs, and a
    // fresh record per call keeps parameters from leaking between calls.
    Verb v;
    v.parameters.node.node = node;
    if (fill) fill(v);
    return verb(&v);
  }
};
}  // namespace

TEST_F(PlatformVerbsTest, SwitchingResettingShowingAndAskingAboutAPlatform) {
  CPropPlatform* on = platform("On");
  // One frame uses up the start sound request raised at load. If the verb then activated the
  // platform anew, the request would be raised again and show below.
  frame();
  const uint32_t flags = on->m_uPlatformFlags;
  run<CFActivatePlatform>(ActivatePlatform, on, [](CFActivatePlatform& v) { v.parameters.first = v.parameters.second = 1; });
  EXPECT_EQ(on->m_uPlatformFlags, flags);  // already on: nothing, not even a reset
  EXPECT_EQ(on->m_bStartSoundRequest, 0);
  EXPECT_EQ(run<CFIsPlatformActive>(IsPlatformActive, on), 1);
  // Reset to its start state: a platform that starts off goes off.
  CPropPlatform* off = platform("Off");
  // Off starts inactive, so it is switched on first; otherwise the reset would have nothing
  // visible to change.
  off->SetActiveState(1, 0, 0, 0);
  run<CFResetPlatform>(ResetPlatform, off, [](CFResetPlatform& v) { v.parameters.flag = 1; });
  EXPECT_EQ(off->m_uPlatformFlags & PLATFORM_ACTIVE, 0u);
  EXPECT_EQ(off->list, nullptr);
  // Hidden: not shown, not enabled, out of the simulation, yet on and listed.
  run<CFShowPlatform>(ShowPlatform, on, [](CFShowPlatform& v) { v.parameters.flag = 0; });
  EXPECT_EQ(on->nodeFlags & FNODE_SHOWN, 0u);
  EXPECT_EQ(on->nodeFlags & FNODE_ENABLED, 0u);
  EXPECT_NE(on->simFlags & FSIMOBJ_EXCLUDED, 0u);
  EXPECT_NE(on->m_uPlatformFlags & PLATFORM_ACTIVE, 0u);
  EXPECT_EQ(on->list, &manager->list);
  run<CFShowPlatform>(ShowPlatform, on, [](CFShowPlatform& v) { v.parameters.flag = 1; });
  EXPECT_NE(on->nodeFlags & FNODE_SHOWN, 0u);
  EXPECT_EQ(on->simFlags & FSIMOBJ_EXCLUDED, 0u);
  // The run state is written directly, because the condition only has to report it and this
  // platform has no run to finish.
  on->m_nRunState = PLATFORM_RUN_COMPLETE;
  EXPECT_EQ(run<CFIsPlatformComplete>(IsPlatformComplete, on), 1);
}

TEST_F(PlatformVerbsTest, SteeringASplinePlatform) {
  CPropSplinePlatform* p = slide();
  CPropSplinePlatform* eased = splinePlatform("Eased");
  auto reverse = [&](CFWorldNode* n, int8_t forward) {
    run<CFReverseSplinePlatformDirection>(ReverseSplinePlatformDirection, n,
                                          [=](CFReverseSplinePlatformDirection& v) { v.parameters.flag = forward; });
  };
  // A flag of 0 asks for the way back. Eased refuses because of its acceleration share, while
  // Slide accepts the same call further down.
  reverse(eased, 0);
  EXPECT_NE(eased->m_uSplineFlags & SPLINEPLATFORM_FORWARD, 0u);  // a run with shares keeps its way
  auto past = [&](uint8_t knot) {
    return run<CFIsSplinePlatformPastKnot>(IsSplinePlatformPastKnot, p,
                                           [=](CFIsSplinePlatformPastKnot& v) { v.parameters.value = knot; });
  };
  EXPECT_EQ(past(0), 0);  // at distance 0
  // At 120 units per second and 60 frames per second, ten frames move the platform about 20 units:
  // beyond knot 0, but far short of knot 1 at 400.
  for (int f = 0; f < 10; ++f) frame();
  EXPECT_GT(p->m_fDistance, 0.0f);
  EXPECT_EQ(past(0), 1);
  EXPECT_EQ(past(1), 0);
  EXPECT_EQ(past(7), 0);  // no such knot
  reverse(p, 0);
  EXPECT_EQ(p->m_uSplineFlags & SPLINEPLATFORM_FORWARD, 0u);
  EXPECT_EQ(past(0), 0);  // going back never passes knot 0
  run<CFSetSplinePlatformSplineSpeed>(SetSplinePlatformSplineSpeed, p,
                                      [](CFSetSplinePlatformSplineSpeed& v) { v.parameters.value = 30.0f; });
  EXPECT_FLOAT_EQ(p->m_fSpeed, 30.0f);
  run<CFTeleportSplinePlatformToKnot>(TeleportSplinePlatformToKnot, p,
                                      [](CFTeleportSplinePlatformToKnot& v) { v.parameters.knot = 1; });
  // Knot 1 ends the first segment, which is 400 long, so the teleport sets the distance along the
  // path to match.
  EXPECT_FLOAT_EQ(p->m_fDistance, 400.0f);
  // Being at the end depends on the direction of travel, so the platform is turned forward again
  // before it is put on the last knot.
  reverse(p, 1);
  run<CFTeleportSplinePlatformToKnot>(TeleportSplinePlatformToKnot, p,
                                      [](CFTeleportSplinePlatformToKnot& v) { v.parameters.knot = 2; });
  EXPECT_EQ(run<CFIsPlatformAtEndOfSpline>(IsPlatformAtEndOfSpline, p), 1);  // at the last knot, going forward
  // Onto the same path again, timed, from its start.
  run<CFTeleportSplinePlatformToSpline>(TeleportSplinePlatformToSpline, p, [&](CFTeleportSplinePlatformToSpline& v) {
    v.parameters.spline.node = node("Path");
    v.parameters.evaluationMode = 1;
    v.parameters.switchD = 1;
    v.parameters.splineTime = 4.0f;
  });
  EXPECT_NE(p->m_uSplineFlags & SPLINEPLATFORM_TIMED, 0u);
  EXPECT_FLOAT_EQ(p->m_fRunTime, 4.0f);
  // The platform stood at distance 1000 before this call, so 0 shows that the teleport really
  // starts the path over.
  EXPECT_FLOAT_EQ(p->m_fDistance, 0.0f);
}

// The time into a run keeps its share; a run of no time leaves the platform at its start.
TEST_F(PlatformVerbsTest, ANewRunTimeKeepsTheShareOfTheRun) {
  CPropSplinePlatform* p = slide();
  struct Case {
    float oldTime, elapsed, newTime, expected;
  } cases[] = {{2.0f, 1.0f, 4.0f, 2.0f}, {2.0f, 0.5f, 1.0f, 0.25f}, {0.0f, 0.7f, 3.0f, 0.0f}};
  // One second of a two-second run is half, which becomes 2 of 4 seconds. Half a second of two is
  // a quarter, or 0.25 of 1 second. With an old time of 0 there is no share to take, so the
  // elapsed time becomes 0 instead of the result of a division by zero.
  for (const Case& c : cases) {
    p->m_fRunTime = c.oldTime;
    p->m_fElapsed = c.elapsed;
    run<CFSetSplinePlatformSplineTime>(SetSplinePlatformSplineTime, p,
                                       [&](CFSetSplinePlatformSplineTime& v) { v.parameters.value = c.newTime; });
    EXPECT_FLOAT_EQ(p->m_fElapsed, c.expected);
    EXPECT_FLOAT_EQ(p->m_fRunTime, c.newTime);
  }
  CPropSplinePlatform* eased = splinePlatform("Eased");
  // Eased has an acceleration share and keeps its run time; the verb must leave it alone, as the
  // one for reversing does.
  const float before = eased->m_fRunTime;
  run<CFSetSplinePlatformSplineTime>(SetSplinePlatformSplineTime, eased,
                                     [](CFSetSplinePlatformSplineTime& v) { v.parameters.value = 9.0f; });
  EXPECT_FLOAT_EQ(eased->m_fRunTime, before);
}

TEST_F(PlatformVerbsTest, OnlyAFadedTemporaryPlatformIsActivated) {
  auto* g = static_cast<CPropTemporaryPlatform*>(platform("Ghost"));
  auto activate = [&](float t) {
    run<CFActivateTemporaryPlatform>(ActivateTemporaryPlatform, g,
                                     [=](CFActivateTemporaryPlatform& v) { v.parameters.value = t; });
  };
  // The temporary platform accepts the call in the state the load leaves it in, stores the given
  // time and begins to fade in. No frame runs before the second call, so it is still fading in
  // when 7 is refused.
  activate(2.0f);
  EXPECT_EQ(g->m_nTempState, TEMPPLATFORM_FADING_IN);
  EXPECT_FLOAT_EQ(g->m_fSolidTimer, 2.0f);
  activate(7.0f);  // fading in: nothing
  EXPECT_FLOAT_EQ(g->m_fSolidTimer, 2.0f);
}

// Every verb on a node of another kind (or none) leaves it alone; every condition answers 0.
TEST_F(PlatformVerbsTest, ANodeOfAnotherKindIsLeftAlone) {
  CPropPlatform* on = platform("On");
  CFWorldNode* crate = object("Crate");
  // A finished run state serves as a marker: a verb that wrongly reset or restarted this platform
  // would replace it, and the check after the loop would notice.
  on->m_nRunState = PLATFORM_RUN_COMPLETE;
  const uint32_t flags = on->m_uPlatformFlags;
  // One verb with the means to build its record and set its node. The node sits in each record's
  // own parameters, so setNode must cast to the exact type; a captureless lambda serves, as it
  // converts to a plain function pointer.
  struct Row {
    const char* verb;
    int (*run)(CFFunctionActionParms*);
    CFFunctionActionParms* (*factory)();
    void (*setNode)(CFFunctionActionParms*, CFWorldNode*);
    bool platformVerb;  // takes any platform
  };
// Pastes the verb's name into its factory and its record type, so the function, factory and cast
// of a row cannot disagree. The script name is given separately because it may differ, as in "Show
// Platform" with its space.
#define ROW(Name, Script, any) \
  Row { Script, Name, Pbf##Name, [](CFFunctionActionParms* v, CFWorldNode* n) { static_cast<CF##Name*>(v)->parameters.node.node = n; }, any }
  const Row rows[] = {
      ROW(ActivatePlatform, "ActivatePlatform", true),
      ROW(ResetPlatform, "ResetPlatform", true),
      ROW(ShowPlatform, "Show Platform", true),
      ROW(ActivateTemporaryPlatform, "ActivateTemporaryPlatform", false),
      ROW(ContinueVectorPlatformMovement, "ContinueVectorPlatformMovement", false),
      ROW(ReverseSplinePlatformDirection, "ReverseSplinePlatformDirection", false),
      ROW(TeleportSplinePlatformToSpline, "TeleportSplinePlatformToSpline", false),
      ROW(TeleportSplinePlatformToKnot, "TeleportSplinePlatformToKnot", false),
      ROW(SetSplinePlatformSplineSpeed, "SetSplinePlatformSplineSpeed", false),
      ROW(SetSplinePlatformSplineTime, "SetSplinePlatformSplineTime", false),
      ROW(IsPlatformActive, "IsPlatformActive", true),
      ROW(IsPlatformComplete, "IsPlatformComplete", true),
      ROW(IsVectorPlatformAtEndOfRun, "IsVectorPlatformAtEndOfRun", false),
      ROW(IsSplinePlatformPastKnot, "IsSplinePlatformPastKnot", false),
      ROW(IsPlatformAtEndOfSpline, "IsPlatformAtEndOfSpline", false),
      ROW(IsSprintBlockAtEndOfSpline, "IsSprintBlockAtEndOfSpline", false),
  };
#undef ROW
  // The count is fixed at compile time, so a row dropped or added by accident does not go
  // unnoticed.
  static_assert(std::size(rows) == 16);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.verb);
    CFFunctionActionParms* parms = row.factory();
    EXPECT_STREQ(parms->GetObjectName(), row.verb);
    // Verbs for any platform would rightly act on On, so they get the crate in its place. The
    // others do get On, a plain platform that is not of the kind they need. Every verb is then
    // tried on the crate and on null.
    for (CFWorldNode* n : {row.platformVerb ? crate : static_cast<CFWorldNode*>(on), crate,
                           static_cast<CFWorldNode*>(nullptr)}) {
      // Every record starts with its node.
      row.setNode(parms, n);
      const int answer = row.run(parms);
      // Conditions are told from actions by the "Is" at the start of their script name; the answer
      // of an action is not checked here.
      if (std::strncmp(row.verb, "Is", 2) == 0) {
        EXPECT_EQ(answer, 0);
      }
    }
    // The factory hands over a new record for each row, and the test owns it.
    delete parms;
  }
  EXPECT_EQ(on->m_uPlatformFlags, flags);
  EXPECT_EQ(on->m_nRunState, PLATFORM_RUN_COMPLETE);
  EXPECT_NE(on->nodeFlags & FNODE_SHOWN, 0u);
}

// A platform that stops at the end of its path answers at the end once it gets there, and not before.
TEST_F(PlatformVerbsTest, AStoppingPlatformIsAtTheEndOnceItGetsThere) {
  CPropSplinePlatform* p = slide();
  for (int f = 0; f < 400; ++f) frame();  // 800 of its 1000 units
  EXPECT_EQ(run<CFIsPlatformAtEndOfSpline>(IsPlatformAtEndOfSpline, p), 0);
  // At 2 units a frame the end at 1000 is reached after 500 frames. These bring the total to 560,
  // leaving 60 to spare, and show that the platform stays at the end and still answers 1 after
  // arriving.
  for (int f = 0; f < 160; ++f) frame();
  EXPECT_EQ(run<CFIsPlatformAtEndOfSpline>(IsPlatformAtEndOfSpline, p), 1);
}
