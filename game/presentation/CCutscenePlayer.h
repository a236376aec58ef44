// Plays the cutscene manager's full cutscenes: the cutscene camera takes the
// view, the HUD is suspended, the music paused and the world's hold mask
// locked as the camera's class says, its conversation starts; when the camera
// actor's animation has played (or the cutscene is ended early) all of it is
// undone and the view goes back to the camera that had it.
#pragma once

/// Fills the cutscene manager's hooks.
void gInitCutscenes();
