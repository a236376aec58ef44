// Power generators, windmills and hit chargers: the power store and its
// run-down, full power once, the power-up camera's hold, the windmill's
// puffs, drag and sail sound, the charger's masked hits, sounds and glow,
// the four power conditions, and the save words.
#include <gtest/gtest.h>

#include <cmath>

#include "game/core/CSFXManager.h"
#include "game/entityclasses/props/CECMechanismClasses.h"
#include "game/entityclasses/props/CECCharacter.h"
#include "game/player/CPropMainCharacter.h"
#include "game/props/CPropHitCharger.h"
#include "game/props/CPropWindmill.h"
#include "game/script/conditions/fConditionVerbs.h"
#include "tests/props/mover_fixture.h"
#include "tests/support/hit_driver.h"
#include "world/fSaveStream.h"

namespace {
using movers::crcOf;

// Parameters for a gate that travels 100 units along Y and nothing else that a test asks for. It
// stands as the driven object named "Gate", so a mover's effect shows in the gate's movement
// speed.
TECMotionControlledObjectParameters rising() {
  TECMotionControlledObjectParameters p = movers::motionDefaults();
  p.m_bTranslates = 1;
  p.m_vTranslationOffset[1] = 100.0f;
  p.m_fTranslationSpeedScale = 0.01f;
  p.m_fTranslationSmoothing = 1.0f;
  return p;
}
// Returns a copy of the class's parameter block as it stands, so a test may edit its fields
// without touching the class. Nothing checks the cast: Block has to be the parameter layout of
// that id, and the class has to be a described one. With the wrong pair the fields would be read
// from unrelated bytes.
template <class Block>
Block defaultsOf(EFEntityClassId id) {
  return *reinterpret_cast<Block*>(static_cast<CECDescribedEntityClass*>(fGlobalEntityClasses[id])->Parameters());
}
// Passing null gives a control object CRC of 0 instead of hashing a null string. The movement
// scale is set to 1 so that the generator's own fraction is what reaches the gate.
TECPowerGeneratorParameters generator(const char* drives = "Gate") {
  TECPowerGeneratorParameters g = defaultsOf<TECPowerGeneratorParameters>(FENTCLASS_POWERGENERATOR);
  g.mover.m_pControlObject1.crc = drives ? crcOf(drives) : 0;
  g.mover.m_fMovementScale = 1.0f;
  return g;
}
// The parameter blocks nest: a windmill holds a generator, which holds a mover. The driven object
// is therefore named two levels down.
TECWindmillParameters windmill() {
  TECWindmillParameters w = defaultsOf<TECWindmillParameters>(FENTCLASS_WINDMILL);
  w.generator.mover.m_pControlObject1.crc = crcOf("Gate");
  w.m_uSpinSoundCRC = crcOf("sails");
  return w;
}
TECHitChargerParameters charger() {
  TECHitChargerParameters h = defaultsOf<TECHitChargerParameters>(FENTCLASS_HITCHARGER);
  // A charger takes hits only under this operation method. OnlyMaskedKindsChargeAndNotOnceFull
  // sets it to 0 to show that the same hit then adds no power.
  h.generator.mover.m_nOperationMethod = OBJECTMOVER_METHOD_HITS;
  h.generator.mover.m_pControlObject1.crc = crcOf("Gate");
  // One unit of power per unit of hit strength, and no run-down, so a test can read the stored
  // power straight from the strengths it sent.
  h.generator.m_fPowerPerInput = 1.0f;
  h.generator.m_nPowerDecayMode = POWERGENERATOR_DECAY_KEEP;
  // The mask counts hit kinds from the top bit down: kind 0 would be 0x80000000, kind 1
  // 0x40000000, kind 2 0x20000000. Only the bounce kind is set here, so an attack must be ignored.
  h.m_uChargeHitMask = 0x80000000u >> QMVHIT_BOUNCE;
  h.m_uChargingSoundCRC = crcOf("charging");
  h.m_uChargedSoundCRC = crcOf("charged");
  return h;
}
// The class name in each of these three builders must match a name registered in SetUp, and the
// descriptor must fit the parameter block. The differing Z values (-50, -80, -110) keep the three
// mechanisms apart in one world.
tools::WorldNode generatorNode(const char* name, const TECPowerGeneratorParameters& p) {
  return movers::mechanismNode(name, "CPropPowerGenerator", fPowerGeneratorDescriptor, p, 0.0f, 0.0f, -50.0f);
}
tools::WorldNode windmillNode(const char* name, const TECWindmillParameters& p) {
  return movers::mechanismNode(name, "CPropWindmill", fWindmillDescriptor, p, 0.0f, 0.0f, -80.0f);
}
tools::WorldNode chargerNode(const char* name, const TECHitChargerParameters& p) {
  return movers::mechanismNode(name, "CPropHitCharger", fHitChargerDescriptor, p, 0.0f, 0.0f, -110.0f);
}

// Adds the three mechanism classes and a sound manager to the mover world. The sound manager's
// counters and last-sound CRCs are how the tests observe sounds without hearing them.
struct PowerTest : movers::MoverTest {
  void SetUp() override {
    MoverTest::SetUp();
    // The factories have to be known before loadNodes runs, since the nodes carry only a class
    // name.
    for (const char* name : {"CPropPowerGenerator", "CPropWindmill", "CPropHitCharger"})
      frRegisterNodeFactory(name, gBuiltNodeFactory(name));
    // Needs the game object, so it comes after the base SetUp.
    sfx = new CSFXManager(game);
    game->m_pxSFXManager = sfx;
  }
  void TearDown() override {
    // Reverse order of SetUp: the game lets go of the manager before it is deleted, so the base
    // teardown cannot reach a freed one.
    game->m_pxSFXManager = nullptr;
    delete sfx;
    MoverTest::TearDown();
  }
  // These lookups go by node name and give the node as its mechanism class. Tests assert that the
  // result is not null before they rely on it.
  CPropPowerGenerator* power(const char* name) { return gPowerGeneratorOf(node(name)); }
  CPropWindmill* mill(const char* name) { return gWindmillOf(node(name)); }
  CPropHitCharger* hitCharger(const char* name) { return gHitChargerOf(node(name)); }
  /// A puff whose force vector has this length.
  static int puff(CPropBase* p, float force) {
    // The whole force lies on Z, so the vector's length is the force itself.
    float v[4] = {0.0f, 0.0f, force, 1.0f};
    return p->Hit(QMVHIT_BLOW, nullptr, v, nullptr, 1.0f);
  }
  CSFXManager* sfx = nullptr;
};
}  // namespace

