// Transform and lighting: the position and normal matrices, the projection,
// the two colour channels with their lights and the texture coordinate
// generators. What the state fixes for a whole draw (which channels are lit,
// the matrices as columns) is derived once, not per vertex; the arithmetic is
// the same operations in the same order either way.
#include "platform/gx/gx_transform.h"

#include <xmmintrin.h>

#include <cmath>
#include <cstring>

namespace gxh {

namespace {

struct Plan {
  bool lit = false;       // a lit channel reads the eye-space normal
  uint32_t posRow = ~0u;  // the position matrix held as columns
  __m128 pos[4];
  __m128 proj[4];
  RawVertex blank;
};
Plan plan;

// Column c of a matrix of rows rows, the lanes past them zero.
__m128 column(const float (*m)[4], int rows, int c) {
  return _mm_setr_ps(m[0][c], m[1][c], m[2][c], rows > 3 ? m[3][c] : 0.0f);
}

void makePlan() {
  plan.lit = false;
  for (int c = 0; c < 2 && c < g.numChans; ++c) plan.lit = plan.lit || g.chan[c].enable || g.chan[c + 2].enable;
  for (int c = 0; c < 4; ++c) plan.proj[c] = column(g.proj, 4, c);
  plan.posRow = ~0u;
  RawVertex& b = plan.blank;
  b.pnMtx = static_cast<uint8_t>(g.currentPosMtx);
  for (int i = 0; i < kMaxTexCoords; ++i) b.texMtx[i] = static_cast<uint8_t>(g.texGen[i].mtx);
  b.pos[0] = b.pos[1] = b.pos[2] = 0.0f;
  b.nrm[0] = b.nrm[1] = 0.0f;
  b.nrm[2] = 1.0f;
  std::memset(b.clr, 255, sizeof b.clr);
  std::memset(b.tex, 0, sizeof b.tex);
  transformPlanValid = true;
}

template <int L>
__m128 lane(__m128 v) {
  return _mm_shuffle_ps(v, v, _MM_SHUFFLE(L, L, L, L));
}

// m·v + t, row by row, as packed columns: the products and sums of each row in the scalar order.
__m128 apply(const __m128* cols, __m128 v) {
  __m128 r = _mm_mul_ps(cols[0], lane<0>(v));
  r = _mm_add_ps(r, _mm_mul_ps(cols[1], lane<1>(v)));
  r = _mm_add_ps(r, _mm_mul_ps(cols[2], lane<2>(v)));
  return _mm_add_ps(r, cols[3]);
}

void mul34(const float (*m)[4], const float* v, float w, float* out) {
  for (int r = 0; r < 3; ++r) out[r] = m[r][0] * v[0] + m[r][1] * v[1] + m[r][2] * v[2] + m[r][3] * w;
}

float clamp255(float v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// Components first … first + count − 1 of a lit channel. A light's distance and
// attenuation serve every component it lights.
void light(const ChanCtrl& c, int first, int count, const uint8_t* mat, const uint8_t* amb, const float* eye,
           const float* n, float* out) {
  float sum[3];
  for (int j = 0; j < count; ++j) sum[j] = amb[first + j];
  for (int i = 0; i < 8; ++i) {
    if (!(c.lightMask & (1u << i))) continue;
    const Light& l = g.lights[i];
    float L[3] = {l.pos[0] - eye[0], l.pos[1] - eye[1], l.pos[2] - eye[2]};
    const float dist2 = L[0] * L[0] + L[1] * L[1] + L[2] * L[2];
    const float dist = std::sqrt(dist2);
    if (dist > 0) { L[0] /= dist; L[1] /= dist; L[2] /= dist; }
    const float nl = n[0] * L[0] + n[1] * L[1] + n[2] * L[2];
    float diff = 1.0f;
    if (c.diffFn == GX_DF_SIGN) diff = nl;
    else if (c.diffFn == GX_DF_CLAMP) diff = nl > 0 ? nl : 0;
    float attn = 1.0f;
    if (c.attnFn == GX_AF_SPOT) {
      const float cs = L[0] * l.dir[0] + L[1] * l.dir[1] + L[2] * l.dir[2];
      const float num = std::fmax(0.0f, l.a[0] + l.a[1] * cs + l.a[2] * cs * cs);
      const float den = l.k[0] + l.k[1] * dist + l.k[2] * dist2;
      attn = den != 0 ? num / den : 0.0f;
    } else if (c.attnFn == GX_AF_SPEC) {
      float t = nl > 0 ? n[0] * l.dir[0] + n[1] * l.dir[1] + n[2] * l.dir[2] : 0.0f;
      if (t < 0) t = 0;
      const float num = std::fmax(0.0f, l.a[0] + l.a[1] * t + l.a[2] * t * t);
      const float den = l.k[0] + l.k[1] * t + l.k[2] * t * t;
      attn = den != 0 ? num / den : 0.0f;
    }
    const float f = diff * attn;
    for (int j = 0; j < count; ++j) sum[j] += f * l.color[first + j];
  }
  for (int j = 0; j < count; ++j) out[first + j] = static_cast<float>(mat[first + j]) * clamp255(sum[j]) / 255.0f;
}

// The colour (first three) or alpha (fourth) part of channel c.
void channelPart(const ChanCtrl& ctl, int c, int first, int count, const RawVertex& raw, const float* eye,
                 const float* n, float* out) {
  const uint8_t* mat = ctl.matSrc == GX_SRC_VTX ? raw.clr[c] : &g.matColor[c].r;
  if (!ctl.enable) {
    for (int j = first; j < first + count; ++j) out[j] = mat[j];
    return;
  }
  const uint8_t* amb = ctl.ambSrc == GX_SRC_VTX ? raw.clr[c] : &g.ambColor[c].r;
  light(ctl, first, count, mat, amb, eye, n, out);
}

void texGens(const RawVertex& raw, ProcVertex& out) {
  for (int i = 0; i < g.numTexGens; ++i) {
    const TexGen& tg = g.texGen[i];
    float src[4] = {0, 0, 1, 1};
    if (tg.src == GX_TG_POS) { std::memcpy(src, raw.pos, sizeof raw.pos); }
    else if (tg.src == GX_TG_NRM || tg.src == GX_TG_BINRM || tg.src == GX_TG_TANGENT) { std::memcpy(src, raw.nrm, sizeof raw.nrm); }
    else if (tg.src >= GX_TG_TEX0 && tg.src <= GX_TG_TEX7) { src[0] = raw.tex[tg.src - GX_TG_TEX0][0]; src[1] = raw.tex[tg.src - GX_TG_TEX0][1]; }
    else if (tg.src >= GX_TG_TEXCOORD0 && tg.src <= GX_TG_TEXCOORD6) {
      const int k = tg.src - GX_TG_TEXCOORD0;
      src[0] = out.tex[k][0]; src[1] = out.tex[k][1];
    } else if (tg.src == GX_TG_COLOR0 || tg.src == GX_TG_COLOR1) {
      const int c = tg.src - GX_TG_COLOR0;
      src[0] = out.color[c][0] / 255.0f; src[1] = out.color[c][1] / 255.0f;
    }
    float* t = out.tex[i];
    if (tg.func == GX_TG_SRTG) {
      t[0] = out.color[0][0] / 255.0f; t[1] = out.color[0][1] / 255.0f; t[2] = 1.0f;
      continue;
    }
    const uint32_t mid = raw.texMtx[i];
    const float(*m)[4] = &g.posMtx[mid < kMatrixWords - 2 ? mid : static_cast<uint32_t>(GX_IDENTITY)];
    if (mid == GX_IDENTITY) { t[0] = src[0]; t[1] = src[1]; t[2] = tg.func == GX_TG_MTX3x4 ? src[2] : 1.0f; }
    else {
      mul34(m, src, src[3], t);
      if (tg.func != GX_TG_MTX3x4) t[2] = 1.0f;
    }
    if (tg.normalize) {
      const float len = std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]);
      if (len > 0) { t[0] /= len; t[1] /= len; t[2] /= len; }
    }
    if (tg.postMtx != GX_PTIDENTITY && tg.postMtx + 2 < static_cast<uint32_t>(kMatrixWords)) {
      float v[3] = {t[0], t[1], t[2]};
      mul34(&g.postMtx[tg.postMtx], v, 1.0f, t);
    }
  }
  // Coordinates with no generator read (0, 0, 1); a vertex written over keeps those it had.
  for (int i = g.numTexGens; i < out.texSet; ++i) out.tex[i][0] = out.tex[i][1] = 0, out.tex[i][2] = 1;
  out.texSet = g.numTexGens;
}

}  // namespace

