// Hot-rod smoke: its four envelopes, growing a section every tenth of the
// section life until the first is a life old, particles born while it runs,
// dissolving and finishing when switched off, and nothing without a spline.
#include <gtest/gtest.h>

#include <memory>

#include "game/effects/CFxHotRodSmoke.h"
#include "game/entityclasses/effects/CECTrailEffectClasses.h"
#include "tests/effects/spline_effects_fixture.h"

namespace {
struct HotRodSmokeTest : SplineEffectsTest {
  void SetUp() override {
    SplineEffectsTest::SetUp();
    loadNodes({splines::managerNode("Exhaust", splines::straight({0.0f, 500.0f, 1000.0f}))});
    parameters = frGetEntityClass(fHotRodSmokeEffectDescriptor.nameCrc, 1);
    ASSERT_NE(parameters, nullptr);
    values().spline.node = spline("Exhaust");
    ASSERT_NE(values().spline.node, nullptr);
    const float from[4] = {500.0f, 300.0f, -2000.0f, 1.0f}, to[4] = {500.0f, 0.0f, 0.0f, 1.0f};
    placeCamera(from, to);
  }
  void TearDown() override {
    for (CFxHotRodSmoke* s : made) s->currentParameters = nullptr;
    frReleaseEntityClass(parameters);
    EffectsWorldTest::TearDown();
  }
  TECHotRodSmokeEffectParameters& values() {
    return *reinterpret_cast<TECHotRodSmokeEffectParameters*>(
        static_cast<CECDescribedEntityClass*>(parameters)->Parameters());
  }
  /// A smoke node of the block as it stands, fixed up and switched on.
  CFxHotRodSmoke* smoke() {
    auto* s = static_cast<CFxHotRodSmoke*>(NodeFactory_CFxHotRodSmoke());
    const float at[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    CFTransform* t = bkNew(0x100D) CFTransform(at, FTRANSFORM_HAS_ROTATION);
    t->AddRef(FREF_STRONG);
    s->currentTransform = s->nextTransform = t;
    world->globalSector->AttachSiblingNode(s, nullptr);
    s->currentParameters = parameters;
    s->PostLoadFixup(world, fFirstFixupPassNumber);
    s->PostLoadFixup(world, fLastFixupPassNumber);
    s->effectFlags |= FEFFECT_NOLIFETIME;
    s->SwitchOn();
    made.push_back(s);
    return s;
  }
  static int alive(const CFxHotRodSmoke* s) {
    int n = 0;
    for (int i = 0; i < s->particleCount; ++i) n += (s->particles[i].flags & HOTROD_PARTICLE_ALIVE) != 0;
    return n;
  }
  static void run(CFxHotRodSmoke* s, int frames) {
    for (int i = 0; i < frames; ++i) s->Update();
  }
  CFEntityClass* parameters = nullptr;
  std::vector<CFxHotRodSmoke*> made;
};
}  // namespace

TEST_F(HotRodSmokeTest, TheEnvelopesGiveTheirValuesAtTheirPointsAndBetween) {
  smoke();
  struct TCase {
    const CHotRodEnvelope* envelope;
    float x, y;
  };
  const TCase cases[] = {
      {CFxHotRodSmoke::ms_pxSplineWidthEnvelope, -1.0f, 0.0f},  {CFxHotRodSmoke::ms_pxSplineWidthEnvelope, 0.3f, 0.5f},
      {CFxHotRodSmoke::ms_pxSplineWidthEnvelope, 0.6f, 1.0f},   {CFxHotRodSmoke::ms_pxSplineWidthEnvelope, 2.0f, 1.0f},
      {CFxHotRodSmoke::ms_pxParticleSizeEnvelope, 0.0f, 0.4f},  {CFxHotRodSmoke::ms_pxParticleSizeEnvelope, 0.6f, 1.0f},
      {CFxHotRodSmoke::ms_pxParticleSizeEnvelope, 1.0f, 2.0f},  {CFxHotRodSmoke::ms_pxParticleSizeEnvelope, 0.8f, 1.5f},
      {CFxHotRodSmoke::ms_pxParticleSpeedEnvelope, 0.0f, 1.5f}, {CFxHotRodSmoke::ms_pxParticleSpeedEnvelope, 0.3f, 1.0f},
      {CFxHotRodSmoke::ms_pxParticleSpeedEnvelope, 1.0f, 0.1f}, {CFxHotRodSmoke::ms_pxSplineAlphaEnvelope, 0.0f, 0.0f},
      {CFxHotRodSmoke::ms_pxSplineAlphaEnvelope, 0.1f, 1.0f},   {CFxHotRodSmoke::ms_pxSplineAlphaEnvelope, 0.6f, 1.0f},
      {CFxHotRodSmoke::ms_pxSplineAlphaEnvelope, 0.9f, 0.0f},   {CFxHotRodSmoke::ms_pxSplineAlphaEnvelope, 0.75f, 0.5f},
  };
  for (const TCase& c : cases) {
    ASSERT_NE(c.envelope, nullptr);
    EXPECT_NEAR(c.envelope->Lookup(c.x), c.y, 1e-5f) << c.x;
  }
}

TEST_F(HotRodSmokeTest, TheEnvelopesOutliveTheNodeThatMadeThem) {
  CFxHotRodSmoke* first = smoke();
  const CHotRodEnvelope* width = CFxHotRodSmoke::ms_pxSplineWidthEnvelope;
  first->currentParameters = nullptr;
  made.clear();
  first->Delete();
  CFxHotRodSmoke* second = smoke();
  EXPECT_EQ(CFxHotRodSmoke::ms_pxSplineWidthEnvelope, width);
  EXPECT_FLOAT_EQ(width->Lookup(0.3f), 0.5f);
  values().ribbonTexture.nameCrc = 0x1234u;
  second->PostLoadFixup(world, fFirstFixupPassNumber);
  EXPECT_NO_FATAL_FAILURE(run(second, 10));
}

TEST_F(HotRodSmokeTest, WithoutARibbonOnlyParticlesAreBornForAsLongAsItIsOn) {
  values().particleCount = 40;
  CFxHotRodSmoke* s = smoke();
  EXPECT_EQ(s->Sections(), 0);
  run(s, 180);
  // Three seconds on and still growing: a particle born every tenth of a second, each living about a second.
  EXPECT_EQ(s->running, 1);
  const int before = alive(s);
  EXPECT_GT(before, 5);
  int births = 0;
  for (int i = 0; i < 60; ++i) {
    const int was = alive(s);
    s->Update();
    births += alive(s) > was;
  }
  EXPECT_GE(births, 9);
  // One draw of quads, no ribbon.
  const auto drawn = draws([&] { s->Render_Foreground(nullptr); });
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].size() % 4, 0u);
  EXPECT_EQ(int(drawn[0].size()), 4 * alive(s));
}

