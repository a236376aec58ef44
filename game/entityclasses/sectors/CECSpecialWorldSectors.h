// The global-sector classes of the special worlds: "Transition Sector"
// (141), which every transition world between two levels reads; the story
// transitions' "L7", "L4", "L3" and "L8 Transition Sector" (82, 119, 63,
// 127) and "Showcase Transition Sector" (378), the press-to-continue kind,
// derived from it; and "Credits World Sector" (232). They configure no node; their records are in
// game/core/SpecialWorldSettings.h, where the worlds read them.
#pragma once
#include <cstddef>

#include "game/core/SpecialWorldSettings.h"
#include "world/CFEntityClass.h"
#include "world/values_reader.h"

// The factories are declared before the descriptors that store their addresses; their bodies, in
// the source file, need those descriptors in turn.
CFEntityClass* EntityClassFactory_TransitionSector();
CFEntityClass* EntityClassFactory_ShowcaseTransitionSector();
CFEntityClass* EntityClassFactory_CreditsWorldSector();
CFEntityClass* EntityClassFactory_L7TransitionSector();
CFEntityClass* EntityClassFactory_L4TransitionSector();
CFEntityClass* EntityClassFactory_L3TransitionSector();
CFEntityClass* EntityClassFactory_L8TransitionSector();

namespace special_world_rows {
using T = TECTransitionSectorParameters;
using S = TECShowcaseTransitionSectorParameters;
using C = TECCreditsWorldSectorParameters;
using L7 = TECL7TransitionSectorParameters;
using L4 = TECL4TransitionSectorParameters;
using L3 = TECL3TransitionSectorParameters;
using L8 = TECL8TransitionSectorParameters;
}  // namespace special_world_rows

