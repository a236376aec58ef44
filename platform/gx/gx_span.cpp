// Packed spans: the usual pixel states (one combiner stage of a fast form, at
// most one single-level texture whose two filters read alike, no fog, no logic
// operation) shaded 4 or 8 pixels at a time on packed lanes. Every lane does
// shadePixel's arithmetic in the same order and precision (depth in double,
// the rest in float and integers), so the pixels are the same; depth tests,
// alpha compares and writes are masks. A lane whose texture coordinates lie
// beyond ±32768 (where the sampler first reduces them) is left to shadePixel.
#include <immintrin.h>

#include <cstring>
#include <type_traits>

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
  // Colours travel as pairs of channels, red and blue or green and alpha, in the halves of a word.
  typedef uint16_t W __attribute__((vector_size(4 * N)));
  // Depth works in halves: N doubles are wider than the machine's registers.
  typedef float FH __attribute__((vector_size(2 * N)));
  typedef int32_t IH __attribute__((vector_size(2 * N)));
  typedef double DH __attribute__((vector_size(4 * N)));
};

#define TESS_LANE inline __attribute__((always_inline))

// The 8-lane spans lean on GCC: its machine builtins expand once the lane helpers are
// inlined into the AVX2 span. Other compilers build the 4-lane spans only.
#if defined(__GNUC__) && !defined(__clang__)
#define TESS_LANES8 1
#else
#define TESS_LANES8 0
#endif

// A value in every lane that the compiler keeps (in a register or on the stack) instead of
// building it again from an immediate wherever it is used.
template <class V, class T>
TESS_LANE V K(T c) {
  using E = std::remove_cvref_t<decltype(V{}[0])>;
  V v = static_cast<E>(c) - V{};  // c − 0 is c, even −0
  asm("" : "+x"(v));
  return v;
}

// m ? a : b, lane by lane, for masks of all ones or all zeros: one blend with AVX2.
template <class M, class V>
TESS_LANE V pick(M m, V a, V b) {
#if TESS_LANES8
  if constexpr (sizeof(V) == 32) return (V)__builtin_ia32_pblendvb256((__v32qi)b, (__v32qi)a, (__v32qi)m);
  else
#endif
    return (V)((m & (M)a) | (~m & (M)b));
}

