#include "game/entityclasses/props/CECSpritePickup.h"

#include "kernel/crc.h"

void fInitSnoozeZPickup(CFEntityClass*, uint8_t* parameters) {
  auto* p = reinterpret_cast<TECSpritePickupParameters*>(parameters);
  p->sprite.texture.nameCrc = 0xE3C3FDA5u;
  p->sprite.blendMode = 0;
  p->sprite.size = 32.0f;
  // The Z's animation: 16 frames of a 4 x 4 grid, once a second, cells a quarter of the texture.
  p->sprite.frameCount = 16;
  p->sprite.columns = 4;
  p->sprite.animationRate = 60;
  p->sprite.cellSize = 0;
  p->sprite.depthWrite = 1;
  p->pickup.pickupType = 1;
  p->pickup.pickupValue = 1;
  p->pickup.spareSoundA = pickup_rows::kGenericSoundPackage;
  p->pickup.collectSound = bkConstStringLwrCRC("s_ge_z_pickup.wav");
}

void fInitSnoozeZSpawnable(CFEntityClass*, uint8_t* parameters) {
  reinterpret_cast<TECSpritePickupParameters*>(parameters)->pickup.spawnable = 1;
}

TECRefPointSpriteParameters* fRefPointSpriteSettings(CFEntityClass* c) {
  return pickup_rows::settingsOf<TECRefPointSpriteParameters>(c, FENTCLASS_REFPOINTSPRITE);
}
TECSpritePickupParameters* fSpritePickupSettings(CFEntityClass* c) {
  return pickup_rows::settingsOf<TECSpritePickupParameters>(c, FENTCLASS_SPRITEPICKUP);
}
