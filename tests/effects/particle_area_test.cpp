// Particle areas: where the cloud's centre lies, re-placing after a jump of
// the centre, the ramp of the live count, lives, the frame sheet, when the
// area finishes, which draws rewrite a particle's alpha and texture
// coordinates, how many random numbers each step draws, and the cubic weight
// that areas and arcs share with the splines.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/effects/CFxParticleArea.h"
#include "game/entityclasses/effects/CECParticleAreaEffect.h"
#include "nodes/splineBasis.h"
#include "tests/effects/registered_factory.h"
#include "tests/support/effects_fixture.h"
#include "world/fNodeFactories.h"
#include "tools/world_writer_glows.h"

namespace {
// Fixture for one particle area seen by a camera at the origin that looks along +z, so a centre
// lying ahead shows up in z alone. Each test loads its own world through area() and steps it with
// run().
struct ParticleAreaTest : EffectsWorldTest {
  void SetUp() override {
    EffectsWorldTest::SetUp();
    fxUseNodeFactory("CFxParticleArea", NodeFactory_CFxParticleArea);
    const float from[4] = {0.0f, 0.0f, 0.0f, 1.0f}, to[4] = {0.0f, 0.0f, 100.0f, 1.0f};
    placeCamera(from, to);
  }
  /// The one area of a fresh world of these values.
  CFxParticleArea* area(const TECParticleAreaEffectParameters& v, std::string* log = nullptr) {
    // The load has to succeed before the node can be looked up by name; callers assert on the
    // returned pointer before they use it.
    if (!load({tools::particleAreaNode("Snow", v, 0.0f, 0.0f, 0.0f)}, log)) return nullptr;
    return as<CFxParticleArea>("Snow");
  }
  static void run(CFxParticleArea* a, int frames) {
    for (int i = 0; i < frames; ++i) a->Update();
  }
  static const _TBPrimVertex* vertices(CFxParticleArea* a) {
    return static_cast<const _TBPrimVertex*>(a->vertexBuffer->data);
  }
  /// Within the cube of half side r about q (rebirths land in the cube; the corners fade and go again).
  static bool within(const float* p, const float* q, float r) {
    // Each axis is tested by itself, so a point in a corner of the cube passes although it is
    // farther than r from q. The extra 0.01 absorbs float rounding at coordinates near 1000.
    for (int c = 0; c < 3; ++c)
      if (std::fabs(p[c] - q[c]) > r + 1e-2f) return false;
    return true;
  }
  static const float* centre(CFxParticleArea* a) {
    return (a->nextTransform ? a->nextTransform : a->currentTransform)->position;
  }
  static TECParticleAreaEffectParameters small(int count) {
    TECParticleAreaEffectParameters v = tools::particleAreaDefaults();
    // The field is 16 bits wide, so 65535 is the largest count that survives this cast.
    v.count = uint16_t(count);
    return v;
  }
};
}  // namespace

TEST_F(ParticleAreaTest, TheCentreLiesAheadAndTurningRoundRePlacesTheStraysAtFullAlpha) {
  CFxParticleArea* a = area(small(50));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(a->particles, nullptr);
  // Loading leaves the area in state 1. The first update places the particles and moves it to
  // state 2, where the later jump of the centre leaves it.
  EXPECT_EQ(a->state, 1);
  run(a, 1);
  EXPECT_NEAR(centre(a)[2], 1000.0f, 1e-2f);
  EXPECT_EQ(a->state, 2);
  const float ahead[3] = {0.0f, 0.0f, 1000.0f};
  for (int i = 0; i < a->count; ++i) {
    EXPECT_TRUE(within(a->particles[i].position, ahead, 500.0f)) << i;
    EXPECT_EQ(a->particles[i].alpha, 1.0f);
  }
  // Facing the other way moves the centre by 2000, far more than the jump distance 100.
  const float from[4] = {0.0f, 0.0f, 0.0f, 1.0f}, behind[4] = {0.0f, 0.0f, -100.0f, 1.0f};
  placeCamera(from, behind);
  run(a, 1);
  const float back[3] = {0.0f, 0.0f, -1000.0f};
  EXPECT_NEAR(centre(a)[2], -1000.0f, 1e-2f);
  for (int i = 0; i < a->count; ++i) {
    EXPECT_TRUE(within(a->particles[i].position, back, 500.0f)) << i;
    EXPECT_EQ(a->particles[i].alpha, 1.0f) << i;
  }
  EXPECT_EQ(a->state, 2);
}