// Machine instructions for what generic vectors do badly: the AVX2 ones are only
// reached from the span built for AVX2.
template <class M>
TESS_LANE bool anyLane(M m) {
#if TESS_LANES8
  if constexpr (sizeof(M) == 32) return !__builtin_ia32_ptestz256((__v4di)m, (__v4di)m);
  else
#endif
    return __builtin_ia32_pmovmskb128((__v16qi)m) != 0;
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

// compareLanes for one function: masks of all ones where the depth test passes.
template <int kFunc, class U>
TESS_LANE auto depthPasses(U z, U depth) {
  using I = decltype((z < depth) & (z < depth));
  const I a = (I)z, b = (I)depth;
  if constexpr (kFunc == 0) return I{};
  else if constexpr (kFunc == 1) return (I)(b > a);
  else if constexpr (kFunc == 2) return (I)(a == b);
  else if constexpr (kFunc == 3) return ~(I)(a > b);
  else if constexpr (kFunc == 4) return (I)(a > b);
  else if constexpr (kFunc == 5) return ~(I)(a == b);
  else if constexpr (kFunc == 6) return ~(I)(b > a);
  else return ~I{};
}

// The texture's floor: truncation, one less where that rounded up.
template <class F, class I>
TESS_LANE I floorLanes(F v) {
  const I i = __builtin_convertvector(v, I);
  return i + (I)(v < __builtin_convertvector(i, F));  // a true compare is −1
}

// A texel coordinate wrapped: clamped to any size, repeated or mirrored in a power of two.
template <class I>
struct Wrap {
  uint8_t mode;
  I size, last, period;  // n, n − 1, 2n − 1 in every lane
};

template <class I>
TESS_LANE Wrap<I> wrapOf(uint8_t mode, int n) {
  return {mode, K<I>(n), K<I>(n - 1), K<I>(2 * n - 1)};
}

template <class I>
TESS_LANE I wrapLanes(I i, const Wrap<I>& w) {
  if (w.mode == GX_CLAMP) {
    const I zero = {};
    i = pick(i < zero, zero, i);
    return pick(i > w.last, w.last, i);
  }
  if (w.mode == GX_REPEAT) return i & w.last;
  const I r = i & w.period;  // mirror
  return pick(r < w.size, r, w.period - r);
}

// Paired channels: every half of a word holds one channel's value, and no step
// carries from one half into the other (every intermediate stays under 65536).
constexpr uint32_t kBytePairs = 0x00FF00FF;

template <class W>
TESS_LANE W minPair(W a, W b) {
  return a < b ? a : b;  // one instruction where the machine has an unsigned minimum
}

// x · f ÷ 255, rounded, for bytes.
template <class W>
TESS_LANE W mul255(W x, W f) {
  const W p = x * f + K<W>(128);
  return (p + (p >> 8)) >> 8;
}

// The value of a fast combiner form, as shadePixel's fastValue gives it.
template <class W>
TESS_LANE W fastValue(int form, int shift, W ras, W tex) {
  W v;
  if (form == kFastRas) v = ras;
  else if (form == kFastTex) v = tex;
  else v = (tex * (ras + (ras >> 7)) + K<W>(128)) >> 8;
  if (!shift) return v;  // every form is a byte already
  return minPair(v << shift, K<W>(255));
}

// A word's alpha (its high half of green and alpha) in both halves.
template <class U>
TESS_LANE U alphaPair(U ga) {
  return (ga >> 16) | (ga & K<U>(0xFFFF0000u));
}

// A blend factor for the pair (0 red and blue, 1 green and alpha).
template <class U>
TESS_LANE U blendFactor(uint8_t f, bool isSrc, const U* src, const U* dst, int pair) {
  const U zero = {}, ones = K<U>(kBytePairs);
  switch (f) {
    case GX_BL_ZERO: return zero;
    case GX_BL_ONE: return ones;
    case GX_BL_SRCCLR: return isSrc ? dst[pair] : src[pair];  // the other side's colour
    case GX_BL_INVSRCCLR: return ones - (isSrc ? dst[pair] : src[pair]);
    case GX_BL_SRCALPHA: return alphaPair(src[1]);
    case GX_BL_INVSRCALPHA: return ones - alphaPair(src[1]);
    case GX_BL_DSTALPHA: return alphaPair(dst[1]);
    default: return ones - alphaPair(dst[1]);
  }
}

// Bilinear weights of a pair: (top · nv + bottom · av + 32768) >> 16, top and bottom being
// the rows' weighted sums (up to 65280), in halves: with top = 256·th + tl and bottom = 256·bh + bl,
// A = th·nv + bh·av and B = tl·nv + bl·av, the result is A/256 + (A%256 + B/256 + 128)/256.
template <class W>
TESS_LANE W bilinearPair(W c00, W c10, W c01, W c11, W nu, W au, W nv, W av) {
  const W top = c00 * nu + c10 * au, bot = c01 * nu + c11 * au;
  const W byte = K<W>(255);
  const W a = (top >> 8) * nv + (bot >> 8) * av, b = (top & byte) * nv + (bot & byte) * av;
  return (a >> 8) + (((a & byte) + (b >> 8) + K<W>(128)) >> 8);
}

// N words from p on, aligned to N words. Stored as words, not bytes, so that the compiler
// knows they leave the state alone.
template <class V, class T>
TESS_LANE V loadLanes(const T* p) {
  return *reinterpret_cast<const V*>(p);
}

template <class V, class T>
TESS_LANE void storeLanes(T* p, V v) {
  *reinterpret_cast<V*>(p) = v;
}

// texels[at], lane by lane.
template <int N, class I, class U>
TESS_LANE U gatherLanes(const uint32_t* texels, I at) {
#if TESS_LANES8
  if constexpr (N == 8)
    return (U)__builtin_ia32_gathersiv8si((__v8si)at, reinterpret_cast<const int*>(texels), (__v8si)at,
                                          (__v8si)(at == at), 4);
#endif
  U c;
  for (int i = 0; i < N; ++i) c[i] = texels[at[i]];
  return c;
}

#if TESS_LANES8
// texels[at] and texels[at + 1] for 8 lanes in the lanes of mask (the others 0), each pair one
// 64-bit read: half the elements of two gathers of words.
template <class I, class U>
TESS_LANE void gatherPairs(const uint32_t* texels, I at, I mask, U& first, U& second) {
  typedef int32_t I4 __attribute__((vector_size(16)));
  typedef long long L4 __attribute__((vector_size(32)));
  const auto* base = reinterpret_cast<const long long*>(texels);
  U got[2];
  for (int h = 0; h < 2; ++h) {
    const I4 index = h ? __builtin_shufflevector(at, at, 4, 5, 6, 7) : __builtin_shufflevector(at, at, 0, 1, 2, 3);
    const I4 m = h ? __builtin_shufflevector(mask, mask, 4, 5, 6, 7) : __builtin_shufflevector(mask, mask, 0, 1, 2, 3);
    const L4 wide = __builtin_convertvector(m, L4);  // all ones or zeros in 64 bits
    got[h] = (U)__builtin_ia32_gathersiv4di((__v4di)L4{}, base, (__v4si)index, (__v4di)wide, 4);
  }
  first = __builtin_shufflevector(got[0], got[1], 0, 2, 4, 6, 8, 10, 12, 14);
  second = __builtin_shufflevector(got[0], got[1], 1, 3, 5, 7, 9, 11, 13, 15);
}
#endif

// The low or high half of a vector's lanes, and two halves joined.
template <int N, class H, class V>
TESS_LANE H half(V v, int h) {
  if constexpr (N == 8)
    return h ? __builtin_shufflevector(v, v, 4, 5, 6, 7) : __builtin_shufflevector(v, v, 0, 1, 2, 3);
  else return h ? __builtin_shufflevector(v, v, 2, 3) : __builtin_shufflevector(v, v, 0, 1);
}

template <int N, class H>
TESS_LANE auto join(H lo, H hi) {
  if constexpr (N == 8) return __builtin_shufflevector(lo, hi, 0, 1, 2, 3, 4, 5, 6, 7);
  else return __builtin_shufflevector(lo, hi, 0, 1, 2, 3);
}

// The depth of each lane as shadePixel has it (not a number counts as 0).
template <int N>
TESS_LANE typename Lanes<N>::U depthLanes(double zRow, typename Lanes<N>::DH zdx, typename Lanes<N>::F fx) {
  using L = Lanes<N>;
  typename L::IH zh[2];
  for (int h = 0; h < 2; ++h) {
    const typename L::FH f = half<N, typename L::FH>(fx, h);
    typename L::DH df;
#if TESS_LANES8
    if constexpr (N == 8) df = (typename L::DH)__builtin_ia32_cvtps2pd256((__v4sf)f);
    else
#endif
      df = __builtin_convertvector(f, typename L::DH);
    const typename L::DH zf = K<typename L::DH>(zRow) + zdx * df;
    const typename L::DH zero = {};
    const typename L::DH most = K<typename L::DH>(16777215.0);
    typename L::DH c = pick(zf > zero, zf, zero);
    c = pick(c >= most, most, c);
    c += K<typename L::DH>(0.5);
#if TESS_LANES8
    if constexpr (N == 8) zh[h] = (typename L::IH)__builtin_ia32_cvttpd2dq256((__v4df)c);
    else
#endif
      zh[h] = __builtin_convertvector(c, typename L::IH);
  }
  return (typename L::U)join<N>(zh[0], zh[1]);
}

// shadePixel's rasterised colour value of a channel: v = plane value × w, rounded into 0 … 255
// (not a number counts as 0).
template <class F, class I>
TESS_LANE I rasLanes(F v) {
  const F zero = {};
  const F most = K<F>(255.0f);
  F c = pick(v > zero, v, zero);
  c = pick(c >= most, most, c);
  return __builtin_convertvector(c + K<F>(0.5f), I);
}

// The groups of N pixels from xl to xr with a pixel that passes the depth test, by their
// first lane's pixel; returns their number. Groups are aligned to N pixels, so that their
// moves are whole aligned registers (masked ones are slow) that never half overlap a store
// just made; lanes outside xl … xr store back what they read.
template <int N, int kFunc, bool kFlat>
TESS_LANE int scanDepthFor(const uint32_t* depthRow, int xl, int xr, typename Lanes<N>::U zOfRow, double zRow,
                           typename Lanes<N>::DH zdxs, typename Lanes<N>::F originXs, int* groups) {
  using L = Lanes<N>;
  typename L::I lane;
  for (int i = 0; i < N; ++i) lane[i] = i;
  const typename L::F half = K<typename L::F>(0.5f);
  int count = 0;
  for (int x0 = xl & -N; x0 <= xr; x0 += N) {
    const typename L::U z =
        kFlat ? zOfRow : depthLanes<N>(zRow, zdxs, __builtin_convertvector(lane + x0, typename L::F) + half - originXs);
    const typename L::I live = (lane + x0 >= xl) & (lane + x0 <= xr);
    groups[count] = x0;
    count += anyLane(live & depthPasses<kFunc>(z, loadLanes<typename L::U>(depthRow + x0)));
  }
  return count;
}

template <int N, bool kFlat>
TESS_LANE int scanDepth(uint8_t func, const uint32_t* depthRow, int xl, int xr, typename Lanes<N>::U zOfRow,
                        double zRow, typename Lanes<N>::DH zdxs, typename Lanes<N>::F originXs, int* groups) {
  switch (func & 7) {
    case 0: return 0;
    case 1: return scanDepthFor<N, 1, kFlat>(depthRow, xl, xr, zOfRow, zRow, zdxs, originXs, groups);
    case 2: return scanDepthFor<N, 2, kFlat>(depthRow, xl, xr, zOfRow, zRow, zdxs, originXs, groups);
    case 3: return scanDepthFor<N, 3, kFlat>(depthRow, xl, xr, zOfRow, zRow, zdxs, originXs, groups);
    case 4: return scanDepthFor<N, 4, kFlat>(depthRow, xl, xr, zOfRow, zRow, zdxs, originXs, groups);
    case 5: return scanDepthFor<N, 5, kFlat>(depthRow, xl, xr, zOfRow, zRow, zdxs, originXs, groups);
    case 6: return scanDepthFor<N, 6, kFlat>(depthRow, xl, xr, zOfRow, zRow, zdxs, originXs, groups);
    default: return scanDepthFor<N, 7, kFlat>(depthRow, xl, xr, zOfRow, zRow, zdxs, originXs, groups);
  }
}

// Asks for the frame buffer's lines of row y's span (of rows y0 … y1) ahead of their use: a
// small triangle's rows are each on lines of their own.
TESS_LANE void prefetchRow(const int* xls, const int* xrs, int y0, int y1, int y) {
  if (y > y1 || xls[y - y0] > xrs[y - y0]) return;
  const size_t row = static_cast<size_t>(y) * kEfbWidth;
  for (int x = xls[y - y0] & -16; x <= xrs[y - y0]; x += 16) {
    __builtin_prefetch(efbColor + row + x, 1);
    __builtin_prefetch(efbDepth + row + x, 1);
  }
}

// The forms a span is built for, beside its lanes: the texture (none, nearest, bilinear),
// the blend (none, source alpha over the destination, added weighted by source alpha,
// added, added weighted by the destination's alpha, any other) and whether depth is tested
// before texturing; the rest of the state is read as it runs.
enum { kNoTexture, kNearest, kBilinear };
enum { kCopy, kAlphaBlend, kAddAlpha, kAdd, kAddDstAlpha, kOtherBlend };

template <int N, int kTex, int kBlend, bool kEarlyZ>
TESS_LANE void packedBody(const PixelState& ps, const TriSetup& t, int y0, int y1, const int* xls, const int* xrs) {
  using L = Lanes<N>;
  using F = typename L::F;
  using I = typename L::I;
  using U = typename L::U;
  const TevStage& st = ps.tev[0];
  int chan = -1;
  switch (st.channel) {
    case GX_COLOR0: case GX_ALPHA0: case GX_COLOR0A0: chan = 0; break;
    case GX_COLOR1: case GX_ALPHA1: case GX_COLOR1A1: chan = 1; break;
    default: break;
  }
  const bool wantRas = chan >= 0 && (ps.fastColour != kFastTex || ps.fastAlpha != kFastTex);
  constexpr bool wantTex = kTex != kNoTexture, linear = kTex == kBilinear;
  const TexMap& map = ps.texMap[wantTex ? st.texMap : 0];
  const int tc = wantTex ? st.texCoord : 0;
  const int tw = map.width[0], th = map.height[0];
  const uint32_t* texels = wantTex ? map.texels->data() + map.offset[0] : nullptr;
  constexpr bool earlyZ = kEarlyZ;  // and depth enabled; otherwise tested late or not at all
  const bool writes = ps.colorUpdate || ps.alphaUpdate;
  const bool alphaAlways = ps.alphaComp[0] == GX_ALWAYS && ps.alphaComp[1] == GX_ALWAYS && ps.alphaOp <= GX_AOP_OR;
  // The state in locals: the frame buffer's stores cannot change them, so they stay in registers.
  const uint8_t wrapS = map.wrapS, wrapT = map.wrapT;
  const bool zEnable = kEarlyZ || ps.zEnable, zUpdate = ps.zUpdate;
  const bool colorUpdate = ps.colorUpdate, alphaUpdate = ps.alphaUpdate;
  const uint8_t zFunc = ps.zFunc, alphaOp = ps.alphaOp, blendType = ps.blendType, pixelFmt = ps.pixelFmt;
  const uint8_t blendSrc = ps.blendSrc, blendDst = ps.blendDst;
  const uint8_t alphaComp[2] = {ps.alphaComp[0], ps.alphaComp[1]};
  const uint32_t alphaRef[2] = {ps.alphaRef[0], ps.alphaRef[1]};
  const bool dstAlphaEnable = ps.dstAlphaEnable;
  const uint32_t dstAlpha = ps.dstAlpha;
  const int fastColour = ps.fastColour, fastAlpha = ps.fastAlpha;
  const int colourShift = ps.fastColourShift, alphaShift = ps.fastAlphaShift;
  const float originX = t.originX, dxW = t.invW.dx;
  const double zdx = t.zdx;
  F dxCol[4], dxTex[3];  // the planes' x steps in every lane (set one by one: zeroing arrays costs more)
  for (int k = 0; k < 4; ++k) dxCol[k] = K<F>(wantRas ? t.color[chan][k].dx : 0.0f);
  for (int k = 0; k < 3; ++k) dxTex[k] = K<F>(wantTex ? t.tex[tc][k].dx : 0.0f);
  const F dxWs = K<F>(dxW);

  // A plane whose x step is zero has the row's value at every pixel: w and 1/q once per row.
  const bool wRow = t.invW.dx == 0;
  // A colour whose planes, and 1/w's, step by zero both ways (one colour over an affine
  // triangle) has one value, converted once.
  bool colFlat = wantRas && wRow && t.invW.dy == 0;
  for (int k = 0; k < 4 && colFlat; ++k) colFlat = t.color[chan][k].dx == 0 && t.color[chan][k].dy == 0;
  U rasFlat[2] = {};
  if (colFlat) {
    const float fy = static_cast<float>(y0) + 0.5f - t.originY;
    const float iw = t.invW.f0 + t.invW.dy * fy, w = iw != 0 ? 1.0f / iw : 0.0f;
    uint32_t r[4];
    for (int k = 0; k < 4; ++k) {
      const float v = (t.color[chan][k].f0 + t.color[chan][k].dy * fy) * w;
      r[k] = !(v > 0) ? 0u : (v >= 255 ? 255u : static_cast<uint32_t>(v + 0.5f));
    }
    rasFlat[0] = K<U>(r[0] | r[2] << 16);
    rasFlat[1] = K<U>(r[1] | r[3] << 16);
  }
  const bool qRow = wantTex && t.tex[tc][2].dx == 0;
  // Per-triangle values in every lane, made once.
  const F originXs = K<F>(originX), twF = K<F>(tw), thF = K<F>(th), half = K<F>(0.5f);
  const I twI = K<I>(tw);
  const Wrap<I> ws = wrapOf<I>(wrapS, tw), wt = wrapOf<I>(wrapT, th);
  const U refs[2] = {K<U>(alphaRef[0]), K<U>(alphaRef[1])}, dstAlphas = K<U>(dstAlpha << 16);
  const typename L::DH zdxs = K<typename L::DH>(zdx);
  I lane;
  for (int i = 0; i < N; ++i) lane[i] = i;
  const I zero = {};
  const F fzero = {};
  // A depth plane flat along x has the row's depth at every pixel: 0 · fx adds a zero to
  // it, which changes no depth.
  const bool zFlat = zdx == 0;
  // The colours read w; one flat colour needs none.
  const bool needW = wantRas && !colFlat;
  prefetchRow(xls, xrs, y0, y1, y0);
  prefetchRow(xls, xrs, y0, y1, y0 + 1);
  for (int y = y0; y <= y1; ++y) {
    prefetchRow(xls, xrs, y0, y1, y + 2);
    const int xl = xls[y - y0], xr = xrs[y - y0];
    if (xl > xr) continue;
    // The row's values of what this stage reads, as SpanRow::begin has them.
    const float fy = static_cast<float>(y) + 0.5f - t.originY;
    const double zRow = t.z0 + t.zdy * static_cast<double>(fy);
    U zOfRow = {};
    if (zFlat) zOfRow = K<U>(!(zRow > 0) ? 0u : (zRow >= 16777215.0 ? 16777215u : static_cast<uint32_t>(zRow + 0.5)));
    uint32_t* colorRow = efbColor + static_cast<size_t>(y) * kEfbWidth;
    uint32_t* depthRow = efbDepth + static_cast<size_t>(y) * kEfbWidth;
    // Early depth first, in a loop of its own: the groups of lanes with a pixel that passes.
    int groups[kEfbWidth / N + 1];
    int numGroups = 0;
    if (zEnable && earlyZ) {
      numGroups = zFlat ? scanDepth<N, true>(zFunc, depthRow, xl, xr, zOfRow, zRow, zdxs, originXs, groups)
                        : scanDepth<N, false>(zFunc, depthRow, xl, xr, zOfRow, zRow, zdxs, originXs, groups);
    } else {
      for (int x0 = xl & -N; x0 <= xr; x0 += N) groups[numGroups++] = x0;
    }
    if (numGroups == 0) continue;

    float colRow[4] = {}, texRow[3] = {};
    if (needW)
      for (int k = 0; k < 4; ++k) colRow[k] = t.color[chan][k].f0 + t.color[chan][k].dy * fy;
    if (wantTex)
      for (int k = 0; k < 3; ++k) texRow[k] = t.tex[tc][k].f0 + t.tex[tc][k].dy * fy;
    const float iwRow = needW ? t.invW.f0 + t.invW.dy * fy : 0.0f;
    const float wOfRow = needW && wRow && iwRow != 0 ? 1.0f / iwRow : 0.0f;
    const float qOfRow = qRow && texRow[2] != 0 ? 1.0f / texRow[2] : 0.0f;
    // Multiplying by exactly 1 changes nothing, not even a NaN: affine triangles skip it.
    const bool wOne = wRow && wOfRow == 1.0f, qOne = qRow && qOfRow == 1.0f;
    // With q constant along the row, s and t are monotonic in x, so the row's two ends bound
    // every pixel's: ends that are finite and within ±32768 spare the lanes their checks.
    bool texChecked = wantTex;
    if (wantTex && qRow) {
      auto at = [&](int x, int k) {
        const float v = texRow[k] + t.tex[tc][k].dx * (static_cast<float>(x) + 0.5f - originX);
        return qOne ? v : v * qOfRow;
      };
      auto inRange = [](float v) { return v >= -32768.0f && v <= 32768.0f; };
      texChecked = !(inRange(at(xl, 0)) && inRange(at(xr, 0)) && inRange(at(xl, 1)) && inRange(at(xr, 1)));
    }

    for (int group = 0; group < numGroups; ++group) {
      const int x0 = groups[group];
      const I live = (lane + x0 >= xl) & (lane + x0 <= xr);
      const F fx = __builtin_convertvector(lane + x0, F) + half - originXs;
      const U z = zFlat ? zOfRow : depthLanes<N>(zRow, zdxs, fx);
      U depth = loadLanes<U>(depthRow + x0);
      I pass = live;
      I zPass = ~zero;
      // Depths are 24-bit and alphas bytes: signed compares order them as unsigned ones do.
      if (zEnable) zPass = compareLanes(zFunc, (I)z, (I)depth);
      if (zEnable && earlyZ) pass &= zPass;

      using W = typename L::W;
      I bad = zero;
      U ras[2] = {rasFlat[0], rasFlat[1]};  // red and blue, green and alpha
      if (needW) {
        F w;
        if (wRow) w = K<F>(wOfRow);
        else {
          const F iw = iwRow + dxWs * fx;
          w = pick(iw != 0, 1.0f / iw, fzero);
        }
        I r[4];
        for (int k = 0; k < 4; ++k) {
          F v = colRow[k] + dxCol[k] * fx;
          if (!wOne) v *= w;
          r[k] = rasLanes<F, I>(v);
        }
        ras[0] = (U)r[0] | (U)r[2] << 16;
        ras[1] = (U)r[1] | (U)r[3] << 16;
      }
      const U full = K<U>(kBytePairs);
      U tex[2] = {full, full};
      if (wantTex) {
        const F S = texRow[0] + dxTex[0] * fx;
        const F T = texRow[1] + dxTex[1] * fx;
        F iq;
        if (qRow) iq = K<F>(qOfRow);
        else {
          const F Q = texRow[2] + dxTex[2] * fx;
          iq = pick(Q != 0, 1.0f / Q, fzero);
        }
        F s = S, tt = T;
        if (!qOne) {
          s *= iq;
          tt *= iq;
        }
        if (texChecked) {
          // x − x is 0 for finite x only.
          const I finite = (I)(s - s == 0) & (I)(tt - tt == 0);
          s = pick(finite, s, fzero);
          tt = pick(finite, tt, fzero);
          const I magnitude = K<I>(0x7FFFFFFF);
          const F range = K<F>(32768.0f);
          bad |= (I)((F)((I)s & magnitude) > range) | (I)((F)((I)tt & magnitude) > range);
        }
        if (!linear) {
          const I ix = wrapLanes(floorLanes<F, I>(s * twF), ws);
          const I iy = wrapLanes(floorLanes<F, I>(tt * thF), wt);
          const U c = gatherLanes<N, I, U>(texels, iy * twI + ix);
          tex[0] = c & full;
          tex[1] = (c >> 8) & full;
        } else {
          const F u = s * twF - K<F>(0.5f), v = tt * thF - K<F>(0.5f);
          const I iu = floorLanes<F, I>(u), iv = floorLanes<F, I>(v);
          const U au = (U)__builtin_convertvector((u - __builtin_convertvector(iu, F)) * K<F>(256.0f), I);
          const U av = (U)__builtin_convertvector((v - __builtin_convertvector(iv, F)) * K<F>(256.0f), I);
          const I one = K<I>(1);
          const I x0w = wrapLanes(iu, ws), x1w = wrapLanes(iu + one, ws);
          const I y0w = wrapLanes(iv, wt) * twI, y1w = wrapLanes(iv + one, wt) * twI;
          U c00, c10, c01, c11;
          auto eachTexel = [&] {
            c00 = gatherLanes<N, I, U>(texels, y0w + x0w);
            c10 = gatherLanes<N, I, U>(texels, y0w + x1w);
            c01 = gatherLanes<N, I, U>(texels, y1w + x0w);
            c11 = gatherLanes<N, I, U>(texels, y1w + x1w);
          };
#if TESS_LANES8
          if constexpr (N == 8) {
            // Where every live lane's two columns lie side by side (all but the wrapping edges),
            // each row's two texels are one 64-bit read.
            const I paired = x1w == x0w + one;
            if (!anyLane(live & ~paired)) {
              gatherPairs(texels, y0w + x0w, paired, c00, c10);
              gatherPairs(texels, y1w + x0w, paired, c01, c11);
            } else {
              eachTexel();
            }
          } else
#endif
            eachTexel();
          const W wau = (W)(au | au << 16), wav = (W)(av | av << 16);
          const W wnu = K<W>(256) - wau, wnv = K<W>(256) - wav;
          for (int pr = 0; pr < 2; ++pr) {
            const int sh = 8 * pr;
            tex[pr] = (U)bilinearPair((W)((c00 >> sh) & full), (W)((c10 >> sh) & full), (W)((c01 >> sh) & full),
                                      (W)((c11 >> sh) & full), wnu, wau, wnv, wav);
          }
        }
      }
      const I slow = bad & (earlyZ ? pass : live);
      pass &= ~slow;

      // The combiner: red and blue take the colour form; green and alpha the colour and alpha forms.
      U src[2];
      src[0] = (U)fastValue(fastColour, colourShift, (W)ras[0], (W)tex[0]);
      src[1] = (U)fastValue(fastColour, colourShift, (W)ras[1], (W)tex[1]);
      if (fastAlpha != fastColour || alphaShift != colourShift) {
        const U a = (U)fastValue(fastAlpha, alphaShift, (W)ras[1], (W)tex[1]);
        src[1] = (src[1] & K<U>(0xFFFFu)) | (a & K<U>(0xFFFF0000u));
      }

      if (zEnable && earlyZ && zUpdate) storeLanes(depthRow + x0, pick(pass, z, depth));
      if (!alphaAlways) {
        const I a = (I)(src[1] >> 16);
        const I p0 = compareLanes(alphaComp[0], a, (I)refs[0]);
        const I p1 = compareLanes(alphaComp[1], a, (I)refs[1]);
        switch (alphaOp) {
          case GX_AOP_AND: pass &= p0 & p1; break;
          case GX_AOP_OR: pass &= p0 | p1; break;
          case GX_AOP_XOR: pass &= p0 ^ p1; break;
          default: pass &= ~(p0 ^ p1); break;
        }
      }
      if (zEnable && !earlyZ) {
        pass &= zPass;
        if (zUpdate) storeLanes(depthRow + x0, pick(pass, z, depth));
      }

      if (writes && anyLane(pass)) {
        const U old = loadLanes<U>(colorRow + x0);
        const U dst[2] = {old & full, (old >> 8) & full};
        U out[2];
        const W byte = (W)full;
        const U low = K<U>(0xFFFFu), high = K<U>(0xFFFF0000u);
        if constexpr (kBlend == kCopy) {
          out[0] = src[0];
          out[1] = src[1];
        } else if constexpr (kBlend == kAlphaBlend) {
          const W sa = (W)alphaPair(src[1]), da = byte - sa;
          // mul255(s, a) + mul255(d, 255 − a) never passes 255 for bytes s, d and a.
          for (int pr = 0; pr < 2; ++pr) out[pr] = (U)(mul255((W)src[pr], sa) + mul255((W)dst[pr], da));
        } else if constexpr (kBlend == kAddAlpha) {
          // The destination's factor is one: mul255(d, 255) is d.
          const W sa = (W)alphaPair(src[1]);
          for (int pr = 0; pr < 2; ++pr) out[pr] = (U)minPair(mul255((W)src[pr], sa) + (W)dst[pr], byte);
        } else if constexpr (kBlend == kAdd) {
          for (int pr = 0; pr < 2; ++pr) out[pr] = (U)minPair((W)src[pr] + (W)dst[pr], byte);
        } else if constexpr (kBlend == kAddDstAlpha) {
          // As the source alpha's addition, weighted by the destination's alpha instead.
          const W da = (W)alphaPair(dst[1]);
          for (int pr = 0; pr < 2; ++pr) out[pr] = (U)minPair(mul255((W)src[pr], da) + (W)dst[pr], byte);
        } else {
        switch (blendType) {
          case GX_BM_BLEND:
            for (int pr = 0; pr < 2; ++pr) {
              const W sf = (W)blendFactor(blendSrc, true, src, dst, pr);
              const W df = (W)blendFactor(blendDst, false, src, dst, pr);
              out[pr] = (U)minPair(mul255((W)src[pr], sf) + mul255((W)dst[pr], df), byte);
            }
            break;
          case GX_BM_SUBTRACT:
            for (int pr = 0; pr < 2; ++pr) {
              const W d = (W)dst[pr], sv = (W)src[pr];
              out[pr] = (U)pick(d > sv, d - sv, d & 0);
            }
            break;
          default:
            out[0] = src[0];
            out[1] = src[1];
            break;
        }
        }
        if (dstAlphaEnable) out[1] = (out[1] & low) | dstAlphas;
        switch (pixelFmt) {
          case GX_PF_RGBA6_Z24:
            for (int pr = 0; pr < 2; ++pr)
              out[pr] = (out[pr] & K<U>(0x00FC00FCu)) | ((out[pr] >> 6) & K<U>(0x00030003u));
            break;
          case GX_PF_RGB565_Z16:
            out[0] = (out[0] & K<U>(0x00F800F8u)) | ((out[0] >> 5) & K<U>(0x00070007u));
            out[1] = (out[1] & K<U>(0xFCu)) | ((out[1] >> 6) & K<U>(3u)) | K<U>(0x00FF0000u);
            break;
          case GX_PF_RGB8_Z24:
            out[1] = (out[1] & low) | K<U>(0x00FF0000u);
            break;
          default:
            break;
        }
        if (!colorUpdate) {
          out[0] = dst[0];
          out[1] = (dst[1] & low) | (out[1] & high);
        }
        if (!alphaUpdate) out[1] = (out[1] & low) | (dst[1] & high);
        const U word = out[0] | out[1] << 8;
        storeLanes(colorRow + x0, pick(pass, word, old));
      }
      if (anyLane(slow)) {
        SpanRow row;
        row.begin(t, y);
        for (int i = 0; i < N; ++i)
          if (slow[i]) shadePixel(ps, t, row, x0 + i);
      }
    }
  }
}

template <int kTex, int kBlend, bool kEarlyZ>
void packedSpan4(const PixelState& ps, const TriSetup& t, int y0, int y1, const int* xl, const int* xr) {
  packedBody<4, kTex, kBlend, kEarlyZ>(ps, t, y0, y1, xl, xr);
}

#if TESS_LANES8
template <int kTex, int kBlend, bool kEarlyZ>
__attribute__((target("avx2"))) void packedSpan8(const PixelState& ps, const TriSetup& t, int y0, int y1,
                                                 const int* xl, const int* xr) {
  packedBody<8, kTex, kBlend, kEarlyZ>(ps, t, y0, y1, xl, xr);
}
#endif

template <int kTex, int kBlend, bool kEarlyZ>
SpanFn spanOf(int lanes) {
#if TESS_LANES8
  if (lanes == 8) return packedSpan8<kTex, kBlend, kEarlyZ>;
#endif
  (void)lanes;
  return packedSpan4<kTex, kBlend, kEarlyZ>;
}

template <int kTex, int kBlend>
SpanFn spanOf(bool earlyZ, int lanes) {
  return earlyZ ? spanOf<kTex, kBlend, true>(lanes) : spanOf<kTex, kBlend, false>(lanes);
}

template <int kTex>
SpanFn spanOf(int blend, bool earlyZ, int lanes) {
  switch (blend) {
    case kCopy: return spanOf<kTex, kCopy>(earlyZ, lanes);
    case kAlphaBlend: return spanOf<kTex, kAlphaBlend>(earlyZ, lanes);
    case kAddAlpha: return spanOf<kTex, kAddAlpha>(earlyZ, lanes);
    case kAdd: return spanOf<kTex, kAdd>(earlyZ, lanes);
    case kAddDstAlpha: return spanOf<kTex, kAddDstAlpha>(earlyZ, lanes);
    default: return spanOf<kTex, kOtherBlend>(earlyZ, lanes);
  }
}

// Clamping takes any size; repeating and mirroring are masks, so sizes of a power of two.
bool wrapPacked(uint8_t mode, int size) {
  if (size <= 0) return false;
  if (mode == GX_CLAMP) return true;
  return (size & (size - 1)) == 0 && (mode == GX_REPEAT || mode == GX_MIRROR);
}

}  // namespace