bool transformPlanValid = false;

const RawVertex& blankVertex() {
  if (!transformPlanValid) makePlan();
  return plan.blank;
}

void processVertex(const RawVertex& raw, ProcVertex& out) {
  ++g.xfCount;
  if (!transformPlanValid) makePlan();
  const uint32_t pm = raw.pnMtx < kMatrixWords - 2 ? raw.pnMtx : 0;
  if (pm != plan.posRow) {
    for (int c = 0; c < 4; ++c) plan.pos[c] = column(&g.posMtx[pm], 3, c);
    plan.posRow = pm;
  }
  const __m128 e = apply(plan.pos, _mm_setr_ps(raw.pos[0], raw.pos[1], raw.pos[2], 0.0f));
  _mm_storeu_ps(out.clip, apply(plan.proj, e));
  float eye[4];
  _mm_storeu_ps(eye, e);
  // The eye-space normal is read by lit channels alone.
  float n[3] = {0, 0, 0};
  if (plan.lit) {
    const float(*nm)[3] = &g.nrmMtx[pm];
    for (int r = 0; r < 3; ++r) n[r] = nm[r][0] * raw.nrm[0] + nm[r][1] * raw.nrm[1] + nm[r][2] * raw.nrm[2];
    const float nl = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (nl > 0) { n[0] /= nl; n[1] /= nl; n[2] /= nl; }
  }
  for (int c = 0; c < 2; ++c) {
    float* col = out.color[c];
    if (c >= g.numChans) {
      col[0] = col[1] = col[2] = col[3] = 0;
      continue;
    }
    channelPart(g.chan[c], c, 0, 3, raw, eye, n, col);
    channelPart(g.chan[c + 2], c, 3, 1, raw, eye, n, col);
  }
  texGens(raw, out);
}

}  // namespace gxh
