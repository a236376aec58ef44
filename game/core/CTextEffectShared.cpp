/*
 * Defines the state the text effects share: six named source nodes, not yet bound, and a null
 * lighting context.
 */
#include "game/core/CTextEffectShared.h"

TTextEffectSourceNode CTextEffectShared::s_axStandardSourceNodes[STANDARD_SOURCE_NODES] = {
    {"gfxTextPow", nullptr},  {"gfxTextWhack", nullptr}, {"gfxTextZap", nullptr},
    {"gfxTextPoof", nullptr}, {"gfxTextPop", nullptr},   {"gfxTextExplode", nullptr},
};
CFLightingContext* CTextEffectShared::s_pxLightingContext = nullptr;
