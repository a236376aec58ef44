// The contact store's operations: rings of simultaneous contacts in the
// simulation's fixed array, found through the pair table and each body's
// four recent-contact slots, with ground contacts and contact-state bits.
#pragma once
#include "simulation/simulation.h"

/// A depth above this (or exactly 0) wakes the bodies; a smaller one makes a quiet contact.
constexpr float minEnablingPenetration = 0.1f;
/// The separation added when bodies are pushed apart without a contact store, times the world scale.
constexpr float bContactEpsilon = 0.001f;

// Contact flags.
constexpr uint32_t BCONTACT_INUSE = 0x1;
constexpr uint32_t BCONTACT_REFRESHED = 0x2;
constexpr uint32_t BCONTACT_VISITED = 0x8;
constexpr uint32_t BCONTACT_KEEPVELOCITY = 0x40;
constexpr uint32_t BCONTACT_TANGENT = 0x80;
constexpr uint32_t BCONTACT_NOTWAITING = 0x200;
constexpr uint32_t BCONTACT_QUIET = 0x800;
constexpr uint32_t BCONTACT_CONFIRMED = 0x1000;
constexpr uint32_t BCONTACT_SUPPORT = 0x2000;

// Collision-record flags.
constexpr uint32_t BSIMCOLL_ACCEPTED = 0x1;
constexpr uint32_t BSIMCOLL_PROCESSED = 0x2;
constexpr uint32_t BSIMCOLL_SWEPT = 0x4;
constexpr uint32_t BSIMCOLL_SUPPORT = 0x8;

/// Refreshes or remakes the ring with the pair's new points; null points re-collide the pair. A member of
/// the refreshed ring, or null when the ring was removed.
_TBSimulationContact* bUpdateContact(_TBSimulation* simulation, _TBSimulationContact* contact,
                                     _TBCollision* points, int count);
_TBSimulationContact* bSimIsBodyInContactWithBody(_TBSimulation* simulation, _TBBody* a, _TBBody* b);
_TBSimulationContact* bSimIsBodyInContactWithSystem(_TBSimulation* simulation, _TBBody* body,
                                                    _TBSimulationSystem* system);
void bSimRemoveSimultaneousContacts(_TBSimulation* simulation, _TBSimulationContact* contact, bool updateStatus);
void bSimUpdateBodyGroundContact(_TBSimulation* simulation, _TBBody* body, _TBSimulationContact* removed,
                                 _TBSimulationContact* candidate);
/// The touching bits and slots of a (and b when given) from the pair table.
void updateContactStatus(_TBSimulation* simulation, _TBBody* a, _TBBody* b);
/// B dynamic and the lighter body resting on one more than 99 times heavier, by the normal's y.
bool bSimSupportTest(const _TBBody* a, const _TBBody* b, const float* normal);

/// What a new ring's points are judged by: every point (a refresh) or the first for the whole ring.
enum EBContactJudging { BCONTACTJUDGE_EACH, BCONTACTJUDGE_FIRST };
/// Makes a ring of up to count points at the lowest free indices (cut to the free contacts) and names its
/// last contact in the first empty slot of each body. The last contact, or null when none is free.
_TBSimulationContact* bSimMakeContactRing(_TBSimulation* simulation, _TBBody* a, _TBBody* b,
                                          const _TBCollision* points, int count, uint32_t flags, int age,
                                          EBContactJudging judging);
/// Copies the contact's collision normal into its unsnapped normal and snaps it by the bodies' tolerances.
void bSimSnapContactNormal(_TBSimulationContact* contact);
/// Flag 0x800 for a quiet depth; otherwise wakes both bodies unless already woken in this call.
uint32_t bSimJudgeContactDepth(_TBSimulationContact* contact, bool* woken);
/// Both arms again from the contact's point and the bodies' poses.
void bSimRefreshContactArms(_TBSimulationContact* contact);
