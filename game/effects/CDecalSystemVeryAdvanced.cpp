/*
 * Gives the base system's decals random growth, spin and life, and lets child nodes place them.
 * The last fix-up pass reads the children, either laying a decal at each or making an emitter for
 * it, so they must be attached by then. Each Update runs the base first, which ages the decals,
 * then the emitters, then growth, death and fading, and last the check for the player. Ages count
 * in sixtieths of a second, while timers, spin and growth use seconds.
 */
#include "game/effects/CDecalSystemVeryAdvanced.h"

#include <cstring>

#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/CGlobalData.h"
#include "game/core/gNodeFactories.h"
#include "game/entityclasses/effects/CECDecalSystemClasses.h"
#include "game/entityclasses/props/CECCharacter.h"
#include "game/props/CPropCharacter.h"
#include "kernel/maths/quaternion.h"
#include "kernel/random.h"

namespace {
float fraction() { return float(bkRandomDraw()) / 32767.0f; }

// The child's place and its up axis, or false when it has no transform.
bool placeOf(CFWorldNode* node, float* position, float* up) {
  const CFTransform* t = node ? node->currentTransform : nullptr;
  if (!t) return false;
  std::memcpy(position, t->position, 4 * sizeof(float));
  position[3] = 1.0f;
  bmVanillaQuatToUpVector(up, t->rotation);
  return true;
}

// Ends at a null sibling or back at the first, so it takes an open list as well as a ring. The
// link is read after the visit, which therefore must not detach the child.
template <class Visit>
void eachChild(CFWorldNode* first, Visit&& visit) {
  CFWorldNode* c = first;
  if (!c) return;
  do {
    visit(c);
    c = c->nextSibling;
  } while (c && c != first);
}
}  // namespace

CDecalSystemVeryAdvanced::CDecalSystemVeryAdvanced() { classNameCrc = DECALSYSTEMVERYADVANCED_CLASS_CRC; }

CDecalSystemVeryAdvanced::~CDecalSystemVeryAdvanced() { delete[] emitters; }

const TECDecalSystemVeryAdvancedParameters& CDecalSystemVeryAdvanced::VeryValues() const {
  static const TECDecalSystemVeryAdvancedParameters defaults = [] {
    TECDecalSystemVeryAdvancedParameters d{};
    fInitValues(reinterpret_cast<uint8_t*>(&d.base), fDecalSystemAdvancedDescriptor.values);
    fInitValues(reinterpret_cast<uint8_t*>(&d), fDecalSystemVeryAdvancedDescriptor.values);
    d.base.shadowOffset[0] = d.base.shadowOffset[2] = 2.0f;
    d.base.shadowOffset[3] = d.jitter[3] = 1.0f;
    return d;
  }();
  const TECDecalSystemVeryAdvancedParameters* p = fDecalSystemVeryAdvancedParameters(entityClass);
  return p ? *p : defaults;
}

void CDecalSystemVeryAdvanced::PostLoadFixup(CFMode_World* world, int pass) {
  CDecalSystemAdvanced::PostLoadFixup(world, pass);
  if (pass != fLastFixupPassNumber) return;
  const TECDecalSystemVeryAdvancedParameters& v = VeryValues();
  // The longest life; a random starting age shortens it. With minLife 2 and lifeVariation 1 this
  // is 180, decals start at 0 to 60 and so last 2 to 3 seconds.
  lifeTicks = 60.0f * (v.minLife + v.lifeVariation);
  delete[] emitters;
  emitters = nullptr;
  emitterCount = 0;
  if (v.fixedDecals) {
    eachChild(firstChild, [&](CFWorldNode* child) {
      float at[4], up[4];
      if (placeOf(child, at, up)) AddDecal(at, up, 0, 0, 0.0f, 1);
    });
    return;
  }
  int count = 0;
  eachChild(firstChild, [&](CFWorldNode*) { ++count; });
  if (count == 0) return;
  emitters = GAME_NEW SEmitter[count];
  if (!emitters) return;
  eachChild(firstChild, [&](CFWorldNode* child) {
    emitters[emitterCount++] = {child, v.minInterval + (v.maxInterval - v.minInterval) * fraction()};
  });
}

