#include "game/hud/pausemenu/PauseMenuBubbles.h"

#include <cstring>

#include "display/view.h"
#include "framework/CFCameraContext.h"
#include "framework/CFTransform.h"
#include "game/core/CGameMode_ResidentData.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/effects/UtilEffects.h"
#include "game/entityclasses/effects/CECQLParticleSystemClasses.h"
#include "game/hud/pausemenu/CGameMode_PauseMenu.h"
#include "nodes/CFWorldNodeOverlay.h"
#include "nodes/CFWorldNodeParticleSystem.h"
#include "world/CFEntityClass.h"

namespace {

// The camera's axes in the world, rows of the view's orientation.
const float* cameraUp() { return bViewInfo.cameraOrientation[1]; }
const float* cameraForward() { return bViewInfo.cameraOrientation[2]; }

// The point the opening and closing bubbles rise from: ahead of the camera and a little below it.
void transitionPoint(float* out) {
  const float* up = cameraUp();
  const float* forward = cameraForward();
  for (int c = 0; c < 3; ++c)
    out[c] = bViewInfo.position[c] + forward[c] * CGameMode_PauseMenu::PAUSE_MENU_TRANSITION_BUBBLE_DIST_Z +
             up[c] * CGameMode_PauseMenu::PAUSE_MENU_TRANSITION_BUBBLE_DIST_Y;
  out[3] = 1.0f;
}

void switchOnAt(CFWorldNode* emitter, const float* position) {
  UtilSwitchOnEffectRecursive(emitter, position, nullptr, 0, 0, nullptr, 0, nullptr, 0, 0, 0);
}

// A game particle system's bubbles follow the emitter while the flag is set (the menu closed, the emitter kept
// in front of the moving view) and are left where they rise while it is clear.
void followEmitter(CFWorldNode* emitter, bool follow) {
  if (TECQLParticleValues* q = fQLParticleValues(emitter->entityClass)) q->stayAtEmitter = follow ? 1 : 0;
}

CGameMode_PauseMenu* pauseMenu() { return static_cast<CGameMode_PauseMenu*>(g_globalData.m_pxPauseMenu); }

}  // namespace

CFWorldNodeParticleSystem* gPauseBubbleEmitter(CFWorldNode* emitter) {
  auto* system = dynamic_cast<CFWorldNodeParticleSystem*>(emitter);
  return system && system->Parameters() ? system : nullptr;
}

TECDefaultParticleSystemParameters* gPauseBubbleValues(CFWorldNodeParticleSystem* system) {
  if (!system || !system->Parameters()) return nullptr;
  return reinterpret_cast<TECDefaultParticleSystemParameters*>(
      static_cast<CECDescribedEntityClass*>(system->currentParameters)->Parameters());
}

void gPauseBubblesRise(TECDefaultParticleSystemParameters* values, const float* up) {
  if (!values) return;
  for (int c = 0; c < 3; ++c) values->acceleration[c] = up[c] * PAUSE_BUBBLE_RISE;
}

int gPauseBubblesDead(const CFWorldNodeParticleSystem* system) {
  int dead = 0;
  for (int i = 0; system->particles && i < system->particleCount; ++i)
    if (!(system->particles[i].life > 0.0f)) ++dead;
  return dead;
}

void gPauseMenuBurstBubbles(CFWorldNodeOverlay* bubble) {
  CGameMode_PauseMenu* menu = pauseMenu();
  CFWorldNode* emitter = menu ? menu->m_pxBubbleSpawn : nullptr;
  if (!emitter || !bubble) return;
  // The bubble's centre on the screen, the mean of its four corners.
  bubble->RecalculateObjectMatrix();
  const float cx = (0.5f - bubble->anchorX) * bubble->width, cy = (0.5f - bubble->anchorY) * bubble->height;
  const float(&m)[4][4] = bubble->objectMatrix;
  const float x = cx * m[0][0] + cy * m[1][0] + m[3][0];
  const float y = cx * m[0][1] + cy * m[1][1] + m[3][1];
  // Unprojected through the camera's projection: the point on that ray at the burst's distance.
  bdSetProjectionMode(BDPROJECTION_PERSPECTIVE, 0);
  float position[4];
  bdScreenToWorldPointOffset(x, y, PAUSE_BUBBLE_DIST - bViewInfo.nearClip, position, BSCREENTOWORLD_DISTANCE);
  if (TECDefaultParticleSystemParameters* p = gPauseBubbleValues(gPauseBubbleEmitter(emitter))) {
    p->emitCount = int32_t(float(p->maxParticles) * 0.125f);
    gPauseBubblesRise(p, cameraUp());
  }
  followEmitter(emitter, false);
  switchOnAt(emitter, position);
}

void CGameMode_PauseMenu::findEffects() {
  m_pxBubbleSpawn = FindNode("Bubble Spawn", nullptr, 0);
  m_pxVolumetricParticles = FindNode("Volumetric Particles", nullptr, 0);
  if (m_pxVolumetricParticles) UtilSwitchEffectsRecursive(m_pxVolumetricParticles, true);
}

void CGameMode_PauseMenu::stopVolumetricParticles() {
  if (!m_pxVolumetricParticles) return;
  UtilSwitchEffectsRecursive(m_pxVolumetricParticles, false);
  m_pxVolumetricParticles->ShowNode(0);
  m_pxVolumetricParticles->EnableNode(0);
}

void CGameMode_PauseMenu::StartBubbles() {
  if (!m_pxBubbleSpawn) return;
  // The bubbles rise in front of the level's camera: the pause world has none of its own.
  CGameMode_World* level = g_globalData.m_pxCurrentWorld;
  if (level && level->cameraContext) level->cameraContext->SetupView();
  float position[4];
  transitionPoint(position);
  CFWorldNodeParticleSystem* system = gPauseBubbleEmitter(m_pxBubbleSpawn);
  if (TECDefaultParticleSystemParameters* p = gPauseBubbleValues(system)) {
    p->emitCount = int32_t(float(p->maxParticles) * 0.5f);
    gPauseBubblesRise(p, cameraUp());
    // Too few free slots for a whole emission: the old bubbles go at once.
    if (float(gPauseBubblesDead(system)) < 0.75f * float(p->emitCount)) system->Reset();
  }
  followEmitter(m_pxBubbleSpawn, !m_boActive);
  switchOnAt(m_pxBubbleSpawn, position);
}

void CGameMode_PauseMenu::RenderNodes() {
  if (CGameMode_ResidentData* resident = g_globalData.m_pxResidentData) resident->ApplyDisplayEffectsOnce();
  // Closed, the last bubbles keep rising from the same place in front of the view as it moves.
  if (!m_boActive && m_pxBubbleSpawn && (m_pxBubbleSpawn->nodeFlags & FNODE_ENABLED)) {
    float position[4];
    transitionPoint(position);
    if (CFTransform* t = m_pxBubbleSpawn->currentTransform) std::memcpy(t->position, position, sizeof t->position);
    if (CFWorldNodeParticleSystem* system = gPauseBubbleEmitter(m_pxBubbleSpawn)) {
      std::memcpy(system->previousEmitterPosition, position, sizeof position);
      gPauseBubblesRise(gPauseBubbleValues(system), cameraUp());
    }
  }
  CGameMode_WorldBase::RenderNodes();
}
