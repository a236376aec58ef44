// The minigames' start-up: the node factories of the minigame reference point
// and the four in-level controllers, and the hooks through which the level's
// minigame manager runs a minigame node.
#pragma once

void gInitMiniGames();
