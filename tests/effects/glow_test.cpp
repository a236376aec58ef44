// Glows, on the recorded graphics calls and the discs' records: the default
// single discs, growing discs and their successors, position smoothing, fading
// out, intensity, bright colours, wedges, the disc counts a ring can draw,
// and the random numbers each disc costs.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/effects/CGlowEffect.h"
#include "game/effects/CLoopArray.h"
#include "game/entityclasses/effects/CECGlowEffect.h"
#include "tests/effects/registered_factory.h"
#include "tests/support/effects_fixture.h"
#include "tools/world_writer_glows.h"
#include "world/fNodeFactories.h"

namespace {
// The tests set parameters on a copy of the tools' defaults, load a world holding one glow, step
// it with Update and then read either its rings of discs or the graphics calls of a draw, which
// are parsed back from text into vertices.
struct GlowTest : EffectsWorldTest {
  void SetUp() override {
    EffectsWorldTest::SetUp();
    fxUseNodeFactory("CGlowEffect", NodeFactory_CGlowEffect);
    // The camera sits at the origin and looks along +z, so a glow at the default z of 1000 is
    // straight ahead of it.
    const float from[4] = {0.0f, 0.0f, 0.0f, 1.0f}, to[4] = {0.0f, 0.0f, 100.0f, 1.0f};
    placeCamera(from, to);
  }
  // Returns null when the world fails to load, so callers assert on the result before they use it.
  // The glow lives in the loaded world: tests never delete it, and they free the world before they
  // load another glow.
  CGlowEffect* glow(const TECGlowEffectParameters& v, std::string* log = nullptr, float z = 1000.0f) {
    if (!load({tools::glowNode("Lamp", v, 0.0f, 0.0f, z)}, log)) return nullptr;
    return as<CGlowEffect>("Lamp");
  }
  // One Update is one frame of a sixtieth of a second, so run(g, 30) moves the glow on by half a
  // second.
  static void run(CGlowEffect* g, int frames) {
    for (int i = 0; i < frames; ++i) g->Update();
  }
  /// The graphics calls of one visibility test and draw.
  static std::vector<std::string> render(CGlowEffect* g) {
    // The visibility test runs before recording starts, so calls it makes are not in the list. Its
    // result is dropped here: the draw is asked for even when the test says no.
    g->TestVisibility(nullptr, nullptr);
    hostGxRecord(true);
    g->Render_Foreground(nullptr);
    std::vector<std::string> calls = hostGxRecordedCalls();
    hostGxRecord(false);
    return calls;
  }
  // The slot at the ring's head holds the disc emitted last. The ring hands out untyped slots,
  // hence the cast.
  static CGlowEffect::SDisc* newest(CLoopArray* ring) { return static_cast<CGlowEffect::SDisc*>(ring->Slot(ring->head)); }
  // Built up from up to three calls: the position creates it, then the colour and the texture
  // coordinates are filled in as they arrive.
  struct Vertex {
    float x, y, z;
    int r, g, b, a;
    float u, v;
  };
  struct Draw {
    unsigned type;  // 0x80 quads, 0x98 a triangle strip
    std::vector<Vertex> vertices;
  };
  /// The draws of a list of recorded calls with their vertices.
  static std::vector<Draw> drawsOf(const std::vector<std::string>& calls) {
    std::vector<Draw> out;
    // The order of the calls gives the structure: GXBegin opens a draw, a position adds a vertex
    // to it, and a colour or texture coordinate goes to the vertex added last. Calls that come
    // before the first GXBegin match nothing and are passed over.
    for (const std::string& c : calls) {
      unsigned type = 0, count = 0;
      int format = 0;
      Vertex v{};
      // The format and count are read just to complete the match. The size of the vertex list is
      // the number of positions really sent, so the tests can compare it with what a shape needs.
      if (std::sscanf(c.c_str(), "GXBegin(0x%x, %d, %u)", &type, &format, &count) == 3) {
        out.push_back({type, {}});
      } else if (!out.empty() && std::sscanf(c.c_str(), "GXPosition3f32(%f, %f, %f)", &v.x, &v.y, &v.z) == 3) {
        out.back().vertices.push_back(v);
      } else if (!out.empty() && !out.back().vertices.empty() &&
                 std::sscanf(c.c_str(), "GXColor4u8(%d, %d, %d, %d)", &v.r, &v.g, &v.b, &v.a) == 4) {
        // The scratch vertex starts at zero for each call, so only the four colour fields are
        // copied; copying it whole would wipe the position already stored.
        Vertex& last = out.back().vertices.back();
        last.r = v.r, last.g = v.g, last.b = v.b, last.a = v.a;
      } else if (!out.empty() && !out.back().vertices.empty() &&
                 std::sscanf(c.c_str(), "GXTexCoord2f32(%f, %f)", &v.u, &v.v) == 2) {
        out.back().vertices.back().u = v.u, out.back().vertices.back().v = v.v;
      }
    }
    return out;
  }
  // Looks for the exact text anywhere in the list, so it shows that a call was made but not when.
  static bool called(const std::vector<std::string>& calls, const std::string& call) {
    for (const std::string& c : calls)
      if (c == call) return true;
    return false;
  }
};
}  // namespace

