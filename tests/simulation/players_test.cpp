// The ready-made players and the controller node they read: a controller
// built from its record, the first-person player's look angles, jump window,
// landings and rises, the third-person player's blends and heading, and the
// roller ball's force threshold, each steered by an input script through a
// real controller.
#include <cmath>
#include <cstddef>
#include <string>

#include "actor/animtree.h"
#include "framework/CFCamera.h"
#include "framework/CFTransform.h"
#include "kernel/maths/quaternion.h"
#include "player_fixture.h"
#include "simulation/nodes/CFWorldNodePlayer1stPerson.h"
#include "simulation/nodes/CFWorldNodePlayer3rdPerson.h"
#include "simulation/nodes/CFWorldNodeRollerBall.h"
#include "world/CFActionListEntry.h"

namespace players {
namespace {

// Counting verbs for the first-person player's landing and jump lists.
struct TCountParameters {
  int32_t amount;
};
// One integer value, so an entry for these verbs must carry exactly one parameter, as countEntry
// writes it.
constexpr TFValueDescriptor kCountValues[] = {fValueInt(offsetof(TCountParameters, amount), 4, 1)};
constexpr TFValueLayout kCountLayout{kCountValues, 1, sizeof(TCountParameters)};
// Indexed by the verb's template argument and shared by every test in the process, which is why
// SetUp zeroes both slots.
int gCount[2];
template <int Verb>
class CFTestCount : public TFActionEntryWith<TCountParameters, kCountLayout> {
 public:
  // Has to equal the signature that countEntry puts in the record for the same verb index.
  CFTestCount() { layoutSignature = 0xC0DE0000u + Verb; }
};
template <int Verb>
int faTestCount(CFFunctionActionParms* parms) {
  // Adds the entry's own amount, so the total shows both that the list ran and that its parameter
  // was read from the record.
  gCount[Verb] += static_cast<CFTestCount<Verb>*>(parms)->parameters.amount;
  return 1;
}
template <int Verb>
CFFunctionActionParms* PbfTestCount() {
  return bkNew(0x100D) CFTestCount<Verb>();
}
// The template arguments tie each verb name to its slot in gCount: 0 for landings, 1 for jumps.
// They must agree with kLanding and kJump below.
constexpr TFSimpleVerbRow kRows[] = {fVerbRow("Count Landing", faTestCount<0>, PbfTestCount<0>),
                                     fVerbRow("Count Jump", faTestCount<1>, PbfTestCount<1>)};
constinit const TFSimpleVerbTable kActions = fBuildVerbTable(kRows);
constexpr int kLanding = 0, kJump = 1;

// Writes an action list holding one counting verb. The key is made from the verb's name, so the
// name must match its row in kRows. The last integer is the amount, so each run of the list raises
// gCount[index] by 1.
void countEntry(tools::WorldScriptWriter& w, const char* verb, int index) {
  tools::WorldActionEntry e;
  e.key = tools::worldVerbKey(verb);
  e.parameterCount = 1;
  e.signature = 0xC0DE0000u + static_cast<uint32_t>(index);
  w.integer(1).actionEntry(e).integer(1);
}

// The values are read by position: turn rate, move speed, jump impulse, the jump list, the landing
// list, the controller's name and the jump channel, seven in all. The controller is named by the
// CRC of the lowercased name, which is how "pad" finds the node called Pad; channel 4 is Jump in
// padRecord.
tools::WorldClassRecord firstPersonClass(float jump = 0.1f) {
  tools::WorldClassRecord c;
  c.name = "DefaultOrlixPlayer1stPerson";
  c.mode = 1;
  c.signature = 0x29AA1C82u;
  c.valueCount = 7;
  c.values.real(360.0f).real(100.0f).real(jump);
  countEntry(c.values, "Count Jump", kJump);
  countEntry(c.values, "Count Landing", kLanding);
  c.values.hex8(bkStringLwrCRC("pad", 0)).integer(4);
  return c;
}

// Twelve values by position: eight clip CRCs, then turn smoothing, move speed, the camera-relative
// switch and the controller's name. No clips are loaded under these CRCs; the tests hand the
// player its tree nodes directly.
tools::WorldClassRecord thirdPersonClass(int cameraRelative) {
  tools::WorldClassRecord c;
  c.name = "DefaultOrlixPlayer3rdPerson";
  c.mode = 1;
  c.signature = 0x3EF87664u;
  c.valueCount = 12;
  for (int i = 0; i < 8; ++i) c.values.hex8(0x1000u + i);
  c.values.real(0.5f).real(100.0f).integer(cameraRelative).hex8(bkStringLwrCRC("pad", 0));
  return c;
}

// The first value is the force at full stick: a strength of 0.11 later gives a push of 11.
tools::WorldClassRecord rollerClass() {
  tools::WorldClassRecord c;
  c.name = "VuzuRollerBall";
  c.mode = 1;
  c.signature = 0x02D39272u;
  c.valueCount = 2;
  c.values.real(100.0f).hex8(bkStringLwrCRC("pad", 0));
  return c;
}

// The radius is also the height at which the centre rests on a floor at y = 0, which the falling
// test relies on.
tools::WorldSimBodyClass sphere() {
  tools::WorldSimBodyClass c;
  c.name = "SimBodySphere";
  c.radius = 0.5f;
  return c;
}

// Not dynamic, so the floor stays where it is when a player lands on it.
tools::WorldSimBodyClass plane() {
  tools::WorldSimBodyClass c;
  c.name = "SimBodyPlane";
  c.dynamic = 0;
  return c;
}

// Begins each script. The remote needs a nunchuk from frame 0 because padRecord puts movement on
// the nunchuk's stick.
const char* kRemote = "frame 0\nport 0 type nunchuk\n";

struct Players : PlayerTest {
  // The verbs are registered before a test loads any class record, since the action lists in a
  // record refer to them by key.
  void SetUp() override {
    PlayerTest::SetUp();
    frSetVerbRegistries(nullptr, &kActions);
    gCount[0] = gCount[1] = 0;
  }
  // The camera pointer is cleared first because it may refer to a camera local to the test body.
  // The verb table is withdrawn last, so the world and the action lists it holds are freed while
  // their verbs are still registered.
  void TearDown() override {
    fCurrentCamera = nullptr;
    PlayerTest::TearDown();
    frSetVerbRegistries(nullptr, nullptr);
  }
};

TEST_F(Players, TheClassesDefaultsAndAFirstPersonCopyOwnsItsLists) {
  auto* first = CECDefaultOrlixPlayer1stPerson::Of(fGlobalEntityClasses[FENTCLASS_DEFAULTORLIXPLAYER1STPERSON]);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->turnRate, 360.0f);
  EXPECT_EQ(first->moveSpeed, 100.0f);
  EXPECT_EQ(first->jumpImpulse, 500.0f);
  EXPECT_EQ(first->jumpChannel, 0);
  auto* third = CECDefaultOrlixPlayer3rdPerson::Of(fGlobalEntityClasses[FENTCLASS_DEFAULTORLIXPLAYER3RDPERSON]);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->turnSmoothing, 0.5f);
  EXPECT_EQ(third->moveSpeed, 100.0f);
  EXPECT_EQ(third->cameraRelative, 1);

