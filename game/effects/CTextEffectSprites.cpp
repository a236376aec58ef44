/*
 * Scatters small quads about the caption and moves, spins and scales them each step.
 * CTextEffectSprites::Init sizes the three lists and fills in their records; each list's Update
 * then advances its records and rebuilds the two matrices under which the shared unit quad is
 * drawn. The lists own their heap arrays, keep them through repeated Inits and give them up only
 * in Free. Rates are per 60th of a second and are raised to the power dt, so that motion depends
 * little on the frame rate.
 */
#include "game/effects/CTextEffectSprites.h"

#include <cmath>
#include <cstring>
#include <new>

#include "game/core/PowLookUpTables.h"
#include "game/effects/CTextEffect.h"
#include "game/entityclasses/effects/CECTextEffect.h"
#include "kernel/heap.h"
#include "kernel/maths/gcmatrix.h"
#include "kernel/maths/matrix.h"
#include "kernel/random.h"

_TBPrimVertex CTextEffectSpriteList::s_axSpriteVert[4];
int32_t CTextEffectSpriteList::s_boSpriteInitialised = 0;

namespace {
constexpr float kTwoPi = 6.2831853f;
constexpr float kPi = 3.14159265f;
constexpr float kDoneSize = 3.0f;
constexpr float kSpriteSize = 120.0f;
constexpr float kSpriteBurst = 0.015f;  // a sprite's velocity per unit of its start position

float unitRandom() { return float(bkRandomDraw()) * 2.0f / 32767.0f - 1.0f; }
float fractionRandom() { return float(bkRandomDraw()) / 32767.0f; }

void buildUnitQuad() {
  const float corners[4][4] = {{-1, 1, 0, 0}, {1, 1, 1, 0}, {-1, -1, 0, 1}, {1, -1, 1, 1}};  // x, y, u, v
  for (int i = 0; i < 4; ++i) {
    _TBPrimVertex& v = CTextEffectSpriteList::s_axSpriteVert[i];
    std::memset(&v, 0, sizeof v);
    v.x = corners[i][0], v.y = corners[i][1];
    v.u = corners[i][2], v.v = corners[i][3];
    v.r = v.g = v.b = v.a = 127;
  }
  CTextEffectSpriteList::s_boSpriteInitialised = 1;
}

void place(TTextEffectSprite& s, float x, float y, float speed) {
  s.position[0] = x, s.position[1] = y, s.position[2] = 0.0f, s.position[3] = 1.0f;
  // Velocity is proportional to the offset from the centre, so entries fly straight outwards and
  // the farther ones faster: at x = 100 a sprite's factor of 0.015 gives 1.5 units per 60th.
  for (int c = 0; c < 3; ++c) s.velocity[c] = s.position[c] * speed;
  s.velocity[3] = 0.0f;
}

/// The entries on an ellipse of radii W and H, one to each equal slice; jitter a fraction of the radii.
void placeOnEllipse(CTextEffectSpriteList& list, float W, float H, float jitter, float speed, float size,
                    bool sparkleSpin, float spinMin, float spinMax) {
  const unsigned n = list.count;
  for (unsigned i = 0; i < n; ++i) {
    TTextEffectSprite& s = list.entries[i];
    // One random spot in each equal slice spreads the entries around without clumping: of six,
    // entry 0 falls within the first 60 degrees, entry 1 within the next 60. The angle is measured
    // from the top, as sine gives x and cosine y.
    const float a = kTwoPi * (float(i) + fractionRandom()) / float(n);
    const float u2 = unitRandom();
    const float u3 = unitRandom();
    place(s, W * std::sin(a) + jitter * W * u2, H * std::cos(a) + jitter * H * u3, speed);
    s.startSize = s.size = size * (0.5f + 0.5f * fractionRandom());
    // A factor of 1 holds the size steady until Update is called with shrinking set.
    s.shrink = 1.0f;
    s.angle = kTwoPi * fractionRandom();
    if (sparkleSpin) {
      const float turns = spinMin + (spinMax - spinMin) * fractionRandom();
      // Turns per second become radians per 60th, so 1 turn gives about 0.105. Even and odd
      // entries spin in opposite directions.
      s.spin = kTwoPi * turns / 60.0f * ((i & 1) ? 1.0f : -1.0f);
    } else {
      s.spin = kPi / 30.0f * unitRandom();
    }
  }
}
}  // namespace

float gTextEffectPower(float x, float dt) {
  // Tables lie 0.1 apart in dt and the cast truncates: dt = 1 gives 9.5 and so table 9. Within a
  // table the base is cut to thousandths, 0.5 reading entry 500. A base of 1 reads entry 1000, so
  // each table needs 1001 entries.
  const int table = static_cast<int>((dt - 0.05f) / 0.1f);
  // Only a base in [0, 1] has an entry: any other world value is raised exactly.
  if (table >= 0 && table < POW_LOOKUP_TABLES && x >= 0.0f && x <= 1.0f)
    return g_powLookUpTables[table][static_cast<int>(1000.0f * x)];
  return static_cast<float>(std::pow(double(x), double(dt)));
}

