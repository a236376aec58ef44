// The player's input word, stick and facing from its controller's channels,
// the side-on camera's side, the recoil of a hit with its slope correction, a bounce's overlay and the
// laser's cooling.
#include <cmath>

#include "game/cameras/CCamera2_5D.h"
#include "game/core/CRevolutionController.h"
#include "game/core/GameNew.h"
#include "game/presentation/CPropCharacterAnimSystem.h"
#include "input/channelMap.h"
#include "kernel/maths/quaternion.h"
#include "simulation/body.h"
#include "simulation/nodes/player_controls.h"
#include "tests/support/player_world.h"

namespace player_world {
namespace {
const char* kRemote = "frame 0\nport 0 type nunchuk\n";

struct PlayerInputTest : PlayerWorldTest {
  void set(int channel, int32_t value, int32_t state) {
    _TBIInputChannel* c = snivvet->controller->Channel(channel);
    ASSERT_NE(c, nullptr) << channel;
    c->value = value;
    c->edge = state;
  }
  uint32_t word() {
    snivvet->inputWord = 0;
    snivvet->PlayerUpdate();
    return snivvet->inputWord;
  }
  void clearChannels() {
    for (int i = 0; i < snivvet->controller->channelCount; ++i) set(i, 0, 0);
  }
  /// Where a facing quaternion walks: its negated Z.
  static void walkOf(float* out, const float* q) { fPlayerForward(out, q, -1.0f); }
};

TEST_F(PlayerInputTest, TheInputWordByChannelValueAndState) {
  loadWorld(kRemote);
  struct Row {
    int channel;
    int32_t value, state;
    uint32_t word;
  };
  const Row rows[] = {
      {4, 1, 2, INPUT_JUMP_PRESSED | INPUT_JUMP_HELD},
      {4, 1, 1, INPUT_JUMP_HELD},
      {4, 0, 2, INPUT_JUMP_PRESSED},
      {6, 1, 2, INPUT_ATTACK_ACTIVE | INPUT_ATTACK_PRESSED | INPUT_ATTACK_HELD},
      {6, 0, 1, INPUT_ATTACK_ACTIVE},
      {6, 1, 0, INPUT_ATTACK_HELD},
      {5, 1, 2, INPUT_SPECIAL_PRESSED | INPUT_SPECIAL_HELD},
      {5, 0, 1, 0},
      {7, 1, 2, INPUT_BOUNCE_ACTIVE | INPUT_BOUNCE_PRESSED | INPUT_BOUNCE_HELD},
      {7, 0, 1, INPUT_BOUNCE_ACTIVE},
      {8, 1, 2, INPUT_ONE_PRESSED | INPUT_ONE_HELD},
      {8, 0, 1, 0},
      {10, 1, 2, INPUT_TWO_PRESSED},
      {10, 1, 1, 0},
      {6, -1, 0, INPUT_ATTACK_HELD},
      {4, 0, -1, 0},
      {2, 1, 2, 0},
      {3, 1, 2, 0},
      {9, 1, 2, 0},
      {11, 1, 2, 0},
      {12, 1, 2, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "channel " << r.channel << " value " << r.value << " state " << r.state);
    clearChannels();
    set(r.channel, r.value, r.state);
    EXPECT_EQ(word(), r.word);
  }
}

// A level whose controller has five channels: the buttons past them read nothing.
TEST_F(PlayerInputTest, AChannelBeyondTheLevelsSetReadsZero) {
  loadWorld(kRemote, MAINCHARACTER_ON_FOOT, players::padRecord());
  ASSERT_EQ(snivvet->controller->channelCount, 5);
  clearChannels();
  set(4, 1, 2);
  EXPECT_EQ(word(), INPUT_JUMP_PRESSED | INPUT_JUMP_HELD);
}

// A hole in the level's set reads nothing, and the other buttons still read.
TEST_F(PlayerInputTest, AMissingButtonChannelReadsZero) {
  loadWorld(kRemote);
  clearChannels();
  _TBIInputChannel** set = snivvet->controller->channels;
  _TBIInputChannel* const special = set[5];
  set[5] = nullptr;
  EXPECT_EQ(word(), 0u);
  special->value = 1;  // out of the set: not read
  special->edge = 2;
  EXPECT_EQ(word(), 0u);
  this->set(4, 1, 2);
  EXPECT_EQ(word(), INPUT_JUMP_PRESSED | INPUT_JUMP_HELD);
  set[5] = special;
  EXPECT_EQ(word(), INPUT_JUMP_PRESSED | INPUT_JUMP_HELD | INPUT_SPECIAL_PRESSED | INPUT_SPECIAL_HELD);
}

TEST_F(PlayerInputTest, InsideTheDeadZoneTheMagnitudeIsZeroAndTheFacingKept) {
  loadWorld(kRemote);
  clearChannels();
  bmVanillaQuatYRotation(snivvet->currentTransform->rotation, 1.0f);
  set(0, int32_t(0.09f * 32760.0f), 0);
  word();
  EXPECT_EQ(snivvet->stickMagnitude, 0.0f);
  float kept[4], facing[4];
  walkOf(kept, snivvet->currentTransform->rotation);
  walkOf(facing, snivvet->targetFacing);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(facing[k], kept[k], 1e-5f) << k;
  // Pushed fully away (no camera): magnitude 1, facing and walking along -z.
  set(0, 0, 0);
  set(1, 32760, 0);
  word();
  EXPECT_NEAR(snivvet->stickMagnitude, 1.0f, 1e-4f);
  walkOf(facing, snivvet->targetFacing);
  EXPECT_NEAR(facing[0], 0.0f, 1e-5f);
  EXPECT_NEAR(facing[2], -1.0f, 1e-5f);
  // Half way past the dead zone.
  set(1, int32_t(0.55f * 32760.0f), 0);
  word();
  EXPECT_NEAR(snivvet->stickMagnitude, 0.5f, 1e-3f);
}

TEST_F(PlayerInputTest, SplineTravelFoldsTheStickOntoX) {
  loadWorld(kRemote, MAINCHARACTER_SPLINE_TRAVEL);
  playerFrame();
  ASSERT_EQ(snivvet->gameType, MAINCHARACTER_SPLINE_TRAVEL);
  struct Row {
    float x, z;  // the stick as the player reads it
    float foldedX;
  };
  for (const Row& r : {Row{0.0f, 1.0f, 0.0f}, Row{0.6f, 0.8f, 0.6f}, Row{0.8f, 0.6f, 1.0f}, Row{-0.8f, 0.3f, -0.8544f}}) {
    SCOPED_TRACE(testing::Message() << r.x << ", " << r.z);
    clearChannels();
    set(0, int32_t(-r.x * 32760.0f), 0);
    set(1, int32_t(r.z * 32760.0f), 0);
    word();
    EXPECT_NEAR(snivvet->stick[0], r.foldedX, 1e-3f);
    EXPECT_EQ(snivvet->stick[2], 0.0f);
  }
}

// The side the player faces follows the stick's X; seen from the track's other side (the side-on camera's flag)
// it is the other way round.
TEST_F(PlayerInputTest, TheSideOnCamerasOtherSideTurnsTheSplineSideRound) {
  loadWorld(kRemote, MAINCHARACTER_SPLINE_TRAVEL);
  playerFrame();
  CCamera2_5D sideOn("SideOn", 0);
  CFCamera* const was = fCurrentCamera;
  struct Row {
    float x;
    bool otherSide, current;
    int side;
  };
  const Row rows[] = {{-0.8f, false, true, 1},  {0.8f, false, true, -1}, {-0.8f, true, true, -1},
                      {0.8f, true, true, 1},    {-0.8f, true, false, 1}, {0.0f, true, true, 7}};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.x << (r.otherSide ? " other side" : "") << (r.current ? "" : " not current"));
    sideOn.m_boOtherSide = r.otherSide;
    fCurrentCamera = r.current ? &sideOn : nullptr;
    snivvet->splineSide = 7;  // a still stick leaves it
    clearChannels();
    set(0, int32_t(-r.x * 32760.0f), 0);
    word();
    EXPECT_EQ(snivvet->splineSide, r.side);
  }
  fCurrentCamera = was;
}

