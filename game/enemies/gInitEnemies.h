// The enemies' tier at start-up: the level world mode's enemy registry is made,
// refreshed and deleted through the hooks filled here.
#pragma once

class CEnemyRegistry;

/// Fills the world mode's enemy-registry hooks.
void gInitEnemies();
/// The current level's enemy registry, or null outside a level.
CEnemyRegistry* gCurrentEnemyRegistry();
