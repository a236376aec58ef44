// The engine's global random generator (one state word shared by every user).
#pragma once

/// State word of the global generator.
extern unsigned int bHoldRand;
