// The sprite particle system: emission (its start, the distance fade, full
// slots), lingering until the last particle dies, AddParticle, the quads'
// colours, angles and frames, the floor bounce, the bounds, the bad values a
// class record may carry, the package-allocated slots at shutdown, and the
// particles following a simulation, or moving themselves when a nearly full
// heap cannot hold the simulated pool.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "display/gcDisplay.h"
#include "display/primitive.h"
#include "framework/CFCamera.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/script/fWorldTables.h"
#include "kernel/maths/quaternion.h"
#include "kernel/random.h"
#include "kernel/resource.h"
#include "framework/CFActorResource.h"
#include "nodes/CECParticleSystemClasses.h"
#include "nodes/CFWorldNodeActorParticleSystem.h"
#include "nodes/CFWorldNodeParticleSystem.h"
#include "nodes/CFWorldNodeTrailParticleSystem.h"
#include "platform/vi/vi_host.h"
#include "simulation/simulation.h"
#include "simulation/systems/particle_system.h"
#include "tests/world/world_fixture.h"
#include "tools/world_writer_particles.h"
#include "tools/world_writer_simulation.h"
#include "world/CFActionListEntry.h"
#include "world/CFWorldSector.h"
#include "world/fNodeFactories.h"

namespace {

// Each test writes a class record as script text, reads it back into one node standing at the
// origin, and drives that node by hand, one Update per frame with a frame time the test picks. The
// helpers share three globals: the frame time, the current camera and the random seed. SetUp
// resets the time and the seed, and TearDown clears the camera. A test may delete its node early.
// TearDown deletes whatever is still attached to the sector.
struct ParticleSystemTest : WorldTest {
  void SetUp() override {
    WorldTest::SetUp();
    LogOf([] { fInitGameWorldRuntime(false); });
    sector = addSector("one");
    CFSystem::deltaTSeconds = 0.0f;
    // A fixed seed makes the drawn lives, sizes, angles and directions repeat from run to run,
    // which the test with the golden values depends on.
    bHoldRand = 12345;
  }
  // The order matters. The current camera is cleared before the fixture's reference is released,
  // so the global never outlives it. The nodes are deleted while the runtime still stands, and the
  // base fixture, which owns the world, comes down last. Each Delete takes a node off the ring, so
  // the loop ends when the ring is empty.
  void TearDown() override {
    fCurrentCamera = nullptr;
    if (camera) camera->Release();
    while (sector->topLevelRing) sector->topLevelRing->Delete();
    frShutdownRuntime();
    frSetEntityClassTable(nullptr);
    frSetVerbRegistries(nullptr, nullptr);
    WorldTest::TearDown();
  }
  /// A system read from its class and effect records, fixed up as a world does (placed enabled, it starts).
  CFWorldNodeParticleSystem* make(const tools::WorldParticleSystemClass& values, bool enabled = true,
                                  tools::WorldEffectRecord effect = noLifetime()) {
    return makeOf(tools::worldParticleSystemClass(values), "CFWorldNodeParticleSystem", enabled, effect);
  }
  /// The same for a class record of the family and the node class registered under that name.
  CFWorldNodeParticleSystem* makeOf(const tools::WorldClassRecord& values, const char* nodeClass,
                                    bool enabled = true, tools::WorldEffectRecord effect = noLifetime()) {
    // The records are written in the order in which the node reads them: class, node, advanced,
    // effect. The 99 behind them is a marker. Reading it back straight after ParseNode shows that
    // the node took exactly its own fields, because one field too many or too few would give
    // another number.
    tools::WorldScriptWriter w;
    tools::WorldNodeRecord node;
    node.enabled = enabled;
    node.transformKind = 1;  // placed at the origin
    w.classRecord(values).node(node).advanced(tools::WorldAdvancedRecord{});
    w.effect(effect).integer(99);
    script(w.text());
    CFEntityClass* parameters = world->fGetNextEntityClass(1);
    EXPECT_NE(parameters, nullptr);
    TFNodeFactory factory = fFindRegisteredNodeFactory(bkStringCRC(nodeClass, 0));
    EXPECT_NE(factory, nullptr);
    CFWorldNode* made = factory();
    // The cast holds only for node classes derived from the plain particle system, so nodeClass
    // must name one of that family. The trail and actor tests cast the result back to their own
    // type.
    auto* ps = static_cast<CFWorldNodeParticleSystem*>(made);
    ps->entityClass = parameters;
    sector->AttachSiblingNode(ps, nullptr);
    ps->ParseNode(world);
    EXPECT_EQ(world->fGetNextInt(), 99);
    ps->PostLoadFixup(world, fFirstFixupPassNumber);
    ps->PostLoadFixup(world, fLastFixupPassNumber);
    // The callback goes in after the fixup passes, so whatever a system placed enabled reports
    // while starting is not in reasons. The vector holds only what happens later.
    ps->effectCallback = record;
    ps->effectCallbackData = &reasons;
    return ps;
  }
  static tools::WorldEffectRecord noLifetime() {
    tools::WorldEffectRecord e;
    e.noLifetime = 1;
    return e;
  }
  static void record(CFWorldNodeEffect*, void* data, EFEffectCallbackReason reason) {
    static_cast<std::vector<int>*>(data)->push_back(reason);
  }
  // Update takes no argument and reads the frame time from the global, so the time has to be set
  // first. Only the seconds are set here; a test that depends on deltaT60ths must set that itself.
  void update(CFWorldNodeParticleSystem* ps, float dt) {
    CFSystem::deltaTSeconds = dt;
    ps->Update();
  }
  // A slot is live while its life is above 0. particleCount is the number of slots, not of live
  // particles, so the whole array has to be walked.
  static int live(const CFWorldNodeParticleSystem* ps) {
    int n = 0;
    for (int i = 0; i < ps->particleCount; ++i) n += ps->particles[i].life > 0.0f;
    return n;
  }
  /// A camera at distance d along x from the origin, where the systems stand.
  void cameraAt(float d) {
    // The camera is made on first use and then kept until TearDown. Later calls change only x, so
    // a z set by a derived fixture stays.
    if (!camera) camera = bkNew(0x100D) CFCamera();
    camera->transform->position[0] = d;
    fCurrentCamera = camera;
  }
  CFWorldSector* sector = nullptr;
  CFCamera* camera = nullptr;
  std::vector<int> reasons;
};

TEST_F(ParticleSystemTest, TheClassReadsItsValuesInOrder) {
  // The values are chosen to differ from the defaults and from each other, so a field read out of
  // order shows up as a wrong number in some check.
  tools::WorldParticleSystemClass v;
  v.texture = 0x12345678u;
  v.textureDeploy = 2;
  v.frameCount = 8;
  v.startColour[2] = 7;
  v.endColour[3] = 9;
  v.maxParticles = 12;
  v.acceleration[0] = 3.0f;
  v.simulatedCollision = 1;
  CFWorldNodeParticleSystem* ps = make(v, false);
  const TECDefaultParticleSystemParameters* p = ps->Parameters();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->texture.nameCrc, 0x12345678u);
  EXPECT_EQ(p->texture.location, 2);
  EXPECT_EQ(p->frameCount, 8);
  EXPECT_EQ(p->startColour[2], 7);
  EXPECT_EQ(p->endColour[3], 9);
  EXPECT_EQ(p->maxParticles, 12);
  EXPECT_FLOAT_EQ(p->acceleration[0], 3.0f);
  EXPECT_FLOAT_EQ(p->acceleration[1], -980.0f);
  EXPECT_FLOAT_EQ(p->acceleration[3], 1.0f);
  EXPECT_EQ(p->simulatedCollision, 1);
  EXPECT_EQ(ps->particleCount, 12);
  // Placed disabled it stays finished and lingering.
  EXPECT_EQ(ps->effectFlags & 0xFF000000u, FEFFECT_FINISHED | FEFFECT_LINGERING | FEFFECT_NOLIFETIME);
  // The defaults: R = 0 + 120 × 3 + 0.5 × 980 × 9 + 70 + 0.5 × 500 × 3.
  CFWorldNodeParticleSystem* plain = make(tools::WorldParticleSystemClass{}, false);
  // The terms come to 360 + 4410 + 70 + 750 = 5590. The same radius is used as the half-width of
  // the box on the axes checked.
  EXPECT_FLOAT_EQ(plain->boundingRadius, 5590.0f);
  EXPECT_FLOAT_EQ(plain->boundsMax[1], 5590.0f);
  EXPECT_FLOAT_EQ(plain->boundsMin[2], -5590.0f);
}

