// The packed spans against the one-pixel-at-a-time span: for a table of pixel
// states and triangles of random planes (affine and perspective, depths that
// clamp, colours beyond a byte, texture coordinates that wrap, and values that
// are not numbers or too large for the packed arithmetic) over a frame buffer
// of random colours and depths, both must leave the same bytes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <vector>

#include "platform/gx/gx.h"
#include "platform/gx/gx_host.h"
#include "platform/gx/gx_pixel.h"

namespace {

// The area both spans draw in and that is compared afterwards, at the top left of the frame
// buffer. The row ends chosen in the test reach x 62 at most (39 + 25 - 2), so they stay inside
// it.
constexpr int kW = 64, kRows = 16;

// The name goes into failure messages. The function changes the state left by baseState, so a case
// lists just what differs from plain vertex colour.
struct Case {
  const char* name;
  std::function<void()> set;
};

// A 16 × 8 RGBA8 texture of random texels (every byte pattern is a valid texel).
std::vector<uint8_t>& textureBytes() {
  // Built once and kept for the whole run, because texture objects are given its address. The
  // fixed seed yields the same 512 bytes in every run.
  static std::vector<uint8_t> bytes = [] {
    std::vector<uint8_t> b(16 * 8 * 4);
    std::mt19937 rng(7);
    for (uint8_t& v : b) v = static_cast<uint8_t>(rng());
    return b;
  }();
  return bytes;
}

// A minFilter of -1 stands for the same filter as for magnifying. Passing another one makes the
// two differ, which decides in some cases whether a state can be shaded packed. A width of 12 uses
// the first 384 of the 512 bytes.
void texture(GXTexFilter filter, GXTexWrapMode s, GXTexWrapMode t, uint16_t width = 16,
             GXTexFilter minFilter = GXTexFilter(-1)) {
  static GXTexObj obj;
  GXInitTexObj(&obj, textureBytes().data(), width, 8, GX_TF_RGBA8, s, t, GX_FALSE);
  GXInitTexObjLOD(&obj, minFilter == GXTexFilter(-1) ? filter : minFilter, filter, 0, 0, 0, GX_FALSE, GX_FALSE,
                  GX_ANISO_1);
  GXLoadTexObj(&obj, GX_TEXMAP0);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
}

void baseState() {
  // GXInit comes first so that settings of the previous case which are not listed below, such as
  // the colour mask, the destination alpha or the place of the depth test, do not carry over.
  GXInit(nullptr, 0);
  GXSetNumChans(1);
  GXSetNumTexGens(1);
  GXSetNumTevStages(1);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
  GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
  GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
  GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY);
  GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
  GXSetPixelFmt(GX_PF_RGB8_Z24, GX_ZC_LINEAR);
}

