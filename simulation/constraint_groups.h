// Constraint groups: awake bodies connected through contacts and joints,
// labelled with group ids, each group's contacts and joints linked into
// rings. The solving pass runs the solver's force, impulse and displacement
// passes over the groups; the sleeping code puts whole groups to sleep.
#pragma once
#include "simulation/simulation.h"

/// Contact flag: the contact takes no part in solving, only in the sleep grouping.
constexpr uint32_t BCONTACT_SLEEPONLY = 0x400;

/// What a grouping is for: which contacts and joints take part.
enum EBConstraintGroupKind {
  BGROUPS_FORCES = 0,
  BGROUPS_IMPULSES = 1,
  BGROUPS_DISPLACEMENTS = 2,
  BGROUPS_SLEEP = 3,
};

/// Labels the awake bodies and links the rings; one more than the highest id given (1 when no group).
int bSetupConstraintGroups(_TBSimulation* simulation, int kind);
/// The solver passes of a sub-step, as the method flags ask.
void doConstraintSolving(_TBSimulation* simulation);
