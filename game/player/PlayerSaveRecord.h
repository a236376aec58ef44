// The player's node save record: the dead flag and the granted moves, then
// by the game type it is set up for the common graphic part (driving, flight
// and spline travel) and the flight's own part (flight and spline travel),
// which ends with the flying camera's record when there is one.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/core/SaveRecordItems.h"

/// The record's first two words, after which the part by game type follows.
enum : size_t { PLAYER_RECORD_WORDS = 2 };
extern const TSaveItem gPlayerRecordWords[PLAYER_RECORD_WORDS];
/// The flight part after the graphic status, in order; the flying camera's record follows it.
enum : size_t { PLAYER_FLIGHT_RECORD_ITEMS = 15 };
extern const TSaveItem gPlayerFlightRecord[PLAYER_FLIGHT_RECORD_ITEMS];
/// Skid blend rate per 60th that a restored flight starts with.
constexpr float PLAYER_RESTORED_SKID_RATE = 0.05f;
