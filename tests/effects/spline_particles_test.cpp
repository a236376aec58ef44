// Spline particles: step and places from the density (or the slots), births
// a step apart wrapping past the end (or restarting), a place at a segment's
// end belonging to it, jitter drawing three times (and random placement
// once more), the node moved to the spline's centre with bounds holding it,
// the one-word save record, flat quads, and the bad cases: no spline, a node
// that is not one, a spline of no length.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/CFTransform.h"
#include "game/cameras/CSplineBase.h"
#include "game/core/gNodeFactories.h"
#include "game/effects/CFxSplineParticleSystem.h"
#include "game/effects/UtilPlotting.h"
#include "tests/effects/registered_factory.h"
#include "tests/effects/spline_effects_fixture.h"
#include "tools/world_writer_particle_variants.h"
#include "world/fSaveStream.h"

namespace {

// Each test loads one spline manager named "Path" and one particle node named "Sparks" that refers
// to it by the hash of its name. The tests then call the birth callback themselves, so births come
// one at a time and in a known order.
struct SplineParticlesTest : SplineEffectsTest {
  void SetUp() override {
    SplineEffectsTest::SetUp();
    gSetNodeFactory("CFxSplineParticleSystem", NodeFactory_CFxSplineParticleSystem);
    fxUseNodeFactory("CFxSplineParticleSystem", NodeFactory_CFxSplineParticleSystem);
  }
  void TearDown() override {
    world->Free();
    SplineEffectsTest::TearDown();
  }
  static TECSplineParticleEffectParameters values(float density, int slots = 20) {
    TECSplineParticleEffectParameters v = tools::splineParticleDefaults();
    v.parent.maxParticles = slots;
    v.parent.emitInterval = 1000.0f;
    v.spline.crc = tools::worldNameCrc("Path");
    // Density counts places per 1000 units of spline, so 4 gives a step of 250 whatever the
    // length. Zero spreads the slots along the length instead.
    v.density = density;
    return v;
  }
  /// The system over a spline "Path" of knots along +x at these distances.
  CFxSplineParticleSystem* sparks(const TECSplineParticleEffectParameters& v, const std::vector<float>& knots,
                                  std::string* log = nullptr) {
    // A test may call this several times. The former world goes first, so a node pointer from an
    // earlier call is dead afterwards.
    world->Free();
    if (world->vertices3D.capacity == 0) world->vertices3D.Create(0, kVertexCapacity);
    std::string text;
    const bool ok = load({splines::managerNode("Path", splines::straight(knots)),
                          tools::splineParticleNode("Sparks", v, 0.0f, 0.0f, 0.0f)},
                         &text);
    if (log) *log = text;
    if (!ok) {
      ADD_FAILURE() << text;
      return nullptr;
    }
    return as<CFxSplineParticleSystem>("Sparks");
  }
  /// Where the next newborn lands (the engine having put it at the node).
  static float bornAt(CFxSplineParticleSystem* s, float* yz = nullptr) {
    _TFParticle a{};
    // Each call also moves the system's emitDistance on, so consecutive calls walk along the
    // spline and their order matters.
    for (int k = 0; k < 3; ++k) a.position[k] = s->currentTransform->position[k];
    s->ParticleAddedCallback(&a);
    if (yz) yz[0] = a.position[1], yz[1] = a.position[2];
    return a.position[0];
  }
};
}  // namespace

// On 1000 units, density 4 gives a step of 250 and places at 0, 250, 500, 750 and 1000: five,
// counting both ends. Density 3 gives 333.3 and four places. Density 0 divides the length by the
// slots, 1000 / 50 = 20, and the places then equal the slots, with none added for the far end.
TEST_F(SplineParticlesTest, TheDensityGivesTheStepAndPlacesAndNoDensitySpreadsTheSlots) {
  struct Case {
    float density;
    int slots;
    float step;
    int places;
  };
  for (const Case& c : {Case{4.0f, 20, 250.0f, 5}, Case{0.0f, 50, 20.0f, 50}, Case{3.0f, 20, 1000.0f / 3.0f, 4}}) {
    SCOPED_TRACE(c.density);
    CFxSplineParticleSystem* s = sparks(values(c.density, c.slots), {0.0f, 1000.0f});
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->spline, nullptr);
    EXPECT_FLOAT_EQ(s->step, c.step);
    EXPECT_EQ(s->placeCount, c.places);
    EXPECT_EQ(s->emitDistance, 0.0f);
  }
}

