// Speed streaks on their own buffer and the recorded calls: how many the
// intensity draws, the tail colour, the intensity's fall and the finish, the
// area ahead of the camera and its fog, a streak born again, the line form,
// no camera, and the random numbers a spawn costs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "game/effects/CFxSpeedStreakArea.h"
#include "game/entityclasses/effects/CECTintVolumeSpeedStreakClasses.h"
#include "kernel/maths/vector.h"
#include "tests/effects/registered_factory.h"
#include "tests/support/effects_fixture.h"
#include "tools/world_writer_tints.h"
#include "world/fNodeFactories.h"

namespace {
// In the script's bit order, so it has to go through stored() before it is put in a parameter
// block.
constexpr uint32_t kFadeCount = 0x2u;  // the script's bit 1

// Loads a streak area into the test world and looks at it from two sides: the vertices in its
// buffer and the graphics calls it records.
struct SpeedStreakTest : EffectsWorldTest {
  void SetUp() override {
    EffectsWorldTest::SetUp();
    fxUseNodeFactory("CFxSpeedStreakArea", NodeFactory_CFxSpeedStreakArea);
    // The camera stands at the origin looking along +Z. The expected positions rest on this: 2,000
    // ahead is z = 2000, and streaks coming nearer lose z.
    const float from[4] = {0.0f, 0.0f, 0.0f, 1.0f}, to[4] = {0.0f, 0.0f, 100.0f, 1.0f};
    placeCamera(from, to);
  }
  /// The script's flag word as the block stores it.
  static uint32_t stored(uint32_t fileFlags) {
    // Mirrors the word, bit 0 becoming the top bit: the script's 0x2 is stored as 0x40000000.
    uint32_t out = 0;
    for (int bit = 0; bit < 32; ++bit)
      if (fileFlags & (1u << bit)) out |= 0x80000000u >> bit;
    return out;
  }
  // Null when the load fails, so callers assert on the result before using it.
  CFxSpeedStreakArea* area(const TECSpeedStreakAreaEffectParameters& v) {
    if (!load({tools::speedStreakNode("Streaks", v, 0.0f, 0.0f, 0.0f)})) return nullptr;
    return as<CFxSpeedStreakArea>("Streaks");
  }
  struct Begin {
    unsigned type, count;
  };
  static std::vector<Begin> begins(const std::vector<std::string>& calls) {
    std::vector<Begin> out;
    for (const std::string& c : calls) {
      Begin b{};
      int format = 0;
      // Lines that do not give all three numbers are other calls and are skipped; the format is
      // read only to get to the count.
      if (std::sscanf(c.c_str(), "GXBegin(0x%x, %d, %u)", &b.type, &format, &b.count) == 3) out.push_back(b);
    }
    return out;
  }
  static std::vector<std::string> render(CFxSpeedStreakArea* a) {
    hostGxRecord(true);
    a->Render_Foreground(nullptr);
    std::vector<std::string> calls = hostGxRecordedCalls();
    hostGxRecord(false);
    return calls;
  }
  // Looks into the area's own buffer without copying, so the pointer lasts no longer than that
  // buffer. With a width, each streak has four vertices, the even ones at the head and the odd
  // ones at the tail.
  static const _TBPrimVertex* vertices(CFxSpeedStreakArea* a) {
    return static_cast<const _TBPrimVertex*>(a->vertexBuffer->data);
  }
};
}  // namespace

