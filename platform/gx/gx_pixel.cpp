// Per-pixel pipeline: depth test (before or after texturing), the texture
// combiner stages, alpha compare, fog, blending or logic operations, the
// update masks and the EFB's pixel format.
#include <cmath>
#include <cstring>

#include "platform/gx/gx_pixel.h"

namespace gxh {

namespace {

// The comparison codes are masks of less (1), equal (2) and greater (4).
inline bool compare(uint8_t func, uint32_t a, uint32_t b) {
  // The code is used as a bit table: the shift selects bit 0 for less, 1 for equal, 2 for greater.
  // With func 3 (less or equal) and a == b, 3 >> 1 leaves 1, a pass; func 0 never passes and 7
  // always does.
  const int shift = a < b ? 0 : (a == b ? 1 : 2);
  return (func >> shift) & 1;
}

inline int clampi(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// x · f ÷ 255, rounded, for bytes.
inline int mul255(int x, int f) {
  // Divides by 255 without a division. For 255 and 128, p = 32768, p >> 8 = 128, and 32896 >> 8 =
  // 128; 255 times 255 comes back as exactly 255.
  const int p = x * f + 128;
  return (p + (p >> 8)) >> 8;
}

// Indexed directly by the selector, for colour and alpha alike, so both uses first check that it
// is below 8.
const uint8_t kFraction[8] = {255, 223, 191, 159, 128, 96, 64, 32};

// Resolves a stage's two constant selectors into one RGBA value. It runs when the state is
// captured, not per pixel, and reads ps.kColor, which must already be filled.
void konstColor(const PixelState& ps, const TevStage& st, int out[4]) {
  const uint8_t sel = st.kColorSel;
  if (sel < 8) {
    out[0] = out[1] = out[2] = kFraction[sel];
  } else if (sel >= GX_TEV_KCSEL_K0 && sel <= GX_TEV_KCSEL_K3) {
    const GXColor& k = ps.kColor[sel - GX_TEV_KCSEL_K0];
    out[0] = k.r; out[1] = k.g; out[2] = k.b;
  } else if (sel >= GX_TEV_KCSEL_K0_R) {
    const GXColor& k = ps.kColor[(sel - GX_TEV_KCSEL_K0_R) & 3];
    const uint8_t* comp = &k.r;
    // The selectors run through the four registers for red, then for green and so on: an offset of
    // 6 is register 6 & 3 = 2, component 6 >> 2 = 1, green. Indexing from &k.r relies on r, g, b,
    // a being adjacent bytes.
    out[0] = out[1] = out[2] = comp[(sel - GX_TEV_KCSEL_K0_R) >> 2];
  } else {
    // Selectors in the gap between the fractions and the registers give 0 rather than index
    // outside a table.
    out[0] = out[1] = out[2] = 0;
  }
  const uint8_t asel = st.kAlphaSel;
  // Alpha has no whole-register selectors, so here the gap reaches up to the first
  // single-component one.
  if (asel < 8) {
    out[3] = kFraction[asel];
  } else if (asel >= GX_TEV_KASEL_K0_R) {
    const GXColor& k = ps.kColor[(asel - GX_TEV_KASEL_K0_R) & 3];
    out[3] = (&k.r)[(asel - GX_TEV_KASEL_K0_R) >> 2];
  } else {
    out[3] = 0;
  }
}

// One combiner channel: d ± lerp(a, b, c), bias, scale, clamp; or a comparison.
inline int tevCombine(int a, int b, int c, int d, uint8_t op, uint8_t bias, uint8_t scale, uint8_t clamp) {
  // Registers may hold -1024 to 1023, but a, b and c enter as their low 8 bits: -1 counts as 255
  // and 256 as 0. Only d keeps its sign and full range.
  a &= 255;
  b &= 255;
  c &= 255;
  // Stretches c from 0..255 to 0..256 so that 255 selects b exactly. With a = 0, b = 200, c = 128,
  // c1 is 129 and the lerp is (25800 + 128) >> 8 = 101.
  const int c1 = c + (c >> 7);
  int lerp = (a * (256 - c1) + b * c1 + 128) >> 8;
  int v = op == GX_TEV_SUB ? d - lerp : d + lerp;
  // The bias goes in before the scale, so doubling doubles the bias too.
  v += bias == GX_TB_ADDHALF ? 128 : (bias == GX_TB_SUBHALF ? -128 : 0);
  switch (scale) {
    case GX_CS_SCALE_2: v *= 2; break;
    case GX_CS_SCALE_4: v *= 4; break;
    // The shift rounds towards minus infinity: -3 becomes -2, where a division would give -1.
    case GX_CS_DIVIDE_2: v = v >> 1; break;
    default: break;
  }
  // Without the clamp, values outside a byte survive in the register for a later stage's d input.
  return clamp ? clampi(v, 0, 255) : clampi(v, -1024, 1023);
}

// The interpolated inputs of one pixel: ras holds the two colour channels as 0 to 255, s and t are
// already divided by q. Entries the triangle does not use stay zero.
struct PixelIn {
  int ras[2][4];
  float s[kMaxTexCoords], t[kMaxTexCoords];
  float deriv[kMaxTexCoords][4];  // ds/dx, dt/dx, ds/dy, dt/dy
};

// Form of one stage's colour (or alpha) inputs a, b, c, d.
int fastForm(const uint8_t* in, uint8_t zero, uint8_t ras, uint8_t tex) {
  // With a, b and c all zero the lerp is 0 and d passes through alone.
  if (in[0] == zero && in[1] == zero && in[2] == zero && in[3] == ras) return kFastRas;
  if (in[0] == zero && in[1] == zero && in[2] == zero && in[3] == tex) return kFastTex;
  // Only texture as b and raster colour as c matches. The swapped order can round differently,
  // since only c is stretched: b = 100, c = 200 gives 79, b = 200, c = 100 gives 78.
  if (in[0] == zero && in[1] == tex && in[2] == ras && in[3] == zero) return kFastProduct;
  return kFastNone;
}

// Reads numTevStages, tev and swizzled, so those must be set first. Colour and alpha get a form
// together or not at all; the shifts are written only when they do.
void classifyFast(PixelState& ps) {
  ps.fastColour = ps.fastAlpha = kFastNone;
  if (ps.numTevStages != 1 || ps.swizzled) return;
  const TevStage& st = ps.tev[0];
  // The clamp is required because fastValue always limits to 255, and the output must be PREV
  // because that is the register runTev returns.
  auto plain = [](uint8_t op, uint8_t bias, uint8_t scale, uint8_t clamp, uint8_t out) {
    return op == GX_TEV_ADD && bias == GX_TB_ZERO && (scale == GX_CS_SCALE_1 || scale == GX_CS_SCALE_2) && clamp &&
           out == GX_TEVPREV;
  };
  if (!plain(st.colorOp, st.colorBias, st.colorScale, st.colorClamp, st.colorOut) ||
      !plain(st.alphaOp, st.alphaBias, st.alphaScale, st.alphaClamp, st.alphaOut))
    return;
  const int c = fastForm(st.colorIn, GX_CC_ZERO, GX_CC_RASC, GX_CC_TEXC);
  const int a = fastForm(st.alphaIn, GX_CA_ZERO, GX_CA_RASA, GX_CA_TEXA);
  if (c == kFastNone || a == kFastNone) return;
  ps.fastColour = static_cast<uint8_t>(c);
  ps.fastAlpha = static_cast<uint8_t>(a);
  ps.fastColourShift = st.colorScale == GX_CS_SCALE_2 ? 1 : 0;
  ps.fastAlphaShift = st.alphaScale == GX_CS_SCALE_2 ? 1 : 0;
}

// The value of a fast form for one channel, exactly as the general combiner gives it.
inline int fastValue(int form, int ras, int tex, int shift) {
  int v;
  if (form == kFastRas) v = ras;
  else if (form == kFastTex) v = tex;
  else {
    // The same stretch and rounding as tevCombine. Raster 128 and texture 200 give (200 * 129 +
    // 128) >> 8 = 101, or 202 after a shift of 1.
    const int c1 = (ras & 255) + ((ras & 255) >> 7);
    v = ((tex & 255) * c1 + 128) >> 8;
  }
  v <<= shift;
  // These forms neither subtract nor take a negative bias, so only the upper limit is tested.
  return v > 255 ? 255 : v;
}

// Runs the combiner stages; out is the last stage's PREV register, clamped to bytes.
// Inputs are picked through tables of the stage's sources rather than per-channel switches.
void runTev(const PixelState& ps, const PixelIn& in, int out[4]) {
  // Testing colour alone is enough, as classifyFast never sets one form without the other. This
  // path needs no registers, constants or swap tables.
  if (ps.fastColour) {
    const TevStage& st = ps.tev[0];
    // White stands in when the stage has no usable texture; in the product form it leaves the
    // raster value unchanged: (255 * 129 + 128) >> 8 = 128 for raster 128.
    int tex[4] = {255, 255, 255, 255};
    if (st.texMap != GX_TEXMAP_NULL && st.texCoord < kMaxTexCoords && ps.texMap[st.texMap].valid)
      sampleTexture(ps.texMap[st.texMap], in.s[st.texCoord], in.t[st.texCoord], in.deriv[st.texCoord], tex);
    static const int kZero[4] = {0, 0, 0, 0};
    // A stage that names neither colour channel reads zeros, alpha included.
    const int* ras = kZero;
    switch (st.channel) {
      case GX_COLOR0: case GX_ALPHA0: case GX_COLOR0A0: ras = in.ras[0]; break;
      case GX_COLOR1: case GX_ALPHA1: case GX_COLOR1A1: ras = in.ras[1]; break;
      default: break;
    }
    for (int c = 0; c < 3; ++c) out[c] = fastValue(ps.fastColour, ras[c], tex[c], ps.fastColourShift);
    out[3] = fastValue(ps.fastAlpha, ras[3], tex[3], ps.fastAlphaShift);
    return;
  }
  int reg[4][4];  // PREV and REG0-2, starting from the registers' values
  // Each pixel works on its own copy, so what one pixel's stages write never reaches the next
  // pixel or the shared state.
  for (int r = 0; r < 4; ++r)
    for (int k = 0; k < 4; ++k) reg[r][k] = ps.tevReg[r][k];
  static const int kOne[4] = {255, 255, 255, 255}, kHalf[4] = {128, 128, 128, 128}, kZero[4] = {0, 0, 0, 0};
  for (int s = 0; s < ps.numTevStages; ++s) {
    const TevStage& st = ps.tev[s];
    int tex[4] = {255, 255, 255, 255};
    // The null map is ruled out before texMap serves as an index.
    if (st.texMap != GX_TEXMAP_NULL && st.texCoord < kMaxTexCoords && ps.texMap[st.texMap].valid) {
      sampleTexture(ps.texMap[st.texMap], in.s[st.texCoord], in.t[st.texCoord], in.deriv[st.texCoord], tex);
    }
    const int* ras = kZero;
    switch (st.channel) {
      case GX_COLOR0: case GX_ALPHA0: case GX_COLOR0A0: ras = in.ras[0]; break;
      case GX_COLOR1: case GX_ALPHA1: case GX_COLOR1A1: ras = in.ras[1]; break;
      default: break;
    }
    int rasSwapped[4];
    if (ps.swizzled) {
      // The texel is rearranged in place, so it is copied first. With the table 2, 1, 0, 3, blue
      // would otherwise read the red slot after it had been overwritten.
      const int texIn[4] = {tex[0], tex[1], tex[2], tex[3]};
      for (int c = 0; c < 4; ++c) {
        tex[c] = texIn[ps.texSwizzle[s][c]];
        rasSwapped[c] = ras[ps.rasSwizzle[s][c]];
      }
      ras = rasSwapped;
    }
    const int* k = ps.konst[s];
    // Alpha used as a colour input is spread over an array, so every entry of the table below can
    // be read per channel in the same way.
    const int aPrev[4] = {reg[0][3], reg[0][3], reg[0][3], reg[0][3]};
    const int a0[4] = {reg[1][3], reg[1][3], reg[1][3], reg[1][3]};
    const int a1[4] = {reg[2][3], reg[2][3], reg[2][3], reg[2][3]};
    const int a2[4] = {reg[3][3], reg[3][3], reg[3][3], reg[3][3]};
    const int texA[4] = {tex[3], tex[3], tex[3], tex[3]};
    const int rasA[4] = {ras[3], ras[3], ras[3], ras[3]};
    // The position in this table is the input code, so the order must not change. Some entries
    // point into reg itself and see any write to it.
    const int* colour[16] = {reg[0], aPrev, reg[1], a0, reg[2], a1, reg[3], a2,
                             tex,    texA,  ras,    rasA, kOne, kHalf, k,    kZero};
    const int alpha[8] = {reg[0][3], reg[1][3], reg[2][3], reg[3][3], tex[3], ras[3], k[3], 0};
    const int* ca = colour[st.colorIn[0] & 15];
    const int* cb = colour[st.colorIn[1] & 15];
    const int* cc = colour[st.colorIn[2] & 15];
    const int* cd = colour[st.colorIn[3] & 15];
    // Results wait here until both halves are done: the alpha comparisons may read ca and cb,
    // which can point at the register the colour half is about to write.
    int res[4];
    if (st.colorOp <= GX_TEV_SUB) {
      for (int c = 0; c < 3; ++c)
        res[c] = tevCombine(ca[c], cb[c], cc[c], cd[c], st.colorOp, st.colorBias, st.colorScale, st.colorClamp);
    } else {
      // The low bit of a comparison code picks equality instead of greater-than; the remaining
      // bits pick the width.
      const bool eq = st.colorOp & 1;
      auto cmp = [eq](uint32_t x, uint32_t y) { return eq ? x == y : x > y; };
      const uint32_t ar = ca[0] & 255, ag = ca[1] & 255, ab = ca[2] & 255;
      const uint32_t br = cb[0] & 255, bg = cb[1] & 255, bb = cb[2] & 255;
      bool pass[3];
      switch (st.colorOp & ~1) {
        case GX_TEV_COMP_R8_GT: pass[0] = pass[1] = pass[2] = cmp(ar, br); break;
        // Green is the high byte: green 1, red 0 makes 256 and beats green 0, red 255.
        case GX_TEV_COMP_GR16_GT: pass[0] = pass[1] = pass[2] = cmp(ag << 8 | ar, bg << 8 | br); break;
        case GX_TEV_COMP_BGR24_GT:
          pass[0] = pass[1] = pass[2] = cmp(ab << 16 | ag << 8 | ar, bb << 16 | bg << 8 | br);
          break;
        // The remaining comparison decides each channel by itself, so one may pass while another
        // fails.
        default:
          pass[0] = cmp(ar, br);
          pass[1] = cmp(ag, bg);
          pass[2] = cmp(ab, bb);
          break;
      }
      for (int c = 0; c < 3; ++c) {
        // A comparison yields d plus c where it passes and d alone where it fails; bias and scale
        // play no part.
        const int v = cd[c] + (pass[c] ? (cc[c] & 255) : 0);
        res[c] = st.colorClamp ? clampi(v, 0, 255) : clampi(v, -1024, 1023);
      }
    }
    const int aa = alpha[st.alphaIn[0] & 7], ab = alpha[st.alphaIn[1] & 7];
    const int ac = alpha[st.alphaIn[2] & 7], ad = alpha[st.alphaIn[3] & 7];
    if (st.alphaOp <= GX_TEV_SUB) {
      res[3] = tevCombine(aa, ab, ac, ad, st.alphaOp, st.alphaBias, st.alphaScale, st.alphaClamp);
    } else {
      const bool eq = st.alphaOp & 1;
      bool pass;
      switch (st.alphaOp & ~1) {
        case GX_TEV_COMP_R8_GT:
        case GX_TEV_COMP_GR16_GT:
        case GX_TEV_COMP_BGR24_GT: {
          // The wider comparisons read the colour inputs' channels.
          const uint32_t x = ca[0] & 255, y = cb[0] & 255;
          pass = eq ? x == y : x > y;
          break;
        }
        default: {
          const uint32_t x = aa & 255, y = ab & 255;
          pass = eq ? x == y : x > y;
          break;
        }
      }
      const int v = ad + (pass ? (ac & 255) : 0);
      res[3] = st.alphaClamp ? clampi(v, 0, 255) : clampi(v, -1024, 1023);
    }
    for (int c = 0; c < 3; ++c) reg[st.colorOut & 3][c] = res[c];
    reg[st.alphaOut & 3][3] = res[3];
  }
  for (int c = 0; c < 4; ++c) out[c] = clampi(reg[0][c], 0, 255);
}

inline bool alphaPasses(const PixelState& ps, int a) {
  // The shortcut holds for AND and OR only: with XOR two tests that always pass reject the pixel.
  if (ps.alphaComp[0] == GX_ALWAYS && ps.alphaComp[1] == GX_ALWAYS && ps.alphaOp <= GX_AOP_OR) return true;
  const bool p0 = compare(ps.alphaComp[0], static_cast<uint32_t>(a), ps.alphaRef[0]);
  const bool p1 = compare(ps.alphaComp[1], static_cast<uint32_t>(a), ps.alphaRef[1]);
  switch (ps.alphaOp) {
    case GX_AOP_AND: return p0 && p1;
    case GX_AOP_OR: return p0 || p1;
    case GX_AOP_XOR: return p0 != p1;
    default: return p0 == p1;
  }
}

inline int blendFactor(uint8_t f, bool isSrc, const int* src, const int* dst, int comp) {
  // Factors are 0 to 255 for mul255. For comp 3 the colour factors read the other side's alpha.
  switch (f) {
    case GX_BL_ZERO: return 0;
    case GX_BL_ONE: return 255;
    case GX_BL_SRCCLR: return isSrc ? dst[comp] : src[comp];  // the other side's colour
    case GX_BL_INVSRCCLR: return 255 - (isSrc ? dst[comp] : src[comp]);
    case GX_BL_SRCALPHA: return src[3];
    case GX_BL_INVSRCALPHA: return 255 - src[3];
    case GX_BL_DSTALPHA: return dst[3];
    default: return 255 - dst[3];
  }
}

inline int logicOp(uint8_t op, int s, int d) {
  // The inverted forms return negative ints, so the caller must mask to 8 bits: NAND of 0x0F and
  // 0xFF is -16, which becomes 0xF0.
  switch (op) {
    case GX_LO_CLEAR: return 0;
    case GX_LO_AND: return s & d;
    case GX_LO_REVAND: return s & ~d;
    case GX_LO_COPY: return s;
    case GX_LO_INVAND: return ~s & d;
    case GX_LO_NOOP: return d;
    case GX_LO_XOR: return s ^ d;
    case GX_LO_OR: return s | d;
    case GX_LO_NOR: return ~(s | d);
    case GX_LO_EQUIV: return ~(s ^ d);
    case GX_LO_INV: return ~d;
    case GX_LO_REVOR: return s | ~d;
    case GX_LO_INVCOPY: return ~s;
    case GX_LO_INVOR: return ~s | d;
    case GX_LO_NAND: return ~(s & d);
    default: return 255;
  }
}

// Fog density from the screen depth (0 to 1) for the fog type; 0 none, 1 all fog.
float fogAmount(const PixelState& ps, double zScreen01, int x) {
  if (ps.fogType == GX_FOG_NONE) return 0;
  const float range = ps.fogEnd - ps.fogStart;
  // Eye-space distance from the perspective depth.
  float ze;
  if (ps.projType == GX_ORTHOGRAPHIC) {
    ze = ps.fogNear + static_cast<float>(zScreen01) * (ps.fogFar - ps.fogNear);
  } else {
    // Undoes the perspective division: depth 0 gives fogNear and depth 1 fogFar. With near 1 and
    // far 100, depth 0.5 is 100 / 50.5, about 1.98.
    const double denom = ps.fogFar - zScreen01 * (ps.fogFar - ps.fogNear);
    ze = denom != 0 ? static_cast<float>(ps.fogFar * ps.fogNear / denom) : ps.fogFar;
  }
  if (ps.fogRangeAdj && ps.vpHalfWidth > 0) {
    // Distance from the range centre in half viewport widths. An offset of 0.37 takes entry 3; 1
    // and beyond are held at entry 9, the table's last. An entry of 256 leaves the distance
    // unchanged.
    const float off = std::fabs(static_cast<float>(x) + 0.5f - ps.fogRangeCenter) / ps.vpHalfWidth;
    const int step = off >= 1.0f ? 9 : static_cast<int>(off * 10.0f);
    ze *= ps.fogRangeTable[step] / 256.0f;
  }
  // Equal start and end would divide by zero; that case counts as fully fogged before the curve is
  // applied.
  float f = range != 0 ? (ze - ps.fogStart) / range : 1.0f;
  if (f < 0) f = 0;
  switch (ps.fogType) {
    case GX_FOG_LIN: break;
    // The curves start from f = 0 at fogStart; halfway, this one already gives 1 - 2^-4 = 0.9375.
    case GX_FOG_EXP: f = 1.0f - std::exp2(-8.0f * f); break;
    case GX_FOG_EXP2: f = 1.0f - std::exp2(-8.0f * f * f); break;
    case GX_FOG_REVEXP: f = std::exp2(-8.0f * (1.0f - f)); break;
    case GX_FOG_REVEXP2: f = std::exp2(-8.0f * (1.0f - f) * (1.0f - f)); break;
    default: break;
  }
  return f < 0 ? 0 : (f > 1 ? 1 : f);
}

inline void writePixel(const PixelState& ps, uint32_t& dstWord, int src[4]) {
  if (!ps.colorUpdate && !ps.alphaUpdate) return;
  // The frame buffer word holds red in its lowest byte and alpha in its highest; the packing at
  // the end must match.
  int dst[4] = {static_cast<int>(dstWord & 255), static_cast<int>((dstWord >> 8) & 255),
                static_cast<int>((dstWord >> 16) & 255), static_cast<int>(dstWord >> 24)};
  int out[4];
  switch (ps.blendType) {
    case GX_BM_BLEND:
      // A short cut for the common pair of factors, with the same arithmetic as the general loop
      // below.
      if (ps.blendSrc == GX_BL_SRCALPHA && ps.blendDst == GX_BL_INVSRCALPHA) {
        const int sa = src[3], da = 255 - sa;
        for (int c = 0; c < 4; ++c) out[c] = clampi(mul255(src[c], sa) + mul255(dst[c], da), 0, 255);
        break;
      }
      for (int c = 0; c < 4; ++c) {
        const int sf = blendFactor(ps.blendSrc, true, src, dst, c < 3 ? c : 3);
        const int df = blendFactor(ps.blendDst, false, src, dst, c < 3 ? c : 3);
        // The sum can pass 255, as with both factors one: 200 + 100 is held at 255.
        out[c] = clampi(mul255(src[c], sf) + mul255(dst[c], df), 0, 255);
      }
      break;
    case GX_BM_SUBTRACT:
      // The frame buffer minus the source, with the blend factors ignored.
      for (int c = 0; c < 4; ++c) out[c] = clampi(dst[c] - src[c], 0, 255);
      break;
    case GX_BM_LOGIC:
      for (int c = 0; c < 4; ++c) out[c] = logicOp(ps.logicOp, src[c], dst[c]) & 255;
      break;
    default:
      std::memcpy(out, src, sizeof out);
      break;
  }
  // Replaces alpha only after blending, so the blend still used the pixel's own alpha. The format
  // and the alpha mask below still apply.
  if (ps.dstAlphaEnable) out[3] = ps.dstAlpha;
  switch (ps.pixelFmt) {
    case GX_PF_RGBA6_Z24:
      // Keeps 6 bits and repeats the top two beneath them, so 0 and 255 stay exact: 200 becomes
      // 200 | 3 = 203.
      for (int c = 0; c < 4; ++c) out[c] = (out[c] & 0xFC) | (out[c] >> 6);
      break;
    case GX_PF_RGB565_Z16:
      out[0] = (out[0] & 0xF8) | (out[0] >> 5);
      out[1] = (out[1] & 0xFC) | (out[1] >> 6);
      out[2] = (out[2] & 0xF8) | (out[2] >> 5);
      // This format stores no alpha; writing 255 makes later blends that read destination alpha
      // see an opaque pixel.
      out[3] = 255;
      break;
    case GX_PF_RGB8_Z24:
      out[3] = 255;
      break;
    default:
      break;
  }
  // The masks come last, so a protected channel goes back exactly as it was read, untouched by the
  // format's rounding.
  if (!ps.colorUpdate) {
    out[0] = dst[0]; out[1] = dst[1]; out[2] = dst[2];
  }
  if (!ps.alphaUpdate) out[3] = dst[3];
  dstWord = static_cast<uint32_t>(out[0]) | static_cast<uint32_t>(out[1]) << 8 | static_cast<uint32_t>(out[2]) << 16 |
            static_cast<uint32_t>(out[3]) << 24;
}

}  // namespace

// Evaluates each plane at the row's centre, leaving the dx part to shadePixel. Only varyings the
// triangle uses are set, so the row must be shaded with the same TriSetup.
void SpanRow::begin(const TriSetup& t, int row) {
  y = row;
  const float fy = static_cast<float>(y) + 0.5f - t.originY;
  const double dfy = fy;
  zRow = t.z0 + t.zdy * dfy;
  iwRow = t.invW.f0 + t.invW.dy * fy;
  for (int c = 0; c < 2; ++c)
    if (t.useColor[c])
      for (int k = 0; k < 4; ++k) colRow[c][k] = t.color[c][k].f0 + t.color[c][k].dy * fy;
  for (int i = 0; i < kMaxTexCoords; ++i)
    if (t.useTex[i])
      for (int k = 0; k < 3; ++k) texRow[i][k] = t.tex[i][k].f0 + t.tex[i][k].dy * fy;
}

// The row must have been begun with this triangle, and x and row.y must lie inside the frame
// buffer: nothing here checks them.
void shadePixel(const PixelState& ps, const TriSetup& t, const SpanRow& row, int x) {
  uint32_t* colorRow = efbColor + static_cast<size_t>(row.y) * kEfbWidth;
  uint32_t* depthRow = efbDepth + static_cast<size_t>(row.y) * kEfbWidth;
  const bool earlyZ = ps.zBeforeTex;
  PixelIn in{};
  const float fx = static_cast<float>(x) + 0.5f - t.originX;
  double zf = row.zRow + t.zdx * static_cast<double>(fx);
  // Depths and colours that are not numbers (a vertex at w near 0) count as 0.
  const uint32_t z = !(zf > 0) ? 0u : (zf >= 16777215.0 ? 16777215u : static_cast<uint32_t>(zf + 0.5));
  // Tested early, depth is written even if the alpha compare then drops the pixel.
  if (ps.zEnable && earlyZ) {
    if (!compare(ps.zFunc, z, depthRow[x])) return;
    if (ps.zUpdate) depthRow[x] = z;
  }
  const float iw = row.iwRow + t.invW.dx * fx;
  // The planes hold values divided by w, which are linear on the screen. A colour of 200 at w = 2
  // is stored as 100, and multiplying by w brings back 200.
  const float w = iw != 0 ? 1.0f / iw : 0.0f;
  for (int c = 0; c < 2; ++c) {
    if (!t.useColor[c]) continue;
    for (int k = 0; k < 4; ++k) {
      const float v = (row.colRow[c][k] + t.color[c][k].dx * fx) * w;
      in.ras[c][k] = !(v > 0) ? 0 : (v >= 255 ? 255 : static_cast<int>(v + 0.5f));
    }
  }
  for (int i = 0; i < kMaxTexCoords; ++i) {
    if (!t.useTex[i]) continue;
    const float S = row.texRow[i][0] + t.tex[i][0].dx * fx;
    const float T = row.texRow[i][1] + t.tex[i][1].dx * fx;
    const float Q = row.texRow[i][2] + t.tex[i][2].dx * fx;
    // S, T and Q were all divided by w, so dividing by Q cancels it and w is not needed here.
    const float iq = Q != 0 ? 1.0f / Q : 0.0f;
    const float s = S * iq, tt = T * iq;
    in.s[i] = s;
    in.t[i] = tt;
    // The quotient rule for s = S / Q: with dS = 0.02, s = 0.5, dQ = 0.01 and 1 / Q = 2, ds is
    // 0.03. Where no level of detail is needed the derivatives stay zero.
    if (t.useLod[i]) {
      // Screen-space derivatives of s and t; the sampler turns them into a level of detail.
      in.deriv[i][0] = (t.tex[i][0].dx - s * t.tex[i][2].dx) * iq;
      in.deriv[i][1] = (t.tex[i][1].dx - tt * t.tex[i][2].dx) * iq;
      in.deriv[i][2] = (t.tex[i][0].dy - s * t.tex[i][2].dy) * iq;
      in.deriv[i][3] = (t.tex[i][1].dy - tt * t.tex[i][2].dy) * iq;
    }
  }
  int color[4];
  runTev(ps, in, color);
  if (!alphaPasses(ps, color[3])) return;
  // Tested late, a pixel rejected by the alpha compare has already returned and leaves no depth
  // behind.
  if (ps.zEnable && !earlyZ) {
    if (!compare(ps.zFunc, z, depthRow[x])) return;
    if (ps.zUpdate) depthRow[x] = z;
  }
  if (ps.fogType != GX_FOG_NONE) {
    // Fog works from the rounded 24-bit depth, the same value that was tested.
    const float f = fogAmount(ps, static_cast<double>(z) / 16777215.0, x);
    const uint8_t* fc = &ps.fogColor.r;
    // Alpha is left out, so blending still sees the combiner's alpha.
    for (int c = 0; c < 3; ++c)
      color[c] = static_cast<int>(color[c] + (fc[c] - color[c]) * f + 0.5f);
  }
  writePixel(ps, colorRow[x], color);
}

void shadeSpans(const PixelState& ps, const TriSetup& t, int y0, int y1, const int* xl, const int* xr) {
  for (int y = y0; y <= y1; ++y) {
    // Empty rows are skipped before the row's planes are evaluated; xl and xr are indexed from y0,
    // not from the top of the screen.
    if (xl[y - y0] > xr[y - y0]) continue;
    SpanRow row;
    row.begin(t, y);
    for (int x = xl[y - y0]; x <= xr[y - y0]; ++x) shadePixel(ps, t, row, x);
  }
}

void capturePixelState(PixelState& ps) {
  const State& g = gxh::g;
  ps.numTevStages = g.numTevStages;
  std::memcpy(ps.tev, g.tev, sizeof ps.tev);
  std::memcpy(ps.tevReg, g.tevReg, sizeof ps.tevReg);
  std::memcpy(ps.kColor, g.kColor, sizeof ps.kColor);
  // Needs tev and kColor copied above. Every stage is resolved, including those beyond
  // numTevStages.
  for (int s = 0; s < kMaxStages; ++s) konstColor(ps, ps.tev[s], ps.konst[s]);
  ps.swizzled = 0;
  for (int s = 0; s < ps.numTevStages; ++s)
    for (int c = 0; c < 4; ++c) {
      ps.rasSwizzle[s][c] = g.swapTable[ps.tev[s].rasSwap][c];
      ps.texSwizzle[s][c] = g.swapTable[ps.tev[s].texSwap][c];
      // One channel that is not read from its own place, in any active stage, turns on swapping
      // for all stages and rules out the fast forms.
      if (ps.rasSwizzle[s][c] != c || ps.texSwizzle[s][c] != c) ps.swizzled = 1;
    }
  // Must follow the loop above, which settles swizzled.
  classifyFast(ps);
  for (int i = 0; i < GX_MAX_TEXMAP; ++i) ps.texMap[i] = g.texMap[i];
  std::memcpy(ps.alphaComp, g.alphaComp, sizeof ps.alphaComp);
  std::memcpy(ps.alphaRef, g.alphaRef, sizeof ps.alphaRef);
  ps.alphaOp = g.alphaOp;
  ps.zEnable = g.zEnable;
  ps.zFunc = g.zFunc;
  ps.zUpdate = g.zUpdate;
  ps.zBeforeTex = g.zBeforeTex;
  ps.blendType = g.blendType;
  ps.blendSrc = g.blendSrc;
  ps.blendDst = g.blendDst;
  ps.logicOp = g.logicOp;
  ps.colorUpdate = g.colorUpdate;
  ps.alphaUpdate = g.alphaUpdate;
  ps.dstAlphaEnable = g.dstAlphaEnable;
  ps.dstAlpha = g.dstAlpha;
  ps.pixelFmt = g.pixelFmt;
  ps.fogType = g.fogType;
  ps.projType = g.projType;
  ps.fogStart = g.fogStart;
  ps.fogEnd = g.fogEnd;
  ps.fogNear = g.fogNear;
  ps.fogFar = g.fogFar;
  ps.fogColor = g.fogColor;
  ps.fogRangeAdj = g.fogRangeAdj;
  ps.fogRangeCenter = g.fogRangeCenter;
  std::memcpy(ps.fogRangeTable, g.fogRangeTable, sizeof ps.fogRangeTable);
  ps.vpHalfWidth = g.vpWidth * 0.5f;
  // Chosen last, since packedSpan decides from the finished state. Null means it has no version
  // for this state, and the one-pixel-at-a-time function takes over, so span is never null.
  ps.span = packedSpan(ps, packedLanes());
  if (!ps.span) ps.span = shadeSpans;
}

}  // namespace gxh
