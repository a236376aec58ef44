// The rasteriser: clipping in clip space, triangle set-up with fixed-point
// edge functions (4 bits of sub-pixel precision, top-left fill rule), spans
// per row, and the per-pixel pipeline: depth, combiner, alpha compare, fog,
// blending and the EFB write. Every value of a pixel is computed from the
// triangle's planes at that pixel alone (never accumulated along a span), so
// a pixel comes out the same whichever part of the screen is drawn first.
#include <xmmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gx/gx_host.h"
#include "platform/gx/gx_internal.h"
#include "platform/gx/gx_pixel.h"
#include "platform/gx/gx_workers.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <thread>
#include <vector>

using gxh::g;

namespace gxh {

bool rasterNeedsValid = false;
bool rasterStateDirty = true;

namespace {

constexpr float kGuardBand = 16.0f;  // x and y are clipped at 16 × w

// Which varyings the current combiner set-up reads; recomputed after changes.
struct Needs {
  bool color[2] = {false, false};
  bool tex[kMaxTexCoords] = {};
  bool lod[kMaxTexCoords] = {};  // a texture read through the coordinate needs its level of detail
};
Needs needs;

void computeNeeds() {
  needs = Needs();
  for (int s = 0; s < g.numTevStages; ++s) {
    const TevStage& st = g.tev[s];
    if (st.channel == GX_COLOR0 || st.channel == GX_ALPHA0 || st.channel == GX_COLOR0A0) needs.color[0] = true;
    if (st.channel == GX_COLOR1 || st.channel == GX_ALPHA1 || st.channel == GX_COLOR1A1) needs.color[1] = true;
    if (st.texMap != GX_TEXMAP_NULL && st.texCoord < kMaxTexCoords) {
      needs.tex[st.texCoord] = true;
      const TexMap& m = g.texMap[st.texMap];
      if (m.needsLod()) needs.lod[st.texCoord] = true;
    }
  }
  rasterNeedsValid = true;
}

// --- clipping ---
ProcVertex lerpVertex(const ProcVertex& a, const ProcVertex& b, float t) {
  ProcVertex r;
  const float* pa = &a.clip[0];
  const float* pb = &b.clip[0];
  float* pr = &r.clip[0];
  for (int i = 0; i < kVaryingFloats; ++i) pr[i] = pa[i] + (pb[i] - pa[i]) * t;
  return r;
}

// Distance of a vertex from clip plane k (inside when >= 0).
float planeDist(const ProcVertex& v, int k) {
  const float x = v.clip[0], y = v.clip[1], z = v.clip[2], w = v.clip[3];
  switch (k) {
    case 0: return z + w;                 // near: depth -1 after division
    case 1: return -z;                    // far: depth 0
    case 2: return kGuardBand * w - x;
    case 3: return kGuardBand * w + x;
    case 4: return kGuardBand * w - y;
    default: return kGuardBand * w + y;
  }
}

// Clips the polygon against every plane, each pass writing into the other buffer; returns
// the buffer holding the result and sets n to its vertex count (0 when gone).
ProcVertex* clipPolygon(ProcVertex* poly, ProcVertex* scratch, int& n) {
  for (int k = 0; k < 6 && n > 0; ++k) {
    bool allIn = true;
    for (int i = 0; i < n; ++i)
      if (planeDist(poly[i], k) < 0) { allIn = false; break; }
    if (allIn) continue;
    int m = 0;
    for (int i = 0; i < n; ++i) {
      const ProcVertex& a = poly[i];
      const ProcVertex& b = poly[(i + 1) % n];
      const float da = planeDist(a, k), db = planeDist(b, k);
      if (da >= 0) scratch[m++] = a;
      if ((da >= 0) != (db >= 0)) scratch[m++] = lerpVertex(a, b, da / (da - db));
    }
    std::swap(poly, scratch);
    n = m;
  }
  if (n < 3) n = 0;
  return poly;
}

// The planes planeDist puts the vertex outside of, a bit each: the four side distances
// at once, each the same sum as planeDist's (a − b as a + −b).
uint8_t outsideMask(const ProcVertex& v) {
  const float x = v.clip[0], y = v.clip[1], z = v.clip[2], w = v.clip[3];
  const __m128 side = _mm_add_ps(_mm_set1_ps(kGuardBand * w), _mm_setr_ps(-x, x, -y, y));
  const unsigned sides = static_cast<unsigned>(_mm_movemask_ps(_mm_cmplt_ps(side, _mm_setzero_ps())));
  return static_cast<uint8_t>((z + w < 0 ? 1u : 0u) | (-z < 0 ? 2u : 0u) | sides << 2);
}

// The values toScreen reads of a position.
bool samePosition(const ProcVertex& a, const ProcVertex& b) {
  return a.clip[0] == b.clip[0] && a.clip[1] == b.clip[1] && a.clip[3] == b.clip[3];
}

// --- set-up ---
// Places the vertex on the screen. False for a position that is not a number or lies far
// outside any screen (clipping lets a NaN through): its fixed-point edges would overflow.
bool toScreen(ProcVertex& v) {
  const float w = v.clip[3];
  const float inv = w != 0 ? 1.0f / w : 0.0f;
  const float sx = g.vpLeft + g.vpWidth * 0.5f + v.clip[0] * inv * g.vpWidth * 0.5f;
  const float sy = g.vpTop + g.vpHeight * 0.5f - v.clip[1] * inv * g.vpHeight * 0.5f;
  constexpr float kFar = 1 << 24;
  if (!(std::fabs(sx) < kFar && std::fabs(sy) < kFar)) return false;
  // lrint's rounding (the current mode) in one instruction rather than a library call.
  v.x = _mm_cvtss_si64(_mm_set_ss(sx * 16.0f));
  v.y = _mm_cvtss_si64(_mm_set_ss(sy * 16.0f));
  v.fx = static_cast<float>(v.x) / 16.0f;
  v.fy = static_cast<float>(v.y) / 16.0f;
  const double zn = static_cast<double>(v.clip[2]) * inv;  // -1 near .. 0 far
  v.z = (static_cast<double>(g.vpFar) + zn * (static_cast<double>(g.vpFar) - g.vpNear)) * 16777215.0;
  v.invW = inv;
  return true;
}

// A set-up triangle waiting to be drawn, with the pixel state of its time.
struct RasterJob {
  TriSetup t;
  int64_t edx[3], edy[3], eax[3], eay[3], bias[3];
  int x0, x1, y0, y1;
  uint32_t state;
};
// Records made once and written over: clearing some hundred bytes a triangle cost more than
// setting them up. The first jobCount are queued; a record's planes that its triangle does not
// use keep an older triangle's values and are never read.
std::vector<RasterJob> jobs;
size_t jobCount = 0;
std::deque<PixelState> states;
int threadCount = 0;  // 0: not chosen yet
constexpr size_t kMaxQueued = 4096;
// Threads take tiles of the screen from a shared counter; each tile holds the
// queued triangles whose bounds touch it, in the order they were queued.
constexpr int kTileShiftX = kOwnedColumnsShift, kTileShiftY = 5;  // 128 × 32 pixels
constexpr int kTilesX = (kEfbWidth + (1 << kTileShiftX) - 1) >> kTileShiftX;
constexpr int kTilesY = (kEfbHeight + (1 << kTileShiftY) - 1) >> kTileShiftY;
std::vector<uint32_t> tileJobs[kTilesX * kTilesY];
std::vector<int> busyTiles;  // tiles with triangles, in screen order
std::atomic<size_t> nextTile{0};

int64_t floorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}
int64_t ceilDiv(int64_t a, int64_t b) { return -floorDiv(-a, b); }

void rasterTriangle(const ProcVertex* v0, const ProcVertex* v1, const ProcVertex* v2, bool cullTest) {
  const int64_t area = (v1->x - v0->x) * (v2->y - v0->y) - (v2->x - v0->x) * (v1->y - v0->y);
  if (area == 0) return;
  if (cullTest) {
    // Clockwise on screen (positive area, y down) is the front face.
    if (g.cullMode == GX_CULL_ALL) return;
    if (g.cullMode == GX_CULL_BACK && area < 0) return;
    if (g.cullMode == GX_CULL_FRONT && area > 0) return;
  }
  if (area < 0) std::swap(v1, v2);
  const ProcVertex* vs[3] = {v0, v1, v2};

  // Edge i runs from vs[i] to vs[i+1]; inside is E >= 0.
  int64_t edx[3], edy[3], eax[3], eay[3], bias[3];
  for (int i = 0; i < 3; ++i) {
    const ProcVertex* a = vs[i];
    const ProcVertex* b = vs[(i + 1) % 3];
    edx[i] = b->x - a->x;
    edy[i] = b->y - a->y;
    eax[i] = a->x;
    eay[i] = a->y;
    const bool owned = edy[i] < 0 || (edy[i] == 0 && edx[i] > 0);  // left or top edge
    bias[i] = owned ? 0 : 1;
  }
  int64_t minX = std::min({v0->x, v1->x, v2->x}), maxX = std::max({v0->x, v1->x, v2->x});
  int64_t minY = std::min({v0->y, v1->y, v2->y}), maxY = std::max({v0->y, v1->y, v2->y});
  int64_t x0 = std::max<int64_t>(ceilDiv(minX - 8, 16), g.scLeft);
  int64_t x1 = std::min<int64_t>(floorDiv(maxX - 8, 16), g.scRight - 1);
  int64_t y0 = std::max<int64_t>(ceilDiv(minY - 8, 16), g.scTop);
  int64_t y1 = std::min<int64_t>(floorDiv(maxY - 8, 16), g.scBottom - 1);
  if (x0 > x1 || y0 > y1) return;

  // Attribute planes, relative to the first vertex: f = f0 + dx·(x − x0) + dy·(y − y0).
  const float ax = vs[0]->fx, ay = vs[0]->fy;
  const float e1x = vs[1]->fx - ax, e1y = vs[1]->fy - ay;
  const float e2x = vs[2]->fx - ax, e2y = vs[2]->fy - ay;
  const float det = e1x * e2y - e2x * e1y;
  if (det == 0) return;
  const float invDet = 1.0f / det;
  auto plane = [&](float f0, float f1, float f2, Plane& p) {
    const float d1 = f1 - f0, d2 = f2 - f0;
    p.f0 = f0;
    p.dx = (d1 * e2y - d2 * e1y) * invDet;
    p.dy = (d2 * e1x - d1 * e2x) * invDet;
  };
  // Set up in the queue's own record.
  if (jobs.empty()) jobs.resize(kMaxQueued);
  RasterJob& j = jobs[jobCount++];
  TriSetup& t = j.t;
  t.originX = ax;
  t.originY = ay;
  {
    const double dd1 = vs[1]->z - vs[0]->z, dd2 = vs[2]->z - vs[0]->z;
    const double ddet = static_cast<double>(e1x) * e2y - static_cast<double>(e2x) * e1y;
    t.z0 = vs[0]->z;
    t.zdx = (dd1 * e2y - dd2 * e1y) / ddet;
    t.zdy = (dd2 * e1x - dd1 * e2x) / ddet;
  }
  plane(vs[0]->invW, vs[1]->invW, vs[2]->invW, t.invW);
  if (!rasterNeedsValid) computeNeeds();
  t.numColors = 0;
  for (int c = 0; c < 2; ++c) {
    t.useColor[c] = needs.color[c];
    if (!needs.color[c]) continue;
    for (int k = 0; k < 4; ++k)
      plane(vs[0]->color[c][k] * vs[0]->invW, vs[1]->color[c][k] * vs[1]->invW,
            vs[2]->color[c][k] * vs[2]->invW, t.color[c][k]);
  }
  for (int i = 0; i < kMaxTexCoords; ++i) {
    t.useTex[i] = needs.tex[i];
    t.useLod[i] = needs.lod[i];
    if (!needs.tex[i]) continue;
    for (int k = 0; k < 3; ++k)
      plane(vs[0]->tex[i][k] * vs[0]->invW, vs[1]->tex[i][k] * vs[1]->invW, vs[2]->tex[i][k] * vs[2]->invW,
            t.tex[i][k]);
  }

  ++g.rasCount;
  if (rasterStateDirty) {
    states.emplace_back();
    capturePixelState(states.back());
    rasterStateDirty = false;
  }
  for (int i = 0; i < 3; ++i) {
    j.edx[i] = edx[i];
    j.edy[i] = edy[i];
    j.eax[i] = eax[i];
    j.eay[i] = eay[i];
    j.bias[i] = bias[i];
  }
  j.x0 = static_cast<int>(x0);
  j.x1 = static_cast<int>(x1);
  j.y0 = static_cast<int>(y0);
  j.y1 = static_cast<int>(y1);
  j.state = static_cast<uint32_t>(states.size() - 1);
  if (jobCount >= kMaxQueued) flushRaster();
}

// One edge's limit on a row's span, stepped from row to row without dividing: the limit
// is ⌈n ÷ a⌉ (left limits) or ⌊n ÷ a⌋ (right limits) for n = q·a + r, 0 ≤ r < a, and
// n grows by step = dq·a + dr from one row to the next.
struct EdgeLimit {
  int64_t a, q, r, dq, dr;  // set by start (an unset limit is never read)
  void start(int64_t n, int64_t step, int64_t divisor) {
    a = divisor;
    divide(n, q, r);
    divide(step, dq, dr);
  }
  // ⌊m ÷ a⌋ and its remainder (a > 0). Below 2^52 a double division, far quicker than a 64-bit
  // one, truncated is off by at most two, which the remainder's range puts right.
  void divide(int64_t m, int64_t& quotient, int64_t& remainder) const {
    constexpr int64_t kExact = int64_t{1} << 52;
    if (m > -kExact && m < kExact && a < kExact) {
      quotient = static_cast<int64_t>(static_cast<double>(m) / static_cast<double>(a));  // within 2 of the floor
      remainder = m - quotient * a;
      while (remainder < 0) {
        --quotient;
        remainder += a;
      }
      while (remainder >= a) {
        ++quotient;
        remainder -= a;
      }
    } else {
      quotient = floorDiv(m, a);
      remainder = m - quotient * a;
    }
  }
  // Without a branch: whether the remainder wraps follows the edge's slope, which no
  // predictor learns.
  void next() {
    r += dr;
    const int64_t wrap = r >= a;
    q += dq + wrap;
    r -= a & -wrap;
  }
  int64_t ceil() const { return q + (r != 0); }
};

// Draws the part of a job inside the rectangle left … right, top … bottom (inclusive), in
// blocks of rows handed to the state's span function together.
void rasterRows(const RasterJob& j, const PixelState& ps, int left, int top, int right, int bottom) {
  constexpr int kBlock = 32;
  int xl[kBlock], xr[kBlock];
  const int yFirst = std::max(j.y0, top), yLast = std::min(j.y1, bottom);
  if (yFirst > yLast) return;
  // Edge i holds pixel x of row y where C + A·x >= bias, C = edx·(16y + 8 − eay) − edy·(8 − eax),
  // A = −16·edy: from the left where A > 0, to the right where A < 0, everywhere or nowhere where A = 0.
  EdgeLimit lim[3];
  bool leftLimit[3], active[3];
  int64_t c[3];
  for (int i = 0; i < 3; ++i) {
    const int64_t py = static_cast<int64_t>(yFirst) * 16 + 8;
    const int64_t C = j.edx[i] * (py - j.eay[i]) - j.edy[i] * (8 - j.eax[i]);
    const int64_t A = -16 * j.edy[i];
    active[i] = A != 0;
    leftLimit[i] = A > 0;
    c[i] = C;
    if (A > 0) lim[i].start(j.bias[i] - C, -16 * j.edx[i], A);
    else if (A < 0) lim[i].start(C - j.bias[i], 16 * j.edx[i], -A);
  }
  const int64_t x0 = std::max(j.x0, left), x1 = std::min(j.x1, right);
  for (int y0 = yFirst; y0 <= yLast; y0 += kBlock) {
    const int y1 = std::min(yLast, y0 + kBlock - 1);
    for (int y = y0; y <= y1; ++y) {
      int64_t lo = x0, hi = x1;
      for (int i = 0; i < 3; ++i) {
        if (active[i]) {
          if (leftLimit[i]) lo = std::max(lo, lim[i].ceil());
          else hi = std::min(hi, lim[i].q);
          lim[i].next();
        } else {
          if (c[i] < j.bias[i]) hi = lo - 1;
          c[i] += 16 * j.edx[i];
        }
      }
      xl[y - y0] = static_cast<int>(lo);
      xr[y - y0] = static_cast<int>(std::max(hi, lo - 1));
    }
    ps.span(ps, j.t, y0, y1, xl, xr);
  }
}

// A queued triangle was written long before it is drawn: its lines are fetched while the one
// before it is drawn.
void prefetchJob(const RasterJob& j) {
  const char* p = reinterpret_cast<const char*>(&j);
  for (size_t at = 0; at < sizeof j; at += 64) __builtin_prefetch(p + at);
}

void runTiles(int, void*) {
  for (;;) {
    const size_t k = nextTile.fetch_add(1, std::memory_order_relaxed);
    if (k >= busyTiles.size()) return;
    const int tile = busyTiles[k];
    const int left = (tile % kTilesX) << kTileShiftX, top = (tile / kTilesX) << kTileShiftY;
    const int right = left + (1 << kTileShiftX) - 1, bottom = top + (1 << kTileShiftY) - 1;
    const std::vector<uint32_t>& list = tileJobs[tile];
    for (size_t k = 0; k < list.size(); ++k) {
      if (k + 1 < list.size()) prefetchJob(jobs[list[k + 1]]);
      const RasterJob& j = jobs[list[k]];
      rasterRows(j, states[j.state], left, top, right, bottom);
    }
  }
}

int defaultThreads() {
  const unsigned hw = std::thread::hardware_concurrency();
  return hw == 0 ? 1 : (hw > 16 ? 16 : static_cast<int>(hw));
}

void drawPolygon(ProcVertex* poly, int n, bool cull) {
  ProcVertex scratch[16];
  poly = clipPolygon(poly, scratch, n);
  if (n == 0) return;
  for (int i = 0; i < n; ++i)
    if (!toScreen(poly[i])) return;
  for (int i = 1; i + 1 < n; ++i) rasterTriangle(&poly[0], &poly[i], &poly[i + 1], cull);
}

// Points and lines become screen-aligned quads: offsets in pixels turned back into clip units.
void offsetClip(ProcVertex& v, float px, float py) {
  v.clip[0] += px * 2.0f / g.vpWidth * v.clip[3];
  v.clip[1] -= py * 2.0f / g.vpHeight * v.clip[3];
}

}  // namespace