TEST_F(ParticleAreaTest, RampLivesAndTheFrameSheet) {
  // set changes the values before the world is loaded, because the area derives its rates from
  // them by the time check sees it.
  struct TCase {
    const char* what;
    void (*set)(TECParticleAreaEffectParameters&);
    void (*check)(ParticleAreaTest&, CFxParticleArea*);
  };
  const TCase cases[] = {
      {"ramp time 0 empties the area in one frame",
       [](TECParticleAreaEffectParameters& v) { v.rampTime = 0.0f; },
       [](ParticleAreaTest&, CFxParticleArea* a) {
         // For 50 particles this equals a ramp of 0.0001 s. One frame of 1/60 s could take away
         // more than 8000, so a single update after SwitchOff reaches 0.
         EXPECT_EQ(a->rampRate, 500000.0f);
         run(a, 2);
         a->SwitchOff();
         run(a, 1);
         EXPECT_EQ(a->currentCount, 0.0f);
         for (int i = 0; i < a->count; ++i) {
           EXPECT_FALSE(a->particles[i].flags & CFxParticleArea::ALIVE);
           EXPECT_EQ(a->particles[i].targetAlpha, 0.0f);
         }
       }},
      {"a ramp of 1 s takes 50 particles a second",
       [](TECParticleAreaEffectParameters&) {},
       [](ParticleAreaTest&, CFxParticleArea* a) {
         EXPECT_EQ(a->rampRate, 50.0f);
         a->SwitchOff();
         run(a, 30);
         // 30 frames of 1/60 s are half a second, which at 50 a second takes 25 of the 50
         // particles.
         EXPECT_NEAR(a->currentCount, 25.0f, 1e-3f);
       }},
      {"life 0 never expires",
       [](TECParticleAreaEffectParameters&) {},
       [](ParticleAreaTest&, CFxParticleArea* a) {
         run(a, 600);
         for (int i = 0; i < a->count; ++i) {
           // 600 frames are 10 s. The remaining life stays at 1 instead of counting down, so the
           // expiry that starts a fade is not reached.
           EXPECT_EQ(a->particles[i].lifeLeft, 1.0f);
           EXPECT_EQ(a->particles[i].alpha, 1.0f);
         }
       }},
      {"a life runs out and the particle fades and is reborn",
       [](TECParticleAreaEffectParameters& v) { v.life = 0.5f; },
       [](ParticleAreaTest&, CFxParticleArea* a) {
         const CFxParticleArea::SParticle& q = a->particles[0];
         // A life of 0.5 s lasts about 30 frames. The cap of 60 turns a particle that does not
         // expire into a failure instead of an endless loop.
         int frames = 0;
         while (q.lifeLeft > 0.0f && frames < 60) run(a, 1), ++frames;
         ASSERT_LT(frames, 60);
         EXPECT_LT(q.alpha, 1.0f);  // fading at 8 a second
         float last = q.alpha;
         frames = 0;
         while (q.lifeLeft <= 0.0f && frames < 10) {
           run(a, 1), ++frames;
           if (q.lifeLeft <= 0.0f) {
             EXPECT_LT(q.alpha, last);
           }
           last = q.alpha;
         }
         // The frame of expiry already took the first step, 1 - 8/60 = 0.867. Six more leave
         // 0.067; the seventh reaches 0, and the same update gives the particle its new life.
         EXPECT_EQ(frames, 7);  // the rest of the 8 frames a fade from full takes at 8 a second
         EXPECT_EQ(q.lifeLeft, 0.5f);
         EXPECT_EQ(q.alpha, 0.0f);
         // The reborn particle starts invisible with a target of 1, so it fades in from here.
         EXPECT_EQ(a->particles[0].targetAlpha, 1.0f);
       }},
      {"a 4 x 2 sheet at 10 fps walks all 8 frames, one each 0.1 s",
       [](TECParticleAreaEffectParameters& v) { v.columns = 4, v.rows = 2, v.frameRate = 10.0f; },
       [](ParticleAreaTest&, CFxParticleArea* a) {
         std::set<std::pair<int, int>> seen;
         std::vector<int> changes;
         auto frameOf = [&] { return std::pair(a->particles[0].row, a->particles[0].column); };
         std::pair<int, int> last = frameOf();
         seen.insert(last);
         // At 10 frames a second a sheet frame lasts 6 updates, so all 8 take 48. The 6 on top
         // allow one more change.
         for (int f = 1; f <= 60 * 8 / 10 + 6; ++f) {
           run(a, 1);
           if (frameOf() != last) {
             changes.push_back(f);
             last = frameOf();
             seen.insert(last);
           }
         }
         EXPECT_EQ(seen.size(), 8u);
         // Only gaps between changes are compared, so the time up to the first change is left
         // free. The tolerance of 1 covers rounding when a step ends close to an update.
         for (size_t i = 1; i < changes.size(); ++i) EXPECT_NEAR(changes[i] - changes[i - 1], 6, 1);
       }},
  };
  for (const TCase& t : cases) {
    SCOPED_TRACE(t.what);
    TECParticleAreaEffectParameters v = small(50);
    t.set(v);
    CFxParticleArea* a = area(v);
    ASSERT_NE(a, nullptr);
    t.check(*this, a);
    // The area goes with its world, so the pointer must not be used after this; the next case
    // loads a new one.
    world->Free();
  }
}

