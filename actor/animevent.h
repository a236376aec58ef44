// Animation events and retargeting. Crossing an event's frame raises it:
// kind 0 as a named kernel event whose text names the instance and node by
// handle, kind 1 through the framework's play hook. An instance can also play
// another actor's clips (matched by node name) or wear its meshes.
#pragma once
#include "actor/actorinstance.h"

typedef void (*TBAnimEventPlayHook)(_TBActorInstance* instance, _TBActorNodeInstance* node, _TBActorAnimEvent* event,
                                    _TBActorAnimSegment* segment, int from, int to);
extern TBAnimEventPlayHook playAnimationEventCallback;

/// Installs the framework's three event hooks (any may be null).
void bSetAnimEventCallbacks(TBAnimEventHook fixup, TBAnimEventHook free, TBAnimEventPlayHook play);
/// Fires the node's events whose frames the time range from → to crossed; first makes the start frame count.
void bPlayAnimEvents(_TBActorInstance* instance, _TBActorNodeInstance* node, _TBActorNode* actorNode, int from, int to,
                     int direction, int first, _TBActorAnimSegment* segment);
/// Raises a kind-0 event: the kernel event of its name, its text naming instance and node by handle; names
/// beginning with '_' (the system's own) are refused.
void bRaiseAnimEngineEvent(_TBActorInstance* instance, _TBActorNodeInstance* node, const _TBActorAnimEvent& event);
/// Prepares the instance to play the source actor's clips: nodes matched by name, the others switched off.
void baRetargetActorAnimation(_TBActor* source, _TBActorInstance* instance);
/// The instance draws the actor's meshes (same node shape) and takes its bounding box.
void baRetargetActorMesh(_TBActor* actor, _TBActorInstance* instance);
/// Pairs a node ring with a node-instance ring, and their child rings.
void bRetargetMeshNode(_TBActorNode* first, _TBActorNodeInstance* firstInstance);

/// The 32-bit handle an engine event's text gives for the instance (0 when none could be given).
unsigned int baActorInstanceHandle(_TBActorInstance* instance);
/// The instance of a handle from an event's text; null when it is gone.
_TBActorInstance* baActorInstanceFromHandle(unsigned int handle);
/// The node instance of the two words of an event's text (instance handle, node index); null when gone.
_TBActorNodeInstance* baActorNodeFromHandles(unsigned int instanceHandle, unsigned int nodeHandle);
/// Forgets the instance's handle (its record is going).
void baReleaseActorInstanceHandle(_TBActorInstance* instance);