const std::vector<Case>& cases() {
  // Every state in this table must have a packed span; the test fails if one is refused. States
  // that are meant to stay with the general span belong in the other test's list.
  static const std::vector<Case> table = {
      {"colour only", [] {}},
      {"modulated bilinear repeat, early depth, alpha blend, RGBA6",
       [] {
         texture(GX_LINEAR, GX_REPEAT, GX_REPEAT);
         GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
         GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
         GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
         GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
       }},
      {"replaced nearest clamp, late depth without update, two alpha compares, RGB565",
       [] {
         texture(GX_NEAR, GX_CLAMP, GX_CLAMP);
         GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
         GXSetZMode(GX_TRUE, GX_GREATER, GX_FALSE);
         // The depth test now comes after texturing and the alpha compare, so a pixel dropped by
         // its alpha must not reach the depth buffer. The cases without this call test depth
         // first.
         GXSetZCompLoc(GX_FALSE);
         // Both conditions must hold, so alpha 100 to 219 passes. The random texels fall on both
         // sides, which gives groups of pixels where some lanes are kept and others dropped.
         GXSetAlphaCompare(GX_GEQUAL, 100, GX_AOP_AND, GX_LESS, 220);
         GXSetPixelFmt(GX_PF_RGB565_Z16, GX_ZC_LINEAR);
       }},
      {"bilinear mirror, late depth with update, additive, alpha or, destination alpha",
       [] {
         texture(GX_LINEAR, GX_MIRROR, GX_CLAMP);
         GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
         GXSetZMode(GX_TRUE, GX_LESS, GX_TRUE);
         GXSetZCompLoc(GX_FALSE);
         GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, GX_LO_COPY);
         GXSetAlphaCompare(GX_LEQUAL, 60, GX_AOP_OR, GX_EQUAL, 200);
         // The constant 77 replaces the computed alpha when the pixel is written, after the
         // compare above has used the computed one. It survives six bits unchanged: 77 / 4 is 19,
         // and 19 × 4 + 1 is 77.
         GXSetDstAlpha(GX_TRUE, 77);
         GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
       }},
      {"subtract, colour kept, alpha written, depth not equal, alpha xor",
       [] {
         texture(GX_NEAR, GX_REPEAT, GX_MIRROR);
         GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
         GXSetZMode(GX_TRUE, GX_NEQUAL, GX_TRUE);
         // Subtracting takes the source from the destination and does not use the two factors.
         // With colour updates off on the next line, the colour bytes must come through unchanged
         // while alpha is written.
         GXSetBlendMode(GX_BM_SUBTRACT, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY);
         GXSetColorUpdate(GX_FALSE);
         // Exactly one comparison may hold, so alpha 31 to 150 passes: above 150 both hold, up to
         // 30 neither does.
         GXSetAlphaCompare(GX_GREATER, 30, GX_AOP_XOR, GX_GREATER, 150);
         GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
       }},
      {"blend by the other colour and destination alpha, doubled product, alpha xnor",
       [] {
         texture(GX_LINEAR, GX_CLAMP, GX_REPEAT);
         // The stage computes d + (1 - c) × a + c × b, so with a and d zero this is texture times
         // vertex colour. Doubling then pushes bright products past a byte: 200 × 200 / 255 is
         // about 157, twice that is 314, and the clamp makes it 255.
         GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_RASC, GX_CC_ZERO);
         GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA);
         GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_2, GX_TRUE, GX_TEVPREV);
         GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_2, GX_TRUE, GX_TEVPREV);
         GXSetZMode(GX_TRUE, GX_GEQUAL, GX_TRUE);
         GXSetBlendMode(GX_BM_BLEND, GX_BL_DSTALPHA, GX_BL_INVSRCCLR, GX_LO_COPY);
         // XNOR passes when both comparisons agree: alpha 0 to 89, where both hold, and 128, where
         // both fail. The doubled texture alpha is even below the clamp, so 128 can occur.
         GXSetAlphaCompare(GX_NEQUAL, 128, GX_AOP_XNOR, GX_LESS, 90);
         GXSetPixelFmt(GX_PF_Z24, GX_ZC_LINEAR);
       }},
      {"colour only, early depth, alpha blend",
       [] {
         GXSetZMode(GX_TRUE, GX_LESS, GX_TRUE);
         GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
       }},
      {"nearest modulated, early depth, alpha blend",
       [] {
         texture(GX_NEAR, GX_REPEAT, GX_REPEAT);
         GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
         GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
         GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
       }},
      {"bilinear replaced, late depth, no blend",
       [] {
         texture(GX_LINEAR, GX_REPEAT, GX_CLAMP);
         GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
         GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
         GXSetZCompLoc(GX_FALSE);
       }},
      {"bilinear clamp of a width not a power of two",
       [] {
         // Clamping works for a width of 12, whereas repeating the same width is in the list of
         // states that keep the general span.
         texture(GX_LINEAR, GX_CLAMP, GX_CLAMP, 12);
         GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
         GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
       }},
      // A screen copy has one level under a mip filter: the filter reads that level alone.
      {"one level under a bilinear mip filter, additive blend",
       [] {
         // Both filters read bilinearly within the level, so the single level gives the same
         // result whether the texture is magnified or minified. The counterpart with a nearest mip
         // filter under a bilinear one is in the other test.
         texture(GX_LINEAR, GX_CLAMP, GX_CLAMP, 12, GX_LIN_MIP_NEAR);
         GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
         GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, GX_LO_COPY);
       }},
      {"bilinear modulated, additive weighted by source alpha (the effects' glow)",
       [] {
         texture(GX_LINEAR, GX_CLAMP, GX_CLAMP);
         GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
         GXSetZMode(GX_TRUE, GX_LESS, GX_FALSE);
         GXSetZCompLoc(GX_FALSE);
         GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_ONE, GX_LO_COPY);
       }},
      {"bilinear modulated, colour only, additive weighted by destination alpha (the sky dome's hills)",
       [] {
         texture(GX_LINEAR, GX_REPEAT, GX_REPEAT);
         GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
         GXSetBlendMode(GX_BM_BLEND, GX_BL_DSTALPHA, GX_BL_ONE, GX_LO_COPY);
         GXSetAlphaUpdate(GX_FALSE);
       }},
      {"colour only, additive weighted by source alpha, early depth",
       [] {
         GXSetZMode(GX_TRUE, GX_LEQUAL, GX_FALSE);
         GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_ONE, GX_LO_COPY);
       }},
      {"one level under a nearest mip filter",
       [] {
         texture(GX_NEAR, GX_REPEAT, GX_REPEAT, 16, GX_NEAR_MIP_LIN);
         GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
       }},
      {"texture without a colour channel, source colour blend, alpha kept",
       [] {
         texture(GX_LINEAR, GX_REPEAT, GX_REPEAT);
         GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
         GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
         GXSetZMode(GX_TRUE, GX_ALWAYS, GX_TRUE);
         GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCCLR, GX_BL_DSTALPHA, GX_LO_COPY);
         GXSetAlphaUpdate(GX_FALSE);
       }},
  };
  return table;
}

