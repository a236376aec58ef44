// Text-effect nodes: finishing once every part has played its exit, the pass
// and layer the letters draw in, the placement in view space and its nearest
// depth, the tilt by mode, string variants, holds, repeats and switching on
// while ending; and the random numbers that reset, tilt and flash cost.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/gx/gx_record.h"
#include "tests/effects/text_effect_fixture.h"

namespace {
// Builds text-effect nodes from parameter blocks, steps them a chosen number of updates and checks
// their flags, matrices, timers and recorded draws. Updates stand for 60ths of a second, so times
// in seconds are checked as counts of 60 a second. Loops that build several effects free the world
// after each one, and the node pointer is dead from then on. Two measures are used beside plain
// state: quadDraws records a single pass and counts its quads, and generatorDraws counts the
// random numbers a step takes, since one more or less would shift everything drawn later from the
// same seed.
struct TextEffectNodeTest : TextEffectTest {
  /// The number of quad draws (the letters) one pass made.
  template <class F>
  static int quadDraws(F&& pass) {
    hostGxRecord(true);
    pass();
    int n = 0;
    for (const std::string& c : hostGxRecordedCalls()) {
      unsigned type = 0, count = 0;
      int format = 0;
      // 0x80 is the GX primitive type for quads, so strips and other shapes are left out. A line
      // that is no GXBegin converts fewer than three fields and is passed over.
      if (std::sscanf(c.c_str(), "GXBegin(0x%x, %d, %u)", &type, &format, &count) == 3 && type == 0x80) ++n;
    }
    hostGxRecord(false);
    return n;
  }
};
}  // namespace

TEST_F(TextEffectNodeTest, TextOnlyFinishesTheFrameAfterItsAlphaReachesZero) {
  CTextEffect* e = effect(textOnly(0));
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(e->hasText);
  EXPECT_FALSE(e->hasFlash || e->hasSprites);
  run(e, 60);
  EXPECT_EQ(e->text.alpha, 1.0f);
  e->SwitchOff();
  int frames = 0;
  while (e->text.alpha > 0.0f && frames < 100) e->Update(), ++frames;
  // 1 / 0.06 is 16.7, so the seventeenth update reaches zero. The loop's cap of 100 turns a fade
  // that does not end into a failed count instead of a hang.
  EXPECT_EQ(frames, 17) << "0.06 a 60th from the frame the exit starts";
  EXPECT_FALSE(e->effectFlags & FEFFECT_FINISHED);
  e->Update();
  EXPECT_FALSE(e->nodeFlags & FNODE_ENABLED) << "finished, hidden and disabled";
}

TEST_F(TextEffectNodeTest, TheHalftoneSwitchPicksThePassAndLayerOfTheLetters) {
  for (int halftone : {1, 0}) {
    SCOPED_TRACE(halftone);
    g_boTextEffectHalftone = halftone;
    CTextEffect* e = effect(textOnly(0));
    ASSERT_NE(e, nullptr);
    run(e, 30);
    // With the halftone on, the letters sit two layers higher and draw in the extra pass alone, so
    // that pass has to be polled. With it off, the foreground pass draws them and the extra pass
    // is not polled, though it still draws when called directly.
    EXPECT_EQ(e->drawLayers[FRENDERPASS_FOREGROUND], halftone ? 92 : 90);
    EXPECT_EQ(e->drawLayers[FRENDERPASS_EXTRA], halftone ? 93 : 91);
    EXPECT_EQ((e->pollingFlags & FPOLL_EXTRA) != 0, halftone == 1);
    EXPECT_EQ(quadDraws([&] { e->Render_Foreground(nullptr); }), halftone ? 0 : 1);
    EXPECT_EQ(quadDraws([&] { e->Render_Extra(nullptr); }), 1);
    world->Free();
  }
}

