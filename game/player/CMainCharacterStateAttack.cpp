#include "game/player/CMainCharacterStateAttack.h"

#include <cmath>

#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/player/CPropMainCharacter.h"
#include "world/CFWorldSector.h"

namespace {
constexpr int kMaxTargets = 64;

/// The props of a sector's simulation-object ring within reach of `at` and in front along `forward`.
void gatherAhead(CFWorldSector* sector, const CPropMainCharacter* self, const float* at, const float* forward,
                 CPropBase** out, int* count) {
  CFWorldNode* head = sector ? sector->typeRings[FNODETYPE_SIMULATIONOBJECT] : nullptr;
  CFWorldNode* node = head;
  while (node && *count < kMaxTargets) {
    CPropBase* prop = gPropBaseOf(node);
    if (prop && prop != self && prop->currentTransform) {
      float d[3];
      for (int k = 0; k < 3; ++k) d[k] = prop->currentTransform->position[k] - at[k];
      const float d2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
      if (d2 < MAINCHARACTER_ATTACK_REACH * MAINCHARACTER_ATTACK_REACH && d[0] * forward[0] + d[2] * forward[2] >= 0.0f)
        out[(*count)++] = prop;
    }
    node = node->nextOfType;
    if (node == head) break;
  }
}
}  // namespace

void CMainCharacterStateAttack::GainFocus() {
  timer = 0.0f;
  HitObjectsAhead();
}

int CMainCharacterStateAttack::HitObjectsAhead() {
  CPropMainCharacter* p = Player();
  CGameMode_World* world = g_globalData.m_pxCurrentWorld;
  if (!world || !p->currentTransform) return 0;
  float forward[4];
  p->facingDirection(forward);
  const float* at = p->currentTransform->position;
  // Gathered first: a hit may show, hide or move nodes between rings.
  CPropBase* targets[kMaxTargets];
  int count = 0;
  for (int i = 0; i < world->sectorCount && world->sectorTable; ++i)
    gatherAhead(world->sectorTable[i], p, at, forward, targets, &count);
  if (world->globalSector) {
    bool listed = false;
    for (int i = 0; i < world->sectorCount && world->sectorTable; ++i) listed |= world->sectorTable[i] == world->globalSector;
    if (!listed) gatherAhead(world->globalSector, p, at, forward, targets, &count);
  }
  for (int i = 0; i < count; ++i) {
    float point[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    for (int k = 0; k < 3; ++k) point[k] = targets[i]->currentTransform->position[k];
    targets[i]->Hit(QMVHIT_ATTACK, p, forward, point, 0.0f);
  }
  return count;
}

void CMainCharacterStateAttack::Update() {
  CPropMainCharacter* p = Player();
  p->CommonMovement();
  timer += CFSystem::deltaTSeconds;
  if (timer >= MAINCHARACTER_ATTACK_TIME) States()->ChangeToState(&p->states.Move);
}