// A triangle's planes: kind 0 affine, 1 perspective, 2 values that are not numbers or too large,
// 3 affine with zeros of either sign and one colour over the triangle, 4 affine with a depth flat
// along x and a texture coordinate that passes ±32768 inside a row.
gxh::TriSetup randomSetup(std::mt19937& rng, int kind) {
  std::uniform_real_distribution<float> u(0, 1);
  auto range = [&](float lo, float hi) { return lo + (hi - lo) * u(rng); };
  gxh::TriSetup t;
  t.originX = range(0, kW);
  t.originY = range(0, kRows);
  // A 24-bit depth ends at 16777215, so the start can lie below zero or above the top, and the
  // slopes carry other triangles over either end inside a row. Both clamps get used.
  t.z0 = range(-2e6f, 1.8e7f);
  t.zdx = range(-3e5f, 3e5f);
  t.zdy = range(-3e5f, 3e5f);
  t.invW = kind == 0 ? gxh::Plane{1, 0, 0} : gxh::Plane{range(0.5f, 2), range(-0.01f, 0.01f), range(-0.01f, 0.01f)};
  t.numColors = 1;
  t.useColor[0] = true;
  // The colour planes hold the value divided by w, hence the factor. After the division a channel
  // starts between -40 and 300, so it has to be clamped at both ends of a byte.
  for (gxh::Plane& p : t.color[0]) p = {range(-40, 300) * t.invW.f0, range(-12, 12), range(-12, 12)};
  t.useTex[0] = true;
  for (int k = 0; k < 2; ++k) t.tex[0][k] = {range(-3, 3) * t.invW.f0, range(-0.1f, 0.1f), range(-0.1f, 0.1f)};
  // The third texture plane is the divisor for the first two. It must match invW, which is why
  // kind 3 sets both again.
  t.tex[0][2] = t.invW;
  // Zeros of either sign compare equal but have different bits and can give different signs when
  // added or divided. The two spans must agree here too, down to the stored bytes.
  if (kind == 3) {
    t.invW = {rng() % 2 ? 1.0f : 0.5f, -0.0f, -0.0f};
    t.tex[0][2] = t.invW;
    t.zdx = -0.0;
    t.z0 = -0.0;
    for (gxh::Plane& p : t.color[0]) {
      p.dx = rng() % 2 ? 0.0f : -0.0f;
      p.dy = rng() % 2 ? 0.0f : -0.0f;
    }
    t.color[0][rng() % 4] = {-0.0f, -0.0f, 0.0f};
    t.tex[0][rng() % 2] = {0.0f, -0.0f, -0.0f};
  }
  if (kind == 4) {
    t.zdx = rng() % 2 ? 0.0 : -0.0;
    t.zdy = range(-2e6f, 2e6f);
    // Start and slope share a sign, so the size of the coordinate grows to the right. A plane
    // starting at 32760 with slope 2 reaches 32768 after four pixels, so one row can hold values
    // on both sides of the limit.
    const float sign = rng() % 2 ? 1.0f : -1.0f;
    t.tex[0][rng() % 2] = {sign * range(32700, 32768), sign * range(0.5f, 3), range(-1, 1)};
  }
  if (kind == 2) {
    // One quantity is spoiled at a time and the other planes stay ordinary, so the span has to
    // cope with a bad depth, w or texture coordinate next to usable values.
    switch (rng() % 4) {
      case 0: t.z0 = std::nanf(""); break;
      case 1: t.invW = {1e-39f, 0, 0}; t.color[0][rng() % 4] = {0, 0, 0}; break;  // w overflows: colour 0 × ∞
      case 2: t.tex[0][0].f0 = 1e6f; break;                                     // beyond ±32768
      default: t.tex[0][1] = {std::numeric_limits<float>::infinity(), 0, 0}; break;
    }
  }
  return t;
}