TEST_F(PowerTest, AStillWindmillsFirstPuffStartsSlowlyAndLaterPuffsMultiplyAtMostByAGust) {
  TECWindmillParameters w = windmill();
  // With this factor the force divided by 1000 is the multiplier: 2000 gives 2, 1030 gives 1.03
  // and 500 gives 0.5. The gust limit then cuts the 2 to 1.05, while the spin limit below cuts
  // 0.49 x 1.05 = 0.5145 to 0.5.
  w.m_fGustFactor = 0.001f;
  w.m_fMaxSpin = 0.5f;
  loadNodes({movers::gateNode("Gate", rising()), windmillNode("Mill", w)});
  CPropWindmill* m = mill("Mill");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->GetType(), QMVPROPTYPE_OBJECTMOVER);
  struct Case {
    float before, force, after;
  };
  const Case cases[] = {
      {0.0f, 0.1f, 0.001f},        // any first puff
      {0.0f, 100000.0f, 0.001f},   // however strong
      {0.2f, 2000.0f, 0.21f},      // f x gust 2: at most 1.05
      {0.2f, 1030.0f, 0.206f},     // 1.03
      {0.2f, 500.0f, 0.1f},        // 0.5 slows the sails
      {0.49f, 100000.0f, 0.5f},    // capped
  };
  for (const Case& c : cases) {
    // Both fields are set by hand so that the rows do not depend on each other. Clearing m_bPuffed
    // lets the check below see that this very puff set it.
    m->m_fSpin = c.before;
    m->m_bPuffed = 0;
    EXPECT_EQ(puff(m, c.force), 0);
    EXPECT_NEAR(m->m_fSpin, c.after, 1e-6f) << c.before << " " << c.force;
    EXPECT_EQ(m->m_bPuffed, 1);
  }
  // The first puff started the sail sound, silent.
  EXPECT_EQ(sfx->m_nAdvancedSounds, 1);
  // Six puffs, two of them from a standstill, leave the count at one, so the sail sound is started
  // once and not again by a later first puff.
  EXPECT_EQ(sfx->m_unLastAdvancedSound, crcOf("sails"));
  // Another kind does nothing.
  m->m_fSpin = 0.2f;
  float v[4] = {0.0f, 0.0f, 5000.0f, 1.0f};
  // As a puff this force would raise 0.2 to 0.21, so an unchanged spin shows that the hit kind was
  // refused.
  m->Hit(QMVHIT_ATTACK, nullptr, v, nullptr, 1.0f);
  EXPECT_FLOAT_EQ(m->m_fSpin, 0.2f);
}

