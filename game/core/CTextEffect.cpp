/*
 * Defines the table of six named source nodes, whose node pointers start out null.
 */
#include "game/core/CTextEffect.h"

TTextEffectSourceNode CTextEffect::s_axStandardSourceNodes[STANDARD_SOURCE_NODES] = {
    {"gfxTextPow", nullptr},  {"gfxTextWhack", nullptr}, {"gfxTextZap", nullptr},
    {"gfxTextPoof", nullptr}, {"gfxTextPop", nullptr},   {"gfxTextExplode", nullptr},
};
