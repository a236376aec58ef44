#include "game/player/CMainCharacterStatePuff.h"

#include <cmath>

#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/CSFXManager.h"
#include "game/effects/UtilEffects.h"
#include "game/entityclasses/props/CECCharacter.h"
#include "game/player/CPropMainCharacter.h"
#include "game/presentation/CPropCharacterAnimSystem.h"
#include "game/props/gSectorProps.h"
#include "kernel/crc.h"
#include "kernel/maths/quaternion.h"
#include "kernel/random.h"
#include "simulation/collision_geometry.h"
#include "world/CFWorldSector.h"

namespace {
constexpr EQMVOverlayAnimID kBuildAnim = 32;
constexpr EQMVOverlayAnimID kFullAnim = 33;
constexpr EQMVOverlayAnimID kDieAnim = 34;
constexpr float kBlend = 0.2f;
constexpr float kShortBlend = 0.1f;
constexpr float kStopNow = 0.01f;
constexpr float kTurnDivisor = 4.0f;
constexpr uint32_t kSkippedGroups = 0x190000u;
constexpr float kTurn = 6.2831853f;
constexpr EQMVHitType kGustHit = QMVHIT_BLOW;
constexpr const char* kLoopSound = "s_brl_blow_loop.wav";

void stopOverlay(CPropCharacterAnimSystem* anims, EQMVOverlayAnimID id, float time) {
  if (anims && anims->IsOverlayAnimActive(id)) anims->OverlaySingleAnimFinalise(id, 0.0f, time);
}

CSFXManager* sounds() {
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  return w ? w->m_pxSFXManager : nullptr;
}

/// A time reduced into (-2 pi, 2 pi) by whole turns.
float withinTurn(float t) { return std::fmod(t, kTurn); }

float fraction() { return float(bkRandomDraw()) / 32767.0f; }

}  // namespace

void CMainCharacterStatePuff::GainFocus() {
  CPropMainCharacter* p = Player();
  phase = BUILDING;
  strength = 0.0f;
  p->turnDivisor = kTurnDivisor;
  if (p->animSystem) p->animSystem->OverlaySingleAnim(kBuildAnim, 0.0f, 0.0f, 0);
  const TECMainCharacterParameters* m = p->MainCharacterSettings();
  buildUpEffect = m ? m->puffEffect.node : nullptr;
  fullEffect = m ? m->puffNode.node : nullptr;
  UtilSwitchEffectsRecursive(buildUpEffect, true);
}

void CMainCharacterStatePuff::Input() {
  CPropMainCharacter* p = Player();
  const uint32_t in = p->inputWord;
  JumpIfAsked(FallAfter(p->tuning.fallDelay));
  CPropCharacterAnimSystem* anims = p->animSystem;
  if (!(in & INPUT_SPECIAL_HELD)) {
    if (phase == DYING) return;
    phase = DYING;
    stopOverlay(anims, kBuildAnim, kBlend);
    stopOverlay(anims, kFullAnim, kBlend);
    if (anims) anims->OverlaySingleAnim(kDieAnim, kShortBlend, kShortBlend, 0);
    UtilSwitchEffectsRecursive(buildUpEffect, false);
    UtilSwitchEffectsRecursive(fullEffect, false);
  } else if (phase == DYING) {
    // Built up again from the strength the gust still has.
    phase = BUILDING;
    for (EQMVOverlayAnimID id : {kDieAnim, kBuildAnim, kFullAnim}) stopOverlay(anims, id, kBlend);
    if (anims) anims->OverlaySingleAnim(kBuildAnim, kBlend, 0.0f, 0);
    UtilSwitchEffectsRecursive(buildUpEffect, true);
  }
}

void CMainCharacterStatePuff::Update() {
  CPropMainCharacter* p = Player();
  CPropCharacterAnimSystem* anims = p->animSystem;
  if (phase == BUILDING) {
    strength = std::fmin(strength + PUFF_BUILD_RATE * CFSystem::deltaTSeconds, PUFF_FULL_STRENGTH);
    if (strength < PUFF_FULL_STRENGTH) {
      if (strength >= PUFF_SOUND_STRENGTH && !soundPlaying) {
        if (CSFXManager* s = sounds())
          s->PlayAdvancedSound(bkStringCRC(kLoopSound, 0), 255, 1, p->currentTransform, nullptr, 0, 0, 0, 0, 0.0f);
        soundPlaying = 1;
      }
    } else {
      phase = FULL;
      stopOverlay(anims, kBuildAnim, kStopNow);
      if (anims) anims->OverlaySingleAnim(kFullAnim, 0.0f, 0.0f, 0);
      UtilSwitchEffectsRecursive(fullEffect, true);
    }
  } else if (phase == DYING) {
    strength -= PUFF_DIE_RATE * CFSystem::deltaTSeconds;
    if (strength <= 0.0f) {
      strength = 0.0f;
      States()->ChangeToState(&p->states.Move);
    }
  }
  p->CommonMovement();
  if (strength > PUFF_SLOW_TURN_STRENGTH)
    p->movementFlags |= MOVEFLAG_SLOW_TURN;
  else
    p->movementFlags &= ~MOVEFLAG_SLOW_TURN;
  p->speedMultiplier = 1.0f - 0.5f * strength / PUFF_FULL_STRENGTH;
  p->movementFlags |= MOVEFLAG_NO_RUN;
  Gust();
}