TEST_F(PowerTest, TheSailsTurnWorkTheMillAndSlowByDragBetweenPuffs) {
  TECWindmillParameters w = windmill();
  // Drag is the share of spin lost in an update without a puff: 0.4 x (1 - 0.5) = 0.2.
  w.m_fSpinDrag = 0.5f;
  w.m_fSpinThreshold = 0.1f;
  w.m_fSpinToInput = 1.0f;
  w.m_nSpinAxis = 1;
  w.m_bReverseSpin = 0;
  loadNodes({movers::gateNode("Gate", rising()), windmillNode("Mill", w)});
  CPropWindmill* m = mill("Mill");
  m->m_fSpin = 0.4f;
  // The order inside the update matters here. The sails turn by the spin they came in with, 0.4,
  // and drag is taken afterwards; the quaternion check would see sin(0.1) if drag came first.
  m->Update();
  EXPECT_FLOAT_EQ(m->m_fSpin, 0.2f);  // not puffed: drag
  EXPECT_GT(m->m_fPower, 0.0f);        // above the threshold it worked itself
  // An update may put the new pose in nextTransform. The current transform holds it only when
  // there is no next one.
  const float* q = (m->nextTransform ? m->nextTransform : m->currentTransform)->rotation;
  EXPECT_NEAR(q[1], std::sin(0.2f), 1e-5f);  // 0.4 rad about Y
  // Halved by drag this is 0.0075, under the 0.01 limit, so it snaps to exactly 0 instead of
  // shrinking for ever.
  m->m_fSpin = 0.015f;
  m->Update();
  EXPECT_EQ(m->m_fSpin, 0.0f);  // below 0.01 the sails stop
  m->m_fSpin = 0.3f;
  // The gust factor is the class default here. The spin of 0.3 expected below requires that
  // default to turn a force of 1000 into a multiplier of 1.
  puff(m, 1000.0f);
  m->Update();
  EXPECT_FLOAT_EQ(m->m_fSpin, 0.3f);  // puffed this frame: no drag
  // The update uses up the puff mark, so the next frame without a puff drags again.
  EXPECT_EQ(m->m_bPuffed, 0);
}

TEST_F(PowerTest, TheSailSoundRisesAnOctaveADoublingClampedAndSwellsToFullAtTheReference) {
  TECWindmillParameters w = windmill();
  // The reference is the spin at which the pitch is 0 and the volume full; the rows below are all
  // measured against it.
  w.m_fSpinSoundReference = 0.2f;
  loadNodes({movers::gateNode("Gate", rising()), windmillNode("Mill", w)});
  CPropWindmill* m = mill("Mill");
  struct Case {
    float spin, pitch;
    int volume;
  };
  // The rows follow pitch = 12 x (spin / 0.2 - 1), cut at 18: 0.1 gives -6, 0.4 gives 12, and 0.6
  // would give 24 but stops at 18. Volume is 255 x spin / 0.2, cut at 255 with the fraction
  // dropped: 0.1 gives 127.5, so 127, and 0.001 gives 1.275, so 1.
  const Case cases[] = {{0.2f, 0.0f, 255}, {0.4f, 12.0f, 255}, {0.1f, -6.0f, 127}, {0.6f, 18.0f, 255},
                        {1.0f, 18.0f, 255}, {0.001f, -11.94f, 1}, {0.0f, -12.0f, 0}};
  for (const Case& c : cases) {
    m->m_fSpin = c.spin;
    EXPECT_NEAR(m->SpinPitch(), c.pitch, 1e-4f) << c.spin;
    EXPECT_EQ(m->SpinVolume(), c.volume) << c.spin;
  }
  // Raises the lower pitch limit by writing over the loaded class, which the mill reads live. A
  // spin of 0.1 would give -6 and is now held at -3.
  w.m_fSpinPitchMin = -3.0f;
  *m->m_pWindmillClass = w;
  m->m_fSpin = 0.1f;
  EXPECT_FLOAT_EQ(m->SpinPitch(), -3.0f);
}

