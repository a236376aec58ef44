// The character controller: a simulation object whose lead body is steered
// towards input + base + extra velocity, keeps track of its ground, is glued
// to it, rides a platform it stands still on and remembers a jump until it
// lands.
#include <cmath>
#include <cstddef>
#include <cstring>

#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "kernel/heap.h"
#include "kernel/maths/quaternion.h"
#include "simulation/collision_phase.h"
#include "simulation/nodes/CFWorldNodeSimulationObject.h"
#include "world/CFWorldNodeAdvanced.h"

namespace {

// Serves both as the identity quaternion and as a zero vector whose w is 1.
constexpr float kUnit[4] = {0.0f, 0.0f, 0.0f, 1.0f};

// For a unit quaternion the conjugate is the inverse, which saves a division.
void conjugate(float* out, const float* q) {
  out[0] = -q[0];
  out[1] = -q[1];
  out[2] = -q[2];
  out[3] = q[3];
}

/// v as a row vector times the matrix's 3x3.
void rotate(float* out, const float m[4][4], const float* v) {
  // The result is built aside so that out may be the same array as v.
  float r[3];
  for (int k = 0; k < 3; ++k) r[k] = v[0] * m[0][k] + v[1] * m[1][k] + v[2] * m[2][k];
  std::memcpy(out, r, sizeof r);
  out[3] = 1.0f;
}

/// The node of a body (systems, whose members a system object owns, are not built yet).
CFWorldNodeSimulationObject* nodeOf(_TBBody* body) {
  return body ? static_cast<CFWorldNodeSimulationObject*>(body->owner) : nullptr;
}

/// The material under the ground side of a contact: the hit triangle's word on a mesh, else the body's.
int32_t materialOf(const _TBSimulationContact* c, bool sideB) {
  const _TBCollisionTriangleRef& ref = sideB ? c->collision.b : c->collision.a;
  const _TBBody* ground = sideB ? c->bodyB : c->bodyA;
  if (ref.mesh) return int32_t(ref.userWord);
  return ground ? ground->material : 0;
}

// Stores where the character stands relative to its platform: the rotation between the two, and
// the offset in the platform's own axes. characterPostUpdate applies the reverse once the platform
// has moved. With an unturned platform at (10, 0, 0) and the character at (12, 1, 0) the offset is
// (2, 1, 0); if the platform goes to x = 11, the character is put at x = 13. platformBody must not
// be null.
void recordPlatform(TFSimObjectCharacter* ch, _TBBody* self) {
  _TBBody* p = ch->platformBody;
  float inverse[4];
  conjugate(inverse, p->orientation);
  bmVanillaQuatMultiply(ch->platformRotation, self->orientation, inverse);
  float origin[4], d[4];
  bcBodyGetPosition(self, origin, BBODYPOS_ORIGIN);
  for (int k = 0; k < 3; ++k) d[k] = origin[k] - p->position[k];
  d[3] = 1.0f;
  rotate(ch->platformOffset, p->inverseRotation, d);
}

}  // namespace

// Creates the character record, or unhooks and frees it. Enabling an object that already has one
// returns early, so new options take effect only after it has been disabled first.
void CFWorldNodeSimulationObject::SetCharacter(int enable, int glue, int inheritGround, int keepVertical) {
  if (!enable) {
    if (!character) return;
    // Nothing may still point at the record: the removal ring and the body's contact callback let go first.
    if (character->removalRecord.next) {
      _TBSimulation* s = BodySimulation();
      if (s) bcSimulationRemoveBodyRemovalCallback(s, &character->removalRecord);
    }
    _TBBody* lead = *bodyHandle;
    // The earlier callback is put back only if the character's is still installed; one that was
    // set in the meantime stays.
    if (lead && lead->contactCallback == Character_ContactCallback)
      lead->contactCallback = character->userContactCallback;
    bkHeapFree(character);
    character = nullptr;
    simFlags &= ~FSIMOBJ_CHARACTER;
    return;
  }
  if (character) return;
  // The record has to come zeroed: the flags are combined with |= below, and the ground and
  // platform pointers and the ground timer are not set here at all.
  auto* ch = static_cast<TFSimObjectCharacter*>(bkHeapCalloc(sizeof(TFSimObjectCharacter), 0, __FILE__, __LINE__, 0x2001));
  if (!ch) return;
  simFlags |= FSIMOBJ_CHARACTER;
  character = ch;
  // Counted in 60ths of a second, so the ground is remembered for about a third of a second after
  // contact is lost.
  ch->groundGraceFrames = 20;
  if (keepVertical & 1) ch->characterFlags |= FSIMCHAR_KEEPVERTICAL;
  if (glue & 1) ch->characterFlags |= FSIMCHAR_GLUE;
  if (inheritGround & 1) ch->characterFlags |= FSIMCHAR_INHERITGROUND;
  for (float* v : {ch->groundNormal, ch->groundPoint, ch->inputVelocity, ch->baseVelocity, ch->extraVelocity,
                   ch->rawInputVelocity, ch->groundPointVelocity, ch->platformOffset, ch->platformRotation})
    std::memcpy(v, kUnit, sizeof kUnit);
  ch->lerpRate = 0.3f;
  ch->baseDecay = 0.01f;
  ch->extraDecay = 0.01f;
  _TBBody* lead = *bodyHandle;
  if (lead) {
    // Saving the character's own callback as the user's would make Character_ContactCallback call
    // itself without end.
    ch->userContactCallback = lead->contactCallback == Character_ContactCallback ? nullptr : lead->contactCallback;
    lead->contactCallback = Character_ContactCallback;
  }
  ch->removalRecord.callback = Character_BodyRemovalCallback;
  ch->ownerNode = this;
  // A body that is in no simulation yet gets its record linked by fSwitchSimulation when it joins
  // one.
  if (lead && lead->simulation) bcSimulationAddBodyRemovalCallback(lead->simulation, &ch->removalRecord);
}