  // A record with a jump and a landing list; its copy gets lists of its own, which go with it.
  tools::WorldScriptWriter w;
  w.classRecord(firstPersonClass());
  const std::vector<uint8_t> bytes = w.text();
  world->fBeginScript(bytes.data(), bytes.size());
  // The script here is a bare class record with no header, so the version is set by hand.
  world->version = 124;
  CFEntityClass* source = world->fGetNextEntityClass(1);
  ASSERT_NE(source, nullptr);
  EXPECT_FALSE(world->fFailed()) << world->fNumberFault();
  TECDefaultOrlixPlayer1stPersonParameters* from = CECDefaultOrlixPlayer1stPerson::Of(source);
  ASSERT_NE(from, nullptr);
  ASSERT_NE(from->jumpActions, nullptr);
  ASSERT_NE(from->landActions, nullptr);
  // Kept so that, once the copy is gone, the source can be shown to hold the very same lists.
  CFActionListEntry* const jump = from->jumpActions;
  CFActionListEntry* const land = from->landActions;
  CFEntityClass* copy = source->ReplicateEntityClass();
  ASSERT_NE(copy, nullptr);
  copy->CopyEntityClass(source);
  TECDefaultOrlixPlayer1stPersonParameters* to = CECDefaultOrlixPlayer1stPerson::Of(copy);
  ASSERT_NE(to, nullptr);
  EXPECT_NE(to->jumpActions, nullptr);
  EXPECT_NE(to->jumpActions, from->jumpActions);
  EXPECT_NE(to->landActions, from->landActions);
  EXPECT_EQ(to->jumpImpulse, from->jumpImpulse);
  // The copy goes first: had it shared a list with the source, the source would now point at freed
  // entries.
  frReleaseEntityClass(copy);
  // The source keeps its lists (the sanitizer sees any entry freed twice when the source goes).
  EXPECT_EQ(from->jumpActions, jump);
  EXPECT_EQ(from->landActions, land);
  frReleaseEntityClass(source);
}