void flushRaster() {
  if (jobCount == 0) return;
  rasterThreads();
  int rows = 0;
  int64_t area = 0;  // of the triangles' bounds, about twice their pixels
  for (size_t k = 0; k < jobCount; ++k) {
    const RasterJob& j = jobs[k];
    rows += j.y1 - j.y0 + 1;
    area += static_cast<int64_t>(j.x1 - j.x0 + 1) * (j.y1 - j.y0 + 1);
  }
  // Few rows are not worth binning; the rest are drawn tile by tile (on one thread too:
  // a tile's colour and depth stay in the cache across its triangles).
  if (rows < 256) {
    for (size_t k = 0; k < jobCount; ++k) {
      if (k + 1 < jobCount) prefetchJob(jobs[k + 1]);
      rasterRows(jobs[k], states[jobs[k].state], 0, 0, kEfbWidth - 1, kEfbHeight - 1);
    }
  } else {
    for (uint32_t i = 0; i < jobCount; ++i) {
      const RasterJob& j = jobs[i];
      for (int ty = j.y0 >> kTileShiftY; ty <= j.y1 >> kTileShiftY; ++ty)
        for (int tx = j.x0 >> kTileShiftX; tx <= j.x1 >> kTileShiftX; ++tx) tileJobs[ty * kTilesX + tx].push_back(i);
    }
    busyTiles.clear();
    for (int tile = 0; tile < kTilesX * kTilesY; ++tile)
      if (!tileJobs[tile].empty()) busyTiles.push_back(tile);
    nextTile.store(0, std::memory_order_relaxed);
    // Below 256K pixels of bounds the calling thread draws alone: on a busy machine waking others
    // costs more than they save (the demo's frames). A bigger flush wakes one for every 64K.
    const int64_t useful = area < (int64_t{1} << 18) ? 1 : area >> 16;
    runParallel(static_cast<int>(std::min<int64_t>({threadCount, static_cast<int64_t>(busyTiles.size()), useful})),
                runTiles, nullptr);
    for (int tile : busyTiles) tileJobs[tile].clear();
  }
  jobCount = 0;
  states.clear();
  rasterStateDirty = true;
}

