// The demo's controller: the stick and the d-pad move the ball, A is "Fire".
#pragma once

/// The ball's offset from its orbit, moved by the stick (screen units, y up).
extern float demoBallX, demoBallY;

/// Whether "Fire" is held.
bool demoFire();