struct Buffers {
  std::vector<uint32_t> color, depth;
};

Buffers readBack() {
  Buffers b;
  for (int y = 0; y < kRows; ++y)
    for (int x = 0; x < kW; ++x) {
      const GXColor c = hostGxEfbPixel(x, y);
      // Red goes into the lowest byte and alpha into the highest. Alpha is widened to unsigned
      // first, because an int shifted by 24 would overflow for values from 128 up.
      b.color.push_back(static_cast<uint32_t>(c.r) | c.g << 8 | c.b << 16 | static_cast<uint32_t>(c.a) << 24);
      b.depth.push_back(hostGxEfbDepth(x, y));
    }
  return b;
}

// The generator is taken by value, so the caller's copy does not advance and a second call with it
// writes the same buffer again.
void fill(std::mt19937 rng) {
  for (int y = 0; y < kRows; ++y)
    for (int x = 0; x < kW; ++x) {
      gxh::efbColor[y * gxh::kEfbWidth + x] = static_cast<uint32_t>(rng());
      // Masked to 24 bits, the range a stored depth can have. The whole area is filled, not just
      // the rows' spans, so that stray writes beside a span are found as well.
      gxh::efbDepth[y * gxh::kEfbWidth + x] = static_cast<uint32_t>(rng()) & 0xFFFFFF;
    }
}

// Each row's first and last pixel; a row with first > last has none.
struct Rows {
  int xl[kRows], xr[kRows];
};

void drawRows(gxh::SpanFn fn, const gxh::PixelState& ps, const gxh::TriSetup& t, const Rows& rows,
              std::mt19937 efbSeed) {
  // Filling right before drawing gives each span function the same starting pixels, which
  // blending, the depth test and the kept channels all depend on.
  fill(efbSeed);
  fn(ps, t, 0, kRows - 1, rows.xl, rows.xr);
}