float CMainCharacterStatePuff::ReachFactor(const float* l, float r) {
  const float inner = PUFF_INNER_RADIUS + r, outer = PUFF_OUTER_RADIUS + r;
  float e, from, to;
  if (l[2] >= PUFF_CONE_LENGTH) {
    const float z = l[2] - PUFF_CONE_LENGTH;
    e = std::sqrt(l[0] * l[0] + l[1] * l[1] + z * z);
    from = inner;
    to = outer;
  } else {
    if (l[2] <= 0.0f) return 0.0f;  // behind the mouth
    const float s = l[2] / (PUFF_CONE_SLOPE * PUFF_CONE_LENGTH);
    e = std::sqrt(l[0] * l[0] + l[1] * l[1]);
    from = inner * s;
    to = outer * s;
  }
  if (e < from) return 1.0f;
  if (e > to) return 0.0f;
  return (to - e) / (to - from);
}

namespace {
/// Props gathered together: their lines are loaded for all of them before any is tested, so the misses overlap.
constexpr int kGustBatch = 16;

/// The gust's own walk of a sector's prop array: each batch's placements, then the bodies and geometries of
/// those ahead, are loaded together, and only a prop ahead and within strength + r is told. Telling has no
/// effect but a push (told returns true); anything gathered may be stale after one, so the rest of the batch is
/// gathered again. The node after the one that pushed when a node joined or left meanwhile (the walk goes on
/// along the ring from there), else null.
template <class Told>
[[gnu::noinline]] CFWorldNode* gustSectorProps(const TFRingPick* pick, const uint32_t& ringStamp, const float* at,
                                               const float* forward, Told& told) {
  const uint32_t stamp = ringStamp;
  const CFTransform* placements[kGustBatch];
  float offsets[kGustBatch][3];
  int ahead[kGustBatch];
  const _TBBody* bodies[kGustBatch];
  for (;;) {
    int n = 0;
    while (n < kGustBatch && pick[n].node) ++n;
    if (n == 0) return nullptr;
    // From the batch's start, or again from the prop after one that was pushed.
    for (int from = 0; from < n;) {
      for (int j = from; j < n; ++j) placements[j] = static_cast<CPropBase*>(pick[j].node)->currentTransform;
      const float strength = told.puff->strength;
      // The depth ahead of the mouth as the full test works it out; what is behind, or out of play, ends here.
      int m = 0;
      for (int j = from; j < n; ++j) {
        const CFTransform* placement = placements[j];
        if (!placement) continue;
        const float* pos = placement->position;
        const float d0 = pos[0] - at[0], d1 = pos[1] - at[1], d2 = pos[2] - at[2];
        const float mouth = d1 - PUFF_MOUTH_HEIGHT;
        const float depth = d0 * forward[0] + mouth * forward[1] + d2 * forward[2];
        offsets[j][0] = d0;
        offsets[j][1] = d1;
        offsets[j][2] = d2;
        ahead[m] = j;
        m += !(depth <= 0.0f) && told.inPlay(static_cast<CPropBase*>(pick[j].node)->sector);
      }
      for (int k = 0; k < m; ++k) bodies[k] = *static_cast<CPropBase*>(pick[ahead[k]].node)->bodyHandle;
      const _TBCollisionGeometry* geometries[kGustBatch];
      for (int k = 0; k < m; ++k) geometries[k] = bodies[k] ? bodies[k]->geometry : nullptr;
      from = n;
      for (int k = 0; k < m; ++k) {
        const int j = ahead[k];
        CPropBase* prop = static_cast<CPropBase*>(pick[j].node);
        const float r = geometries[k] ? geometries[k]->radius : prop->boundingRadius;
        const float reach = strength + r;
        const float* d = offsets[j];
        if (d[0] * d[0] + d[1] * d[1] + d[2] * d[2] >= reach * reach) continue;
        CFWorldNode* after = pick[j].after;
        if (!told(prop)) continue;
        // A node joined or left meanwhile (the array may be picked again).
        if (ringStamp != stamp) return after;
        from = j + 1;
        break;
      }
    }
    pick += n;
  }
}
}  // namespace