// Short name for the namespace of record aliases, valid up to the #undef after the last table, so
// the macro does not leak into files that include this header.
#define SWR special_world_rows
// Rows shared by every transition class, since the derived ones name this class as parent. Speech
// loading is off by default, yet the group is already 10, so switching loadSpeechGroup on without
// setting a group selects group 10.
inline constexpr TFValueDescriptor fTransitionSectorValues[] = {
    fValueUInt(offsetof(SWR::T, loadSpeechGroup), 1, 0, FBLEND_KEEP),
    fValueInt(offsetof(SWR::T, speechGroup), 4, 10, FBLEND_KEEP),
    fValueResource(offsetof(SWR::T, localStringTable), FRESCLIENT_STRINGTABLE),
    fValueResource(offsetof(SWR::T, speechStringTable), FRESCLIENT_STRINGTABLE),
    fValueNode(offsetof(SWR::T, localisedNode)),
};
// Lists just the two nodes added to the transition sector's values.
inline constexpr TFValueDescriptor fShowcaseTransitionSectorValues[] = {
    fValueNode(offsetof(SWR::S, controllerNode)),
    fValueNode(offsetof(SWR::S, reservedNode)),
};
// The three panels are spread over parallel arrays: index 1 in panelNodes, panelTimes and
// panelExtraNodes belongs to the same panel. Another panel therefore needs a row in each group and
// room in all three arrays. The times default to 0, so a sector has to supply its own.
inline constexpr TFValueDescriptor fL7TransitionSectorValues[] = {
    fValueHex8(offsetof(SWR::L7, reservedCrc), 0),
    fValueHex8(offsetof(SWR::L7, conversationLine), 0),
    fValueNode(offsetof(SWR::L7, panelNodes[0])),
    fValueNode(offsetof(SWR::L7, panelNodes[1])),
    fValueNode(offsetof(SWR::L7, panelNodes[2])),
    fValueFloat(offsetof(SWR::L7, panelTimes[0]), 0.0f),
    fValueFloat(offsetof(SWR::L7, panelTimes[1]), 0.0f),
    fValueFloat(offsetof(SWR::L7, panelTimes[2]), 0.0f),
    fValueNode(offsetof(SWR::L7, controllerNode)),
    fValueNode(offsetof(SWR::L7, continueNode)),
    fValueNode(offsetof(SWR::L7, panelExtraNodes[0])),
    fValueNode(offsetof(SWR::L7, panelExtraNodes[1])),
    fValueNode(offsetof(SWR::L7, panelExtraNodes[2])),
};
// Two panels here, each with a node and a percentage instead of a time, next to a progress bar
// with its own duration. barTime and both percentages default to 0, so code that divides by the
// bar's time must allow for zero.
inline constexpr TFValueDescriptor fL4TransitionSectorValues[] = {
    fValueHex8(offsetof(SWR::L4, reservedCrc), 0),
    fValueHex8(offsetof(SWR::L4, conversationLine), 0),
    fValueNode(offsetof(SWR::L4, panelNodes[0])),
    fValueNode(offsetof(SWR::L4, panelNodes[1])),
    fValueNode(offsetof(SWR::L4, controllerNode)),
    fValueNode(offsetof(SWR::L4, continueNode)),
    fValueNode(offsetof(SWR::L4, progressBarNode)),
    fValueUInt(offsetof(SWR::L4, barReversed), 1, 0, FBLEND_KEEP),
    fValueFloat(offsetof(SWR::L4, barTime), 0.0f),
    fValueFloat(offsetof(SWR::L4, panelPercents[0]), 0.0f),
    fValueFloat(offsetof(SWR::L4, panelPercents[1]), 0.0f),
};
// Two counters, each a node with a start value, and one countdownTime for both. The start values
// are single unsigned bytes, so a counter can start no higher than 255. They pass no blend mode,
// unlike the byte switches in the other tables, and so take fValueUInt's default one.
inline constexpr TFValueDescriptor fL3TransitionSectorValues[] = {
    fValueHex8(offsetof(SWR::L3, reservedCrc), 0),
    fValueHex8(offsetof(SWR::L3, conversationLine), 0),
    fValueNode(offsetof(SWR::L3, controllerNode)),
    fValueNode(offsetof(SWR::L3, continueNode)),
    fValueNode(offsetof(SWR::L3, counter1Node)),
    fValueUInt(offsetof(SWR::L3, counter1Start), 1, 0),
    fValueNode(offsetof(SWR::L3, counter2Node)),
    fValueUInt(offsetof(SWR::L3, counter2Start), 1, 0),
    fValueFloat(offsetof(SWR::L3, countdownTime), 0.0f),
    fValueNode(offsetof(SWR::L3, reservedNode)),
};
// The smallest of the four story tables: the same first four values by name as the L7 table's
// line, controller and continue settings, plus a camera node.
inline constexpr TFValueDescriptor fL8TransitionSectorValues[] = {
    fValueHex8(offsetof(SWR::L8, reservedCrc), 0),
    fValueHex8(offsetof(SWR::L8, conversationLine), 0),
    fValueNode(offsetof(SWR::L8, controllerNode)),
    fValueNode(offsetof(SWR::L8, continueNode)),
    fValueNode(offsetof(SWR::L8, transitionCameraNode)),
};
// This class has no parent, so it lists its own speech table and group instead of inheriting them.
// The group's default here is 0, not the transition sector's 10, and there is no loadSpeechGroup
// switch.
inline constexpr TFValueDescriptor fCreditsWorldSectorValues[] = {
    fValueNode(offsetof(SWR::C, focusNode)),
    fValueNode(offsetof(SWR::C, creditsOverlayNode)),
    fValueNode(offsetof(SWR::C, endHideNode)),
    fValueNode(offsetof(SWR::C, endCutsceneNode)),
    fValueNode(offsetof(SWR::C, startRoom)),
    fValueResource(offsetof(SWR::C, speechStringTable), FRESCLIENT_STRINGTABLE),
    fValueInt(offsetof(SWR::C, speechGroup), 4, 0, FBLEND_KEEP),
    fValueNode(offsetof(SWR::C, characterLightNode)),
    fValueNode(offsetof(SWR::C, lightingRigNode)),
};
#undef SWR

