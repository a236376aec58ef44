// The actions on the non-player characters. A node that is not of the kind an
// action names, or none, leaves it doing nothing.
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/enemies/CPropNPCExtra.h"
#include "game/enemies/CPropSplineDumrelNPC.h"
#include "game/player/CPropMainCharacter.h"
#include "game/script/actions/fNPCActionVerbs.h"
#include "world/CFActionListEntry.h"
#include "world/fVerbFactories.h"

namespace {
/// The game type in which HoldCharacter acts: flight.
constexpr int32_t kFlightGameType = 3;
}  // namespace

int DumrelJumpStart(CFFunctionActionParms* parms) {
  const TFVerbNodeNodeFloat& p = static_cast<CFDumrelJumpStart*>(parms)->parameters;
  if (CPropSplineDumrelNPC* npc = fAsSplineDumrelNPC(p.node.node)) npc->JumpStart(fCurrentActionNode, p.other.node, p.value);
  return 1;
}
FVERB_FACTORY(DumrelJumpStart)

int DumrelJumpEnd(CFFunctionActionParms* parms) {
  if (CPropSplineDumrelNPC* npc = fAsSplineDumrelNPC(static_cast<CFDumrelJumpEnd*>(parms)->parameters.node.node))
    npc->stateSystem.ChangeToState(&npc->Move);
  return 1;
}
FVERB_FACTORY(DumrelJumpEnd)

int EnableDumrel(CFFunctionActionParms* parms) {
  const TFVerbIsInContact& p = static_cast<CFEnableDumrel*>(parms)->parameters;
  if (CPropSplineDumrelNPC* npc = fAsSplineDumrelNPC(p.node.node)) npc->Enable(p.ground != 0, p.other.node);
  return 1;
}
FVERB_FACTORY(EnableDumrel)

int HoldDumrel(CFFunctionActionParms* parms) {
  const TFVerbNodeFlag& p = static_cast<CFHoldDumrel*>(parms)->parameters;
  if (CPropSplineDumrelNPC* npc = fAsSplineDumrelNPC(p.node.node)) npc->Hold(p.flag != 0);
  return 1;
}
FVERB_FACTORY(HoldDumrel)

// Only the player has a movement switch; other characters, and other game types, are left alone.
int HoldCharacter(CFFunctionActionParms* parms) {
  const TFVerbNodeFlag& p = static_cast<CFHoldCharacter*>(parms)->parameters;
  const CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  if (!w || w->m_eGameType != kFlightGameType) return 1;
  CPropBase* prop = gPropBaseOf(p.node.node);
  if (prop && prop->GetType() == QMVPROPTYPE_MAINCHARACTER)
    static_cast<CPropMainCharacter*>(prop)->EnableMovement(p.flag ? 0 : 1);
  return 1;
}
FVERB_FACTORY(HoldCharacter)

int NPCInteraction(CFFunctionActionParms* parms) {
  const TFVerbNPCInteraction& p = static_cast<CFNPCInteraction*>(parms)->parameters;
  if (CPropNPCExtra* npc = gNPCExtraOf(p.npc.node))
    npc->RequestInteraction(p.interactionCrc1, p.partner.node, p.interactionCrc2);
  return 1;
}
FVERB_FACTORY(NPCInteraction)
