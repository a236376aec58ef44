#include "game/props/CPropLeafPile.h"

#include "framework/CFTransform.h"
#include "game/core/CGlobalData.h"
#include "game/core/GameNew.h"
#include "game/effects/CFallingLeaves.h"
#include "game/effects/CLeafManager.h"
#include "game/entityclasses/props/CECDoorClasses.h"

namespace {
// How far beyond its radius a pile reaches for the player, in the horizontal plane.
constexpr float kReach = 500.0f;
}  // namespace

CFWorldNode* NodeFactory_CPropLeafPile() { return GAME_NEW CPropLeafPile(); }

CPropLeafPile::~CPropLeafPile() {
  // The manager would otherwise clear this pile's slot through the address it keeps, after the pile has gone.
  if (CLeafManager* leaves = gLeafManager()) leaves->ForgetOwner(this);
}

void CPropLeafPile::Update() {
  CPropBase::Update();
  if (m_pLeafEffect) return;
  const CFWorldNode* player = g_globalData.m_apxPlayers[0];
  const TECLeafPileParameters* s = fLeafPileSettings(CFWorldNode::entityClass);
  CLeafManager* leaves = gLeafManager();
  if (!player || !player->currentTransform || !currentTransform || !s || !leaves) return;
  const float* p = player->currentTransform->position;
  const float* at = currentTransform->position;
  if (p[1] - at[1] >= boundsMax[1] - boundsMin[1]) return;
  const float dx = p[0] - at[0], dz = p[2] - at[2];
  const float reach = kReach + s->pileRadius;
  if (dx * dx + dz * dz >= reach * reach) return;
  m_pLeafEffect = leaves->AssignLeafPile(s->pileType, this, &m_pLeafEffect, s->pileRadius);
}