int packedLanes() {
  static const int lanes = TESS_LANES8 && __builtin_cpu_supports("avx2") ? 8 : 4;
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
    if (m.needsLod()) return nullptr;
    if (!wrapPacked(m.wrapS, m.width[0]) || !wrapPacked(m.wrapT, m.height[0])) return nullptr;
  }
  if ((lanes == 8 && packedLanes() != 8) || (lanes != 8 && lanes != 4)) return nullptr;
  int blend = kCopy;
  if (ps.blendType == GX_BM_SUBTRACT) blend = kOtherBlend;
  else if (ps.blendType == GX_BM_BLEND) {
    if (ps.blendSrc == GX_BL_SRCALPHA && ps.blendDst == GX_BL_INVSRCALPHA) blend = kAlphaBlend;
    else if (ps.blendSrc == GX_BL_SRCALPHA && ps.blendDst == GX_BL_ONE) blend = kAddAlpha;
    else if (ps.blendSrc == GX_BL_ONE && ps.blendDst == GX_BL_ONE) blend = kAdd;
    else if (ps.blendSrc == GX_BL_DSTALPHA && ps.blendDst == GX_BL_ONE) blend = kAddDstAlpha;
    else blend = kOtherBlend;
  }
  const bool earlyZ = ps.zEnable && ps.zBeforeTex;
  if (!wantTex) return spanOf<kNoTexture>(blend, earlyZ, lanes);
  if (TexMap::oneLevel(ps.texMap[st.texMap].magFilter) == GX_LINEAR) return spanOf<kBilinear>(blend, earlyZ, lanes);
  return spanOf<kNearest>(blend, earlyZ, lanes);
}

}  // namespace gxh
