// The HUD's start-up: the overlay manager's table for the game core and the
// factories of the HUD's node classes. Runs before the world runtime starts.
#pragma once

void gInitHud();
