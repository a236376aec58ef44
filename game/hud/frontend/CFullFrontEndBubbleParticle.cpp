/*
 * Reshapes a particle system's quads as they are drawn, with a sway and a wobble kept for each
 * particle slot. The update allocates three arrays parallel to the slots once those exist;
 * ReshapeQuad then both advances a slot's state and writes its corners, so each call moves the
 * slot on by one frame's time. The state belongs to the slot, so a new particle in it carries on
 * where the last one stopped.
 */
#include "game/hud/frontend/CFullFrontEndBubbleParticle.h"

#include <cmath>

#include "display/primitive.h"
#include "framework/CFSystem.h"
#include "game/core/GameNew.h"
#include "game/core/gNodeFactories.h"
#include "kernel/random.h"

namespace {
constexpr float kPi = 3.14159265f;
}  // namespace

CFWorldNode* NodeFactory_CFullFrontEndBubbleParticle() { return gNodeFactory<CFullFrontEndBubbleParticle>(); }

CFullFrontEndBubbleParticle::~CFullFrontEndBubbleParticle() { freeArrays(); }

void CFullFrontEndBubbleParticle::freeArrays() {
  bkHeapFree(m_pfSway);
  bkHeapFree(m_pnSwayRising);
  bkHeapFree(m_pfPhase);
  // Besides preventing a second free, a null m_pfSway makes the next Update try the allocation
  // again.
  m_pfSway = m_pfPhase = nullptr;
  m_pnSwayRising = nullptr;
  m_nArrayCount = 0;
}

void CFullFrontEndBubbleParticle::Update() {
  CFWorldNodeParticleSystem::Update();
  // m_pfSway doubles as the mark that the arrays exist, so they are sized once, by the particle
  // count of that moment.
  if (m_pfSway || !particles || particleCount <= 0) return;
  const unsigned n = unsigned(particleCount);
  m_pfSway = static_cast<float*>(gameAlloc(n * sizeof(float)));
  m_pnSwayRising = static_cast<int*>(gameAlloc(n * sizeof(int)));
  m_pfPhase = static_cast<float*>(gameAlloc(n * sizeof(float)));
  if (!m_pfSway || !m_pnSwayRising || !m_pfPhase) {
    // Short of memory the bubbles are drawn as plain particles.
    freeArrays();
    return;
  }
  for (unsigned i = 0; i < n; ++i) m_pfSway[i] = 0.0f, m_pnSwayRising[i] = 1, m_pfPhase[i] = 0.0f;
  m_nArrayCount = particleCount;
}

void CFullFrontEndBubbleParticle::ReshapeQuad(int index, _TBPrimVertex* v, const float* up, const float* right) {
  if (!m_pfSway || index < 0 || index >= m_nArrayCount) return;
  const _TFParticle& q = particles[index];
  const float dt = CFSystem::deltaTSeconds;
  float phase = m_pfPhase[index] + dt;
  // Keeps the phase within one turn: 0.99 plus 0.03 becomes 0.02, the same point on the sine, and
  // precision does not fade as time adds up.
  phase -= std::floor(phase);
  m_pfPhase[index] = phase;
  const float r = float(bkRandomDraw()) / 32767.0f;
  float& sway = m_pfSway[index];
  if (m_pnSwayRising[index]) {
    // The random factor scales this frame's step, so the sway moves at an uneven pace between its
    // limits.
    sway += dt * r;
    if (sway >= kSwayLimit) sway = kSwayLimit, m_pnSwayRising[index] = 0;
  } else {
    sway -= dt * r;
    if (sway <= -kSwayLimit) sway = -kSwayLimit, m_pnSwayRising[index] = 1;
  }
  // Rotation is in turns, and the eighth of a turn taken off puts an unrotated quad's corners on
  // the diagonals. With rotation 0, size 10 and no sway, c is about 7.07 and s about -7.07, so a
  // points right and down and b right and up.
  const float alpha = 2.0f * kPi * q.rotation - 0.25f * kPi;
  const float c = q.size * std::cos(alpha), s = q.size * (1.0f + sway) * std::sin(alpha);
  float centre[3] = {q.position[0] + kWobbleUnits * std::sin(2.0f * kPi * phase), q.position[1], q.position[2]};
  // The corners in the order WriteQuad draws them: a, b, -a, -b.
  float a[3], b[3];
  for (int k = 0; k < 3; ++k) {
    a[k] = up[k] * s + right[k] * c;
    b[k] = up[k] * c - right[k] * s;
  }
  const float* offsets[4] = {a, b, a, b};
  const float sign[4] = {1.0f, 1.0f, -1.0f, -1.0f};
  for (int i = 0; i < 4; ++i) {
    v[i].x = centre[0] + sign[i] * offsets[i][0];
    v[i].y = centre[1] + sign[i] * offsets[i][1];
    v[i].z = centre[2] + sign[i] * offsets[i][2];
  }
}