TEST_F(Players, TheControllerNodeBuildsItsChannelsBindingsAndSticks) {
  tools::WorldControllerRecord r;
  r.player = 1;
  tools::WorldControllerChannel quiet;
  quiet.name = "Quiet";
  quiet.repeatDelay = 0.5f;
  quiet.repeatPeriod = 0.1f;
  // One binding for each way of being dropped, after one that must survive. The last binding has a
  // usable first key but an invalid second one, and is dropped whole.
  quiet.bindings = {{320, 0, 0, 1}, {20, 0, 0, 0}, {0, 0, 0, 1}, {0, 0, 0, 0}, {BI_KEY_A, 21, 0, 0}};
  tools::WorldControllerChannel repeating;
  repeating.name = "Repeat";
  repeating.autoRepeat = 1;
  repeating.repeatDelay = 0.25f;
  repeating.repeatPeriod = 0.05f;
  repeating.range = 1000;
  repeating.bindings = {{BI_KEY_B, 0, 50, 0}};
  r.channels = {quiet, repeating};
  r.sticks[0] = {0, 0, 0.5f};  // not set up
  // A stick counts as set up even with one axis on channel 0, whereas both axes on channel 0 means
  // it is unused. The record's 0.25 becomes a smoothing of 1 - 0.25 = 0.75 in the controller.
  r.sticks[1] = {1, 0, 0.25f};
  ASSERT_TRUE(load({controllerNode("Pad", r)}));
  CFController* c = pad();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(world->controllers, c);
  EXPECT_EQ(c->pad, 1);
  ASSERT_EQ(c->channelCount, 2);
  const _TBIInputChannel* q = c->Channel(0);
  EXPECT_STREQ(q->name, "Quiet");
  ASSERT_EQ(q->bindingCount, 1);  // key 20, the flagged key 0, no keys and the second key 21 are dropped
  // 320 is 0x140; the extra 0x1000 comes from the flag in the binding's last field.
  EXPECT_EQ(static_cast<uint32_t>(q->bindings[0].codes[0]) & 0x1FFFu, 0x1140u);
  EXPECT_EQ(q->flags & BI_CHANNEL_AUTOREPEAT, 0u);
  const _TBIInputChannel* p = c->Channel(1);
  EXPECT_NE(p->flags & BI_CHANNEL_AUTOREPEAT, 0u);
  EXPECT_EQ(p->max, 1000);
  EXPECT_EQ(p->bindingCount, 1);
  EXPECT_EQ(c->sticks[0].xChannel, -1);  // as the controller starts
  EXPECT_EQ(c->sticks[1].xChannel, 1);
  EXPECT_EQ(c->sticks[1].yChannel, 0);
  EXPECT_FLOAT_EQ(c->sticks[1].smoothing, 0.75f);
}

