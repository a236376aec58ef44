// The global-sector classes of the special worlds: "Transition Sector"
// (141), which every transition world between two levels reads; "Showcase
// Transition Sector" (378), the press-to-continue kind, derived from it; and
// "Credits World Sector" (232). They configure no node; their records are in
// game/core/SpecialWorldSettings.h, where the worlds read them.
#pragma once
#include <cstddef>

#include "game/core/SpecialWorldSettings.h"
#include "world/CFEntityClass.h"
#include "world/values_reader.h"

CFEntityClass* EntityClassFactory_TransitionSector();
CFEntityClass* EntityClassFactory_ShowcaseTransitionSector();
CFEntityClass* EntityClassFactory_CreditsWorldSector();

namespace special_world_rows {
using T = TECTransitionSectorParameters;
using S = TECShowcaseTransitionSectorParameters;
using C = TECCreditsWorldSectorParameters;
}  // namespace special_world_rows

#define SWR special_world_rows
inline constexpr TFValueDescriptor fTransitionSectorValues[] = {
    fValueUInt(offsetof(SWR::T, loadSpeechGroup), 1, 0, FBLEND_KEEP),
    fValueInt(offsetof(SWR::T, speechGroup), 4, 10, FBLEND_KEEP),
    fValueResource(offsetof(SWR::T, localStringTable), FRESCLIENT_STRINGTABLE),
    fValueResource(offsetof(SWR::T, speechStringTable), FRESCLIENT_STRINGTABLE),
    fValueNode(offsetof(SWR::T, localisedNode)),
};
inline constexpr TFValueDescriptor fShowcaseTransitionSectorValues[] = {
    fValueNode(offsetof(SWR::S, controllerNode)),
    fValueNode(offsetof(SWR::S, reservedNode)),
};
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

inline constexpr TFEntityClassDescriptor fTransitionSectorDescriptor = fDescribeEntityClass(
    "Transition Sector", FENTCLASS_TRANSITIONSECTOR, nullptr, nullptr, 0x4B2836C9u,
    fCompiledValueLayout<fTransitionSectorValues, TECTransitionSectorParameters>(),
    sizeof(TECTransitionSectorParameters), nullptr, EntityClassFactory_TransitionSector);
inline constexpr TFEntityClassDescriptor fShowcaseTransitionSectorDescriptor = fDescribeEntityClass(
    "Showcase Transition Sector", FENTCLASS_SHOWCASETRANSITIONSECTOR, &fTransitionSectorDescriptor, nullptr,
    0x06C3BDAFu, fCompiledValueLayout<fShowcaseTransitionSectorValues, TECShowcaseTransitionSectorParameters>(),
    sizeof(TECShowcaseTransitionSectorParameters), nullptr, EntityClassFactory_ShowcaseTransitionSector);
inline constexpr TFEntityClassDescriptor fCreditsWorldSectorDescriptor = fDescribeEntityClass(
    "Credits World Sector", FENTCLASS_CREDITSWORLDSECTOR, nullptr, nullptr, 0x1FBF5BDDu,
    fCompiledValueLayout<fCreditsWorldSectorValues, TECCreditsWorldSectorParameters>(),
    sizeof(TECCreditsWorldSectorParameters), nullptr, EntityClassFactory_CreditsWorldSector);
