// Plays the cutscene manager's full cutscenes: the cutscene camera takes the
// view through its camera actor, the camera node's actor places take their
// props over, the HUD is suspended under the cutscene bars, the sounds and
// music paused and the world's hold mask locked as the camera's class says,
// and its conversation starts; when the camera actor's animation has played
// (or the cutscene is ended early, or its level goes) all of it is undone and
// the view goes back to the camera that had it.
#pragma once

/// Fills the cutscene manager's hooks.
void gInitCutscenes();