// The family's classes: the written defaults are the class's own, and a default system emits one particle a
// tenth of a second straight along its axis at 100 to 120, living 2 to 3 s; the trail class registers its ribbon's
// texture only when it names one; blends truncate integers, take colour bytes as unsigned and gravity as a
// vector, and a copy leaves the stored fourth component alone.
TEST_F(ParticleSystemTest, TheFamilysClassesDefaultRegisterBlendAndCopy) {
  tools::WorldScriptWriter w;
  w.classRecord(tools::worldParticleSystemClass({})).integer(77);
  script(w.text());
  CFEntityClass* plain = world->fGetNextEntityClass(1);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(world->fGetNextInt(), 77);
  // Two sources of the same defaults are compared: the class the runtime registers for itself, and
  // one read from a record written with nothing changed. If the writer's defaults drift from the
  // class's, the loop below names the offset.
  const auto* shared = reinterpret_cast<const TECDefaultParticleSystemParameters*>(
      static_cast<CECDescribedEntityClass*>(fGlobalEntityClasses[FENTCLASS_DEFAULTPARTICLESYSTEM])->Parameters());
  const auto* read = reinterpret_cast<const TECDefaultParticleSystemParameters*>(
      static_cast<CECDescribedEntityClass*>(plain)->Parameters());
  // The comparison goes value by value through the descriptor table rather than over the whole
  // struct. Resources are compared by name and location only, because they also hold a client
  // pointer, which is run-time state and not a stored value.
  for (const TFValueDescriptor& row : fDefaultParticleSystemValues) {
    const auto* x = reinterpret_cast<const uint8_t*>(shared) + row.offset;
    const auto* y = reinterpret_cast<const uint8_t*>(read) + row.offset;
    if (row.kind == FVALUE_RESOURCE) {
      EXPECT_EQ(reinterpret_cast<const TFResourceValue*>(x)->nameCrc, reinterpret_cast<const TFResourceValue*>(y)->nameCrc);
      EXPECT_EQ(reinterpret_cast<const TFResourceValue*>(x)->location, reinterpret_cast<const TFResourceValue*>(y)->location);
    } else {
      EXPECT_EQ(std::memcmp(x, y, row.width), 0) << "the value at " << row.offset;
    }
  }
  EXPECT_FLOAT_EQ(shared->acceleration[3], 1.0f);
  for (int c = 0; c < 4; ++c) EXPECT_EQ(shared->startColour[c], 127);
  frReleaseEntityClass(plain);

  CFWorldNodeParticleSystem* ps = make(tools::WorldParticleSystemClass{});
  // The first Update emits at once. The elapsed time is then 0.06, short of the 0.1 interval, and
  // after the third step 0.11, so the second particle appears only there.
  update(ps, 0.01f);
  ASSERT_EQ(live(ps), 1);
  update(ps, 0.05f);
  EXPECT_EQ(live(ps), 1);
  update(ps, 0.05f);
  EXPECT_EQ(live(ps), 2);
  const _TFParticle& q = ps->particles[0];
  EXPECT_GE(q.totalLife, 2.0f);
  EXPECT_LE(q.totalLife, 3.0f);
  // Gravity has acted on y for two frames; the rest of the start velocity lies along one axis.
  const float gx = q.velocity[0], gz = q.velocity[2];
  // The axis the particle left along is whichever of x and z has the larger speed, and the other
  // must be exactly 0. The lower bound of 99 allows one percent of speed to be lost during the two
  // frames.
  const float along = std::fabs(gx) > std::fabs(gz) ? gx : gz;
  EXPECT_FLOAT_EQ(std::fabs(gx) > std::fabs(gz) ? gz : gx, 0.0f);
  EXPECT_GE(std::fabs(along), 100.0f * 0.99f);
  EXPECT_LE(std::fabs(along), 120.0f);

  // HasParentClass looks at ancestors only: both derived classes have the plain one as a parent,
  // but no class counts as its own parent.
  for (EFEntityClassId id : {FENTCLASS_DEFAULTTRAILPARTICLESYSTEM, FENTCLASS_DEFAULTACTORPARTICLESYSTEM}) {
    EXPECT_TRUE(fGlobalEntityClasses[id]->HasParentClass(FENTCLASS_DEFAULTPARTICLESYSTEM)) << id;
    EXPECT_FALSE(fGlobalEntityClasses[id]->HasParentClass(id)) << id;
  }
  EXPECT_FALSE(fGlobalEntityClasses[FENTCLASS_DEFAULTPARTICLESYSTEM]->HasParentClass(FENTCLASS_DEFAULTPARTICLESYSTEM));

  // Builds a trail class from the four values that the blend and registration checks vary. The
  // caller owns the class returned and must release it; the 77 is the same kind of end marker as
  // in the plain class above.
  auto trailOf = [&](uint32_t trailTexture, int maxParticles, uint8_t red, float gravityX) {
    tools::WorldTrailParticleSystemClass t;
    t.base.texture = bkStringLwrCRC("spark", 0);
    t.base.maxParticles = maxParticles;
    t.base.startColour[0] = red;
    t.base.acceleration[0] = gravityX;
    t.trailTexture = trailTexture;
    tools::WorldScriptWriter tw;
    tw.classRecord(tools::worldTrailParticleSystemClass(t)).integer(77);
    script(tw.text());
    CFEntityClass* c = world->fGetNextEntityClass(1);
    EXPECT_EQ(world->fGetNextInt(), 77);
    return c;
  };
  auto trailParameters = [](CFEntityClass* c) {
    return reinterpret_cast<TECDefaultTrailParticleSystemParameters*>(
        static_cast<CECDescribedEntityClass*>(c)->Parameters());
  };
  // The two classes are picked so that a half-way blend tells the rules apart. 50 and 51 give
  // 50.5, which rounding could turn into 51. Red 0 and 255 gives 127.5, cut to 127, while a signed
  // byte would read 255 as -1 and land near 0.
  CFEntityClass* a = trailOf(0, 50, 0, 0.0f);
  CFEntityClass* b = trailOf(bkStringLwrCRC("ribbon", 0), 51, 255, 100.0f);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  a->RegisterResourceClients(world, 0, 0);
  b->RegisterResourceClients(world, 0, 0);
  EXPECT_NE(trailParameters(a)->base.texture.client, nullptr);
  EXPECT_EQ(trailParameters(a)->trailTexture.client, nullptr);  // names none: only the sprite's
  EXPECT_NE(trailParameters(b)->base.texture.client, nullptr);
  ASSERT_NE(trailParameters(b)->trailTexture.client, nullptr);
  EXPECT_EQ(trailParameters(b)->trailTexture.client->nameCRC, bkStringLwrCRC("ribbon", 0));
  b->UnregisterResourceClients();
  EXPECT_EQ(trailParameters(b)->base.texture.client, nullptr);
  EXPECT_EQ(trailParameters(b)->trailTexture.client, nullptr);
  a->UnregisterResourceClients();

  CFEntityClass* blend = a->ReplicateEntityClass();
  ASSERT_NE(blend, nullptr);
  // The copy comes before the blend because blending writes only the values that mix. The trail
  // texture is not one of them, so the result keeps the 0 it had from the first class although the
  // second names a ribbon.
  blend->CopyEntityClass(a);
  blend->BlendValues(a, b, 0.5f);
  const TECDefaultParticleSystemParameters& mixed = trailParameters(blend)->base;
  EXPECT_EQ(mixed.maxParticles, 50);   // 50.5 truncated
  EXPECT_EQ(mixed.startColour[0], 127);  // 0 and 255 as unsigned bytes
  EXPECT_FLOAT_EQ(mixed.acceleration[0], 50.0f);
  EXPECT_FLOAT_EQ(mixed.acceleration[1], -980.0f);
  EXPECT_EQ(mixed.texture.nameCrc, bkStringLwrCRC("spark", 0));
  EXPECT_EQ(trailParameters(blend)->trailTexture.nameCrc, 0u);  // not blended
  // A copy takes the values and leaves the fourth component where it was.
  trailParameters(blend)->base.acceleration[3] = 2.0f;
  blend->CopyEntityClass(b);
  EXPECT_FLOAT_EQ(trailParameters(blend)->base.acceleration[0], 100.0f);
  EXPECT_FLOAT_EQ(trailParameters(blend)->base.acceleration[3], 2.0f);
  for (CFEntityClass* c : {blend, a, b}) frReleaseEntityClass(c);
}

