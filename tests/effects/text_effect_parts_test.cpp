// The lettering, the flash and the sprite lists of text effects, on a font
// of fixed glyphs: the letter and shadow layout, reversed order and spacing,
// dark text, the styles, the mode's springs and the hold; the flash's ring,
// its texture run, burst-out and mode-4 fade; the sprites' placing, counts
// and shrinking, and drags raised exactly outside the power tables' range.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/effects/text_effect_fixture.h"

namespace {
// Drives the three parts of a text effect, its lettering, flash and sprites, by calling their own
// Init, Update and Shutdown instead of running the whole effect. Most cases are rows of a table,
// with one function that changes the block and one that checks the result; as plain function
// pointers they can't capture, so all they need comes in as arguments. Lettering rows change the
// block of a loaded effect and lay the text out again, while flash and sprite rows change it
// before loading. An Update step of 1 is a sixtieth of a second.
struct TextEffectPartsTest : TextEffectTest {
  /// A node showing "POW" whose block the case then changes, and the text laid out again with s.
  CTextEffect* node(int mode = 0) {
    // The block names no textures, so the lettering can be tested without a flash or sprites.
    CTextEffect* e = effect(textOnly(mode));
    EXPECT_NE(e, nullptr);
    return e;
  }
  // The block the effect itself reads, so a change counts from the next layout on.
  static TECTextEffectParameters& block(CTextEffect* e) { return *fTextEffectBlock(e->ParameterClass()); }
  // Lays out new text in an effect that already has some. The characters are kept in a local
  // vector and are gone once this returns.
  static void layOut(CTextEffect* e, const std::string& s, int style = 0, float amount = 1.0f) {
    const std::vector<unsigned short> text = wide(s);
    e->text.Init(e, text.data(), EQMVTextEffectTextStyle(style), amount);
  }
  /// Letter e's vertex i as printed: 10 wide, 20 high, top at 0.
  static float plainX(int e, int i) { return 10.0f * float(e) + ((i == 2 || i == 3) ? 10.0f : 0.0f); }
  // Vertices 0 and 3 are the bottom corners, 1 and 2 the top ones; 0 and 1 lie on the left, 2 and
  // 3 on the right.
  static float plainY(int i) { return (i == 0 || i == 3) ? -20.0f : 0.0f; }
};
}  // namespace

