// The player against the giant boss it travels beside: within the boss's
// reach (320 across, from 345 below its feet to 1155 above) the player dies,
// unless the boss's contact node asks for a push or the boss is attacking.
#include "actor/actorinstance.h"
#include "framework/CFActorResource.h"
#include "game/core/CGameMode_ScreenFade.h"
#include "game/core/CGameProgress.h"
#include "game/core/CGlobalData.h"
#include "game/enemies/CPropGiantSnivvetBoss.h"
#include "game/enemies/CPropRoofTopSnivvet.h"
#include "game/entityclasses/props/CECBossLevelClasses.h"
#include "game/player/CPropMainCharacter.h"
#include "kernel/crc.h"

namespace {
constexpr float kReachSquared = 102400.0f;  // 320 across
constexpr float kBelow = -345.0f;
constexpr float kAbove = 1155.0f;
constexpr uint32_t kPushFlag = 0x20000000u;
}  // namespace

// The first calls only look for the boss's "bottom_bun_control" node and return without testing
// contact. Once found, the node stays cached in bossContactNode and each later call runs the test
// below.
void CPropMainCharacter::BossContactCheck() {
  CPropGiantSnivvetBoss* boss = gCurrentGiantSnivvetBoss();
  if (!bossContactNode) {
    const CFActorResource* a = boss ? boss->ActorResource() : nullptr;
    _TBActorInstance* instance = a ? a->instance : nullptr;
    if (instance && instance->nodes) bossContactNode = baFindNodeByCRC(instance->nodes, bkStringCRC("bottom_bun_control", 0));
    return;
  }
  // Cleared on each tested call, so a push lasts only while its conditions hold. The early returns
  // below leave it at 0.
  bossContact = 0;
  const CGameMode_ScreenFade* fade = g_globalData.m_pxScreenFade;
  if (stateSystem.currentState == &states.Death || (fade && fade->m_fLevel > 0.0f) || !boss) return;
  if (!boss->currentTransform || !currentTransform) return;
  const float* b = boss->currentTransform->position;
  const float* p = currentTransform->position;
  const float dx = p[0] - b[0], dz = p[2] - b[2], dy = p[1] - b[1];
  // Height is the player's minus the boss's. With dx 200 and dz 240 the sum is 97600, inside
  // 102400; with both at 240 it is 115200, outside. The negated tests also reject NaN.
  if (!(dx * dx + dz * dz < kReachSquared) || !(dy > kBelow && dy < kAbove)) return;
  const TECGiantSnivvetBossParameters* s = boss->Settings();
  const CFWorldNode* pushNode = s ? s->reservedNode80.node : nullptr;
  const CPropRoofTopSnivvet* rooftop = gRoofTopSnivvetOf(boss);
  const float attackTimer = rooftop ? rooftop->attackTimer : 0.0f;
  if ((pushNode && (pushNode->nodeFlags & kPushFlag)) || attackTimer > 0.0f) {
    bossContact = 1;
    return;
  }
  // The cheat spares only the health point; the change to Death follows either way.
  if (!(g_globalData.m_pxGameProgress && g_globalData.m_pxGameProgress->m_bNoDamageCheat)) health -= 1.0f;
  stateSystem.changeParameter = 0;
  stateSystem.ChangeToState(&states.Death);
}