TEST_F(PowerTest, AGeneratorThatDoesNotStayFullDropsToNothingYetStaysCompleteAndRunsItsListOnce) {
  TECPowerGeneratorParameters g = generator();
  g.m_fMaxPower = 10.0f;
  // Three workings of 4 reach 4, 8 and then 12, which is cut to the maximum of 10. Keeping the
  // power between updates makes these sums exact.
  g.m_fPowerPerInput = 4.0f;
  g.m_nPowerDecayMode = POWERGENERATOR_DECAY_KEEP;
  g.mover.m_bLockWhenComplete = 1;
  tools::WorldNode flag;
  flag.name = "Flag";
  loadNodes({movers::gateNode("Gate", rising()), generatorNode("Gen", g)}, {flag});
  CPropPowerGenerator* gen = power("Gen");
  ASSERT_NE(gen, nullptr);
  // The list is hung on the class after loading. Action number 5 shows up as bit 5 of the flag
  // node, 0x20, which is what the checks below look for.
  gen->m_pGeneratorClass->m_pFullPowerActions = flagList("Flag", {5});
  // Short of full, working it turns the crank and does not complete it.
  gen->OperateEx(1.0f);
  gen->Update();
  EXPECT_FLOAT_EQ(gen->m_fPower, 4.0f);
  EXPECT_EQ(gen->m_bCompleted, 0);
  EXPECT_GT(gen->m_fCrankPosition, 0.0f);
  gen->OperateEx(1.0f);
  gen->Update();
  EXPECT_EQ(gen->m_bCompleted, 0);
  gen->OperateEx(1.0f);  // 12, capped at 10
  EXPECT_FLOAT_EQ(gen->m_fPower, 10.0f);
  gen->Update();
  // Reaching full is handled in the update, not in OperateEx: the power is still 10 before it and
  // 0 after it, while the end and completion marks stay set.
  EXPECT_EQ(gen->m_fPower, 0.0f);
  EXPECT_EQ(gen->m_bAllAtEnd, 1);
  EXPECT_EQ(gen->m_bCompleted, 1);
  EXPECT_EQ(gen->m_bFullPowerDone, 1);
  EXPECT_TRUE(node("Flag")->nodeFlags & 0x20u);
  // Cleared by hand, so that a second run of the list would be visible.
  node("Flag")->nodeFlags &= ~0x20u;
  gen->m_fPower = 10.0f;  // full again: no second run
  gen->Update();
  EXPECT_FALSE(node("Flag")->nodeFlags & 0x20u);
  EXPECT_EQ(gen->m_bCompleted, 1);
  // Staying full keeps the maximum.
  gen->m_pGeneratorClass->m_bStayAtFullPower = 1;
  // The class flag is read live, so the same generator can now be filled again and must hold its
  // 10.
  gen->m_fPower = 10.0f;
  gen->Update();
  EXPECT_FLOAT_EQ(gen->m_fPower, 10.0f);
}

TEST_F(PowerTest, RunDownByModeOnlyWhileNotWorkedAndPerFrame) {
  struct Case {
    int32_t mode;
    float after;
  };
  // The rate row loses 0.5 in one update. The last row's mode, 7, is none of the named ones and
  // behaves like keeping.
  const Case cases[] = {{POWERGENERATOR_DECAY_KEEP, 5.0f}, {POWERGENERATOR_DECAY_RATE, 4.5f},
                        {POWERGENERATOR_DECAY_DROP, 0.0f}, {7, 5.0f}};
  std::vector<tools::WorldNode> nodes = {movers::gateNode("Gate", rising())};
  const char* names[] = {"Keep", "Rate", "Drop", "Other"};
  for (int i = 0; i < 4; ++i) {
    TECPowerGeneratorParameters g = generator();
    g.m_nPowerDecayMode = cases[i].mode;
    g.m_fPowerDecayRate = 0.5f;
    nodes.push_back(generatorNode(names[i], g));
  }
  loadNodes(nodes);
  // Twice a sixtieth. A rate scaled by time would not give the same 4.5 for both frame lengths; a
  // charger, by contrast, loses its rate per second.
  CFSystem::deltaTSeconds = 1.0f / 30.0f;  // a long frame takes no more
  for (int i = 0; i < 4; ++i) {
    CPropPowerGenerator* gen = power(names[i]);
    gen->m_fPower = 5.0f;
    gen->Update();
    EXPECT_FLOAT_EQ(gen->m_fPower, cases[i].after) << names[i];
    // The shared fraction is refreshed after the run-down: 4.5 out of the default maximum of 100
    // is 0.045.
    EXPECT_FLOAT_EQ(CPropPowerGenerator::ms_fPowerGenerated, i == 1 ? 0.045f : CPropPowerGenerator::ms_fPowerGenerated);
    // Worked this frame: nothing runs down.
    gen->m_fPower = 5.0f;
    // An input of 0 adds no power but still counts as being worked, which holds off the run-down
    // in the next update, even in drop mode.
    gen->Operate(0.0f, 1.0f);
    gen->Update();
    EXPECT_FLOAT_EQ(gen->m_fPower, 5.0f) << names[i];
  }
}