TEST_F(ParticleAreaTest, ASwitchedOffAreaFinishesOnceParticleZeroHasFaded) {
  CFxParticleArea* a = area(small(4));
  ASSERT_NE(a, nullptr);
  run(a, 2);
  EXPECT_FALSE(a->effectFlags & FEFFECT_FINISHED);
  a->SwitchOff();
  int frames = 0;
  // With 4 particles and a ramp of 1 s the count needs about 60 frames to run down and a fade
  // about 8 more, well below the cap.
  while (!(a->effectFlags & FEFFECT_FINISHED) && frames < 200) {
    run(a, 1);
    ++frames;
  }
  EXPECT_LT(frames, 200);
  EXPECT_EQ(a->particles[0].alpha, 0.0f);
  EXPECT_FALSE(a->particles[0].flags & CFxParticleArea::ALIVE);
}

TEST_F(ParticleAreaTest, AlphaAndTextureCoordinatesAreWrittenOnlyInTheTwoDrawsAfterAChange) {
  TECParticleAreaEffectParameters v = small(3);
  v.columns = 2;
  v.rows = 0;  // taken as one row
  CFxParticleArea* a = area(v);
  ASSERT_NE(a, nullptr);
  run(a, 1);  // placed at full alpha
  auto mark = [&] {
    auto* out = static_cast<_TBPrimVertex*>(a->vertexBuffer->data);
    // Neither value can come from a draw here: full alpha is written as 127 and u lies between 0
    // and 1. Whatever still holds its mark was not written.
    for (int i = 0; i < 4 * a->count; ++i) out[i].a = 99, out[i].u = -1.0f;
  };
  for (int draw = 0; draw < 3; ++draw) {
    mark();
    a->Render_Foreground(nullptr);
    const _TBPrimVertex* out = vertices(a);
    for (int i = 0; i < a->count; ++i) {
      SCOPED_TRACE("draw " + std::to_string(draw) + " particle " + std::to_string(i));
      const bool written = draw < 2;
      EXPECT_EQ(out[4 * i].a, written ? 127 : 99);
      // Checked both ways: the coordinate must change in the first two draws and must keep its
      // mark in the third.
      EXPECT_EQ(out[4 * i + 3].u == -1.0f, !written);
      if (written) {
        const CFxParticleArea::SParticle& q = a->particles[i];
        // Corner 0 takes the right and bottom edge of the sheet frame, corner 3 the left and top.
        // In column 1 of 2 that is u = 1 and u = 0.5; the single row spans v from 0 to 1.
        EXPECT_EQ(out[4 * i].u, float(q.column + 1) / 2.0f);
        EXPECT_EQ(out[4 * i].v, 1.0f);
        EXPECT_EQ(out[4 * i + 3].u, float(q.column) / 2.0f);
        EXPECT_EQ(out[4 * i + 3].v, 0.0f);
      }
    }
  }
  // A fade step marks the alpha again.
  a->particles[1].targetAlpha = 0.0f;
  a->particles[1].lifeLeft = 0.0f;  // no longer kept at 1 by the range test
  run(a, 1);
  mark();
  a->Render_Foreground(nullptr);
  // Vertex 4 is the first corner of particle 1. One fade step leaves an alpha of about 0.867,
  // written as 110 since the cast truncates.
  EXPECT_EQ(vertices(a)[4].a, uint8_t(127.0f * a->particles[1].alpha));
  // Particle 0 did not change, so its mark survives: the rewriting is tracked for each particle
  // separately.
  EXPECT_EQ(vertices(a)[0].a, 99);
}