TEST_F(SplineParticlesTest, EvenBirthsWrapPastTheEndOrRestart) {
  struct Case {
    const char* what;
    int restart;
    std::vector<float> at;
  };
  // The birth after 750 would fall at 1000, past the 900 of the spline. Wrapping keeps the 100
  // left over and goes on from there to 350; restarting drops it and begins again at 0.
  const Case cases[] = {{"wrapping", 0, {0, 250, 500, 750, 100, 350}}, {"restarting", 1, {0, 250, 500, 750, 0, 250}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TECSplineParticleEffectParameters v = values(4.0f);
    v.restart = uint8_t(c.restart);
    CFxSplineParticleSystem* s = sparks(v, {0.0f, 900.0f});
    ASSERT_NE(s, nullptr);
    for (size_t i = 0; i < c.at.size(); ++i) EXPECT_NEAR(bornAt(s), c.at[i], 1e-3f) << i;
  }
}

TEST_F(SplineParticlesTest, APlaceAtASegmentsEndIsThatSegmentsAndJitterZeroStaysOnTheSpline) {
  CFxSplineParticleSystem* s = sparks(values(4.0f), {0.0f, 500.0f, 1000.0f});
  ASSERT_NE(s, nullptr);
  // The parameter's whole part counts segments and its fraction is the way through one: 250 is
  // half of the first 500 units, so 0.5.
  EXPECT_FLOAT_EQ(s->ParameterAt(0.0f), 0.0f);
  EXPECT_FLOAT_EQ(s->ParameterAt(250.0f), 0.5f);
  EXPECT_FLOAT_EQ(s->ParameterAt(500.0f), 1.0f) << "the first segment's end";
  EXPECT_FLOAT_EQ(s->ParameterAt(1000.0f), 2.0f);
  EXPECT_FLOAT_EQ(s->ParameterAt(5000.0f), 2.0f) << "past the last segment";
  float yz[2];
  // The fifth birth lands on 1000, exactly the end: a place wraps only when it is beyond the
  // length, not when it equals it.
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(bornAt(s, yz), 250.0f * float(i), 1e-3f);
    EXPECT_EQ(yz[0], 0.0f);
    EXPECT_EQ(yz[1], 0.0f);
  }
}

TEST_F(SplineParticlesTest, JitterDrawsThreeTimesAndRandomPlacementOnceMore) {
  struct Case {
    int random;
    int draws;
  };
  for (const Case& c : {Case{0, 3}, Case{1, 4}}) {
    SCOPED_TRACE(c.random);
    TECSplineParticleEffectParameters v = values(4.0f);
    v.jitter[0] = 5.0f, v.jitter[1] = 6.0f, v.jitter[2] = 7.0f;
    v.randomPlacement = uint8_t(c.random);
    CFxSplineParticleSystem* s = sparks(v, {0.0f, 1000.0f});
    ASSERT_NE(s, nullptr);
    float x = 0.0f, yz[2];
    // The first birth uses the starting distance 0 even with random placement, so x holds the
    // jitter alone. The fourth draw only picks where the next birth goes.
    EXPECT_EQ(generatorDraws([&] { x = bornAt(s, yz); }), c.draws);
    EXPECT_LE(std::fabs(x), 5.0f);
    EXPECT_LE(std::fabs(yz[0]), 6.0f);
    EXPECT_LE(std::fabs(yz[1]), 7.0f);
    if (c.random) {
      EXPECT_EQ(std::fmod(s->emitDistance, 250.0f), 0.0f);
      EXPECT_GE(s->emitDistance, 250.0f) << "k + 1 places on";
    }
  }
}

TEST_F(SplineParticlesTest, TheNodeSitsAtTheSplinesCentreWithBoundsHoldingIt) {
  CFxSplineParticleSystem* s = sparks(values(4.0f), {0.0f, 1000.0f});
  ASSERT_NE(s, nullptr);
  const CSplineBase* path = s->spline;
  float centre[3], spread = 0.0f;
  for (int k = 0; k < 3; ++k) {
    centre[k] = 0.5f * (path->boundsMin[k] + path->boundsMax[k]);
    spread += (centre[k] - path->boundsMin[k]) * (centre[k] - path->boundsMin[k]);
  }
  for (int k = 0; k < 3; ++k)
    EXPECT_FLOAT_EQ(s->currentTransform->position[k], path->currentTransform->position[k] + centre[k]);
  // One half-side h serves all three axes, so the bounds are a cube about the node. It has to
  // reach the spline bounds' half-diagonal: a box of 1000 by 0 by 0 would need h of at least 500,
  // and the sphere round that cube a radius of about 866.
  const float h = s->boundsMax[0];
  EXPECT_GE(h, std::sqrt(spread));
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(s->boundsMin[k], -h);
    EXPECT_EQ(s->boundsMax[k], h);
  }
  EXPECT_FLOAT_EQ(s->boundingRadius, std::sqrt(3.0f) * h);
  // Placed from the centre, the newborn still lands on the spline.
  EXPECT_NEAR(bornAt(s), 0.0f, 1e-3f);
}

