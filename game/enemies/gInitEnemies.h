// The enemies' tier at start-up: the built enemy classes' node factories, and
// the hooks through which the level world mode makes, refreshes and deletes
// its enemy registry.
#pragma once

class CEnemyRegistry;

/// Registers the factories and fills the world mode's enemy-registry hooks.
void gInitEnemies();
/// The current level's enemy registry, or null outside a level.
CEnemyRegistry* gCurrentEnemyRegistry();
