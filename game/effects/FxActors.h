// Effects that draw models of their own (the twister's two actors, the light
// shaft's model): an actor client made from a block's actor value with a
// transform of its own that the effect places every frame, drawn in its solid
// and alpha passes.
#pragma once

class CFActorResource;
class CFMode_World;
class CFTransform;
struct TFResourceValue;

/// The actor of the value from its deploy location (the two locations RegisterResourceClients receives), placed
/// by a new transform of its own (*transform); null (and no transform) when the value names none or the client
/// cannot be made.
CFActorResource* gFxMakeActor(CFMode_World* world, unsigned int globalLocation, unsigned int sectorLocation,
                              const TFResourceValue& actor, CFTransform** transform);
/// Releases the actor and its transform; both pointers cleared.
void gFxReleaseActor(CFActorResource*& actor, CFTransform*& transform);
/// Places the actor from its transform and draws its passes at alpha (0 to 1; below 1 only its alpha pass);
/// nothing before it has loaded.
void gFxDrawActor(CFActorResource* actor, float alpha);
