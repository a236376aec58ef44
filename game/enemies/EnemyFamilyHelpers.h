// Small rules the enemy families share: facing a direction through the
// pending transform, easing by a rate per 60th, the shared random fraction,
// an animation having ended, and class ranges read with a fallback.
#pragma once
#include <cstdint>

class CPropPlatformEnemy;

/// Makes q the node's pending orientation (the next transform's, else the current one's).
void EnemyFaceQuat(CPropPlatformEnemy* enemy, const float* q);
/// Faces the XZ direction (y ignored); a zero direction keeps the orientation.
void EnemyFaceDirectionXZ(CPropPlatformEnemy* enemy, const float* dir);
/// base raised to the frame's 60ths, from the game's tables where they reach.
float EnemyPowPerFrame(float base);
/// The shared generator's next draw as a fraction of 0 to 1.
float EnemyRand01();
/// 1 when the animation of that id (any, for id 0) no longer plays; an enemy without an animating actor counts as done.
int EnemyAnimDone(CPropPlatformEnemy* enemy, uint32_t animId);
/// A range from the class: below 0 or not finite gives the default, with a log line naming the node.
float EnemyRangeOrDefault(float value, float fallback, const char* className, const char* what, uint32_t nodeCrc);
