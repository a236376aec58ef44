// What the small sprite effects (flash, teleport, fire, target points) share:
// the states they draw their quads with, a quad's texture coordinates moved
// into a rectangle of an atlas, and the one log line of a block they cannot
// draw, after which the node shows nothing and finishes.
#pragma once

#include "display/primitive.h"

class CFWorldNodeEffect;
struct _TBTexture;

/// Lighting, culling and depth writes off, blending on unless the mode is 4, the blend mode, the texture (null:
/// untextured), the identity object matrix and the perspective projection.
void gFxBeginQuads(_TBTexture* texture, int blendMode);
/// The quad's u and v (0 to 1 from the plotters) mapped into the rectangle u0, v0 to u1, v1.
void gFxMapQuadUV(_TBPrimVertex* quad, float u0, float v0, float u1, float v1);
/// "CLASS: WARNING - node 0x........: WHAT, the effect draws nothing", and the node finished.
void gFxRefuse(CFWorldNodeEffect* node, const char* className, const char* what);

#include "world/CFEntityClass.h"

/// The block of a described class that is id or derives from it, else null.
template <class T>
T* gFxParameters(CFEntityClass* c, EFEntityClassId id) {
  if (!c || (c->classId != id && !c->HasParentClass(id))) return nullptr;
  return reinterpret_cast<T*>(static_cast<CECDescribedEntityClass*>(c)->Parameters());
}

class CFWorldNode;
/// The ground below at (its sector's collision, straight down) into point; false when nothing is hit.
bool gFxGroundBelow(CFWorldNode* node, const float* at, float* point);
