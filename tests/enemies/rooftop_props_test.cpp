// The rooftop props: a struck dish stays open past its open time and then
// breaks 4, 5, 6 with ten seconds of smoke; the shrink ray's mount range in
// front of it, its target once the buildings are done, and its rider put down
// when it is disabled; the window broken once and its record; the shadow's
// growth and fade.
#include <cmath>
#include <string>

#include "game/script/actions/fBossActionVerbs.h"
#include "kernel/crc.h"
#include "nodes/CFWorldNodeEffect.h"
#include "tests/enemies/rooftop_fixture.h"
#include "tests/support/log_capture.h"
#include "world/CFActionListEntry.h"

namespace rooftop {
namespace {

TEST_F(RooftopTest, AnUnstruckDishClosesAtItsOpenTimeAStruckOneStaysThenBreaks) {
  CPropRoofTopSnivvet* b = boss();
  CPropRoofTopSatellite* dishes[2] = {satellite(b, 300.0f), satellite(b, 600.0f)};
  CFWorldNode* smoke = make<CPropBase, TECGameObjectParameters>(fGameObjectDescriptor, 0.0f, 0.0f, nullptr, false);
  dishes[1]->smokeEffect = smoke;
  dishes[1]->struck = 1;
  CFSystem::deltaTSeconds = 1.0f;
  for (CPropRoofTopSatellite* d : dishes) {
    d->state = SATELLITE_ACTIVATED;
    step(d, 13);  // opened, past the open time of 10 s, then closed
  }
  EXPECT_EQ(dishes[0]->state, SATELLITE_CLOSED);
  EXPECT_EQ(dishes[0]->reservedVector[1], -300.0f);
  EXPECT_EQ(dishes[1]->state, SATELLITE_OPEN);
  // The laser going off breaks the struck dish.
  b->struckSatellite = dishes[1];
  b->EnableSnivvetLaser(0);
  EXPECT_EQ(b->struckSatellite, nullptr);
  std::vector<int> states;
  for (int i = 0; i < 3; ++i) {
    states.push_back(dishes[1]->state);
    step(dishes[1]);
  }
  states.push_back(dishes[1]->state);
  EXPECT_EQ(states, (std::vector<int>{4, 5, 6, 6}));
  EXPECT_EQ(b->reflector, nullptr);
  EXPECT_EQ(dishes[1]->struck, 0);
  EXPECT_EQ(dishes[1]->smoking, 1);
  step(dishes[1], 8);
  EXPECT_EQ(dishes[1]->smoking, 1);
  step(dishes[1]);
  EXPECT_EQ(dishes[1]->smoking, 0) << "ten seconds of smoke";
}

TEST_F(RooftopTest, ASatelliteRecordComesBackAndACutOneChangesNothing) {
  CPropRoofTopSatellite* a = satellite(nullptr);
  a->state = SATELLITE_OPEN;
  a->openTimer = 4.5f;
  a->struck = 1;
  CPropRoofTopSatellite* back = satellite(nullptr);
  roundTrip(a, back);
  EXPECT_EQ(back->state, SATELLITE_OPEN);
  EXPECT_FLOAT_EQ(back->openTimer, 4.5f);
  EXPECT_EQ(back->struck, 1);
  CPropRoofTopSatellite* cut = satellite(nullptr);
  const std::string log = LogOf([&] { roundTrip(a, cut, 12); });
  EXPECT_NE(log.find("CPropRoofTopSatellite: bad record"), std::string::npos) << log;
  EXPECT_EQ(cut->state, SATELLITE_CLOSING);
}

// Within the radius the push is 700 along the way from the player to the dish; on the dish's centre there is none.
TEST(SatellitePushOut, AlongTheWayToTheDishAndNoneOnItsCentre) {
  const float dish[4] = {100.0f, 0.0f, 0.0f, 1.0f};
  float push[4];
  const float near[4] = {40.0f, 0.0f, 0.0f, 1.0f};
  EXPECT_EQ(gSatellitePushOut(dish, near, 60.0f, push), 1);
  EXPECT_FLOAT_EQ(push[0], 700.0f);
  EXPECT_EQ(push[1], 0.0f);
  const float far[4] = {39.0f, 0.0f, 0.0f, 1.0f};
  EXPECT_EQ(gSatellitePushOut(dish, far, 60.0f, push), 0);
  EXPECT_EQ(gSatellitePushOut(dish, dish, 60.0f, push), 1);
  EXPECT_EQ(push[0], 0.0f);
  EXPECT_EQ(push[1], 0.0f);
  EXPECT_EQ(push[2], 0.0f);
  EXPECT_FALSE(std::isnan(push[0]));
}

struct ShrinkRayTest : RooftopTest {
  CPropRoofTopShrinkRay* ray(CPropRoofTopSnivvet* b, CFWorldNode* group = nullptr, CFWorldNode* action = nullptr) {
    CPropRoofTopShrinkRay* r = make<CPropRoofTopShrinkRay, TECRoofTopShrinkRayParameters>(
        fRoofTopShrinkRayDescriptor, 0.0f, 0.0f, [](TECRoofTopShrinkRayParameters& p) { p.satellite.object.shadowKind = 0; },
        false);
    fixUpNode(r);
    r->boss = b;
    r->targetGroup = group;
    if (action) fRoofTopShrinkRaySettings(r->CFWorldNode::entityClass)->bossTargetActionNode.node = action;
    r->state = SATELLITE_OPEN;
    return r;
  }
  void pressB(int value) {
    _TBIInputChannel* c = channel(6);
    ASSERT_NE(c, nullptr);
    c->value = value;
  }
  void placePlayer(float x, float z) {
    for (CFTransform* t : {snivvet->currentTransform, snivvet->nextTransform})
      if (t) t->position[0] = x, t->position[2] = z;
  }
};

// The mount point is 50 in front of the ray (+Z); the player must be within 135 of it on the XZ plane.
TEST_F(ShrinkRayTest, MountingNeedsThePlayerWithin135OfThePointInFront) {
  CPropRoofTopShrinkRay* r = ray(boss());
  EXPECT_FLOAT_EQ(r->activationPoint[2], 50.0f);
  const struct {
    float x, z;
    bool mounts;
  } cases[] = {{0.0f, 184.0f, true}, {0.0f, 186.0f, false}, {134.0f, 50.0f, true}, {0.0f, -86.0f, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.z);
    r->state = SATELLITE_OPEN;
    placePlayer(c.x, c.z);
    pressB(1);
    r->Update();
    EXPECT_EQ(r->state == SATELLITE_RIDDEN, c.mounts);
    if (c.mounts) {
      EXPECT_FLOAT_EQ(snivvet->states.ShrinkRay.returnPosition[1], snivvet->currentTransform->position[1] + 50.0f);
      snivvet->stateSystem.ApplyPendingState();
      EXPECT_STREQ(current(), "ShrinkRay");
      enter(&snivvet->states.Move);
    }
  }
}

// Disabled, hidden or shut down while ridden, the ray puts its rider down first.
TEST_F(ShrinkRayTest, ARayTurnedOffWhileRiddenPutsItsRiderDown) {
  for (int how = 0; how < 3; ++how) {
    SCOPED_TRACE(how);
    CPropRoofTopShrinkRay* r = ray(boss());
    placePlayer(0.0f, 50.0f);
    pressB(1);
    r->Update();
    snivvet->stateSystem.ApplyPendingState();
    ASSERT_STREQ(current(), "ShrinkRay");
    ASSERT_EQ(r->Ridden(), 1);
    if (how == 0) r->EnableNode(0);
    if (how == 1) r->ShowNode(0);
    if (how == 2) r->PreShutdown(fFirstShutdownPassNumber);
    snivvet->stateSystem.ApplyPendingState();
    EXPECT_STREQ(current(), "Move");
    pressB(0);
  }
}

// Buildings with unfinished lists are aimed at, the highest first; once all have run the boss is the target.
TEST_F(ShrinkRayTest, OnceEveryBuildingsListHasRunTheBossIsTheTarget) {
  CPropRoofTopSnivvet* b = boss();
  CFWorldNode* buildings[2] = {make<CPropBase, TECGameObjectParameters>(fGameObjectDescriptor, 0, 0, nullptr, false),
                               make<CPropBase, TECGameObjectParameters>(fGameObjectDescriptor, 0, 0, nullptr, false)};
  CFActionListEntry lists[2];
  for (int i = 0; i < 2; ++i) {
    lists[i].previous = lists[i].next = &lists[i];
    buildings[i]->actionList = &lists[i];
  }
  CFWorldNode* action = make<CPropBase, TECGameObjectParameters>(fGameObjectDescriptor, 0, 0, nullptr, false);
  CPropRoofTopShrinkRay* r = ray(b, group({buildings[0], buildings[1]}), action);
  EXPECT_EQ(r->SelectTarget(), buildings[1]);
  lists[1].flags |= FACTION_FINISHED;
  EXPECT_EQ(r->SelectTarget(), buildings[0]);
  lists[0].flags |= FACTION_FINISHED;
  EXPECT_EQ(r->SelectTarget(), b);
  for (CFWorldNode* n : buildings) n->actionList = nullptr;
  CPropRoofTopShrinkRay* lone = ray(b);
  EXPECT_EQ(lone->SelectTarget(), nullptr);
}

// Firing makes the boss dodge, even at a building.
TEST_F(ShrinkRayTest, FiringAtABuildingAlsoMakesTheBossDodge) {
  CPropRoofTopSnivvet* b = boss();
  CFWorldNode* building = make<CPropBase, TECGameObjectParameters>(fGameObjectDescriptor, 0, 3000, nullptr, false);
  CFActionListEntry list;
  list.previous = list.next = &list;
  building->actionList = &list;
  CPropRoofTopShrinkRay* r = ray(b, group({building}));
  placePlayer(0.0f, 50.0f);
  pressB(1);
  r->Update();
  snivvet->stateSystem.ApplyPendingState();
  ASSERT_STREQ(current(), "ShrinkRay");
  EXPECT_EQ(r->target, building);
  snivvet->states.ShrinkRay.fireFlag = 1;
  r->Update();
  EXPECT_EQ(r->HasFired(), 1);
  EXPECT_EQ(b->attack, ROOFTOP_ATTACK_DODGE_START);
  EXPECT_EQ(b->laserHits, 1);
  r->Update();
  EXPECT_NE(building->nodeFlags & FNODE_RUNACTIONLIST, 0u) << "the building's list runs";
  EXPECT_EQ(b->laserHits, 1);
  building->actionList = nullptr;
}

TEST_F(RooftopTest, AWindowBreaksOnceAndKeepsItsStateInItsRecord) {
  auto* w = make<CPropRoofTopBreakableWindow, TECGameObjectParameters>(fRoofTopBreakableWindowDescriptor, 0, 0,
                                                                        [](TECGameObjectParameters& p) { p.shadowKind = 0; });
  CFBreakRoofTopWindow verb;
  verb.parameters.node.node = w;
  EXPECT_EQ(BreakRoofTopWindow(&verb), 1);
  EXPECT_EQ(w->windowState, ROOFTOPWINDOW_BREAKING);
  step(w);
  EXPECT_EQ(w->windowState, ROOFTOPWINDOW_BROKEN);
  BreakRoofTopWindow(&verb);
  EXPECT_EQ(w->windowState, ROOFTOPWINDOW_BROKEN) << "a broken window stays broken";
  auto* back = make<CPropRoofTopBreakableWindow, TECGameObjectParameters>(fRoofTopBreakableWindowDescriptor, 0, 0,
                                                                           [](TECGameObjectParameters& p) { p.shadowKind = 0; });
  roundTrip(w, back);
  EXPECT_EQ(back->windowState, ROOFTOPWINDOW_BROKEN);
  auto* cut = make<CPropRoofTopBreakableWindow, TECGameObjectParameters>(fRoofTopBreakableWindowDescriptor, 0, 0,
                                                                          [](TECGameObjectParameters& p) { p.shadowKind = 0; });
  const std::string log = LogOf([&] { roundTrip(w, cut, 4); });
  EXPECT_NE(log.find("CPropRoofTopBreakableWindow: bad record"), std::string::npos) << log;
  EXPECT_EQ(cut->windowState, ROOFTOPWINDOW_INTACT);
}

// The break attaches the shatter effect to the window with the attachment flags 0xE0000000 and switches it on,
// once: a second break while it breaks or once broken leaves the effect alone.
TEST_F(RooftopTest, ABreakAttachesTheShatterEffectAndSwitchesItOnOnce) {
  struct Shatter : CFWorldNodeEffect {
    void MakeAttachment(CFWorldNode* target, unsigned int subNodeCrc, unsigned int flags, CFTransform* offset) override {
      ++attachments;
      attachedTo = target, attachedSubNode = subNodeCrc, attachedFlags = flags, attachedOffset = offset;
    }
    int attachments = 0;
    CFWorldNode* attachedTo = nullptr;
    unsigned int attachedSubNode = 1, attachedFlags = 0;
    CFTransform* attachedOffset = reinterpret_cast<CFTransform*>(this);
  };
  auto* w = make<CPropRoofTopBreakableWindow, TECGameObjectParameters>(fRoofTopBreakableWindowDescriptor, 0, 0,
                                                                        [](TECGameObjectParameters& p) { p.shadowKind = 0; });
  auto* shatter = bkNew(0x100D) Shatter();
  w->shatterEffect = shatter;
  ASSERT_NE(shatter->effectFlags & FEFFECT_FINISHED, 0u);
  CFBreakRoofTopWindow verb;
  verb.parameters.node.node = w;
  BreakRoofTopWindow(&verb);
  EXPECT_EQ(w->windowState, ROOFTOPWINDOW_BREAKING);
  EXPECT_EQ(shatter->attachments, 1);
  EXPECT_EQ(shatter->attachedTo, w);
  EXPECT_EQ(shatter->attachedSubNode, 0u);
  EXPECT_EQ(shatter->attachedFlags, 0xE0000000u);
  EXPECT_EQ(shatter->attachedOffset, nullptr);
  EXPECT_EQ(shatter->effectFlags & FEFFECT_FINISHED, 0u) << "switched on";
  EXPECT_NE(shatter->nodeFlags & FNODE_ENABLED, 0u);
  BreakRoofTopWindow(&verb);
  EXPECT_EQ(shatter->attachments, 1) << "breaking already: once";
  w->shatterEffect = nullptr;
  shatter->Delete();
}

// 2.5 a 60th up to 180 while growing, its alpha by the class's rate per second; hidden once faded out.
TEST_F(RooftopTest, TheShadowGrowsToItsSizeAndFadesAtTheClassRate) {
  auto* s = make<CPropRoofTopShadow, TECRefPointRoofTopShadowParameters>(fRefPointRoofTopShadowDescriptor, 0, 0, nullptr);
  s->mode = ROOFTOPSHADOW_GROWING;
  step(s, 10);
  EXPECT_FLOAT_EQ(s->halfSize, 25.0f);
  EXPECT_NEAR(s->alpha, 10.0f / 60.0f, 1e-5f);
  step(s, 80);
  EXPECT_FLOAT_EQ(s->halfSize, 180.0f);
  EXPECT_FLOAT_EQ(s->alpha, 1.0f);
  s->mode = ROOFTOPSHADOW_FADING;
  step(s, 30);
  EXPECT_NEAR(s->alpha, 0.5f, 1e-4f);
  EXPECT_NE(s->nodeFlags & FNODE_SHOWN, 0u);
  step(s, 31);
  EXPECT_EQ(s->alpha, 0.0f);
  EXPECT_EQ(s->mode, ROOFTOPSHADOW_IDLE);
  EXPECT_EQ(s->nodeFlags & (FNODE_SHOWN | FNODE_ENABLED), 0u);
}
}  // namespace
}  // namespace rooftop