TEST_F(TextEffectNodeTest, NodeTable) {
  // The lambdas capture nothing, which lets them convert to plain function pointers; a check
  // therefore receives the fixture as an argument to reach run.
  struct Case {
    const char* what;
    TECTextEffectParameters (*values)();
    float z;
    tools::WorldEffectRecord (*life)();
    void (*check)(TextEffectNodeTest&, CTextEffect*);
  } const cases[] = {
      {"50 units ahead draws at 200, at the same x and y", [] { return textOnly(0); }, 50.0f, noLifetime,
       [](TextEffectNodeTest&, CTextEffect* e) {
         EXPECT_FLOAT_EQ(e->viewPosition[2], 200.0f);
         EXPECT_NEAR(e->viewPosition[0], 0.0f, 1e-4f);
         EXPECT_NEAR(e->viewPosition[1], 0.0f, 1e-4f);
         EXPECT_FLOAT_EQ(e->nodeMatrix[3][2], 200.0f);
       }},
      {"1000 ahead stays at 1000, pulled 100 further", [] {
         TECTextEffectParameters v = textOnly(0);
         v.cameraPull = 100.0f;
         return v;
       },
       1000.0f, noLifetime,
       [](TextEffectNodeTest&, CTextEffect* e) { EXPECT_NEAR(e->viewPosition[2], 1100.0f, 1e-2f); }},
      {"spread 0 in mode 0 stays untilted whatever the tilt", [] {
         TECTextEffectParameters v = textOnly(0);
         // The tilt is set as well, so that the zero spread and not a zero tilt is what keeps the
         // letters level.
         v.tilt = 30.0f, v.tiltSpread = 0.0f;
         return v;
       },
       1000.0f, noLifetime,
       [](TextEffectNodeTest& t, CTextEffect* e) {
         t.run(e, 30);
         EXPECT_EQ(e->tilt.value, 0.0f);
         EXPECT_EQ(e->nodeMatrix[0][1], 0.0f);
       }},
      {"spread 0 in mode 4 tilts by 30 degrees", [] {
         TECTextEffectParameters v = textOnly(4);
         v.tilt = 30.0f, v.tiltSpread = 0.0f;
         return v;
       },
       1000.0f, noLifetime,
       [](TextEffectNodeTest& t, CTextEffect* e) {
         t.run(e, 30);
         // The tilt is held in radians: 30 degrees is about 0.5236, and its sine, 0.5, is the
         // matrix element read next.
         EXPECT_FLOAT_EQ(e->tilt.value, 30.0f * 0.017453292f);
         EXPECT_NEAR(e->nodeMatrix[0][1], 0.5f, 1e-5f);
       }},
      {"mode 1 with a 2 s hold finishes 2 s after switching off", [] {
         TECTextEffectParameters v = textOnly(1);
         v.holdTime = 2.0f;
         return v;
       },
       1000.0f, noLifetime,
       [](TextEffectNodeTest& t, CTextEffect* e) {
         t.run(e, 10);
         e->SwitchOff();
         int frames = 0;
         while ((e->nodeFlags & FNODE_ENABLED) && frames < 400) e->Update(), ++frames;
         // 2 s are 120 updates; up to three more are allowed for the steps around the hold.
         EXPECT_GE(frames, 120);
         EXPECT_LE(frames, 123);
       }},
      {"a sparkle texture alone counts as sprites", [] {
         TECTextEffectParameters v = textOnly(0);
         v.sparkleTexture.nameCrc = 0x70000003u;
         return v;
       },
       1000.0f, noLifetime,
       [](TextEffectNodeTest&, CTextEffect* e) {
         EXPECT_TRUE(e->hasSprites);
         EXPECT_EQ(e->sprites.sprites.count, TEXTEFFECT_NOOF_SPRITES);
         EXPECT_EQ(e->sprites.sparkles.count, TEXTEFFECT_NOOF_SPARKLES);
         EXPECT_EQ(e->sprites.blobs.count, 0u);
       }},
      {"a repeat restarts past its delay while its parts still play their exits", [] {
         TECTextEffectParameters v = textOnly(0);
         v.holdTime = 5.0f;
         return v;
       },
       1000.0f,
       [] {
         tools::WorldEffectRecord r;
         // The delay of 0.5 s is 30 updates against a hold of 5 s, so the restart falls due long
         // before the parts are done. The check stops at 29 updates, then goes on to 31.
         r.noLifetime = 1, r.repeat = 1, r.restartDelay = 0.5f;
         return r;
       },
       [](TextEffectNodeTest& t, CTextEffect* e) {
         t.run(e, 10);
         e->SwitchOff();
         t.run(e, 29);
         EXPECT_TRUE(e->effectFlags & FEFFECT_SWITCHINGOFF);
         EXPECT_TRUE(e->textFlags & TEXTEFFECT_ENDINGSTARTED);
         EXPECT_GT(e->text.holdTimer, 0.0f) << "the hold still runs";
         t.run(e, 2);
         EXPECT_FALSE(e->effectFlags & FEFFECT_SWITCHINGOFF);
         EXPECT_FALSE(e->textFlags & TEXTEFFECT_ENDINGSTARTED);
         EXPECT_EQ(e->text.holdTimer, 0.0f);
       }},
      {"switching on while ending keeps the ending flag; the next switch-off does not shut the parts again",
       [] {
         TECTextEffectParameters v = textOnly(0);
         v.holdTime = 5.0f;
         return v;
       },
       1000.0f, noLifetime,
       [](TextEffectNodeTest& t, CTextEffect* e) {
         t.run(e, 10);
         e->SwitchOff();
         t.run(e, 2);
         const float hold = e->text.holdTimer;
         EXPECT_GT(hold, 0.0f);
         e->SwitchOn();
         t.run(e, 1);
         EXPECT_TRUE(e->textFlags & TEXTEFFECT_ENDINGSTARTED);
         EXPECT_FALSE(e->effectFlags & FEFFECT_SWITCHINGOFF);
         e->SwitchOff();
         t.run(e, 1);
         // The timer falls by one an update, and two have run since hold was read: one after
         // SwitchOn, one after SwitchOff. Shutting the parts again would have put it back to its
         // full length.
         EXPECT_FLOAT_EQ(e->text.holdTimer, hold - 2.0f) << "the hold is not started again";
       }},
      {"an animation mode outside 0-4 sets up as mode 0 and its text finishes at once", [] {
         TECTextEffectParameters v = textOnly(9);
         v.flashFrontTexture.nameCrc = 0x70000001u;
         return v;
       },
       1000.0f, noLifetime,
       [](TextEffectNodeTest& t, CTextEffect* e) {
         EXPECT_EQ(e->flash.irregularity, 0.2f);
         EXPECT_EQ(e->text.alphaRate, 0.04f);
         t.run(e, 60);
         e->SwitchOff();
         // The flash is set to zero by hand so that only the text could delay the finish. In mode
         // 0 its fade takes 17 updates; here two are enough.
         e->flash.alpha = e->flash.alphaTarget = 0.0f;
         t.run(e, 2);
         EXPECT_FALSE(e->nodeFlags & FNODE_ENABLED);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CTextEffect* e = effect(c.values(), c.z, true, c.life());
    ASSERT_NE(e, nullptr);
    // The placement and sprite checks rely on this one update; the checks that run further frames
    // count theirs from after it.
    e->Update();
    c.check(*this, e);
    world->Free();
  }
}

TEST_F(TextEffectNodeTest, VariantsAreCountedOnceAndOneOfThemShown) {
  // POW, POW_A and POW_B are the three variants, and OTHER must stay out. The four strings differ
  // in length, so the length alone tells which one was picked.
  TextEffectStrings variants{{{"POW", "AAA"}, {"POW_A", "BBBB"}, {"POW_B", "CCCCC"}, {"OTHER", "D"}}};
  g_globalData.m_pxResidentStringTable = &variants.client;
  CTextEffect* e = effect(textOnly(0));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->variantCount, 3);
  std::vector<int> seen(6, 0);
  for (int i = 0; i < 30; ++i) {
    e->Reset();
    EXPECT_EQ(e->variantCount, 3);
    // A letter takes four vertices, so the quotient is the string's length: the 12 vertices of AAA
    // count in seen[3].
    ++seen[e->text.letterVerts / 4];
  }
  EXPECT_GT(seen[3], 0);
  EXPECT_GT(seen[4], 0);
  EXPECT_GT(seen[5], 0);
  EXPECT_EQ(seen[1], 0);
}

TEST_F(TextEffectNodeTest, RandomNumbersOfResetTiltAndFlash) {
  // The variant pick costs one number. In modes 0 to 3 a tilt with a spread costs two more, and
  // mode 0 without a spread costs none; mode 4 costs one either way.
  struct Case {
    int mode;
    float spread;
    int reset;  // the variant pick and the tilt
    int flashVerts;
  } const cases[] = {
      {0, 12.0f, 1 + 2, 15}, {1, 12.0f, 1 + 2, 0}, {2, 12.0f, 1 + 2, 0}, {3, 12.0f, 1 + 2, 15},
      {4, 12.0f, 1 + 1, 15}, {0, 0.0f, 1 + 0, 15}, {4, 0.0f, 1 + 1, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + " spread " + std::to_string(c.spread));
    TECTextEffectParameters v = textOnly(c.mode);
    v.tiltSpread = c.spread;
    CTextEffect* e = effect(v);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(generatorDraws([&] { e->Reset(); }), c.reset);
    // Init stands outside the counted call, so anything it draws is not part of flashVerts.
    e->flash.Init(e);
    EXPECT_EQ(generatorDraws([&] { e->flash.InitVerts(); }), c.flashVerts);
    world->Free();
  }
}

TEST_F(TextEffectNodeTest, TwoRunsGiveTheSameFrames) {
  auto runOnce = [&] {
    // Seeding before each run makes the two comparable; otherwise the second would carry on from
    // where the first left the generator.
    bHoldRand = 7;
    TECTextEffectParameters v = textOnly(2);
    v.flashFrontTexture.nameCrc = 0x70000001u;
    v.sparkleTexture.nameCrc = 0x70000003u;
    CTextEffect* e = effect(v);
    std::vector<float> out;
    // An empty result is caught by the ASSERT_FALSE below; without that, two failed loads would
    // compare equal.
    if (!e) return out;
    run(e, 40);
    e->SwitchOff();
    run(e, 40);
    for (const float* m : {&e->text.matrix[0][0], &e->flash.frontMatrix[0][0], &e->nodeMatrix[0][0]})
      out.insert(out.end(), m, m + 16);
    out.push_back(e->sprites.sparkles.entries[3].size);
    world->Free();
    return out;
  };
  const std::vector<float> first = runOnce();
  ASSERT_FALSE(first.empty());
  // Compared exactly, with no tolerance: 49 floats, from three matrices of 16 and one sparkle
  // size.
  EXPECT_EQ(runOnce(), first);
}