TEST_F(PowerTest, ThePowerUpCameraStaysTwoSecondsAfterTheLastPowerUp) {
  TECPowerGeneratorParameters g = generator();
  g.mover.m_bSwitchCamera = 1;
  g.m_nPowerDecayMode = POWERGENERATOR_DECAY_KEEP;
  tools::WorldNode flag;
  flag.name = "Flag";
  loadNodes({movers::gateNode("Gate", rising()), generatorNode("Gen", g)}, {flag});
  CPropPowerGenerator* gen = power("Gen");
  // Start and stop actions set different bits, 5 (0x20) and 6 (0x40), so the beginning and end of
  // the camera hold can be told apart.
  gen->m_pMoverClass->m_pStartActions = flagList("Flag", {5});
  gen->m_pMoverClass->m_pStopActions = flagList("Flag", {6});
  gen->Operate(0.01f, 1.0f);
  EXPECT_EQ(gen->m_bCameraActive, 1);
  EXPECT_TRUE(node("Flag")->nodeFlags & 0x20u);
  // One second of the hold passes. Without the renewal below only about 60 frames would be left.
  for (int f = 0; f < 60; ++f) gen->Update();
  gen->Operate(0.01f, 1.0f);  // renewed: two seconds from here
  EXPECT_FLOAT_EQ(gen->m_fCameraTimer, POWERGENERATOR_CAMERA_HOLD);
  int frames = 0;
  // The frame bound ends the test with a failure instead of a hang if the camera never lets go.
  while (gen->m_bCameraActive && frames < 500) {
    gen->Update();
    ++frames;
  }
  // Two seconds at sixty frames a second, counted from the second Operate. One frame of slack
  // allows for rounding in the timer's steps.
  EXPECT_NEAR(frames, 120, 1);
  EXPECT_TRUE(node("Flag")->nodeFlags & 0x40u);
}

TEST_F(PowerTest, AMaximumOfNothingIsFullAtOnceAndItsFractionIsOne) {
  for (float maximum : {0.0f, -5.0f}) {
    SCOPED_TRACE(maximum);
    TECPowerGeneratorParameters g = generator();
    g.m_fMaxPower = maximum;
    TECHitChargerParameters h = charger();
    h.generator.m_fMaxPower = maximum;
    h.m_bStayCharged = 1;
    loadNodes({movers::gateNode("Gate", rising()), generatorNode("Gen", g), chargerNode("Charger", h)});
    // Loading such a maximum is allowed but must leave a warning in the log.
    EXPECT_NE(log.find("CPropPowerGenerator: WARNING - node"), std::string::npos) << log;
    CPropPowerGenerator* gen = power("Gen");
    // No work has been done, yet the first update finds the generator full: stored power of 0
    // already reaches a maximum of 0 or less.
    gen->Update();
    EXPECT_EQ(gen->m_bAllAtEnd, 1);
    // The fraction must be exactly 1 here; dividing the power by a maximum of 0 would not give a
    // usable number.
    EXPECT_EQ(gen->PowerFraction(), 1.0f);
    gen->PoweringUp();
    EXPECT_EQ(CPropPowerGenerator::ms_fPowerGenerated, 1.0f);
    CPropHitCharger* c = hitCharger("Charger");
    c->Hit(QMVHIT_BOUNCE, nullptr, nullptr, nullptr, 1.0f);
    EXPECT_EQ(c->m_bFullyCharged, 1);
    // The next maximum needs a fresh world with the same node names. Calling the pair in this
    // order stays balanced, because gtest tears down the last SetUp itself.
    TearDown();
    SetUp();
  }
}

