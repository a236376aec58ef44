/*
 * Turns the parameter text of an actor's animation event into an action list, runs that list when
 * the event plays and destroys it with the event. The list hangs on the event's userData: the
 * fix-up sets it, the play hook reads it and the free hook clears it, so null there means nothing
 * to run. Fix-ups share one parser, and playback publishes its details in globals for the length
 * of the run.
 */
#include "world/fAnimationEvents.h"

#include <cstring>

#include "actor/actor.h"
#include "actor/actorinstance.h"
#include "actor/animevent.h"
#include "framework/CFModeStack.h"
#include "framework/CFPackage.h"
#include "framework/CFPackageHandler.h"
#include "framework/CFResourceClient.h"
#include "kernel/debug.h"
#include "world/CFActionListEntry.h"
#include "world/CFMode_World.h"
#include "world/CFWorldFileParser.h"

TFAnimEventParms fAnimEventParms = {};
int fDisableAnimationEvents = 0;
CFWorldFileParser animEventParser;

namespace {

bool isWorld(const CFMode* mode) { return mode && (mode->modeFlags & FMODEFLAG_WORLD); }

// The static cast is valid only behind the FMODEFLAG_WORLD test; another mode, or none, gives
// null.
CFMode_World* worldOf(CFMode* mode) { return isWorld(mode) ? static_cast<CFMode_World*>(mode) : nullptr; }

// The world of the package being fixed up, when a world mode asked for it.
CFMode_World* fixupWorld() {
  const CFPackage* p = fePackageHandler ? fePackageHandler->awaitingFixup : nullptr;
  return p ? worldOf(p->owningWorld) : nullptr;
}

}  // namespace

void FixupAnimationEvent(_TBActor*, _TBActorNode*, _TBActorAnimEvent* event) {
  if (!event) return;
  // Cleared ahead of the early returns, so an event that is empty or unreadable keeps no list and
  // a count of 0.
  event->userData = nullptr;
  event->user[0] = 0;
  const char* text = event->parameters;
  if (!text) return;
  CFWorldFileParser& parser = animEventParser;
  parser.fBeginScript(text, std::strlen(text));
  parser.state = 0;
  parser.errors = 0;
  parser.world = fixupWorld();
  parser.version = parser.fGetNextInt();
  const int count = parser.fGetNextInt();
  // The count is kept in one byte of the event, hence the limit: 256 would be stored as 0.
  if (parser.fFailed() || count < 0 || count > 255) {
    bkPrintf("FixupAnimationEvent: ERROR - event \"%s\" has no readable action count\n",
             event->name ? event->name : "");
    return;
  }
  if (count == 0) return;
  CFActionListEntry* list = parser.fParseActionList(count);
  if (parser.fFailed()) {
    bkPrintf("FixupAnimationEvent: ERROR - the actions of event \"%s\" end early: no action list\n",
             event->name ? event->name : "");
    frFreeActionList(list);
    return;
  }
  if (list) fPostLoadFixupActionList(list, parser.world);
  event->user[0] = static_cast<uint8_t>(count);
  event->userData = list;
}

void FreeAnimationEvent(_TBActor*, _TBActorNode*, _TBActorAnimEvent* event) {
  if (!event) return;
  frFreeActionList(static_cast<CFActionListEntry*>(event->userData));
  event->userData = nullptr;
}

void PlayAnimationEvent(_TBActorInstance* instance, _TBActorNodeInstance* nodeInstance, _TBActorAnimEvent* event,
                        _TBActorAnimSegment* segment, int from, int to) {
  if (fDisableAnimationEvents || !event) return;
  if (!isWorld(feModeStack ? feModeStack->CurrentMode() : nullptr)) return;
  auto* list = static_cast<CFActionListEntry*>(event->userData);
  // Set before the list runs, since its verbs read these globals. An instance without a client
  // leaves the current node null.
  fAnimEventParms = {instance, nodeInstance, segment, from, to};
  const auto* client = instance ? static_cast<const CFResourceClient*>(instance->user) : nullptr;
  fCurrentActionNode = client ? static_cast<CFWorldNode*>(client->ownerNode) : nullptr;
  if (list) frExecCompleteActionList(list);
  fAnimEventParms = {};
}

void frInstallAnimationEventHooks() {
  bSetAnimEventCallbacks(FixupAnimationEvent, FreeAnimationEvent, PlayAnimationEvent);
}