TEST(PackedSpanTest, SameBytesAsOnePixelAtATime) {
  for (const Case& c : cases()) {
    baseState();
    c.set();
    gxh::PixelState ps;
    // The snapshot is taken after the case has set its state, and it also selects the span stored
    // in ps.span.
    gxh::capturePixelState(ps);
    for (int lanes : {4, 8}) {
      const gxh::SpanFn packed = gxh::packedSpan(ps, lanes);
      // A span of eight lanes can be run just where the processor supports it, so it is skipped
      // elsewhere. Four lanes are tested everywhere.
      if (lanes == 8 && gxh::packedLanes() != 8) continue;  // no AVX2 here
      ASSERT_NE(packed, nullptr) << c.name << " is not shaded packed with " << lanes << " lanes";
      // The state captured for drawing must have picked the widest span this machine can run, not
      // merely have one available.
      EXPECT_EQ(ps.span, gxh::packedSpan(ps, gxh::packedLanes())) << c.name;
      // Seeding again for each lane count means that four and eight lanes are tried with the same
      // triangles, rows and buffers.
      std::mt19937 rng(1234);
      for (int trial = 0; trial < 75; ++trial) {
        // The 75 trials go through the five kinds in turn, 15 of each.
        const gxh::TriSetup t = randomSetup(rng, trial % 5);
        Rows rows;
        for (int y = 0; y < kRows; ++y) {
          rows.xl[y] = static_cast<int>(rng() % 40);
          // The last pixel lies 2 before to 23 after the first, so rows hold up to 24 pixels and
          // some are empty. That covers rows shorter than one group of lanes, whole groups, and
          // groups with a remainder.
          rows.xr[y] = rows.xl[y] + static_cast<int>(rng() % 26) - 2;
        }
        const std::mt19937 efbSeed(static_cast<uint32_t>(rng()));
        // The one-pixel span runs first and its result is copied out, because the packed one draws
        // over the same frame buffer.
        drawRows(gxh::shadeSpans, ps, t, rows, efbSeed);
        const Buffers want = readBack();
        drawRows(packed, ps, t, rows, efbSeed);
        const Buffers got = readBack();
        // All 1024 pixels are compared, including those outside the rows. The index is turned back
        // into x and y for the message, following the row order of readBack.
        for (size_t i = 0; i < want.color.size(); ++i) {
          ASSERT_EQ(got.color[i], want.color[i]) << c.name << ", " << lanes << " lanes, trial " << trial
                                                 << ", colour at " << i % kW << "," << i / kW;
          ASSERT_EQ(got.depth[i], want.depth[i]) << c.name << ", " << lanes << " lanes, trial " << trial
                                                 << ", depth at " << i % kW << "," << i / kW;
        }
      }
    }
  }
}

TEST(PackedSpanTest, OtherStatesKeepTheGeneralSpan) {
  const std::vector<Case> general = {
      {"repeat of a width not a power of two",
       [] {
         // Repeating a power of two comes down to masking bits of the coordinate; 12 needs a real
         // remainder. The test above has the same width with clamping, which is accepted.
         texture(GX_LINEAR, GX_REPEAT, GX_CLAMP, 12);
         GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
       }},
      {"fog", [] { GXSetFog(GX_FOG_LIN, 0, 1, 0.1f, 10, GXColor{1, 2, 3, 4}); }},
      {"logic operation", [] { GXSetBlendMode(GX_BM_LOGIC, GX_BL_ONE, GX_BL_ZERO, GX_LO_XOR); }},
      {"two stages", [] { GXSetNumTevStages(2); }},
      {"one level under a mip filter that reads otherwise than the magnifying one",
       [] {
         // Within its one level the minifying filter reads the nearest texel and the magnifying
         // one reads bilinearly, so the result depends on the scale at each pixel.
         texture(GX_LINEAR, GX_REPEAT, GX_REPEAT, 16, GX_NEAR_MIP_NEAR);
         GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
       }},
      {"minifying filter of its own",
       [] {
         static GXTexObj obj;
         GXInitTexObj(&obj, textureBytes().data(), 16, 8, GX_TF_RGBA8, GX_REPEAT, GX_REPEAT, GX_FALSE);
         GXInitTexObjLOD(&obj, GX_NEAR, GX_LINEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
         GXLoadTexObj(&obj, GX_TEXMAP0);
         GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
         GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
       }},
  };
  for (const Case& c : general) {
    baseState();
    c.set();
    gxh::PixelState ps;
    gxh::capturePixelState(ps);
    // A null result is how a state is refused. The span chosen by the capture must then be the
    // general one, so the state still gets drawn.
    EXPECT_EQ(gxh::packedSpan(ps, 4), nullptr) << c.name;
    EXPECT_EQ(ps.span, gxh::shadeSpans) << c.name;
  }
}

}  // namespace