// Emissions fall at 0, one interval, two intervals and so on of the elapsed time, and the first
// step already counts as elapsed. A single step of 0.25 with an interval of 0.1 therefore covers
// 0, 0.1 and 0.2, three emissions of 2, which makes 6.
TEST_F(ParticleSystemTest, Emission) {
  struct Case {
    const char* what;
    float camera;  // distance; < 0 no camera
    // Up to fadeNear the rate is full, and it falls to nothing at fadeFar. At 3500 between 2000
    // and 5000 the share is 1500 / 3000 = 0.5, so the interval of 0.1 acts as 0.2: after 0.21 s
    // there are 2 particles, where a nearer camera gives 3. With fadeFar below fadeNear there is
    // no slope, just a cut at fadeFar.
    float fadeNear, fadeFar;
    float emitInterval;
    int emitCount;
    std::vector<float> steps;
    int live;
  };
  const Case cases[] = {
      {"the first Update after Reset emits", -1, 2000, 5000, 0.1f, 1, {0.01f}, 1},
      {"then one every interval", -1, 2000, 5000, 0.1f, 1, {0.01f, 0.05f, 0.05f}, 2},
      {"beyond fadeFar nothing", 6000, 2000, 5000, 0.1f, 1, {0.05f, 0.05f, 0.05f}, 0},
      {"half way between, half the rate", 3500, 2000, 5000, 0.1f, 1, {0.01f, 0.1f, 0.05f, 0.05f}, 2},
      {"nearer, the full rate", 1000, 2000, 5000, 0.1f, 1, {0.01f, 0.1f, 0.05f, 0.05f}, 3},
      {"emitCount 0 emits nothing", -1, 2000, 5000, 0.1f, 0, {0.01f, 0.5f}, 0},
      {"a long frame emits for each interval it spans", -1, 2000, 5000, 0.1f, 2, {0.25f}, 6},
      {"an interval of 0 emits once an Update", -1, 2000, 5000, 0.0f, 1, {0.01f, 0.01f, 0.01f}, 3},
      {"so does a negative one", -1, 2000, 5000, -1.0f, 2, {0.01f, 0.01f}, 4},
      {"fadeFar below fadeNear: full nearer than fadeFar", 900, 2000, 1000, 0.1f, 1, {0.01f, 0.1f}, 2},
      {"and nothing beyond it", 1100, 2000, 1000, 0.1f, 1, {0.01f, 0.1f}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.camera >= 0) cameraAt(c.camera);
    else fCurrentCamera = nullptr;
    tools::WorldParticleSystemClass v;
    v.fadeNear = c.fadeNear;
    v.fadeFar = c.fadeFar;
    v.emitInterval = c.emitInterval;
    v.emitCount = c.emitCount;
    // With no spread in life, and no case running longer than 0.51 s, no particle dies before the
    // count. The live slots are then the same as the number emitted.
    v.lifeRange = 0.0f;
    CFWorldNodeParticleSystem* ps = make(v);
    for (float dt : c.steps) update(ps, dt);
    EXPECT_EQ(live(ps), c.live);
    // The callback is removed before the node is deleted, so nothing reported during deletion
    // reaches the vector.
    ps->effectCallback = nullptr;
    ps->Delete();
  }
}

