/*
 * Supplies the sprite family's defaults and repairs parsed values a sprite batch can't use. The
 * variants' init hooks overwrite the root's defaults, and the parse hook rebuilds those same
 * defaults in a scratch block when it has to put a value back.
 */
#include "game/entityclasses/levelitems/CECRefPointSpriteClasses.h"

#include "game/entityclasses/props/CECPickupValues.h"
#include "kernel/debug.h"
#include "world/values.h"

namespace {
TECRefPointSpriteParameters* spriteOf(uint8_t* parameters) {
  return reinterpret_cast<TECRefPointSpriteParameters*>(parameters);
}
}  // namespace

// Recurses to the root first, so each class's rows and then its init hook overwrite what its
// ancestors wrote.
void fEntityClassDefaults(const TFEntityClassDescriptor* d, CFEntityClass* instance, uint8_t* block) {
  if (!d) return;
  fEntityClassDefaults(d->parent, instance, block);
  fInitValues(block, d->values);
  if (d->hooks && d->hooks->init) d->hooks->init(instance, block);
}

int fParseRefPointSpriteClass(CFEntityClass* instance, uint8_t* parameters, CFWorldFileParser*) {
  TECRefPointSpriteParameters* s = spriteOf(parameters);
  if (s->frameCount <= REFPOINTSPRITE_MAX_FRAMES && s->columns != 0) return 0;
  const TFEntityClassDescriptor* d = static_cast<CECDescribedEntityClass*>(instance)->descriptor;
  alignas(8) uint8_t defaults[REFPOINTSPRITE_MAX_BLOCK] = {};
  // A block too big for the buffer falls back to the root sprite's defaults, 0 frames and 1
  // column. Otherwise an asteroid sprite read with 100 frames gets its own 7 back, and its columns
  // stay as read unless they are 0.
  fEntityClassDefaults(d->blockSize <= sizeof defaults ? d : &fRefPointSpriteDescriptor, instance, defaults);
  const TECRefPointSpriteParameters* fallback = spriteOf(defaults);
  if (s->frameCount > REFPOINTSPRITE_MAX_FRAMES) {
    bkPrintf("CECRefPointSprite: ERROR - \"%s\": frame count %d is above %d, the class's %d kept\n",
             instance->displayName, s->frameCount, REFPOINTSPRITE_MAX_FRAMES, fallback->frameCount);
    s->frameCount = fallback->frameCount;
  }
  if (s->columns == 0) {
    bkPrintf("CECRefPointSprite: ERROR - \"%s\": a frame grid of 0 columns, the class's %d kept\n",
             instance->displayName, fallback->columns);
    s->columns = fallback->columns;
  }
  return 1;
}

void fInitRefPointSpriteTestClass(CFEntityClass*, uint8_t* parameters) {
  TECRefPointSpriteParameters* s = spriteOf(parameters);
  // Fields not set here keep the root's defaults, such as the rate of 30.
  s->texture.nameCrc = 0xB9B1B412u;
  s->frameCount = 25;  // a 5 x 5 grid of 50-texel cells
  s->columns = 5;
  s->cellSize = 50;
}

void fInitRefPointSpriteAsteroidClass(CFEntityClass*, uint8_t* parameters) {
  TECRefPointSpriteParameters* s = spriteOf(parameters);
  s->texture.nameCrc = 0xE7A60E2Eu;
  s->frameCount = 7;  // four to a row, about 20 frames a second
  s->columns = 4;
  // 171 / 60 is 2.85 runs a second, times 7 frames just under 20.
  s->animationRate = 171;
  s->cellSize = 0;
}

TECRefPointSpriteParameters* fRefPointSpriteSettings(CFEntityClass* c) {
  return pickup_rows::settingsOf<TECRefPointSpriteParameters>(c, FENTCLASS_REFPOINTSPRITE);
}
