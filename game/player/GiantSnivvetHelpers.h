// Small lookups the giant form's files share: bones of the player's actor in
// the world, class tests, effect nodes by kind, the controller's rumble and
// the combo's log line.
#pragma once
#include <cstdint>

#include "world/CFEntityClass.h"

class CFWorldNode;
class CFWorldNodeEffect;
class CFxScorch;
class CPropMainCharacter;

/// The world position and the normalised Z axis of the actor's bone of that name CRC; false without it.
bool gGiantBoneWorld(CPropMainCharacter* player, uint32_t boneCrc, float* position, float* direction);
/// The class is id or derives from it; a null class is none.
bool gIsClassOrDerived(const CFEntityClass* cls, EFEntityClassId id);
/// The node as an effect node (any effect class), or null.
CFWorldNodeEffect* gGiantEffectOf(CFWorldNode* node);
/// The node as a scorch trail, or null.
CFxScorch* gGiantScorchOf(CFWorldNode* node);
/// A rumble on the player's controller, its values kept to what a rumble record takes.
void gGiantRumble(CPropMainCharacter* player, float power, float duration, float attack, float delay);
/// "GiantSnivvet: punch <step> (overlay <anim>)".
void gLogComboStep(uint32_t step, int32_t anim);