// With lifeRange 0, all fifty particles are made in one Update with the same life of 1 s, so they
// die together and the moment the system finishes can be timed exactly.
TEST_F(ParticleSystemTest, FullSlotsDropTheEmissionAndASwitchedOffSystemLingers) {
  tools::WorldParticleSystemClass v;
  v.emitCount = 60;  // more than the 50 slots
  v.lifeRange = 0.0f;
  v.particleLife = 1.0f;
  CFWorldNodeParticleSystem* ps = make(v);
  update(ps, 0.01f);
  EXPECT_EQ(live(ps), 50);
  update(ps, 0.1f);  // all slots live: nothing made
  EXPECT_EQ(live(ps), 50);
  EXPECT_EQ(ps->AddParticle(1), nullptr);
  reasons.clear();
  ps->SwitchOff();
  EXPECT_EQ(reasons, std::vector<int>{1});
  // The Update that makes a particle also ages it, so the life left is 1 - 0.01 - 0.1 - 0.5 - 0.38
  // = 0.01 s. The system must not finish while that remains, even though it has been off for 0.88
  // s.
  update(ps, 0.5f);
  update(ps, 0.38f);  // the particles have 0.01 s left
  EXPECT_EQ(live(ps), 50);
  EXPECT_FALSE(ps->effectFlags & FEFFECT_FINISHED);
  update(ps, 0.02f);  // they die in this Update, which still counted them live
  EXPECT_EQ(live(ps), 0);
  EXPECT_FALSE(ps->effectFlags & FEFFECT_FINISHED);
  // Live particles are counted before they are aged, so finishing takes one more Update after the
  // last death. Only then does reason 2 follow the 1 from switching off, and the node's enabled
  // flag goes as well.
  update(ps, 0.02f);
  EXPECT_TRUE(ps->effectFlags & FEFFECT_FINISHED);
  EXPECT_EQ(reasons, (std::vector<int>{1, 2}));
  EXPECT_FALSE(ps->nodeFlags & FNODE_ENABLED);
}

// AddParticle hands out the first slot with no life. Called with 0 it writes nothing to the slot
// and draws no random number, so the slot still counts as free and a second call returns it again.
// The callback runs on every one of these calls, which is why three additions are recorded
// although only one particle is made.
TEST_F(ParticleSystemTest, AddParticleWithoutInitialisingHandsOutTheSlotUntouched) {
  CFWorldNodeParticleSystem* ps = make(tools::WorldParticleSystemClass{}, false);
  std::vector<_TFParticle*> added;
  ps->addedCallback = [](CFWorldNodeParticleSystem*, _TFParticle* p, void* data) {
    static_cast<std::vector<_TFParticle*>*>(data)->push_back(p);
  };
  ps->addedCallbackData = &added;
  const unsigned seed = bHoldRand;
  _TFParticle* slot = ps->AddParticle(0);
  ASSERT_EQ(slot, &ps->particles[0]);
  EXPECT_EQ(added, std::vector<_TFParticle*>{slot});
  EXPECT_EQ(slot->life, 0.0f);  // still free until the caller fills it
  EXPECT_EQ(slot->flags, 0);
  EXPECT_EQ(bHoldRand, seed);
  EXPECT_EQ(ps->AddParticle(0), slot);
  _TFParticle* made = ps->AddParticle(1);
  ASSERT_EQ(made, slot);
  EXPECT_GT(made->life, 0.0f);
  EXPECT_EQ(made->flags & FPARTICLE_NEW, FPARTICLE_NEW);
  EXPECT_EQ(added.size(), 3u);
  // Slot 0 now has life, so the search moves on to slot 1.
  EXPECT_EQ(ps->AddParticle(0), &ps->particles[1]);
}

// WriteQuad is called directly on a hand-filled particle, with no Update and no drawing, so each
// case depends only on the class values and on life and totalLife. Life counts down, so the age
// used for frames and fading in is totalLife - life.
TEST_F(ParticleSystemTest, QuadsColoursAnglesAndFrames) {
  const float up[3] = {0, 1, 0}, right[3] = {1, 0, 0};
  struct Case {
    const char* what;
    tools::WorldParticleSystemClass v;
    float life, totalLife, rotation;
    uint8_t colour[4];
    float uMin, vMin;  // corner 3's
  };
  tools::WorldParticleSystemClass same;
  same.startColour[3] = 100;
  same.endColour[3] = 100;
  tools::WorldParticleSystemClass differ;
  differ.startColour[0] = 100;
  differ.endColour[0] = 20;
  tools::WorldParticleSystemClass atlas;
  atlas.frameCount = 4;
  atlas.frameByRate = 1;
  atlas.frameRate = 2.0f;
  // Without this the particles of age 0.3 and 0.4 would still be inside the 0.5 s fade in, and
  // their alpha would not be the full 127 that the frame cases expect.
  atlas.fadeIn = 0.0f;
  tools::WorldParticleSystemClass odd = atlas;
  odd.frameCount = 3;  // no layout: counts as 1
  const Case cases[] = {
      {"equal colours at full alpha", same, 1.0f, 2.0f, 0.0f, {127, 127, 127, 100}, 0.0f, 0.0f},
      // k = int(256 × 0.3 / 0.5) = 153, alpha (100 × 153) >> 8 = 59.
      {"equal colours fading out by k/256", same, 0.3f, 2.0f, 0.0f, {127, 127, 127, 59}, 0.0f, 0.0f},
      // k = int(256 × (2 − 1.9) / 0.5) = 51, alpha (100 × 51) >> 8 = 19.
      {"equal colours fading in", same, 1.9f, 2.0f, 0.0f, {127, 127, 127, 19}, 0.0f, 0.0f},
      // Red 100 × 0.25 + 20 × 0.75 = 40, alpha 127 × 0.5 / 0.5.
      {"other colours interpolate in floats", differ, 0.5f, 2.0f, 0.0f, {40, 127, 127, 127}, 0.0f, 0.0f},
      // Age 0.4: int(8 × 0.4) = 3, frame 3 at the bottom right of the 2 × 2 atlas.
      {"frame by rate 2 over 4 frames", atlas, 1.6f, 2.0f, 0.0f, {127, 127, 127, 127}, 0.5f, 0.5f},
      // Age 0.3: frame 2, bottom left.
      {"frame 2", atlas, 1.7f, 2.0f, 0.0f, {127, 127, 127, 127}, 0.0f, 0.5f},
      {"frame 2 of a count without a layout", odd, 1.7f, 2.0f, 0.0f, {127, 127, 127, 127}, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CFWorldNodeParticleSystem* ps = make(c.v, false);
    _TFParticle q{};
    q.position[3] = q.velocity[3] = 1.0f;
    q.size = 2.0f;
    q.life = c.life;
    q.totalLife = c.totalLife;
    q.rotation = c.rotation;
    _TBPrimVertex v[4];
    ps->WriteQuad(q, v, up, right);
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(v[k].r, c.colour[0]);
      EXPECT_EQ(v[k].g, c.colour[1]);
      EXPECT_EQ(v[k].b, c.colour[2]);
      EXPECT_EQ(v[k].a, c.colour[3]);
    }
    // Corner 3 is v[2] and holds the smallest u and v of the frame, so it alone shows which cell
    // of the atlas was chosen.
    EXPECT_FLOAT_EQ(v[2].u, c.uMin);
    EXPECT_FLOAT_EQ(v[2].v, c.vMin);
    ps->Delete();
  }
  // Start angle 90 gives rotation π/2, drawn at 2π × π/2 − π/4 = 9.8696 − 0.7854 radians.
  tools::WorldParticleSystemClass turned;
  turned.startAngle = 90.0f;
  turned.spinRange = 0.0f;
  CFWorldNodeParticleSystem* ps = make(turned, false);
  _TFParticle* q = ps->AddParticle(1);
  ASSERT_NE(q, nullptr);
  EXPECT_NEAR(q->rotation, 1.5708f, 1e-4f);
  EXPECT_EQ(q->spin, 0.0f);
  // With the particle at the origin and size 1, each corner is simply a point on the unit circle.
  // Corner 1 lies at theta, about (-0.943, 0.334), corner 3 opposite it, and corner 4 a quarter
  // turn behind corner 1, which is (sin, -cos).
  std::fill(q->position, q->position + 3, 0.0f);
  q->size = 1.0f;
  _TBPrimVertex v[4];
  ps->WriteQuad(*q, v, up, right);
  const float theta = 9.8696f - 0.7854f;
  EXPECT_NEAR(v[0].x, std::cos(theta), 2e-3f);
  EXPECT_NEAR(v[0].y, std::sin(theta), 2e-3f);
  EXPECT_NEAR(v[2].x, -std::cos(theta), 2e-3f);
  EXPECT_NEAR(v[3].x, std::sin(theta), 2e-3f);
  EXPECT_NEAR(v[3].y, -std::cos(theta), 2e-3f);
}

