// The actor particle system ("CFWorldNodeActorParticleSystem", class
// "DefaultActorParticleSystem"): particles that move as the sprite system's
// and are each drawn as the class's actor, one actor re-placed for every
// live particle, turned by its rotation, scaled by its size and faded as a
// sprite would be.
#pragma once

#include "nodes/CFWorldNodeParticleSystem.h"

class CFActorResource;

class CFWorldNodeActorParticleSystem : public CFWorldNodeParticleSystem {
 public:
  /// Releases the actor.
  ~CFWorldNodeActorParticleSystem() override;
  /// The node's clients, then its own actor (made once: a second registration keeps it).
  void RegisterResourceClients(CFMode_World* world, unsigned int packageA, unsigned int packageB) override;
  void Render_Foreground(TFRoomViewInfo* view) override;

  CFActorResource* actorResource = nullptr;
};

CFWorldNode* NodeFactory_CFWorldNodeActorParticleSystem();
