/*
 * Keeps at most one sprite per node in step with the node's transform, visibility and fade.
 * AddSprite is tried when the resource clients are registered and again from Update until it
 * succeeds, because it needs a manager, a loaded texture and a transform. A ShowNode call that
 * comes before the sprite survives only in the node's shown flag, which AddSprite applies on
 * creation. StartFade sets the fade's state, Update advances it and Alpha turns it into a value
 * from 0 to 127.
 */
#include "game/props/CRefPointSprite.h"

#include "framework/CFResourceClient.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/effects/CSpriteManager.h"
#include "game/entityclasses/levelitems/CECRefPointSpriteClasses.h"
#include "kernel/random.h"

CRefPointSprite::CRefPointSprite() : startFrame(bkRandomDraw() % 100) {
  SetPollingFlags(FPOLL_SECTORLOADING, FPOLL_SECTORLOADING);
}

CRefPointSprite::~CRefPointSprite() { delete sprite; }

const TECRefPointSpriteParameters* CRefPointSprite::SpriteSettings() const {
  return fRefPointSpriteSettings(entityClass);
}

void CRefPointSprite::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeRefPoint::PostLoadFixup(world, pass);
  if (pass != fFirstFixupPassNumber) return;
  SetPollingFlags(FPOLL_UPDATE, FPOLL_UPDATE);
  nodeFlags = (nodeFlags & ~FNODE_SHOWN) | ((nodeFlags & FNODE_ENABLED) ? FNODE_SHOWN : 0u);
}

void CRefPointSprite::RegisterResourceClients(CFMode_World* world, unsigned int packageA, unsigned int packageB) {
  CFWorldNodeRefPoint::RegisterResourceClients(world, packageA, packageB);
  AddSprite();
}

int CRefPointSprite::AddSprite() {
  if (sprite) return 1;
  CSpriteManager* manager = gSpriteManager();
  const TECRefPointSpriteParameters* s = SpriteSettings();
  CFResourceClient* texture = s ? s->texture.client : nullptr;
  // A result of 0 leaves sprite null, which is what makes Update try again next frame.
  if (!manager || !texture || !(texture->flags & FRESCLIENT_LOADED) || !currentTransform) return 0;
  sprite = manager->AddSprite(texture, s->blendMode, currentTransform->position, s->size, s->size, 0.0f, 0, 0, 127,
                              127, 127, REFPOINTSPRITE_FULL_ALPHA, 0.0f, s->frameCount, s->columns, s->cellSize,
                              s->animationRate, startFrame, s->depthWrite, room);
  if (!sprite) return 0;
  sprite->ownerSlot = &sprite;
  // Read before the Hide below, which takes the sprite out of its list.
  spriteList = sprite->OwningList();
  if (fadeOn) sprite->alpha = uint8_t(Alpha());
  // A node hidden before its sprite came shows nothing until it is shown.
  if (!(nodeFlags & FNODE_SHOWN)) sprite->Hide();
  return 1;
}

void CRefPointSprite::Update() {
  CFWorldNodeRefPoint::Update();
  if (!sprite) AddSprite();
  if (!sprite) return;
  // A node may change its transform after the sprite came: the sprite follows the current one.
  if (currentTransform) sprite->position = currentTransform->position;
  // The fade's clock runs only while there is a sprite, so a fade started earlier waits for it
  // instead of running out unseen.
  if (!fadeOn) return;
  fadeTime += CFSystem::deltaTSeconds;
  sprite->alpha = uint8_t(Alpha());
  if (sprite->alpha >= REFPOINTSPRITE_FULL_ALPHA) {
    fadeOn = 0;
    fadeDuration = 0.0f;
  }
}

void CRefPointSprite::ShowNode(int show) {
  CFWorldNodeRefPoint::ShowNode(show);
  if (!sprite || !spriteList) return;
  if (show & 1)
    sprite->Show();
  else
    sprite->Hide();
}

void CRefPointSprite::SectorLoaded() {
  if (sprite && spriteList && (nodeFlags & FNODE_ENABLED)) sprite->Show();
}

void CRefPointSprite::SectorUnloaded() {
  if (sprite && spriteList && (nodeFlags & FNODE_ENABLED)) sprite->Hide();
}

void CRefPointSprite::StartFade(int on, float time, float duration) {
  fadeOn = on;
  fadeTime = time;
  fadeDuration = duration;
  if (sprite) sprite->alpha = uint8_t(Alpha());
}

int32_t CRefPointSprite::Alpha() const {
  // A zero duration gives full alpha here, which also keeps it out of the division below.
  if (!fadeOn || fadeDuration <= 0.0f || fadeTime >= fadeDuration) return REFPOINTSPRITE_FULL_ALPHA;
  if (fadeTime <= 0.0f) return 0;
  // Truncated, not rounded: 0.25 s into a 0.5 s fade gives 127 * 0.25 / 0.5 = 63.5, so 63.
  const int32_t a = static_cast<int32_t>(float(REFPOINTSPRITE_FULL_ALPHA) * fadeTime / fadeDuration);
  return a > REFPOINTSPRITE_FULL_ALPHA ? REFPOINTSPRITE_FULL_ALPHA : a;
}
