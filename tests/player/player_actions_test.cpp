// The player's script actions read from a script and run: the hide request
// from a byte (256 keeps 0 and shows the player), the shooting switch widened
// with its sign, an invulnerability ended by a time of 0 at the next update,
// the laser restarted while it runs and refused without a first target, and
// the side-on skid; without a first player each does nothing. The asteroid
// character shuts down as a plain character.
#include <string>
#include <vector>

#include "game/player/CPropAsteroidCharacter.h"
#include "game/script/fPlayerVerbs.h"
#include "tests/support/player_world.h"
#include "tests/world/world_fixture.h"
#include "tools/world_writer_verbs.h"

namespace player_world {
namespace {
const char* kRemote = "frame 0\nport 0 type nunchuk\n";

/// The action read from the script in both encodings, each run once.
template <class Verb>
std::string runParsed(const tools::WorldScriptWriter& w, int (*action)(CFFunctionActionParms*)) {
  std::string log;
  for (const std::vector<uint8_t>& bytes : bothEncodings(w)) {
    ScriptParser s(bytes);
    Verb verb;
    verb.Parse(&s.parser);
    log += LogOf([&] { action(&verb); });
  }
  return log;
}

struct PlayerActions : PlayerWorldTest {
  void SetUp() override {
    PlayerWorldTest::SetUp();
    loadWorld(kRemote);
    start();
  }
};

// The hide byte is signed: 0 shows the player once; 1, -1 and either end of the byte keep it hidden.
TEST_F(PlayerActions, HideTakesASignedByte) {
  const struct {
    int32_t value, request;
  } cases[] = {{1, 1}, {0, -1}, {127, 1}, {0, -1}, {-1, 1}, {-128, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    tools::WorldScriptWriter w;
    w.integer(c.value);
    EXPECT_EQ(runParsed<CFHidePlayer>(w, HidePlayer), "");
    EXPECT_EQ(snivvet->hideRequest, c.request);
  }
  snivvet->UpdateFlashState();
  EXPECT_EQ(snivvet->nodeFlags & FNODE_SHOWN, 0u);
  EXPECT_EQ(snivvet->hideRequest, 1);
  tools::WorldScriptWriter show;
  show.integer(0);
  runParsed<CFHidePlayer>(show, HidePlayer);
  snivvet->UpdateFlashState();
  EXPECT_NE(snivvet->nodeFlags & FNODE_SHOWN, 0u);
  EXPECT_EQ(snivvet->hideRequest, 0);
}

// Shooting takes the byte with its sign; the skid its direction and speed.
TEST_F(PlayerActions, ShootingAndSkidTakeTheirValues) {
  tools::WorldScriptWriter w;
  w.integer(-128);
  runParsed<CFEnableShooting>(w, EnableShooting);
  EXPECT_EQ(snivvet->flight.shootingEnabled, -128);
  tools::WorldScriptWriter skid;
  skid.integer(1).real(-120.0f);
  runParsed<CFSet2_5DSkid>(skid, Set2_5DSkid);
  EXPECT_EQ(snivvet->splineTravel.skidSpeed, -120.0f);
  EXPECT_EQ(snivvet->splineTravel.skidTargetBlend, 1.0f);
}

// A time of 0 ends a running invulnerability: the next update sees no flash time and the player can be hurt.
TEST_F(PlayerActions, InvulnerabilityOfNoTimeEndsAtTheNextUpdate) {
  tools::WorldScriptWriter w;
  w.real(3.0f).integer(0);
  runParsed<CFMakeInvulnerable>(w, MakeInvulnerable);
  EXPECT_EQ(snivvet->flashTime, 3.0f);
  EXPECT_EQ(snivvet->flashMode, 0);
  const float health = snivvet->health;
  snivvet->Hit(QMVHIT_DAMAGE, nullptr, nullptr, nullptr, 1.0f);
  EXPECT_EQ(snivvet->health, health);
  tools::WorldScriptWriter end;
  end.real(0.0f).integer(1);
  runParsed<CFMakeInvulnerable>(end, MakeInvulnerable);
  playerFrame();
  EXPECT_EQ(snivvet->flashTime, 0.0f);
  snivvet->Hit(QMVHIT_DAMAGE, nullptr, nullptr, nullptr, 1.0f);
  EXPECT_EQ(snivvet->health, health - 1.0f);
}

// A laser started while one runs restarts: running time 0, the new duration and nodes. Without a first target
// the action is refused, logged, and the running laser is left as it was.
TEST_F(PlayerActions, TheLaserRestartsAndNeedsAFirstTarget) {
  CFWorldNode* pad = world->FindNode("Pad", nullptr, 0);
  ASSERT_NE(pad, nullptr);
  CFStartPlayerLaser laser;
  laser.parameters = {30.0f, {0, pad, nullptr}, {0, nullptr, nullptr}, 2.0f, {0, snivvet, nullptr}};
  EXPECT_EQ(LogOf([&] { StartPlayerLaser(&laser); }), "");
  snivvet->flight.laser.runningTime = 1.5f;
  laser.parameters.duration = 4.0f;
  laser.parameters.secondTarget.node = snivvet;
  StartPlayerLaser(&laser);
  const TPlayerLaser& l = snivvet->flight.laser;
  EXPECT_EQ(l.active, 1);
  EXPECT_EQ(l.runningTime, 0.0f);
  EXPECT_EQ(l.duration, 4.0f);
  EXPECT_EQ(l.angle, 30.0f);
  EXPECT_EQ(l.firstTarget, pad);
  EXPECT_EQ(l.secondTarget, snivvet);
  EXPECT_EQ(l.source, snivvet);
  snivvet->flight.laser.runningTime = 1.0f;
  laser.parameters.firstTarget.node = nullptr;
  const std::string log = LogOf([&] { StartPlayerLaser(&laser); });
  EXPECT_NE(log.find("StartPlayerLaser: ERROR - the first target names no node; the laser is not started\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(l.runningTime, 1.0f);
  EXPECT_EQ(l.firstTarget, pad);
}

// Without a first player every action does nothing.
TEST_F(PlayerActions, WithoutAFirstPlayerNothingHappens) {
  for (CFWorldNode*& slot : g_globalData.m_apxPlayers) slot = nullptr;
  const int32_t hide = snivvet->hideRequest, shooting = snivvet->flight.shootingEnabled;
  const float flash = snivvet->flashTime, skid = snivvet->splineTravel.skidSpeed;
  CFHidePlayer h;
  h.parameters.value = 1;
  CFEnableShooting e;
  e.parameters.value = 1;
  CFMakeInvulnerable m;
  m.parameters = {9.0f, 1};
  CFStartPlayerLaser l;
  l.parameters.firstTarget.node = snivvet;
  CFSet2_5DSkid s;
  s.parameters = {1, 50.0f};
  const std::string log = LogOf([&] {
    HidePlayer(&h);
    EnableShooting(&e);
    MakeInvulnerable(&m);
    StartPlayerLaser(&l);
    Set2_5DSkid(&s);
  });
  EXPECT_EQ(log, "");
  EXPECT_EQ(snivvet->hideRequest, hide);
  EXPECT_EQ(snivvet->flight.shootingEnabled, shooting);
  EXPECT_EQ(snivvet->flashTime, flash);
  EXPECT_EQ(snivvet->flight.laser.active, 0);
  EXPECT_EQ(snivvet->splineTravel.skidSpeed, skid);
}

// The asteroid character is made by its own factory and goes through the character's shutdown passes.
TEST_F(PlayerActions, TheAsteroidCharacterIsAPlainCharacter) {
  TFNodeFactory factory = gBuiltNodeFactory("CPropAsteroidCharacter");
  ASSERT_NE(factory, nullptr);
  CFWorldNode* node = factory();
  auto* rock = dynamic_cast<CPropAsteroidCharacter*>(node);
  ASSERT_NE(rock, nullptr);
  EXPECT_EQ(rock->GetType(), QMVPROPTYPE_PROPBASE);
  rock->PreShutdown(fLastShutdownPassNumber);
  EXPECT_EQ(rock->expression, nullptr);
  EXPECT_EQ(rock->animSystem, nullptr);
  delete rock;
}
}  // namespace
}  // namespace player_world