TEST_F(GlowTest, EdgeCasesOnTheRecordedCalls) {
  // The lambdas capture nothing, which lets them convert to plain function pointers; the fixture
  // and the glow are therefore passed in as arguments.
  struct TCase {
    const char* what;
    void (*set)(TECGlowEffectParameters&);
    void (*check)(GlowTest&, CGlowEffect*);
  };
  const TCase cases[] = {
      {"the default single discs stay 0.707 from the centre; no alpha clear; colour added through the mask",
       [](TECGlowEffectParameters&) {},
       [](GlowTest&, CGlowEffect* g) {
         ASSERT_NE(g->alphaDiscs, nullptr);
         EXPECT_EQ(g->alphaDiscs->used, 1);
         EXPECT_EQ(g->colourDiscs->used, 1);
         EXPECT_EQ(g->alphaReference, 0);
         run(g, 10);
         // Two draws 30 frames apart are compared corner by corner, so a disc that grew or turned
         // in between would show up as a change in u.
         const std::vector<std::string> first = render(g);
         run(g, 30);
         const std::vector<std::string> later = render(g);
         const std::vector<Draw> draws = drawsOf(later);
         ASSERT_EQ(draws.size(), 2u);  // no strip clearing the alpha first
         EXPECT_EQ(drawsOf(first).size(), 2u);
         for (size_t d = 0; d < draws.size(); ++d) {
           EXPECT_EQ(draws[d].type, 0x80u);
           ASSERT_EQ(draws[d].vertices.size(), 4u);
           for (size_t i = 0; i < 4; ++i) {
             const Vertex& v = draws[d].vertices[i];
             // A corner at (0, 0) lies sqrt(0.25 + 0.25) = 0.7071 from the centre (0.5, 0.5). The
             // distance is checked and not the coordinates, because the disc's angle is random.
             EXPECT_NEAR(std::hypot(v.u - 0.5f, v.v - 0.5f), 0.7071f, 1e-3f);
             EXPECT_NEAR(v.u, drawsOf(first)[d].vertices[i].u, 1e-5f);  // the disc does not move
             EXPECT_EQ(v.a, 127);
           }
         }
         EXPECT_EQ(GlowTest::newest(g->alphaDiscs)->scale, 1.0f);
         // Between the two draws: colour only, blending on, added by the alpha the mask stored.
         EXPECT_TRUE(called(later, "GXSetColorUpdate(1)"));
         EXPECT_TRUE(called(later, "GXSetAlphaUpdate(0)"));
         // The source factor is the alpha in the frame buffer and the destination factor is one,
         // so each pixel gains the glow's colour times the stored alpha. With alpha writes off,
         // the colour pass leaves that mask as it was.
         EXPECT_TRUE(called(later, "GXSetBlendMode(1, 6, 1, 5)"));
       }},
      {"growth 1 with T 0.2 and three discs zooms from 5 to 0.2 in 1 s, the next disc below scale 2",
       [](TECGlowEffectParameters& v) {
         // A count of 0 alpha discs leaves that ring's pointer null, so code that walks the rings
         // has to check it.
         v.alphaDiscs = 0, v.colourDiscs = 3, v.colourGrowth = 1.0f;
       },
       [](GlowTest&, CGlowEffect* g) {
         EXPECT_EQ(g->alphaDiscs, nullptr);
         CLoopArray* ring = g->colourDiscs;
         ASSERT_EQ(ring->used, 1);
         // The pointer stays on the first disc's slot while the head moves on to its successors,
         // so the first disc can be followed through its whole zoom.
         CGlowEffect::SDisc* first = GlowTest::newest(ring);
         EXPECT_FLOAT_EQ(first->scale, 5.0f);
         int frames = 0;
         float before = first->scale;
         // The limit of 60 frames ends the loop if no second disc ever comes. The scale before
         // each step is kept, so the two values on either side of the emission can be held against
         // the limit of 2.
         while (ring->used == 1 && frames < 60) {
           before = first->scale;
           run(g, 1), ++frames;
         }
         EXPECT_EQ(ring->used, 2);
         EXPECT_GE(before, 2.0f);
         EXPECT_LT(first->scale, 2.0f);
         // The scale is 5 - 4.8 * q with q = 1 - (1 - p)^2, which reaches 2 at q = 0.625, or p =
         // 0.388. Frame 23 still gives 2.03 and frame 24 gives 1.93.
         EXPECT_NEAR(frames, 24, 1);  // 1 - (1 - p)^2 = 0.625
         EXPECT_FLOAT_EQ(GlowTest::newest(ring)->scale, 5.0f);
         run(g, 58 - frames);
         frames = 58;
         // At frame 58 the remaining (2 / 60)^2 of 4.8 is about 0.005, so the scale is 0.205. The
         // third disc came near frame 48, when the second one passed 2.
         EXPECT_NEAR(first->scale, 0.2f, 0.01f);
         EXPECT_EQ(ring->used, 3);
         while (ring->used == 3 && frames < 70) run(g, 1), ++frames;
         EXPECT_NEAR(frames, 60, 1);  // the first disc is gone once it completes
         EXPECT_EQ(ring->used, 2);
       }},
      {"smoothing 0.5 with radius 100 lags at most 50 behind a jump",
       [](TECGlowEffectParameters& v) { v.smoothing = 0.5f; },
       [](GlowTest&, CGlowEffect* g) {
         // The first draw settles the drawn position on the glow. No Update runs between the two
         // draws, so the smoothing must happen in the visibility test or the draw itself.
         render(g);
         g->currentTransform->position[0] += 200.0f;
         render(g);
         const float lag = std::fabs(g->currentTransform->position[0] - g->drawnPosition[0]);
         // The lag is capped at smoothing times radius, 0.5 * 100 = 50: after a jump of 200 the
         // glow is drawn near x = 150.
         EXPECT_NEAR(lag, 50.0f, 0.5f);
       }},
      {"fade-out 0 hides at once and finishes in the next update",
       [](TECGlowEffectParameters& v) { v.fadeOut = 0.0f; },
       [](GlowTest&, CGlowEffect* g) {
         run(g, 30);
         EXPECT_EQ(drawsOf(render(g)).size(), 2u);
         g->SwitchOff();
         EXPECT_TRUE(drawsOf(render(g)).empty());
         // Hiding and finishing are separate steps: SwitchOff stops the drawing at once, but the
         // finished flag is set by the Update that follows.
         EXPECT_FALSE(g->effectFlags & FEFFECT_FINISHED);
         run(g, 1);
         EXPECT_TRUE(g->effectFlags & FEFFECT_FINISHED);
       }},
      {"a null intensity still draws the discs but adds no colour",
       [](TECGlowEffectParameters&) {},
       [](GlowTest&, CGlowEffect* g) {
         run(g, 30);
         // A null argument is accepted and means intensity 0. The next draw uses it without an
         // Update in between.
         EXPECT_EQ(g->UserFunction4(nullptr), 1);
         EXPECT_EQ(g->intensity, 0.0f);
         const std::vector<Draw> draws = drawsOf(render(g));
         ASSERT_EQ(draws.size(), 2u);
         for (const Draw& d : draws)
           for (const Vertex& v : d.vertices) EXPECT_EQ(v.a, 0);  // mask 0, so nothing is added
       }},
      {"double brightness shifts each channel one further",
       [](TECGlowEffectParameters& v) {
         v.doubleBrightness = 1;
         v.colour[0] = 127, v.colour[1] = 64, v.colour[2] = 1, v.colour[3] = 10;
       },
       [](GlowTest&, CGlowEffect* g) {
         // A channel of 127 doubles to 254 and still fits its byte, so nothing spills into the
         // next one. The result here is 0xFE80027F: 127, 64 and 1 become 254, 128 and 2. The low
         // byte is 127 although the colour's fourth value is 10.
         EXPECT_EQ(g->firstColour, 127u << 25 | 64u << 17 | 1u << 9 | 127u);
         EXPECT_EQ(g->secondColour, 127u << 25 | 127u << 17 | 127u << 9 | 127u);
       }},
      {"wedges write three corners, the first and last at alpha 0",
       [](TECGlowEffectParameters& v) { v.wedge = 1; },
       [](GlowTest&, CGlowEffect* g) {
         run(g, 30);
         const std::vector<Draw> draws = drawsOf(render(g));
         ASSERT_EQ(draws.size(), 2u);
         for (const Draw& d : draws) {
           EXPECT_EQ(d.type, 0x98u);
           ASSERT_EQ(d.vertices.size(), 3u);
           EXPECT_EQ(d.vertices[0].a, 0);
           // Full alpha at the middle corner and 0 at the outer two makes the wedge fade out
           // towards both.
           EXPECT_EQ(d.vertices[1].a, 127);
           EXPECT_EQ(d.vertices[2].a, 0);
         }
       }},
      {"an alpha threshold clears the alpha under the glow first",
       [](TECGlowEffectParameters& v) { v.alphaThreshold = 5; },
       [](GlowTest&, CGlowEffect* g) {
         // The reference is twice the threshold, so 5 gives 10.
         EXPECT_EQ(g->alphaReference, 10);
         run(g, 30);
         const std::vector<Draw> draws = drawsOf(render(g));
         ASSERT_EQ(draws.size(), 3u);
         // The clear has to be the first draw: it sets the alpha to 0 before the discs write their
         // mask, so what earlier drawing left there cannot add colour.
         EXPECT_EQ(draws[0].type, 0x98u);
         ASSERT_EQ(draws[0].vertices.size(), 4u);
         for (const Vertex& v : draws[0].vertices) EXPECT_EQ(v.a, 0);
       }},
  };
  for (const TCase& t : cases) {
    SCOPED_TRACE(t.what);
    // Each case starts from fresh defaults, and they must be changed before the load because the
    // rings are made during it.
    TECGlowEffectParameters v = tools::glowDefaults();
    t.set(v);
    CGlowEffect* g = glow(v);
    ASSERT_NE(g, nullptr);
    // A failed ASSERT inside a check returns from that lambda alone, so the world is still freed
    // and the remaining cases still run.
    t.check(*this, g);
    world->Free();
  }
}

