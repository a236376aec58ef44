/*
 * Runs an enemy whose one attack is to swell for four seconds and burst. ChangeToAttack starts the
 * inflate state, whose timer leads to the explode state; a damaging blow jumps straight there. The
 * explode state does its work in its next Update: it calls Explode, then hides and disables the
 * enemy. The inflating flag ties these together, blocking a second start and letting the bubble be
 * drawn, until Explode clears it. The extra states exist only after the last fixup pass, so
 * attacking and being hit do nothing before it.
 */
#include "game/enemies/CPropBurstingEnemy.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "actor/actorinstance.h"
#include "display/primitive.h"
#include "display/renderstate.h"
#include "display/texture.h"
#include "display/view.h"
#include "collision/collision.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/GameNew.h"
#include "game/effects/UtilEffects.h"
#include "game/effects/UtilPlotting.h"
#include "game/enemies/EnemyFamilyHelpers.h"
#include "game/entityclasses/props/CECEnemyClasses.h"
#include "game/player/CPropMainCharacter.h"
#include "game/props/CNavMeshBase.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "nodes/effect_drawing.h"
#include "simulation/body.h"

namespace {
// The position is the animation index and must match EBurstAnim: "inflate" is 7 and
// "inflate_start" 8. The null entry at 6 becomes hash 0.
constexpr const char* kAnimNames[BURSTANIM_COUNT] = {"breathe", "run",    "run",     "attack",        "hit",
                                                     "hitbig",  nullptr,  "inflate", "inflate_start", "unibreathe"};
constexpr EFEntityClassId kDefaultParticleSystemClass = 9;
// Hit accepts this kind too, so a burst sets off other bursting enemies within its reach.
constexpr EQMVHitType kHitBurst = EQMVHitType(15);
char kBubbleVerts[] = "3D Verts";

// Null without a player or its transform; the inflate state then skips steering, but its timer
// still runs.
const float* playerAt(const CPropMainCharacter* p) {
  return p && p->currentTransform ? p->currentTransform->position : nullptr;
}

// An unchecked cast, valid because these states are set up on a bursting enemy's machine.
CPropBurstingEnemy* burster(CPatrollingEnemyState* s) {
  return static_cast<CPropBurstingEnemy*>(s->enemy);
}
}  // namespace

CFWorldNode* NodeFactory_CPropBurstingEnemy() { return GAME_NEW CPropBurstingEnemy(); }

// Inflate.

void CBurstingEnemyStateInflate::GainFocus() {
  CPatrollingEnemyState::GainFocus();
  inflationTime = 0.0f;
  inflationSize = 0.0f;
  running = 0;
  // While this is set the enemy does not start running, however far off the player is; the start
  // animation has to finish first.
  starting = 1;
  enemy->PlayAnimByEnum(BURSTANIM_INFLATE_START, EFAnimLoopStyle(0));
}

void CBurstingEnemyStateInflate::Update() {
  CPropBurstingEnemy* e = burster(this);
  if (const float* p = playerAt(player)) {
    float speed = 0.0f;
    const float d = e->Steer(p, &speed, !running);
    if (running) {
      // Stopping below 250 and starting above 350 leaves a gap that keeps the enemy from
      // flickering between the two. Taking the speed off stops it a little early: at distance 256
      // with speed 8, 248 is under the limit.
      if (d - speed < BURSTING_STOP_DISTANCE) {
        e->PlayAnimByEnum(BURSTANIM_INFLATE, EFAnimLoopStyle(1));
        running = 0;
        if (float* v = e->Velocity()) v[0] = v[2] = 0.0f;
      }
    } else if (starting) {
      if (EnemyAnimDone(e, e->animLookups ? e->animLookups[BURSTANIM_INFLATE_START] : 0)) {
        starting = 0;
        e->PlayAnimByEnum(BURSTANIM_INFLATE, EFAnimLoopStyle(1));
      }
    } else if (d > BURSTING_CHASE_DISTANCE) {
      e->PlayAnimByEnum(BURSTANIM_RUN, EFAnimLoopStyle(1));
      running = 1;
    }
  }
  // Growth is linear: after 2 seconds the size is 150 x 2 x 0.25 = 75, nearing 150 at the end. The
  // 0.25 is one over the four-second inflate time, so the two must be changed together.
  inflationTime += CFSystem::deltaTSeconds;
  if (inflationTime < BURSTING_INFLATE_TIME)
    inflationSize = BURSTING_BUBBLE_SIZE * inflationTime * 0.25f;
  else
    e->stateSystem.ChangeToState(&e->states->explode);
}

// Explode.

void CBurstingEnemyStateExplode::GainFocus() { CPatrollingEnemyState::GainFocus(); }