TEST_F(ParticleSystemTest, AFloorBounceReversesAndScalesTheFall) {
  tools::WorldParticleSystemClass v;
  v.floorBounce = 1;
  v.restitution = 0.5f;
  // Acceleration and drag are turned off so that the bounce alone changes the speed. The step
  // takes y from 0.5 to 0.5 - 100 x 0.01 = -0.5, below the floor, so y is set to 0 and the fall of
  // -100 becomes 100 x 0.5 = 50 upwards.
  v.useAcceleration = 0;
  v.drag = 0.0f;
  CFWorldNodeParticleSystem* ps = make(v, false);
  int bounces = 0;
  ps->bounceCallback = [](CFWorldNodeParticleSystem*, _TFParticle*, void* n) { ++*static_cast<int*>(n); };
  ps->bounceCallbackData = &bounces;
  // Made disabled, the system would count as finished. Switching it on and off again leaves it
  // lingering, so Update still moves particles. The particle must be added before that Update,
  // since a switched-off system with nothing live finishes.
  ps->SwitchOn();
  ps->SwitchOff();  // no emission
  _TFParticle* q = ps->AddParticle(1);
  ASSERT_NE(q, nullptr);
  q->position[1] = 0.5f;
  q->velocity[0] = q->velocity[2] = 0.0f;
  q->velocity[1] = -100.0f;
  update(ps, 0.01f);
  EXPECT_FLOAT_EQ(q->position[1], 0.0f);
  EXPECT_FLOAT_EQ(q->velocity[1], 50.0f);
  EXPECT_EQ(bounces, 1);
}

// The golden numbers pin the order and number of random draws, not just the ranges. Adding,
// dropping or swapping a draw while a particle is initialised shifts the values after it, so such
// a change fails here even when the particles still look right.
TEST_F(ParticleSystemTest, TheFirstEmissionIsTheSameOnEveryRun) {
  tools::WorldParticleSystemClass v;
  v.emitCount = 3;
  v.spreadX = 40.0f;
  v.spreadY = 20.0f;
  v.emitRadiusMax = 10.0f;
  v.startAngleRange = 30.0f;
  v.spinRange = 2.0f;
  v.minSpin = 0.5f;
  v.frameCount = 4;
  v.randomStartFrame = 1;
  CFWorldNodeParticleSystem* ps = make(v);
  update(ps, 1.0f / 60.0f);
  struct Golden {
    float x, y, z, life, size, rotation, spin;
    int frame;
  };
  const Golden golden[] = {
      {0.5685f, 0.6961f, 4.0668f, 2.5682f, 43.5605f, 0.3274f, -1.5661f, 3},
      {0.6464f, 0.5452f, 6.1846f, 2.4350f, 37.8494f, 0.3259f, -1.2814f, 3},
      {-0.8091f, 1.0744f, 4.8165f, 2.2374f, 35.6630f, 0.2052f, -2.3390f, 2},
  };
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const _TFParticle& q = ps->particles[i];
    EXPECT_NEAR(q.position[0], golden[i].x, 1e-3f);
    EXPECT_NEAR(q.position[1], golden[i].y, 1e-3f);
    EXPECT_NEAR(q.position[2], golden[i].z, 1e-3f);
    EXPECT_NEAR(q.life, golden[i].life, 1e-4f);
    EXPECT_NEAR(q.size, golden[i].size, 1e-3f);
    EXPECT_NEAR(q.rotation, golden[i].rotation, 1e-4f);
    EXPECT_NEAR(q.spin, golden[i].spin, 1e-4f);
    EXPECT_EQ(q.startFrame, golden[i].frame);
  }
  EXPECT_EQ(ps->particles[3].life, 0.0f);
}

