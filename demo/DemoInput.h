// The demo's controller: the stick and the d-pad move the ball, A is "Fire".
#pragma once

/// The ball's offset from its orbit, moved by the stick (screen units, y up).
extern float demoBallX, demoBallY;
/// How far the room's floor or step lies below the ball (room units); negative while nothing lies under it.
extern float demoBallDrop;

/// Whether "Fire" is held.
bool demoFire();

/// What the game lends the input section: its motion controller and rumble on port 0, filled before the demo
/// mode starts (the demo lies below the game); any hook may be null.
struct DemoMotionHooks {
  void (*start)();
  void (*update)(float dt60);
  void (*stop)();
};
extern DemoMotionHooks demoMotionHooks;