// Root of the transition classes. It must stay above the descriptors that take its address as
// their parent. It has no hooks, so the table gives all its defaults.
inline constexpr TFEntityClassDescriptor fTransitionSectorDescriptor = fDescribeEntityClass(
    "Transition Sector", FENTCLASS_TRANSITIONSECTOR, nullptr, nullptr, 0x4B2836C9u,
    fCompiledValueLayout<fTransitionSectorValues, TECTransitionSectorParameters>(),
    sizeof(TECTransitionSectorParameters), nullptr, EntityClassFactory_TransitionSector);
// Its layout covers the added rows, while the size is that of its whole record.
inline constexpr TFEntityClassDescriptor fShowcaseTransitionSectorDescriptor = fDescribeEntityClass(
    "Showcase Transition Sector", FENTCLASS_SHOWCASETRANSITIONSECTOR, &fTransitionSectorDescriptor, nullptr,
    0x06C3BDAFu, fCompiledValueLayout<fShowcaseTransitionSectorValues, TECShowcaseTransitionSectorParameters>(),
    sizeof(TECShowcaseTransitionSectorParameters), nullptr, EntityClassFactory_ShowcaseTransitionSector);
// The null parent keeps the credits world out of the transition family: a check for the transition
// sector's id or its descendants does not match it.
inline constexpr TFEntityClassDescriptor fCreditsWorldSectorDescriptor = fDescribeEntityClass(
    "Credits World Sector", FENTCLASS_CREDITSWORLDSECTOR, nullptr, nullptr, 0x1FBF5BDDu,
    fCompiledValueLayout<fCreditsWorldSectorValues, TECCreditsWorldSectorParameters>(),
    sizeof(TECCreditsWorldSectorParameters), nullptr, EntityClassFactory_CreditsWorldSector);
// Derives straight from the transition sector, not from the showcase one. Both records have a
// controllerNode, but as separate fields of separate types, so code must settle the class before
// it casts the parameter block.
inline constexpr TFEntityClassDescriptor fL7TransitionSectorDescriptor = fDescribeEntityClass(
    "L7 Transition Sector", FENTCLASS_L7TRANSITIONSECTOR, &fTransitionSectorDescriptor, nullptr, 0x6FE8509Fu,
    fCompiledValueLayout<fL7TransitionSectorValues, TECL7TransitionSectorParameters>(),
    sizeof(TECL7TransitionSectorParameters), nullptr, EntityClassFactory_L7TransitionSector);
// Table, layout type, size and factory all have to belong to the same class. The compiler does not
// tie the size or the factory to the table, so a descriptor copied from a sibling needs each of
// them changed.
inline constexpr TFEntityClassDescriptor fL4TransitionSectorDescriptor = fDescribeEntityClass(
    "L4 Transition Sector", FENTCLASS_L4TRANSITIONSECTOR, &fTransitionSectorDescriptor, nullptr, 0x94DE811Cu,
    fCompiledValueLayout<fL4TransitionSectorValues, TECL4TransitionSectorParameters>(),
    sizeof(TECL4TransitionSectorParameters), nullptr, EntityClassFactory_L4TransitionSector);
// The hexadecimal number is this class's signature and differs from its siblings' and its
// parent's; it is not derived from the rows here, so editing the table does not update it.
inline constexpr TFEntityClassDescriptor fL3TransitionSectorDescriptor = fDescribeEntityClass(
    "L3 Transition Sector", FENTCLASS_L3TRANSITIONSECTOR, &fTransitionSectorDescriptor, nullptr, 0xA360C014u,
    fCompiledValueLayout<fL3TransitionSectorValues, TECL3TransitionSectorParameters>(),
    sizeof(TECL3TransitionSectorParameters), nullptr, EntityClassFactory_L3TransitionSector);
// Like the other story transitions, it passes null for hooks and gets its added defaults from its
// own table.
inline constexpr TFEntityClassDescriptor fL8TransitionSectorDescriptor = fDescribeEntityClass(
    "L8 Transition Sector", FENTCLASS_L8TRANSITIONSECTOR, &fTransitionSectorDescriptor, nullptr, 0x24616C25u,
    fCompiledValueLayout<fL8TransitionSectorValues, TECL8TransitionSectorParameters>(),
    sizeof(TECL8TransitionSectorParameters), nullptr, EntityClassFactory_L8TransitionSector);
