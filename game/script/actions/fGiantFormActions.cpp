// The giant form's animation-event actions. Run by any other node, or while
// the giant form is not the character's state, they do nothing.
#include "game/player/CMainCharacterStateGiantSnivvet.h"
#include "game/script/actions/fGiantFormActionVerbs.h"
#include "world/CFActionListEntry.h"
#include "world/fVerbFactories.h"

// Passes animation events on to the giant form's state, which does the actual combo and shockwave
// work. Except for the punch switch, each action asks OfActionNode for the state of the node
// running the list and skips the call when it gets null. The result is 1 either way.
int EnablePunch(CFFunctionActionParms*) { return 1; }
FVERB_FACTORY(EnablePunch)

int EnableShockwave(CFFunctionActionParms*) {
  if (CMainCharacterStateGiantSnivvet* g = CMainCharacterStateGiantSnivvet::OfActionNode(fCurrentActionNode))
    g->EnableShockwave();
  return 1;
}
FVERB_FACTORY(EnableShockwave)

int HitComboCheck(CFFunctionActionParms* parms) {
  // The byte becomes a bool, so any nonzero value, such as 2 or -1, opens the window just as 1
  // does.
  if (CMainCharacterStateGiantSnivvet* g = CMainCharacterStateGiantSnivvet::OfActionNode(fCurrentActionNode))
    g->HitComboCheck(static_cast<CFHitComboCheck*>(parms)->parameters.value != 0);
  return 1;
}
FVERB_FACTORY(HitComboCheck)

int EnableHitComboDamage(CFFunctionActionParms* parms) {
  if (CMainCharacterStateGiantSnivvet* g = CMainCharacterStateGiantSnivvet::OfActionNode(fCurrentActionNode))
    g->EnableHitComboDamage(static_cast<CFEnableHitComboDamage*>(parms)->parameters.value != 0);
  return 1;
}
FVERB_FACTORY(EnableHitComboDamage)

int CanEarlyOutCombo(CFFunctionActionParms*) {
  if (CMainCharacterStateGiantSnivvet* g = CMainCharacterStateGiantSnivvet::OfActionNode(fCurrentActionNode))
    g->CanEarlyOutCombo();
  return 1;
}
FVERB_FACTORY(CanEarlyOutCombo)