void CBurstingEnemyStateExplode::Update() {
  CPropBurstingEnemy* e = burster(this);
  // Bursting here and not on entering the state means that a hit merely switches state. Neighbours
  // caught in a burst therefore go off in their own updates instead of nesting inside this call.
  e->Explode();
  e->EnableNode(0);
  e->ShowNode(0);
  e->ExcludeFromSimulation(1);
  e->defeated = 1;
}

// The enemy.

CPropBurstingEnemy::CPropBurstingEnemy() {
  freeAttacker = 1;
  // The same flag is passed as value and mask to set it; UserFunction2 passes 0 with that mask to
  // clear it.
  SetPollingFlags(BURSTING_POLL_FLAG, BURSTING_POLL_FLAG);
}

int CPropBurstingEnemy::UserFunction2(void* cursor) {
  CPropPatrollingEnemy::UserFunction2(cursor);
  // From the first record on, a class with an attack cost waits for the budget like any patroller.
  if (attackCost != 0) SetPollingFlags(0, BURSTING_POLL_FLAG);
  return 0;
}

CPropBurstingEnemy::~CPropBurstingEnemy() { delete states; }

void CPropBurstingEnemy::PostLoadFixup(CFMode_World* w, int pass) {
  CPropPatrollingEnemy::PostLoadFixup(w, pass);
  if (!fBurstingEnemySettings(CFWorldNode::entityClass)) return;
  if (pass == fFirstFixupPassNumber) {
    // A free attacker whatever its cost, until a record is read.
    freeAttacker = 1;
    burstParticles = nullptr;
    // The sibling list is circular, so the walk ends on coming back to the first child. Only
    // direct children are looked at, and the first particle system found is used.
    for (CFWorldNode* child = firstChild; child;
         child = child->nextSibling == firstChild ? nullptr : child->nextSibling)
      if (child->entityClass && child->entityClass->classId == kDefaultParticleSystemClass) {
        burstParticles = child;
        break;
      }
    return;
  }
  if (pass != fLastFixupPassNumber) return;
  if (!states) states = GAME_NEW TBurstingStates;
  states->inflate.Setup("Inflate", &stateSystem);
  states->explode.Setup("Kabooooooom!", &stateSystem);
  // Forgetting the node makes Update look it up again in the current actor instance.
  bubbleNode = nullptr;
}

float CPropBurstingEnemy::BubbleScale() const { return wobbleBase + wobbleAmplitude * std::sin(wobblePhase); }

int CPropBurstingEnemy::BubbleSprite(float* at, float* size) const {
  // On a 0 return neither output is written, so callers must check the result before using them.
  if (!inflating || !bubbleNode || !states) return 0;
  const float s = states->inflate.inflationSize + wobbleAmplitude * std::sin(wobblePhase);
  ActorNodeWorldPosition(bubbleNode, at);
  // Raising the point by the bubble's own size makes the bubble climb as it swells: at size 75 it
  // is drawn 75 above the node.
  at[1] += s;
  *size = s;
  return 1;
}

void CPropBurstingEnemy::Render_Foreground(TFRoomViewInfo* view) {
  CPropPatrollingEnemy::Render_Foreground(view);
  const TECBurstingEnemyParameters* p = fBurstingEnemySettings(CFWorldNode::entityClass);
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  float at[4], size = 0.0f;
  // The checks for settings, world, bubble and texture come before any render state is changed, so
  // leaving early disturbs nothing.
  if (!p || !w || !BubbleSprite(at, &size)) return;
  _TBTexture* texture = fEffectTexture(p->inflateGlowTexture);
  if (!texture) return;
  bdSetProjectionMode(BDPROJECTION_PERSPECTIVE, 0);
  bdSetIdentityObjectMatrix();
  bdSetTexture(0, texture);
  bdSetRenderState(BDRENDERSTATE_BLENDING, 1, 0);
  bdSetRenderState(BDRENDERSTATE_BLENDMODE, 1, 0);
  bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 1, 0);
  int available = 0;
  auto* out = static_cast<_TBPrimVertex*>(w->Lock3DVertexBuffer(&available, 4));
  if (!out) return;
  // With room for fewer than four vertices nothing is plotted, but the buffer is still handed back
  // with a count of 0, because it was locked.
  const int count = available >= 4 ? 4 : 0;
  if (count) UtilPlotFlatSprite3D(at, size, 0.0f, 0, 0, 127, 127, 127, 127, out);
  w->UnlockAndDraw3DVertexBuffer(count, BDPRIMTYPE_TRIANGLESTRIP, kBubbleVerts);
}

void CPropBurstingEnemy::Update() {
  CPropPatrollingEnemy::Update();
  // At 10 radians a second one full wobble takes about 0.63 seconds. The amplitude falls by 0.25 a
  // 60th, or 15 a second, and is held at zero.
  wobblePhase += BURSTING_WOBBLE_RATE * CFSystem::deltaTSeconds;
  if (wobbleAmplitude > 0.0f)
    wobbleAmplitude = std::max(0.0f, wobbleAmplitude - BURSTING_WOBBLE_DECAY * CFSystem::deltaT60ths);
  // The actor may not have an instance yet, so the search is repeated on each frame until the node
  // is found.
  if (bubbleNode || !actorResource || !actorResource->instance) return;
  bubbleNode = baFindNodeByCRC(actorResource->instance->nodes, bkStringCRC("bubble", 0));
}

