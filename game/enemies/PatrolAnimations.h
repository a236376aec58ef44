// The patrolling enemies' animations by use: breathe, walk, run, attack, hit,
// dead, attack start and blown, and the matching animations of an enemy that
// carries an attachment (which has no attack start). An index outside the
// table plays nothing.
#pragma once
#include <cstdint>

enum EPatrolAnim : int32_t {
  PATROLANIM_BREATHE = 0,
  PATROLANIM_WALK = 1,
  PATROLANIM_RUN = 2,
  PATROLANIM_ATTACK = 3,
  PATROLANIM_HIT = 4,
  PATROLANIM_DEAD = 5,
  PATROLANIM_ATTACK_START = 6,
  PATROLANIM_BLOWN = 7,
  PATROLANIM_COUNT = 8,
};

/// Fills PATROLANIM_COUNT ids, the main table's or the attachment table's, from the game's name table
/// (0 for a use without an animation).
void PatrolCreateAnimLookups(uint32_t* table, bool attachment);
/// The id of the attachment's fall ("unifall").
uint32_t PatrolFallAnimId();
/// The id at index; 0 (nothing to play) outside the table or without one.
uint32_t PatrolAnimId(const uint32_t* table, int32_t index);
