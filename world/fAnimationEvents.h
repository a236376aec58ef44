// Animation-event hooks: the actor layer hands kind-1 animation events to
// these three. Loading an actor parses each event's parameter text (a format
// word, a count, then that many action-list entries) into an action list;
// freeing it destroys the list; an event firing during playback runs its
// list at once, with the instance's world node as the current node.
#pragma once

struct _TBActor;
struct _TBActorNode;
struct _TBActorAnimEvent;
struct _TBActorInstance;
struct _TBActorNodeInstance;
struct _TBActorAnimSegment;
class CFWorldFileParser;

/// Which animation event is running, for the script verbs; zeros outside the play hook.
struct TFAnimEventParms {
  _TBActorInstance* instance;
  _TBActorNodeInstance* nodeInstance;
  _TBActorAnimSegment* segment;
  int from;
  int to;
};
extern TFAnimEventParms fAnimEventParms;
/// While not 0, no animation event runs.
extern int fDisableAnimationEvents;
/// The parser of the fix-up hook.
extern CFWorldFileParser animEventParser;

/// Parses the event's parameter text into its action list (fixed up for the world whose package is being fixed up).
void FixupAnimationEvent(_TBActor* actor, _TBActorNode* node, _TBActorAnimEvent* event);
/// Destroys the event's action list; a second call finds none.
void FreeAnimationEvent(_TBActor* actor, _TBActorNode* node, _TBActorAnimEvent* event);
/// Runs the event's action list now, while a world mode is current and events are not disabled.
void PlayAnimationEvent(_TBActorInstance* instance, _TBActorNodeInstance* nodeInstance, _TBActorAnimEvent* event,
                        _TBActorAnimSegment* segment, int from, int to);
/// Installs the three hooks in the actor layer.
void frInstallAnimationEventHooks();