// Conditions answer for their own classes only; nodes of other classes, or none, answer 0.
TEST_F(PowerTest, ThePowerConditionsReadTheirOwnClassesOnly) {
  TECPowerGeneratorParameters g = generator();
  g.m_bStayAtFullPower = 1;
  g.m_nPowerDecayMode = POWERGENERATOR_DECAY_KEEP;
  TECHitChargerParameters h = charger();
  h.m_bStayCharged = 1;
  h.generator.m_fMaxPower = 5.0f;
  loadNodes({movers::gateNode("Gate", rising()), generatorNode("Gen", g), windmillNode("Mill", windmill()),
             chargerNode("Charger", h), movers::crankNode("Crank", movers::moverDefaults())});
  // Setting the power alone does not mark the generator as finished; the update that follows sets
  // m_bAllAtEnd.
  power("Gen")->m_fPower = g.m_fMaxPower;
  power("Gen")->Update();
  ASSERT_EQ(power("Gen")->m_bAllAtEnd, 1);
  // Exactly the threshold asked for below, so the expected 1 shows that equal counts as enough.
  // The 50.5 at the end must then answer 0.
  mill("Mill")->m_fPower = 50.0f;
  hitCharger("Charger")->Hit(QMVHIT_BOUNCE, nullptr, nullptr, nullptr, 5.0f);
  hitCharger("Charger")->Update();
  ASSERT_EQ(hitCharger("Charger")->m_bFullyCharged, 1);
  struct Case {
    const char* name;
    int hasPower, fully, charged;
  };
  // The generator is full and still answers 0 to the first condition, and the full charger answers
  // 0 to the second. Only the windmill, the plain generator and the charger, in that order, have a
  // condition that answers 1.
  const Case cases[] = {{"Gen", 0, 1, 0},   {"Mill", 1, 0, 0},   {"Charger", 0, 0, 1},
                        {"Crank", 0, 0, 0}, {"Gate", 0, 0, 0},   {nullptr, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name ? c.name : "none");
    CFWorldNode* n = c.name ? node(c.name) : nullptr;
    CFHasPowerBeenGenerated has;
    has.parameters.node.node = n;
    has.parameters.value = 50.0f;
    EXPECT_EQ(HasPowerBeenGenerated(&has), c.hasPower);
    CFIsPowerFullyGenerated fully;
    fully.parameters.node.node = n;
    EXPECT_EQ(IsPowerFullyGenerated(&fully), c.fully);
    CFIsHitChargerFullyCharged charged;
    charged.parameters.node.node = n;
    EXPECT_EQ(IsHitChargerFullyCharged(&charged), c.charged);
  }
  CFHasPowerBeenGenerated above;
  above.parameters.node.node = node("Mill");
  above.parameters.value = 50.5f;
  EXPECT_EQ(HasPowerBeenGenerated(&above), 0);
}

TEST_F(PowerTest, WinchingIsThePlayerOperatingThatMover) {
  loadNodes({movers::gateNode("Gate", rising()), movers::crankNode("Crank", movers::moverDefaults()),
             generatorNode("Gen", generator())});
  // The player is made straight from its factory, not loaded, so the entity class and the class
  // CRC have to be filled in by hand.
  auto* player = static_cast<CPropMainCharacter*>(NodeFactory_CPropMainCharacter());
  player->CFWorldNode::entityClass = frGetEntityClass(fMainCharacterDescriptor.nameCrc, 1);
  player->classNameCrc = fMainCharacterDescriptor.nodeClassCrc;
  frRegisterNodeFactory("CPropMainCharacter", NodeFactory_CPropMainCharacter);
  // Three things must hold together for a 1: the current state is the operate state, it is
  // operating, and its mover is the node asked about. The checks below take these away in turn.
  player->states.Operate.mover = crank("Crank");
  player->stateSystem.currentState = &player->states.Operate;
  player->states.Operate.operating = 1;
  CFIsCharacterWinching w;
  w.parameters.node.node = player;
  w.parameters.other.node = node("Crank");
  EXPECT_EQ(IsCharacterWinching(&w), 1);
  w.parameters.other.node = node("Gen");  // another mover
  EXPECT_EQ(IsCharacterWinching(&w), 0);
  w.parameters.other.node = node("Gate");  // no mover
  EXPECT_EQ(IsCharacterWinching(&w), 0);
  w.parameters.other.node = node("Crank");
  player->states.Operate.operating = 0;  // letting go
  EXPECT_EQ(IsCharacterWinching(&w), 0);
  player->stateSystem.currentState = &player->states.Move;
  EXPECT_EQ(IsCharacterWinching(&w), 0);
  w.parameters.node.node = node("Gate");  // no character
  EXPECT_EQ(IsCharacterWinching(&w), 0);
  w.parameters.node.node = nullptr;
  EXPECT_EQ(IsCharacterWinching(&w), 0);
  // The state pointer aims at a member of the player, so it is cleared before the player is
  // deleted.
  player->stateSystem.currentState = nullptr;
  delete player;
}

