// The prop protocol shared by every game object: the type codes GetType
// answers (one table for the whole game) and the kinds of hit props send each
// other. A class's hit mask is a bit-reversed flag word: kind k passes when
// bit 31 - k is set.
#pragma once
#include <cstdint>

enum EQMVPropType : int32_t {
  QMVPROPTYPE_PROPBASE = 0,  // also game objects, characters and smart doors
  QMVPROPTYPE_MAINCHARACTER = 1,
  QMVPROPTYPE_PLATFORMENEMY = 2,
  QMVPROPTYPE_RAMMINGENEMY = 3,
  QMVPROPTYPE_DRIVINGOPPONENT = 4,
  QMVPROPTYPE_FLYINGENEMY = 5,  // spline and hover
  QMVPROPTYPE_PROJECTILE = 6,
  QMVPROPTYPE_PICKUP = 7,
  QMVPROPTYPE_DRIVINGSPEEDUPPAD = 8,
  QMVPROPTYPE_GIANTSNIVVETBOSS = 9,
  QMVPROPTYPE_NPC = 10,  // extras and the spline dumrel
  QMVPROPTYPE_OBJECTMOVER = 11,
  QMVPROPTYPE_MOTIONCONTROLLEDOBJECT = 12,
  QMVPROPTYPE_SCENIC = 13,
  QMVPROPTYPE_REACTIVEOBJECT = 14,
  QMVPROPTYPE_INTERACTIVEOBJECT = 15,
  QMVPROPTYPE_INTERACTIVEBUTTON = 16,
  QMVPROPTYPE_CRUMBLINGPLATFORM = 17,
  QMVPROPTYPE_INTERACTIVEBOUNCEPEG = 18,
  QMVPROPTYPE_INTERACTIVESAVEPOINT = 19,
};

enum EQMVHitType : int32_t {
  QMVHIT_ATTACK = 0,  // the player's attack; the only kind a save point takes
  QMVHIT_BOUNCE = 1,  // with 2, the kinds that press bounce buttons and sink bounce pegs
  QMVHIT_BOUNCEHARD = 2,
  QMVHIT_SPRINT = 4,  // the sprinting player's impact
  QMVHIT_CAR = 5,     // contact of the player's car
  QMVHIT_BLOW = 6,    // the player's blow; charges blowable objects
  QMVHIT_CONTACT = 9,  // body contact
  QMVHIT_DAMAGE = 14,  // hazards: damage by the amount
  QMVHIT_SHOCK = 16,   // a pylon's arc, with its two ends
  QMVHIT_TRIP = 17,
  QMVHIT_NET = 20,
};

/// Whether a hit mask (a flag word as stored, bit-reversed) lets a hit of that kind through.
constexpr bool gHitMaskPasses(uint32_t mask, EQMVHitType kind) {
  return kind >= 0 && kind < 32 && (mask & (0x80000000u >> kind)) != 0;
}