void discardRaster() {
  jobCount = 0;
  states.clear();
  rasterStateDirty = true;
}

}  // namespace gxh

int hostGxThreadsFrom(const char* setting) {
  if (!setting) return gxh::defaultThreads();
  char* end = nullptr;
  errno = 0;
  const long n = std::strtol(setting, &end, 10);
  if (end == setting || *end != '\0' || errno != 0 || n < 1) {
    std::fprintf(stderr, "gx: TESS_GX_THREADS \"%s\" is not a count of threads; drawing on %d\n", setting,
                 gxh::defaultThreads());
    return gxh::defaultThreads();
  }
  return n > 64 ? 64 : static_cast<int>(n);
}

namespace gxh {

int rasterThreads() {
  if (threadCount == 0) threadCount = hostGxThreadsFrom(std::getenv("TESS_GX_THREADS"));
  return threadCount;
}

void setRasterThreads(int n) {
  flushRaster();
  threadCount = n < 1 ? 1 : (n > 64 ? 64 : n);
}

void prepareVertex(ProcVertex& v) {
  v.outside = outsideMask(v);
  v.onScreen = v.outside == 0 && toScreen(v);
}

void drawTriangle(const ProcVertex& a, const ProcVertex& b, const ProcVertex& c) {
  if (g.cullMode == GX_CULL_ALL) return;
  // Inside every plane (as clipPolygon tests them) the triangle goes to the screen as it is.
  if ((a.outside | b.outside | c.outside) == 0) {
    // Two vertices at one clip position land on one screen position: no area, nothing drawn
    // (the joins of strips).
    if (samePosition(a, b) || samePosition(b, c) || samePosition(c, a)) return;
    if (a.onScreen && b.onScreen && c.onScreen) rasterTriangle(&a, &b, &c, true);
    return;
  }
  // Clipping leaves nothing when all three lie outside the first plane it cuts at.
  const unsigned any = a.outside | b.outside | c.outside;
  if (a.outside & b.outside & c.outside & any & (0u - any)) return;
  ProcVertex poly[16];  // room for what clipping adds; only the first n are read
  poly[0] = a;
  poly[1] = b;
  poly[2] = c;
  drawPolygon(poly, 3, true);
}

void drawLine(const ProcVertex& a, const ProcVertex& b) {
  if (a.clip[3] <= 0 || b.clip[3] <= 0) return;
  const float ax = a.clip[0] / a.clip[3] * g.vpWidth, ay = a.clip[1] / a.clip[3] * g.vpHeight;
  const float bx = b.clip[0] / b.clip[3] * g.vpWidth, by = b.clip[1] / b.clip[3] * g.vpHeight;
  const float half = g.lineWidth / 12.0f;
  // The hardware widens a line across its minor axis.
  const bool xMajor = std::fabs(bx - ax) >= std::fabs(by - ay);
  const float ox = xMajor ? 0 : half, oy = xMajor ? half : 0;
  ProcVertex q[16];
  q[0] = q[1] = a;
  q[2] = q[3] = b;
  offsetClip(q[0], -ox, -oy);
  offsetClip(q[1], ox, oy);
  offsetClip(q[2], ox, oy);
  offsetClip(q[3], -ox, -oy);
  drawPolygon(q, 4, false);
}

void drawPoint(const ProcVertex& a) {
  const float half = g.pointSize / 12.0f;
  ProcVertex q[16];
  q[0] = q[1] = q[2] = q[3] = a;
  offsetClip(q[0], -half, -half);
  offsetClip(q[1], half, -half);
  offsetClip(q[2], half, half);
  offsetClip(q[3], -half, half);
  drawPolygon(q, 4, false);
}

}  // namespace gxh
