/*
 * Hangs pieces of armour on a patrolling enemy and lets them fly off again. Update works by two
 * flags: until attached is set it waits for an enabled parent with a free slot, then it copies the
 * parent's visibility, and once flying is set it applies gravity until the piece has dropped to
 * breakHeight. The enemy's armourPieces and armourCount are shared: a piece enters itself here,
 * while the enemy lowers the count before it calls BreakOff. PostLoadFixup has to find attachNode
 * first, as a zero one keeps the piece from attaching.
 */
#include "game/enemies/CPropMeleeEnemyArmour.h"

#include <cstring>

#include "actor/actorinstance.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/CGlobalData.h"
#include "game/core/GameNew.h"
#include "game/enemies/CPropPatrollingEnemy.h"
#include "game/entityclasses/props/CECEnemyClasses.h"
#include "kernel/crc.h"
#include "kernel/debug.h"

CFWorldNode* NodeFactory_CPropMeleeEnemyArmour() { return GAME_NEW CPropMeleeEnemyArmour(); }

float* CPropMeleeEnemyArmour::Velocity() const {
  CFTransform* t = currentTransform;
  return t && (t->flags & FTRANSFORM_MOVING) ? static_cast<CFMovingTransform*>(t)->motion[0] : nullptr;
}

CPropPatrollingEnemy* CPropMeleeEnemyArmour::Enemy() const {
  CPropPlatformEnemy* e = gPlatformEnemyOf(parent);
  return e && fPatrollingEnemySettings(e->CFWorldNode::entityClass) ? static_cast<CPropPatrollingEnemy*>(e) : nullptr;
}

void CPropMeleeEnemyArmour::PostLoadFixup(CFMode_World* w, int pass) {
  CPropGameObject::PostLoadFixup(w, pass);
  if (pass != fLastFixupPassNumber) return;
  if (TECMeleeEnemyArmourParameters* s = fMeleeEnemyArmourSettings(CFWorldNode::entityClass)) {
    // The last byte is forced to zero so that the CRC stops inside the array even when the name
    // fills it.
    s->attachBoneName[MELEEARMOUR_BONENAME_SIZE - 1] = 0;
    attachNode = bkStringLwrCRC(s->attachBoneName, 0);
  }
}

void CPropMeleeEnemyArmour::Update() {
  CPropPatrollingEnemy* enemy = Enemy();
  if (!attached) {
    if (!enemy || !(enemy->nodeFlags & FNODE_ENABLED)) return;
    const _TBActorInstance* instance = enemy->actorResource ? enemy->actorResource->instance : nullptr;
    if (enemy->armourCount < MELEE_ARMOUR_MAX && instance && attachNode &&
        baFindNodeByCRC(instance->nodes, attachNode)) {
      MakeAttachment(enemy, attachNode, MELEE_ARMOUR_ATTACH_FLAGS, nullptr);
      // armourCount is both the number worn and the next free slot: with 2 worn this piece goes
      // into slot 2 and the count becomes 3, after which a further piece fails the test above.
      enemy->armourPieces[enemy->armourCount++] = this;
      attached = 1;
      bkPrintf("CPropMeleeEnemyArmour: 0x%08X hangs on 0x%08X (piece %d)\n", nameCrc, enemy->nameCrc,
               int(enemy->armourCount));
    } else {
      attached = 0;
    }
    ShowNode((enemy->nodeFlags & FNODE_SHOWN) ? 1 : 0);
    if (!attached) return;
  }
  if (flying) {
    if (float* v = Velocity()) v[1] += g_globalData.m_fGravity * CFSystem::deltaT60ths;
    if (currentTransform && currentTransform->position[1] <= breakHeight) {
      if (nodeFlags & FNODE_ENABLED)
        bkPrintf("CPropMeleeEnemyArmour: 0x%08X gone at %.1f\n", nameCrc, double(currentTransform->position[1]));
      ShowNode(0);
      EnableNode(0);
    }
  } else if (enemy) {
    const bool enemyShown = (enemy->nodeFlags & FNODE_SHOWN) != 0;
    const bool shown = (nodeFlags & FNODE_SHOWN) != 0;
    if (enemyShown != shown) ShowNode(enemyShown ? 1 : 0);
  }
  CPropGameObject::Update();
}

void CPropMeleeEnemyArmour::PostUpdate() {
  // The position before the node's own motion step: the pending one is that plus the velocity, so the piece
  // moves by its velocity once a frame, not twice.
  float from[3] = {0.0f, 0.0f, 0.0f};
  if (currentTransform) std::memcpy(from, currentTransform->position, sizeof from);
  CPropGameObject::PostUpdate();
  const float* v = Velocity();
  if (!v || !currentTransform) return;
  CFTransform* next = nextTransform ? nextTransform : currentTransform;
  for (int k = 0; k < 3; ++k) next->position[k] = from[k] + v[k];
  next->flags |= FTRANSFORM_CHANGED;
}

void CPropMeleeEnemyArmour::BreakOff(float enemyHeight) {
  bkPrintf("CPropMeleeEnemyArmour: 0x%08X breaks off\n", nameCrc);
  BreakAttachment();
  // attached stays 1 during the flight, so Update goes on to the flying branch instead of hanging
  // the piece back on. The enemy's UserFunction2 clears both flags.
  flying = 1;
  breakHeight = enemyHeight;
  if (float* v = Velocity()) {
    v[0] = v[2] = 0.0f;
    v[1] = MELEE_ARMOUR_BREAK_SPEED;
  }
}