CDecalSystemAdvanced::SDecal* CDecalSystemVeryAdvanced::AddDecal(const float* position, const float* normal,
                                                                int flip, int alternate, float angle, int steal) {
  SDecal* d = CDecalSystemAdvanced::AddDecal(position, normal, flip, alternate, angle, steal);
  if (!d) return nullptr;
  const TECDecalSystemVeryAdvancedParameters& v = VeryValues();
  for (int k = 0; k < 3; ++k) d->position[k] += v.jitter[k] * (2.0f * fraction() - 1.0f);
  d->age = 60.0f * v.lifeVariation * fraction();
  // takeSlot's shortcut counts on the new decal having age 0, which no longer holds.
  AgesChanged();
  d->spinByte = uint8_t(bkRandomDraw());
  d->growthByte = uint8_t(bkRandomDraw());
  return d;
}

void CDecalSystemVeryAdvanced::freeSlot(SDecal& d, bool fixed) {
  FreeDecal(d);
  if (!fixed) return;
  // A fixed decal is laid again where it was: the slot just freed is the first free one.
  float at[4], normal[4];
  // Copied first, as AddDecal may write into the very slot these values stand in; FreeDecal has
  // changed only its age.
  std::memcpy(at, d.position, sizeof at);
  std::memcpy(normal, d.normal, sizeof normal);
  AddDecal(at, normal, d.flip, d.flip, 0.0f, 0);
}

void CDecalSystemVeryAdvanced::Update() {
  CDecalSystemAdvanced::Update();
  if (slotCount < 0) return;
  const TECDecalSystemVeryAdvancedParameters& v = VeryValues();
  const float dt = CFSystem::deltaTSeconds;
  for (int i = 0; i < emitterCount; ++i) {
    SEmitter& e = emitters[i];
    e.timer -= dt;
    if (e.timer > 0.0f) continue;
    float at[4], up[4];
    // Without steal an emitted decal never displaces a live one: with no free slot it is dropped,
    // and the timer starts again all the same.
    if (placeOf(e.node, at, up)) AddDecal(at, up, 0, 0, 0.0f, 0);
    e.timer = v.minInterval + (v.maxInterval - v.minInterval) * fraction();
  }
  const bool fixed = v.fixedDecals != 0;
  for (int i = 0; i < slotCount; ++i) {
    SDecal& d = decals[i];
    if (d.age < 0.0f) continue;
    // The byte picks a fixed share of the variation, from 0 to 255/256: a spin of 1 with a
    // variation of 2 and a byte of 128 turns at 2 radians a second.
    d.angle += (v.spin + v.spinVariation * float(d.spinByte) / 256.0f) * dt;
    d.size += (v.growth + v.growthVariation * float(d.growthByte) / 256.0f) * dt;
    if (d.size <= 0.0f) {
      freeSlot(d, fixed);
      continue;
    }
    if (lifeTicks == 0.0f || !(d.age > lifeTicks * v.fadeStart)) continue;
    // Tested before the fade, since past the full life alpha would fall below 0. It also catches a
    // fadeStart of 1, which would divide by 0 there.
    if (d.age >= lifeTicks) {
      freeSlot(d, fixed);
      continue;
    }
    // With lifeTicks 180, fadeStart 0.5 and an age of 135, faded is 63.5 and alpha becomes 64.
    const float faded = 127.0f * (d.age / lifeTicks - v.fadeStart) / (1.0f - v.fadeStart);
    d.alpha = uint8_t(127 - int(faded));
  }
  trailPlayer();
}

void CDecalSystemVeryAdvanced::trailPlayer() {
  const TECDecalSystemVeryAdvancedParameters& v = VeryValues();
  if (v.trailKind == CHARACTER_NO_TRAIL) return;
  CFWorldNode* node = g_globalData.m_apxPlayers[0];
  const CFEntityClass* c = node ? node->entityClass : nullptr;
  if (!c || (c->classId != FENTCLASS_CHARACTER && !c->HasParentClass(FENTCLASS_CHARACTER))) return;
  auto* player = static_cast<CPropCharacter*>(gPropBaseOf(node));
  float ground[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  if (!player || !player->OnGround(ground, nullptr)) return;
  for (int i = 0; i < slotCount; ++i) {
    const SDecal& d = decals[i];
    // The ground under the player must lie below the decal by less than 50 units; after that, size
    // serves as a radius in X and Z.
    if (d.age < 0.0f || !(ground[1] < d.position[1]) || !(ground[1] > d.position[1] - 50.0f)) continue;
    const float dx = d.position[0] - ground[0], dz = d.position[2] - ground[2];
    if (dx * dx + dz * dz >= d.size * d.size) continue;
    player->trailKind = v.trailKind;
    player->trailTime = CHARACTER_TRAIL_DURATION;
  }
}

CFWorldNode* NodeFactory_CDecalSystemVeryAdvanced() { return gNodeFactory<CDecalSystemVeryAdvanced>(); }