TEST_F(PowerTest, OnlyMaskedKindsChargeAndNotOnceFull) {
  TECHitChargerParameters h = charger();
  h.generator.m_fMaxPower = 10.0f;
  h.generator.m_fPowerPerInput = 2.0f;
  h.m_bStayCharged = 1;
  TECHitChargerParameters worked = h;
  // Same parameters otherwise, so the operation method alone explains why the same bounce fills
  // one charger and not the other.
  worked.generator.mover.m_nOperationMethod = 0;  // not worked by hits
  tools::WorldNode flag;
  flag.name = "Flag";
  loadNodes({movers::gateNode("Gate", rising()), chargerNode("Charger", h), chargerNode("Worked", worked)}, {flag});
  CPropHitCharger* c = hitCharger("Charger");
  ASSERT_NE(c, nullptr);
  c->m_pGeneratorClass->m_pFullPowerActions = flagList("Flag", {5});
  EXPECT_EQ(c->Hit(QMVHIT_ATTACK, nullptr, nullptr, nullptr, 1.0f), 0);
  EXPECT_EQ(c->m_fPower, 0.0f);
  // The answer is 0 for a hit that charges as well as for one that is refused, so only the stored
  // power tells them apart: 1.5 x 2 = 3.
  EXPECT_EQ(c->Hit(QMVHIT_BOUNCE, nullptr, nullptr, nullptr, 1.5f), 0);
  EXPECT_FLOAT_EQ(c->m_fPower, 3.0f);
  EXPECT_FLOAT_EQ(c->m_fChargingSoundTimer, HITCHARGER_SOUND_HOLD);
  hitCharger("Worked")->Hit(QMVHIT_BOUNCE, nullptr, nullptr, nullptr, 1.5f);
  EXPECT_EQ(hitCharger("Worked")->m_fPower, 0.0f);
  // 3 + 10 x 2 = 23, cut to 10. Unlike the plain generator, the charger completes inside the hit:
  // its state and its action list are checked with no update in between.
  c->Hit(QMVHIT_BOUNCE, nullptr, nullptr, nullptr, 10.0f);
  EXPECT_FLOAT_EQ(c->m_fPower, 10.0f);
  EXPECT_EQ(c->m_bFullyCharged, 1);
  EXPECT_TRUE(node("Flag")->nodeFlags & 0x20u);
  node("Flag")->nodeFlags &= ~0x20u;
  c->Hit(QMVHIT_BOUNCE, nullptr, nullptr, nullptr, 10.0f);
  EXPECT_FALSE(node("Flag")->nodeFlags & 0x20u);
  c->ReduceGeneratedPower(4.0f);
  EXPECT_FLOAT_EQ(c->m_fPower, 10.0f);  // full stays full
}

TEST_F(PowerTest, AChargerRunsDownPerSecondSoundsHalfASecondAndDrivesItsObjectsAtItsFraction) {
  TECHitChargerParameters h = charger();
  h.generator.m_fMaxPower = 10.0f;
  h.generator.m_nPowerDecayMode = POWERGENERATOR_DECAY_RATE;
  // At sixty frames a second this is 0.1 a frame, so 5 becomes 4.9 after one update and runs out
  // after about 50.
  h.generator.m_fPowerDecayRate = 6.0f;  // per second
  loadNodes({movers::gateNode("Gate", rising()), chargerNode("Charger", h)});
  CPropHitCharger* c = hitCharger("Charger");
  HitDriver ball;
  ball.repeat(0, 1, 1, QMVHIT_BOUNCE, {0.0f, 0.0f, -1.0f}, 5.0f);
  EXPECT_EQ(ball.send(c, 0), 0);  // a charger answers 0
  c->Update();
  EXPECT_FLOAT_EQ(c->m_fPower, 4.9f);
  EXPECT_EQ(sfx->m_nPositionalSounds, 1);  // the charging sound
  EXPECT_EQ(sfx->m_unLastPositionalSound, crcOf("charging"));
  // 5 out of 10. Taken after the run-down it would be 0.49.
  EXPECT_FLOAT_EQ(gate("Gate")->m_fMovementSpeed, 0.5f);  // the fraction before the run-down
  // Starts at 1 because the update above already counts.
  int frames = 1;
  while (c->m_fChargingSoundTimer > 0.0f && frames < 100) {
    c->Update();
    ++frames;
  }
  EXPECT_EQ(frames, 30);  // half a second
  // Without full power nothing glows or loops.
  EXPECT_EQ(c->m_bFullyCharged, 0);
  while (c->m_fPower > 0.0f && frames < 200) {
    c->Update();
    ++frames;
  }
  EXPECT_EQ(c->m_fPower, 0.0f);
  EXPECT_NEAR(frames, 50, 1);
}