int CMainCharacterStatePuff::Gust() {
  CPropMainCharacter* p = Player();
  CGameMode_World* world = g_globalData.m_pxCurrentWorld;
  const CFTransform* next = p->nextTransform ? p->nextTransform : p->currentTransform;
  if (!world || !p->currentTransform || !next || !world->sectorTable) return 0;
  const float* at = p->currentTransform->position;
  // The player's frame: right, up and its forward (the orientation's -z).
  float axes[3][4];
  const float units[3][4] = {{1.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f, 1.0f}, {0.0f, 0.0f, -1.0f, 1.0f}};
  float q[4];
  bmVanillaQuatNorm(q, next->rotation);
  for (int k = 0; k < 3; ++k) bmVanillaQuatRotateVector2(axes[k], q, units[k]);
  const float t = withinTurn(CFSystem::timeRunningSeconds);
  const float t2 = withinTurn(2.0f * CFSystem::timeRunningSeconds);
  int hits = 0;
  // A prop the gust may push: placed in a visible loaded sector, not the player, enabled or shown, and of no
  // skipped collision group. The tests have no effects, so they are made in the order that reads the fewest of
  // the props' lines: the flags and groups lie apart from the placement and are read only for a prop the gust
  // reaches.
  struct Told {
    // Whether a sector is in play is asked once for a run of its props; a push may change the answer, so it is
    // asked again after one.
    const CFWorldSector* askedSector = nullptr;
    bool sectorInPlay = false;
    bool inPlay(const CFWorldSector* sector) {
      if (!sector) return false;
      if (sector != askedSector) {
        askedSector = sector;
        sectorInPlay = (sector->sectorFlags & FSECTOR_VISIBLE) && sector->IsLoaded();
      }
      return sectorInPlay;
    }
    CMainCharacterStatePuff* puff;
    CPropMainCharacter* p;
    const float* at;
    const float (*axes)[4];
    float t, t2;
    int* hits;
    /// The whole test of one prop, and its push; true when it was pushed.
    bool operator()(CPropBase* prop) {
      const float strength = puff->strength;
      const CFTransform* placement = prop->currentTransform;
      if (!placement) return false;
      const float* pos = placement->position;
      // The offset from the player, and from the mouth; only its depth ahead is needed before the radius.
      float d[4] = {pos[0] - at[0], pos[1] - at[1], pos[2] - at[2], 1.0f};
      const float mouth = d[1] - PUFF_MOUTH_HEIGHT;
      const float depth = d[0] * axes[2][0] + mouth * axes[2][1] + d[2] * axes[2][2];
      // Behind the mouth nothing is pushed whatever the radius: only what lies ahead reads its body.
      if (depth <= 0.0f || !inPlay(prop->sector)) return false;
      const _TBBody* body = *prop->bodyHandle;
      const float r = body && body->geometry ? body->geometry->radius : prop->boundingRadius;
      const float reach = strength + r;
      if (d[0] * d[0] + d[1] * d[1] + d[2] * d[2] >= reach * reach) return false;
      d[1] = mouth;
      float l[3];
      for (int k = 0; k < 2; ++k) l[k] = d[0] * axes[k][0] + d[1] * axes[k][1] + d[2] * axes[k][2];
      l[2] = depth;
      const float f = ReachFactor(l, r);
      if (f <= 0.0f) return false;
      if (prop == p || !(prop->nodeFlags & (FNODE_ENABLED | FNODE_SHOWN)) || (prop->collisionGroups & kSkippedGroups))
        return false;
      const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
      // A node at the mouth itself has no direction to be pushed in: only the flutter.
      const float scale = length > 0.0f ? PUFF_PUSH * f * strength / (PUFF_FULL_STRENGTH + r) / length : 0.0f;
      const float flutter = PUFF_FLUTTER * f;
      float push[4];
      push[0] = d[0] * scale + flutter * std::sin(t) * (0.5f + 0.5f * fraction());
      push[1] = d[1] * scale + flutter * std::cos(t2) * (0.5f + 0.5f * fraction());
      push[2] = d[2] * scale + flutter * std::cos(t) * (0.5f + 0.5f * fraction());
      push[3] = 1.0f;
      float point[4] = {pos[0], pos[1], pos[2], 1.0f};
      prop->Hit(kGustHit, p, push, point, 0.0f);
      askedSector = nullptr;
      ++*hits;
      return true;
    }
  } told{};
  told.puff = this;
  told.p = p;
  told.at = at;
  told.axes = axes;
  told.t = t;
  told.t2 = t2;
  told.hits = &hits;
  // The picks by the gust's own batched walk, then the ring when a node joined or left.
  gWalkSectorProps(world, FSECTOR_ENABLED, told, [&](const TFRingPick* pick, const uint32_t& ringStamp) {
    return gustSectorProps(pick, ringStamp, at, axes[2], told);
  });
  return hits;
}

void CMainCharacterStatePuff::LoseFocus() {
  CPropMainCharacter* p = Player();
  stopOverlay(p->animSystem, kBuildAnim, kBlend);
  stopOverlay(p->animSystem, kFullAnim, kBlend);
  stopOverlay(p->animSystem, kDieAnim, kShortBlend);
  p->movementFlags &= ~(MOVEFLAG_SLOW_TURN | MOVEFLAG_NO_RUN);
  p->speedMultiplier = 1.0f;
  UtilSwitchEffectsRecursive(buildUpEffect, false);
  UtilSwitchEffectsRecursive(fullEffect, false);
  if (soundPlaying) {
    if (CSFXManager* s = sounds()) s->StopSoundByName(bkStringCRC(kLoopSound, 0));
    soundPlaying = 0;
  }
}
