// The enemy attachment (id 215): the prop a patrolling enemy carries (a mount
// or a shield) until a blow knocks it off; the game object's values alone.
#pragma once

#include "game/entityclasses/props/CECPropBase.h"

constexpr EFEntityClassId FENTCLASS_ENEMYATTACHMENT = 215;

inline constexpr TFEntityClassDescriptor fEnemyAttachmentDescriptor = fDescribeEntityClass(
    "Enemy Attachment", FENTCLASS_ENEMYATTACHMENT, &fGameObjectDescriptor, "CPropEnemyAttachment", 0xA2F1A457u,
    TFValueLayout{nullptr, 0, sizeof(TECGameObjectParameters)}, sizeof(TECGameObjectParameters));