TEST_F(GlowTest, DiscCountsARingCanDrawAndScaleFactorsThatWouldDivideByZero) {
  struct TCase {
    int alphaDiscs, colourDiscs, wedge;
    float scaleFactor;
    int alphaKept, colourKept;
    bool logged;
  };
  // A ring goes out in one draw of at most 16 vertices. Quads take four each, so 13 is cut to 4;
  // wedges take three, so five use 15 and a sixth would need 18. Scale factors of 0 and -1 warn
  // but leave the counts as they are.
  for (const TCase& t : {TCase{13, 14, 0, 0.2f, 4, 4, true}, TCase{13, 14, 1, 0.2f, 5, 5, true},
                         TCase{1, 0, 0, 0.2f, 1, 0, false}, TCase{2, 3, 0, 0.0f, 2, 3, true},
                         TCase{4, 4, 0, -1.0f, 4, 4, true}}) {
    SCOPED_TRACE(std::to_string(t.alphaDiscs) + " " + std::to_string(t.colourDiscs) + " wedge " +
                 std::to_string(t.wedge) + " T " + std::to_string(t.scaleFactor));
    TECGlowEffectParameters v = tools::glowDefaults();
    v.alphaDiscs = t.alphaDiscs, v.colourDiscs = t.colourDiscs, v.wedge = uint8_t(t.wedge);
    v.alphaGrowth = v.colourGrowth = 1.0f;
    v.alphaScaleFactor = v.colourScaleFactor = t.scaleFactor;
    std::string log;
    CGlowEffect* g = glow(v, &log);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->alphaDiscs->capacity, t.alphaKept);
    EXPECT_EQ(g->colourDiscs->capacity, t.colourKept);
    EXPECT_EQ(log.find("CGlowEffect::PostLoadFixup: WARNING") != std::string::npos, t.logged) << log;
    EXPECT_FLOAT_EQ(GlowTest::newest(g->alphaDiscs)->scale, 5.0f);  // 1 / T, T 0.2 standing in
    // Full rings draw at most the 16 vertices they have.
    run(g, 240);
    const std::vector<Draw> draws = drawsOf(render(g));
    // The alpha under the glow cleared first (growing alpha discs keep a reference of at least 2).
    ASSERT_EQ(draws.size(), t.colourKept ? 3u : 2u);
    for (const Draw& d : draws) EXPECT_LE(d.vertices.size(), 16u);
    world->Free();
  }
}

