// What the player's script actions do to the first player: hide or show it,
// switch its flight shooting, make it invulnerable for a time, start its
// laser and skid it sideways in the side-on sections. Without a first player
// each does nothing.
#pragma once
#include <cstdint>

class CFWorldNode;

/// A non-zero `hide` keeps the player hidden every frame; 0 shows it once.
void gPlayerHide(int8_t hide);
/// The flight's shooting runs while this is not 0.
void gPlayerEnableShooting(int8_t enable);
/// No damage for `seconds`; flash mode 0 shows no flashing, 1 flashes.
void gPlayerMakeInvulnerable(float seconds, int8_t flashMode);
/// Starts (or restarts) the laser at `angle` degrees for `seconds`. 0 (refused, logged) without a first target;
/// else 1, also when there is no first player.
int gPlayerStartLaser(float angle, CFWorldNode* firstTarget, CFWorldNode* secondTarget, float seconds,
                      CFWorldNode* source);
/// The side-on skid: direction 0 or 1, speed signed along the travel spline.
void gPlayerSet2_5DSkid(int8_t direction, float speed);
/// A jump pad throws the player in an arc to the point of its travel spline where the trigger `landing` lies,
/// its jump effect on; recordLanding makes the landing the player's recorded spline time, turnCamera turns the
/// side-on camera with it. A landing that is no spline trigger, or a
/// player not riding a spline, launches nothing (logged once).
void gPlayerJumpPadLaunch(CFWorldNode* landing, int8_t recordLanding, int8_t turnCamera);
/// Fills the first player's teleport and asks for it at its next update: fade seconds (below 0 taken as 0), the
/// countdown page when showMenu is set, a cut to `camera` when it is a camera node. Without a destination nothing
/// happens (logged).
void gPlayerTeleportFade(CFWorldNode* destination, float fadeTime, int8_t showMenu, CFWorldNode* camera);
/// 1 while `character` is a main character working `object` in its operating state, else 0 (null nodes too).
int gPlayerIsWinching(CFWorldNode* character, CFWorldNode* object);
