// Body controllers and control graphs: the effects' edge cases, on bodies
// outside any simulation.
#include <gtest/gtest.h>

#include <cmath>

#include "kernel/heap.h"
#include "simulation/simulation_contact.h"
#include "simulation/systems/body_controller.h"
#include "tests/simulation/sim_fixtures.h"

namespace {

using simtest::bodyOf;
using simtest::expectVector;
using simtest::sphereGeometry;

// Owns the bodies a test adds and deletes them when it goes out of scope. A test that deletes one
// itself must also take it out of the list, as ParamsAndPowerWake does, or it would be deleted
// twice.
struct Bodies {
  std::vector<_TBBody*> all;
  _TBBody* add(float mass = 1) {
    all.push_back(bodyOf(sphereGeometry(0.5f, mass)));
    return all.back();
  }
  ~Bodies() {
    for (_TBBody* b : all) bcBodyDelete(b, 0);
  }
};

// Sets the state bit alone, without going through bcBodyDisable, so no sleep callback or collision
// group is involved. The tests use it to see whether a call clears the bit again.
void sleep(_TBBody* b) { b->runtimeState |= BBODYSTATE_ASLEEP; }
bool awake(const _TBBody* b) { return !(b->runtimeState & BBODYSTATE_ASLEEP); }

// Sets up the caller's record in place: an attached controller is linked by its address, so it is never copied.
void setUpController(_TBBodyController& c, int type, const void* params, _TBBody* body) {
  // The reset drops links and parameters left from earlier use. The type goes in before
  // bcControllerSetParams, which picks the parameters to fill by it.
  c = _TBBodyController{};
  c.flags = BCONTROLLERFLAG_ACTIVE;
  c.type = type;
  bcControllerSetParams(&c, params);
  // A null body leaves the controller detached, for tests that look at its parameters alone.
  if (body) bcControllerAttach(&c, body, nullptr, nullptr);
}

// Two keys at the same height give a constant torque of 100. The range starts below 0 and ends far
// above the engine speeds reached here (about 38,000), so no lookup falls outside it.
const _TBControlGraphKey kFlat[2] = {{-1, 100}, {1e6f, 100}};

TEST(ControlGraph, Values) {
  const _TBControlGraphKey one[1] = {{2, 3}};
  const _TBControlGraphKey ramp[3] = {{0, 0}, {1, 10}, {3, -10}};
  _TBControlGraph single, g;
  // The last argument scales y at creation: the single key's 3 becomes 6, and the ramp's 0, 10,
  // -10 become 0, 5, -5. At x = 2, midway between 5 and -5, the value is 0. Outside the keys,
  // clamp 1 gives the nearest end's value and clamp 0 gives 0; the end key itself still counts as
  // inside.
  bcControlGraphCreate(&single, 1, one, 2);
  bcControlGraphCreate(&g, 3, ramp, 0.5f);
  const struct {
    const _TBControlGraph* graph;
    float x;
    int clamp;
    float want;
  } cases[] = {
      {&single, -5, 1, 6}, {&single, 2, 1, 6}, {&single, 9, 1, 6}, {&single, -5, 0, 0}, {&single, 9, 0, 0},
      {&g, 0.5f, 0, 2.5f}, {&g, 2, 0, 0},      {&g, 3, 0, -5},      {&g, -1, 0, 0},      {&g, 4, 0, 0},
      {&g, -1, 1, 0},      {&g, 4, 1, -5},
  };
  for (const auto& c : cases) EXPECT_FLOAT_EQ(bcControlGraphGetValue(c.graph, c.x, c.clamp), c.want) << c.x;
  EXPECT_FLOAT_EQ(g.firstX, 0);
  EXPECT_FLOAT_EQ(g.lastX, 3);
  EXPECT_FLOAT_EQ(g.smallestY, -5);
  EXPECT_FLOAT_EQ(g.largestY, 5);
  // A null destination makes the function allocate the graph on the heap, and the caller then
  // frees it.
  _TBControlGraph* heap = bcControlGraphCreate(nullptr, 1, one, 1);
  EXPECT_FLOAT_EQ(bcControlGraphGetValue(heap, 0, 1), 3);
  bkHeapFree(heap);
}

TEST(BodyController, ParamsAndPowerWake) {
  Bodies bodies;
  _TBBody* b = bodies.add();
  _TBBodyWingControl wing{};
  wing.density = 1.2f;
  wing.area = 4;
  _TBBodyController w;
  setUpController(w, BCONTROLLER_WING, &wing, b);
  // Half of density times area: 1.2 x 4 / 2 = 2.4.
  EXPECT_FLOAT_EQ(w.params.wing.halfAreaDensity, 2.4f);
  _TBBodyGearBoxControl box{};
  _TBBodyController g;
  setUpController(g, BCONTROLLER_GEARBOX, &box, nullptr);
  // The record asked for flags 0, yet both pair flags come back set. The Gearbox fixture below has
  // to work around this.
  EXPECT_EQ(g.params.gearbox.flags, BGEARBOX_FRONTPAIR | BGEARBOX_REARPAIR);
  g.params.gearbox.gear = 3;
  // Null parameters put the gearbox back to its defaults: the gear drops from 3 to 0 and the pair
  // flags stay set.
  bcControllerSetParams(&g, nullptr);
  EXPECT_EQ(g.params.gearbox.gear, 0);
  EXPECT_EQ(g.params.gearbox.flags, BGEARBOX_FRONTPAIR | BGEARBOX_REARPAIR);
  _TBBodyController unknown{};
  // A type the function doesn't handle leaves the parameters as they were, whatever record is
  // passed in.
  unknown.type = 10;
  unknown.params.thrust.power = 7;
  bcControllerSetParams(&unknown, &wing);
  EXPECT_FLOAT_EQ(unknown.params.thrust.power, 7);

  _TBBodyThrustControl thrust{{1, 0, 0, 1}, 5};
  _TBBodyController t;
  setUpController(t, BCONTROLLER_BODYTHRUST, &thrust, b);
  _TBBodySteeringControl steer{};
  _TBBodyController s;
  setUpController(s, BCONTROLLER_STEERING, &steer, b);
  // The rows run in order on shared controllers. The thrust starts at power 5, so 5 changes
  // nothing and 6 does; swapping those two rows would change both results.
  const struct {
    const char* name;
    _TBBodyController* c;
    float power;
    bool wakes;
  } cases[] = {
      {"same power", &t, 5, false}, {"new power", &t, 6, true}, {"wing at 0", &w, 0, false},
      {"wing at 1", &w, 1, true},   {"steering unchanged", &s, 0, false},
  };
  for (const auto& c : cases) {
    // Putting the body to sleep before each call means the result belongs to this row and not to
    // an earlier wake.
    sleep(b);
    bcControllerSetPower(c.c, c.power);
    EXPECT_EQ(awake(b), c.wakes) << c.name;
  }
  EXPECT_FLOAT_EQ(t.params.thrust.power, 6);
  s.params.steering.targetAngle = 0.3f;  // still turning: every call wakes
  sleep(b);
  bcControllerSetPower(&s, 0);
  EXPECT_TRUE(awake(b));
  _TBBodyController detached;
  setUpController(detached, BCONTROLLER_BODYTHRUST, &thrust, nullptr);
  bcControllerSetPower(&detached, 1);  // wakes nothing, no body to wake

  // The last attached runs first; deleting the body detaches them all.
  EXPECT_EQ(b->controllers, &s);
  // Attaching puts a controller at the head of the list: w, t, s were attached in that order, so
  // the list reads s, t, w. Detaching t from the middle must join s to w.
  EXPECT_EQ(s.next, &t);
  bcControllerDetach(&t);
  EXPECT_EQ(s.next, &w);
  EXPECT_EQ(t.body, nullptr);
  bcBodyDelete(b, 0);
  // The body is already gone, so the list is emptied to keep the destructor from deleting it
  // again.
  bodies.all.clear();
  EXPECT_EQ(s.body, nullptr);
  EXPECT_EQ(w.body, nullptr);
}

// Up to speed 1 the force is the whole power, so a slow body doesn't get a huge push from the
// division. At speed 0.5 the force is 10, at speed 2 it is 10 / 2 = 5.
TEST(BodyController, ThrustIsPowerOverSpeedAboveOne) {
  Bodies bodies;
  _TBBody* b = bodies.add();
  _TBBodyThrustControl thrust{{0, 0, 1, 1}, 10};
  _TBBodyController c;
  setUpController(c, BCONTROLLER_WORLDTHRUST, &thrust, b);
  for (auto [speed, want] : {std::pair{0.5f, 10.0f}, {2.0f, 5.0f}}) {
    bmVanillaVectorSet(b->velocity, 0, 0, speed, 1);
    bmVanillaVectorZero(b->force);
    bApplyControllerEffect(&c, 0.1f);
    expectVector(b->force, 0, 0, want);
  }
  c.flags = 0;  // inactive: nothing
  bmVanillaVectorZero(b->force);
  bApplyControllerEffect(&c, 0.1f);
  expectVector(b->force, 0, 0, 0);
}

// A chassis with two driven wheels. The member order matters: bodies must exist before the chassis
// and wheel initialisers add to it. The attached controller is linked by address and its
// parameters point at graph, so a fixture must stay where it was built.
struct Gearbox {
  Bodies bodies;
  _TBBody* chassis = bodies.add(100);
  _TBBody* wheels[2] = {bodies.add(), bodies.add()};
  _TBControlGraph graph;
  _TBBodyController c{};
  Gearbox(uint32_t flags, int gear) {
    bcControlGraphCreate(&graph, 2, kFlat, 1);
    _TBBodyGearBoxControl p{};
    // With the axles along x, the drive torque shows up in the x component alone.
    for (auto& a : p.axles) bmVanillaVectorSet(a, 1, 0, 0, 1);
    p.gears = 4;
    p.gear = gear;
    p.flags = flags;
    p.finalDrive = 2;
    p.shiftUpSpeed = 1000;
    p.shiftDownSpeed = 10;
    p.bias = 2;
    p.bodyCount = 2;
    p.slipLimit = 1;
    // The gear number indexes this table from 0, and gear 0 is reverse, so gear 1 uses ratio 2 and
    // not 3.
    p.ratios[0] = 3, p.ratios[1] = 2, p.ratios[2] = 1, p.ratios[3] = 0.5f;
    p.bodies[0] = wheels[0], p.bodies[1] = wheels[1];
    p.torque = &graph;
    setUpController(c, BCONTROLLER_GEARBOX, &p, chassis);
    // Setting the parameters can add the pair flags, so the flags the test wants are written again
    // afterwards.
    c.params.gearbox.flags = flags;
  }
  void run(float throttle) {
    c.params.gearbox.throttle = throttle;
    // Clearing the wheels first leaves this step's torque alone to compare, also when a test runs
    // the gearbox twice.
    for (_TBBody* w : wheels) bmVanillaVectorZero(w->torque);
    bApplyControllerEffect(&c, 0.01f);
  }
};

// The first step without throttle wakes the wheels and records the release in the flags. The
// second sees that flag and leaves them asleep; otherwise a car at rest would have its wheels
// woken at every step.
TEST(BodyController, GearboxReleasedWakesOnce) {
  Gearbox g(0, 1);
  for (_TBBody* w : g.wheels) sleep(w);
  g.run(0);
  EXPECT_TRUE(awake(g.wheels[0]) && awake(g.wheels[1]));
  EXPECT_TRUE(g.c.params.gearbox.flags & BGEARBOX_RELEASED);
  for (_TBBody* w : g.wheels) sleep(w);
  g.run(0);
  EXPECT_FALSE(awake(g.wheels[0]) || awake(g.wheels[1]));
  expectVector(g.wheels[0]->torque, 0, 0, 0);
}

// T = graph 100 x throttle 0.5 x final 2 x ratio; each wheel gets it whole without the differential.
TEST(BodyController, GearboxTorque) {
  {
    Gearbox g(0, 1);
    g.run(0.5f);
    expectVector(g.wheels[0]->torque, 200, 0, 0);
    expectVector(g.wheels[1]->torque, 200, 0, 0);
  }
  {
    // Gear 0 reverses, and automatic shifting neither leaves it nor measures forward spin.
    Gearbox g(BGEARBOX_AUTOMATIC, 0);
    // Reverse takes ratio 3: 100 x 0.5 x 2 x 3 = 300, applied backwards. The engine speed is about
    // 5730, far over the shift-up speed of 1000, and still the gear stays 0. Wheel 1 stands still,
    // yet wheel 0's 100 counts in full, not averaged.
    bmVanillaVectorSet(g.wheels[0]->angularVelocity, -100, 0, 0, 1);
    g.run(0.5f);
    EXPECT_EQ(g.c.params.gearbox.gear, 0);
    expectVector(g.wheels[0]->torque, -300, 0, 0);
    EXPECT_NEAR(g.c.params.gearbox.engineSpeed, 2 * 100 * 3 * 9.549296f, 0.1f);
  }
  {
    // Automatic shifting climbs while the engine turns too fast, up to the second-highest gear.
    Gearbox g(BGEARBOX_AUTOMATIC, 1);
    // One call climbs from gear 1 to 3. The engine speed falls with the ratio, from about 38,200
    // to 19,100 to 9,550, but stays above 1000, so it is the gear limit that ends the climb.
    bmVanillaVectorSet(g.wheels[0]->angularVelocity, 1000, 0, 0, 1);
    g.run(0.5f);
    EXPECT_EQ(g.c.params.gearbox.gear, 3);
  }
  {
    // The differential: the wheel spinning faster than the mean gets T / k, the other T x k.
    Gearbox g(BGEARBOX_DIFFERENTIAL, 1);
    // The mean spin is (5 + 1) / 2 = 3 and k is the bias, 2. Wheel 0 is above the mean and gets
    // 200 / 2 = 100; wheel 1 gets 200 x 2 = 400.
    bmVanillaVectorSet(g.wheels[0]->angularVelocity, 5, 0, 0, 1);
    bmVanillaVectorSet(g.wheels[1]->angularVelocity, 1, 0, 0, 1);
    g.run(0.5f);
    expectVector(g.wheels[0]->torque, 100, 0, 0);
    expectVector(g.wheels[1]->torque, 400, 0, 0);
  }
  {
    // 0x8: a wheel in the air gets nothing; 0x10: a wheel sliding faster than the slip limit gets nothing.
    Gearbox g(BGEARBOX_GROUNDONLY | BGEARBOX_SLIPLIMIT, 1);
    _TBSimulationContact sliding{}, gripping{};
    // The slip limit is 1, so sliding at 1.5 loses the drive and 0.5 keeps it.
    bmVanillaVectorSet(sliding.relativeVelocity, 0, 0, 1.5f, 1);
    bmVanillaVectorSet(gripping.relativeVelocity, 0, 0, 0.5f, 1);
    g.run(0.5f);
    expectVector(g.wheels[0]->torque, 0, 0, 0);
    g.wheels[0]->groundContact = &sliding;
    g.wheels[1]->groundContact = &gripping;
    g.run(0.5f);
    expectVector(g.wheels[0]->torque, 0, 0, 0);
    expectVector(g.wheels[1]->torque, 200, 0, 0);
    // The contacts are locals that end before g does, so the wheels let go of them before g
    // deletes its bodies.
    g.wheels[0]->groundContact = g.wheels[1]->groundContact = nullptr;
  }
}

TEST(BodyController, SteeringRateLimited) {
  Bodies bodies;
  _TBBody* car = bodies.add();
  _TBBody* wheel = bodies.add();
  _TBBodySteeringControl p{};
  p.flags = BSTEERING_RATELIMITED;
  p.anglePerInput = 0.5f;
  p.maxRate = 1;
  p.bodyCount = 1;
  p.bodies[0] = wheel;
  _TBBodyController c;
  setUpController(c, BCONTROLLER_STEERING, &p, car);
  // The power becomes a target angle, 1 x 0.5 = 0.5. At a rate of 1 and a step of 0.1 the angle
  // moves 0.1 per step, arrives on the fifth, and the sixth must not overshoot.
  bcControllerSetPower(&c, 1);
  for (float want : {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.5f}) {
    bApplyControllerEffect(&c, 0.1f);
    EXPECT_NEAR(c.params.steering.angle, want, 1e-6f);
  }
  EXPECT_FLOAT_EQ(c.params.steering.targetAngle, 0.5f);
  // The steered wheel's x axis is the car's turned by the angle about y.
  expectVector(wheel->rotation[0], std::cos(0.5f), 0, -std::sin(0.5f), 1e-5f);
}

TEST(BodyController, Brake) {
  Bodies bodies;
  _TBBody* car = bodies.add();
  _TBBody* wheel = bodies.add();
  _TBBodyBrakeControl p{};
  bmVanillaVectorSet(p.axles[0], 1, 0, 0, 1);
  p.power = 1;
  p.gain = 0.5f;
  p.bodyCount = 1;
  p.bodies[0] = wheel;
  p.reference = car;
  _TBBodyController c;
  setUpController(c, BCONTROLLER_BRAKE, &p, car);
  // Mode 0 changes the spin directly, from 4 to 3, halfway to the car's 2. Mode 1 leaves the spin
  // alone and adds a torque of -1. Mode 2 does nothing even at power 1, and neither does mode 0 at
  // power 0.
  const struct {
    int mode;
    float power;
    float wantSpin;
    float wantTorque;
  } cases[] = {{2, 1, 4, 0}, {0, 0, 4, 0}, {0, 1, 3, 0}, {1, 1, 4, -1}};
  for (const auto& k : cases) {
    // Set again for each row, since mode 0 alters the wheel's spin.
    bmVanillaVectorSet(wheel->angularVelocity, 4, 0, 0, 1);
    bmVanillaVectorSet(car->angularVelocity, 2, 0, 0, 1);  // the wheel spins 2 against the car
    bmVanillaVectorZero(wheel->torque);
    c.params.brake.mode = k.mode;
    c.params.brake.power = k.power;
    bApplyControllerEffect(&c, 0.1f);
    EXPECT_FLOAT_EQ(wheel->angularVelocity[0], k.wantSpin) << k.mode;
    EXPECT_FLOAT_EQ(wheel->torque[0], k.wantTorque) << k.mode;
  }
}

TEST(BodyController, MoverLandsExactly) {
  Bodies bodies;
  _TBBody* b = bodies.add();
  // The target is 0.05 away and one step at speed 1 covers 0.1, so the mover puts the body on the
  // target and clears its velocity of 3. The zero tolerances below ask for an exact landing.
  _TBBodyMovementControl p{{0.05f, 0, 0, 1}, 1, BMOVEMENT_ACTIVE, 0.5f};
  _TBBodyController c;
  setUpController(c, BCONTROLLER_MOVEMENT, &p, b);
  bmVanillaVectorSet(b->velocity, 3, 0, 0, 1);
  bApplyControllerEffect(&c, 0.1f);  // within speed x t of the target
  expectVector(b->position, 0.05f, 0, 0, 0);
  expectVector(b->velocity, 0, 0, 0, 0);
  // Far away: half the velocity error goes per sub-step; horizontal mode keeps y.
  c.params.movement.target[0] = 10;
  c.params.movement.flags |= BMOVEMENT_HORIZONTAL;
  bmVanillaVectorSet(b->velocity, 0, 2, 0, 1);
  // The wanted velocity is 1 along x, and half the error from 0 gives 0.5. Without the horizontal
  // flag the y velocity of 2 would be pulled towards 0 as well.
  bApplyControllerEffect(&c, 0.1f);
  expectVector(b->velocity, 0.5f, 2, 0);
  expectVector(b->savedVelocity, 0.5f, 2, 0);
}

}  // namespace