TEST_F(GlowTest, OneRandomNumberPerDiscEmitted) {
  TECGlowEffectParameters v = tools::glowDefaults();
  // The counts differ so that a mix-up between the rings would change the total.
  v.alphaDiscs = 2, v.colourDiscs = 3;
  CGlowEffect* g = nullptr;
  // The ring angle, an angle per slot (2 + 3), one disc per ring, and one again when the last pass switches
  // the glow on.
  EXPECT_EQ(generatorDraws([&] { g = glow(v); }), 1 + 5 + 2 + 2);
  ASSERT_NE(g, nullptr);
  // A reset emits one disc per ring and keeps the angles chosen at load, so it costs 2 numbers and
  // not 10.
  EXPECT_EQ(generatorDraws([&] { g->Reset(); }), 2);
  EXPECT_EQ(generatorDraws([&] { g->EmitDisc(g->colourDiscs, 1, 0.2f); }), 1);
  // Updates take no number while no disc is emitted. One draw too many would shift every later
  // number taken from the same generator.
  EXPECT_EQ(generatorDraws([&] { run(g, 5); }), 0);
}

TEST_F(GlowTest, AOneShotFinishesWithItsFirstDiscAndASmallGlowIsNotDrawn) {
  TECGlowEffectParameters v = tools::glowDefaults();
  // Growth 2 halves the one second that growth 1 takes, so the disc completes at frame 30: frame
  // 29 must not be finished yet.
  v.oneShot = 1, v.colourGrowth = 2.0f;
  CGlowEffect* g = glow(v);
  ASSERT_NE(g, nullptr);
  EXPECT_FALSE(g->effectFlags & FEFFECT_LINGERING);
  run(g, 29);
  EXPECT_FALSE(g->effectFlags & FEFFECT_FINISHED);
  run(g, 1);
  EXPECT_TRUE(g->effectFlags & FEFFECT_FINISHED);
  world->Free();

  // At a thousand times the usual distance the glow covers too little of the screen, and the
  // visibility test returns 0.
  CGlowEffect* far = glow(tools::glowDefaults(), nullptr, 1e6f);
  ASSERT_NE(far, nullptr);
  EXPECT_EQ(far->TestVisibility(nullptr, nullptr), 0);
  EXPECT_LT(far->onScreenSize, 0.055f);
}
