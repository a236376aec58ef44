// The simulation node: its record tunes and sizes its world, its step clamps
// the frame, its copy is an empty world with the same tuning, and bad values
// are mended with a log line.
#include <cmath>

#include "framework/CFSystem.h"
#include "simnode_fixture.h"

namespace simnode {
namespace {

using tools::WorldSimulationRecord;

// Checks how a simulation node turns its record into a running simulation. Each test fills a
// record, loads a world through the fixture, finds the node by name and reads its fields, stepping
// it where the result shows only in motion. A table pairs a change to a default record with a
// check on the loaded node, so a new rule is one more row. The frame length comes from a static
// that the stepping tests write first, since a step reads it. The later tests cover mended values,
// a replica and a world without contact records.
TEST_F(SimNodeTest, SimulationRecordsTuneTheirWorld) {
  struct Case {
    const char* name;
    WorldSimulationRecord record;
    // Handed to the load, so the same record can be checked in worlds of different scale.
    float scale;
    // A plain function pointer: the lambdas in the table capture nothing, so a check sees only the
    // node it is given.
    void (*check)(CFWorldNodeSimulation*);
  };
  // Starts from a default record and applies one change, so a case differs from the defaults only
  // in the fields it names.
  auto with = [](auto change) {
    WorldSimulationRecord r;
    change(r);
    return r;
  };
  const Case cases[] = {
      {"minimum rate 20 clamps a frame to 0.05 s", with([](WorldSimulationRecord& r) { r.minimumRate = 20; }), 1,
       [](CFWorldNodeSimulation* s) {
         EXPECT_FLOAT_EQ(s->maxFrameTime, 0.05f);
         // Twice the limit: with at most 0.05 s allowed, a frame of 0.1 s has to be recorded as
         // 0.05 s.
         CFSystem::deltaTSeconds = 0.1f;
         s->SimulationStep();
         EXPECT_FLOAT_EQ(s->lastFrameTime, 0.05f);
       }},
      {"minimum rate 0 never advances", with([](WorldSimulationRecord& r) { r.minimumRate = 0; }), 1,
       [](CFWorldNodeSimulation* s) {
         EXPECT_EQ(s->maxFrameTime, 0.0f);
         // An ordinary frame length, so a clock still at 0 after five steps is due to the maximum
         // frame time of 0 and not to an empty frame.
         CFSystem::deltaTSeconds = 1.0f / 60;
         for (int i = 0; i < 5; ++i) s->SimulationStep();
         EXPECT_EQ(s->time, 0.0f);
       }},
      {"method 5 has no contact store", with([](WorldSimulationRecord& r) { r.method = 5; }), 1,
       [](CFWorldNodeSimulation* s) {
         // The flag and the null pointer go together: code that reads contacts has to cope with a
         // node that holds no array at all.
         EXPECT_TRUE(s->createFlags & BSIMCREATE_NOCONTACTSTORE);
         EXPECT_EQ(s->contacts, nullptr);
       }},
      {"no contact and no joint rows", with([](WorldSimulationRecord& r) { r.noContactRows = r.noJointRows = 1; }), 1,
       [](CFWorldNodeSimulation* s) { EXPECT_EQ(s->createFlags & 0xFFFu, 0x430u); }},
      {"no contact rows alone", with([](WorldSimulationRecord& r) { r.noContactRows = 1; }), 1,
       [](CFWorldNodeSimulation* s) { EXPECT_EQ(s->createFlags & 0xFFFu, 0x41Cu); }},
      {"one joint gives at least 10 rows", with([](WorldSimulationRecord& r) { r.maxJoints = 1; r.maxContacts = 0; }),
       1, [](CFWorldNodeSimulation* s) { EXPECT_EQ(s->maxConstraintRows, 10); }},
      {"one joint without contact rows gives 6",
       with([](WorldSimulationRecord& r) { r.maxJoints = 1; r.maxContacts = 0; r.noContactRows = 1; }), 1,
       [](CFWorldNodeSimulation* s) { EXPECT_EQ(s->maxConstraintRows, 6); }},
      {"sleep timer 0 keeps the delay", with([](WorldSimulationRecord& r) { r.sleepTimer = 0; r.sleepDelay = 2; }), 1,
       [](CFWorldNodeSimulation* s) {
         // Only the run flag goes; the delay of 2 is still stored, so the two settings are
         // independent.
         EXPECT_FALSE(s->runFlags & BSIMRUN_SLEEPTIMER);
         EXPECT_EQ(s->sleepDelay, 2.0f);
       }},
      {"unscaled sleep values at scale 100",
       with([](WorldSimulationRecord& r) { r.unscaled = 1; r.sleepLinearVelocity = 0.5f; }), 100,
       [](CFWorldNodeSimulation* s) {
         // Unscaled sleep speeds are squared as they stand, 0.5 * 0.5 = 0.25, while gravity and
         // the speed limit below are still multiplied by 100. Without the unscaled setting, as in
         // the next case, the speed is scaled before squaring: (0.5 * 100)^2 = 2500.
         EXPECT_FLOAT_EQ(s->disableLinearVelocitySq, 0.25f);
         EXPECT_TRUE(s->runFlags & 0x200000);
         EXPECT_FLOAT_EQ(s->gravity[1], -980.0f);
         EXPECT_FLOAT_EQ(s->maxLinearSpeed, 10000.0f);
       }},
      {"scaled sleep values at scale 100", with([](WorldSimulationRecord& r) { r.sleepLinearVelocity = 0.5f; }), 100,
       [](CFWorldNodeSimulation* s) { EXPECT_FLOAT_EQ(s->disableLinearVelocitySq, 2500.0f); }},
      {"the owner is the node and the step the rate's", with([](WorldSimulationRecord& r) { r.rate = 120; }), 1,
       [](CFWorldNodeSimulation* s) {
         // The owner is held as an untyped pointer, so the node is cast the same way before the
         // comparison.
         EXPECT_EQ(s->owner, static_cast<void*>(s));
         EXPECT_FLOAT_EQ(s->step, 1.0f / 120);
         EXPECT_TRUE(s->createFlags & BSIMCREATE_CALLERSTORAGE);
         EXPECT_TRUE(s->pollingFlags & FPOLL_POSTUPDATE);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case loads a world of its own, so nothing set by one record reaches the next.
    ASSERT_TRUE(load({{simulationNode("Physics", c.record)}}, c.scale));
    CFWorldNodeSimulation* s = simulation("Physics");
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->Simulation(), nullptr);
    c.check(s);
  }
  // The frame time is static and outlives this test, so it is left at 1/60 whatever the cases set.
  CFSystem::deltaTSeconds = 1.0f / 60;
}

// A bad value must not stop the load: the node still gets a simulation, the value is replaced by a
// usable one and the log names what was wrong.
TEST_F(SimNodeTest, BadSimulationValuesAreMendedWithALogLine) {
  struct Case {
    const char* name;
    void (*change)(WorldSimulationRecord&);
    // A fragment searched for in the captured log, so the rest of the wording may change freely.
    const char* log;
    void (*check)(CFWorldNodeSimulation*);
  };
  // The three bad rates all end at a step of 1/240, and negative counts end at 0. Oversized values
  // are checked against an upper bound, not an exact result. In the last row the logged 12288 is 6
  // * 2048, so the 100000 joints are limited before rows are derived from them, and the row count
  // is then cut again to 256 at most.
  const Case cases[] = {
      {"rate 0", [](WorldSimulationRecord& r) { r.rate = 0; }, "step rate 0",
       [](CFWorldNodeSimulation* s) { EXPECT_FLOAT_EQ(s->step, 1.0f / 240); }},
      {"negative rate", [](WorldSimulationRecord& r) { r.rate = -5; }, "step rate -5",
       [](CFWorldNodeSimulation* s) { EXPECT_FLOAT_EQ(s->step, 1.0f / 240); }},
      {"rate not finite", [](WorldSimulationRecord& r) { r.rate = INFINITY; }, "is not a positive rate",
       [](CFWorldNodeSimulation* s) { EXPECT_FLOAT_EQ(s->step, 1.0f / 240); }},
      {"negative contacts", [](WorldSimulationRecord& r) { r.maxContacts = -3; }, "maxContacts -3 is negative",
       [](CFWorldNodeSimulation* s) { EXPECT_EQ(s->maxContacts, 0); }},
      {"negative joints", [](WorldSimulationRecord& r) { r.maxJoints = -1; }, "maxJoints -1 is negative",
       [](CFWorldNodeSimulation* s) { EXPECT_EQ(s->maxJoints, 0); }},
      {"huge cache", [](WorldSimulationRecord& r) { r.bodyCacheSize = 2000000000; }, "bodyCacheSize 2000000000 capped",
       [](CFWorldNodeSimulation* s) { EXPECT_LE(s->bodyCacheSize, 8192); }},
      {"huge row count", [](WorldSimulationRecord& r) { r.constraintRows = 1 << 30; }, "constraint rows",
       [](CFWorldNodeSimulation* s) { EXPECT_LE(s->maxConstraintRows, 0x10000); }},
      // Six rows for each of 2,048 joints would ask for gigabytes of workspace.
      {"rows derived from many joints", [](WorldSimulationRecord& r) { r.maxJoints = 100000; }, "constraint rows 12288",
       [](CFWorldNodeSimulation* s) { EXPECT_LE(s->maxConstraintRows, 256); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorldSimulationRecord r;
    c.change(r);
    binaryScript = true;  // text refuses a float not finite before the node sees it
    // Carries the result out of the lambda, because a failed ASSERT inside it would leave only the
    // lambda and not the test.
    bool ok = false;
    const std::string log = LogOf([&] { ok = load({{simulationNode("Physics", r)}}); });
    ASSERT_TRUE(ok);
    EXPECT_NE(log.find(c.log), std::string::npos) << log;
    CFWorldNodeSimulation* s = simulation("Physics");
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->Simulation(), nullptr);
    c.check(s);
  }
}

// The copy takes over tuning but no content: settings match the source, while bodies, clock and
// owner are its own.
TEST_F(SimNodeTest, AReplicaGetsAnEmptySimulationWithTheSameTuning) {
  WorldSimulationRecord r;
  // Differs from the -9.8 a default record gives at scale 1, so a copy built from defaults would
  // be noticed.
  r.gravity[1] = -3.0f;
  r.rate = 90;
  r.springFactor = 2.0f;
  tools::WorldSimBodyClass box;
  box.size[0] = box.size[1] = box.size[2] = 1.0f;
  tools::WorldNode physics = simulationNode("Physics", r);
  // Gives the source one body, so the empty copy checked below can't be empty merely because there
  // was nothing to take.
  physics.children.push_back(bodyNode("Box", box, 0, 2, 0));
  ASSERT_TRUE(load({{physics}}));
  CFWorldNodeSimulation* s = simulation("Physics");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->bodyCount, 1);
  // A named array, which gives the call a writable suffix where a string literal would be
  // constant.
  char suffix[] = "_copy";
  CFWorldNode* c = s->ReplicateNode(s, s->sector, FWORLDNODEATTACH_SIBLING, suffix, 0, 0);
  ASSERT_NE(c, nullptr);
  auto* copy = static_cast<CFWorldNodeSimulation*>(c);
  ASSERT_NE(copy->Simulation(), nullptr);
  // Two nodes sharing one simulation would step it twice and both claim its bodies.
  EXPECT_NE(copy->Simulation(), s->Simulation());
  EXPECT_EQ(copy->bodyCount, 0);
  EXPECT_EQ(s->bodyCount, 1);
  EXPECT_EQ(copy->gravity[1], -3.0f);
  EXPECT_EQ(copy->step, s->step);
  EXPECT_EQ(copy->contactSpring, s->contactSpring);
  EXPECT_EQ(copy->runFlags, s->runFlags);
  EXPECT_EQ(copy->maxFrameTime, s->maxFrameTime);
  // The owner is the one field that must differ after the tuning is copied; the source's pointer
  // here would lead back to the wrong node.
  EXPECT_EQ(copy->owner, static_cast<void*>(copy));
  EXPECT_EQ(copy->time, 0.0f);
}

}  // namespace
}  // namespace simnode

namespace simnode {
namespace {

// With room for no contact at all, stepping must neither read a record nor stop moving the bodies.
TEST_F(SimNodeTest, AWorldWithoutContactRecordsStepsItsBodies) {
  tools::WorldSimulationRecord r;
  r.maxContacts = 0;
  tools::WorldNode physics = simulationNode("Physics", r);
  tools::WorldSimBodyClass box;
  physics.children = {bodyNode("Box", box, 0, 1, 0), bodyNode("Other", box, 0, 1.5f, 0)};
  ASSERT_TRUE(load({{physics}}));
  CFWorldNodeSimulation* s = simulation("Physics");
  CFSystem::deltaTSeconds = 1.0f / 60;
  // Ten frames of 1/60 s are enough for gravity to bring the box measurably below its starting
  // height of 1.
  for (int i = 0; i < 10; ++i) s->SimulationStep();
  EXPECT_EQ(s->lastContact, -1);  // no record to read
  EXPECT_LT(object("Box")->body->position[1], 1.0f);
}

}  // namespace
}  // namespace simnode
