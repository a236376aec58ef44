// The material pairs: the built-in table and list, and the look-up of a pair.
#include "simulation/simulation.h"

_TBMaterialPair bSimDefaultMaterialTable[15] = {
    {0.5f, 0.5f, 0.01f, 1, 1, 0},   {0.1f, 0.4f, 0.04f, 1, 1, 0}, {0.2f, 0.3f, 0.03f, 1, 1, 0},
    {0.3f, 0.4f, 0.02f, 1, 1, 0},   {0.4f, 0.8f, 0.05f, 1, 1, 0}, {0.5f, 0.5f, 0.01f, 1, 1, 0},
    {0.6f, 0.1f, 0.0f, 1, 1, 0},    {0.7f, 0.7f, 0.01f, 1, 1, 0}, {0.8f, 0.7f, 0.01f, 1, 1, 0},
    {0.9f, 0.1f, 0.0f, 1, 1, 0},    {1.0f, 0.5f, 0.01f, 1, 1, 0}, {1.1f, 1.0f, 0.01f, 1, 1, 0},
    {0.2f, 1.0f, 0.01f, 1, 1, 0.3f}, {0.1f, 1.0f, 0.01f, 1, 1, 1.0f}, {0.1f, 1.0f, 0.01f, 100, 5000, 0},
};

const float bSimDefaultMaterialList[15] = {1000, 1000, 100, 500, 2000, 700, 920, 2400,
                                           2500, 2500, 8000, 950, 1300, 600, 100};

// Only the low byte of each material id counts, and any output pointer may be null.
void bGetMaterialPairProperties(_TBSimulation* s, int materialA, int materialB, float* restitution, float* friction,
                                float* angularDamping, float* linearDrag, float* angularDrag, float* stickiness) {
  const int a = materialA & 0xFF, b = materialB & 0xFF;
  _TBMaterialPair out;
  // A is tested first, so when both ids are out of range A's fallback applies.
  if (a >= s->materialCount) {
    out = {0.6f, 0.6f, 0.99f, 0.6f, 500.0f, 0.0f};
  } else if (b >= s->materialCount) {
    out = {0.5f, 0.5f, 0.01f, 0.6f, 500.0f, 0.0f};
  } else if (s->createFlags & BSIMCREATE_PACKEDTABLE) {
    // The packed table stores each unordered pair once, row i starting at its diagonal. With 4
    // materials, the pair (2, 1) gives i = 1, j = 2 and index 2 + 4 - 1 = 5.
    const int i = a < b ? a : b, j = a < b ? b : a;
    out = s->materialTable[j + i * s->materialCount - i * (i + 1) / 2];
  } else if (s->createFlags & BSIMCREATE_FULLTABLE) {
    // Argument order matters here: with 4 materials, (1, 2) reads entry 9 and (2, 1) entry 6.
    out = s->materialTable[a + b * s->materialCount];
  } else {
    // Without a pair table, two single-material rows are combined. Dampings of 0.1 and 0.2 give 1
    // - 0.9 * 0.8 = 0.28, which stays below 1 however they pair up.
    const _TBMaterialPair& ra = s->materialTable[a];
    const _TBMaterialPair& rb = s->materialTable[b];
    out.restitution = ra.restitution * rb.restitution;
    out.friction = ra.friction * rb.friction;
    out.angularDamping = 1.0f - (1.0f - ra.angularDamping) * (1.0f - rb.angularDamping);
    // Both drags come from material A alone, so swapping the arguments can change them.
    out.linearDrag = ra.linearDrag;
    out.angularDrag = ra.angularDrag;
    out.stickiness = ra.stickiness + rb.stickiness;
  }
  if (restitution) *restitution = out.restitution;
  if (friction) *friction = out.friction;
  if (angularDamping) *angularDamping = out.angularDamping;
  if (linearDrag) *linearDrag = out.linearDrag;
  if (angularDrag) *angularDrag = out.angularDrag;
  if (stickiness) *stickiness = out.stickiness;
}
