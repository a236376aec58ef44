// The chase camera's stick, under the invert options and only while the
// camera-control channel is held and the reticule lets the stick steer; a
// push toward a blocked side zooms in. Props that fade before the camera
// never block its sight or its sphere. Hint boxes through the world's
// trigger-box manager: inactive boxes never hint, and a hint the player
// steers against is quiet until the target leaves the box and comes back.
#include <cmath>

#include "game/cameras/ReticuleHooks.h"
#include "game/entityclasses/levelitems/CECTriggerBoxClasses.h"
#include "game/props/CFadePropMesh.h"
#include "input/channelMap.h"
#include "nodes/CFWorldNodeController.h"
#include "tests/cameras/chase_fixture.h"
#include "tests/support/player_world.h"
#include "tools/world_writer_classes.h"
#include "tools/world_writer_nodes.h"

namespace {
using Chase = chase::ChaseTest;
// Thirteen channels so that indexes 11 (camera control) and 12 (the reset button) exist.
constexpr int kChannels = 13;
// At namespace scope because the displayFlags hook is a lambda without captures; a test changes
// the flags by writing here.
uint32_t g_reticuleFlags = 0;

// Supplies the camera's stick by hand: the pad points at the fixture's own channel array, so a
// value written to a channel is what the next Input reads.
struct ChaseInput : Chase {
  void SetUp() override {
    Chase::SetUp();
    g_reticuleHooks.isReticule = [](CFWorldNode*) { return 1; };
    g_reticuleHooks.displayFlags = [](CFWorldNode*) { return g_reticuleFlags; };
    g_reticuleFlags = RETICULE_CAMERACONTROL;
    options = TGameOptions{};
    g_globalData.m_pxGameOptions = &options;
    for (int i = 0; i < kChannels; ++i) {
      channels[i] = _TBIInputChannel{};
      // The same full scale that stick() multiplies by, so a push of 1.0 reads as full deflection.
      channels[i].max = 32760;
      list[i] = &channels[i];
    }
    pad.channels = list;
    pad.channelCount = kChannels;
  }
  void TearDown() override {
    pad.channels = nullptr;  // the test's
    pad.channelCount = 0;
    g_reticuleHooks = {};
    g_globalData.m_pxGameOptions = nullptr;
    Chase::TearDown();
  }
  /// A chase camera steered through the pad, the reticule beside it.
  CChaseCamera* steered() {
    // Comes first because chase() builds the world and places the target; the pad and reticule
    // nodes then join the target's sector. Each call makes a new camera, so no manual flags carry
    // over between the cases of a loop.
    CChaseCamera* c = chase();
    auto* padNode = bkNew(0x100D) CFWorldNodeController();
    padNode->controller = &pad;
    sector->AttachSiblingNode(padNode, nullptr);
    auto* reticule = bkNew(0x100D) CFWorldNode(FNODETYPE_NODE, 0);
    sector->AttachSiblingNode(reticule, nullptr);
    c->m_pxSecondaryNode = padNode;
    c->m_pxReticule = reticule;
    return c;
  }
  // Takes each axis from -1 to 1: 0.5 becomes 16380 on channel 0 (x) or channel 1 (y).
  void stick(float x, float y) {
    channels[0].value = int32_t(x * 32760.0f);
    channels[1].value = int32_t(y * 32760.0f);
  }
  TGameOptions options{};
  _TBIInputChannel channels[kChannels];
  _TBIInputChannel* list[kChannels];
  CFController pad;
};

struct TStickCase {
  const char* name;
  uint32_t options;
  uint32_t reticule;
  int channels;
  int32_t control;  // channel 11's value
  float x, y;
  uint32_t want;  // the manual direction flags
};
// A positive x is right and a positive y is down unless inverted. With both inverted, -0.5 on each
// axis flips to 0.5 and gives right and down again. With 11 channels the last index is 10, so
// channel 11 does not count as held although its value is 1.
const TStickCase kSticks[] = {
    {"right and forward", 0, RETICULE_CAMERACONTROL, 13, 1, 0.5f, 0.5f, CHASE_MANUALRIGHT | CHASE_MANUALDOWN},
    {"inverted x", GAMEOPTION_INVERTX, RETICULE_CAMERACONTROL, 13, 1, 0.5f, 0.5f, CHASE_MANUALLEFT | CHASE_MANUALDOWN},
    {"inverted y", GAMEOPTION_INVERTY, RETICULE_CAMERACONTROL, 13, 1, 0.5f, 0.5f, CHASE_MANUALRIGHT | CHASE_MANUALUP},
    {"both inverted", GAMEOPTION_INVERTX | GAMEOPTION_INVERTY, RETICULE_CAMERACONTROL, 13, 1, -0.5f, -0.5f,
     CHASE_MANUALRIGHT | CHASE_MANUALDOWN},
    {"camera control not held", 0, RETICULE_CAMERACONTROL, 13, 0, 0.5f, 0.5f, 0},
    {"no camera-control channel", 0, RETICULE_CAMERACONTROL, 11, 1, 0.5f, 0.5f, 0},
    {"the reticule does not let the stick steer", 0, 0, 13, 1, 0.5f, 0.5f, 0},
};

TEST_F(ChaseInput, TheStickTurnsTheCameraOnlyWithCameraControlHeld) {
  for (const TStickCase& s : kSticks) {
    SCOPED_TRACE(s.name);
    CChaseCamera* c = steered();
    options.m_unFlags = s.options;
    g_reticuleFlags = s.reticule;
    pad.channelCount = s.channels;
    channels[11].value = s.control;
    stick(s.x, s.y);
    c->Input(1.0f);
    EXPECT_EQ(c->m_unChaseFlags & CHASE_MANUALDIRECTIONS, s.want);
    EXPECT_EQ((c->m_unChaseFlags & CHASE_MANUALINPUT) != 0, s.want != 0);
    if (s.want) {
      // Rates are magnitudes, 0.0125 and 0.125 for a half push, and stay positive in the inverted
      // cases too; the direction is carried by the flags and by the sign of the offsets below.
      EXPECT_FLOAT_EQ(c->m_fYawRate, 0.025f * 0.5f);
      EXPECT_FLOAT_EQ(c->m_fPitchRate, 0.25f * 0.5f);
      EXPECT_EQ(c->m_fManualYawOffset, (s.want & CHASE_MANUALRIGHT) ? 1.5f : -1.5f);
      EXPECT_EQ(c->m_fManualPitchOffset, (s.want & CHASE_MANUALUP) ? -1.5f : 1.5f);
    }
    // Let go, every manual flag clears.
    stick(0.0f, 0.0f);
    c->Input(1.0f);
    EXPECT_EQ(c->m_unChaseFlags & (CHASE_MANUALDIRECTIONS | CHASE_MANUALINPUT | CHASE_MANUALYAW | CHASE_MANUALPITCH),
              0u);
  }
}

TEST_F(ChaseInput, SteeringTowardABlockedSideZoomsInToAFloor) {
  CChaseCamera* c = steered();
  channels[11].value = 1;
  stick(1.0f, 0.0f);
  // Set by hand, so the test needs no wall on the right.
  c->m_unChaseFlags |= CHASE_BLOCKEDRIGHT;
  c->Input(1.0f);
  EXPECT_EQ(c->m_unChaseFlags & CHASE_MANUALRIGHT, 0u);
  EXPECT_FLOAT_EQ(c->m_fZoomFactor, 0.975f);
  // With the step above this makes 41. From 1, taking off 0.025 each time would end at -0.025 and
  // multiplying by 0.975 at about 0.35; both pass 0.55, so the exact match below shows the clamp.
  for (int i = 0; i < 40; ++i) c->Input(1.0f);
  EXPECT_EQ(c->m_fZoomFactor, 0.55f);
  // The other side turns.
  stick(-1.0f, 0.0f);
  // Only the right is marked blocked, so a push to the left still sets its direction flag.
  c->Input(1.0f);
  EXPECT_NE(c->m_unChaseFlags & CHASE_MANUALLEFT, 0u);
}

TEST_F(ChaseInput, TheResetButtonAsksForASwingBehind) {
  CChaseCamera* c = steered();
  // The button is read from the channel's edge, not its value. Channel 11 stays at 0 here, so the
  // request does not depend on camera control being held.
  channels[12].edge = 2;
  c->Input(1.0f);
  EXPECT_NE(c->m_unChaseFlags & CHASE_ROTATEBEHINDREQUESTED, 0u);
  channels[12].edge = 0;
  c->Input(1.0f);
  // The request lasts for one Input: the next call without an edge drops it.
  EXPECT_EQ(c->m_unChaseFlags & CHASE_ROTATEBEHINDREQUESTED, 0u);
}

// A scenic prop standing between the camera and the target, that fades before the camera or not.
tools::WorldNode pillar(bool fades) {
  tools::WorldNode n = player_world::fadingPillar("Pillar", 0, 150, 200, 300, 600, 20);
  // Swaps only the class for a plain scenic one; the shape and place stay the same, so any
  // difference between the two runs comes from fading.
  if (!fades) n.entityClass = player_world::classRecord(fScenicDescriptor, [](CFEntityClass*) {});
  return n;
}

TEST_F(Chase, APropThatFadesIsLookedThroughAndFades) {
  for (bool fades : {false, true}) {
    SCOPED_TRACE(fades ? "fading" : "solid");
    CChaseCamera* c = chase({pillar(fades)});
    CPropBase* prop = gPropBaseOf(node("Pillar"));
    ASSERT_NE(prop, nullptr);
    const float behind[4] = {0.0f, 162.0f, 392.0f, 1.0f};
    // Places the camera directly at z 392, whatever the reset chose, so that its line to the
    // target at the origin crosses the pillar at z 200.
    for (int k = 0; k < 4; ++k) c->m_afCurrentPosition[k] = behind[k];
    // Starts from a known state, so a fade seen afterwards was begun by the CheckCameraLOS call.
    prop->fade->cameraFadeState = FADECAMERA_VISIBLE;
    c->CheckCameraLOS(1.0f);
    EXPECT_EQ((c->m_unChaseFlags & CHASE_LOSLOST) != 0, !fades);
    EXPECT_EQ(prop->fade->cameraFadeState, fades ? FADECAMERA_FADINGOUT : FADECAMERA_VISIBLE);
    // Nor does the camera's sphere stop at it.
    float start[4] = {0.0f, 100.0f, 300.0f, 1.0f}, move[4] = {0.0f, 0.0f, -200.0f, 0.0f};
    float end[4], normal[4], fallback[4], contact[4];
    // The move runs from z 300 to z 100, through the pillar at z 200. The result is 1 when
    // something solid stops the sphere and 0 when the way is free.
    EXPECT_EQ(c->CheckForAndResolveCollisions(start, move, end, normal, fallback, contact), fades ? 0 : 1);
  }
}

// A hint box over the origin that sets the distance.
tools::WorldNode hintBox(const char* name, int active, float distance, int steering) {
  TECTriggerBoxCameraHintParameters hint{};
  hint.turnSpeed = 1;
  hint.setDistance = 1;
  hint.distance = distance;
  hint.steering = steering;
  tools::WorldNode n = player_world::hintBox(name, {0.0f, 0.0f, 0.0f}, 100.0f, hint);
  // The replacement class record has to be given the hint and the trigger type again, as the
  // lambda fills it in separately from the helper's own record.
  if (!active) n.entityClass = player_world::classRecord(fTriggerBoxCameraHintDescriptor, [&](CFEntityClass* c) {
    *fTriggerBoxCameraHintSettings(c) = hint;
    fTriggerBoxCameraHintSettings(c)->box.triggerType = 3;
  });
  return n;
}

TEST_F(Chase, AnInactiveHintBoxNeverHints) {
  CChaseCamera* c = chase({}, {hintBox("Off", 0, 300.0f, 0)});
  CTriggerBoxManager* boxes = game->m_pxTriggerBoxManager;
  // Without a registered watcher no box could hint, and the zeros below would prove nothing.
  ASSERT_NE(c->m_xHintWatcher.list, nullptr);
  for (int i = 0; i < 3; ++i) {
    boxes->Update();
    EXPECT_EQ(c->m_boHintActive, 0);
    frames(c, 1);
  }
  // The counterpart: the same box, active, does hint, so the silence above comes from the inactive
  // class.
  c = chase({}, {hintBox("On", 1, 300.0f, 0)});
  boxes->Update();
  EXPECT_EQ(c->m_boHintActive, 1);
  EXPECT_EQ(c->m_fHintDistance, 300.0f);
  // Applies the received hint: the current distance is exactly 300 after one call, with no easing
  // over frames.
  c->UpdateHintInfo();
  EXPECT_EQ(c->m_fCurrentDistance, 300.0f);
}

TEST_F(Chase, SteeringAgainstAHintQuietsTheBoxUntilTheTargetComesBack) {
  CChaseCamera* c = chase({}, {hintBox("Hint", 1, 300.0f, 4)});
  CTriggerBoxManager* boxes = game->m_pxTriggerBoxManager;
  boxes->Update();
  ASSERT_EQ(c->m_boHintActive, 1);
  c->m_unChaseFlags |= CHASE_MANUALLEFT;  // the player steers inside the box
  c->UpdateHintInfo();
  // UpdateHintInfo is what notices the steering and raises this flag; the box itself is quieted at
  // the manager's next update.
  ASSERT_NE(c->m_unChaseFlags & CHASE_HINTSTEERED, 0u);
  c->ResetHintInfo();
  boxes->Update();  // the box goes quiet, no hint this time
  EXPECT_EQ(c->m_boHintActive, 0);
  EXPECT_EQ(c->m_unChaseFlags & CHASE_HINTSTEERED, 0u);
  // The stick is released and the steered flag already clear, so the quiet checked next depends on
  // neither of them.
  c->m_unChaseFlags &= ~CHASE_MANUALLEFT;
  boxes->Update();
  EXPECT_EQ(c->m_boHintActive, 0);  // still quiet while the target stays
  float* p = target->currentTransform->position;
  // Well outside the box of 100 about the origin. The update that follows must run while the
  // target is out here, since that is when the manager can see it has left.
  p[0] = 500.0f;
  boxes->Update();
  EXPECT_EQ(c->m_boHintActive, 0);
  p[0] = 0.0f;
  boxes->Update();
  EXPECT_EQ(c->m_boHintActive, 1);  // back in: the hint again
}
TEST_F(Chase, AScriptsChaseCameraAndHintBoxTakeTheirClassValues) {
  // A temporary class, used only to obtain default parameters with the distance changed to 300.
  CFEntityClass* defaults = fCreateEntityClass(&fChaseCameraDescriptor);
  fChaseCameraSettings(defaults)->distance = 300.0f;
  const tools::WorldClassRecord cls = tools::worldClassRecordOf(
      fChaseCameraDescriptor, 1, static_cast<CECDescribedEntityClass*>(defaults)->Parameters());
  // Only after the record is built, because Parameters() is read from this class.
  fDestroyEntityClass(defaults);
  // No chase() here: the camera comes from the world data, so its distance and its hint watcher
  // must be set up by loading alone.
  build({}, {tools::worldCameraNode("Eye", "CChaseCameraNode", cls, {0.0f, 100.0f, 400.0f}, tools::WorldCameraRecord{}),
             hintBox("Hint", 1, 250.0f, 2)});
  auto* eye = static_cast<CChaseCamera*>(CCameraBase::OfNode(node("Eye")));
  ASSERT_NE(eye, nullptr);
  EXPECT_EQ(eye->m_fBaseDistance, 300.0f);
  EXPECT_NE(eye->m_xHintWatcher.list, nullptr);
  CTriggerBoxCameraHint* hint = gCameraHintBoxOf(node("Hint"));
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(hint->m_eTriggerType, QMVTRIGGER_CAMERAHINT);
  EXPECT_EQ(hint->m_xHint.setDistance, 1);
  EXPECT_EQ(hint->m_xHint.distance, 250.0f);
  EXPECT_EQ(hint->m_xHint.steering, 2);
  // Not an argument of this call: the local hintBox helper sets the turn speed to 1 for every box.
  EXPECT_EQ(hint->m_xHint.turnSpeed, 1);
}
}  // namespace