// Puts the contact callback back on a body that was made after the character was enabled. With
// resetGround the remembered ground and platform are dropped too, so the character starts as if in
// the air.
void CFWorldNodeSimulationObject::rearmCharacter(int resetGround) {
  if (!character) return;
  if (*bodyHandle) (*bodyHandle)->contactCallback = Character_ContactCallback;
  if (!resetGround) return;
  character->groundTimer = 0;
  character->groundBody = nullptr;
  character->platformBody = nullptr;
  character->characterFlags &= ~FSIMCHAR_RIDING;
}

void CFWorldNodeSimulationObject::Character_CalculateInputVelocity() {
  // characterPostUpdate repeats this copy every time, so a lasting change of input has to go into
  // rawInputVelocity; a value written to inputVelocity alone is overwritten.
  if (character) std::memcpy(character->inputVelocity, character->rawInputVelocity, sizeof character->inputVelocity);
}

void CFWorldNodeSimulationObject::Character_SetInputVelocity(const float* v, int immediate) {
  if (!character) return;
  std::memcpy(character->rawInputVelocity, v, sizeof character->rawInputVelocity);
  Character_CalculateInputVelocity();
  if (immediate) Character_LerpToTargetVelocity(1);
}

void CFWorldNodeSimulationObject::Character_SetBaseVelocity(const float* v, int immediate, float decay) {
  if (!character) return;
  std::memcpy(character->baseVelocity, v, sizeof character->baseVelocity);
  // The decay is the share lost per 60th of a second, and 0 keeps the velocity. The base velocity
  // decays only while there is no ground body, the extra velocity on the ground as well.
  character->baseDecay = decay;
  if (immediate) Character_LerpToTargetVelocity(1);
}

void CFWorldNodeSimulationObject::Character_SetExtraVelocity(const float* v, int immediate, float decay) {
  if (!character) return;
  std::memcpy(character->extraVelocity, v, sizeof character->extraVelocity);
  character->extraDecay = decay;
  if (immediate) Character_LerpToTargetVelocity(1);
}