// Each input frame the laser cools by the profile's rate (word 13) down to 0, and may fire again once below its
// release level (word 14).
TEST_F(PlayerInputTest, TheLaserCoolsByTheProfileAndIsReleasedBelowItsLevel) {
  loadWorld(kRemote);
  clearChannels();
  const float cooling = snivvet->ProfileWord(FLY_LASER_COOLING);
  const float release = snivvet->ProfileWord(FLY_OVERHEAT_RELEASE);
  ASSERT_GT(cooling, 0.0f);
  struct Row {
    float heat;
    float after;
    int overheated;
  };
  const Row rows[] = {{release + 2.0f * cooling, release + cooling, 1},
                      {release + 0.5f * cooling, release - 0.5f * cooling, 0},
                      {0.5f * cooling, 0.0f, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.heat);
    snivvet->flight.laserHeat = r.heat;
    snivvet->flight.overheated = 1;
    word();
    EXPECT_NEAR(snivvet->flight.laserHeat, r.after, 1e-4f);
    EXPECT_EQ(snivvet->flight.overheated, r.overheated);
  }
}

// A bounce off a springy prop plays the bounce's overlay as it lifts the player, blending out a punch that
// played over 0.2 s; a request of no speed does neither.
TEST_F(PlayerInputTest, ABounceRequestPlaysTheBounceOverlay) {
  loadWorld(kRemote);
  clearChannels();
  if (!snivvet->animSystem) snivvet->animSystem = GAME_NEW CPropCharacterAnimSystem(snivvet);
  constexpr EQMVOverlayAnimID kPunch = 5;
  for (float speed : {0.0f, 500.0f}) {
    SCOPED_TRACE(speed);
    snivvet->animSystem->active[MAINCHARACTER_BOUNCE_OVERLAY] = 0;
    snivvet->animSystem->OverlaySingleAnimFinalise(kPunch, 0.0f, 0.0f);
    snivvet->animSystem->active[kPunch] = 1;  // played, with no clip in the test's actor
    snivvet->bouncePending = 1;
    snivvet->bounceSpeed = speed;
    word();
    EXPECT_EQ(snivvet->animSystem->IsOverlayAnimActive(MAINCHARACTER_BOUNCE_OVERLAY), speed > 0.0f ? 1 : 0);
    EXPECT_EQ(snivvet->animSystem->fadeTime[kPunch], speed > 0.0f ? 0.2f : 0.0f);
    EXPECT_EQ(snivvet->animSystem->fadeTime[MAINCHARACTER_BOUNCE_OVERLAY], 0.0f) << "its own overlay plays on";
    EXPECT_EQ(snivvet->bouncePending, 0);
    if (speed > 0.0f) {
      EXPECT_EQ(snivvet->body->velocity[1], speed);
    }
  }
}