TEST_F(ParticleSystemTest, BadValuesLeaveTheNodeSafe) {
  struct Case {
    const char* what;
    // Each case gives the class values, the slot count expected afterwards and whether the slot
    // array exists. The two differ: a negative maximum gives a valid but empty array, while a
    // failed allocation leaves a null pointer and a count of 0.
    tools::WorldParticleSystemClass v;
    int slots;
    bool allocated;
  };
  tools::WorldParticleSystemClass negative;
  negative.maxParticles = -5;
  tools::WorldParticleSystemClass huge;
  huge.maxParticles = 2000000000;
  tools::WorldParticleSystemClass lifeless;
  lifeless.particleLife = -1.0f;
  lifeless.lifeRange = 0.0f;
  tools::WorldParticleSystemClass crowded;  // slots that fit the heap, with a simulated pool that does not
  crowded.maxParticles = 40000;
  crowded.simulatedCollision = 1;
  crowded.lifeRange = 0.0f;
  const Case cases[] = {
      {"maxParticles below 0 gives none", negative, 0, true},
      {"no room for the simulated pool: particles live, unmoved", crowded, 40000, true},
      {"a failed allocation leaves the node inert", huge, 0, false},
      {"a particle drawn with no life is not made", lifeless, 50, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CFWorldNodeParticleSystem* ps = nullptr;
    const std::string log = LogOf([&] { ps = make(c.v); });
    EXPECT_EQ(ps->particleCount, c.slots);
    EXPECT_EQ(ps->particles != nullptr, c.allocated);
    if (!c.allocated) {
      EXPECT_NE(log.find("CFWorldNodeParticleSystem: ERROR - no memory"), std::string::npos) << log;
    }
    // In the crowded case the step covers the emissions at 0 and 0.1. The third would fall exactly
    // at 0.2 and is not yet made, so 2 are live. In the other cases there is no slot to fill or
    // the life drawn is -1.
    update(ps, 0.2f);
    EXPECT_EQ(live(ps), c.v.simulatedCollision ? 2 : 0);
    if (ps->simSystem) {
      EXPECT_EQ(ps->simSystem->capacity, 0);
      EXPECT_EQ(ps->particles[0].simParticle, nullptr);
    }
    // Fifty slots are free here, so the null comes from the life of -1 and not from a lack of
    // room.
    if (c.slots && !c.v.simulatedCollision) {
      EXPECT_EQ(ps->AddParticle(1), nullptr);
    }
    ps->effectCallback = nullptr;
    ps->Delete();
  }
}

TEST_F(ParticleSystemTest, ShutdownFreesPackageAllocatedSlots) {
  tools::WorldParticleSystemClass v;
  v.allocateWithPackage = 1;
  CFWorldNodeParticleSystem* ps = make(v, false);
  EXPECT_EQ(ps->particles, nullptr);  // not until the package loads
  // The test plays the part of the resource system and reports the package as loaded. Slots
  // allocated with the package are made in this callback and not during fixup.
  ps->ParticleSystemLoadUnloadCallback(FRESCLIENTREASON_LOADED, nullptr, nullptr, ps);
  ASSERT_NE(ps->particles, nullptr);
  EXPECT_EQ(ps->particleCount, 50);
  // The package never says it unloads: shutdown gives the slots back all the same.
  ps->PreShutdown(0);
  EXPECT_EQ(ps->particles, nullptr);
  EXPECT_EQ(ps->particleCount, 0);
}

// Drawing into the world's vertex buffer, a headless display open.
struct DrawnParticlesTest : ParticleSystemTest {
  void SetUp() override {
    ParticleSystemTest::SetUp();
    hostViSetHeadless(true);
    LogOf([] {
      bInitResourceTree();
      bInitDisplay();
      bdOpenDisplay(640, 480, 32, 24, BDISPLAYFLAG_NTSC);
    });
    cameraAt(0.0f);
    camera->transform->position[2] = -500.0f;
  }
  void TearDown() override {
    // The vertex buffer goes first, while the world that holds it and the display are both still
    // there. The display is closed after the world is down.
    world->vertices3D.Destroy();
    ParticleSystemTest::TearDown();
    LogOf([] {
      if (bDisplayInfo.flags & BDISPLAYFLAG_OPEN) bdCloseDisplay();
      bShutdownDisplay();
    });
  }
};

TEST_F(DrawnParticlesTest, QuadsGoInSlotOrderUntilTheBufferIsFull) {
  world->vertices3D.Create(0, 10);  // room for two quads, not three
  tools::WorldParticleSystemClass v;
  v.emitCount = 3;
  v.spreadX = 30.0f;
  CFWorldNodeParticleSystem* ps = make(v);
  update(ps, 1.0f / 60.0f);
  ASSERT_EQ(live(ps), 3);
  ps->particles[0].life = 0.0f;  // a free slot is passed over
  // The expected quads are made by the same function from the same inputs, taken from slots 1 and
  // 2, so the comparison below can be exact. Slot 0 was freed, so the first quad drawn must be
  // that of slot 1.
  std::vector<_TBPrimVertex> expected(8);
  const CFTransform* eye = camera->transform;
  float up[4], right[4];
  bmVanillaQuatToUpVector(up, eye->rotation);
  bmVanillaQuatToRightVector(right, eye->rotation);
  _TFParticle copies[2] = {ps->particles[1], ps->particles[2]};
  ps->WriteQuad(copies[0], &expected[0], up, right);
  ps->WriteQuad(copies[1], &expected[4], up, right);
  ps->particles[3] = ps->particles[1];  // a third live particle, for which no room is left
  ps->Render_Foreground(nullptr);
  // Two quads take 8 of the 10 vertices and the third does not fit. At most 2 are left, too few
  // for another quad, which the second drawing relies on.
  EXPECT_GE(world->vertices3D.used, 8);
  const auto* drawn = static_cast<const _TBPrimVertex*>(world->vertices3D.buffer->data);
  for (int k = 0; k < 8; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(drawn[k].x, expected[k].x);
    EXPECT_EQ(drawn[k].y, expected[k].y);
    EXPECT_EQ(drawn[k].z, expected[k].z);
    EXPECT_EQ(drawn[k].a, expected[k].a);
    EXPECT_EQ(drawn[k].u, expected[k].u);
  }
  // With fewer than four vertices left nothing is drawn at all.
  const int used = world->vertices3D.used;
  ps->Render_Foreground(nullptr);
  EXPECT_EQ(world->vertices3D.used, used);
}

// A world read from a script: the particle system alone, or as the child of a simulation node.
// The tail closes on its particle by trailFollow raised to the frame's sixtieths: 10 % a frame at 60 frames a
// second, 1 % at 30; a new particle's ribbon starts with no length and draws as a quad of no area.
TEST_F(DrawnParticlesTest, TrailTailsFollowAndANewRibbonHasNoLength) {
  world->vertices3D.Create(0, 64);
  tools::WorldTrailParticleSystemClass v;
  v.base.useAcceleration = 0;
  v.base.drag = 0.0f;
  v.trailWidth = 8.0f;
  auto* ps = static_cast<CFWorldNodeTrailParticleSystem*>(
      makeOf(tools::worldTrailParticleSystemClass(v), "CFWorldNodeTrailParticleSystem"));
  ASSERT_NE(ps->tailPositions, nullptr);
  // The tails are moved by deltaT60ths, while ageing and movement use the seconds, so the two must
  // be kept in step by hand.
  CFSystem::deltaT60ths = 1.0f;
  update(ps, 1.0f / 60.0f);
  ASSERT_EQ(live(ps), 1);
  const _TFParticle& q = ps->particles[0];
  EXPECT_EQ(q.flags & FPARTICLE_NEW, 0);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(ps->tailPositions[0][c], q.position[c]);
  ps->Render_Foreground(nullptr);
  const auto* drawn = static_cast<const _TBPrimVertex*>(world->vertices3D.buffer->data);
  // The sprite's quad first (the 64-byte start after it), then the ribbon.
  int ribbon = 4;
  while (ribbon * int(sizeof(_TBPrimVertex)) % 64 != 0) ++ribbon;
  // The tail sits on the particle, so the ribbon has no direction to take a side from. Despite a
  // width of 8 all four corners must fall on the particle itself, and not become NaN from dividing
  // by a length of 0.
  for (int k = 0; k < 4; ++k) {
    EXPECT_FALSE(std::isnan(drawn[ribbon + k].x));
    EXPECT_FLOAT_EQ(drawn[ribbon + k].x, q.position[0]);
    EXPECT_FLOAT_EQ(drawn[ribbon + k].y, q.position[1]);
  }
  struct Case {
    float sixtieths, share;
  } cases[] = {{1.0f, 0.1f}, {2.0f, 0.01f}};
  for (const Case& c : cases) {
    float before[3], moved[3];
    // The tail is set 100 behind on each axis, and the share is measured against the position
    // after the Update, since the tail closes on the moved particle. With a follow of 0.1 one
    // sixtieth closes about 10 of the 100, and two sixtieths 0.1 x 0.1, about 1.
    for (int k = 0; k < 3; ++k) before[k] = ps->tailPositions[0][k] = q.position[k] - 100.0f;
    CFSystem::deltaT60ths = c.sixtieths;
    update(ps, c.sixtieths / 60.0f);
    for (int k = 0; k < 3; ++k) moved[k] = (ps->tailPositions[0][k] - before[k]) / (q.position[k] - before[k]);
    for (float m : moved) EXPECT_NEAR(m, c.share, 1e-4f) << c.sixtieths;
  }
  CFSystem::deltaT60ths = 1.0f;
  ps->FreeParticles();
  EXPECT_EQ(ps->tailPositions, nullptr);
}

// One actor resource for the node's life: a second registration keeps it rather than leaking a new one. Before
// the actor loads each live particle places its transform and nothing is drawn.
TEST_F(ParticleSystemTest, ActorParticlesPlaceOneActorAndRegisterItOnce) {
  tools::WorldActorParticleSystemClass v;
  v.actor = bkStringLwrCRC("crate", 0);
  v.base.useAcceleration = 0;
  auto* ps = static_cast<CFWorldNodeActorParticleSystem*>(
      makeOf(tools::worldActorParticleSystemClass(v), "CFWorldNodeActorParticleSystem"));
  ps->RegisterResourceClients(world, 0, 0);
  CFActorResource* first = ps->actorResource;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->nameCRC, bkStringLwrCRC("crate", 0));
  ps->RegisterResourceClients(world, 0, 0);
  EXPECT_EQ(ps->actorResource, first);
  update(ps, 1.0f / 60.0f);
  ASSERT_EQ(live(ps), 1);
  _TFParticle& q = ps->particles[0];
  // An actor is scaled by a hundredth of the particle's size, so 40 gives 0.4. The size is set
  // after the Update so that the drawn one has a known value.
  q.size = 40.0f;
  ps->Render_Foreground(nullptr);
  ASSERT_NE(first->transform, nullptr);
  EXPECT_FLOAT_EQ(first->transform->scale[0], 0.4f);
  EXPECT_FLOAT_EQ(first->transform->position[1], q.position[1]);
  EXPECT_EQ(first->instance, nullptr);
  // In mid-life the fade is 1, as the sprites' alpha.
  q.totalLife = 3.0f, q.life = 1.5f;
  EXPECT_FLOAT_EQ(ps->FadeOf(q), 1.0f);
  // The last 0.5 s of life fade out, so with 0.25 s left the fade is 0.25 / 0.5 = 0.5.
  q.life = 0.25f;
  EXPECT_FLOAT_EQ(ps->FadeOf(q), 0.5f);
}