// At the top of its pitch range the player stops taking its angles from the node's rotation and
// trusts its own; it reads them again once the pitch is below 1.5393804, about 88.2 degrees.
TEST_F(Players, AFirstPersonPitchHeldPastTheTopIsNotReReadUntilUnderTheLimit) {
  // Down on the d-pad raises the pitch 6 degrees an update (360 a second at 1/60 s).
  script(std::string(kRemote) + "frame 1\nport 0 buttons DOWN\nframe 21\nport 0 buttons none\n"
                                "frame 23\nport 0 buttons UP\nframe 24\nport 0 buttons none\n");
  ASSERT_TRUE(load({controllerNode("Pad", padRecord()),
                    playerNode("Eye", "CFWorldNodePlayer1stPerson", firstPersonClass(), sphere())}));
  auto* eye = as<CFWorldNodePlayer1stPerson>("Eye");
  ASSERT_EQ(eye->simulationNode, nullptr);
  // The first frame run reads script frame 1, so DOWN is held for 20 updates. At 6 degrees each
  // that would be 120 degrees; the pitch stops at 90.
  for (int i = 0; i < 21; ++i) frame();
  EXPECT_EQ(eye->pitch, 1.5707964f);
  // Someone else turns the node: held at the top, the player keeps its own angles.
  bmVanillaEulerToQuatYXZ(eye->currentTransform->rotation, 0.0f, 1.0f, 0.0f);
  frame();
  EXPECT_EQ(eye->pitch, 1.5707964f);
  EXPECT_NEAR(eye->yaw, 0.0f, 1e-6f);
  frame();  // up once: 84 degrees
  EXPECT_NEAR(eye->pitch, 1.5707964f - 0.10471976f, 1e-5f);
  EXPECT_LT(eye->pitch, 1.5393804f);
  // The pitch is now 84 degrees, below the limit, so this time the turn made from outside is taken
  // over: pitch 0 and yaw 1.
  bmVanillaEulerToQuatYXZ(eye->currentTransform->rotation, 0.0f, 1.0f, 0.0f);
  frame();
  EXPECT_NEAR(eye->pitch, 0.0f, 1e-5f);
  EXPECT_NEAR(eye->yaw, 1.0f, 1e-5f);
}

// A yaw past a full turn loses one turn, a negative one gains one, and a yaw already inside, such
// as 3.0, is left alone.
TEST_F(Players, AFirstPersonYawWrapsIntoOneTurn) {
  script(kRemote);
  ASSERT_TRUE(load({controllerNode("Pad", padRecord()),
                    playerNode("Eye", "CFWorldNodePlayer1stPerson", firstPersonClass(), sphere())}));
  auto* eye = as<CFWorldNodePlayer1stPerson>("Eye");
  // 6.3 - 6.2831855 and -0.1 + 6.2831855 in single precision.
  const std::pair<float, float> cases[] = {{6.3f, 0.01681471f}, {-0.1f, 6.1831856f}, {3.0f, 3.0f}};
  for (const auto& [before, after] : cases) {
    SCOPED_TRACE(before);
    eye->pitch = 1.5707964f;  // no re-reading of the angles
    eye->yaw = before;
    frame();
    EXPECT_NEAR(eye->yaw, after, 1e-7f);
  }
}