TEST_F(HotRodSmokeTest, ASectionEveryTenthOfItsLifeUntilTheFirstIsALifeOld) {
  values().ribbonTexture.nameCrc = 0x1234u;
  CFxHotRodSmoke* s = smoke();
  std::vector<int> births;
  int stopped = 0;
  for (int frame = 1; frame <= 70; ++frame) {
    const int before = s->Sections();
    s->Update();
    if (s->Sections() > before) births.push_back(frame);
    if (!stopped && !s->running) stopped = frame;
  }
  // A section every tenth of a second (six frames, seven where the timer's sum falls a hair short), until the
  // first-born is a second old.
  ASSERT_GE(births.size(), 9u);
  EXPECT_EQ(births[0], 1);
  for (size_t i = 1; i < births.size(); ++i) {
    EXPECT_GE(births[i] - births[i - 1], 6);
    EXPECT_LE(births[i] - births[i - 1], 7);
  }
  EXPECT_GE(stopped, 60);  // a hair past a second in sums of sixtieths
  EXPECT_LE(stopped, 61);
  const int n = s->Sections();
  EXPECT_EQ(s->SectionAge(n - 1), 1.0f);
  // Holding: no births and the ages stand.
  const float newest = s->SectionAge(0);
  run(s, 30);
  EXPECT_EQ(s->SectionAge(0), newest);
  EXPECT_EQ(s->Sections(), n);
  // The anchor has no width; the sections lie along the spline (local x).
  EXPECT_EQ(s->sectionWidths[0], 0.0f);
  EXPECT_GT(s->sectionPoints[n - 1][0], s->sectionPoints[1][0]);
  const auto drawn = draws([&] { s->Render_Foreground(nullptr); });
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(int(drawn[0].size()), 2 * (n + 1));
}

TEST_F(HotRodSmokeTest, FramesComeFromTheCountAndEachBirthDrawsItsNumbers) {
  struct TCase {
    int frames;
    int draws;  // a frame when there are frames to pick, and the size
  };
  for (const TCase& c : {TCase{0, 1}, TCase{1, 2}, TCase{4, 2}}) {
    SCOPED_TRACE(c.frames);
    values().particleCount = 10;
    values().particleFrames = uint8_t(c.frames);
    CFxHotRodSmoke* s = smoke();
    EXPECT_EQ(generatorDraws([&] { s->Update(); }), c.draws);
    ASSERT_EQ(alive(s), 1);
    for (int i = 0; i < 20; ++i) s->Update();
    for (int i = 0; i < s->particleCount; ++i) {
      EXPECT_LT(s->particles[i].frame, c.frames > 0 ? c.frames : 1);
      if (c.frames == 0) {
        EXPECT_EQ(s->particles[i].frame, 0);
      }
    }
  }
}

TEST_F(HotRodSmokeTest, SwitchedOffWhileGrowingItDissolvesAtTheStopLifeAndFinishes) {
  values().ribbonTexture.nameCrc = 0x1234u;
  CFxHotRodSmoke* s = smoke();
  run(s, 30);
  ASSERT_EQ(s->running, 1);
  s->SwitchOff();
  int frames = 0;
  while (!(s->effectFlags & FEFFECT_FINISHED) && frames < 120) {
    s->Update();
    ++frames;
  }
  // The newest section was a frame or so old: it takes about the stop life, 0.6 s, to go.
  EXPECT_GE(frames, 30);
  EXPECT_LE(frames, 38);
  EXPECT_EQ(s->Sections(), 0);
  EXPECT_EQ(s->stopping, 0);
}

TEST_F(HotRodSmokeTest, WithoutASplineNothingIsBornOrDrawnAndItStillFinishes) {
  values().spline.node = nullptr;
  values().particleCount = 10;
  values().ribbonTexture.nameCrc = 0x1234u;
  CFxHotRodSmoke* s = smoke();
  run(s, 60);
  EXPECT_EQ(s->Sections(), 0);
  EXPECT_EQ(alive(s), 0);
  EXPECT_TRUE(draws([&] { s->Render_Foreground(nullptr); }).empty());
  s->SwitchOff();
  run(s, 2);
  EXPECT_TRUE(s->effectFlags & FEFFECT_FINISHED);
}