TEST_F(TextEffectPartsTest, LetteringLayoutTable) {
  struct Case {
    const char* what;
    // Runs on the loaded block before the text is laid out.
    void (*change)(TECTextEffectParameters&);
    std::string text;
    int style;
    void (*check)(CTextEffect*);
  } const cases[] = {
      {"five letters in style 0: 20 shadow vertices shifted (+1.5, -1.5), then the 20 letters",
       [](TECTextEffectParameters&) {}, "HELLO", 0,
       [](CTextEffect* e) {
         // Counts the letters' vertices only; the shadows take as many again in the same array.
         ASSERT_EQ(e->text.letterVerts, 20);
         for (int k = 0; k < 5; ++k)
           for (int i = 0; i < 4; ++i) {
             const _TBPrimVertex& s = e->text.verts[4 * k + i];
             const _TBPrimVertex& l = e->text.verts[20 + 4 * k + i];
             EXPECT_FLOAT_EQ(l.x, plainX(k, i));
             EXPECT_FLOAT_EQ(l.y, plainY(i));
             EXPECT_FLOAT_EQ(s.x, l.x + 1.5f);
             EXPECT_FLOAT_EQ(s.y, l.y - 1.5f);
             EXPECT_EQ(s.r + s.g + s.b, 0);
             // The shadow is black but keeps the full alpha.
             EXPECT_EQ(s.a, 127);
             EXPECT_EQ(l.r, 127);
           }
       }},
      {"spacing -2 with reversed order: shadow 5, letter 5, ... shadow 1, letter 1, moved by -2 (e - 2.5)",
       [](TECTextEffectParameters& v) { v.letterSpacing = -2.0f, v.reverseOrder = 1; }, "HELLO", 0,
       [](CTextEffect* e) {
         ASSERT_EQ(e->text.letterVerts, 20);
         for (int k = 0; k < 5; ++k) {
           // The last letter comes first: letter 4 starts at vertex 0 and letter 0 at vertex 32.
           // Each slot holds four shadow vertices and then four of the letter.
           const _TBPrimVertex* slot = &e->text.verts[8 * (4 - k)];
           for (int i = 0; i < 4; ++i) {
             // The letters close up around the middle: the first moves by -2 * (0 - 2.5) = 5 to
             // the right, the last by 3 to the left.
             EXPECT_FLOAT_EQ(slot[4 + i].x, plainX(k, i) - 2.0f * (float(k) - 2.5f)) << k << " " << i;
             EXPECT_FLOAT_EQ(slot[i].x, slot[4 + i].x + 1.5f);
             EXPECT_EQ(slot[i].r, 0);
           }
         }
       }},
      {"spacing -2 without reversed order keeps all shadows first",
       [](TECTextEffectParameters& v) { v.letterSpacing = -2.0f, v.reverseOrder = 0; }, "HELLO", 0,
       [](CTextEffect* e) {
         EXPECT_FLOAT_EQ(e->text.verts[20].x, 5.0f);
         // Vertex 4 is the second shadow here. If shadows and letters took turns, it would belong
         // to a letter and not be black.
         EXPECT_EQ(e->text.verts[4].r, 0);
       }},
      {"white text keeps the shadow offset 1.5", [](TECTextEffectParameters&) {}, "POW", 0,
       [](CTextEffect* e) { EXPECT_EQ(e->text.shadowOffset, 1.5f); }},
      {"black text limits it to 0.5",
       [](TECTextEffectParameters& v) {
         for (int c = 0; c < 4; ++c) v.textUpperColour[c] = v.textLowerColour[c] = 0;
       },
       "POW", 0, [](CTextEffect* e) { EXPECT_EQ(e->text.shadowOffset, 0.5f); }},
      {"the gradient: bottoms in the lower colour, tops in the upper",
       [](TECTextEffectParameters& v) { v.textLowerColour[0] = 20, v.textUpperColour[0] = 100; }, "POW", 0,
       [](CTextEffect* e) {
         for (int k = 0; k < 3; ++k) {
           // Three letters have 12 shadow vertices in front of them.
           const _TBPrimVertex* l = &e->text.verts[12 + 4 * k];
           EXPECT_EQ(l[0].r, 20);
           EXPECT_EQ(l[3].r, 20);
           EXPECT_EQ(l[1].r, 100);
           EXPECT_EQ(l[2].r, 100);
         }
       }},
      {"style 11 in mode 0 is style 3", [](TECTextEffectParameters&) {}, "POW", 11,
       [](CTextEffect* e) { EXPECT_EQ(e->text.style, 3); }},
      {"style 11 in mode 2 is style 2", [](TECTextEffectParameters& v) { v.animationMode = 2; }, "POW", 11,
       [](CTextEffect* e) { EXPECT_EQ(e->text.style, 2); }},
      {"style 11 in mode 7 is mode 0's", [](TECTextEffectParameters& v) { v.animationMode = 7; }, "POW", 11,
       [](CTextEffect* e) { EXPECT_EQ(e->text.style, 3); }},
      {"a style above 11 is drawn plain", [](TECTextEffectParameters&) {}, "HELLO", 40,
       [](CTextEffect* e) {
         // An unknown style must leave the letters exactly where style 0 puts them.
         for (int k = 0; k < 5; ++k)
           for (int i = 0; i < 4; ++i) {
             EXPECT_FLOAT_EQ(e->text.verts[20 + 4 * k + i].x, plainX(k, i));
             EXPECT_FLOAT_EQ(e->text.verts[20 + 4 * k + i].y, plainY(i));
           }
       }},
      {"style 6 joins separate letters and leaves 0 in the block itself",
       [](TECTextEffectParameters& v) { v.separateLetters = 1; }, "HELLO", 6,
       [](CTextEffect* e) {
         // The layout itself writes the 0 into the block, so the change outlasts it, and a copy
         // made from the class afterwards has it too.
         EXPECT_EQ(block(e).separateLetters, 0);
         CFEntityClass* copy = e->ParameterClass()->ReplicateEntityClass();
         ASSERT_NE(copy, nullptr);
         copy->CopyEntityClass(e->ParameterClass());
         EXPECT_EQ(fTextEffectParameters(copy).separateLetters, 0);
         // The copy belongs to the test, which has to destroy it.
         fDestroyEntityClass(copy);
         // Joined and sheared: each inner edge is shared by both letters beside it.
         const _TBPrimVertex* l = &e->text.verts[20];
         EXPECT_FLOAT_EQ(l[3].x, l[4].x);
         // The shear moves the bottom edge 15 to the left and the top edge 15 to the right.
         EXPECT_FLOAT_EQ(l[0].x, -15.0f);
         EXPECT_FLOAT_EQ(l[1].x, 15.0f);
       }},
      {"style 2 pinches the middle by up to 8", [](TECTextEffectParameters&) {}, "HELLO", 2,
       [](CTextEffect* e) {
         const _TBPrimVertex* l = &e->text.verts[20];
         EXPECT_FLOAT_EQ(l[0].y, -20.0f);  // the first edge at x 0: sin 0
         // Letter 2 starts at x = 20 of a width of 50, and 8 * sin(0.4 pi) is 7.61. Its bottom
         // rises to -12.39 and its top drops to -7.61, both towards the middle at -10.
         EXPECT_NEAR(l[8].y, -20.0f + 8.0f * std::sin(3.14159265f * 20.0f / 50.0f), 1e-4f);
         EXPECT_NEAR(l[9].y, -8.0f * std::sin(3.14159265f * 20.0f / 50.0f), 1e-4f);
       }},
      {"18 characters show 17", [](TECTextEffectParameters&) {}, "ABCDEFGHIJKLMNOPQR", 0,
       [](CTextEffect* e) {
         // Seventeen letters of 4 vertices and a width of 10 each; the eighteenth is left out of
         // the width as well.
         EXPECT_EQ(e->text.letterVerts, 68);
         EXPECT_FLOAT_EQ(e->text.textWidth, 170.0f);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CTextEffect* e = node();
    ASSERT_NE(e, nullptr);
    c.change(block(e));
    layOut(e, c.text, c.style);
    c.check(e);
    // Each row gets a world of its own, so a block changed by one row can't reach the next. The
    // effect pointer is dead after this.
    world->Free();
  }
}

TEST_F(TextEffectPartsTest, ModesSpringTheBoxAndAHoldWaits) {
  {
    SCOPED_TRACE("mode 1 springs from 0 to W x H");
    CTextEffect* e = node(1);
    ASSERT_NE(e, nullptr);
    layOut(e, "POW", 11);
    EXPECT_EQ(e->text.width.value, 0.0f);
    EXPECT_EQ(e->text.height.value, 0.0f);
    // Ten seconds, long enough for the springs to come to rest within the tolerance.
    for (int i = 0; i < 600; ++i) e->text.Update(1.0f);
    EXPECT_NEAR(e->text.width.value, 200.0f, 0.5f);
    EXPECT_NEAR(e->text.height.value, 100.0f, 0.5f);
    world->Free();
  }
  {
    SCOPED_TRACE("mode 2 overshoots from W x H and settles");
    CTextEffect* e = node(2);
    ASSERT_NE(e, nullptr);
    layOut(e, "POW", 11);
    EXPECT_EQ(e->text.width.value, 200.0f);
    // The box already has its full size, so it is this starting speed that carries it past the
    // target.
    EXPECT_EQ(e->text.width.speed, 100.0f);
    EXPECT_EQ(e->text.height.speed, 200.0f);
    float widest = 0.0f;
    for (int i = 0; i < 600; ++i) {
      e->text.Update(1.0f);
      // The peak has to be caught on the way, since the settled width no longer shows the
      // overshoot.
      widest = std::max(widest, e->text.width.value);
    }
    EXPECT_GT(widest, 200.0f);
    EXPECT_NEAR(e->text.width.value, 200.0f, 0.5f);
    world->Free();
  }
  {
    SCOPED_TRACE("a 1.5 s hold waits 90 sixtieths before the exit");
    CTextEffect* e = node(0);
    ASSERT_NE(e, nullptr);
    // Given in seconds and set before the layout; 1.5 seconds become a timer of 90 steps.
    block(e).holdTime = 1.5f;
    layOut(e, "POW");
    // Starts from fully shown text, so that the target can fall to 0 only because the hold has
    // ended.
    e->text.alpha = e->text.alphaTarget = 1.0f;
    e->text.Shutdown();
    EXPECT_EQ(e->text.holdTimer, 90.0f);
    // After 89 steps one sixtieth is left and the exit hasn't begun; the next step starts it.
    for (int i = 0; i < 89; ++i) e->text.Update(1.0f);
    EXPECT_EQ(e->text.alphaTarget, 1.0f);
    e->text.Update(1.0f);
    // A timer of -1 means that no hold is running.
    EXPECT_EQ(e->text.holdTimer, -1.0f);
    EXPECT_EQ(e->text.alphaTarget, 0.0f);
    EXPECT_EQ(e->text.alphaRate, 0.06f);
  }
}

TEST_F(TextEffectPartsTest, FlashAndSpritesTable) {
  struct Case {
    const char* what;
    int mode;
    void (*change)(TECTextEffectParameters&);
    void (*check)(TextEffectPartsTest&, CTextEffect*);
  } const cases[] = {
      {"irregularity 0: an exact eleven-sided ellipse and no draws", 1, [](TECTextEffectParameters&) {},
       [](TextEffectPartsTest&, CTextEffect* e) {
         EXPECT_EQ(e->flash.irregularity, 0.0f);
         // With no irregularity there is nothing to roll, so building the ring must leave the
         // generator alone.
         EXPECT_EQ(generatorDraws([&] { e->flash.InitVerts(); }), 0);
         // Eleven sides take twelve pairs, the last of which repeats the first. The points lie on
         // a circle of radius 1 and know nothing of the box size.
         for (int i = 0; i < 12; ++i) {
           const _TBPrimVertex& p = e->flash.verts[2 * i];
           EXPECT_NEAR(std::hypot(p.x, p.y), 1.0f, 1e-5f) << i;
           // With x before y the angle is measured from the top. The remainder brings the expected
           // angle into atan2's range: point 6 at 3.43 becomes -2.86.
           EXPECT_NEAR(std::atan2(p.x, p.y), std::remainder(6.2831853f * float(i) / 11.0f, 6.2831853f), 1e-4f);
           // The inner edge of the border lies at 0.7 of the radius, the default for
           // flashInnerRadius.
           EXPECT_NEAR(e->flash.verts[2 * i + 1].y, 0.7f * p.y, 1e-5f);
         }
         EXPECT_NEAR(e->flash.verts[22].x, e->flash.verts[0].x, 1e-5f);
         // The border ends at vertex 23 and the disc starts at 26. Repeating both neighbours gives
         // triangles of no area, so the two can share one strip.
         EXPECT_EQ(std::memcmp(&e->flash.verts[24], &e->flash.verts[23], sizeof(_TBPrimVertex)), 0);
         EXPECT_EQ(std::memcmp(&e->flash.verts[25], &e->flash.verts[26], sizeof(_TBPrimVertex)), 0);
       }},
      {"value 21 = 1: u runs 0, 1, 0, 1", 1, [](TECTextEffectParameters& v) { v.flashTextureRepeats = 1; },
       [](TextEffectPartsTest&, CTextEffect* e) {
         for (int i = 0; i < 12; ++i) EXPECT_FLOAT_EQ(e->flash.verts[2 * i].u, float(i % 2)) << i;
       }},
      {"value 21 = 0 is taken as 1", 1, [](TECTextEffectParameters& v) { v.flashTextureRepeats = 0; },
       [](TextEffectPartsTest&, CTextEffect* e) {
         for (int i = 0; i < 12; ++i) EXPECT_FLOAT_EQ(e->flash.verts[2 * i].u, float(i % 2)) << i;
       }},
      {"value 21 = 4: u runs 0, .25, .5, .75, 1, .75, ...", 1,
       [](TECTextEffectParameters& v) { v.flashTextureRepeats = 4; },
       [](TextEffectPartsTest&, CTextEffect* e) {
         // The texture runs up in steps of a quarter and is mirrored at 1: point 5 would be at
         // 1.25 and folds back to 0.75.
         const float u[12] = {0, .25f, .5f, .75f, 1, .75f, .5f, .25f, 0, .25f, .5f, .75f};
         for (int i = 0; i < 12; ++i) {
           EXPECT_NEAR(e->flash.verts[2 * i].u, u[i], 1e-5f) << i;
           // The disc, from vertex 26 on, uses the same run as the border.
           EXPECT_NEAR(e->flash.verts[26 + 2 * i].u, u[i], 1e-5f) << i;
         }
       }},
      {"a burst-out keeps its vertex alphas, vanishes over 20 sixtieths and grows to three times", 2,
       [](TECTextEffectParameters& v) { v.flashBurstFade = 0.05f; },
       [](TextEffectPartsTest&, CTextEffect* e) {
         // Lets the springs settle at the box width of 200 first, so three times the current width
         // comes to about 600.
         for (int i = 0; i < 300; ++i) e->flash.Update(1.0f, float(i));
         e->flash.Shutdown();
         EXPECT_EQ(e->flash.width.target, 3.0f * e->flash.width.value);
         EXPECT_NEAR(e->flash.width.target, 600.0f, 1.0f);
         // Nineteen steps of 0.05 leave an alpha of 0.05; the twentieth brings it to exactly 0,
         // and only then is the flash finished.
         for (int i = 0; i < 19; ++i) e->flash.Update(1.0f, 300.0f + float(i));
         EXPECT_GT(e->flash.alpha, 0.0f);
         EXPECT_FALSE(e->flash.Finished());
         e->flash.Update(1.0f, 319.0f);
         EXPECT_EQ(e->flash.alpha, 0.0f);
         EXPECT_TRUE(e->flash.Finished());
         // The burst fades through the flash's single alpha, so the alphas in the vertices stay at
         // 127.
         for (const _TBPrimVertex& v : e->flash.verts) EXPECT_EQ(v.a, 127);
         EXPECT_GT(e->flash.width.value, 200.0f);
       }},
      {"a negative burst-out rate from the file still fades the flash to 0", 2,
       [](TECTextEffectParameters& v) { v.flashBurstFade = -0.05f; },
       [](TextEffectPartsTest&, CTextEffect* e) {
         e->flash.Shutdown();
         // Only the size of the rate counts: 20 steps of 0.05 take the alpha from 1 to 0, whatever
         // the sign.
         for (int i = 0; i < 20; ++i) e->flash.Update(1.0f, float(i));
         EXPECT_EQ(e->flash.alpha, 0.0f);
       }},
      {"mode 4 fades the disc after 14 sixtieths and all after 16", 4, [](TECTextEffectParameters&) {},
       [](TextEffectPartsTest&, CTextEffect* e) {
         // The second argument is the time in sixtieths. At exactly 14 the disc still stays, as
         // the limit has to be passed; the same holds for 16 below.
         for (int t = 0; t <= 14; ++t) e->flash.Update(1.0f, float(t));
         EXPECT_EQ(e->flash.discAlphaTarget, 1.0f);
         e->flash.Update(1.0f, 15.0f);
         EXPECT_EQ(e->flash.discAlphaTarget, 0.0f);
         EXPECT_EQ(e->flash.alphaTarget, 1.0f);
         e->flash.Update(1.0f, 16.0f);
         EXPECT_EQ(e->flash.alphaTarget, 1.0f);
         e->flash.Update(1.0f, 17.0f);
         EXPECT_EQ(e->flash.alphaTarget, 0.0f);
         EXPECT_EQ(e->flash.alphaRate, 0.2f);
         // Vertex 40 is in the disc and vertex 10 in the border. The disc began to fade two steps
         // earlier, and in this mode the fade shows in the vertices.
         EXPECT_LT(e->flash.verts[40].a, e->flash.verts[10].a) << "the disc goes first";
       }},
      {"six sparkles, one per 60-degree slice, neighbours spinning opposite ways", 0,
       [](TECTextEffectParameters&) {},
       [](TextEffectPartsTest&, CTextEffect* e) {
         const CTextEffectSpriteList& s = e->sprites.sparkles;
         ASSERT_EQ(s.count, 6u);
         for (unsigned i = 0; i < 6; ++i) {
           // Dividing by the box's width and height turns the ellipse back into a circle, so that
           // the slices are of equal angle.
           const float x = s.entries[i].position[0] / 200.0f, y = s.entries[i].position[1] / 100.0f;
           float a = std::atan2(x, y);
           if (a < 0.0f) a += 6.2831853f;
           EXPECT_GT(a, 1.0471976f * float(i) - 0.15f) << i;
           // The slack of 0.15 lets a sparkle lie a little outside its slice.
           EXPECT_LT(a, 1.0471976f * float(i + 1) + 0.15f) << i;
           // Odd sparkles spin one way and even ones the other.
           EXPECT_EQ(s.entries[i].spin > 0.0f, (i & 1) == 1) << i;
           // Sizes run from half the block's sparkle size of 20 up to the whole.
           EXPECT_GE(s.entries[i].size, 10.0f);
           EXPECT_LE(s.entries[i].size, 20.0f);
         }
       }},
      {"a second Init keeps the first count", 0, [](TECTextEffectParameters&) {},
       [](TextEffectPartsTest&, CTextEffect* e) {
         // Kept so that a second Init can be seen to reuse the array as well as the count.
         TTextEffectSprite* array = e->sprites.sprites.entries;
         e->sprites.sprites.Init(4, 1.0f);
         EXPECT_EQ(e->sprites.sprites.count, 10u);
         EXPECT_EQ(e->sprites.sprites.entries, array);
         e->sprites.Init(e, 0, 3, 0, 1.0f, 200.0f, 100.0f);
         EXPECT_EQ(e->sprites.sparkles.count, 6u);
       }},
      {"a sprite of 120 shrinks as 120 x 0.96^n", 0, [](TECTextEffectParameters&) {},
       [](TextEffectPartsTest&, CTextEffect* e) {
         TTextEffectSprite& s = e->sprites.sprites.entries[0];
         EXPECT_EQ(s.startSize, 120.0f);
         // Size and shrink are set by hand, so the expected curve doesn't depend on a roll.
         s.size = 120.0f, s.shrink = 0.96f;
         for (int n = 1; n <= 30; ++n) {
           e->sprites.sprites.Update(1.0f, 0, 1.0f);
           // After 30 steps 120 has come down to about 35.3.
           EXPECT_NEAR(s.size, 120.0f * std::pow(0.96f, float(n)), 1e-3f) << n;
         }
       }},
      {"a drag above 1 is raised exactly, not read past the tables", 0,
       [](TECTextEffectParameters& v) { v.sparkleDrag = 1.5f, v.sparkleSpeed = 0.01f; },
       [](TextEffectPartsTest&, CTextEffect* e) {
         TTextEffectSprite& s = e->sprites.sparkles.entries[0];
         const float before = s.velocity[0];
         e->sprites.sparkles.Update(1.0f, 0, 1.5f);
         // One step multiplies the speed by the drag to the power of 1, here 1.5.
         EXPECT_FLOAT_EQ(s.velocity[0], 1.5f * before);
         EXPECT_FLOAT_EQ(gTextEffectPower(1.5f, 2.0f), 2.25f);
         // Within the tables' range the result must be the table's own entry, so it is compared
         // with that and not with a computed power.
         EXPECT_FLOAT_EQ(gTextEffectPower(0.5f, 2.0f), g_powLookUpTables[19][500]);
         // A negative base is outside the range as well and must keep its sign.
         EXPECT_FLOAT_EQ(gTextEffectPower(-0.5f, 1.0f), -0.5f);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TECTextEffectParameters v = textOnly(c.mode);
    // The three texture names make the effect create its flash and sprites, as the assertion below
    // requires. They are set before the row's change, so a row could still replace them.
    v.flashFrontTexture.nameCrc = 0x70000001u;
    v.spriteTexture.nameCrc = 0x70000002u;
    v.sparkleTexture.nameCrc = 0x70000003u;
    // Unlike the lettering rows, this has to come before loading, because the flash and the
    // sprites are built from the block as the effect is made.
    c.change(v);
    CTextEffect* e = effect(v);
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(e->hasFlash && e->hasSprites);
    c.check(*this, e);
    world->Free();
  }
}
