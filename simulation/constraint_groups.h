// Constraint groups: awake bodies labelled by what connects them through
// contacts and joints, each group's contacts and joints linked into rings.
#pragma once
#include "simulation/simulation.h"

/// Contact flag: the contact takes no part in solving, only in the sleep grouping.
constexpr uint32_t BCONTACT_SLEEPONLY = 0x400;

/// Grouping kinds: 0 force pass, 1 impulse pass, 2 displacement pass, 3 sleep grouping.
/// One more than the highest group id given (1 when there is no group).
int bSetupConstraintGroups(_TBSimulation* simulation, int kind);