void CTextEffectSpriteList::Init(unsigned n, float newBorder) {
  border = newBorder;
  if (!s_boSpriteInitialised) buildUnitQuad();
  // A later call keeps the old array and count even if n differs, so loops over the records must
  // run to count and not to the number asked for.
  if (entries) return;
  entries = n ? static_cast<TTextEffectSprite*>(bkHeapAlloc(sizeof(TTextEffectSprite) * n, __FILE__, __LINE__, 0x1001)) : nullptr;
  count = entries ? n : 0;
  for (unsigned i = 0; i < count; ++i) std::memset(&entries[i], 0, sizeof entries[i]);
}

void CTextEffectSpriteList::Update(float dt, int shrinking, float drag) {
  const float s = shrinking ? gTextEffectPower(TEXT_EFFECT_SPRITE_SHRINK_FACTOR, dt) : 1.0f;
  const float g = gTextEffectPower(drag, dt);
  for (unsigned i = 0; i < count; ++i) {
    TTextEffectSprite& e = entries[i];
    e.angle += e.spin * dt;
    for (int c = 0; c < 3; ++c) {
      e.position[c] += e.velocity[c] * dt;
      e.velocity[c] *= g;
    }
    // The factor itself decays, so the shrinking speeds up: at dt = 1, with a factor starting at
    // 1, a size of 100 goes to about 99 and then about 97.
    if (shrinking) e.shrink *= s;
    e.size *= gTextEffectPower(e.shrink, dt);

    float turn[4][4];
    bmVanillaMatZRotation(turn, e.angle);
    // The border narrows along with the quad: with a border of 10, a quad shrunk from 120 to 60
    // gets a back copy of 65. A starting size of 0 gets no border instead of a division by 0.
    const float backSize = e.size + (e.startSize != 0.0f ? border * e.size / e.startSize : 0.0f);
    float front[4][4] = {{e.size, 0, 0, 0}, {0, e.size, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    float back[4][4] = {{backSize, 0, 0, 0}, {0, backSize, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    bmGCMatMultiply44(front, front, turn);
    bmGCMatMultiply44(back, back, turn);
    for (int c = 0; c < 3; ++c) front[3][c] = back[3][c] = e.position[c];
    if (nodeMatrix) {
      bmGCMatMultiply44(e.frontMatrix, nodeMatrix, front);
      bmGCMatMultiply44(e.backMatrix, nodeMatrix, back);
    } else {
      std::memcpy(e.frontMatrix, front, sizeof front);
      std::memcpy(e.backMatrix, back, sizeof back);
    }
  }
}

bool CTextEffectSpriteList::Finished() const {
  // Sizes are only ever multiplied down and approach 0 without arriving, so a small size has to
  // count as gone.
  for (unsigned i = 0; i < count; ++i)
    if (entries[i].size > kDoneSize) return false;
  return true;
}

void CTextEffectSpriteList::Free() {
  if (entries) bkHeapFree(entries);
  // Clearing the pointer lets a later Init allocate again and makes a second Free do nothing.
  entries = nullptr;
  count = 0;
}

void CTextEffectSprites::Init(CTextEffect* node, unsigned nSprites, unsigned nSparkles, unsigned nBlobs, float border,
                              float W, float H) {
  entityClass = node->ParameterClass();
  const TECTextEffectParameters& v = fTextEffectParameters(entityClass);
  shrinking = 0;
  if (nSprites) {
    sprites.Init(nSprites, border);
    for (unsigned i = 0; i < sprites.count; ++i) {
      TTextEffectSprite& s = sprites.entries[i];
      const float u1 = unitRandom();
      const float u2 = unitRandom();
      place(s, 0.5f * W * u1, 0.5f * H * u2, kSpriteBurst);
      s.startSize = s.size = kSpriteSize;
      // The factor lies between 0.92 and 1 per 60th, so sprites vanish at different times. At 0.96
      // a sprite takes about 90 sixtieths to fall from 120 to the finished size of 3.
      s.shrink = 0.96f + 0.04f * unitRandom();
      s.angle = kTwoPi * fractionRandom();
      s.spin = kPi / 30.0f * unitRandom();
    }
  }
  if (nSparkles) {
    sparkles.Init(nSparkles, border);
    placeOnEllipse(sparkles, W, H, 0.1f, v.sparkleSpeed, v.sparkleSize, true, v.sparkleSpinMin, v.sparkleSpinMax);
  }
  if (nBlobs) {
    blobs.Init(nBlobs, 0.25f * border);
    placeOnEllipse(blobs, W, H, 0.2f, v.blobSpeed, v.blobSize, false, 0.0f, 0.0f);
  }
}

void CTextEffectSprites::Free() {
  sprites.Free();
  sparkles.Free();
  blobs.Free();
}
