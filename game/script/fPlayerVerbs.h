// The player's script actions that the player carries out itself: hide it,
// switch its flight shooting, make it invulnerable, start its laser and skid
// it in the side-on sections or throw it from a jump pad. Each acts on the
// first player; without one it does nothing.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/script/conditions/fConditionVerbs.h"
#include "world/fEngineVerbs.h"

// Bytes are read as ints and kept in signed bytes.
struct TFVerbMakeInvulnerable {
  float duration;  // seconds
  int8_t flashMode;
};
struct TFVerbStartPlayerLaser {
  float angle;  // degrees
  TFNodeValue firstTarget;
  TFNodeValue secondTarget;
  float duration;  // seconds
  TFNodeValue source;
};
struct TFVerbSet2_5DSkid {
  int8_t direction;
  float speed;
};
struct TFVerbTeleportFadePlayer {
  TFNodeValue destination;
  float fadeTime;  // seconds
  int8_t showMenu;  // the countdown page once the screen is back
  TFNodeValue camera;
};
struct TFVerbJumpPadLaunch {
  TFNodeValue landing;  // a spline trigger on the player's travel spline
  int8_t recordLanding;
  int8_t turnCamera;
};

inline constexpr TFValueDescriptor fVerbMakeInvulnerableValues[] = {
    fValueFloat(offsetof(TFVerbMakeInvulnerable, duration), 0.0f),
    fValueInt(offsetof(TFVerbMakeInvulnerable, flashMode), 1, 0)};
inline constexpr TFValueDescriptor fVerbStartPlayerLaserValues[] = {
    fValueFloat(offsetof(TFVerbStartPlayerLaser, angle), 0.0f),
    fValueNode(offsetof(TFVerbStartPlayerLaser, firstTarget)),
    fValueNode(offsetof(TFVerbStartPlayerLaser, secondTarget)),
    fValueFloat(offsetof(TFVerbStartPlayerLaser, duration), 0.0f),
    fValueNode(offsetof(TFVerbStartPlayerLaser, source))};
inline constexpr TFValueDescriptor fVerbSet2_5DSkidValues[] = {
    fValueInt(offsetof(TFVerbSet2_5DSkid, direction), 1, 0), fValueFloat(offsetof(TFVerbSet2_5DSkid, speed), 0.0f)};
inline constexpr TFValueDescriptor fVerbJumpPadLaunchValues[] = {
    fValueNode(offsetof(TFVerbJumpPadLaunch, landing)), fValueInt(offsetof(TFVerbJumpPadLaunch, recordLanding), 1, 0),
    fValueInt(offsetof(TFVerbJumpPadLaunch, turnCamera), 1, 0)};
inline constexpr TFValueDescriptor fVerbTeleportFadePlayerValues[] = {
    fValueNode(offsetof(TFVerbTeleportFadePlayer, destination)),
    fValueFloat(offsetof(TFVerbTeleportFadePlayer, fadeTime), 0.0f),
    fValueInt(offsetof(TFVerbTeleportFadePlayer, showMenu), 1, 0), fValueNode(offsetof(TFVerbTeleportFadePlayer, camera))};

inline constexpr TFValueLayout VerbMakeInvulnerableLayout =
    fCompiledValueLayout<fVerbMakeInvulnerableValues, TFVerbMakeInvulnerable>();
inline constexpr TFValueLayout VerbStartPlayerLaserLayout =
    fCompiledValueLayout<fVerbStartPlayerLaserValues, TFVerbStartPlayerLaser>();
inline constexpr TFValueLayout VerbSet2_5DSkidLayout =
    fCompiledValueLayout<fVerbSet2_5DSkidValues, TFVerbSet2_5DSkid>();
inline constexpr TFValueLayout VerbTeleportFadePlayerLayout =
    fCompiledValueLayout<fVerbTeleportFadePlayerValues, TFVerbTeleportFadePlayer>();
inline constexpr TFValueLayout VerbJumpPadLaunchLayout =
    fCompiledValueLayout<fVerbJumpPadLaunchValues, TFVerbJumpPadLaunch>();

/// "HidePlayer": a non-zero byte keeps the player hidden; 0 (256 too, as a byte) shows it once.
FENGINE_ACTION(HidePlayer, "HidePlayer", VerbByte, 0xBC1A28D9u)
/// "EnableShooting": the flight shooting switch, widened with its sign.
FENGINE_ACTION(EnableShooting, "EnableShooting", VerbByte, 0xBC1A28D9u)
/// "MakeInvulnerable": seconds without damage (0 ends a running one) and the flash mode.
FENGINE_ACTION(MakeInvulnerable, "MakeInvulnerable", VerbMakeInvulnerable, 0xE7BBF413u)
/// "StartPlayerLaser": (re)starts the laser; without a first target node it is refused, logged.
FENGINE_ACTION(StartPlayerLaser, "StartPlayerLaser", VerbStartPlayerLaser, 0xF95ECD3Fu)
/// "Set2_5DSkid": the side-on skid's direction (0 or 1) and signed speed.
FENGINE_ACTION(Set2_5DSkid, "Set2_5DSkid", VerbSet2_5DSkid, 0x6B2E2323u)
/// "JumpPadLaunch": an arc onto the travel spline where the landing trigger lies; the landing is recorded with
/// the first byte, the side-on camera turns with the second.
FENGINE_ACTION(JumpPadLaunch, "JumpPadLaunch", VerbJumpPadLaunch, 0x2CC3E663u)
/// "TeleportFadePlayer": the player moves to the destination behind a fade of the given seconds (below 0: 0),
/// cutting to the camera node when one is given and opening the countdown page when the byte is set. A
/// destination that names nothing moves nobody (logged).
FENGINE_ACTION(TeleportFadePlayer, "TeleportFadePlayer", VerbTeleportFadePlayer, 0x01D2B39Fu)

inline constexpr TFSimpleVerbRow fPlayerActionRows[] = {
    fVerbRow("HidePlayer", HidePlayer, PbfHidePlayer),
    fVerbRow("EnableShooting", EnableShooting, PbfEnableShooting),
    fVerbRow("MakeInvulnerable", MakeInvulnerable, PbfMakeInvulnerable),
    fVerbRow("StartPlayerLaser", StartPlayerLaser, PbfStartPlayerLaser),
    fVerbRow("Set2_5DSkid", Set2_5DSkid, PbfSet2_5DSkid),
    fVerbRow("JumpPadLaunch", JumpPadLaunch, PbfJumpPadLaunch),
    fVerbRow("TeleportFadePlayer", TeleportFadePlayer, PbfTeleportFadePlayer),
};