// Here the system comes from a whole world script, because the simulation it uses is found through
// its parent node. The parent is read and fixed up as in a real load, which a single hand-attached
// node cannot show.
struct SimulatedParticlesTest : ParticleSystemTest {
  /// beforeFixup runs once the script is read, before the nodes are fixed up (when the slots are made).
  CFWorldNodeParticleSystem* load(bool underSimulation, const std::function<void()>& beforeFixup = {}) {
    tools::WorldParticleSystemClass v;
    v.simulatedCollision = 1;
    // Fixed life and speed make the path predictable: 10 units a second along z for thirty frames
    // of a sixtieth is 5 units, which the tests check.
    v.lifeRange = 0.0f;
    v.speed = 10.0f;
    v.speedRange = 0.0f;
    tools::WorldNode spray = tools::worldParticleSystemNode("Spray", v, noLifetime());
    tools::WorldSectorBlock sectorBlock;
    sectorBlock.name = "World";
    if (underSimulation) {
      tools::WorldNode physics;
      physics.keyword = "simulation";
      physics.name = "Physics";
      physics.own.simulation(tools::WorldSimulationRecord{});
      physics.children = {spray};
      sectorBlock.nodes = {physics};
    } else {
      sectorBlock.nodes = {spray};
    }
    tools::WorldScriptWriter w;
    w.comment("particles").header(tools::WorldHeader{});
    tools::WorldBlock block;
    block.stored = 1.0f;  // the world's scale
    block.sectorCount = 1;
    w.worldBlock(block).sectorBlock(sectorBlock).keyword("end");
    world->SetWorld("Demo", "Disc", nullptr);
    world->sectorTable = nullptr;  // the script brings its own sectors
    world->sectorCount = 0;
    // ParseFETData takes no bytes of its own and reads on from those given to ParseFETHeader. The
    // text is therefore kept in a member instead of a temporary that would be gone by then.
    scriptBytes = w.text();
    world->state = FWORLDSTATE_PARSINGSCRIPT;
    world->parseBudget = 1e9f;
    EXPECT_TRUE(world->ParseFETHeader(scriptBytes.data(), scriptBytes.size()));
    EXPECT_TRUE(world->ParseFETData());
    world->BalanceBinarySearchTree();
    if (beforeFixup) beforeFixup();
    // Every sector finishes a pass before any sector starts the next, so a later pass can count on
    // the earlier ones being done throughout the world.
    for (int pass = fFirstFixupPassNumber; pass <= fLastFixupPassNumber; ++pass)
      for (int i = 0; i < world->sectorCount; ++i) world->PostLoadFixup(pass, i);
    CFWorldSector* found = nullptr;
    CFWorldNode* node = world->FindNode("Spray", &found, 1);
    EXPECT_NE(node, nullptr);
    return static_cast<CFWorldNodeParticleSystem*>(node);
  }
  /// Takes the heap's free blocks until none holds more than room bytes; TearDown gives them back.
  void fillHeapLeaving(int room) {
    // Each turn measures the largest free block again and takes all but room bytes of it. With
    // 100000 free and a room of 16384 it takes 83616. The limit is per block and not in total, so
    // several small blocks may remain. A failed ASSERT leaves only this helper, not the test that
    // called it.
    for (int largest = 0; bkHeapFreeSpace(&largest), largest > room;) {
      void* block = bkHeapAlloc(unsigned(largest - room), "File", 0, 0x2001);
      ASSERT_NE(block, nullptr);
      filler.push_back(block);
    }
  }
  // The filler is returned before the world is freed and before the base fixture shuts the runtime
  // down, so neither has to work in a full heap.
  void TearDown() override {
    for (void* block : filler) bkHeapFree(block);
    world->Free();
    ParticleSystemTest::TearDown();
  }
  std::vector<void*> filler;
};

