/*
 * Looks up the action's node as a checkpoint or trigger box and acts on it, returning 1 either
 * way.
 */
#include "game/script/fGameCoreVerbs.h"

#include "game/props/CTriggerBoxCheckpoint.h"
#include "world/fVerbFactories.h"

int FaCheckpointLevel(CFFunctionActionParms* parms) {
  CTriggerBoxCheckpoint* checkpoint =
      gCheckpointBoxOf(static_cast<CFFaCheckpointLevel*>(parms)->parameters.node.node);
  // Reach() runs as an argument of the log call, so removing the log would also remove the
  // checkpoint's effect.
  if (checkpoint) gLogCheckpointSnapshot("CheckpointLevel", checkpoint->Reach(), checkpoint->Commits());
  return 1;
}
FVERB_FACTORY(FaCheckpointLevel)

int ActivateTriggerBox(CFFunctionActionParms* parms) {
  const TFVerbNodeFlag& p = static_cast<CFActivateTriggerBox*>(parms)->parameters;
  // As an unsigned byte a flag of -1 becomes 255, still non-zero.
  if (CTriggerBoxBase* box = gTriggerBoxOf(p.node.node)) box->SetActive(static_cast<uint8_t>(p.flag));
  return 1;
}
FVERB_FACTORY(ActivateTriggerBox)