TEST_F(SplineParticlesTest, TheSaveRecordIsTheFlagWordAloneAndACutRecordChangesNothing) {
  CFxSplineParticleSystem* s = sparks(values(4.0f), {0.0f, 1000.0f});
  ASSERT_NE(s, nullptr);
  const uint32_t flags = s->nodeFlags;
  std::vector<uint8_t> bytes(12, 0xAA);
  // The single byte written first leaves the cursor at 1. The flag word is aligned up to 4 and
  // ends at 8, which is why one word gives a position of 8 and not 5.
  CFSaveCursor out(bytes.data(), bytes.size());
  out.PutBytes("\x01", 1);
  {
    CFSaveCursorScope scope(&out);
    EXPECT_EQ(s->UserFunction1(nullptr), 0);
  }
  EXPECT_EQ(out.pos(), 8u);
  s->nodeFlags = 0;
  CFSaveCursor in(bytes.data(), 8);
  in.Seek(1);
  {
    CFSaveCursorScope scope(&in);
    s->UserFunction2(nullptr);
  }
  EXPECT_EQ(s->nodeFlags, flags);
  // The cut buffer ends at 6, inside the word at 4 to 7, so the load must leave this marker value
  // in place.
  s->nodeFlags = 5;
  CFSaveCursor cut(bytes.data(), 6);
  cut.Seek(1);
  std::string log;
  {
    CFSaveCursorScope scope(&cut);
    log = LogOf([&] { s->UserFunction2(nullptr); });
  }
  EXPECT_EQ(s->nodeFlags, 5u);
  EXPECT_NE(log.find("cut short"), std::string::npos) << log;
  s->nodeFlags = flags;
}

TEST_F(SplineParticlesTest, WithoutASplineItIsTheEnginesSystemAndASplineOfNoLengthBirthsAtItsStart) {
  {
    TECSplineParticleEffectParameters v = values(4.0f);
    // The hash finds the particle node, which is not a spline manager, so the spline stays null
    // and no birth callback is installed.
    v.spline.crc = tools::worldNameCrc("Sparks");  // itself: no spline
    std::string log;
    CFxSplineParticleSystem* s = sparks(v, {0.0f, 1000.0f}, &log);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->spline, nullptr);
    EXPECT_EQ(s->addedCallback, nullptr);
    EXPECT_NE(log.find("is no spline"), std::string::npos) << log;
    s->emissionTimer = -0.001f;
    s->Update();  // the engine's births, nothing moved onto a path
  }
  // Two knots at 100 give a length of 0. The density still gives a step of 250, past the end at
  // once, so each birth has to fall back to distance 0.
  TECSplineParticleEffectParameters v = values(4.0f);
  CFxSplineParticleSystem* s = sparks(v, {100.0f, 100.0f});
  ASSERT_NE(s, nullptr);
  ASSERT_NE(s->spline, nullptr);
  EXPECT_EQ(s->spline->splineLength, 0.0f);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(bornAt(s), 100.0f, 1e-3f);
  EXPECT_EQ(s->emitDistance, 0.0f);
  // Without a density the step is 0 / 20 = 0.
  v.density = 0.0f;
  s = sparks(v, {100.0f, 100.0f});
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->step, 0.0f);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(bornAt(s), 100.0f, 1e-3f);
}

TEST_F(SplineParticlesTest, FlatParticlesLieLevelAndOneFrameKeepsThePlottedCoordinates) {
  TECSplineParticleEffectParameters v = values(4.0f, 3);
  v.flat = 1;
  v.parent.frameCount = 1;
  CFxSplineParticleSystem* s = sparks(v, {0.0f, 1000.0f});
  ASSERT_NE(s, nullptr);
  for (int i = 0; i < 3; ++i) {
    _TFParticle& a = s->particles[i];
    a.life = a.totalLife = 1.0f;
    a.size = 10.0f;
    a.rotation = 0.0f;
    a.position[0] = 100.0f * float(i), a.position[1] = 7.0f, a.position[2] = 0.0f, a.position[3] = 1.0f;
  }
  // The camera looks down at a slant, so quads turned to face it would have corners at different
  // heights. Only level quads put every corner at the particle's y of 7.
  const float from[4] = {0.0f, 300.0f, -500.0f, 1.0f}, to[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  placeCamera(from, to);
  const auto drawn = draws([&] { s->Render_Foreground(nullptr); });
  ASSERT_EQ(drawn.size(), 1u);
  ASSERT_EQ(drawn[0].size(), 12u);
  _TBPrimVertex plotted[4];
  UtilPlotRotatedQuad3D(s->particles[0].position, CFxSplineParticleSystem::ms_mOrient, 10.0f, 0.0f, 0, 0, 0, 0, 0, 0,
                        plotted);
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(drawn[0][size_t(k)].y, 7.0f, 1e-4f) << "level";
    EXPECT_EQ(drawn[0][size_t(k)].u, plotted[k].u);
    EXPECT_EQ(drawn[0][size_t(k)].v, plotted[k].v);
  }
}