TEST_F(SimulatedParticlesTest, UnderASimulationNodeParticlesFollowTheSimulatedOnes) {
  CFWorldNodeParticleSystem* ps = load(true);
  ASSERT_NE(ps, nullptr);
  ASSERT_NE(ps->simSystem, nullptr);
  _TBSimulation* simulation = ps->parent->Simulation();
  ASSERT_NE(simulation, nullptr);
  EXPECT_EQ(ps->simSystem->simulation, simulation);
  update(ps, 1.0f / 60.0f);
  ASSERT_NE(ps->particles[0].simParticle, nullptr);
  const float startY = ps->particles[0].position[1];
  // The simulation steps first and Update then copies the result, so after the last frame both
  // positions are equal to the bit. Swapping the two calls would leave the node one step behind.
  for (int frame = 0; frame < 30; ++frame) {
    bcSimulationStep(simulation, 1.0f / 60.0f, int(BSIMRUN_KEEPFLAGS), 0, 0);
    update(ps, 1.0f / 60.0f);
  }
  const _TFParticle& q = ps->particles[0];
  for (int c = 0; c < 3; ++c) EXPECT_EQ(q.position[c], q.simParticle->position[c]);
  // The simulation has moved it along its start velocity, and its gravity pulls it down.
  EXPECT_NEAR(q.position[2], 5.0f, 0.25f);
  // The simulation's own gravity pulls here, not the class's acceleration, so only a fall of more
  // than half a unit is asked for and no exact distance.
  EXPECT_LT(q.position[1], startY - 0.5f);
}

TEST_F(SimulatedParticlesTest, WithoutASimulationNothingMovesThem) {
  CFWorldNodeParticleSystem* ps = load(false);
  ASSERT_NE(ps, nullptr);
  // The simulated system exists but has no simulation to run in. The node then still leaves
  // movement to it, so the particles stay exactly where they were made. Only when there is no
  // simulated system at all does the node move them itself.
  ASSERT_NE(ps->simSystem, nullptr);
  EXPECT_EQ(ps->simSystem->simulation, nullptr);
  update(ps, 1.0f / 60.0f);
  const float start[3] = {ps->particles[0].position[0], ps->particles[0].position[1], ps->particles[0].position[2]};
  for (int frame = 0; frame < 30; ++frame) update(ps, 1.0f / 60.0f);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(ps->particles[0].position[c], start[c]);
}

}  // namespace

TEST_F(SimulatedParticlesTest, ANearlyFullHeapRefusesWhatItCannotHoldWithALogLine) {
  struct Case {
    const char* what;
    int room;  // the largest free block left once the script is read
    bool slots;
    const char* line;
  };
  const Case cases[] = {
      {"room for the slots, not for the simulated pool: the node moves them itself", 16 * 1024, true,
       "CFWorldNodeParticleSystem: ERROR - no room to simulate 50 particles: they move unsimulated\n"},
      {"no room for the slots: the node is inert", 1024, false,
       "CFWorldNodeParticleSystem: ERROR - no memory for 50 particles\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CFWorldNodeParticleSystem* ps = nullptr;
    // The heap is filled from inside load, after the script is read and before the fixup that
    // allocates the slots. Filled earlier, reading the script itself could fail; filled later, the
    // slots would already be there.
    const std::string log = LogOf([&] { ps = load(true, [&] { fillHeapLeaving(c.room); }); });
    ASSERT_NE(ps, nullptr);
    EXPECT_NE(log.find(c.line), std::string::npos) << log;
    EXPECT_EQ(ps->simSystem, nullptr);
    EXPECT_EQ(ps->particles != nullptr, c.slots);
    EXPECT_EQ(ps->particleCount, c.slots ? 50 : 0);
    _TBSimulation* simulation = ps->parent->Simulation();
    ASSERT_NE(simulation, nullptr);
    for (int frame = 0; frame < 30; ++frame) {
      // The simulation still runs, as in a normal frame, though it holds none of these particles.
      // The movement checked below can then come only from the node.
      bcSimulationStep(simulation, 1.0f / 60.0f, int(BSIMRUN_KEEPFLAGS), 0, 0);
      update(ps, 1.0f / 60.0f);
    }
    if (c.slots) {
      // Emitted, and moved by the node's own steps: along its start velocity, and down by the class's
      // acceleration of 980 a second, 980 x (1 + ... + 30) / 60^2 in thirty steps.
      const _TFParticle& q = ps->particles[0];
      EXPECT_GT(q.life, 0.0f);
      EXPECT_EQ(q.simParticle, nullptr);
      EXPECT_NEAR(q.position[2], 5.0f, 0.25f);
      // This is about -126.6. The sum runs from 1 to 30 because the speed grows before the
      // position moves in each step. Moving first would sum 0 to 29 and give about -118.4, outside
      // the tolerance.
      EXPECT_NEAR(q.position[1], -980.0f * 465.0f / 3600.0f, 1.0f);
    } else {
      EXPECT_EQ(ps->AddParticle(1), nullptr);
    }
    // Each case must start with a free heap and an empty world. Clearing the list also matters for
    // TearDown, which frees whatever is still in it and would otherwise free these blocks a second
    // time.
    for (void* block : filler) bkHeapFree(block);
    filler.clear();
    world->Free();
  }
}