TEST_F(Players, AFirstPersonPlayerOutsideASimulationWalksByItsOwnVelocity) {
  script(std::string(kRemote) + "frame 1\nport 0 stick 0 1\n");
  ASSERT_TRUE(load({controllerNode("Pad", padRecord()),
                    playerNode("Eye", "CFWorldNodePlayer1stPerson", firstPersonClass(), sphere())}));
  auto* eye = as<CFWorldNodePlayer1stPerson>("Eye");
  for (int i = 0; i < 3; ++i) frame();
  auto* moving = static_cast<CFMovingTransform*>(eye->currentTransform);
  EXPECT_NEAR(moving->motion[0][2], -100.0f, 1e-3f);
  // The velocity is applied whole in each update: three frames at -100 give -300. Forward is
  // negative z.
  EXPECT_NEAR(eye->currentTransform->position[2], -300.0f, 1e-2f);
}

// Drives the player's Update by hand with no simulation step, so contact state and vertical speed
// are exactly what the test sets. Gravity is zero.
struct FirstPersonInSimulation : Players {
  CFWorldNodePlayer1stPerson* eye = nullptr;
  _TBBody* body = nullptr;
  void loadWorld(const std::string& remote) {
    script(remote);
    tools::WorldSimulationRecord still;
    still.gravity[1] = 0.0f;
    tools::WorldNode physics = simulationNode("Physics", still);
    physics.children = {playerNode("Eye", "CFWorldNodePlayer1stPerson", firstPersonClass(), sphere(), 0, 5, 0)};
    ASSERT_TRUE(load({controllerNode("Pad", padRecord()), physics}));
    eye = as<CFWorldNodePlayer1stPerson>("Eye");
    body = eye->body;
    ASSERT_NE(eye->simulationNode, nullptr);
    ASSERT_NE(body, nullptr);
  }
  /// One update with the remote read, without stepping; touching says whether the body is on something.
  void update(bool touching) {
    if (touching) body->runtimeState |= BBODYSTATE_TOUCHING;
    else body->runtimeState &= ~BBODYSTATE_TOUCHING;
    input();
    eye->Update();
  }
  void setRise(float vy) {
    float v[4] = {0.0f, vy, 0.0f, 1.0f};
    bcBodySetVelocity(body, v, BBODYAXES_WORLD);
  }
  float rise() {
    float v[4];
    bcBodyGetVelocity(body, v, BBODYAXES_WORLD);
    return v[1];
  }
};

// Touching the ground sets landingFrames to 8 and each update in the air takes one off before the
// jump is tried. With A pressed on the 7th update in the air one is left and the player jumps; on
// the 8th none is left. The landing update and the seven after it make the eight.
TEST_F(FirstPersonInSimulation, ALandingOpensAnEightUpdateJumpWindow) {
  // A is pressed for one update at every 20th frame; the k-th case leaves the ground k updates before it.
  std::string remote = kRemote;
  for (int k = 1; k <= 9; ++k)
    remote += "frame " + std::to_string(20 * k) + "\nport 0 buttons A\nframe " + std::to_string(20 * k + 1) +
              "\nport 0 buttons none\n";
  loadWorld(remote);
  int pass = 0;  // the script pass the last update read (0 was read when input started)
  for (int k = 1; k <= 9; ++k) {
    SCOPED_TRACE(k);
    // Case k lands on pass 20k - k, so that A, pressed on pass 20k, falls on the k-th update in
    // the air. For k = 3: in the air up to pass 56, landing on 57, then 58, 59 and 60 with A down.
    while (pass < 20 * k - k - 1) {
      update(false);
      ++pass;
    }
    // Forgets the jump of the case before, so that the check below sees only this one.
    eye->jumping = 0;
    update(true);  // lands: the window opens
    ++pass;
    EXPECT_EQ(eye->landingFrames, 8);
    while (pass < 20 * k - 1) {
      update(false);
      ++pass;
    }
    const int jumpsBefore = gCount[kJump];
    update(false);  // the k-th update in the air, with A down
    ++pass;
    const bool jumped = k <= 7;
    EXPECT_EQ(gCount[kJump] - jumpsBefore, jumped ? 1 : 0);
    EXPECT_EQ(eye->jumping, jumped ? 1 : 0);
    // Zero in either outcome: a jump closes the window at once, and otherwise it has run out.
    EXPECT_EQ(eye->landingFrames, 0);
    // Takes away any upward speed the jump gave, so the next case starts at rest.
    setRise(0.0f);
  }
}