int CPropBurstingEnemy::Hit(EQMVHitType kind, CPropBase*, float*, float*, float) {
  const int32_t k = int32_t(kind);
  // No health is involved: one blow of a listed kind is enough, whatever its damage. The result
  // stays 0 even when it bursts the enemy.
  if (states && ((k >= 0 && k <= 5) || k == 15)) stateSystem.ChangeToState(&states->explode);
  return 0;
}

int CPropBurstingEnemy::ChangeToAttack(int force) {
  if (!force && navMeshConfinement && navMesh && !navMesh->m_bPlayerInZone) return 0;
  // Refusing while already inflating keeps repeated calls from restarting the four-second timer.
  if (inflating || defeated || !states) return 0;
  inflating = 1;
  wobblePhase = wobbleAmplitude = 0.0f;
  stateSystem.ChangeToState(&states->inflate);
  return 1;
}

void CPropBurstingEnemy::PlayAnimByEnum(int index, EFAnimLoopStyle loop) {
  CPropPlatformEnemy::PlayAnimByEnum(index, loop);
}

void CPropBurstingEnemy::CreateAnimLookups() {
  if (!animLookups) animLookups = static_cast<uint32_t*>(gameAlloc(BURSTANIM_COUNT * sizeof(uint32_t)));
  // Without memory the count keeps its old value, so it never promises entries that do not exist.
  if (!animLookups) return;
  animLookupCount = BURSTANIM_COUNT;
  for (int i = 0; i < BURSTANIM_COUNT; ++i) animLookups[i] = kAnimNames[i] ? bkStringCRC(kAnimNames[i], 0) : 0u;
}

void CPropBurstingEnemy::BurstHit(CPropBase* prop, float* point) {
  if (!prop || !currentTransform) return;
  const float* at = currentTransform->position;
  float push[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  if (point) {
    // The push runs from the enemy's centre to the point of contact and is scaled to length 400:
    // an offset of (30, 0, 40) is 50 long and becomes (240, 0, 320). Without a point the push
    // stays zero.
    for (int k = 0; k < 3; ++k) push[k] = point[k] - at[k];
    const float d = std::sqrt(push[0] * push[0] + push[1] * push[1] + push[2] * push[2]);
    // A node at the very centre has no direction to be pushed in: it is hit with no push.
    for (int k = 0; k < 3; ++k) push[k] = d > 0.0f && std::isfinite(d) ? push[k] * BURSTING_PUSH / d : 0.0f;
  }
  prop->Hit(kHitBurst, this, push, point, 1.0f);
}

void CPropBurstingEnemy::Explode() {
  if (!currentTransform) return;
  const float* at = currentTransform->position;
  if (burstParticles) {
    // The particles are moved to the enemy first, and switching them off before on restarts an
    // effect that was already running.
    if (burstParticles->currentTransform) std::memcpy(burstParticles->currentTransform->position, at, 3 * sizeof(float));
    UtilSwitchOffEffectRecursive(burstParticles, 0, 0, 0);
    UtilSwitchOnEffectRecursive(burstParticles, at, nullptr, 0, 0, nullptr, 0, nullptr, 1, 0, 0);
  }
  // Cleared before the world is checked, so the bubble stops being drawn even if there is no world
  // to search.
  inflating = 0;
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  if (!w) return;
  _TBCollisionSphere sphere = {{at[0], at[1], at[2], 1.0f}, BURSTING_RADIUS};
  _UBGeometryType shape;
  shape.sphere = &sphere;
  CSweptVolumeCollisioninfo hits[BURSTING_MAX_HITS];
  // Takes at most 32 contacts, the size of the array; anything beyond that is not hit.
  const unsigned n = w->TraceVolumeIntoWorld(BBODYTYPE_SPHERE, shape, nullptr, hits, BURSTING_MAX_HITS,
                                             BURSTING_MAX_HITS, *bodyHandle, 0, 0, 0);
  bkPrintf("CPropBurstingEnemy: 0x%08X bursts, %u hit\n", nameCrc, n);
  for (unsigned i = 0; i < n; ++i) {
    // A contact may have no body, or an owner that is not a prop; both are passed over, as is the
    // enemy itself.
    CPropBase* prop = hits[i].m_pxBody ? gPropBaseOf(static_cast<CFWorldNode*>(hits[i].m_pxBody->owner)) : nullptr;
    if (prop && prop != this) BurstHit(prop, hits[i].m_xCollision.point);
  }
}
