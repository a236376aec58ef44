// Collision start-up: what the collision layer puts into the tables of the
// layers below it (the collision-mesh resource type) before anything loads.
#pragma once

/// Registers the collision layer's resource types with the kernel (engine start-up, after the actor layer).
void bInitCollision();