// A landing counts only when the window has run out. Three updates in the air leave it at 5, so
// touching down again is the same landing; eight bring it to 0 and the next touch runs the list
// again.
TEST_F(FirstPersonInSimulation, LandingActionsRunOncePerLanding) {
  loadWorld(kRemote);
  for (int i = 0; i < 5; ++i) update(true);
  EXPECT_EQ(gCount[kLanding], 1);
  for (int i = 0; i < 3; ++i) update(false);  // a short hop: the window had not closed
  update(true);
  EXPECT_EQ(gCount[kLanding], 1);
  for (int i = 0; i < 8; ++i) update(false);
  EXPECT_EQ(eye->landingFrames, 0);
  for (int i = 0; i < 4; ++i) update(true);
  EXPECT_EQ(gCount[kLanding], 2);
}

TEST_F(FirstPersonInSimulation, RisingWithoutAJumpIsCutButKeptOnTheGroundOrInAJump) {
  loadWorld(kRemote);
  update(true);
  struct Case {
    const char* name;
    bool touching;
    int8_t jumping;
    float expected;
  };
  const Case cases[] = {{"pushed up in the air", false, 0, 0.0f},
                        {"on the ground", true, 0, 2.0f},
                        {"in a jump", false, 1, 2.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The window is open in every case, so only contact and the jump mark decide whether the rise
    // of 2 is kept.
    eye->landingFrames = 3;
    eye->jumping = c.jumping;
    setRise(2.0f);
    update(c.touching);
    EXPECT_NEAR(rise(), c.expected, 1e-5f);
  }
}

TEST_F(Players, AFirstPersonPlayerFallsLandsOnceAndJumpsFromTheFloor) {
  script(std::string(kRemote) + "frame 80\nport 0 buttons A\nframe 81\nport 0 buttons none\n");
  tools::WorldNode physics = simulationNode("Physics");
  physics.children = {playerNode("Eye", "CFWorldNodePlayer1stPerson", firstPersonClass(0.1f), sphere(), 0, 1.5f, 0),
                      bodyNode("Floor", plane())};
  ASSERT_TRUE(load({controllerNode("Pad", padRecord()), physics}));
  auto* eye = as<CFWorldNodePlayer1stPerson>("Eye");
  ASSERT_NE(eye->body, nullptr);
  // These frames read script frames 1 to 79, long enough to fall one unit and come to rest; the
  // next frame is the one with A pressed.
  for (int i = 0; i < 79; ++i) frame();
  EXPECT_EQ(gCount[kLanding], 1);
  EXPECT_EQ(eye->landingFrames, 8);
  EXPECT_NEAR(eye->currentTransform->position[1], 0.5f, 0.05f);
  frame();
  EXPECT_EQ(gCount[kJump], 1);
  float top = 0.0f;
  for (int i = 0; i < 120; ++i) {
    frame();
    top = std::fmax(top, eye->currentTransform->position[1]);
  }
  // The centre rests at 0.5, so this asks for a real jump of at least 0.4 and not a bounce.
  EXPECT_GT(top, 0.9f);
  EXPECT_EQ(gCount[kLanding], 2);
  EXPECT_NEAR(eye->currentTransform->position[1], 0.5f, 0.05f);
}

struct ThirdPerson : Players {
  CFWorldNodePlayer3rdPerson* hero = nullptr;
  // The nodes belong to the fixture and the hero only points at them. They outlive the world,
  // which TearDown frees before the fixture is destroyed.
  _TBAnimTreeNode state{}, idle{}, walk{}, run{};
  void loadWorld(const std::string& remote, int cameraRelative = 1) {
    script(remote);
    tools::WorldSimBodyClass capsule;
    capsule.name = "SimBodyCapsule";
    ASSERT_TRUE(load({controllerNode("Pad", padRecord()),
                      playerNode("Hero", "CFWorldNodePlayer3rdPerson", thirdPersonClass(cameraRelative), capsule)}));
    hero = as<CFWorldNodePlayer3rdPerson>("Hero");
    ASSERT_NE(hero->character, nullptr);  // its factory made it a character
    // The tree's nodes as the actor callback leaves them.
    hero->stateNode = &state;
    hero->idleNode = &idle;
    hero->walkNode = &walk;
    hero->runNode = &run;
  }
  // Only the yaw is wanted; the other two angles are passed as null.
  float heading() {
    float yaw = 0.0f;
    bmVanillaQuatToEulerYZX(hero->currentTransform->rotation, nullptr, &yaw, nullptr);
    return yaw;
  }
};

TEST_F(ThirdPerson, BlendsFollowTheStick) {
  loadWorld(std::string(kRemote) + "frame 10\nport 0 stick 0 0.5\nframe 20\nport 0 stick 0 1\n");
  struct Case {
    int frames;
    float idle, walk, run;
  };
  // The frame counts follow the script: 9 frames at rest, 10 at half stick from frame 10, 10 at
  // full stick from frame 20. Each stage should give one clip the whole weight.
  const Case cases[] = {{9, 1, 0, 0}, {10, 0, 1, 0}, {10, 0, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frames);
    for (int i = 0; i < c.frames; ++i) frame();
    // The controller's square root is approximate: half stick is within a hair of 0.5.
    EXPECT_NEAR(idle.targetWeight, c.idle, 1e-3f);
    EXPECT_NEAR(walk.targetWeight, c.walk, 1e-3f);
    EXPECT_NEAR(run.targetWeight, c.run, 1e-3f);
  }
}

TEST_F(ThirdPerson, ARestingStickKeepsTheHeadingAndAPushedOneTurnsTowardsTheCamerasHeadingPlusTheStick) {
  loadWorld(std::string(kRemote) + "frame 30\nport 0 stick 1 0\n");
  CFCamera camera;
  fCurrentCamera = &camera;
  frame();
  bmVanillaEulerToQuatXYZ(hero->currentTransform->rotation, 0.0f, 0.7f, 0.0f);
  // Both transforms get the same heading, so the old one cannot return from the other when a frame
  // passes.
  bmVanillaEulerToQuatXYZ(hero->nextTransform->rotation, 0.0f, 0.7f, 0.0f);
  for (int i = 0; i < 20; ++i) frame();
  EXPECT_NEAR(heading(), 0.7f, 1e-5f);
  // Pushed right with the camera looking along its own axes: the heading turns towards the stick's angle.
  const float gap = std::fabs(0.7f - 1.5707964f);
  // The script pushes the stick from frame 30, so about 32 of these 40 frames turn the player,
  // enough to close a gap of 0.87 to within 0.01.
  for (int i = 0; i < 40; ++i) frame();
  const float angle = pad()->sticks[0].angle;
  EXPECT_NEAR(angle, 1.5707964f, 1e-3f);
  EXPECT_LT(std::fabs(heading() - angle), gap);
  EXPECT_NEAR(heading(), angle, 1e-2f);
}

TEST_F(ThirdPerson, TheActorCallbackForgetsTheTreeWhenTheClipsGo) {
  loadWorld(kRemote);
  // Called directly with the hero as the client, as if its clips were being unlinked.
  CFWorldNodePlayer3rdPerson::ActorResourceCallback(FRESCLIENTREASON_LINKGOING, nullptr, nullptr, hero);
  EXPECT_EQ(hero->stateNode, nullptr);
  EXPECT_EQ(hero->idleNode, nullptr);
  EXPECT_EQ(hero->walkNode, nullptr);
  EXPECT_EQ(hero->runNode, nullptr);
  frame();  // without a tree the player does not steer
  // With a tree, a resting stick would have set this weight to 1.
  EXPECT_EQ(idle.targetWeight, 0.0f);
}

struct Roller : Players {
  CFWorldNodeRollerBall* ball = nullptr;
  CFCamera camera;
  void loadWorld(const std::string& remote) {
    script(remote);
    tools::WorldSimulationRecord still;
    // Without gravity the push from the stick is the only force the test has to account for.
    still.gravity[1] = 0.0f;
    tools::WorldNode physics = simulationNode("Physics", still);
    physics.children = {playerNode("Ball", "CFWorldNodeRollerBall", rollerClass(), sphere())};
    ASSERT_TRUE(load({controllerNode("Pad", padRecord()), physics}));
    ball = as<CFWorldNodeRollerBall>("Ball");
    ASSERT_NE(ball->body, nullptr);
    fCurrentCamera = &camera;
  }
  /// The force the update leaves on the body before the step.
  float forceZ() {
    for (float& f : ball->body->force) f = 0.0f;
    ball->Update();
    return ball->body->force[2];
  }
};

TEST_F(Roller, AStickOfATenthPushesNothingAndMorePushesAlongTheCamerasHeading) {
  loadWorld(std::string(kRemote) + "frame 1\nport 0 stick 0 0.1\nframe 2\nport 0 stick 0 0.11\n");
  input();
  CFController* c = pad();
  EXPECT_NEAR(c->sticks[0].strength, 0.1f, 1e-3f);
  // The controller's square root lands a hair off: the threshold is checked on the magnitude itself.
  c->sticks[0].strength = 0.1f;
  // The threshold is exclusive: exactly 0.1 gives nothing, while 0.11 gives 0.11 x 100 = 11 along
  // negative z.
  EXPECT_EQ(forceZ(), 0.0f);
  input();
  EXPECT_NEAR(c->sticks[0].strength, 0.11f, 1e-3f);
  c->sticks[0].strength = 0.11f;
  EXPECT_NEAR(forceZ(), -11.0f, 1e-3f);
  EXPECT_NEAR(ball->body->force[0], 0.0f, 1e-5f);
  // The scale is applied before the threshold: 0.11 x 0.5 = 0.055 falls below 0.1, so there is no
  // push at all instead of half of one.
  ball->forceScale = 0.5f;  // a = 0.055
  EXPECT_EQ(forceZ(), 0.0f);
  ball->forceScale = 1.0f;
  ball->enabled = 0;
  EXPECT_EQ(forceZ(), 0.0f);
  ball->enabled = 1;
  // The push direction comes from the camera's heading, so without a camera there is no force.
  fCurrentCamera = nullptr;
  EXPECT_EQ(forceZ(), 0.0f);
  fCurrentCamera = &camera;
  _TFInputStick override[2] = {};
  override[0].strength = 1.0f;
  // The override replaces the controller's sticks: its strength of 1 gives the full 100, although
  // the pad still reads 0.11.
  ball->controllerOverride = override;
  EXPECT_NEAR(forceZ(), -100.0f, 1e-3f);
}

TEST_F(Roller, TheBallRollsWhileTheStickIsPushed) {
  loadWorld(std::string(kRemote) + "frame 1\nport 0 stick 0 1\nframe 31\nport 0 stick 0 0\n");
  // The stick is pushed for frames 1 to 30 and released for the last ten, so the speed checked
  // below is what the ball keeps while rolling on.
  for (int i = 0; i < 40; ++i) frame();
  EXPECT_LT(ball->currentTransform->position[2], -1.0f);
  float v[4];
  bcBodyGetVelocity(ball->body, v, BBODYAXES_WORLD);
  EXPECT_LT(v[2], 0.0f);
}

}  // namespace
}  // namespace players
