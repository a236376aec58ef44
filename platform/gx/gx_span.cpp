// Packed spans: the usual pixel states (one combiner stage of a fast form, at
// most one single-level texture whose two filters agree, no fog, no logic
// operation) shaded 4 or 8 pixels at a time on packed lanes. Every lane does
// shadePixel's arithmetic in the same order and precision (depth in double,
// the rest in float and integers), so the pixels are the same; depth tests,
// alpha compares and writes are masks. A lane whose values fall outside what
// the packed arithmetic covers (depth or colour not a number, texture
// coordinates beyond ±32768) is left to shadePixel.
#include <immintrin.h>

#include <cstring>

#include "platform/gx/gx_pixel.h"

// The lane helpers are always inlined into their span, so the calling convention
// of 32-byte vectors outside AVX never applies.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace gxh {

namespace {

template <int N>
struct Lanes {
  typedef float F __attribute__((vector_size(4 * N)));
  typedef int32_t I __attribute__((vector_size(4 * N)));
  typedef uint32_t U __attribute__((vector_size(4 * N)));
  // Depth works in halves: N doubles are wider than the machine's registers.
  typedef float FH __attribute__((vector_size(2 * N)));
  typedef int32_t IH __attribute__((vector_size(2 * N)));
  typedef double DH __attribute__((vector_size(4 * N)));
  typedef int64_t LH __attribute__((vector_size(4 * N)));
};

#define TESS_LANE inline __attribute__((always_inline))

// m ? a : b, lane by lane, for masks of all ones or all zeros.
template <class M, class V>
TESS_LANE V pick(M m, V a, V b) {
  return (V)((m & (M)a) | (~m & (M)b));
}

// Machine instructions for what generic vectors do badly: the AVX2 ones are only
// reached from the span built for AVX2.
template <class M>
TESS_LANE bool anyLane(M m) {
  if constexpr (sizeof(M) == 32) return !__builtin_ia32_ptestz256((__v4di)m, (__v4di)m);
  else return __builtin_ia32_pmovmskb128((__v16qi)m) != 0;
}

// shadePixel's comparison: func is a mask of less (1), equal (2) and greater (4).
template <class U>
TESS_LANE auto compareLanes(uint8_t func, U a, U b) {
  using M = decltype(a < b);
  const M none = {};
  const M lt = (func & 1) ? (M)(a < b) : none;
  const M eq = (func & 2) ? (M)(a == b) : none;
  const M gt = (func & 4) ? (M)(a > b) : none;
  return lt | eq | gt;
}

// The texture's floor: truncation, one less where that rounded up.
template <class F, class I>
TESS_LANE I floorLanes(F v) {
  const I i = __builtin_convertvector(v, I);
  return i + (I)(v < __builtin_convertvector(i, F));  // a true compare is −1
}

// A texel coordinate wrapped: clamped to any size, repeated or mirrored in a power of two.
template <class I>
TESS_LANE I wrapLanes(I i, int n, uint8_t mode) {
  if (mode == GX_CLAMP) {
    const I zero = {};
    i = pick(i < 0, zero, i);
    return pick(i >= n, zero + (n - 1), i);
  }
  if (mode == GX_REPEAT) return i & (n - 1);
  const I r = i & (2 * n - 1);  // mirror
  return pick(r < n, r, (2 * n - 1) - r);
}

// x · f ÷ 255, rounded, for bytes.
template <class I>
TESS_LANE I mul255(I x, I f) {
  const I p = x * f + 128;
  return (p + (p >> 8)) >> 8;
}

template <class I>
TESS_LANE I clampByte(I v) {
  const I zero = {};
  v = pick(v < 0, zero, v);
  return pick(v > 255, zero + 255, v);
}

template <class I>
TESS_LANE I fastValue(int form, int shift, I ras, I tex) {
  I v;
  if (form == kFastRas) v = ras;
  else if (form == kFastTex) v = tex;
  else v = (tex * (ras + (ras >> 7)) + 128) >> 8;
  v <<= shift;
  return pick(v > 255, (v & 0) + 255, v);
}

template <class I>
TESS_LANE I blendFactor(uint8_t f, bool isSrc, const I* src, const I* dst, int comp) {
  const I zero = {};
  switch (f) {
    case GX_BL_ZERO: return zero;
    case GX_BL_ONE: return zero + 255;
    case GX_BL_SRCCLR: return isSrc ? dst[comp] : src[comp];  // the other side's colour
    case GX_BL_INVSRCCLR: return 255 - (isSrc ? dst[comp] : src[comp]);
    case GX_BL_SRCALPHA: return src[3];
    case GX_BL_INVSRCALPHA: return 255 - src[3];
    case GX_BL_DSTALPHA: return dst[3];
    default: return 255 - dst[3];
  }
}

// The first n of N words: whole registers, but never past the span (a neighbour's pixels
// may be another thread's).
template <int N, class V, class T>
TESS_LANE V loadLanes(const T* p, int n) {
  if (n == N) {
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
  if constexpr (N == 8) {
    const auto first = (__v8si)(__extension__(__v8si){0, 1, 2, 3, 4, 5, 6, 7} < n);
    return (V)__builtin_ia32_maskloadd256(reinterpret_cast<const __v8si*>(p), first);
  } else {
    V v = {};
    for (int i = 0; i < n; ++i) v[i] = p[i];
    return v;
  }
}

template <int N, class V, class T>
TESS_LANE void storeLanes(T* p, V v, int n) {
  if (n == N) {
    std::memcpy(p, &v, sizeof v);
    return;
  }
  if constexpr (N == 8) {
    const auto first = (__v8si)(__extension__(__v8si){0, 1, 2, 3, 4, 5, 6, 7} < n);
    __builtin_ia32_maskstored256(reinterpret_cast<__v8si*>(p), first, (__v8si)v);
  } else {
    for (int i = 0; i < n; ++i) p[i] = v[i];
  }
}

// texels[at], lane by lane.
template <int N, class I, class U>
TESS_LANE U gatherLanes(const uint32_t* texels, I at) {
  if constexpr (N == 8) {
    return (U)__builtin_ia32_gathersiv8si((__v8si)at, reinterpret_cast<const int*>(texels), (__v8si)at,
                                          (__v8si)(at == at), 4);
  } else {
    U c;
    for (int i = 0; i < N; ++i) c[i] = texels[at[i]];
    return c;
  }
}

// The low or high half of a vector's lanes, and two halves joined.
template <int N, class H, class V>
TESS_LANE H half(V v, int h) {
  if constexpr (N == 8) return h ? __builtin_shufflevector(v, v, 4, 5, 6, 7) : __builtin_shufflevector(v, v, 0, 1, 2, 3);
  else return h ? __builtin_shufflevector(v, v, 2, 3) : __builtin_shufflevector(v, v, 0, 1);
}

template <int N, class H>
TESS_LANE auto join(H lo, H hi) {
  if constexpr (N == 8) return __builtin_shufflevector(lo, hi, 0, 1, 2, 3, 4, 5, 6, 7);
  else return __builtin_shufflevector(lo, hi, 0, 1, 2, 3);
}

// The depth of each lane as shadePixel has it, and which lanes' depth is not a number.
template <int N>
TESS_LANE void depthLanes(const SpanRow& row, double zdx, typename Lanes<N>::F fx, typename Lanes<N>::U& z,
                          typename Lanes<N>::I& bad) {
  using L = Lanes<N>;
  typename L::IH zh[2], badh[2];
  for (int h = 0; h < 2; ++h) {
    const typename L::FH f = half<N, typename L::FH>(fx, h);
    const typename L::DH zf = row.zRow + zdx * __builtin_convertvector(f, typename L::DH);
    const typename L::DH zero = {};
    typename L::DH c = pick(zf <= zero, zero, zf);
    c = pick(c >= 16777215.0, zero + 16777215.0, c);
    zh[h] = __builtin_convertvector(c + 0.5, typename L::IH);
    badh[h] = __builtin_convertvector((typename L::LH)(zf != zf), typename L::IH);
  }
  z = (typename L::U)join<N>(zh[0], zh[1]);
  bad = join<N>(badh[0], badh[1]);
}

// shadePixel's rasterised colour value of a channel: v = plane value × w, rounded into 0 … 255.
template <class F, class I>
TESS_LANE I rasLanes(F v, I& bad) {
  bad |= (I)(v != v);
  const F zero = {};
  F c = pick(v <= zero, zero, v);
  c = pick(c >= 255.0f, zero + 255.0f, c);
  return __builtin_convertvector(c + 0.5f, I);
}

template <int N>
TESS_LANE void packedBody(const PixelState& ps, const TriSetup& t, int y, int xl, int xr) {
  using L = Lanes<N>;
  using F = typename L::F;
  using I = typename L::I;
  using U = typename L::U;
  SpanRow row;
  row.begin(t, y);
  uint32_t* colorRow = efbColor + static_cast<size_t>(y) * kEfbWidth;
  uint32_t* depthRow = efbDepth + static_cast<size_t>(y) * kEfbWidth;
  const TevStage& st = ps.tev[0];
  int chan = -1;
  switch (st.channel) {
    case GX_COLOR0: case GX_ALPHA0: case GX_COLOR0A0: chan = 0; break;
    case GX_COLOR1: case GX_ALPHA1: case GX_COLOR1A1: chan = 1; break;
    default: break;
  }
  const bool wantRas = chan >= 0 && (ps.fastColour != kFastTex || ps.fastAlpha != kFastTex);
  const bool wantTex = (ps.fastColour != kFastRas || ps.fastAlpha != kFastRas) && st.texMap != GX_TEXMAP_NULL &&
                       st.texCoord < kMaxTexCoords && ps.texMap[st.texMap].valid;
  const TexMap& map = ps.texMap[wantTex ? st.texMap : 0];
  const int tc = wantTex ? st.texCoord : 0;
  const int tw = map.width[0], th = map.height[0];
  const uint32_t* texels = wantTex ? map.texels->data() + map.offset[0] : nullptr;
  const bool linear = map.magFilter == GX_LINEAR;
  const bool earlyZ = ps.zBeforeTex;
  const bool writes = ps.colorUpdate || ps.alphaUpdate;
  const bool alphaAlways = ps.alphaComp[0] == GX_ALWAYS && ps.alphaComp[1] == GX_ALWAYS && ps.alphaOp <= GX_AOP_OR;

  // A plane whose x step is zero has the row's value at every pixel: w and 1/q once per row.
  const bool wRow = t.invW.dx == 0;
  const float wOfRow = row.iwRow != 0 ? 1.0f / row.iwRow : 0.0f;
  const bool qRow = wantTex && t.tex[tc][2].dx == 0;
  const float qOfRow = wantTex && row.texRow[tc][2] != 0 ? 1.0f / row.texRow[tc][2] : 0.0f;

  // The next row of a triangle is most likely this span's neighbour below: ask for its lines early.
  if (y + 1 < kEfbHeight)
    for (int x = xl & ~15; x <= xr; x += 16) {
      __builtin_prefetch(depthRow + kEfbWidth + x, 1);
      __builtin_prefetch(colorRow + kEfbWidth + x, 1);
    }
  I lane;
  for (int i = 0; i < N; ++i) lane[i] = i;
  const I zero = {};
  const F fzero = {};
  for (int x0 = xl; x0 <= xr; x0 += N) {
    const int n = xr - x0 + 1 < N ? xr - x0 + 1 : N;
    const I live = lane < n;
    const F fx = __builtin_convertvector(lane + x0, F) + 0.5f - t.originX;
    U z;
    I slow;
    depthLanes<N>(row, t.zdx, fx, z, slow);
    slow &= live;
    U depth = loadLanes<N, U>(depthRow + x0, n);
    I pass = live & ~slow;
    I zPass = ~zero;
    if (ps.zEnable) zPass = compareLanes(ps.zFunc, z, depth);
    if (ps.zEnable && earlyZ) {
      pass &= zPass;
      if (!anyLane(pass | slow)) continue;
    }

    F w;
    if (wRow) w = fzero + wOfRow;
    else {
      const F iw = row.iwRow + t.invW.dx * fx;
      w = pick(iw != 0, 1.0f / iw, fzero);
    }
    I ras[4] = {zero, zero, zero, zero};
    I bad = zero;
    if (wantRas)
      for (int k = 0; k < 4; ++k) ras[k] = rasLanes((row.colRow[chan][k] + t.color[chan][k].dx * fx) * w, bad);
    I tex[4] = {zero + 255, zero + 255, zero + 255, zero + 255};
    if (wantTex) {
      const Plane* p = t.tex[tc];
      const F S = row.texRow[tc][0] + p[0].dx * fx;
      const F T = row.texRow[tc][1] + p[1].dx * fx;
      F iq;
      if (qRow) iq = fzero + qOfRow;
      else {
        const F Q = row.texRow[tc][2] + p[2].dx * fx;
        iq = pick(Q != 0, 1.0f / Q, fzero);
      }
      F s = S * iq, tt = T * iq;
      const F inf = fzero + __builtin_inff();
      const I finite = (I)(s == s) & (I)(s != inf) & (I)(s != -inf) & (I)(tt == tt) & (I)(tt != inf) & (I)(tt != -inf);
      s = pick(finite, s, fzero);
      tt = pick(finite, tt, fzero);
      bad |= (I)(s > 32768.0f) | (I)(s < -32768.0f) | (I)(tt > 32768.0f) | (I)(tt < -32768.0f);
      U c[4] = {};
      if (!linear) {
        const I ix = wrapLanes(floorLanes<F, I>(s * static_cast<float>(tw)), tw, map.wrapS);
        const I iy = wrapLanes(floorLanes<F, I>(tt * static_cast<float>(th)), th, map.wrapT);
        const I at = iy * tw + ix;
        c[0] = gatherLanes<N, I, U>(texels, at);
        for (int k = 0; k < 4; ++k) tex[k] = (I)((c[0] >> (8 * k)) & 255);
      } else {
        const F u = s * static_cast<float>(tw) - 0.5f, v = tt * static_cast<float>(th) - 0.5f;
        const I iu = floorLanes<F, I>(u), iv = floorLanes<F, I>(v);
        const I au = __builtin_convertvector((u - __builtin_convertvector(iu, F)) * 256.0f, I);
        const I av = __builtin_convertvector((v - __builtin_convertvector(iv, F)) * 256.0f, I);
        const I x0w = wrapLanes(iu, tw, map.wrapS), x1w = wrapLanes(iu + 1, tw, map.wrapS);
        const I y0w = wrapLanes(iv, th, map.wrapT) * tw, y1w = wrapLanes(iv + 1, th, map.wrapT) * tw;
        const I at[4] = {y0w + x0w, y0w + x1w, y1w + x0w, y1w + x1w};
        for (int q = 0; q < 4; ++q) c[q] = gatherLanes<N, I, U>(texels, at[q]);
        const I nu = 256 - au, nv = 256 - av;
        for (int k = 0; k < 4; ++k) {
          const int sh = 8 * k;
          const I top = (I)((c[0] >> sh) & 255) * nu + (I)((c[1] >> sh) & 255) * au;
          const I bot = (I)((c[2] >> sh) & 255) * nu + (I)((c[3] >> sh) & 255) * au;
          tex[k] = (top * nv + bot * av + 32768) >> 16;
        }
      }
    }
    if (!earlyZ || !ps.zEnable) slow |= bad & live;
    else slow |= bad & pass;
    pass &= ~slow;

    I src[4];
    for (int k = 0; k < 3; ++k) src[k] = fastValue(ps.fastColour, ps.fastColourShift, ras[k], tex[k]);
    src[3] = fastValue(ps.fastAlpha, ps.fastAlphaShift, ras[3], tex[3]);

    if (ps.zEnable && earlyZ && ps.zUpdate) storeLanes<N>(depthRow + x0, pick(pass, z, depth), n);
    if (!alphaAlways) {
      const U a = (U)src[3];
      const I p0 = compareLanes(ps.alphaComp[0], a, (U)(zero + ps.alphaRef[0]));
      const I p1 = compareLanes(ps.alphaComp[1], a, (U)(zero + ps.alphaRef[1]));
      switch (ps.alphaOp) {
        case GX_AOP_AND: pass &= p0 & p1; break;
        case GX_AOP_OR: pass &= p0 | p1; break;
        case GX_AOP_XOR: pass &= p0 ^ p1; break;
        default: pass &= ~(p0 ^ p1); break;
      }
    }
    if (ps.zEnable && !earlyZ) {
      pass &= zPass;
      if (ps.zUpdate) storeLanes<N>(depthRow + x0, pick(pass, z, depth), n);
    }

    if (writes && anyLane(pass)) {
      const U old = loadLanes<N, U>(colorRow + x0, n);
      I dst[4];
      for (int k = 0; k < 4; ++k) dst[k] = (I)((old >> (8 * k)) & 255);
      I out[4];
      switch (ps.blendType) {
        case GX_BM_BLEND:
          if (ps.blendSrc == GX_BL_SRCALPHA && ps.blendDst == GX_BL_INVSRCALPHA) {
            const I sa = src[3], da = 255 - sa;
            for (int k = 0; k < 4; ++k) out[k] = clampByte(mul255(src[k], sa) + mul255(dst[k], da));
            break;
          }
          for (int k = 0; k < 4; ++k) {
            const I sf = blendFactor(ps.blendSrc, true, src, dst, k);
            const I df = blendFactor(ps.blendDst, false, src, dst, k);
            out[k] = clampByte(mul255(src[k], sf) + mul255(dst[k], df));
          }
          break;
        case GX_BM_SUBTRACT:
          for (int k = 0; k < 4; ++k) out[k] = clampByte(dst[k] - src[k]);
          break;
        default:
          for (int k = 0; k < 4; ++k) out[k] = src[k];
          break;
      }
      if (ps.dstAlphaEnable) out[3] = zero + ps.dstAlpha;
      switch (ps.pixelFmt) {
        case GX_PF_RGBA6_Z24:
          for (int k = 0; k < 4; ++k) out[k] = (out[k] & 0xFC) | (out[k] >> 6);
          break;
        case GX_PF_RGB565_Z16:
          out[0] = (out[0] & 0xF8) | (out[0] >> 5);
          out[1] = (out[1] & 0xFC) | (out[1] >> 6);
          out[2] = (out[2] & 0xF8) | (out[2] >> 5);
          out[3] = zero + 255;
          break;
        case GX_PF_RGB8_Z24:
          out[3] = zero + 255;
          break;
        default:
          break;
      }
      if (!ps.colorUpdate) {
        out[0] = dst[0];
        out[1] = dst[1];
        out[2] = dst[2];
      }
      if (!ps.alphaUpdate) out[3] = dst[3];
      const U word = (U)out[0] | (U)out[1] << 8 | (U)out[2] << 16 | (U)out[3] << 24;
      storeLanes<N>(colorRow + x0, pick(pass, word, old), n);
    }
    if (anyLane(slow))
      for (int i = 0; i < n; ++i)
        if (slow[i]) shadePixel(ps, t, row, x0 + i);
  }
}

void packedSpan4(const PixelState& ps, const TriSetup& t, int y, int xl, int xr) { packedBody<4>(ps, t, y, xl, xr); }

__attribute__((target("avx2"))) void packedSpan8(const PixelState& ps, const TriSetup& t, int y, int xl, int xr) {
  packedBody<8>(ps, t, y, xl, xr);
}

// Clamping takes any size; repeating and mirroring are masks, so sizes of a power of two.
bool wrapPacked(uint8_t mode, int size) {
  if (size <= 0) return false;
  if (mode == GX_CLAMP) return true;
  return (size & (size - 1)) == 0 && (mode == GX_REPEAT || mode == GX_MIRROR);
}

}  // namespace

int packedLanes() {
  static const int lanes = __builtin_cpu_supports("avx2") ? 8 : 4;
  return lanes;
}

SpanFn packedSpan(const PixelState& ps, int lanes) {
  if (ps.fastColour == kFastNone || ps.fastAlpha == kFastNone) return nullptr;
  if (ps.fogType != GX_FOG_NONE || ps.blendType == GX_BM_LOGIC) return nullptr;
  const TevStage& st = ps.tev[0];
  const bool wantTex = (ps.fastColour != kFastRas || ps.fastAlpha != kFastRas) && st.texMap != GX_TEXMAP_NULL &&
                       st.texCoord < kMaxTexCoords && ps.texMap[st.texMap].valid;
  if (wantTex) {
    const TexMap& m = ps.texMap[st.texMap];
    if (m.levels != 1 || m.minFilter != m.magFilter) return nullptr;
    if (m.magFilter != GX_NEAR && m.magFilter != GX_LINEAR) return nullptr;
    if (!wrapPacked(m.wrapS, m.width[0]) || !wrapPacked(m.wrapT, m.height[0])) return nullptr;
  }
  if (lanes == 8) return packedLanes() == 8 ? packedSpan8 : nullptr;
  return lanes == 4 ? packedSpan4 : nullptr;
}

}  // namespace gxh