TEST_F(ParticleAreaTest, RandomDrawsAtFixUpAndPerRebirth) {
  struct TCase {
    const char* what;
    float frameRate, life;
    int atFixUp, perRebirth;
  };
  // Counts for one particle. An animation rate adds two draws at fix-up and none at a rebirth; a
  // life adds one to both.
  const TCase cases[] = {
      {"defaults", 0.0f, 0.0f, 8, 3},
      {"an animation rate", 10.0f, 0.0f, 10, 3},
      {"a life", 0.0f, 5.0f, 9, 4},
  };
  for (const TCase& t : cases) {
    SCOPED_TRACE(t.what);
    TECParticleAreaEffectParameters v = small(6);
    v.frameRate = t.frameRate;
    v.life = t.life;
    CFxParticleArea* a = nullptr;
    // The whole load runs inside the counted call, so a draw made anywhere in loading would upset
    // the total, 6 * 8 = 48 for the defaults.
    EXPECT_EQ(generatorDraws([&] { a = area(v); }), 6 * t.atFixUp);
    ASSERT_NE(a, nullptr);
    // Every particle starts at the origin, outside the sphere 1000 ahead: the first update re-places them all.
    EXPECT_EQ(generatorDraws([&] { run(a, 1); }), 6 * t.perRebirth);
    world->Free();
  }
}

TEST_F(ParticleAreaTest, ACountTooLargeForTheHeapMakesNoParticles) {
  std::string log;
  CFxParticleArea* a = area(small(65535), &log);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->count, 0);
  EXPECT_EQ(a->particles, nullptr);
  EXPECT_NE(log.find("CFxParticleArea::PostLoadFixup: ERROR - no room for 65535 particles"), std::string::npos) << log;
  // With a count of 0 and no array, updating and drawing must still go through; reaching the end
  // is the check.
  run(a, 3);
  a->Render_Foreground(nullptr);
}

TEST(ParticleAreaBlend, CubicWeights) {
  struct TCase {
    int i;
    float t, weight;
  };
  // For i = 1 and t = 0.5 the weight is 3 * 0.5 * 0.25 = 0.375. The last case needs an exact
  // cut-off: the cube of 1e-6 is 1e-18, which EXPECT_FLOAT_EQ does not accept as 0, so Blend
  // itself has to return 0 for so small a t.
  for (const TCase& c : {TCase{1, 0.5f, 0.375f}, TCase{0, 1.0f, 0.0f}, TCase{0, 0.0f, 1.0f}, TCase{3, 1.0f, 1.0f},
                         TCase{2, 0.5f, 0.375f}, TCase{3, 0.5f, 0.125f}, TCase{3, 1e-6f, 0.0f}}) {
    SCOPED_TRACE(c.i);
    EXPECT_FLOAT_EQ(Blend(c.i, c.t), c.weight);
  }
}