TEST_F(SpeedStreakTest, EdgeCases) {
  struct TCase {
    const char* what;
    // Plain function pointers, which the table's lambdas convert to because they capture nothing;
    // that is why the fixture is handed to each check as t.
    void (*set)(TECSpeedStreakAreaEffectParameters&);
    void (*check)(SpeedStreakTest&, CFxSpeedStreakArea*);
  };
  const TCase cases[] = {
      {"N 100 at intensity 0.5 with bit 1 draws the first 50",
       [](TECSpeedStreakAreaEffectParameters& v) { v.flags = stored(kFadeCount); },
       [](SpeedStreakTest& t, CFxSpeedStreakArea* a) {
         t.frame();
         // Set after the frame, so no update can ease it back before the draw.
         a->intensity = 0.5f;
         const std::vector<Begin> b = begins(render(a));
         ASSERT_EQ(b.size(), 1u);
         EXPECT_EQ(b[0].type, 0x80u);
         // 100 streaks at 0.5 make 50, at four vertices each 200. The buffer keeps room for all
         // 100, hence 400 below.
         EXPECT_EQ(b[0].count, 200u);
         EXPECT_EQ(a->vertexBuffer->count, 400);
       }},
      {"the defaults: head (255, 255, 255, 127), tail premultiplied to (0, 0, 0, 127)",
       [](TECSpeedStreakAreaEffectParameters&) {},
       [](SpeedStreakTest&, CFxSpeedStreakArea* a) {
         const _TBPrimVertex* v = vertices(a);
         // The first streak starts at vertex 0 and the last, number 99, at 99 * 4 = 396, so both
         // ends of the buffer are looked at.
         for (int i : {0, 2, 396, 398}) {
           EXPECT_EQ(v[i].r, 255);
           EXPECT_EQ(v[i].a, 127);
         }
         for (int i : {1, 3, 397, 399}) {
           EXPECT_EQ(v[i].r, 0);
           EXPECT_EQ(v[i].g, 0);
           EXPECT_EQ(v[i].b, 0);
           EXPECT_EQ(v[i].a, 127);
         }
       }},
      {"a target of 0 reaches 0 in about a second and finishes in that frame",
       [](TECSpeedStreakAreaEffectParameters&) {},
       [](SpeedStreakTest& t, CFxSpeedStreakArea* a) {
         t.frame();
         float zero = 0.0f;
         EXPECT_EQ(a->UserFunction4(&zero), 1);
         int frames = 0;
         // The limit of 120 frames ends the loop if the intensity never falls; the frame count
         // checked below would then fail.
         while (a->intensity > 0.0f && frames < 120) {
           EXPECT_FALSE(a->effectFlags & FEFFECT_FINISHED);
           a->Update();
           ++frames;
         }
         EXPECT_EQ(a->intensity, 0.0f);
         // Full intensity falls by a sixtieth a frame, with one frame allowed either way for
         // rounding.
         EXPECT_NEAR(frames, 60, 1);
         EXPECT_TRUE(a->effectFlags & FEFFECT_FINISHED);
         // A target above 0 switches it on again; a difference below a frame's step snaps.
         float back = 0.01f;
         a->UserFunction4(&back);
         EXPECT_FALSE(a->effectFlags & FEFFECT_FINISHED);
         a->Update();
         EXPECT_EQ(a->intensity, 0.01f);
         // A null argument counts as a target of 0.
         EXPECT_EQ(a->UserFunction4(nullptr), 1);
         EXPECT_EQ(a->targetIntensity, 0.0f);
       }},
      {"the centre 2,000 ahead: the streaks span 500 to 3,500 and the fog is full at 3,500",
       [](TECSpeedStreakAreaEffectParameters& v) { v.fogOn = 1; },
       [](SpeedStreakTest& t, CFxSpeedStreakArea* a) {
         t.frame();
         // The node was loaded at the origin, so a z of 2000 shows that the area is placed from
         // the camera and not from where the node was put.
         EXPECT_NEAR(a->nextTransform->position[2], 2000.0f, 1e-2f);
         EXPECT_NEAR(a->nextTransform->position[0], 0.0f, 1e-2f);
         for (int i = 0; i < a->streakCount; ++i) {
           EXPECT_GE(a->streaks[i].head[2], 500.0f - 1.0f);
           EXPECT_LE(a->streaks[i].head[2], 3500.0f + 1.0f);
         }
         // The fog in force when the streaks are drawn.
         float start = -1.0f, end = -1.0f;
         for (const std::string& c : render(a)) {
           float type = 0, from = 0, to = 0;
           // Type 0 is fog switched off. Keeping the last other type before the first GXBegin
           // gives the fog the streaks are really drawn in; calls after it may already be putting
           // the old fog back.
           if (std::sscanf(c.c_str(), "GXSetFog(%f, %f, %f", &type, &from, &to) == 3 && type != 0) start = from, end = to;
           if (c.rfind("GXBegin", 0) == 0) break;
         }
         EXPECT_EQ(start, 0.0f);
         EXPECT_EQ(end, 3500.0f);
       }},
      {"a streak born again lays its tail behind its new head along its old velocity",
       [](TECSpeedStreakAreaEffectParameters& v) {
         v.speed = 600.0f;
         v.streakCount = 4;
       },
       [](SpeedStreakTest& t, CFxSpeedStreakArea* a) {
         t.frame();
         CFxSpeedStreakArea::SStreak& s = a->streaks[2];
         // The near side is at 2000 - 1500 = 500, so at 499 the head is just outside the sphere
         // and the update has to spawn it again.
         s.head[0] = 0.0f, s.head[1] = 0.0f, s.head[2] = 499.0f;  // leaving through the near side
         // Taken before the update, because the spawn gives the streak new random values while the
         // tail is still laid by the old ones.
         const float velocity[3] = {s.driftFactor * 0.0f, 0.0f, -s.speed};
         a->Update();
         EXPECT_LE(bmVanillaVectorSquaredDistance(s.head, a->nextTransform->position), a->radiusSquared);
         // The tail trails by 0.15 s of travel: at a speed of 600 it lies 90 farther along +Z than
         // the new head.
         for (int k = 0; k < 3; ++k) EXPECT_NEAR(s.tail[k], s.head[k] - velocity[k] * 0.15f, 1e-2f);
       }},
      {"width 0 draws lines without fog from a buffer of 2N",
       [](TECSpeedStreakAreaEffectParameters& v) {
         v.width = 0.0f;
         v.fogOn = 1;
       },
       [](SpeedStreakTest& t, CFxSpeedStreakArea* a) {
         t.frame();
         // A line needs two vertices, not four, so 100 streaks take 200.
         EXPECT_EQ(a->vertexBuffer->count, 200);
         const std::vector<std::string> calls = render(a);
         const std::vector<Begin> b = begins(calls);
         ASSERT_EQ(b.size(), 1u);
         EXPECT_EQ(b[0].type, 0xA8u);
         EXPECT_EQ(b[0].count, 200u);
         for (const std::string& c : calls) {
           int type = -1;
           // Passes as well when no fog call is made; any that is made must be of type 0.
           if (std::sscanf(c.c_str(), "GXSetFog(%d", &type) == 1) {
             EXPECT_EQ(type, 0) << c;
           }
         }
       }},
      {"flag 0 ignores the intensity: full number, alpha and length",
       [](TECSpeedStreakAreaEffectParameters& v) { v.flags = 0; },
       [](SpeedStreakTest& t, CFxSpeedStreakArea* a) {
         t.frame();
         a->intensity = 0.25f;
         // The target is set too, otherwise the update below would move the intensity off 0.25.
         a->targetIntensity = 0.25f;
         // With the fade flag the same intensity would draw 25.
         EXPECT_EQ(a->DrawnCount(), 100);
         a->Update();
         const CFxSpeedStreakArea::SStreak& s = a->streaks[0];
         const float length = std::sqrt(bmVanillaVectorSquaredDistance(s.head, s.tail));
         EXPECT_NEAR(length, s.speed * 0.15f, 1e-2f);
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TECSpeedStreakAreaEffectParameters v = tools::speedStreakDefaults();
    v.speed = 800.0f;
    v.speedSpread = 100.0f;
    // Runs after the common speed and spread, so a case can replace them, as the one with a speed
    // of 600 does.
    c.set(v);
    // Clears away the previous case's node before the next load, so that "Streaks" can only name
    // the new one.
    world->Free();
    CFxSpeedStreakArea* a = area(v);
    ASSERT_NE(a, nullptr);
    c.check(*this, a);
  }
}

TEST_F(SpeedStreakTest, WithoutACameraNothingMovesOrDraws) {
  TECSpeedStreakAreaEffectParameters v = tools::speedStreakDefaults();
  v.speed = 800.0f;
  CFxSpeedStreakArea* a = area(v);
  ASSERT_NE(a, nullptr);
  frame();
  const float before = a->streaks[0].head[2];
  // Without a camera there is nothing to place the area by, so the frame must leave the streaks as
  // they were; the last step shows that they move on once it is back.
  fCurrentCamera = nullptr;
  frame();
  EXPECT_EQ(a->streaks[0].head[2], before);
  EXPECT_TRUE(begins(render(a)).empty());
  fCurrentCamera = camera;
  frame();
  EXPECT_LT(a->streaks[0].head[2], before);
}

TEST_F(SpeedStreakTest, ASpawnCostsThreeDrawsPerCandidateAndTwoMore) {
  TECSpeedStreakAreaEffectParameters v = tools::speedStreakDefaults();
  // One streak is enough, as Spawn is called on it directly.
  v.streakCount = 1;
  CFxSpeedStreakArea* a = area(v);
  ASSERT_NE(a, nullptr);
  for (unsigned seed : {1u, 7u, 12345u, 99u}) {
    bHoldRand = seed;
    // The candidates the same seed gives, counted by hand.
    unsigned x = seed;
    int candidates = 0;
    // The same recurrence the game's generator uses, giving bits 16 to 30 as a number from 0 to 1
    // inclusive.
    auto draw = [&] {
      x = x * 214013u + 2531011u;
      return float((x >> 16) & 0x7fffu) / 32767.0f;
    };
    // Points are picked in a cube from -1 to 1 until one falls inside the unit sphere. Each
    // candidate costs all three draws, even if its first coordinate already rules it out.
    for (bool inside = false; !inside;) {
      ++candidates;
      float p[3];
      for (float& c : p) c = -1.0f + 2.0f * draw();
      inside = p[0] * p[0] + p[1] * p[1] + p[2] * p[2] <= 1.0f;
    }
    const float centre[4] = {0.0f, 0.0f, 2000.0f, 1.0f};
    // If the second candidate is the first one inside, the spawn takes 3 * 2 + 2 = 8 draws. An
    // added or dropped draw would shift each random number that follows it.
    EXPECT_EQ(generatorDraws([&] { a->Spawn(a->streaks[0], centre); }), 3 * candidates + 2) << seed;
  }
}