// The hop: 690 per second on the ground, a fifth of it in the air; a source right on the player pushes it along
// its facing, the push tilted up by 2 in 1 and 35 per 60th long.
TEST_F(PlayerInputTest, TheRecoilHopsAndPushesAwayFromItsSource) {
  loadWorld(kRemote);
  clearChannels();
  for (bool grounded : {true, false}) {
    SCOPED_TRACE(grounded);
    ground(grounded);
    snivvet->recoilActive = 1;
    snivvet->recoilTime = 0.0f;
    for (int k = 0; k < 3; ++k) snivvet->recoilSource[k] = snivvet->currentTransform->position[k];
    word();
    EXPECT_NEAR(snivvet->body->velocity[1], grounded ? 690.0f : 138.0f, 1e-3f);
    const float* push = snivvet->character->extraVelocity;
    EXPECT_NEAR(push[0], 0.0f, 1e-3f);
    EXPECT_NEAR(push[2], -60.0f * 35.0f / std::sqrt(5.0f), 1e-2f);
    EXPECT_EQ(snivvet->character->extraDecay, 0.07f);
    // It lasts a quarter of a second.
    for (int f = 0; f < 15; ++f) word();
    EXPECT_EQ(snivvet->recoilActive, 0);
  }
}
// On the ground the push also carries the body along minus the ground normal by how far past square the line
// from the contact to the body leans (all of it a quarter turn further on); on flat ground or in the air, none.
TEST_F(PlayerInputTest, TheRecoilOnTheGroundAddsTheSlopeCorrectionToThePush) {
  loadWorld(kRemote);
  clearChannels();
  struct Row {
    bool grounded;
    float fromContact[3];  // the body's position less the contact point
    float correction;      // its amount along minus the normal (0, 1, 0)
  };
  const float lean = std::tan(0.5f * 0.78539816f);  // 22.5 degrees below square
  const Row rows[] = {{true, {0.0f, 40.0f, 0.0f}, 0.0f},  {true, {40.0f, 0.0f, 0.0f}, 0.0f},
                      {true, {1.0f, -lean, 0.0f}, 0.5f},  {true, {40.0f, -40.0f, 0.0f}, 1.0f},
                      {true, {0.0f, -40.0f, 0.0f}, 1.0f}, {false, {40.0f, -40.0f, 0.0f}, 0.0f}};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << (r.grounded ? "grounded " : "in the air ") << r.fromContact[0] << ", "
                                    << r.fromContact[1]);
    ground(r.grounded);
    TFSimObjectCharacter* ch = snivvet->character;
    for (int k = 0; k < 3; ++k) ch->groundPoint[k] = snivvet->body->position[k] - r.fromContact[k];
    ch->characterFlags |= FSIMCHAR_RIDING;
    snivvet->recoilActive = 1;
    snivvet->recoilTime = 0.0f;
    for (int k = 0; k < 3; ++k) snivvet->recoilSource[k] = snivvet->currentTransform->position[k];
    word();
    const float* extra = ch->extraVelocity;
    EXPECT_NEAR(extra[0], 0.0f, 1e-3f);
    EXPECT_NEAR(extra[1], -r.correction, 1e-4f);
    EXPECT_NEAR(extra[2], -60.0f * 35.0f / std::sqrt(5.0f), 1e-2f);
    EXPECT_EQ((ch->characterFlags & FSIMCHAR_RIDING) != 0, !r.grounded);
    for (int f = 0; f < 16; ++f) word();
  }
}