// Steers the lead body towards the sum of input, base and extra velocity, either at once or by a
// fraction that depends on the frame time.
void CFWorldNodeSimulationObject::Character_LerpToTargetVelocity(int immediate) {
  _TBBody* lead = *bodyHandle;
  if (!character || !lead) return;
  TFSimObjectCharacter* ch = character;
  float target[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  for (int k = 0; k < 3; ++k) target[k] = ch->inputVelocity[k] + (ch->baseVelocity[k] + ch->extraVelocity[k]);
  const bool keepVertical = (ch->characterFlags & FSIMCHAR_KEEPVERTICAL) != 0;
  if (immediate) {
    if (keepVertical) {
      float v[4];
      bcBodyGetVelocity(lead, v, BBODYAXES_WORLD);
      // Only x and z are replaced, so the vertical speed from a fall or a jump survives the
      // immediate change.
      v[0] = target[0];
      v[2] = target[2];
      bcBodySetVelocity(lead, v, BBODYAXES_WORLD);
    } else {
      bcBodySetVelocity(lead, target, BBODYAXES_WORLD);
    }
    return;
  }
  // Makes the approach independent of the frame rate. With a rate of 0.3, one 60th covers 0.3 of
  // the way; two 60ths in one frame cover 1 - 0.7 * 0.7 = 0.51, the same as two single steps.
  const float fraction = 1.0f - std::pow(1.0f - ch->lerpRate, CFSystem::deltaT60ths);
  bcBodyLerpToVelocity(lead, target, fraction, keepVertical ? 1 : 0);
}

void CFWorldNodeSimulationObject::Character_SetVelocity(const float* v, int addBaseAndExtra, int setBase) {
  _TBBody* lead = *bodyHandle;
  if (!character || !lead) return;
  TFSimObjectCharacter* ch = character;
  float w[4] = {v[0], v[1], v[2], 1.0f};
  if (addBaseAndExtra)
    for (int k = 0; k < 3; ++k) w[k] = v[k] + ch->baseVelocity[k] + ch->extraVelocity[k];
  bcBodySetVelocity(lead, w, BBODYAXES_WORLD);
  if (setBase) std::memcpy(ch->baseVelocity, w, sizeof w);
  // The caller's own vertical speed decides, before base and extra are added: above 1 it counts as
  // a jump. The pending flag suspends the glue in characterPostUpdate, which would otherwise
  // cancel the take-off, and the body's present contacts are dropped. Character_ContactCallback
  // clears the flag on landing.
  if (v[1] > 1.0f) {
    ch->characterFlags |= FSIMCHAR_JUMPPENDING;
    if (lead->simulation) bcSimulationRemoveBodyContacts(lead->simulation, lead);
  }
}

// Returns 0 to refuse the contact and 1 to accept it. The user callbacks are asked before the
// landing test, so a contact they refuse cannot end a jump.
int CFWorldNodeSimulationObject::Character_ContactCallback(_TBSimulation* sim, _TBBody* self, _TBBody* other,
                                                           _TBSimulationContact* first, int count) {
  CFWorldNodeSimulationObject* n = nodeOf(self);
  TFSimObjectCharacter* ch = n ? n->character : nullptr;
  if (!ch) return 1;
  if (ch->userContactCallback && !ch->userContactCallback(sim, self, other, first, count)) return 0;
  // When both bodies are characters, the other one's user callback is asked as well, with the
  // bodies swapped. If both share the same function it is not called a second time.
  if (other && other->contactCallback == Character_ContactCallback) {
    CFWorldNodeSimulationObject* m = nodeOf(other);
    TFSimObjectCharacter* mc = m ? m->character : nullptr;
    if (mc && mc->userContactCallback && mc->userContactCallback != ch->userContactCallback &&
        !mc->userContactCallback(sim, other, self, first, count))
      return 0;
  }
  if ((ch->characterFlags & FSIMCHAR_JUMPPENDING) && first) {
    _TBSimulationContact* c = first;
    for (int i = 0; i < count && c; ++i, c = c->next) {
      // The normal is negated when the character is body B, so that it points from the ground to
      // the character in both cases. Above 0.5 the surface is less than 60 degrees from level: a
      // 45 degree slope gives about 0.71 and ends the jump, while a 70 degree one gives about 0.34
      // and leaves it pending.
      const float y = c->bodyA == self ? c->collision.normal[1] : -c->collision.normal[1];
      if (y > 0.5f) {
        ch->characterFlags &= ~FSIMCHAR_JUMPPENDING;
        bSimulationSimpleContactResponse(sim, c, 1.0f);
        break;
      }
      // The list may be a ring or end in null; this test ends the walk on a ring even if count is
      // larger than the ring.
      if (c->next == first) break;
    }
  }
  return 1;
}

void CFWorldNodeSimulationObject::Character_BodyRemovalCallback(_TBSimulation* sim, _TBBody* removed,
                                                                _TBBodyRemovalCallbackInfo* record) {
  // The callback receives only the record, which is embedded in the character, so stepping back by
  // its offset yields the character itself.
  auto* ch = reinterpret_cast<TFSimObjectCharacter*>(reinterpret_cast<uint8_t*>(record) -
                                                     offsetof(TFSimObjectCharacter, removalRecord));
  CFWorldNodeSimulationObject* n = ch->ownerNode;
  if (!n || !n->body) return;
  // During the grace frames groundBody can name a body that is no longer touched, so a removal has
  // to be matched against it and not against the current contact.
  if (removed == ch->groundBody) {
    ch->groundTimer = 0;
    ch->groundBody = nullptr;
    ch->platformBody = nullptr;
  }
  // Once the character's own body leaves, the record leaves that simulation's ring as well;
  // fSwitchSimulation links it again when it finds next null.
  if (removed == *n->bodyHandle) bcSimulationRemoveBodyRemovalCallback(sim, record);
}

// Steers first, then decays the velocities, so the values just set act in full for one update. The
// glue follows because it corrects the velocity that the steering left on the body, and the ride
// comes last.
void CFWorldNodeSimulationObject::characterPostUpdate() {
  _TBBody* lead = *bodyHandle;
  if (!lead || !lead->simulation) return;
  TFSimObjectCharacter* ch = character;
  Character_CalculateInputVelocity();
  float moving = 0.0f;
  for (int k = 0; k < 3; ++k) {
    // The base velocity is left out: a character carried along by its ground still counts as
    // standing. The limit is a squared speed, so 0.01 means a speed of 0.1.
    const float m = ch->inputVelocity[k] + ch->extraVelocity[k];
    moving += m * m;
  }
  ch->characterFlags = moving > 0.01f ? ch->characterFlags | FSIMCHAR_MOVING : ch->characterFlags & ~FSIMCHAR_MOVING;
  Character_LerpToTargetVelocity(0);
  const float dt = CFSystem::deltaT60ths;
  // With a decay of 0.01 the base velocity keeps 0.99 of itself per 60th, which leaves about 0.55
  // after a second in the air.
  if (!ch->groundBody && ch->baseDecay != 0.0f) {
    const float f = std::pow(1.0f - ch->baseDecay, dt);
    for (int k = 0; k < 3; ++k) ch->baseVelocity[k] *= f;
  }
  if (ch->extraDecay != 0.0f) {
    const float f = std::pow(1.0f - ch->extraDecay, dt);
    for (int k = 0; k < 3; ++k) ch->extraVelocity[k] *= f;
  }
  if ((ch->characterFlags & FSIMCHAR_GLUE) && !(ch->characterFlags & FSIMCHAR_JUMPPENDING)) {
    float d = 0.0f;
    for (int k = 0; k < 3; ++k) d += ch->groundNormal[k] * lead->velocity[k];
    // Removes the part of the velocity that leads away from the ground: with normal (0, 1, 0), a
    // velocity of (3, 2, 0) becomes (3, 0, 0). Movement into the ground is left alone, and before
    // the first contact the normal is zero, so nothing happens.
    if (d > 0.001f)
      for (int k = 0; k < 3; ++k) lead->velocity[k] -= d * ch->groundNormal[k];
  }
  if (!ch->platformBody) {
    ch->characterFlags &= ~FSIMCHAR_RIDING;
  } else if (ch->characterFlags & FSIMCHAR_RIDING) {
    _TBBody* p = ch->platformBody;
    float q[4];
    bmVanillaQuatMultiply(q, ch->platformRotation, p->orientation);
    bcBodySetOrientation(lead, q, BBODYPOS_ORIGIN);
    float at[4];
    rotate(at, p->rotation, ch->platformOffset);
    for (int k = 0; k < 3; ++k) at[k] += p->position[k];
    float origin[4];
    bcBodyGetPosition(lead, origin, BBODYPOS_ORIGIN);
    // Only x and z follow the platform; the height stays the body's own, as the simulation left
    // it.
    origin[0] = at[0];
    origin[2] = at[2];
    bcBodyEnable(lead, 0);
    bBodySetPosition(lead, origin, BBODYPOS_ORIGIN, 0);
    if (lead->simulation) bSimUpdateBodyContacts(lead->simulation, lead);
  }
}

// Reads the result of the step: takes over the ground contact if there is one, otherwise lets the
// remembered ground run out.
void CFWorldNodeSimulationObject::characterPostSimulation() {
  _TBBody* lead = *bodyHandle;
  if (!lead) return;
  TFSimObjectCharacter* ch = character;
  _TBSimulationContact* gc = lead->groundContact;
  if (gc) {
    // The lead body can be on either side of the contact. The ground is the other side, and the
    // normal is turned so that it points from the ground to the character.
    if (gc->bodyA == lead) {
      ch->groundBody = gc->bodyB;
      std::memcpy(ch->groundNormal, gc->collision.normal, sizeof ch->groundNormal);
      ch->groundMaterial = materialOf(gc, true);
    } else {
      ch->groundBody = gc->bodyA;
      for (int k = 0; k < 3; ++k) ch->groundNormal[k] = -gc->collision.normal[k];
      ch->groundNormal[3] = gc->collision.normal[3];
      ch->groundMaterial = materialOf(gc, false);
    }
    std::memcpy(ch->groundPoint, gc->collision.point, sizeof ch->groundPoint);
    ch->platformBody = ch->groundBody;
    const bool support = (gc->flags & 0x2000) != 0;
    ch->characterFlags = support ? ch->characterFlags | FSIMCHAR_MOVINGSUPPORT : ch->characterFlags & ~FSIMCHAR_MOVINGSUPPORT;
    _TBBody* g = ch->groundBody;
    if (support && g) {
      float r[3];
      for (int k = 0; k < 3; ++k) r[k] = ch->groundPoint[k] - g->position[k];
      const float* w = g->angularVelocity;
      ch->groundPointVelocity[0] = g->velocity[0] + (r[1] * w[2] - r[2] * w[1]);
      ch->groundPointVelocity[1] = g->velocity[1] + (r[2] * w[0] - r[0] * w[2]);
      ch->groundPointVelocity[2] = g->velocity[2] + (r[0] * w[1] - r[1] * w[0]);
    } else {
      std::memcpy(ch->groundPointVelocity, kUnit, sizeof kUnit);
    }
    // Every update with a ground contact overwrites the base velocity, with zero when the contact
    // lacks the 0x2000 flag. With this option a value from Character_SetBaseVelocity therefore
    // lasts only until the next contact with the ground.
    if (ch->characterFlags & FSIMCHAR_INHERITGROUND)
      std::memcpy(ch->baseVelocity, ch->groundPointVelocity, sizeof ch->baseVelocity);
    // While riding, the stored pose stays fixed; taking it anew after each step would turn any
    // slip during the step into the new resting place.
    if (!(ch->characterFlags & FSIMCHAR_RIDING) && ch->platformBody) recordPlatform(ch, lead);
    if (ch->characterFlags & FSIMCHAR_MOVING) {
      ch->characterFlags &= ~FSIMCHAR_RIDING;
    } else {
      // The ride needs exactly one touched body. With a second one, such as a wall, the platform
      // would drag the character along it or into it.
      int bodies = 0;
      for (const _TBBodyContactSlot& slot : lead->contactSlots)
        if (slot.other) ++bodies;
      ch->characterFlags = bodies == 1 ? ch->characterFlags | FSIMCHAR_RIDING : ch->characterFlags & ~FSIMCHAR_RIDING;
    }
    ch->groundTimer = ch->groundGraceFrames;
    return;
  }
  if (ch->characterFlags & FSIMCHAR_MOVING) ch->characterFlags &= ~FSIMCHAR_RIDING;
  if (ch->groundTimer) {
    const float frames = CFSystem::deltaT60ths;
    // Limited before the conversion, because the timer is a byte and an oversized float has no
    // defined int value. A frame of 2.9 takes off 2, so 20 becomes 18.
    const int n = frames >= 255.0f ? 255 : frames > 0.0f ? int(frames) : 0;
    if (n >= ch->groundTimer) {
      ch->groundTimer = 0;
      ch->groundBody = nullptr;
    } else {
      ch->groundTimer = uint8_t(ch->groundTimer - n);
    }
  }
}

// Called after the node has moved the body, to bring the ride into line with the new pose. Without
// it characterPostUpdate would pull a riding character back to the old one.
void CFWorldNodeSimulationObject::characterUpdatePosition(int positionChanged, int rotationChanged,
                                                           float squaredDistance) {
  _TBBody* lead = *bodyHandle;
  if (!lead) return;
  TFSimObjectCharacter* ch = character;
  if (rotationChanged && ch->platformBody) {
    float inverse[4];
    conjugate(inverse, ch->platformBody->orientation);
    bmVanillaQuatMultiply(ch->platformRotation, lead->orientation, inverse);
  }
  if (!positionChanged) return;
  const bool teleported = currentTransform && (currentTransform->flags & FTRANSFORM_TELEPORTED);
  // A move of more than 10 units (100 squared) counts as leaving the ground, as does a teleport.
  // The -1 passed by ExcludeFromSimulation does not trigger the distance test.
  if (!lead->groundContact || teleported || squaredDistance > 100.0f) {
    ch->groundBody = nullptr;
    ch->platformBody = nullptr;
    ch->groundTimer = 0;
    ch->characterFlags &= ~FSIMCHAR_RIDING;
  } else if (ch->platformBody) {
    recordPlatform(ch, lead);
  }
}