TEST_F(PowerTest, FullAndStayingChargedItGlowsAndItsChargedSoundDoesNotStartAgainAfterALoad) {
  TECHitChargerParameters h = charger();
  h.generator.m_fMaxPower = 10.0f;
  h.m_bStayCharged = 1;
  h.m_pChargeEffect.crc = crcOf("Glow");
  tools::WorldNode glow;
  glow.keyword = "effect";
  glow.name = "Glow";
  glow.record.transformKind = 1;
  // Left off and hidden, so the enabled flag checked below can only have come from the charger.
  glow.record.enabled = false;
  glow.record.shown = false;
  tools::WorldEffectRecord e;
  e.noLifetime = 1;
  glow.own.advanced(tools::WorldAdvancedRecord{}).effect(e);
  loadNodes({movers::gateNode("Gate", rising()), chargerNode("Charger", h)}, {glow});
  CPropHitCharger* c = hitCharger("Charger");
  EXPECT_EQ(c->m_pChargeEffectNode, node("Glow"));
  c->Hit(QMVHIT_BOUNCE, nullptr, nullptr, nullptr, 10.0f);
  c->Update();
  EXPECT_EQ(sfx->m_unLastPositionalSound, crcOf("charged"));
  EXPECT_TRUE(node("Glow")->nodeFlags & FNODE_ENABLED);
  EXPECT_FLOAT_EQ(gate("Gate")->m_fMovementSpeed, 1.0f);
  // Saved full and read back: the charged sound stays quiet.
  std::vector<uint8_t> stream(4096);
  CFSaveCursor out(stream.data(), stream.size());
  // Saving and reading go through this global cursor: UserFunction1 writes at it and UserFunction2
  // reads. It has to be set before the calls and cleared afterwards, since the cursors are locals.
  g_ppSaveDataPos = &out;
  c->UserFunction1(nullptr);
  c->m_bFullyCharged = 0;
  c->m_fPower = 0.0f;
  CFSaveCursor in(stream.data(), stream.size());
  g_ppSaveDataPos = &in;
  c->UserFunction2(nullptr);
  g_ppSaveDataPos = nullptr;
  // Reading must consume exactly as many bytes as were written, or whatever follows in the stream
  // would be read from the wrong place.
  EXPECT_EQ(in.pos(), out.pos());
  EXPECT_EQ(c->m_bFullyCharged, 1);
  EXPECT_EQ(c->m_bChargedSoundDone, 1);
  EXPECT_FLOAT_EQ(c->m_fPower, 10.0f);
  // The count is taken after the load, so a charged sound started by either update would raise it.
  const int played = sfx->m_nPositionalSounds;
  c->Update();
  c->Update();
  EXPECT_EQ(sfx->m_nPositionalSounds, played);
}

// The generator's three words follow the mover's five; the windmill adds its spin, the charger its state.
TEST_F(PowerTest, TheSaveWordsRestoreThePowerTheSharedFractionAndTheSpin) {
  loadNodes({movers::gateNode("Gate", rising()), windmillNode("Mill", windmill())});
  CPropWindmill* m = mill("Mill");
  m->m_fPower = 42.0f;
  m->m_fSpin = 0.25f;
  m->m_bFullPowerDone = 1;
  // This fraction is static, shared by the generators, yet it travels in a generator's own save
  // words.
  CPropPowerGenerator::ms_fPowerGenerated = 0.42f;
  std::vector<uint8_t> stream(4096);
  CFSaveCursor out(stream.data(), stream.size());
  g_ppSaveDataPos = &out;
  m->UserFunction1(nullptr);
  m->m_fPower = 0.0f;
  m->m_fSpin = 0.0f;
  m->m_bFullPowerDone = 0;
  // The camera hold is not restored. A hold is faked here to show that loading ends it, where
  // keeping the old values would leave 1 and 1.0.
  m->m_bCameraActive = 1;
  m->m_fCameraTimer = 1.0f;
  CPropPowerGenerator::ms_fPowerGenerated = 0.0f;
  CFSaveCursor in(stream.data(), stream.size());
  g_ppSaveDataPos = &in;
  m->UserFunction2(nullptr);
  g_ppSaveDataPos = nullptr;
  EXPECT_EQ(in.pos(), out.pos());
  EXPECT_FLOAT_EQ(m->m_fPower, 42.0f);
  EXPECT_FLOAT_EQ(m->m_fSpin, 0.25f);
  EXPECT_EQ(m->m_bFullPowerDone, 1);
  EXPECT_FLOAT_EQ(CPropPowerGenerator::ms_fPowerGenerated, 0.42f);
  EXPECT_EQ(m->m_bCameraActive, 0);
  EXPECT_EQ(m->m_fCameraTimer, 0.0f);
}