// The remote's newest sample between -5.57 and -3.9, the nunchuk's mean sideways within the angle and forward
// beyond 1.5: a sprint, after the cool-down; a fresh press of channel 6 always.
TEST_F(PlayerInputTest, SprintTestRevolutionOverRemoteSamples) {
  loadWorld(kRemote);
  start();
  CRevolutionController& remote = CRevolutionController::ms_Controllers[snivvet->controller->pad];
  struct Row {
    float b, ax, az;
    int gameType;
    int sprint;
  };
  const Row rows[] = {
      {-4.5f, 0.2f, 2.0f, MAINCHARACTER_ON_FOOT, 1},  {-3.9f, 0.2f, 2.0f, MAINCHARACTER_ON_FOOT, 0},
      {-5.57f, 0.2f, 2.0f, MAINCHARACTER_ON_FOOT, 0}, {-3.91f, 0.2f, 2.0f, MAINCHARACTER_ON_FOOT, 1},
      {-4.5f, 0.2f, 1.5f, MAINCHARACTER_ON_FOOT, 0},  {-4.5f, 0.2f, -1.6f, MAINCHARACTER_ON_FOOT, 1},
      {-4.5f, 1.9f, 2.0f, MAINCHARACTER_ON_FOOT, 0},  {-4.5f, 0.2f, 2.0f, MAINCHARACTER_SPLINE_TRAVEL, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.b << " " << r.ax << " " << r.az << " type " << r.gameType);
    for (auto& slot : remote.history) slot[1] = _TBIGCRevPadAccel{r.ax, 0.0f, r.az, 0.0f, 0.0f, 0.0f};
    remote.history[remote.head][0].x = r.b;
    snivvet->gameType = r.gameType;
    snivvet->inputWord = 0;
    snivvet->sprintCooldown = 0.0f;
    EXPECT_EQ(snivvet->SprintTestRevolution(), r.sprint);
  }
  // The cool-down holds the test back, the fresh press does not wait for the remote.
  snivvet->gameType = MAINCHARACTER_ON_FOOT;
  snivvet->sprintCooldown = 0.25f;
  EXPECT_EQ(snivvet->SprintTestRevolution(), 0);
  remote.history[remote.head][0].x = 0.0f;
  snivvet->sprintCooldown = 0.0f;
  snivvet->inputWord = INPUT_ATTACK_PRESSED;
  EXPECT_EQ(snivvet->SprintTestRevolution(), 1);
}
}  // namespace
}  // namespace player_world
