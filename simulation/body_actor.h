// Bodies coupled to actor nodes: a body follows one or two nodes of an
// animated actor, is pulled towards them by forces, or poses the actor.
#pragma once
#include <cstdint>

#include "simulation/body.h"

// Coupling flags.
constexpr uint32_t BCOUPLING_ACTIVE = 0x1;  // the body poses the actor; never pulled towards it
constexpr uint32_t BCOUPLING_FOLLOWNODES = 0x2;
constexpr uint32_t BCOUPLING_PULLPOSITION = 0x4;
constexpr uint32_t BCOUPLING_PULLORIENTATION = 0x8;
constexpr uint32_t BCOUPLING_POSESACTOR = 0x10;  // the actor's nodes follow the body
constexpr uint32_t BCOUPLING_PULLED = 0x20;
constexpr uint32_t BCOUPLING_WHOLEACTOR = 0x40;
constexpr uint32_t BCOUPLING_KEEPHEIGHT = 0x80;  // and root-motion impulses keep no vertical part
constexpr uint32_t BCOUPLING_ROOTMOTION = 0x100;
constexpr uint32_t BCOUPLING_STOREDROOTMOTION = 0x200;
constexpr uint32_t BCOUPLING_NODEBPOSKEYS = 0x10000000;
constexpr uint32_t BCOUPLING_NODEBORIENTKEYS = 0x20000000;
constexpr uint32_t BCOUPLING_NODEBSCALEKEYS = 0x40000000;

/// With an actor the body is coupled to it (the record made on first use); with null the coupling goes.
void bcBodySetActorData(_TBBody* body, _TBActorInstance* actor, int flags, _TBActorNodeInstance* nodeA,
                        _TBActorNodeInstance* nodeB);
/// 0 when the body has no coupling record.
int bcBodySetActorFlags(_TBBody* body, unsigned mask, unsigned value);
/// Places the body on its nodes; fromStep: called by the step.
void bBodyUpdateFromActorNodes(_TBBody* body, float dt, int fromStep);
void bBodyForceFromActorNodes(_TBBody* body, float dt);
void bBodyUpdateActorNodes(_TBBody* body, float dt);
